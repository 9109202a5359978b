#pragma once
// The root screen while a user is signed in: it owns the signed-in lifetime (store sync, role
// refresh, badges, stale reloads, an expired session), lays the user's tabs out by window width and
// keeps an inner page stack for pages opened from the header.
#include "shell/SideMenu.h"
#include "ui/Navigator.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace kestrova {

namespace ui {
class AppBar;
class Breakpoints;
class ElidedLabel;
class KeyedSlot;
} // namespace ui

class ShiftStatus;

// One row of the shell's tab table.
struct ShellTab {
    QString key;
    char16_t glyph = 0;
};

// Whether the dashboard may be the home tab.
bool homeAllowed();

class HomeShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 700;
    static constexpr int menuFollowsChoiceFrom = 1000;
    static constexpr int staleDelayMs = 600;
    static constexpr qint64 staleWindowMs = 5000;
    static constexpr qint64 reloadGapMs = 20000;

    explicit HomeShell(QWidget* parent = nullptr);
    ~HomeShell() override;

    // The fixed table of 18 rows, in menu order.
    static const QList<ShellTab>& table();
    // The user's tabs as the current session, shop settings and dashboard rule give them.
    static QList<ShellTab> tabList();
    // The root page of a tab.
    static QWidget* buildPage(const QString& key, std::function<void(QString)> openTab);

    // Closes everything above the shell and its inner pages, then selects `key` when the user has it.
    static void openTab(QWidget* context, QString key);
    // A page over the shell: inside its inner page stack from a width of 700 (the header then shows
    // tr(titleKey)), else a page at most 640 wide over the whole window. Completes when closed.
    static QCoro::Task<> pushPage(QWidget* context, ui::Builder phoneBuilder, QString titleKey, ui::Builder wideBuilder);
    static HomeShell* live();
    // The rejected writes with retry and dismiss, on the root page stack.
    static void showRejected(QWidget* context);

    // Readings for the views and the tests.
    QStringList keys() const { return _keys; }
    int selectedIndex() const { return _index; }
    QString selectedKey() const;
    bool collapsed() const { return _collapsed; }
    // Whether the side menu shows collapsed now: below 1000, beside a two-pane screen that the
    // expanded menu would leave too narrow for its figures, or by the user's choice.
    bool menuCollapsed() const;
    bool wide() const { return _wide; }
    int reloadCounter() const { return _reloadCounter; }
    // How many stale checks have run, whether or not they reloaded.
    int staleChecks() const { return _staleChecks; }
    // A stale notification is waiting for its check (staleDelayMs after the last one).
    bool staleCheckPending() const { return _staleTimer.isActive(); }
    QString pageKey() const;
    QString headerTitle() const;
    ui::Navigator* inner() const { return _inner; }
    QWidget* page() const;

    void selectTab(int index) { _setTab(index); }
    void toggleMenu() { _toggleMenu(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _openTab(const QString& key);
    void _setTab(int index);
    void _toggleMenu();
    void _onStale();
    void _staleCheck();
    void _onStore();
    void _rebuild();
    void _buildFrame();
    void _refresh();
    void _showPage();
    QWidget* _pageColumn();
    QWidget* _buildHeader();
    QCoro::Task<> _loadCollapsed();
    bool _menuMustCollapse(int windowWidth) const;

    QList<ShellTab> _tabs;
    QStringList _keys;
    int _index = 0;
    bool _collapsed = false;
    bool _wide = false;
    bool _built = false;
    int _reloadCounter = 0;
    int _staleChecks = 0;
    qint64 _lastAutoReload = 0;
    qint64 _tabShownAt = 0;
    int _lastStale = 0;
    QTimer _staleTimer;
    QStringList _titleKeys; // pages pushed through pushPage, innermost last
    QWidget* _frame = nullptr;
    QPointer<ui::Navigator> _inner;
    QPointer<QWidget> _column;
    QPointer<ui::KeyedSlot> _slot;
    QPointer<SideMenu> _menu;
    QPointer<ui::ElidedLabel> _title;
    QPointer<ui::AppBar> _bar;
    QPointer<QWidget> _menuHost;
    QPointer<ShiftStatus> _shift;
    QPointer<ui::Route> _backRoute;
    QStringList _menuTabs; // the keys the side menu was built with
    bool _menuToggles = false;
    bool _widthsCheckPending = false;
};

} // namespace kestrova
