#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>
#include <utility>

namespace kestrova {

// The stock of one item per location id. A shop has a few locations, so the entries live inline
// in the item and are looked up by a scan: a hash per item cost more memory than the item itself.
class ItemStock {
public:
    // The quantity at `locationId`, or `fallback` when the item has no entry there.
    double value(const QString& locationId, double fallback = 0) const {
        const std::optional<double> q = find(locationId);
        return q ? *q : fallback;
    }
    std::optional<double> find(const QString& locationId) const;
    bool contains(const QString& locationId) const { return find(locationId).has_value(); }
    // Sets the quantity at `locationId`, replacing an entry already there.
    void insert(const QString& locationId, double quantity);
    // The quantities of all locations together.
    double total() const {
        double sum = 0;
        for (const auto& row : _rows) sum += row.second;
        return sum;
    }
    void clear() { _rows.clear(); }
    qsizetype size() const { return _rows.size(); }
    bool isEmpty() const { return _rows.isEmpty(); }

private:
    QVarLengthArray<std::pair<QString, double>, 2> _rows;
};

// One sellable variant as the till sees it.
struct Item {
    QString variantId;
    QString productId;
    QString name;
    double price = 0;
    QString variantName;  // empty when the product shows no variant name
    QString sku;
    QString barcode;
    QString category;     // the product's category name
    QString imageUrl;
    bool isService = false;
    ItemStock stock;

    Item() = default;
    Item(QString name, double price, QString productId, QString variantId)
        : variantId(std::move(variantId)), productId(std::move(productId)), name(std::move(name)), price(price) {}

    // The name, plus ", " and the variant name when there is one.
    QString title() const { return variantName.isEmpty() ? name : name + ", " + variantName; }

    // Name, variant name, SKU and barcode (those present), lower-cased and joined by spaces;
    // built with the item and kept, since the till searches it on every keystroke.
    const QString& _haystack() const;

    double stockAt(const QString& locationId) const { return stock.value(locationId, 0); }

private:
    // A string and a flag, not std::optional<QString>: moving an Item whose text was not built
    // yet made GCC 12 at -O3 warn that the optional's empty string "may be used uninitialized"
    // (it never is: a disengaged optional's payload is not read). Both are always set here.
    mutable QString _hay;
    mutable bool _hayBuilt = false;
};

// One "/products" row as the till's items: none for an inactive product; one per variant that is
// not inactive.
QList<Item> itemsFromProduct(const QJsonObject& row);

// The distinct category names of a list of items (sorted in plain character-code order) and the
// number of items in each; items without a category add nothing.
struct ItemCategories {
    QStringList names;
    QHash<QString, qint64> counts;
};
ItemCategories itemCategoriesOf(const QList<Item>& items);

} // namespace kestrova
