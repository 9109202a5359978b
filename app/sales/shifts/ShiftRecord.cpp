/*
 * Reads single facts out of a shift's JSON without changing it. An absent key and a null are
 * treated alike through _recordGiven, so the optional amounts come back as none instead of a false
 * 0, while shiftNum goes straight to asNum. The functions share no state apart from the colours,
 * which are built once.
 */
#include "sales/shifts/ShiftRecord.h"

#include "core/Format.h"
#include "core/Json.h"
#include "core/Theme.h"

#include <QJsonArray>
#include <QJsonValue>

namespace kestrova {

namespace {

bool _recordGiven(const QJsonObject& shift, const QString& key) {
    const QJsonValue v = shift.value(key);
    return !v.isUndefined() && !v.isNull();
}

} // namespace

bool shiftOpen(const QJsonObject& shift) {
    return shift.value(QStringLiteral("status")).toString() == u"open";
}

std::optional<double> shiftDifference(const QJsonObject& shift) {
    const QString counted = QStringLiteral("countedCash"), expected = QStringLiteral("expectedCash");
    if (!_recordGiven(shift, counted) || !_recordGiven(shift, expected)) return std::nullopt;
    // Counted 95 against expected 100 gives -5, a shortfall; a surplus is positive.
    return asNum(shift.value(counted)) - asNum(shift.value(expected));
}

std::optional<double> shiftMoney(const QJsonObject& shift, const QString& detailKey,
                                 const QString& plainKey) {
    // An empty detailKey skips the first lookup, for amounts that have one name only.
    if (!detailKey.isEmpty() && _recordGiven(shift, detailKey)) return asNum(shift.value(detailKey));
    if (_recordGiven(shift, plainKey)) return asNum(shift.value(plainKey));
    return std::nullopt;
}

qint64 shiftOrdersCount(const QJsonObject& shift) {
    if (_recordGiven(shift, QStringLiteral("ordersCount")))
        return qint64(asNum(shift.value(QStringLiteral("ordersCount"))));
    // toArray gives an empty array for a missing key or another type, so the count is 0 then.
    return shift.value(QStringLiteral("orders")).toArray().size();
}

std::optional<QString> shiftPerson(const QJsonObject& shift, const QString& key) {
    const QJsonValue person = shift.value(key);
    if (!person.isObject()) return std::nullopt;
    return jsonValueText(person.toObject().value(QStringLiteral("name")));
}

QList<QJsonObject> shiftEntries(const QJsonObject& shift, const QString& key) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : shift.value(key).toArray())
        if (v.isObject()) out.append(v.toObject());
    return out;
}

double shiftNum(const QJsonObject& shift, const QString& key) {
    return asNum(shift.value(key));
}

const ShiftColors& shiftColors() {
    // Made on the first call and kept, so the reference stays good for later callers.
    static const ShiftColors c{analyticsColors().good, tillColors().shiftIcon, analyticsColors().bad};
    return c;
}

} // namespace kestrova
