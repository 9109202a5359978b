#include "purchasing/suppliers/SupplierLists.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "purchasing/PurchaseOrder.h"

#include <algorithm>

namespace kestrova {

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

QList<QJsonObject> sortedSuppliersPc(const QList<QJsonObject>& suppliers, const QString& search, bool debtOnly,
                                     const QHash<QString, double>& debts) {
    QList<QJsonObject> kept = filterSuppliers(suppliers, search);
    if (debtOnly)
        kept.removeIf([&debts](const QJsonObject& s) {
            return !(debts.value(idText(s.value(QStringLiteral("id"))), 0) > 0);
        });
    // The lower-case names once, not at every comparison.
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        keys.append({jsonValueText(kept.at(i).value(QStringLiteral("name"))).toLower(), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });
    QList<QJsonObject> out;
    out.reserve(kept.size());
    for (const auto& k : keys)
        out.append(kept.at(k.second));
    return out;
}

QHash<QString, QList<QJsonObject>> groupOrdersBySupplier(const QList<QJsonObject>& orders) {
    QHash<QString, QList<QJsonObject>> out;
    for (const QJsonObject& o : orders) {
        const QJsonValue supplier = o.value(QStringLiteral("supplierId"));
        if (supplier.isNull() || supplier.isUndefined()) continue;
        if (o.value(QStringLiteral("status")).toString() == QLatin1String("canceled")) continue;
        out[idText(supplier)].append(o);
    }
    return out;
}

QList<QJsonObject> recentOrders(const QList<QJsonObject>& orders, int count) {
    QList<QJsonObject> sorted = orders;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return jsonValueText(a.value(QStringLiteral("createdAt"))) >
               jsonValueText(b.value(QStringLiteral("createdAt")));
    });
    if (sorted.size() > count) sorted.resize(std::max(0, count));
    return sorted;
}

QList<std::pair<QString, double>> orderSumsByCurrency(const QList<QJsonObject>& orders, const QString& base) {
    QList<std::pair<QString, double>> sums;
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
    if (sums.isEmpty()) return formatMoney(0.0, base);
    QStringList parts;
    for (const auto& s : sums)
        parts.append(formatMoney(s.second, s.first));
    return parts.join(QStringLiteral(" + "));
}

QJsonObject supplierCreateBody(const QString& name, const QString& phone, const QString& email,
                               const QString& notes) {
    QJsonObject body;
    const std::pair<const char*, QString> fields[] = {
        {"name", name.trimmed()}, {"phone", phone.trimmed()}, {"email", email.trimmed()}, {"notes", notes.trimmed()}};
    for (const auto& [key, value] : fields)
        if (!value.isEmpty()) body.insert(QLatin1String(key), value);
    return body;
}

QJsonObject supplierUpdateBody(const QString& name, const QString& phone, const QString& email,
                               const QString& notes, bool active) {
    return {{QStringLiteral("name"), name.trimmed()},
            {QStringLiteral("phone"), phone.trimmed()},
            {QStringLiteral("email"), email.trimmed()},
            {QStringLiteral("notes"), notes.trimmed()},
            {QStringLiteral("isActive"), active}};
}

} // namespace kestrova
