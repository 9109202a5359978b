/*
 * Filters, sorts, groups and sums suppliers and their orders as plain data, and builds the bodies
 * of supplier writes. For the desktop table indexSuppliersPc does the costly work of lower-casing
 * and sorting, pickSuppliersPc then scans the result for each search, and sortedSuppliersPc chains
 * the two for a single use. Orders are grouped by supplier id as text, and their totals are added
 * up per currency before being written as money. The functions share no state and leave their
 * inputs unchanged.
 */
#include "purchasing/suppliers/SupplierLists.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "purchasing/PurchaseOrder.h"

#include <algorithm>

namespace kestrova {

// Name and phone are joined by a space, so one search can span both: "ali 99" finds a supplier
// "Ali" whose phone starts with 99. Trimming the query keeps a trailing blank from hiding matches.
QList<QJsonObject> filterSuppliers(const QList<QJsonObject>& suppliers, const QString& search) {
    const QString query = search.trimmed().toLower();
    if (query.isEmpty()) return suppliers;
    QList<QJsonObject> out;
    for (const QJsonObject& s : suppliers) {
        const QString hay = (jsonValueText(s.value(QStringLiteral("name"))) + QLatin1Char(' ') +
                             jsonValueText(s.value(QStringLiteral("phone"))))
                                .toLower();
        if (hay.contains(query)) out.append(s);
    }
    return out;
}

// Sorts pairs of lower-case name and original position, so names are converted once and no JSON
// objects move during the sort. The three lists of the result run in parallel: position i in each
// belongs to the same supplier, and they must be filled together.
SupplierIndex indexSuppliersPc(const QList<QJsonObject>& suppliers, const QHash<QString, double>& debts) {
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(suppliers.size());
    for (qsizetype i = 0; i < suppliers.size(); ++i)
        keys.append({jsonValueText(suppliers.at(i).value(QStringLiteral("name"))).toLower(), i});
    // Equal names keep their incoming order. The comparison goes by character code and not by the
    // language's alphabet, so "é" sorts after "z".
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });
    SupplierIndex index;
    index.rows.reserve(suppliers.size());
    index.hay.reserve(suppliers.size());
    index.owing.reserve(suppliers.size());
    for (const auto& k : keys) {
        const QJsonObject& s = suppliers.at(k.second);
        index.rows.append(s);
        index.hay.append(k.first + QLatin1Char(' ') + jsonValueText(s.value(QStringLiteral("phone"))).toLower());
        // The debts must be keyed by the same idText form of the id, or the lookup falls back to
        // 0. Zero and negative debts both count as not owing.
        index.owing.append(debts.value(idText(s.value(QStringLiteral("id"))), 0) > 0);
    }
    return index;
}

// Returns positions and not copies, which are valid only for the index passed in; after a new
// indexSuppliersPc call they must be picked again.
QList<qsizetype> pickSuppliersPc(const SupplierIndex& index, const QString& search, bool debtOnly) {
    const QString query = search.trimmed().toLower();
    QList<qsizetype> out;
    for (qsizetype i = 0; i < index.rows.size(); ++i) {
        if (debtOnly && !index.owing.at(i)) continue;
        if (!query.isEmpty() && !index.hay.at(i).contains(query)) continue;
        out.append(i);
    }
    return out;
}

QList<QJsonObject> sortedSuppliersPc(const QList<QJsonObject>& suppliers, const QString& search, bool debtOnly,
                                     const QHash<QString, double>& debts) {
    const SupplierIndex index = indexSuppliersPc(suppliers, debts);
    QList<QJsonObject> out;
    for (qsizetype i : pickSuppliersPc(index, search, debtOnly))
        out.append(index.rows.at(i));
    return out;
}

QHash<QString, QList<QJsonObject>> groupOrdersBySupplier(const QList<QJsonObject>& orders) {
    QHash<QString, QList<QJsonObject>> out;
    for (const QJsonObject& o : orders) {
        const QJsonValue supplier = o.value(QStringLiteral("supplierId"));
        // Tested before the id becomes text, so that orders without a supplier do not gather under
        // a key of their own.
        if (supplier.isNull() || supplier.isUndefined()) continue;
        if (o.value(QStringLiteral("status")).toString() == QLatin1String("canceled")) continue;
        out[idText(supplier)].append(o);
    }
    return out;
}

// Dates are compared as text, which matches time order only while they share one format with the
// largest unit first: "2024-05-10" comes before "2024-05-09" here. Equal texts keep their order.
QList<QJsonObject> recentOrders(const QList<QJsonObject>& orders, int count) {
    QList<QJsonObject> sorted = orders;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return jsonValueText(a.value(QStringLiteral("createdAt"))) >
               jsonValueText(b.value(QStringLiteral("createdAt")));
    });
    // A negative count is raised to 0, because resize must not receive a negative size.
    if (sorted.size() > count) sorted.resize(std::max(0, count));
    return sorted;
}

QList<std::pair<QString, double>> orderSumsByCurrency(const QList<QJsonObject>& orders, const QString& base) {
    QList<std::pair<QString, double>> sums;
    // A linear search through a list keeps the currencies in order of first appearance, which a
    // hash would lose.
    const auto add = [&sums](const QString& code, double amount) {
        for (auto& s : sums)
            if (s.first == code) {
                s.second += amount;
                return;
            }
        sums.append({code, amount});
    };
    for (const QJsonObject& o : orders)
        add(poCurrency(o, base), asNum(o.value(QStringLiteral("total"))));
    // The shop's own money first.
    std::stable_partition(sums.begin(), sums.end(), [&base](const auto& s) { return s.first == base; });
    return sums;
}

QString orderSumsText(const QList<QJsonObject>& orders, const QString& base) {
    const QList<std::pair<QString, double>> sums = orderSumsByCurrency(orders, base);
    // Reached only without orders: orders whose totals are 0 still produce an entry per currency
    // and go through the loop.
    if (sums.isEmpty()) return formatMoneyPrecise(0.0, base);
    QStringList parts;
    for (const auto& s : sums)
        parts.append(formatMoneyPrecise(s.second, s.first));
    return parts.join(QStringLiteral(" + "));
}

// Blank fields are dropped after trimming, and that includes the name. The editor's _save
// therefore checks the name before it asks for this body.
QJsonObject supplierCreateBody(const QString& name, const QString& phone, const QString& email,
                               const QString& notes) {
    QJsonObject body;
    const std::pair<const char*, QString> fields[] = {
        {"name", name.trimmed()}, {"phone", phone.trimmed()}, {"email", email.trimmed()}, {"notes", notes.trimmed()}};
    for (const auto& [key, value] : fields)
        if (!value.isEmpty()) body.insert(QLatin1String(key), value);
    return body;
}

// Empty texts are kept on purpose of an edit: a phone the user cleared is sent as "phone" with an
// empty text, whereas leaving the key out would not tell the service that it changed.
QJsonObject supplierUpdateBody(const QString& name, const QString& phone, const QString& email,
                               const QString& notes, bool active) {
    return {{QStringLiteral("name"), name.trimmed()},
            {QStringLiteral("phone"), phone.trimmed()},
            {QStringLiteral("email"), email.trimmed()},
            {QStringLiteral("notes"), notes.trimmed()},
            {QStringLiteral("isActive"), active}};
}

} // namespace kestrova
