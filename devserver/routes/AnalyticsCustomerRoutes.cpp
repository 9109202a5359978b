// The analytics reads of the customers and finance tabs, computed from the demo shop's generated
// history (AnalyticsDemo) and its expense records:
//
// - GET /analytics/ltv: lifetime value of the customers who bought (all, one purchase, more than
//   one), the share of repeat customers, and the cohorts of the last twelve first-purchase months,
//   oldest first, with the percentage of each cohort that bought again one, two and three months
//   after its first month (null for a month still to come).
// - GET /analytics/churn?days=30|60|90: the customers of the last year whose last purchase lies
//   more than that many days back, with what they spent over the year; any other window is
//   refused with 400 {"message", "statusCode"}.
// - GET /analytics/pnl with a window and "locationId": per calendar month of the window its
//   revenue, cost of goods, gross profit, operating expenses (the shop's "expense" records of
//   those days; records without a location count for all points of sale only) and net profit; the
//   totals with the net margin; the break-even, whose "breakEvenMonthly" is null while the window
//   holds no expenses (or the goods sell at no margin).
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kestrova::dev::analytics {

namespace {

double _cuRoutesOne(double v) {
    return std::round(v * 10.0) / 10.0;
}

// Only the shop's own customers have records the client can open; the demo's regulars have none.
QJsonValue _cuRoutesId(const Demo& d, int customer, DevServer& s, const QString& orgId) {
    return customer < int(s.collection(orgId, "customers").size()) ? QJsonValue(d.customerIds.at(customer))
                                                                   : QJsonValue();
}

QString _cuRoutesPhone(int i) {
    return QStringLiteral("+998 90 %1 %2 %3").arg(100 + i % 900).arg(10 + i % 90).arg(10 + (i * 7) % 90);
}

int _cuRoutesMonthIndex(const QDate& date) {
    return date.year() * 12 + date.month() - 1;
}

QJsonValue _cuRoutesLtv(const Demo& d) {
    const std::size_t n = std::size_t(d.customerIds.size());
    std::vector<double> spent(n, 0);
    std::vector<int> orders(n, 0), firstMonth(n, -1);
    std::vector<QSet<int>> months(n);
    for (const Sale& sale : d.sales) {
        if (sale.customer < 0 || sale.returned) continue;
        const std::size_t i = std::size_t(sale.customer);
        const int month = _cuRoutesMonthIndex(d.first.addDays(sale.day));
        if (firstMonth[i] < 0) firstMonth[i] = month;
        months[i].insert(month);
        spent[i] += sale.total;
        ++orders[i];
    }
    double all = 0, once = 0, repeat = 0;
    int buyers = 0, onceCount = 0, repeatCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (orders[i] == 0) continue;
        ++buyers;
        all += spent[i];
        if (orders[i] == 1) {
            ++onceCount;
            once += spent[i];
        } else {
            ++repeatCount;
            repeat += spent[i];
        }
    }
    const int thisMonth = _cuRoutesMonthIndex(d.today);
    QJsonArray cohorts;
    for (int month = thisMonth - 11; month <= thisMonth; ++month) {
        int size = 0;
        int back[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < n; ++i) {
            if (firstMonth[i] != month) continue;
            ++size;
            for (int k = 1; k <= 3; ++k)
                back[k] += months[i].contains(month + k) ? 1 : 0;
        }
        if (size == 0) continue;
        QJsonObject row{{"cohort", QStringLiteral("%1-%2").arg(month / 12).arg(month % 12 + 1, 2, 10, QChar('0'))},
                        {"size", size}};
        for (int k = 1; k <= 3; ++k)
            row.insert(QStringLiteral("m%1").arg(k),
                       month + k > thisMonth ? QJsonValue() : QJsonValue(_cuRoutesOne(100.0 * back[k] / size)));
        cohorts.append(row);
    }
    return QJsonObject{
        {"avgLtv", buyers > 0 ? std::round(all / buyers) : 0.0},
        {"newLtv", onceCount > 0 ? std::round(once / onceCount) : 0.0},
        {"repeatLtv", repeatCount > 0 ? std::round(repeat / repeatCount) : 0.0},
        {"repeatShare", buyers > 0 ? _cuRoutesOne(100.0 * repeatCount / buyers) : 0.0},
        {"cohorts", cohorts},
    };
}

QJsonValue _cuRoutesChurn(DevServer& s, const Demo& d, const QString& orgId, int days) {
    const int today = int(d.first.daysTo(d.today));
    const int yearAgo = today - 365;
    const std::size_t n = std::size_t(d.customerIds.size());
    std::vector<const Sale*> last(n, nullptr);
    std::vector<double> spent(n, 0);
    std::vector<int> orders(n, 0);
    for (const Sale& sale : d.sales) {
        if (sale.customer < 0 || sale.returned || sale.day < yearAgo) continue;
        const std::size_t i = std::size_t(sale.customer);
        last[i] = &sale;
        spent[i] += sale.total;
        ++orders[i];
    }
    QList<int> churned;
    for (std::size_t i = 0; i < n; ++i)
        if (last[i] && today - last[i]->day > days) churned << int(i);
    std::stable_sort(churned.begin(), churned.end(), [&spent](int a, int b) { return spent[a] > spent[b]; });
    double atRisk = 0;
    for (int i : churned)
        atRisk += spent[std::size_t(i)];
    QJsonArray rows;
    for (int i : churned.mid(0, 50)) {
        const Sale* sale = last[std::size_t(i)];
        rows.append(QJsonObject{
            {"customerId", _cuRoutesId(d, i, s, orgId)},
            {"name", d.customerNames.at(i)},
            {"phone", _cuRoutesPhone(i)},
            {"lastOrderAt", QDateTime::fromMSecsSinceEpoch(sale->at, QTimeZone::utc()).toString(Qt::ISODateWithMs)},
            {"daysSince", today - sale->day},
            {"orderCount", orders[std::size_t(i)]},
            {"totalSpent", spent[std::size_t(i)]},
        });
    }
    return QJsonObject{
        {"churnedCount", int(churned.size())},
        {"valueAtRisk", atRisk},
        {"avgPerCustomer", churned.isEmpty() ? 0.0 : std::round(atRisk / double(churned.size()))},
        {"customers", rows},
    };
}

struct CuRoutesMonth {
    double revenue = 0, cogs = 0, opex = 0;
};

QJsonValue _cuRoutesPnl(DevServer& s, const Demo& d, const QString& orgId, const Window& w, const QString& location) {
    const QDate from = QDateTime::fromMSecsSinceEpoch(w.from, d.zone).date();
    const QDate to = QDateTime::fromMSecsSinceEpoch(w.to, d.zone).date();
    QMap<QString, CuRoutesMonth> months;
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1))
        months.insert(m.toString(QStringLiteral("yyyy-MM")), {});
    for (const Sale* sale : salesIn(d, w, location)) {
        if (sale->returned) continue;
        CuRoutesMonth& m = months[d.first.addDays(sale->day).toString(QStringLiteral("yyyy-MM"))];
        m.revenue += sale->total;
        for (int i = 0; i < sale->lineCount; ++i) {
            const Line& l = d.lines[std::size_t(sale->firstLine + i)];
            m.cogs += l.qty * d.variants[std::size_t(l.variant)].cost;
        }
    }
    for (const QJsonValue& v : s.collection(orgId, "expenses")) {
        const QJsonObject e = v.toObject();
        if (e.value("type").toString() != QStringLiteral("expense")) continue;
        const QDate day = QDate::fromString(e.value("date").toString().left(10), Qt::ISODate);
        if (!day.isValid() || day < from || day > to) continue;
        const QString at = e.value("locationId").toVariant().toString();
        if (!location.isEmpty() && at != location) continue;
        const QJsonValue amount = e.value("amount");
        months[day.toString(QStringLiteral("yyyy-MM"))].opex += amount.isString() ? amount.toString().toDouble()
                                                                                  : amount.toDouble();
    }
    CuRoutesMonth total;
    QJsonArray rows;
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        const CuRoutesMonth& m = it.value();
        total.revenue += m.revenue;
        total.cogs += m.cogs;
        total.opex += m.opex;
        rows.append(QJsonObject{{"ym", it.key()},
                                {"revenue", m.revenue},
                                {"cogs", m.cogs},
                                {"grossProfit", m.revenue - m.cogs},
                                {"opex", m.opex},
                                {"netProfit", m.revenue - m.cogs - m.opex}});
    }
    const double gross = total.revenue - total.cogs;
    const double net = gross - total.opex;
    const double count = std::max<double>(1, double(months.size()));
    const double cm = total.revenue > 0 ? gross / total.revenue : 0;
    const double avgRevenue = std::round(total.revenue / count);
    QJsonValue monthly, daily;
    bool above = false;
    if (total.opex > 0 && cm > 0) {
        const double be = std::round(total.opex / count / cm);
        monthly = be;
        daily = std::round(be / 30.0);
        above = avgRevenue >= be;
    }
    return QJsonObject{
        {"totals", QJsonObject{{"revenue", total.revenue},
                               {"cogs", total.cogs},
                               {"grossProfit", gross},
                               {"opex", total.opex},
                               {"netProfit", net},
                               {"marginPct", total.revenue > 0 ? _cuRoutesOne(net / total.revenue * 100) : 0.0}}},
        {"months", rows},
        {"breakEven", QJsonObject{{"breakEvenMonthly", monthly},
                                  {"breakEvenDaily", daily},
                                  {"avgMonthlyRevenue", avgRevenue},
                                  {"cmRatio", _cuRoutesOne(cm * 100)},
                                  {"aboveBreakEven", above}}},
    };
}

void _cuRoutesRegister(DevServer& s) {
    s.route("GET", "/analytics/ltv", [](DevServer& s, const Request&, const Context& c) {
        return Response::json(_cuRoutesLtv(*demoOf(s, c.orgId)));
    });
    s.route("GET", "/analytics/churn", [](DevServer& s, const Request& r, const Context& c) {
        const QString text = r.query.value("days", "30");
        if (text != QStringLiteral("30") && text != QStringLiteral("60") && text != QStringLiteral("90"))
            return Response::error(400, QStringLiteral("days must be 30, 60 or 90"));
        return Response::json(_cuRoutesChurn(s, *demoOf(s, c.orgId), c.orgId, text.toInt()));
    });
    s.route("GET", "/analytics/pnl", [](DevServer& s, const Request& r, const Context& c) {
        const WindowRead read = readWindow(r);
        if (!read.error.isEmpty()) return Response::error(400, read.error);
        const std::shared_ptr<const Demo> d = demoOf(s, c.orgId);
        const Window fallback{d->today.addDays(-180).startOfDay(d->zone).toMSecsSinceEpoch(),
                              d->today.endOfDay(d->zone).toMSecsSinceEpoch()};
        return Response::json(
            _cuRoutesPnl(s, *d, c.orgId, read.window.value_or(fallback), r.query.value("locationId")));
    });
}

ModuleRegistration _cuRoutesReg("analytics-customers-finance", _cuRoutesRegister);

} // namespace

} // namespace kestrova::dev::analytics
