#pragma once

// The rows of the products tab: one per sellable variant, with the stock, reservations and status
// the list derives for it, the stock filter and the model both layouts' views show.

#include "core/Item.h"
#include "shell/kit/Tone.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// The stock filter, in the order its choices are offered.
enum class StockFilter { all, low, out };
QString stockFilterLabel(StockFilter filter); // the translation key
// The stock test: `stock` is none for a service, which passes only "all".
bool keepStock(StockFilter filter, std::optional<double> stock);
// The pill of the desktop's available column: danger at or below 0, warning at or below 5, none
// (plain figure) above.
std::optional<Tone> availabilityTone(double available);

// One row: a sellable variant with what the list derives for it.
struct ProductRow {
    Item item;
    std::optional<double> stock; // at the working location, 0 when absent; none for a service
    double reserved = 0;
    double inBouquets = 0;
    bool active = true;
    bool selected = false;
};

// The phone row's subtitle: category, SKU and barcode (those present), then for goods the held and
// bouquet quantities when above 0, joined by " · ".
QString productSubtitle(const ProductRow& row);

class ProductRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<ProductRow> rows);
    const QList<ProductRow>& rows() const { return _rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ProductRow> _rows;
};

// The product ids of rows in their order, each once.
QStringList productIdsOf(const QList<ProductRow>& rows);

} // namespace kestrova
