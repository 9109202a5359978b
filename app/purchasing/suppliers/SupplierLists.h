#pragma once

// The supplier lists' rules, apart from their widgets: the search, the desktop debt filter and
// order, the purchase orders grouped by supplier, the recent orders of a supplier's card, the
// sums of a supplier's orders per currency and the two bodies the supplier editor sends.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace kestrova {

// The suppliers whose "name", a space and "phone" (lower case) hold the search text (without
// surrounding blanks, lower case); all of them for a blank search. The service's order is kept.
QList<QJsonObject> filterSuppliers(const QList<QJsonObject>& suppliers, const QString& search);

// The desktop table's rows: filtered as above, with `debtOnly` only those whose debt (0 when it has
// none) is above 0, sorted by lower-case name in ascending order of character codes.
QList<QJsonObject> sortedSuppliersPc(const QList<QJsonObject>& suppliers, const QString& search, bool debtOnly,
                                     const QHash<QString, double>& debts);

// The suppliers prepared for the desktop table once per load: sorted by lower-case name, each with
// its lower-case search text and whether the shop owes it, so that a keystroke only runs through
// them.
struct SupplierIndex {
    QList<QJsonObject> rows;
    QStringList hay;    // "name phone" in lower case
    QList<bool> owing;  // a debt above 0 (a missing one reads 0)
};
SupplierIndex indexSuppliersPc(const QList<QJsonObject>& suppliers, const QHash<QString, double>& debts);
// The positions in the index of the rows that the search and the debt filter keep, in its order.
QList<qsizetype> pickSuppliersPc(const SupplierIndex& index, const QString& search, bool debtOnly);

// The orders of a page by their "supplierId" as text, in the page's order; orders without a
// supplier and cancelled ones ("canceled") count for nobody.
QHash<QString, QList<QJsonObject>> groupOrdersBySupplier(const QList<QJsonObject>& orders);

// The first `count` of the orders by their "createdAt" text, greatest first.
QList<QJsonObject> recentOrders(const QList<QJsonObject>& orders, int count = 6);

// The sum of the orders' "total" per currency (an order without one is in `base`), the shop's
// currency first and the others in the order they first appear. Nothing for no orders.
QList<std::pair<QString, double>> orderSumsByCurrency(const QList<QJsonObject>& orders, const QString& base);
// Those sums written as money, joined with " + "; the shop's 0 for no orders.
QString orderSumsText(const QList<QJsonObject>& orders, const QString& base);

// POST "/suppliers": "name", "phone", "email", "notes", each trimmed and only when not empty.
QJsonObject supplierCreateBody(const QString& name, const QString& phone, const QString& email,
                               const QString& notes);
// PATCH "/suppliers/<id>": the four texts trimmed (empty ones too) and "isActive".
QJsonObject supplierUpdateBody(const QString& name, const QString& phone, const QString& email,
                               const QString& notes, bool active);

} // namespace kestrova
