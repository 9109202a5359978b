#pragma once

// Where the week grid puts each order: its hour rows and, per row and day, the orders of that cell
// in the day's order (by hour, those without one first). Each order's date and hour are read once.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <array>

namespace kestrova::orders {

struct WeekPlan {
    QDate monday;
    QList<int> hours;                 // the rows, -1 for the orders without an hour
    QList<std::array<QList<int>, 7>> cells; // per row, per day (Monday first): indices into the orders
    std::array<int, 7> dayCounts{};   // the orders due on each day of the week
};

WeekPlan planWeek(const QList<QJsonObject>& orders, const QDateTime& week);

} // namespace kestrova::orders
