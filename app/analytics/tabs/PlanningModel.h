#pragma once

// What the planning tab and its desktop work list compute, as pure functions so that the tests and
// the benchmark read them at a fixed clock: the urgency order, the filtered and searched list, the
// selected variant's sales per local day from its stock movements, and the movements query; and
// the product image and thumbnail that the desktop products head uses too.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace kestrova {

// The work list's filters: "all", "attention" (below the reorder point), "order" (a suggested
// quantity above 0), "out" (a stock of 0 or less).
inline constexpr const char* planFilters[] = {"all", "attention", "order", "out"};
// Whether `item` passes `filter` (an unknown filter keeps everything).
bool planFilterKeeps(const QJsonObject& item, const QString& filter);

// The urgency class of a plan item: 0 below its reorder point, 1 with a suggested quantity above
// 0, 2 otherwise.
int urgencyClass(const QJsonObject& item);
// The days until stock-out used for ordering: the value read leniently, 1,000,000,000 for none
// (null or absent: no sales in the window).
double urgencyDays(const QJsonObject& item);
// `a` before `b` in the urgency order: the smaller class first, then the fewer days. Sorting with
// it stably keeps ties in the service's order.
bool urgencyLess(const QJsonObject& a, const QJsonObject& b);
// The most urgent item of the whole plan (the first of the service's order among equals); null
// for an empty plan.
std::optional<QJsonObject> mostUrgent(const QList<QJsonObject>& items);

// The lower-cased search text of an item: "name", a blank and "variantName" (nothing when absent).
QString planSearchText(const QJsonObject& item);
// The work list: the items whose search text holds the trimmed, lower-cased `query` (a blank query
// keeps all), kept by `filter`, in the urgency order (stable).
QList<QJsonObject> planRows(const QList<QJsonObject>& items, const QString& query, const QString& filter);

// A plan read once for its work lists: every item's search text and filter flags, and the whole
// plan in the urgency order; a keystroke then only narrows that order.
struct PlanIndex {
    struct Entry {
        QString text;
        bool below = false, order = false, out = false;
    };
    QList<QJsonObject> items;   // in the urgency order
    std::vector<Entry> entries; // one per item, alike
};
PlanIndex planIndex(const QList<QJsonObject>& items);
QList<QJsonObject> planRows(const PlanIndex& index, const QString& query, const QString& filter);

// The first of the fourteen days whose sales the detail card shows: today's local midnight less
// 13 × 24 hours.
QDateTime soldWindowStart(const QDateTime& now);
// The query of the selected variant's sale movements: "variantId", "type" "sale", "from" (the
// window's start in UTC ISO-8601), "limit" 500 and "locationId" when the session works at one.
QJsonObject soldMovementsQuery(const QString& variantId, const QDateTime& now, const QString& locationId);
// The units sold per local day, oldest first, 14 totals (the last one today), from the answer of
// the movements read (an object's "data" or a bare list): each movement's absolute "quantity"
// (a text read as its number, else 0) added to the day of its "createdAt" taken as local time;
// unreadable times and days outside the fourteen are skipped.
QList<double> dailySoldBins(const QJsonValue& answer, const QDateTime& now);

// The image address of the first till item of `productId` that has one; empty when none has.
QString imageOf(const QString& productId);
// A square box of `size` pixels with the product's thumbnail (corner radius 6).
QWidget* productThumbBox(const QString& productId, const QString& name, int size = 40);

} // namespace kestrova
