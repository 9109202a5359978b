/*
 * Turns a list of orders into week-grid positions in two passes. The first reads the due date and
 * hour of each order and collects the hours the rows are made from; the second walks the orders
 * sorted by hour, counts each on its day and puts its index into a cell. The indices point into
 * the caller's `orders`, so they lose their meaning once that list is reordered.
 */
#include "orders/calendar/WeekPlan.h"

#include "core/Format.h"
#include "orders/calendar/CalendarDates.h"


#include <algorithm>

namespace kestrova::orders {

WeekPlan planWeek(const QList<QJsonObject>& orders, const QDateTime& week) {
    WeekPlan plan;
    // The date is taken as given, not moved back to a Monday, so `week` must already fall on the
    // first day of the grid in local time.
    plan.monday = week.toLocalTime().date();
    struct Placed {
        int day = -1; // 0..6 inside the week, else -1
        int hour = -1;
        int index = 0;
    };
    QList<Placed> placed;
    placed.reserve(orders.size());
    QList<int> hours;
    hours.reserve(orders.size());
    for (int i = 0; i < orders.size(); ++i) {
        const QJsonObject& o = orders.at(i);
        Placed p;
        p.index = i;
        const std::optional<QDateTime> due = parseDate(o.value(QStringLiteral("deliveryDate")));
        p.hour = orderHour(o, due).value_or(-1);
        if (due) {
            const qint64 offset = plan.monday.daysTo(due->toLocalTime().date());
            if (offset >= 0 && offset < 7) p.day = int(offset);
        }
        placed.append(p);
        hours.append(p.hour);
    }
    plan.hours = hourRowsOf(hours);
    // A day's orders by hour, the ones without an hour (-1) first, otherwise as they came.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.hour < b.hour; });
    plan.cells.resize(plan.hours.size());
    for (const Placed& p : placed) {
        if (p.day < 0) continue;
        ++plan.dayCounts[size_t(p.day)];
        const qsizetype row = plan.hours.indexOf(p.hour);
        if (row >= 0) plan.cells[row][size_t(p.day)].append(p.index);
    }
    return plan;
}

} // namespace kestrova::orders
