#include "analytics/AnRequests.h"

#include <QRegularExpression>

namespace kestrova {

namespace {

AnRequest _get(const char* name, const char* path, QJsonObject query = {}) {
    return {QString::fromUtf8(name), QString::fromUtf8(path), std::move(query)};
}

// A field's trimmed text as a whole number: optional sign and digits only.
std::optional<qint64> _whole(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

AnWindow overviewWindow(const OverviewPeriod& period, const QDateTime& now) {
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
    const AnWindow window = overviewWindow(period, now);
    const QJsonObject q = rangeQuery(window);
    AnRequests out{_get("overview", "/analytics/overview", q), _get("chart", "/analytics/chart", q)};
    if (wide) {
        out << _get("chartPrev", "/analytics/chart", rangeQuery(prevWindow(window)))
            << _get("profit", "/analytics/profit", q);
        AnRequest reports = _get("aiReports", "/analytics/ai-report");
        reports.all = true;
        out << reports;
    }
    out << _get("products", "/analytics/products", q) << _get("categories", "/analytics/categories", q)
        << _get("payments", "/analytics/payment-methods", q) << _get("funnel", "/analytics/funnel", q)
        << _get("hourly", "/analytics/hourly", q) << _get("rfm", "/analytics/rfm")
        << _get("abc", "/analytics/abc", q) << _get("channels", "/analytics/channels", q)
        << _get("basket", "/analytics/basket", q) << _get("dead", "/analytics/dead-stock")
        << _get("geo", "/analytics/geo", q) << _get("concentration", "/analytics/concentration", q)
        << _get("inquiries", "/analytics/inquiries", q);
    if (flowerShop)
        out << _get("calendar", "/analytics/uz-calendar", {{QStringLiteral("lang"), lang}});
    else
        out << _get("insights", "/analytics/store-insights");
    return out;
}

AnRequests productsRequests(int days, const QString& locationId, const QDateTime& now) {
    const QJsonObject current = lastDays(days, locationId, now);
    const QJsonObject previous = prevDays(days, locationId, now);
    return {_get("profit", "/analytics/profit", current),
            _get("abc", "/analytics/abc-full", current),
            _get("turnover", "/analytics/turnover", current),
            _get("overview", "/analytics/overview", current),
            _get("prevOverview", "/analytics/overview", previous),
            _get("prevAbc", "/analytics/abc-full", previous)};
}

QJsonObject planningQuery(int lookbackDays, const QString& safetyText, const QString& leadTimeText,
                          const QString& locationId) {
    QJsonObject q{{QStringLiteral("lookbackDays"), lookbackDays},
                  {QStringLiteral("safetyDays"), double(_whole(safetyText).value_or(0))}};
    if (!locationId.isEmpty()) q.insert(QStringLiteral("locationId"), locationId);
    if (const auto lead = _whole(leadTimeText); lead && *lead > 0)
        q.insert(QStringLiteral("leadTimeDays"), double(*lead));
    return q;
}

AnRequests planningRequests(int lookbackDays, const QString& safetyText, const QString& leadTimeText,
                            const QString& locationId) {
    return {_get("plan", "/analytics/inventory-planning",
                 planningQuery(lookbackDays, safetyText, leadTimeText, locationId))};
}

AnRequests forecastRequests(int months, const QString& locationId, bool wide, const QDateTime& now) {
    QJsonObject q{{QStringLiteral("months"), months}};
    if (!locationId.isEmpty()) q.insert(QStringLiteral("locationId"), locationId);
    AnRequests out{_get("f", "/analytics/forecast", q)};
    if (wide) out << _get("daily", "/analytics/chart", lastDays(56, locationId, now));
    return out;
}

AnRequests customersRequests(int churnDays, bool wide, const QDateTime& now) {
    AnRequests out{_get("ltv", "/analytics/ltv"),
                   _get("churn", "/analytics/churn", {{QStringLiteral("days"), churnDays}})};
    if (wide) {
        const QJsonObject month = lastDays(30, {}, now);
        out << _get("rfm", "/analytics/rfm") << _get("funnel", "/analytics/funnel", month)
            << _get("overview", "/analytics/overview", month);
    }
    return out;
}

AnRequests operationsRequests(int days, const QString& locationId, bool wide, const QDateTime& now) {
    const QJsonObject range = lastDays(days, locationId, now);
    AnRequests out{_get("ops", "/analytics/operations", range), _get("emp", "/analytics/employees", range)};
    if (wide) {
        out << _get("stats", "/orders/stats",
                    {{QStringLiteral("deliveryDateFrom"), range.value(QStringLiteral("from"))},
                     {QStringLiteral("deliveryDateTo"), range.value(QStringLiteral("to"))}})
            << _get("pipeline", "/orders/stats");
    }
    return out;
}

AnRequests financeRequests(int days, const QString& locationId, bool wide, const QDateTime& now) {
    const QJsonObject range = lastDays(days, locationId, now);
    AnRequests out{_get("pnl", "/analytics/pnl", range)};
    if (wide) out << _get("pay", "/analytics/payment-methods", range);
    return out;
}

} // namespace kestrova
