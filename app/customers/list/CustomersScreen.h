#pragma once

// The customers tab: the list side of the tab's split view. Three tabs: all customers, searched and
// loaded 30 at a time as the user scrolls; the coming birthdays; the upcoming events. Inside a wide
// split view it is a desktop table in a panel whose first customer opens in the pane once; else
// chip tabs, a search row, customer cards and an add button. A card that closes reloads the tab.

#include "ui/HeldPages.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QStackedLayout;
class QTimer;

namespace kestrova {

class CustomerDayDelegate;
class CustomerListModel;
class CustomerRowDelegate;
class CustomerTileDelegate;
class FilterChips;
class SplitView;

namespace ui {
class Button;
class Label;
class PullListView;
} // namespace ui

class CustomersScreen : public ui::View {
public:
    static constexpr int pageSize = 30;
    static constexpr int searchDelayMs = 350;
    static constexpr int nextPageWithin = 400; // pixels left below the visible part
    static constexpr int pageWidth = 640;      // the card and the editor as pages
    static constexpr int insightsWidth = 520;
    static constexpr int atRiskShown = 10;

    explicit CustomersScreen(QWidget* parent = nullptr);
    ~CustomersScreen() override;

    const QString& tab() const { return _tab; }
    const QList<QJsonObject>& customers() const { return _customers; }
    const QString& query() const { return _query; }
    int page() const { return _page; }
    bool hasMore() const { return _hasMore; }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QList<QJsonObject>>& birthdays() const { return _birthdays; }
    const std::optional<QList<QJsonObject>>& events() const { return _events; }
    bool aiBusy() const { return _aiBusy; }
    // The layout on show: the desktop table (true) or the phone list.
    bool showsTable() const { return _table; }
    CustomerListModel* model() const { return _model; }
    ui::PullListView* list() const { return _list; }

    // What the search field and the toolbar search do with each change.
    void setQuery(const QString& text);
    // Chooses "all", "birthdays" or "events".
    void switchTab(const QString& tab);
    // The search query of tab all's page `page`, as it goes to the service.
    static QJsonObject pageQuery(int page, const QString& query);
    // The AI summary's dialog: the failure text in red, or the service's answer.
    static QWidget* insightsDialog(std::optional<QString> error, const QJsonObject& answer,
                                   const QString& currency);

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // ---- loading (CustomersScreen.cpp) ----
    QCoro::Task<> _load(int page = 1);
    QCoro::Task<> _loadSide();
    QCoro::Task<> _reload();
    QCoro::Task<> _open(std::optional<QString> id);
    void _onScroll();
    void _watchSplit();
    void _fill();
    void _offerFirst();

    // ---- layouts (CustomersLayout.cpp) ----
    void _build();
    QWidget* _phone();
    QWidget* _desktop();
    QWidget* _body();
    QWidget* _aiButton(bool desktop);
    void _placeFab();
    void _syncEmpty(bool empty);

    // ---- insights (CustomerInsights.cpp) ----
    QCoro::Task<> _insights();

    QString _tab = QStringLiteral("all");
    QList<QJsonObject> _customers;
    QString _query;
    int _page = 1;
    bool _hasMore = false;
    bool _loading = true;
    quint64 _asked = 0; // the newest first-page ask
    ui::HeldPages _held;
    std::optional<QString> _error;
    std::optional<QList<QJsonObject>> _birthdays;
    std::optional<QList<QJsonObject>> _events;
    bool _aiBusy = false;
    QTimer* _debounce = nullptr;

    QPointer<SplitView> _split;
    bool _table = false;
    bool _built = false;
    QWidget* _content = nullptr;
    ui::PullListView* _list = nullptr;
    CustomerListModel* _model = nullptr;
    CustomerTileDelegate* _tiles = nullptr;
    CustomerRowDelegate* _rows = nullptr;
    CustomerDayDelegate* _days = nullptr;
    QStackedLayout* _stack = nullptr; // the list, or the state of an empty one
    QWidget* _empty = nullptr;
    QWidget* _emptySpinner = nullptr;
    ui::Label* _emptyText = nullptr;
    QWidget* _searchRow = nullptr;
    QWidget* _head = nullptr;
    QWidget* _toolbarSearch = nullptr;
    QWidget* _toolbarSpace = nullptr;
    FilterChips* _chips = nullptr;
    QWidget* _chipTabs = nullptr;
    QWidget* _fab = nullptr;
    QList<QPointer<ui::Button>> _aiButtons;
};

} // namespace kestrova
