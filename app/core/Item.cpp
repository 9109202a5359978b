#include "core/Item.h"

#include "core/Ids.h"
#include "core/Format.h"

#include <QJsonArray>

namespace kestrova {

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
            if (!loc.isEmpty()) item.stock.insert(loc, asNum(r.value("quantity")));
        }
        // Built here, with the catalog, so that the first keystroke after a sync does not pay for
        // every item's search text at once.
        item._haystack();
        out << std::move(item);
    }
    return out;
}

} // namespace kestrova
