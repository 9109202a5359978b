/*
 * Reads the delivery fields of order JSON as local days, hours and minutes, and filters, sorts and
 * groups orders by them. The functions keep no state, so they can be called in any order. An
 * order's time slot outranks its delivery date for the hour, and a delivery date at local midnight
 * counts as having no hour. A missing value travels as an empty optional and becomes -1 only where
 * orders are sorted or hour rows are made.
 */
#include "orders/calendar/CalendarDates.h"

#include "core/Format.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace kestrova::orders {

namespace {

// A JSON number is written with up to 17 significant digits, so a whole 9 becomes "9"; any type
// other than text or number gives an empty string.
QString _calendarText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    return {};
}

} // namespace

QDateTime mondayOf(const QDateTime& moment) {
    // Qt numbers the days from 1 (Monday) to 7 (Sunday): a Wednesday goes back 1 - 3 = -2 days, a
    // Sunday -6.
    const QDate day = moment.toLocalTime().date();
    return day.addDays(1 - day.dayOfWeek()).startOfDay();
}

QDateTime weekAfter(const QDateTime& week, int weeks) {
    // Calendar days, not 7 × 24 hours: across a clock change a week is an hour shorter or longer.
    return week.toLocalTime().date().addDays(qint64(weeks) * 7).startOfDay();
}

WeekRange weekRange(const QDateTime& week) {
    // Taking the end from the next Monday keeps the range whole when the clocks change: with a
    // one-hour change the week spans 167 or 169 hours, less the millisecond.
    const QDateTime end = weekAfter(week, 1).addMSecs(-1);
    return {isoUtc(week), isoUtc(end)};
}

std::optional<QDate> dateOf(const QJsonObject& order) {
    const std::optional<QDateTime> due = parseDate(order.value(QStringLiteral("deliveryDate")));
    if (!due) return std::nullopt;
    // The conversion must come before the date is taken: 22:30 UTC is already the next day in a
    // zone two hours ahead.
    return due->toLocalTime().date();
}

std::optional<int> orderHour(const QJsonObject& order) {
    return orderHour(order, parseDate(order.value(QStringLiteral("deliveryDate"))));
}

std::optional<int> orderHour(const QJsonObject& order, const std::optional<QDateTime>& due) {
    // The slot wins even when the date carries its own time: "9:00-11:00" on a date at 15:00 gives
    // 9.
    if (const std::optional<int> h = slotHour(order)) return h;
    if (!due) return std::nullopt;
    return localHour(due->toLocalTime());
}

std::optional<int> slotHour(const QJsonObject& order) {
    // One or two ASCII digits and a colon at the start: read by hand, as the week grid asks this
    // of every order it places (and "\d" would take other scripts' digits as well).
    const QString slot = _calendarText(order.value(QStringLiteral("deliveryTimeSlot"))).trimmed();
    // Both helpers check the length first, so an empty or short slot fails the tests below instead
    // of reading past its end.
    auto digit = [&slot](qsizetype i) { return i < slot.size() && slot.at(i) >= u'0' && slot.at(i) <= u'9'; };
    auto colon = [&slot](qsizetype i) { return i < slot.size() && slot.at(i) == u':'; };
    if (digit(0) && colon(1)) return slot.at(0).unicode() - '0';
    // "09:30" gets here because its second character is no colon, and gives 9. "123:00" fits
    // neither form. The hour has no upper check, so values up to 99 can come out.
    if (digit(0) && digit(1) && colon(2))
        return (slot.at(0).unicode() - '0') * 10 + (slot.at(1).unicode() - '0');
    return std::nullopt;
}

std::optional<int> orderMinutes(const QJsonObject& order) {
    if (const std::optional<int> hour = slotHour(order)) {
        const QString slot = _calendarText(order.value(QStringLiteral("deliveryTimeSlot"))).trimmed();
        // slotHour() has succeeded on the same trimmed text, so the colon is certain to be at
        // index 1 or 2.
        const qsizetype colon = slot.indexOf(u':');
        const auto digit = [&slot](qsizetype i) {
            return i < slot.size() && slot.at(i) >= u'0' && slot.at(i) <= u'9';
        };
        // Stays 0 unless two digits follow the colon: "9:30-11:00" gives 9 * 60 + 30 = 570, "9h"
        // never gets here, and "9:5" gives 540.
        int minutes = 0;
        if (digit(colon + 1) && digit(colon + 2))
            minutes = (slot.at(colon + 1).unicode() - '0') * 10 + (slot.at(colon + 2).unicode() - '0');
        return *hour * 60 + minutes;
    }
    const std::optional<QDateTime> due = parseDate(order.value(QStringLiteral("deliveryDate")));
    if (!due) return std::nullopt;
    const QTime t = due->toLocalTime().time();
    // Seconds are not looked at, so the whole first minute of the day counts as no time; 00:15
    // gives 15.
    if (t.hour() == 0 && t.minute() == 0) return std::nullopt;
    return t.hour() * 60 + t.minute();
}

// Nothing is converted here: the caller must pass a local time. 00:30 gives hour 0, which is a
// real hour and not "none".
std::optional<int> localHour(const QDateTime& local) {
    const QTime t = local.time();
    if (t.hour() == 0 && t.minute() == 0) return std::nullopt;
    return t.hour();
}

QString shortOrderNo(const QJsonObject& order) {
    const QJsonValue v = order.value(QStringLiteral("number"));
    const QString number = v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toString();
    qsizetype end = number.size();
    qsizetype start = end;
    while (start > 0 && number.at(start - 1) >= u'0' && number.at(start - 1) <= u'9')
        --start;
    if (start == end) return number;
    qsizetype first = start;
    // Stopping one short of the end keeps the last digit: "A-00042" gives 42 after the sign,
    // "A-000" gives 0.
    while (first < end - 1 && number.at(first) == u'0')
        ++first;
    return QStringLiteral("\u2116") + number.mid(first);
}

QList<QJsonObject> ofDay(const QList<QJsonObject>& orders, const QDate& day) {
    QList<std::pair<int, QJsonObject>> picked;
    for (const QJsonObject& o : orders)
        if (dateOf(o) == day) picked.append({orderHour(o).value_or(-1), o});
    // Only the hour is compared, and the stable sort keeps the incoming order within it: 9:30
    // stays before 9:00 if it came first.
    std::stable_sort(picked.begin(), picked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QJsonObject> out;
    out.reserve(picked.size());
    for (auto& p : picked)
        out.append(std::move(p.second));
    return out;
}

QList<int> hourRows(const QList<QJsonObject>& orders) {
    QList<int> hours;
    hours.reserve(orders.size());
    for (const QJsonObject& o : orders)
        hours.append(orderHour(o).value_or(-1));
    return hourRowsOf(hours);
}

QList<int> hourRowsOf(const QList<int>& hours) {
    // One flag for each hour that two digits can write, 0 to 99. Walking the flags yields sorted
    // rows without duplicates: hours -1, 14, 7, 7 give -1, 7 and 9 to 19.
    std::array<bool, 100> used{};
    for (int h = 9; h <= 19; ++h)
        used[size_t(h)] = true;
    bool noHour = false;
    for (int h : hours) {
        if (h < 0)
            noHour = true;
        else if (h < int(used.size()))
            used[size_t(h)] = true; // a slot such as "25:00" is still an hour the user wrote
    }
    QList<int> rows;
    if (noHour) rows.append(-1);
    for (int h = 0; h < int(used.size()); ++h)
        if (used[size_t(h)]) rows.append(h);
    return rows;
}

std::optional<QList<QJsonObject>> weekRows(const QJsonValue& answer, bool dropCancelled) {
    if (!answer.isObject()) return std::nullopt;
    const QJsonValue data = answer.toObject().value(QStringLiteral("data"));
    // A missing or null list is a week without orders, while a list of another type is a failed
    // answer. Callers tell the two apart by the empty optional.
    if (data.isUndefined() || data.isNull()) return QList<QJsonObject>{};
    if (!data.isArray()) return std::nullopt;
    QList<QJsonObject> rows;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        if (dropCancelled && o.value(QStringLiteral("status")).toString() == u"cancelled") continue;
        rows.append(o);
    }
    return rows;
}

} // namespace kestrova::orders
