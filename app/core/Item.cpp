#include "core/Item.h"

#include "core/Ids.h"
#include "core/Format.h"

#include <QJsonArray>

#include <algorithm>

namespace kestrova {

std::optional<double> ItemStock::find(const QString& locationId) const {
    for (const auto& [location, quantity] : _rows)
        if (location == locationId) return quantity;
    return std::nullopt;
}

void ItemStock::insert(const QString& locationId, double quantity) {
    for (auto& row : _rows)
        if (row.first == locationId) {
            row.second = quantity;
            return;
        }
    _rows.append({locationId, quantity});
}

namespace {

// The same few location ids come with every variant of a catalog: each item keeps a shared copy
// of one text instead of a text of its own. Bounded, since the ids come from the service.
QString _itemLocationId(QString id) {
    thread_local QList<QString> seen;
    for (const QString& s : std::as_const(seen))
        if (s == id) return s;
    if (seen.size() < 32) seen << id;
    return id;
}

} // namespace

const QString& Item::_haystack() const {
    if (!_hayBuilt) {
        QString hay;
        hay.reserve(name.size() + variantName.size() + sku.size() + barcode.size() + 3);
        for (const QString* s : {&name, &variantName, &sku, &barcode}) {
            if (s->isEmpty()) continue;
            if (!hay.isEmpty()) hay += u' ';
            hay += *s;
        }
        _hay = std::move(hay).toLower();
        _hayBuilt = true;
    }
    return _hay;
}

QList<Item> itemsFromProduct(const QJsonObject& row) {
    QList<Item> out;
    if (row.value("isActive") == QJsonValue(false)) return out;
    const QJsonArray variants = row.value("variants").toArray();
    const bool namedVariants = row.value("hasVariants").toBool() && variants.size() > 1;
    const bool service = row.value("isService").toBool() || row.value("productType").toString() == "service";
    for (const QJsonValue& vv : variants) {
        const QJsonObject v = vv.toObject();
        if (v.value("isActive") == QJsonValue(false)) continue;
        Item item(row.value("name").toString(), asNum(v.value("price")), idText(row.value("id")), idText(v.value("id")));
        if (namedVariants) item.variantName = v.value("name").toString();
        item.sku = idText(v.value("sku"));
        item.barcode = idText(v.value("barcode"));
        item.category = row.value("category").toObject().value("name").toString();
        item.imageUrl = row.value("imageUrl").toString();
        item.isService = service;
        for (const QJsonValue& inv : v.value("inventory").toArray()) {
            const QJsonObject r = inv.toObject();
            const QString loc = idText(r.value("locationId"));
            if (!loc.isEmpty()) item.stock.insert(_itemLocationId(loc), asNum(r.value("quantity")));
        }
        // Built here, with the catalog, so that the first keystroke after a sync does not pay for
        // every item's search text at once.
        item._haystack();
        out << std::move(item);
    }
    return out;
}

ItemCategories itemCategoriesOf(const QList<Item>& items) {
    ItemCategories out;
    for (const Item& item : items)
        if (!item.category.isEmpty()) ++out.counts[item.category];
    out.names = out.counts.keys();
    // QString's operator< compares UTF-16 code units: plain character-code order.
    std::sort(out.names.begin(), out.names.end());
    return out;
}

} // namespace kestrova
