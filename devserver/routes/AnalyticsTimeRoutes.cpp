// The analytics reads of when money comes and when the shop is busy, from the demo shop's
// generated history (AnalyticsDemo): the monthly revenue forecast with its bounds and insights,
// the operations answer (average order value by day, orders and revenue by weekday and hour, the
// peaks) and the figures of each cashier. The daily chart that the desktop forecast reads is the
// family's "/analytics/chart".
//
// GET /analytics/forecast takes "months" (3 or 6; anything else is refused with 400
// {"message", "statusCode"}) and "locationId"; its history is the last twelve complete months,
// and it answers "enoughData" false while fewer than three of them have sales. The forecast of a
// month is the same month a year before times the growth of the last three months against the
// same months a year before (the recent level and trend while there is no year before).
//
// GET /analytics/operations and /analytics/employees take the family's window ("from", "to",
// "locationId"; the last 30 days without one). Returned sales count nowhere. Each sale is rung up
// by one member of the shop who may work at its point of sale: the morning or the evening shift
// of that day and location.
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace kestrova::dev::analytics {

namespace {

double _timeRound1(double v) {
    return std::round(v * 10.0) / 10.0;
}

Window _timeLastDays(const Demo& d, int days) {
    const QDate first = d.today.addDays(-days);
    return {first.startOfDay(d.zone).toMSecsSinceEpoch(), d.today.endOfDay(d.zone).toMSecsSinceEpoch()};
}

// The month's revenue at a location (empty: all), by month index since the history's first month.
std::vector<double> _timeMonths(const Demo& d, const QString& location, QDate* firstMonth) {
    const QDate first(d.first.year(), d.first.month(), 1);
    *firstMonth = first;
    const int count = (d.today.year() - first.year()) * 12 + d.today.month() - first.month() + 1;
    std::vector<double> out(std::size_t(std::max(count, 1)), 0.0);
    const Window all{first.startOfDay(d.zone).toMSecsSinceEpoch(), d.today.endOfDay(d.zone).toMSecsSinceEpoch()};
    for (const Sale* s : salesIn(d, all, location)) {
        if (s->returned) continue;
        const QDate day = d.first.addDays(s->day);
        const int i = (day.year() - first.year()) * 12 + day.month() - first.month();
        if (i >= 0 && i < count) out[std::size_t(i)] += s->total;
    }
    return out;
}

QString _timeYm(const QDate& month) {
    return month.toString(QStringLiteral("yyyy-MM"));
}

Response _timeForecast(DevServer& s, const Request& r, const Context& c) {
    const QString monthsText = r.query.value("months");
    if (monthsText != QStringLiteral("3") && monthsText != QStringLiteral("6"))
        return Response::error(400, QStringLiteral("\"months\" must be 3 or 6"));
    const int ahead = monthsText.toInt();
    const std::shared_ptr<const Demo> d = demoOf(s, c.orgId);
    QDate firstMonth;
    const std::vector<double> months = _timeMonths(*d, r.query.value("locationId"), &firstMonth);
    // The current month is not complete: the history is the twelve months before it.
    const int current = int(months.size()) - 1;
    const int from = std::max(0, current - 12);
    QJsonArray history;
    std::vector<double> values;
    int withSales = 0;
    for (int i = from; i < current; ++i) {
        values.push_back(months[std::size_t(i)]);
        withSales += months[std::size_t(i)] > 0 ? 1 : 0;
        history.append(QJsonObject{{"ym", _timeYm(firstMonth.addMonths(i))}, {"revenue", std::round(months[std::size_t(i)])}});
    }
    if (withSales < 3)
        return Response::json(QJsonObject{{"enoughData", false}, {"history", history}, {"forecast", QJsonArray()}});

    const int n = int(values.size());
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= n;
    // The least-squares slope of the history, per month.
    double sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
        sxy += (i - (n - 1) / 2.0) * (values[std::size_t(i)] - mean);
        sxx += (i - (n - 1) / 2.0) * (i - (n - 1) / 2.0);
    }
    const double slope = sxx > 0 ? sxy / sxx : 0;
    // The last three months against the same three a year before.
    double recent = 0, yearBefore = 0;
    for (int k = 1; k <= 3; ++k) {
        recent += months[std::size_t(current - k)];
        if (current - k - 12 >= 0) yearBefore += months[std::size_t(current - k - 12)];
    }
    const std::optional<double> growth =
        yearBefore > 0 ? std::optional<double>(recent / yearBefore - 1) : std::nullopt;

    QJsonArray forecast;
    double next = 0;
    for (int k = 0; k < ahead; ++k) {
        const int target = current + k;
        double value = 0;
        if (growth && target - 12 >= 0 && months[std::size_t(target - 12)] > 0)
            value = months[std::size_t(target - 12)] * (1 + *growth);
        else
            value = std::max(0.0, recent / 3 + slope * (k + 2));
        value = std::round(value);
        const double spread = 0.08 + 0.02 * k;
        if (k == 0) next = value;
        forecast.append(QJsonObject{{"ym", _timeYm(firstMonth.addMonths(target))},
                                    {"revenue", value},
                                    {"lower", std::round(value * (1 - spread))},
                                    {"upper", std::round(value * (1 + spread))}});
    }
    int peak = 0;
    for (int i = 1; i < n; ++i)
        if (values[std::size_t(i)] > values[std::size_t(peak)]) peak = i;
    QJsonObject insights{{"trendMonthlyPct", mean > 0 ? _timeRound1(slope / mean * 100) : 0.0},
                         {"peakMonth", firstMonth.addMonths(from + peak).month()},
                         {"peakUpliftPct", mean > 0 ? _timeRound1((values[std::size_t(peak)] / mean - 1) * 100) : 0.0},
                         {"nextMonthForecast", next}};
    if (growth) insights.insert("yoyPct", _timeRound1(*growth * 100));
    return Response::json(QJsonObject{
        {"enoughData", true}, {"history", history}, {"forecast", forecast}, {"insights", insights}});
}

// A read over the family's window.
Handler _timeWindowed(std::function<QJsonValue(DevServer&, const Demo&, const Window&, const Request&, const Context&)> answer) {
    return [answer](DevServer& s, const Request& r, const Context& c) {
        const WindowRead read = readWindow(r);
        if (!read.error.isEmpty()) return Response::error(400, read.error);
        const std::shared_ptr<const Demo> d = demoOf(s, c.orgId);
        return Response::json(answer(s, *d, read.window.value_or(_timeLastDays(*d, 30)), r, c));
    };
}

QJsonValue _timeOperations(DevServer&, const Demo& d, const Window& w, const Request& r, const Context&) {
    QDate from = QDateTime::fromMSecsSinceEpoch(w.from, d.zone).date();
    QDate to = std::min(QDateTime::fromMSecsSinceEpoch(w.to, d.zone).date(), d.today);
    std::map<QDate, std::pair<double, int>> days;
    for (QDate day = from; day <= to; day = day.addDays(1))
        days[day] = {0, 0};
    std::map<std::pair<int, int>, std::pair<double, int>> cells; // (weekday, hour) -> revenue, count
    for (const Sale* s : salesIn(d, w, r.query.value("locationId"))) {
        if (s->returned) continue;
        const QDate day = d.first.addDays(s->day);
        auto& figures = days[day];
        figures.first += s->total;
        ++figures.second;
        auto& cell = cells[{day.dayOfWeek(), s->hour}];
        cell.first += s->total;
        ++cell.second;
    }
    QJsonArray trend;
    for (const auto& [day, figures] : days)
        trend.append(QJsonObject{{"date", day.toString(Qt::ISODate)},
                                 {"aov", figures.second > 0 ? QJsonValue(std::round(figures.first / figures.second))
                                                            : QJsonValue()},
                                 {"count", figures.second},
                                 {"revenue", figures.first}});
    QJsonArray heat;
    std::optional<std::pair<int, int>> busiest, dearest;
    for (const auto& [key, figures] : cells) {
        heat.append(QJsonObject{{"dow", key.first}, {"hour", key.second}, {"count", figures.second}, {"revenue", figures.first}});
        if (!busiest || figures.second > cells[*busiest].second) busiest = key;
        // A single large sale is no pattern: the highest average needs a few orders.
        if (figures.second >= 3 &&
            (!dearest || figures.first / figures.second > cells[*dearest].first / cells[*dearest].second))
            dearest = key;
    }
    QJsonObject insight{{"peakDow", QJsonValue()},    {"peakHour", QJsonValue()},    {"peakCount", QJsonValue()},
                        {"peakAovDow", QJsonValue()}, {"peakAovHour", QJsonValue()}, {"peakAovValue", QJsonValue()}};
    if (busiest) {
        insight["peakDow"] = busiest->first;
        insight["peakHour"] = busiest->second;
        insight["peakCount"] = cells[*busiest].second;
    }
    if (dearest) {
        insight["peakAovDow"] = dearest->first;
        insight["peakAovHour"] = dearest->second;
        insight["peakAovValue"] = std::round(cells[*dearest].first / cells[*dearest].second);
    }
    return QJsonObject{{"aovTrend", trend}, {"heatmap", QJsonObject{{"cells", heat}}}, {"insight", insight}};
}

struct TimeMember {
    QString name;
    QStringList locations; // empty: every point of sale
};

QList<TimeMember> _timeMembers(DevServer& s, const QString& orgId) {
    QHash<QString, QString> names;
    for (const QJsonValue& v : s.collection("", "users"))
        names.insert(v.toObject().value("id").toString(), v.toObject().value("name").toString());
    QList<TimeMember> out;
    for (const QJsonValue& v : s.collection("", "memberships")) {
        const QJsonObject m = v.toObject();
        if (m.value("orgId").toString() != orgId) continue;
        const QString name = names.value(m.value("userId").toString());
        if (name.isEmpty()) continue;
        QStringList locations;
        for (const QJsonValue& l : m.value("locationIds").toArray())
            locations << l.toString();
        out.append({name, locations});
    }
    return out;
}

QJsonValue _timeEmployees(DevServer& s, const Demo& d, const Window& w, const Request& r, const Context& c) {
    const QList<TimeMember> members = _timeMembers(s, c.orgId);
    if (members.isEmpty()) return QJsonArray();
    // Who may ring up at each point of sale.
    QList<QList<int>> byLocation;
    for (const QString& location : d.locations) {
        QList<int> here;
        for (int i = 0; i < members.size(); ++i)
            if (members.at(i).locations.isEmpty() || members.at(i).locations.contains(location)) here << i;
        byLocation << here;
    }
    QList<double> revenue(members.size(), 0);
    QList<int> orders(members.size(), 0);
    for (const Sale* sale : salesIn(d, w, r.query.value("locationId"))) {
        if (sale->returned) continue;
        const QList<int>& here = byLocation.value(sale->location);
        if (here.isEmpty()) continue;
        const int shift = sale->hour < 14 ? 0 : 1;
        const int who = here.at((sale->day * 2 + shift + sale->location) % int(here.size()));
        revenue[who] += sale->total;
        ++orders[who];
    }
    QList<int> order;
    for (int i = 0; i < members.size(); ++i)
        if (orders.at(i) > 0) order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return revenue.at(a) > revenue.at(b); });
    QJsonArray out;
    for (int i : order)
        out.append(QJsonObject{{"name", members.at(i).name},
                               {"orderCount", orders.at(i)},
                               {"revenue", revenue.at(i)},
                               {"aov", std::round(revenue.at(i) / orders.at(i))}});
    return out;
}

void _timeRegister(DevServer& s) {
    s.route("GET", "/analytics/forecast", _timeForecast);
    s.route("GET", "/analytics/operations", _timeWindowed(_timeOperations));
    s.route("GET", "/analytics/employees", _timeWindowed(_timeEmployees));
}

ModuleRegistration _timeReg("analytics-time", _timeRegister);

} // namespace

} // namespace kestrova::dev::analytics
