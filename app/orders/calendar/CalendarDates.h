#pragma once

// The calendars' reading of dates: the week an instant falls in, the week's range as the service
// takes it, an order's local delivery day and hour, the short number of a chip, and the orders of
// one day. Weeks run from Monday at local midnight and step by calendar days, so that a week in a
// zone with daylight saving still starts at local midnight.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova::orders {

// Local midnight of the Monday of `moment`'s local week (a Monday gives its own midnight).
QDateTime mondayOf(const QDateTime& moment);
// The Monday `weeks` weeks after (or, negative, before) the week starting at `week`.
QDateTime weekAfter(const QDateTime& week, int weeks);

// What the week's read sends: its first moment and its last (the next Monday's local midnight less
// one millisecond), both in UTC as ISO-8601 with milliseconds.
struct WeekRange {
    QString from;
    QString to;
};
WeekRange weekRange(const QDateTime& week);

// The order's local delivery day; none when "deliveryDate" does not parse.
std::optional<QDate> dateOf(const QJsonObject& order);

// The hour an order is due: the leading hour of its time slot ("9:00-11:00" gives 9), else the
// local hour of its delivery date unless that is exactly midnight; none otherwise.
std::optional<int> orderHour(const QJsonObject& order);
// The same with the order's delivery date already read (`parseDate` of "deliveryDate").
std::optional<int> orderHour(const QJsonObject& order, const std::optional<QDateTime>& due);
// The time of day an order is due, in minutes after midnight: the leading time of its slot ("9:30"
// of "9:30-11:00"; "14:00" of "14:00-16:00"), else the local time of its delivery date unless that
// is exactly midnight; none otherwise. Days list their orders by it: "9:00" before "14:00".
std::optional<int> orderMinutes(const QJsonObject& order);
// Its two halves: the leading hour of the time slot, and the hour of a local time unless that is
// exactly midnight.
std::optional<int> slotHour(const QJsonObject& order);
std::optional<int> localHour(const QDateTime& local);

// "№" and the trailing digits of the order's number without their leading zeros (an all-zero tail
// keeps one "0"); the number unchanged when it does not end in a digit.
QString shortOrderNo(const QJsonObject& order);

// The orders of `orders` due on `day`, in the order of their hour, those without one first.
QList<QJsonObject> ofDay(const QList<QJsonObject>& orders, const QDate& day);

// The hour rows of the week grid: 9 to 19 and every other hour an order gives, ascending, with -1
// first when some order has no hour.
QList<int> hourRows(const QList<QJsonObject>& orders);
// The same from the orders' hours, -1 standing for an order without one.
QList<int> hourRowsOf(const QList<int>& hours);

// The rows of a week's answer (its "data" list) without the cancelled orders; none when the
// answer is not a list of orders.
std::optional<QList<QJsonObject>> weekRows(const QJsonValue& answer, bool dropCancelled);

} // namespace kestrova::orders
