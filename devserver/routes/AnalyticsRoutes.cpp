// The analytics family: every read of the analytics tabs, answered from the demo shop's generated
// history (AnalyticsDemo) for any window the client asks. The overview, the daily chart, the sold
// products, categories, payment methods, hours, the customer funnel, the dead stock, the
// inventory plan, the full ABC analysis and the stock turnover are computed from it (the
// overview's in-depth reads in AnalyticsDeepRoutes, the customers and finance tabs' in
// AnalyticsCustomerRoutes). The plan refuses a look-back other than 30, 60 or 90 days and a lead
// time that is not a whole number above 0 with 400 {"message", "statusCode"}.
//
// A dated read takes "from" and "to" as ISO-8601 instants and, where the client sends one,
// "locationId"; a read without a window covers the last 30 days. A "from" or "to" that is no
// instant, or a "from" after the "to", is refused with 400 {"message", "statusCode"}.
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"
#include "routes/StoreRoutes.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace kestrova::dev::analytics {

namespace {

// The comparison is inclusive: a variant whose last sale lies exactly 60 days back is already
// dead, one at 59 days is not.
constexpr int _anRoutesIdleDays = 60; // stock unsold this long is dead

using AnRoutesAnswer = std::function<QJsonValue(const Demo&, const Window&, const Request&)>;

// Covers today plus the given number of full days before it, bounded by local midnights in the
// shop's zone. With 30 days and today 31 March, the window runs from the start of 1 March to the
// last millisecond of 31 March. It takes today from the demo, so a clock set by a test moves the
// default window too.
Window _anRoutesLastDays(const Demo& d, int days) {
    const QDate first = d.today.addDays(-days);
    return {first.startOfDay(d.zone).toMSecsSinceEpoch(), d.today.endOfDay(d.zone).toMSecsSinceEpoch()};
}

// A read over a window: the window checked, the shop's history found, the answer built.
Handler _anRoutesWindowed(AnRoutesAnswer answer) {
    // The answer is captured by value because the handler is kept by the route table and runs long
    // after the registering call has returned.
    return [answer](DevServer& s, const Request& r, const Context& c) {
        const WindowRead read = readWindow(r);
        // Refusing here, before the history is looked up, means the answer functions can rely on a
        // window whose from is not after its to.
        if (!read.error.isEmpty()) return Response::error(400, read.error);
        // The shared pointer has to stay in a local for the whole call: the answers work on
        // references and Sale pointers into this history, and only the finished JSON leaves the
        // handler.
        const std::shared_ptr<const Demo> d = demoOf(s, c.orgId);
        // The fallback applies only when the request names neither end; a bad end has already been
        // refused above.
        return Response::json(answer(*d, read.window.value_or(_anRoutesLastDays(*d, 30)), r));
    };
}

// A missing parameter gives an empty string, which the sales, stock, receipt and threshold lookups
// below read as all locations together.
QString _anRoutesLocation(const Request& r) {
    return r.query.value("locationId");
}

// Adds the variant name only when it tells the reader something new. "Rose" with variant "rose "
// stays "Rose", while "Rose" with variant "Red" becomes "Rose · Red".
QString _anRoutesTitle(const Variant& v) {
    if (v.variantName.trimmed().isEmpty() ||
        v.variantName.trimmed().compare(v.name.trimmed(), Qt::CaseInsensitive) == 0)
        return v.name;
    return v.name + QStringLiteral(" · ") + v.variantName;
}

// The figures of one window, gathered so that the overview can compute two windows the same way
// and compare them. Returned sales are part of orders and returns but not of revenue or units, and
// newCustomers is counted for the whole shop, whatever the location.
struct AnRoutesTotals {
    double revenue = 0;
    int orders = 0;
    double units = 0;
    int returns = 0;
    int newCustomers = 0;
};

AnRoutesTotals _anRoutesTotals(const Demo& d, const Window& w, const QString& location) {
    AnRoutesTotals t;
    // Both window ends become day indexes in the shop's zone, the scale customerFirstDay uses. A
    // window starting before the history gives a negative index.
    const int firstDay = int(d.first.daysTo(QDateTime::fromMSecsSinceEpoch(w.from, d.zone).date()));
    const int lastDay = int(d.first.daysTo(QDateTime::fromMSecsSinceEpoch(w.to, d.zone).date()));
    for (const Sale* s : salesIn(d, w, location)) {
        ++t.orders;
        // A returned sale has already been counted as an order; leaving the loop here keeps its
        // money and units out of the sums.
        if (s->returned) {
            ++t.returns;
            continue;
        }
        t.revenue += s->total;
        t.units += s->units;
    }
    // The test for first >= 0 matters when the window starts before the history: firstDay is then
    // negative, and a customer with a negative first day would otherwise count as new.
    for (int first : d.customerFirstDay)
        if (first >= 0 && first >= firstDay && first <= lastDay) ++t.newCustomers;
    return t;
}

// Percentage change with one decimal: from 1000 to 1123 is 0.123, scaled to 123 and divided back
// to 12.3. With nothing in the earlier window there is no base to divide by, so the result is null
// rather than 0, which would read as unchanged.
QJsonValue _anRoutesChange(double current, double previous) {
    if (previous <= 0) return QJsonValue::Null;
    return std::round((current - previous) / previous * 1000.0) / 10.0;
}

QJsonValue _anRoutesOverview(const Demo& d, const Window& w, const Request& r) {
    // The comparison window has the same length and ends one millisecond before the asked one
    // starts, since both ends are inclusive. For 1000 to 1999 it is 0 to 999, so no sale falls
    // into both.
    const Window prev{w.from - (w.to - w.from) - 1, w.from - 1};
    const AnRoutesTotals now = _anRoutesTotals(d, w, _anRoutesLocation(r));
    const AnRoutesTotals before = _anRoutesTotals(d, prev, _anRoutesLocation(r));
    // The average is rounded to a whole amount before the change is worked out, so the percentage
    // matches the two figures as shown. A window without orders gives 0.
    const auto aov = [](const AnRoutesTotals& t) { return t.orders > 0 ? std::round(t.revenue / t.orders) : 0.0; };
    return QJsonObject{
        {"revenue", now.revenue},
        {"orderCount", now.orders},
        {"unitsSold", now.units},
        {"newCustomers", now.newCustomers},
        {"aov", aov(now)},
        {"returnCount", now.returns},
        {"changes", QJsonObject{{"revenue", _anRoutesChange(now.revenue, before.revenue)},
                                {"orderCount", _anRoutesChange(now.orders, before.orders)},
                                {"unitsSold", _anRoutesChange(now.units, before.units)},
                                {"newCustomers", _anRoutesChange(now.newCustomers, before.newCustomers)},
                                {"aov", _anRoutesChange(aov(now), aov(before))}}},
    };
}

// Builds one row per local calendar day. Revenue and count both leave out returned sales, so the
// counts here can add up to less than the overview's orderCount, which includes them.
QJsonValue _anRoutesChart(const Demo& d, const Window& w, const Request& r) {
    QDate from = QDateTime::fromMSecsSinceEpoch(w.from, d.zone).date();
    QDate to = QDateTime::fromMSecsSinceEpoch(w.to, d.zone).date();
    // A window reaching past today, such as the rest of the current month, must not draw future
    // days as days of zero sales. If it starts after today as well, the loop below adds no days.
    if (to > d.today) to = d.today;
    // The map is ordered by date, which is what puts the rows in time order; no sort follows.
    std::map<QDate, std::pair<double, int>> days;
    // Days are entered with zeros first so that a day without sales still gets its point on the
    // chart.
    for (QDate day = from; day <= to; day = day.addDays(1))
        days[day] = {0, 0};
    for (const Sale* s : salesIn(d, w, _anRoutesLocation(r))) {
        if (s->returned) continue;
        auto& day = days[d.first.addDays(s->day)];
        day.first += s->total;
        ++day.second;
    }
    QJsonArray out;
    for (const auto& [day, figures] : days)
        out.append(QJsonObject{
            {"date", day.toString(Qt::ISODate)}, {"revenue", figures.first}, {"count", figures.second}});
    return out;
}

// Sums per variant rather than per product, so two variants of one product appear as two rows. The
// map key is the index into Demo::variants, the same number a Line carries.
QJsonValue _anRoutesProducts(const Demo& d, const Window& w, const Request& r) {
    QMap<int, std::pair<double, double>> byVariant; // quantity, revenue
    for (const Sale* s : salesIn(d, w, _anRoutesLocation(r))) {
        if (s->returned) continue;
        for (int i = 0; i < s->lineCount; ++i) {
            const Line& l = d.lines[std::size_t(s->firstLine + i)];
            auto& v = byVariant[l.variant];
            v.first += l.qty;
            v.second += l.revenue;
        }
    }
    // The keys come out in ascending index order, and the stable sort preserves it between
    // variants of equal revenue, which keeps the answer the same from call to call.
    QList<int> order = byVariant.keys();
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return byVariant.value(a).second > byVariant.value(b).second; });
    QJsonArray out;
    for (int vi : order) {
        const Variant& v = d.variants[std::size_t(vi)];
        out.append(
            QJsonObject{{"productId", v.productId},
                        {"variantId", v.variantId},
                        {"name", v.name},
                        {"variantName", v.variantName.isEmpty() ? QJsonValue() : QJsonValue(v.variantName)},
                        {"quantity", byVariant.value(vi).first},
                        {"revenue", byVariant.value(vi).second}});
    }
    return out;
}

// Rows of {key: label, valueKey: amount}, largest first.
QJsonArray _anRoutesRanked(const QMap<QString, double>& sums, const char* key, const char* valueKey) {
    // The map hands out its keys sorted by name, so with the stable sort equal amounts stay in
    // name order.
    QList<QString> names = sums.keys();
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return sums.value(a) > sums.value(b); });
    QJsonArray out;
    for (const QString& n : names)
        out.append(QJsonObject{{key, n}, {valueKey, sums.value(n)}});
    return out;
}

// Revenue is taken from the lines, not from the sale's total, because one sale can hold products
// of several categories.
QJsonValue _anRoutesCategories(const Demo& d, const Window& w, const Request& r) {
    QMap<QString, double> sums;
    for (const Sale* s : salesIn(d, w, _anRoutesLocation(r))) {
        if (s->returned) continue;
        for (int i = 0; i < s->lineCount; ++i) {
            const Line& l = d.lines[std::size_t(s->firstLine + i)];
            sums[d.variants[std::size_t(l.variant)].category] += l.revenue;
        }
    }
    return _anRoutesRanked(sums, "name", "revenue");
}

QJsonValue _anRoutesPayments(const Demo& d, const Window& w, const Request& r) {
    // Parentheses are needed here: they ask for one zero per payment method, while braces would
    // make a list of two numbers. Sale::method indexes this list directly, so it must have the
    // length and order of Demo::methods.
    QList<double> sums(d.methods.size(), 0);
    for (const Sale* s : salesIn(d, w, _anRoutesLocation(r)))
        if (!s->returned) sums[s->method] += s->total;
    QList<int> order;
    // Methods that took nothing in the window are left out of the answer instead of being listed
    // with 0.
    for (int i = 0; i < sums.size(); ++i)
        if (sums.at(i) > 0) order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sums.at(a) > sums.at(b); });
    QJsonArray out;
    for (int i : order)
        out.append(QJsonObject{{"type", d.methods.at(i).value("type")},
                               {"name", d.methods.at(i).value("name")},
                               {"amount", sums.at(i)}});
    return out;
}

// Adds up the window's sales by hour of the day across its days, so a 30-day window puts thirty
// mornings into the same row. Sale::hour is used as an array index and must lie between 0 and 23.
QJsonValue _anRoutesHourly(const Demo& d, const Window& w, const Request& r) {
    double revenue[24] = {};
    int count[24] = {};
    for (const Sale* s : salesIn(d, w, _anRoutesLocation(r))) {
        if (s->returned) continue;
        revenue[s->hour] += s->total;
        ++count[s->hour];
    }
    QJsonArray out;
    // Hours without a sale are skipped, so the client receives gaps rather than zeros. The label
    // is padded to two digits: hour 9 becomes "09:00".
    for (int h = 0; h < 24; ++h)
        if (count[h] > 0)
            out.append(QJsonObject{{"hour", h},
                                   {"label", QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'))},
                                   {"revenue", revenue[h]},
                                   {"count", count[h]}});
    return out;
}

// Only activePeriod follows the window and the location. The other three figures come from the
// customers' order counts over the whole history and stay the same whichever window is asked.
QJsonValue _anRoutesFunnel(const Demo& d, const Window& w, const Request& r) {
    QSet<int> active;
    // A set counts a customer once however often they bought. Sales without a customer carry -1
    // and are passed over; returned sales still count as activity.
    for (const Sale* s : salesIn(d, w, _anRoutesLocation(r)))
        if (s->customer >= 0) active.insert(s->customer);
    int repeat = 0, loyal = 0, known = 0;
    // The groups are nested, not separate: order counts of 0, 1, 2 and 7 give 3 known, 2 repeat
    // and 1 loyal customer.
    for (int orders : d.customerOrders) {
        known += orders > 0 ? 1 : 0;
        repeat += orders >= 2 ? 1 : 0;
        loyal += orders >= 5 ? 1 : 0;
    }
    return QJsonObject{
        {"total", known}, {"activePeriod", int(active.size())}, {"repeatAll", repeat}, {"loyal", loyal}};
}

// A location the variant has no entry for gives 0. The sum is passed on as it stands, so callers
// that cannot use a negative quantity clamp it themselves.
double _anRoutesStockOf(const Variant& v, const QString& location) {
    if (!location.isEmpty()) return v.stock.value(location);
    double total = 0;
    for (double q : v.stock)
        total += q;
    return total;
}

// Works on the whole history up to today and the stock of all locations together, which is why it
// takes neither a window nor a request.
QJsonValue _anRoutesDeadStock(const Demo& d) {
    std::vector<int> lastDay(d.variants.size(), -1);
    // Plain overwriting is enough because Demo::sales is in time order: the last write for a
    // variant is its latest sale. Returned sales count as movement here too.
    for (const Sale& s : d.sales)
        for (int i = 0; i < s.lineCount; ++i)
            lastDay[std::size_t(d.lines[std::size_t(s.firstLine + i)].variant)] = s.day;
    const int today = int(d.first.daysTo(d.today));
    struct Row {
        QJsonObject json;
        double frozen;
    };
    QList<Row> rows;
    double total = 0;
    for (std::size_t i = 0; i < d.variants.size(); ++i) {
        const Variant& v = d.variants[i];
        const double qty = _anRoutesStockOf(v, {});
        // Services hold no stock, and without a positive quantity there is no money tied up.
        if (v.service || qty <= 0) continue;
        // A variant that never sold is idle for the whole history, today included, one day more
        // than one last sold on the first day. With today at index 730, a last sale on day 670
        // gives 60 and is listed, one on day 671 gives 59 and is not.
        const int idle = lastDay[i] < 0 ? today + 1 : today - lastDay[i];
        if (idle < _anRoutesIdleDays) continue;
        // Frozen money is valued at cost, what the shop paid, not at the selling price.
        const double frozen = qty * v.cost;
        total += frozen;
        rows.append({QJsonObject{{"productId", v.productId},
                                 {"name", _anRoutesTitle(v)},
                                 {"qty", qty},
                                 {"frozenSum", frozen},
                                 // never sold: no count of idle days, as the service sends it
                                 {"daysIdle", lastDay[i] < 0 ? QJsonValue() : QJsonValue(idle)}},
                     frozen});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.frozen > b.frozen; });
    QJsonArray items;
    for (const Row& r : rows)
        items.append(r.json);
    return QJsonObject{{"items", items}, {"totalFrozen", total}};
}

// The shop's lead time from its past receipts: the mean number of days from ordering to
// receiving of the orders received by now (at the location when one is asked), rounded up and at
// least 1; none without a receipt.
std::optional<int> _anRoutesReceiptLead(DevServer& s, const QString& orgId, const QDateTime& now,
                                        const QString& location) {
    double days = 0;
    int orders = 0;
    for (const QJsonValue& v : s.collection(orgId, "purchase_orders")) {
        const QJsonObject o = v.toObject();
        const QString status = o.value("status").toString();
        if (status != "received" && status != "partial") continue;
        // Going through a variant lets a location id stored as a number match the text from the
        // query.
        if (!location.isEmpty() && o.value("locationId").toVariant().toString() != location) continue;
        const QDateTime created = QDateTime::fromString(o.value("createdAt").toString(), Qt::ISODateWithMs);
        const QDateTime received = QDateTime::fromString(o.value("receivedAt").toString(), Qt::ISODateWithMs);
        // Receipts dated after the server's now are ignored, so a clock set back does not learn
        // from deliveries still to come. Unreadable dates and receipts before their order would
        // spoil the mean.
        if (!created.isValid() || !received.isValid() || received > now || received < created) continue;
        // Days are kept as fractions and rounded only once at the end; rounding each order would
        // push the mean upwards.
        days += created.msecsTo(received) / 86'400'000.0;
        ++orders;
    }
    // Returning nothing avoids a division by zero and tells the plan to fall back to its default.
    if (orders == 0) return std::nullopt;
    // Orders that took 2 and 3.5 days average 2.75 and give 3; goods received at the moment of
    // ordering give 1 instead of 0.
    return std::max(1, int(std::ceil(days / orders)));
}

// Reads an amount stored either as a JSON number or as text, so "2.5" and 2.5 are equal. Text that
// is no number gives 0.
double _anRoutesNumOf(const QJsonValue& v) {
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// The variants the stock list marks low at a location (every location when empty): an entry at or
// under its low-stock threshold (its own, else the demo's), or out without one.
QSet<QString> _anRoutesLowStock(DevServer& s, const QString& orgId, const QString& location) {
    // Demo thresholds keyed by "variantId|locationId", collected once up front so the nested loops
    // below need no search per inventory entry.
    QHash<QString, double> demo;
    for (const QJsonValue& v : s.collection(orgId, "stock_thresholds")) {
        const QJsonObject t = v.toObject();
        demo.insert(idText(t.value("variantId")) + QLatin1Char('|') + idText(t.value("locationId")),
                    t.value("lowStockThreshold").toDouble());
    }
    QSet<QString> out;
    for (const QJsonValue& pv : s.collection(orgId, "products")) {
        for (const QJsonValue& vv : pv.toObject().value("variants").toArray()) {
            const QJsonObject v = vv.toObject();
            const QString id = idText(v.value("id"));
            for (const QJsonValue& ev : v.value("inventory").toArray()) {
                const QJsonObject e = ev.toObject();
                const QString at = idText(e.value("locationId"));
                if (!location.isEmpty() && at != location) continue;
                const double q = _anRoutesNumOf(e.value("quantity"));
                // The entry's own threshold wins by being present, even when it is 0; the demo's
                // is consulted only if the field is missing, and gives 0 when it has none either.
                const double t = e.contains("lowStockThreshold")
                                     ? _anRoutesNumOf(e.value("lowStockThreshold"))
                                     : demo.value(id + QLatin1Char('|') + at);
                // With threshold 5 a quantity of 5 is low and 6 is not; without a threshold only 0
                // or less is. When no location is asked, one low location is enough to mark the
                // variant, however much the others hold.
                if (t > 0 ? q <= t : q <= 0) out.insert(id);
            }
        }
    }
    return out;
}

// The plan: each variant's mean daily sales over the look-back, the days its stock lasts, the
// reorder point (sales over the lead time and safety days), the suggested quantity (two weeks
// more than the reorder point, less the stock) and whether it is below that point or critical
// (sold and out of stock, or lasting less than the lead time). The lead time is the one asked,
// else the one of past receipts, else 7 days, with its source.
Response _anRoutesPlanning(DevServer& s, const Context& c, const Request& r) {
    const QString lookbackText = r.query.value("lookbackDays", "30");
    // The text itself is compared, so spellings such as "030" are refused along with other
    // numbers.
    if (lookbackText != "30" && lookbackText != "60" && lookbackText != "90")
        return Response::error(400, "lookbackDays must be 30, 60 or 90");
    const int lookback = lookbackText.toInt();
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    const bool manual = r.query.contains("leadTimeDays");
    // The pattern refuses signs, decimals and an empty value. A number too large for an int
    // converts to 0 and is refused by the second test.
    if (manual && (!whole.match(r.query.value("leadTimeDays")).hasMatch() || r.query.value("leadTimeDays").toInt() <= 0))
        return Response::error(400, "leadTimeDays must be a whole number above 0");
    // Unlike the other two parameters, safetyDays is never refused: text that is no number and
    // negative values both become 0.
    const int safety = std::max(0, r.query.value("safetyDays", "0").toInt());
    const QString location = _anRoutesLocation(r);
    const std::shared_ptr<const Demo> demo = demoOf(s, c.orgId);
    const Demo& d = *demo;
    // Past receipts are searched only when the client gave no lead time. They are judged against
    // the demo's now, so the plan and the sales share one clock.
    const std::optional<int> history = manual ? std::nullopt : _anRoutesReceiptLead(s, c.orgId, d.now, location);
    const int lead = manual ? r.query.value("leadTimeDays").toInt() : history.value_or(7);
    const char* source = manual ? "manual" : history ? "history" : "default";
    std::vector<double> sold(d.variants.size(), 0);
    // Within this loop s is the sale and hides the server of the same name.
    for (const Sale* s : salesIn(d, _anRoutesLastDays(d, lookback), location)) {
        if (s->returned) continue;
        for (int i = 0; i < s->lineCount; ++i) {
            const Line& l = d.lines[std::size_t(s->firstLine + i)];
            sold[std::size_t(l.variant)] += l.qty;
        }
    }
    struct Row {
        QJsonObject json;
        std::optional<double> days;
    };
    QList<Row> rows;
    const QSet<QString> low = _anRoutesLowStock(s, c.orgId, location);
    int below = 0, critical = 0, out = 0;
    for (std::size_t i = 0; i < d.variants.size(); ++i) {
        const Variant& v = d.variants[i];
        if (v.service) continue;
        const double stock = _anRoutesStockOf(v, location);
        // The rounded mean feeds the later figures, so they can be recomputed from the row. For
        // example, 7 sold over 30 days give 0.23; with a lead time of 7 and no safety days the
        // reorder point is 1.61, rounded up to 2.
        const double avg = std::round(sold[i] / lookback * 100.0) / 100.0;
        std::optional<double> days;
        // Days are left unset without sales, since the stock would last forever and the division
        // has no answer. Stock of 10 at 0.23 a day lasts 43.5 days.
        if (avg > 0) days = std::round(std::max(0.0, stock) / avg * 10.0) / 10.0;
        const double reorder = std::ceil(avg * (lead + safety));
        // A variant the shop's own threshold marks low needs ordering whatever its sales.
        const bool isBelow = (avg > 0 && stock < reorder) || low.contains(v.variantId);
        const bool isCritical = avg > 0 && (stock <= 0 || (days && *days < lead));
        // Continuing the example with a stock of 1: 0.23 over 21 days is 4.83, rounded up to 5,
        // less the 1 in stock gives 4. Negative stock counts as 0, so it does not enlarge the
        // order.
        const double suggested =
            isBelow ? std::max(0.0, std::ceil(avg * (lead + safety + 14)) - std::max(0.0, stock)) : 0;
        below += isBelow ? 1 : 0;
        out += stock <= 0 ? 1 : 0;
        critical += isCritical ? 1 : 0;
        rows.append(
            {QJsonObject{{"productId", v.productId},
                         {"variantId", v.variantId},
                         {"name", v.name},
                         {"variantName", v.variantName.isEmpty() ? QJsonValue() : QJsonValue(v.variantName)},
                         {"stock", stock},
                         {"avgDailySales", avg},
                         {"daysUntilStockout", days ? QJsonValue(*days) : QJsonValue()},
                         {"reorderPoint", reorder},
                         {"suggestedQty", suggested},
                         {"belowReorder", isBelow},
                         {"critical", isCritical}},
             days});
    }
    // The most urgent first; variants without sales last.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // Rows with a known number of days go before those without. Two rows without one compare
        // as equal, which the sort requires and which leaves them in catalog order.
        if (a.days.has_value() != b.days.has_value()) return a.days.has_value();
        return a.days && *a.days < *b.days;
    });
    QJsonArray items;
    for (const Row& row : rows)
        items.append(row.json);
    return Response::json(QJsonObject{
        {"summary", QJsonObject{{"totalSkus", int(rows.size())},
                                {"belowReorder", below},
                                {"critical", critical},
                                {"outOfStock", out}}},
        {"params", QJsonObject{{"leadTimeDays", lead}, {"leadTimeSource", source}}},
        {"items", items},
    });
}

double _anRoutesOne(double v) {
    return std::round(v * 10.0) / 10.0;
}

// The full ABC analysis: class A up to 80 % of the revenue, B up to 95 %, C the rest.
QJsonValue _anRoutesAbcFull(const Demo& d, const Window& w, const Request& r) {
    // The classes depend on the products arriving with the most revenue first, as productSalesIn
    // returns them; the running sum would mean nothing in another order.
    const QList<ProductSales> products = productSalesIn(d, w, _anRoutesLocation(r));
    double total = 0;
    for (const ProductSales& p : products)
        total += p.revenue;
    // The three classes are entered up front so that the answer names each of them even when it
    // holds no product.
    QMap<QString, std::pair<int, double>> classes{{"A", {0, 0}}, {"B", {0, 0}}, {"C", {0, 0}}};
    QJsonArray items;
    double cum = 0;
    for (const ProductSales& p : products) {
        // A product is classed by the share reached before it, so the one that crosses a limit
        // still belongs to the better class. Revenues of 700, 200, 60 and 40 start at 0, 0.7, 0.9
        // and 0.96 and become A, A, B and C. Without revenue the share is set to 1, which puts
        // everything into C.
        const double before = total > 0 ? cum / total : 1;
        cum += p.revenue;
        const QString cls = before < 0.8 ? "A" : before < 0.95 ? "B" : "C";
        classes[cls].first += 1;
        classes[cls].second += p.revenue;
        items.append(QJsonObject{{"productId", p.id},
                                 {"name", p.name},
                                 {"abcClass", cls},
                                 {"revenue", p.revenue},
                                 {"share", total > 0 ? _anRoutesOne(p.revenue / total * 100) : 0.0},
                                 {"cumShare", total > 0 ? _anRoutesOne(cum / total * 100) : 0.0},
                                 {"qty", p.qty}});
    }
    QJsonObject classJson;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        classJson.insert(it.key(), QJsonObject{{"count", it->first},
                                               {"revenueShare", total > 0 ? _anRoutesOne(it->second / total * 100) : 0.0}});
    return QJsonObject{
        {"total", total}, {"totalSkus", int(products.size())}, {"classes", classJson}, {"items", items}};
}

// Stock turnover per product: the days its stock lasts at the window's pace of sales; fast up to
// 14 days, normal up to 45, slow beyond, dead without a sale in the window.
QJsonValue _anRoutesTurnover(const Demo& d, const Window& w, const Request& r) {
    const QString location = _anRoutesLocation(r);
    // A window ending on the last millisecond of a day is just short of whole days, and rounding
    // repairs that. The minimum of 1 keeps a window of a few hours from dividing by 0 below.
    const double days = std::max(1.0, std::round((w.to - w.from) / 86'400'000.0));
    QMap<QString, double> sold;
    for (const ProductSales& p : productSalesIn(d, w, location))
        sold.insert(p.id, p.qty);
    struct Row {
        QString id, name;
        double stock = 0, value = 0;
    };
    QMap<QString, Row> byProduct;
    // Remembers the products in catalog order, because the map itself sorts by id.
    QList<QString> order;
    for (const Variant& v : d.variants) {
        if (v.service) continue;
        // This test has to come before the next line, whose lookup inserts the product.
        if (!byProduct.contains(v.productId)) order << v.productId;
        Row& row = byProduct[v.productId];
        row.id = v.productId;
        row.name = v.name;
        // Clamped per variant, so a negative count of one variant does not eat into the stock of
        // its siblings.
        const double stock = std::max(0.0, _anRoutesStockOf(v, location));
        row.stock += stock;
        row.value += stock * v.cost;
    }
    struct Out {
        QJsonObject json;
        int rank;
        double days;
    };
    QList<Out> rows;
    int fast = 0, normal = 0, slow = 0, dead = 0;
    double frozen = 0;
    for (const QString& id : order) {
        const Row& row = byProduct.value(id);
        const double units = sold.value(id);
        // A product with neither stock nor sales has no turnover to speak of and would otherwise
        // be listed as dead.
        if (row.stock <= 0 && units <= 0) continue;
        std::optional<double> turn;
        // Stock of 20 with 10 units sold in 30 days lasts 60 days and is slow. A product sold out
        // in the window gets 0 and counts as fast.
        if (units > 0) turn = _anRoutesOne(row.stock / (units / days));
        const char* bucket = !turn ? "dead" : *turn <= 14 ? "fast" : *turn <= 45 ? "normal" : "slow";
        // The rank repeats the bucket as a number for the counters and the sort, so its limits
        // must change together with those in the line above.
        const int rank = !turn ? 3 : *turn <= 14 ? 0 : *turn <= 45 ? 1 : 2;
        (rank == 0 ? fast : rank == 1 ? normal : rank == 2 ? slow : dead) += 1;
        if (rank >= 2) frozen += row.value;
        rows.append({QJsonObject{{"productId", id},
                                 {"name", row.name},
                                 {"stock", row.stock},
                                 {"sold", units},
                                 {"turnoverDays", turn ? QJsonValue(*turn) : QJsonValue()},
                                 {"bucket", bucket}},
                     rank, turn.value_or(0)});
    }
    // The slowest first: dead stock, then the longest turnover.
    std::stable_sort(rows.begin(), rows.end(), [](const Out& a, const Out& b) {
        // Dead rows carry 0 as their days because they have no turnover, so rank has to decide
        // first; by days alone they would end up last.
        if (a.rank != b.rank) return a.rank > b.rank;
        return a.days > b.days;
    });
    QJsonArray items;
    for (const Out& o : rows)
        items.append(o.json);
    return QJsonObject{{"summary", QJsonObject{{"fast", fast},
                                               {"normal", normal},
                                               {"slow", slow},
                                               {"dead", dead},
                                               {"frozenInSlowDead", std::round(frozen)}}},
                       {"items", items}};
}

void _anRoutesRegister(DevServer& s) {
    // Computed from the history.
    s.route("GET", "/analytics/overview", _anRoutesWindowed(_anRoutesOverview));
    s.route("GET", "/analytics/chart", _anRoutesWindowed(_anRoutesChart));
    s.route("GET", "/analytics/products", _anRoutesWindowed(_anRoutesProducts));
    s.route("GET", "/analytics/categories", _anRoutesWindowed(_anRoutesCategories));
    s.route("GET", "/analytics/payment-methods", _anRoutesWindowed(_anRoutesPayments));
    s.route("GET", "/analytics/hourly", _anRoutesWindowed(_anRoutesHourly));
    s.route("GET", "/analytics/funnel", _anRoutesWindowed(_anRoutesFunnel));
    // Registered without the window wrapper, so "from" and "to" have no effect here. The temporary
    // shared pointer lives until the full expression ends, which keeps the history alive while the
    // answer is built.
    s.route("GET", "/analytics/dead-stock", [](DevServer& s, const Request&, const Context& c) {
        return Response::json(_anRoutesDeadStock(*demoOf(s, c.orgId)));
    });
    // The plan also bypasses the wrapper: it checks its own parameters and derives its window from
    // lookbackDays.
    s.route("GET", "/analytics/inventory-planning", [](DevServer& s, const Request& r, const Context& c) {
        return _anRoutesPlanning(s, c, r);
    });
    s.route("GET", "/analytics/abc-full", _anRoutesWindowed(_anRoutesAbcFull));
    s.route("GET", "/analytics/turnover", _anRoutesWindowed(_anRoutesTurnover));
}

// Constructed during static initialisation, this object hands over the register function; nothing
// else here calls it.
ModuleRegistration _anRoutesReg("analytics", _anRoutesRegister);

} // namespace

} // namespace kestrova::dev::analytics
