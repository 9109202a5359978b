#pragma once

// The orders tab: the shop's orders as a paged list filtered by status and search, a week calendar
// or a kanban board, inside the tab's split view. Inside a wide split view it is the desktop table
// with the pane beside it, otherwise the phone list of cards. Orders are opened here (in the pane
// or as a page) but never created: the new-order buttons hand over to the till, whose cart the
// order form turns into an order.
//
// The chosen view survives the shell's reload of the tab after a stale answer, which builds the
// tab anew; selecting the tab again starts at the list.
//
// The list loads pages of 30 as it is scrolled to its end and starts over from page 1 on a new
// filter, an applied search, a pull and the closing of an order it opened. One page is in flight
// at a time; an answer for a filter, search or start that is no longer current is dropped, and
// the list then loads again for what is current, so that a change made while a page loads is
// never lost.

#include "ui/HeldPages.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace kestrova {

class FilterChips;
class OrdersKanban;
class OrdersListModel;
class SplitView;
class TableHead;
class ToolbarSearch;

namespace ui {
class PullListView;
class Spinner;
class Label;
} // namespace ui

class OrdersScreen : public ui::View {
public:
    static constexpr int pageSize = 30;
    static constexpr int searchDelayMs = 400;
    static constexpr int pageAheadPx = 300; // a page loads once the list is this close to its end
    static constexpr int paneWidth = 460;
    static constexpr int detailMaxWidth = 840;

    explicit OrdersScreen(std::function<void()> onNewOrder, QWidget* parent = nullptr);
    ~OrdersScreen() override;

    // The status filters in the order shown: "open", then each order status.
    static const QStringList& filters();

    // What the tab holds.
    const QString& view() const { return _view; }
    const QString& status() const { return _status; }
    const QString& query() const { return _query; }
    const QList<QJsonObject>& rows() const;
    int total() const { return _total; }
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    // The desktop layout (inside a wide split view) is shown.
    bool desktop() const { return _desktop; }
    OrdersListModel* model() const { return _model; }
    ui::PullListView* list() const { return _list; }
    QTimer* searchTimer() const { return _debounce; }

    // What the view switch and scrolling to the end do.
    void setView(const QString& view); // "list", "calendar" or "kanban"; loads nothing
    QCoro::Task<> loadMore();          // the next page, when there is one and none is out

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> _load();
    // Starts over from page 1 (also the pull); without `fresh`, a first page held from a moment
    // ago may answer.
    QCoro::Task<> _reload(bool fresh = true);
    QCoro::Task<> _open(QJsonObject order); // the pane, or a page; reloads when it closes
    void _setFilter(const QString& status); // a new value starts over from page 1
    void _onSearch(const QString& text);    // applied 400 ms after the last change
    void _build();
    QWidget* _buildPhone();
    QWidget* _table();
    QWidget* _toggle();
    QWidget* _searchField();
    QWidget* _listBody(bool table);
    QWidget* _phoneChips();
    QWidget* _newOrderButton(bool desktop);
    void _fill();
    void _openDay(const QDate& day, const QList<QJsonObject>& orders);
    void _watchSplit();
    void _scrolled();
    void _rememberView();
    void _recallView();

    std::function<void()> _onNewOrder;
    QString _view = QStringLiteral("list");
    QString _status = QStringLiteral("open");
    QString _query;
    QString _typed; // the field's text, applied or not yet
    QTimer* _debounce;
    ui::HeldPages _held; // first pages by their query
    int _total = 0;
    bool _loading = false;
    bool _failed = false;
    bool _viewRecalled = false;
    int _start = 0; // counts the starts from page 1; a page of an older start is dropped
    // Rows the service sent since the start. Orders still waiting in the write queue are laid over
    // every page and do not count: the next page's number comes from this alone.
    int _received = 0;
    OrdersListModel* _model;

    // The layout on show.
    bool _desktop = false;
    QString _builtView;
    bool _built = false;
    QPointer<SplitView> _split;
    QWidget* _content = nullptr;
    ui::PullListView* _list = nullptr;
    QWidget* _body = nullptr;  // the list, or the centred state over it
    QWidget* _empty = nullptr; // the centred spinner or text of an empty list
    ui::Spinner* _emptySpinner = nullptr;
    ui::Label* _emptyText = nullptr;
    QWidget* _chipsHolder = nullptr;
    QPointer<TableHead> _tableHead; // the desktop table's head, when the table shows
    FilterChips* _chips = nullptr;
    QString _chipsState; // the filter and the count the desktop chips show
    QList<QWidget*> _phoneChipButtons;
    OrdersKanban* _kanban = nullptr;
};

} // namespace kestrova
