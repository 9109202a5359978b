/*
 * Builds a repeatable demo catalog as JSON for the benchmarks. generateProducts does the work;
 * generateCatalogDocument wraps its array in a compact document, and serviceRows rewrites its rows
 * into the service's form. serviceRows takes no seed and so starts from the default one, which
 * keeps its ids and prices equal from call to call, whatever the bump.
 */
#include "CatalogGenerator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace kestrova::bench {

QJsonArray generateProducts(int variants, quint32 seed) {
    static const char* names[] = {"Rose", "Tulip", "Peony", "Lily", "Orchid", "Chrysanthemum", "Gerbera",
                                  "Carnation", "Hydrangea", "Eustoma", "Shirt", "Dress", "Sneakers", "Scarf"};
    static const char* sizes[] = {"S", "M", "L", "XL", "Red", "White", "Pink", "40 cm", "60 cm"};
    QRandomGenerator rng(seed);
    QJsonArray products;
    int made = 0;
    int p = 0;
    while (made < variants) {
        // Draws 1 to 4 variants but never more than are left, so the total is exact: with 2 left,
        // a draw of 4 gives 2. Zero or fewer variants give an empty array.
        const int count = qMin(variants - made, 1 + int(rng.bounded(4)));
        QJsonArray vs;
        for (int v = 0; v < count; ++v, ++made) {
            // `made` runs on across products, so ids, SKUs and barcodes are unique; 12 gives
            // "SKU-000012". Price and quantity are drawn in this order, and swapping them would
            // change the catalog of every seed.
            vs.append(QJsonObject{{"id", QString("v%1").arg(made)},
                                  {"name", count > 1 ? sizes[(p + v) % 9] : ""},
                                  {"sku", QString("SKU-%1").arg(made, 6, 10, QChar('0'))},
                                  {"barcode", QString("47800%1").arg(made, 8, 10, QChar('0'))},
                                  {"price", 5000 + int(rng.bounded(200)) * 500},
                                  {"isActive", true},
                                  {"stock", QJsonArray{QJsonObject{{"locationId", "loc1"},
                                                                   {"quantity", int(rng.bounded(50))}}}}});
        }
        products.append(QJsonObject{{"id", QString("p%1").arg(p)},
                                    {"name", QString("%1 %2").arg(names[p % 14]).arg(p)},
                                    {"categoryId", QString("c%1").arg(p % 12)},
                                    {"isActive", true},
                                    {"isService", false},
                                    {"imageUrl", QString("/uploads/p%1/image.webp").arg(p)},
                                    {"variants", vs}});
        ++p;
    }
    return products;
}

QByteArray generateCatalogDocument(int variants, quint32 seed) {
    return QJsonDocument(QJsonObject{{"products", generateProducts(variants, seed)}}).toJson(QJsonDocument::Compact);
}

QJsonArray serviceRows(int variants, int bump, bool secondLocation) {
    QJsonArray out;
    for (const QJsonValue& pv : generateProducts(variants)) {
        // toObject() gives a copy, so each changed object has to be put into a new array.
        QJsonObject p = pv.toObject();
        const QString category = p.value("categoryId").toString();
        p.insert("category", QJsonObject{{"id", category}, {"name", "Category " + category}});
        p.insert("hasVariants", p.value("variants").toArray().size() > 1);
        QJsonArray vs;
        for (const QJsonValue& vv : p.value("variants").toArray()) {
            QJsonObject v = vv.toObject();
            QJsonArray inventory;
            for (const QJsonValue& s : v.value("stock").toArray()) {
                QJsonObject r = s.toObject();
                // With a bump of 3, a stock of 10 becomes 13, and the "loc2" entry below holds 10.
                r.insert("quantity", r.value("quantity").toDouble() + bump);
                inventory.append(r);
            }
            if (secondLocation) inventory.append(QJsonObject{{"locationId", "loc2"}, {"quantity", 7 + bump}});
            v.insert("inventory", inventory);
            v.remove("stock");
            vs.append(v);
        }
        // Replaces the generated list under the same key.
        p.insert("variants", vs);
        out.append(p);
    }
    return out;
}

} // namespace kestrova::bench
