/*
 * Reads single facts out of a sale's JSON record for display, keeping nothing between calls. A
 * missing field ends as an empty text, an empty list, a zero sum or no value, so callers need not
 * test for it first. A status is turned into a label key and a tone by two separate functions,
 * which saleStatusPill joins; a new status has to be added to both, or it shows as pending in one
 * of them.
 */
#include "sales/SaleRecord.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Tr.h"
#include "shell/kit/Pill.h"

#include <QJsonArray>

namespace kestrova {

namespace {

bool _saleRecordGiven(const QJsonValue& v) {
    return !v.isUndefined() && !v.isNull();
}

} // namespace

QString saleStatusKey(const QString& status) {
    if (status == u"completed" || status == u"delivered") return QStringLiteral("home_st_completed");
    if (status == u"returned") return QStringLiteral("home_st_returned");
    if (status == u"partial_return") return QStringLiteral("home_st_partial_return");
    if (status == u"canceled" || status == u"cancelled") return QStringLiteral("home_st_canceled");
    if (status == u"draft") return QStringLiteral("home_st_draft");
    return QStringLiteral("home_st_pending");
}

Tone saleStatusTone(const QString& status) {
    if (status == u"completed" || status == u"delivered") return Tone::success;
    if (status == u"returned") return Tone::danger;
    if (status == u"partial_return") return Tone::warning;
    // A draft shares its tone with a canceled sale; only the label tells them apart.
    if (status == u"canceled" || status == u"cancelled" || status == u"draft") return Tone::neutral;
    return Tone::info;
}

Pill* saleStatusPill(const QString& status, QWidget* parent) {
    return new Pill(kestrova::tr(saleStatusKey(status)), saleStatusTone(status), 0, parent);
}

QString saleStatusOf(const QJsonObject& sale) {
    return idText(sale.value(QStringLiteral("status")));
}

QList<QJsonObject> saleList(const QJsonObject& sale, const QString& key) {
    QList<QJsonObject> out;
    // toArray gives an empty array for a value of any other type, so the loop then does not run.
    for (const QJsonValue& v : sale.value(key).toArray())
        if (v.isObject()) out.append(v.toObject());
    return out;
}

QString salePaymentLabel(const QJsonObject& sale) {
    const QJsonArray payments = sale.value(QStringLiteral("payments")).toArray();
    if (payments.isEmpty()) return {};
    if (payments.size() > 1) return kestrova::tr("pm_mixed");
    // Each toObject turns a missing level into an empty object, so a payment without a method gets
    // through to the last line and gives an empty text.
    const QJsonObject method = payments.first().toObject().value(QStringLiteral("paymentMethod")).toObject();
    const QString type = idText(method.value(QStringLiteral("type")));
    if (type == u"cash") return kestrova::tr("pm_cash");
    if (type == u"card") return kestrova::tr("pm_card");
    if (type == u"transfer") return kestrova::tr("pm_transfer");
    return idText(method.value(QStringLiteral("name")));
}

std::optional<QDateTime> saleTime(const QJsonObject& sale) {
    const QJsonValue closed = sale.value(QStringLiteral("closedAt"));
    // An empty "closedAt" counts as not given and falls back to "createdAt"; one with text that
    // does not parse does not.
    const bool hasClosed = _saleRecordGiven(closed) && !idText(closed).isEmpty();
    return parseDate(hasClosed ? closed : sale.value(QStringLiteral("createdAt")));
}

bool inReturnedGroup(const QJsonObject& sale) {
    const QString status = saleStatusOf(sale);
    return status == u"returned" || status == u"partial_return";
}

double returnedTotal(const QJsonObject& sale) {
    double sum = 0;
    for (const QJsonObject& r : saleList(sale, QStringLiteral("returns")))
        sum += asNum(r.value(QStringLiteral("total")));
    return sum;
}

QString saleCustomerName(const QJsonObject& sale) {
    const QJsonValue customer = sale.value(QStringLiteral("customer"));
    if (customer.isObject()) {
        const QJsonValue name = customer.toObject().value(QStringLiteral("name"));
        // An empty name is still given and is returned as it is; only an absent or null one moves
        // on to "customerName".
        if (_saleRecordGiven(name)) return idText(name);
    }
    return idText(sale.value(QStringLiteral("customerName")));
}

} // namespace kestrova
