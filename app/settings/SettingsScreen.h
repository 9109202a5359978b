#pragma once

// The settings tab of the home shell. Narrower than 1000 pixels of window: the list of groups,
// each opening its page on the enclosing page stack. From 1000: the desktop hub, the groups on the
// left and the open group on the right in a page stack of its own, where editors open as cards.
// The hub makes no permission check: whoever reaches the tab sees every group.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace kestrova {

class SettingsTabs;

namespace ui {
class Breakpoints;
class KeyedSlot;
class Navigator;
} // namespace ui

// The page of one group: the tab strip (only with two tabs or more) over the selected tab's
// content. Each switch builds the chosen tab anew under the key "<group>/<index>", so nothing of
// a tab survives a switch. No insets on desktop windows, 12 pixels on every side otherwise.
class SettingsGroupPage : public QWidget {
public:
    explicit SettingsGroupPage(QString group, QWidget* parent = nullptr);

    const QString& group() const { return _group; }
    int tab() const { return _tab; }
    int tabCount() const;
    SettingsTabs* strip() const { return _strip; }
    QWidget* content() const; // the selected tab's content (in its frame)
    QString contentKey() const;

    // What choosing a label of the strip does.
    void selectTab(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _show();
    void _applyInsets();

    QString _group;
    int _tab = 0;
    SettingsTabs* _strip = nullptr;
    QWidget* _stripHolder = nullptr;
    ui::KeyedSlot* _slot = nullptr;
    QVBoxLayout* _box = nullptr;
    QPointer<ui::Breakpoints> _width;
    QPointer<QWidget> _widthWindow;
};

// The desktop hub: 16 pixels around, a 248-pixel panel of group rows, a 16-pixel gap and the
// right-hand page stack keyed by the open group. Opening another group discards the stack with
// every page in it; tapping the open group's row changes nothing.
class SettingsPc : public QWidget {
public:
    static constexpr int panelWidth = 248;
    static constexpr int rowHeight = 52;

    explicit SettingsPc(QWidget* parent = nullptr);

    const QString& openGroup() const { return _openGroup; }
    // What a tap on a group row does.
    void openGroupRow(const QString& titleKey);
    // The right-hand page stack (its first page is the open group's page).
    ui::Navigator* pages() const;
    SettingsGroupPage* groupPage() const;

private:
    void _showGroup();
    void _syncRows();

    QString _openGroup = QStringLiteral("tab_shop");
    QList<QWidget*> _rows;
    ui::KeyedSlot* _right = nullptr;
};

class SettingsScreen : public QWidget {
public:
    explicit SettingsScreen(QWidget* parent = nullptr);

    // The hub when the window is at least 1000 wide, else the menu of groups.
    QWidget* current() const;
    SettingsPc* hub() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _choose();
    QWidget* _menu();
    QCoro::Task<> _openGroupPage(QString titleKey);

    QVBoxLayout* _box = nullptr;
    QPointer<QWidget> _current;
    bool _builtPc = false;
    QPointer<ui::Breakpoints> _width;
    QPointer<QWidget> _widthWindow;
};

} // namespace kestrova
