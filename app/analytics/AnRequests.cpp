/*
 * Builds the list of service calls for each analytics tab without sending any of them. Period
 * choices become windows, windows become query objects, and one query object is shared by the
 * calls of the same period, so their figures cover the same span. Some calls share a path and
 * differ only in query, so the name, not the path, identifies a result. The desktop flag adds
 * calls and leaves the others as they are.
 */
#include "analytics/AnRequests.h"

#include <QRegularExpression>

namespace kestrova {

namespace {

// Leaves the paging flag off, so a call that needs every page has to set it afterwards.
AnRequest _anReqGet(const char* name, const char* path, QJsonObject query = {}) {
    return {QString::fromUtf8(name), QString::fromUtf8(path), std::move(query)};
}

} // namespace

std::optional<qint64> wholeFieldNumber(const QString& text) {
    // The pattern refuses decimals, inner spaces and an empty field before conversion. It is
    // compiled once and reused.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Text made of digits can still exceed 64 bits; such a number reads as nothing rather than as
    // a clipped value.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

AnWindow overviewWindow(const OverviewPeriod& period, const QDateTime& now) {
    // Both the key and the picked days are required. "custom" without days falls through to the
    // 365-day window, as an unknown key does.
    if (period.key == QStringLiteral("custom") && period.custom)
        return dayWindow(period.custom->first, period.custom->second);
    int days = 365;
    if (period.key == QStringLiteral("7d"))
        days = 7;
    else if (period.key == QStringLiteral("30d"))
        days = 30;
    else if (period.key == QStringLiteral("90d"))
        days = 90;
    return lastDaysWindow(days, now);
}

AnRequests overviewRequests(const OverviewPeriod& period, bool wide, bool flowerShop, const QString& lang,
                            const QDateTime& now) {
    // The window is kept besides its query because the desktop comparison chart is derived from
    // its instants, not from the formatted texts.
    const AnWindow window = overviewWindow(period, now);
    const QJsonObject q = rangeQuery(window);
    AnRequests out{_anReqGet("overview", "/analytics/overview", q), _anReqGet("chart", "/analytics/chart", q)};
    if (wide) {
        out << _anReqGet("chartPrev", "/analytics/chart", rangeQuery(prevWindow(window)))
            << _anReqGet("profit", "/analytics/profit", q);
        AnRequest reports = _anReqGet("aiReports", "/analytics/ai-report");
        // Reports come as a paged list, so one answer could leave some out.
        reports.all = true;
        out << reports;
    }
    // The RFM and dead-stock calls take no window, so changing the period leaves their queries the
    // same.
    out << _anReqGet("products", "/analytics/products", q) << _anReqGet("categories", "/analytics/categories", q)
        << _anReqGet("payments", "/analytics/payment-methods", q) << _anReqGet("funnel", "/analytics/funnel", q)
        << _anReqGet("hourly", "/analytics/hourly", q) << _anReqGet("rfm", "/analytics/rfm")
        << _anReqGet("abc", "/analytics/abc", q) << _anReqGet("channels", "/analytics/channels", q)
        << _anReqGet("basket", "/analytics/basket", q) << _anReqGet("dead", "/analytics/dead-stock")
        << _anReqGet("geo", "/analytics/geo", q) << _anReqGet("concentration", "/analytics/concentration", q)
        << _anReqGet("inquiries", "/analytics/inquiries", q);
    if (flowerShop)
        out << _anReqGet("calendar", "/analytics/uz-calendar", {{QStringLiteral("lang"), lang}});
    else
        out << _anReqGet("insights", "/analytics/store-insights");
    return out;
}

AnRequests productsRequests(int days, const QString& locationId, const QDateTime& now) {
    // Both windows come from the same moment, so they stay adjacent even when the load runs across
    // midnight. Profit and turnover are asked for the current window only; the overview and the
    // ABC list are asked for both.
    const QJsonObject current = lastDays(days, locationId, now);
    const QJsonObject previous = prevDays(days, locationId, now);
    return {_anReqGet("profit", "/analytics/profit", current),
            _anReqGet("abc", "/analytics/abc-full", current),
            _anReqGet("turnover", "/analytics/turnover", current),
            _anReqGet("overview", "/analytics/overview", current),
            _anReqGet("prevOverview", "/analytics/overview", previous),
            _anReqGet("prevAbc", "/analytics/abc-full", previous)};
}

QJsonObject planningQuery(int lookbackDays, const QString& safetyText, const QString& leadTimeText,
                          const QString& locationId) {
    // Safety days are always sent, with an unreadable field counting as 0. With a lookback of 30,
    // "7" as safety and an empty lead time, the query holds just 30 and 7.
    QJsonObject q{{QStringLiteral("lookbackDays"), lookbackDays},
                  {QStringLiteral("safetyDays"), double(wholeFieldNumber(safetyText).value_or(0))}};
    if (!locationId.isEmpty()) q.insert(QStringLiteral("locationId"), locationId);
    // Lead time is left out rather than sent as 0, so an empty, unreadable, zero or negative entry
    // produces the same query as no choice at all.
    if (const auto lead = wholeFieldNumber(leadTimeText); lead && *lead > 0)
        q.insert(QStringLiteral("leadTimeDays"), double(*lead));
    return q;
}

AnRequests planningRequests(int lookbackDays, const QString& safetyText, const QString& leadTimeText,
                            const QString& locationId) {
    return {_anReqGet("plan", "/analytics/inventory-planning",
                 planningQuery(lookbackDays, safetyText, leadTimeText, locationId))};
}

AnRequests forecastRequests(int months, const QString& locationId, bool wide, const QDateTime& now) {
    QJsonObject q{{QStringLiteral("months"), months}};
    if (!locationId.isEmpty()) q.insert(QStringLiteral("locationId"), locationId);
    AnRequests out{_anReqGet("f", "/analytics/forecast", q)};
    // The window includes today, so 56 days back covers 57 calendar days. The chart call repeats
    // the location to match the forecast beside it.
    if (wide) out << _anReqGet("daily", "/analytics/chart", lastDays(56, locationId, now));
    return out;
}

AnRequests customersRequests(int churnDays, bool wide, const QDateTime& now) {
    AnRequests out{_anReqGet("ltv", "/analytics/ltv"),
                   _anReqGet("churn", "/analytics/churn", {{QStringLiteral("days"), churnDays}})};
    if (wide) {
        // The 30 days are fixed here and independent of the churn setting, which affects only its
        // own call. The empty location keeps the key out of the query.
        const QJsonObject month = lastDays(30, {}, now);
        out << _anReqGet("rfm", "/analytics/rfm") << _anReqGet("funnel", "/analytics/funnel", month)
            << _anReqGet("overview", "/analytics/overview", month);
    }
    return out;
}

AnRequests operationsRequests(int days, const QString& locationId, bool wide, const QDateTime& now) {
    const QJsonObject range = lastDays(days, locationId, now);
    AnRequests out{_anReqGet("ops", "/analytics/operations", range), _anReqGet("emp", "/analytics/employees", range)};
    if (wide) {
        // The same window is sent under the delivery-date names this path is given, copied from
        // the finished range so the instants match the other calls exactly. The location is not
        // copied. The second call to the path has no query and therefore no date limit.
        out << _anReqGet("stats", "/orders/stats",
                    {{QStringLiteral("deliveryDateFrom"), range.value(QStringLiteral("from"))},
                     {QStringLiteral("deliveryDateTo"), range.value(QStringLiteral("to"))}})
            << _anReqGet("pipeline", "/orders/stats");
    }
    return out;
}

AnRequests financeRequests(int days, const QString& locationId, bool wide, const QDateTime& now) {
    const QJsonObject range = lastDays(days, locationId, now);
    AnRequests out{_anReqGet("pnl", "/analytics/pnl", range)};
    // Reuses the range of the profit-and-loss call, so both cover the same days and the same
    // location.
    if (wide) out << _anReqGet("pay", "/analytics/payment-methods", range);
    return out;
}

} // namespace kestrova
