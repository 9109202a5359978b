#pragma once

// Small builders shared by the cart suites: catalog items, a listing with a recipe, JSON parsed
// from text for comparisons.

#include "core/Item.h"
#include "trade/Cart.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace kestrova::testing {

inline Item item(const QString& variantId, double price, const QString& name = {},
                 const QString& variantName = {}) {
    Item it(name.isEmpty() ? QStringLiteral("Item ") + variantId : name, price,
            QStringLiteral("p-") + variantId, variantId);
    it.variantName = variantName;
    return it;
}

// Parses a JSON text written in a test (single quotes stand for double quotes, to keep the
// literals readable).
inline QJsonValue json(const char* text) {
    QByteArray bytes = QByteArray("[") + QByteArray(text).replace('\'', '"') + "]";
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) qFatal("bad JSON in test: %s", text);
    return doc.array().first();
}

// The value as it reads back after a trip through JSON text, so that numbers compare by value.
inline QJsonValue reparsed(const QJsonValue& value) {
    const QByteArray bytes = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(bytes).array().first();
}

// A bouquet listing at 2,000 whose recipe is five red roses at 150 and three tulips at 100.
inline QJsonObject roseListing(const QString& id = QStringLiteral("L1")) {
    QJsonObject listing =
        json("{'name': 'Spring', 'price': 2000, 'imageUrl': '/img/spring.jpg',"
             " 'recipe': [{'variantId': 'rose', 'productName': 'Rose', 'variantName': 'Red', 'quantity': 5,"
             "             'price': 150, 'imageUrl': '/img/rose.jpg'},"
             "            {'variantId': 'tulip', 'productName': 'Tulip', 'variantName': null, 'quantity': 3,"
             "             'price': 100}]}")
            .toObject();
    listing.insert(QStringLiteral("id"), id);
    return listing;
}

// A catalog the snapshot lookup reads from.
struct Catalog {
    QHash<QString, Item> items;
    void add(const Item& it) { items.insert(it.variantId, it); }
    ItemLookup lookup() const {
        return [this](const QString& variantId) -> const Item* {
            auto it = items.constFind(variantId);
            return it == items.cend() ? nullptr : &*it;
        };
    }
};

} // namespace kestrova::testing
