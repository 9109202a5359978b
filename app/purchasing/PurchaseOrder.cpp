#include "purchasing/PurchaseOrder.h"

#include "core/Format.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"

#include <cmath>

namespace kestrova {

namespace {

double _rateOf(const QJsonObject& order) {
    return asNum(order.value(QStringLiteral("exchangeRate")));
}

} // namespace

const QStringList& poStatuses() {
    static const QStringList statuses{QStringLiteral("draft"), QStringLiteral("sent"),
                                      QStringLiteral("partial"), QStringLiteral("received"),
                                      QStringLiteral("canceled")};
    return statuses;
}

QString poStatusLabel(const QString& status) {
    return kestrova::tr(QStringLiteral("po_") + status);
}

Tone poStatusTone(const QString& status) {
    if (status == u"sent") return Tone::info;
    if (status == u"partial") return Tone::warning;
    if (status == u"received") return Tone::success;
    if (status == u"canceled") return Tone::danger;
    return Tone::neutral;
}

QColor poStatusColor(const QString& status) {
    const PurchaseColors& c = purchaseColors();
    if (status == u"received") return c.received;
    if (status == u"partial") return c.partial;
    if (status == u"canceled") return c.canceled;
    return c.otherStatus;
}

QString poActionKey(PoAction action) {
    switch (action) {
    case PoAction::receive:
        return QStringLiteral("receive_goods");
    case PoAction::cancel:
        return QStringLiteral("cancel_po");
    case PoAction::remove:
        return QStringLiteral("delete");
    case PoAction::unpost:
        return QStringLiteral("unpost");
    }
    return {};
}

QList<PoAction> poActions(const QString& status) {
    if (status == u"draft") return {PoAction::receive, PoAction::cancel, PoAction::remove};
    if (status == u"sent" || status == u"partial") return {PoAction::receive, PoAction::cancel};
    if (status == u"received") return {PoAction::unpost};
    return {};
}

QString poDay(const QJsonValue& value) {
    // Whatever its kind, the value is read as the text it is.
    const QString text = jsonValueText(value).trimmed();
    if (text.isEmpty()) return {};
    const std::optional<QDateTime> at = parseDate(QJsonValue(text));
    if (!at) return {};
    return poDayText(at->toLocalTime().date());
}

QString poDayText(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.")) + QString::number(day.year());
}

QString poLineName(const QJsonObject& line) {
    const QJsonValue variant = line.value(QStringLiteral("variant"));
    if (!variant.isObject()) return jsonValueText(line.value(QStringLiteral("newProductName")));
    const QJsonObject v = variant.toObject();
    QString name = jsonValueText(v.value(QStringLiteral("product")).toObject().value(QStringLiteral("name")));
    const QString own = jsonValueText(v.value(QStringLiteral("name")));
    if (!own.isEmpty()) name += QStringLiteral(", ") + own;
    return name;
}

QString poCurrency(const QJsonObject& order, const QString& base) {
    const QString code = jsonValueText(order.value(QStringLiteral("currency"))).trimmed();
    return code.isEmpty() ? base : code;
}

bool poIsForeign(const QJsonObject& order, const QString& base) {
    return poCurrency(order, base) != base && _rateOf(order) > 0;
}

double poGrandTotal(const QJsonObject& order) {
    return asNum(order.value(QStringLiteral("total"))) +
           asNum(order.value(QStringLiteral("extraCostsTotal")));
}

std::optional<double> poConvertedTotal(const QJsonObject& order, const QString& base) {
    if (!poIsForeign(order, base)) return std::nullopt;
    return std::round(poGrandTotal(order) * _rateOf(order));
}

} // namespace kestrova
