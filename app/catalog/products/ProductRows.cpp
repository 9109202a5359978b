/*
 * Holds the product rows for the views and derives the stock classes, subtitle and id list from
 * them. setRows replaces the whole list, and the delegates then read full rows through rows(),
 * while data() offers just the title. The other functions keep no state and work on what they are
 * given.
 */
#include "catalog/products/ProductRows.h"

#include "core/Format.h"
#include "core/Tr.h"

#include <QSet>

namespace kestrova {

QString stockFilterLabel(StockFilter filter) {
    switch (filter) {
    case StockFilter::low: return QStringLiteral("low_stock");
    case StockFilter::out: return QStringLiteral("out_of_stock");
    case StockFilter::all: break;
    }
    return QStringLiteral("all");
}

// The classes do not overlap: 3 is low, 0 and -1 are out, and 4 passes only "all".
bool keepStock(StockFilter filter, std::optional<double> stock) {
    switch (filter) {
    case StockFilter::all: return true;
    case StockFilter::low: return stock && *stock > 0 && *stock <= 3;
    case StockFilter::out: return stock && *stock <= 0;
    }
    return true;
}

// Judges stock less reservations, so its limit of 5 is separate from the filter's 3.
std::optional<Tone> availabilityTone(double available) {
    if (available <= 0) return Tone::danger;
    if (available <= 5) return Tone::warning;
    return std::nullopt;
}

// The reset makes views drop their old indexes; references taken from rows() end here too.
void ProductRowsModel::setRows(QList<ProductRow> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

int ProductRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant ProductRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    if (role == Qt::DisplayRole) return _rows.at(index.row()).item.title();
    return {};
}

QString productSubtitle(const ProductRow& row) {
    QStringList parts;
    for (const QString& v : {row.item.category, row.item.sku, row.item.barcode})
        if (!v.isEmpty()) parts << v;
    if (!row.item.isService) {
        if (row.reserved > 0) parts << kestrova::tr("fl_held_short") + ": " + formatQty(row.reserved);
        if (row.inBouquets > 0) parts << kestrova::tr("fl_in_bouquets") + ": " + formatQty(row.inBouquets);
    }
    return parts.join(QStringLiteral(" · "));
}

QStringList productIdsOf(const QList<ProductRow>& rows) {
    QStringList ids;
    // The set answers whether an id was seen, the list keeps the order: A, B, A gives A, B.
    QSet<QString> seen;
    for (const ProductRow& r : rows)
        if (!seen.contains(r.item.productId)) {
            seen.insert(r.item.productId);
            ids << r.item.productId;
        }
    return ids;
}

} // namespace kestrova
