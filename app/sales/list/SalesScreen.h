#pragma once

// The sales history, the "sales" tab: the list side of the tab's split view. Above the service's
// latest 50 sales it shows the sales the till has made but not delivered yet and those the service
// refused (sent again or dropped from here). Inside a wide split view, while nothing waits in the
// outbox or among the refused sales, it is a desktop table with a search and filter chips, and the
// first shown sale opens in the pane once.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrova {

class FilterChips;
class SalesListModel;
class SplitView;
class ToolbarSearch;

namespace ui {
class PullListView;
class ScrollColumn;
} // namespace ui

class TableHead;

class SalesScreen : public ui::View {
public:
    static constexpr int pageLimit = 50;
    static constexpr int toolbarOneRow = 720; // own width of the table's toolbar for one row

    explicit SalesScreen(QWidget* parent = nullptr);

    const std::optional<QList<QJsonObject>>& rows() const { return _rows; }
    bool failed() const { return _failed; }
    const QString& query() const { return _query; }
    const QString& filter() const { return _filter; }
    // The layout on show: the desktop table (true) or the list.
    bool showsTable() const { return _table != nullptr; }
    SalesListModel* model() const { return _model; }
    int loads() const { return _loads; }

    // The rows the table shows after the filter and the search.
    QList<QJsonObject> shown() const;
    static bool returned(const QJsonObject& row);
    // Whether `row` passes `filter` ("all", "paid", "returns") and the lower-case `key`.
    static bool passes(const QJsonObject& row, const QString& filter, const QString& key);

    void setQuery(const QString& text);
    void setFilter(const QString& filter);

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;

private:
    QCoro::Task<> _load();
    static qsizetype _queuedSaleCount();
    QCoro::Task<> _openSale(QJsonObject row);
    QCoro::Task<> _pulled();
    void _watchSplit();
    void _buildList();
    void _buildTable();
    void _fillList();
    void _fillTable();
    void _applySearch();
    QWidget* _tableBody();

    std::optional<QList<QJsonObject>> _rows;
    bool _failed = false;
    QString _query;
    QString _filter = QStringLiteral("all");
    int _loads = 0;
    qsizetype _queuedSales = 0; // the signed-in shop's sales in the outbox, as last seen

    QPointer<SplitView> _split;
    QWidget* _content = nullptr;
    // The list.
    ui::PullListView* _list = nullptr;
    SalesListModel* _model = nullptr;
    QWidget* _spinner = nullptr;
    // The table.
    QWidget* _table = nullptr;
    ToolbarSearch* _search = nullptr;
    FilterChips* _chips = nullptr;
    QWidget* _toolbar = nullptr;
    TableHead* _tableHead = nullptr;
    QWidget* _chipsHolder = nullptr;
    ui::ScrollColumn* _body = nullptr;
    QWidget* _bodyHolder = nullptr;
    QWidget* _empty = nullptr; // "no_sales" over the rows while none passes
    struct TableRow {
        QJsonObject sale;
        QWidget* tile;
    };
    QList<TableRow> _tableRows;
};

} // namespace kestrova
