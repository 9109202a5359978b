#pragma once

// The desktop stock table's data: every stock row of a location (up to 1,000) in a table model,
// sorted by name, with each row's search text and the counters worked out once per load; a filter
// proxy for the search and the quick filter; and a paging proxy that shows one page of 50.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace kestrova {

enum class StockQuickFilter { all, low, out };

class StockPcModel : public QAbstractTableModel {
public:
    static constexpr int columns = 6; // product, unit, on hand, reserve, in bouquets, available

    using QAbstractTableModel::QAbstractTableModel;
    // Rows sorted by the lower-cased display name of their variant.
    void setRows(QList<QJsonObject> rows);
    const QList<QJsonObject>& rows() const { return _rows; }
    const QString& haystack(int row) const { return _haystacks.at(row); }
    int lowCount() const { return _low; }
    int outCount() const { return _out; }
    int indexOfId(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
    QStringList _haystacks;
    int _low = 0;
    int _out = 0;
};

// The rows that match the search (name, SKU and barcode) and pass the quick filter.
class StockFilterProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setQuery(const QString& text);
    void setFilter(StockQuickFilter filter);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QString _query;
    StockQuickFilter _filter = StockQuickFilter::all;
};

// One page of the filtered rows.
class StockPageProxy : public QSortFilterProxyModel {
public:
    static constexpr int pageSize = 50;
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setPage(int page);
    int page() const { return _page; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    int _page = 0;
};

// The pages of `visible` rows: rounded up, held between 1 and 1,000.
int stockPages(int visible);

} // namespace kestrova
