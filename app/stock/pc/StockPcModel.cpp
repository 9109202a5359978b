/*
 * Holds the stock rows of a location in name order and narrows them down for the table.
 * StockPcModel prepares the search texts and counters once per load, so that a keystroke costs no
 * more than a substring test per row. StockFilterProxy reads those texts and rows directly from
 * the model, and StockPageProxy picks a page by row position in its source, so paging has to come
 * after filtering.
 */
#include "stock/pc/StockPcModel.h"

#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"

#include <algorithm>

namespace kestrova {

namespace {

QString _stockPcTitle(const QJsonObject& row) { return _name(row.value(QStringLiteral("variant")).toObject()).toLower(); }

} // namespace

// Each title is worked out once and kept beside its row, not rebuilt in every comparison. The sort
// is stable, so rows with equal titles keep the order they came in.
void StockPcModel::setRows(QList<QJsonObject> rows) {
    QList<std::pair<QString, QJsonObject>> keyed;
    keyed.reserve(rows.size());
    // A braced list is evaluated from left to right, so the title is read before the row is moved
    // away.
    for (QJsonObject& r : rows) keyed.append({_stockPcTitle(r), std::move(r)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    beginResetModel();
    _rows.clear();
    _haystacks.clear();
    _low = _out = 0;
    for (auto& [title, row] : keyed) {
        const QJsonObject v = row.value(QStringLiteral("variant")).toObject();
        // The search text is added in step with the row, since haystack and rows share one index.
        // The query is lower-cased too, which makes the search ignore case.
        _haystacks << title + QLatin1Char(' ') + v.value(QStringLiteral("sku")).toVariant().toString().toLower() +
                          QLatin1Char(' ') + v.value(QStringLiteral("barcode")).toVariant().toString().toLower();
        _low += stockIsLow(row) ? 1 : 0;
        _out += stockIsOut(row) ? 1 : 0;
        _rows << std::move(row);
    }
    endResetModel();
}

int StockPcModel::indexOfId(const QString& id) const {
    for (int i = 0; i < _rows.size(); ++i)
        if (_rows.at(i).value(QStringLiteral("id")).toVariant().toString() == id) return i;
    return -1;
}

int StockPcModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }
int StockPcModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant StockPcModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    if (role == Qt::UserRole) return QVariant::fromValue(_rows.at(index.row()));
    return {};
}

// Trimming comes before the comparison, so typing a space after a word does not filter again.
void StockFilterProxy::setQuery(const QString& text) {
    const QString q = text.trimmed().toLower();
    if (q == _query) return;
    _query = q;
    invalidateRowsFilter();
}

void StockFilterProxy::setFilter(StockQuickFilter filter) {
    if (filter == _filter) return;
    _filter = filter;
    invalidateRowsFilter();
}

bool StockFilterProxy::filterAcceptsRow(int row, const QModelIndex&) const {
    // The cast is unchecked: the source has to be a StockPcModel itself, not another proxy.
    const auto* m = static_cast<const StockPcModel*>(sourceModel());
    if (!_query.isEmpty() && !m->haystack(row).contains(_query)) return false;
    if (_filter == StockQuickFilter::all) return true;
    const QJsonObject& r = m->rows().at(row);
    return _filter == StockQuickFilter::low ? stockIsLow(r) : stockIsOut(r);
}

void StockPageProxy::setPage(int page) {
    if (page == _page) return;
    _page = page;
    invalidateRowsFilter();
}

bool StockPageProxy::filterAcceptsRow(int row, const QModelIndex&) const {
    // Page 1 takes the source rows 50 to 99.
    return row >= _page * pageSize && row < (_page + 1) * pageSize;
}

// No rows still give one page, as 49 / 50 is 0 and is raised to 1; 50 rows give 1 and 51 give 2.
int stockPages(int visible) { return std::clamp((visible + StockPageProxy::pageSize - 1) / StockPageProxy::pageSize, 1, 1000); }

} // namespace kestrova
