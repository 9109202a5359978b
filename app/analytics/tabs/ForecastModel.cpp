/*
 * Turns raw service rows into plain data for the forecast views, with no widgets and no state kept
 * between calls. Three independent entry points do this: one lines up monthly history and forecast
 * for a chart, one words the service's insights, and one computes a daily forecast locally from
 * revenue rows. The daily path filters rows to days before today, derives a mean and spread for
 * each weekday, projects these over the horizon, then picks the strongest days. The current date
 * is passed in, so equal input gives equal figures.
 */
#include "analytics/tabs/ForecastModel.h"

#include "analytics/AnHelpers.h"
#include "core/Format.h"
#include "core/Tr.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// A number as its plain decimal text, without rounding it ("0.5", "2", "12.345").
QString _fcModelPlain(double v) {
    return QString::number(v, 'g', 15);
}

// A value as the service sent it: a text unchanged, a number in its shortest form.
QString _fcModelSent(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    return _fcModelPlain(asNum(v));
}

// The calendar day of a row dated before `start` (today's local midnight): a bare "yyyy-MM-dd"
// read directly (it stands for its local midnight, so it lies before today exactly when the day
// does), anything else through parseDate. Nothing for a date that does not read or is not before.
// The day a row names, as written (a zoned time stays on the day it carries, not the UTC day
// before), when it lies before today.
std::optional<QDate> _fcModelDayBefore(const QJsonValue& value, const QDate& today) {
    const std::optional<QDate> day = dayOf(value);
    // Today is excluded because it is the first day computeDailyForecast predicts; it must not be
    // history as well.
    if (!day || !(*day < today)) return std::nullopt;
    return day;
}

// A missing key and an explicit null both count as absent, while 0 counts as present.
bool _fcModelPresent(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

} // namespace

// Each list ends up with one entry per label, so an index means one month throughout. History 10,
// 20, 30 with a forecast of 40 gives the history series 10, 20, 30, none and the forecast series
// none, none, 30, 40.
MonthlyChartData monthlyChartData(const QList<QJsonObject>& history, const QList<QJsonObject>& forecast) {
    MonthlyChartData out;
    const qsizetype h = history.size();
    const QString ym = QStringLiteral("ym");
    const QString revenue = QStringLiteral("revenue");
    for (const QJsonObject& row : history)
        out.labels << monthLabel(row.value(ym).toString());
    for (const QJsonObject& row : forecast)
        out.labels << monthLabel(row.value(ym).toString());

    for (const QJsonObject& row : history)
        out.history << asNum(row.value(revenue));
    for (qsizetype i = 0; i < forecast.size(); ++i)
        out.history << std::nullopt;

    // Without history there is no month to join at, and last() must not be called on an empty
    // list; the forecast then starts at the first label.
    if (h > 0) {
        const double last = asNum(history.last().value(revenue));
        for (qsizetype i = 0; i + 1 < h; ++i) {
            out.forecast << std::nullopt;
            out.band << std::nullopt;
        }
        out.forecast << last;
        // The band has zero width at the joining month, so it opens out from the end of the solid
        // line.
        out.band << std::pair(last, last);
    }
    for (const QJsonObject& row : forecast) {
        out.forecast << asNum(row.value(revenue));
        out.band << std::pair(asNum(row.value(QStringLiteral("lower"))), asNum(row.value(QStringLiteral("upper"))));
    }

    const QString sep = QStringLiteral(" · ");
    for (qsizetype i = 0; i < out.labels.size(); ++i) {
        // The joining month has a value in both series but is captioned as history only. Past it,
        // the forecast row is the label's index less the history length: with h = 3, label 3 reads
        // row 0.
        if (i < h) {
            out.captions << out.labels.at(i) + sep + kestrova::tr("an_fc_history") + QStringLiteral(": ") +
                                money(history.at(i).value(revenue));
            continue;
        }
        const QJsonObject& row = forecast.at(i - h);
        out.captions << out.labels.at(i) + sep + kestrova::tr("an_fc_forecast") + QStringLiteral(": ") +
                            money(row.value(revenue)) + QStringLiteral(" (") + money(row.value(QStringLiteral("lower"))) +
                            QStringLiteral(" - ") + money(row.value(QStringLiteral("upper"))) + QStringLiteral(")");
    }
    return out;
}

QStringList insightLines(const QJsonObject& insights) {
    QStringList out;
    const double t = asNum(insights.value(QStringLiteral("trendMonthlyPct")));
    // A trend within half a percent of zero reads as flat: 0.4 is flat, while 0.5 is up and -0.5
    // is down. The sign is dropped from the figure because the sentence carries the direction.
    if (std::abs(t) < 0.5)
        out << kestrova::tr("an_fc_flat");
    else
        out << kestrova::tr(t > 0 ? "an_fc_up" : "an_fc_down").replace(QStringLiteral("{pct}"), _fcModelPlain(std::abs(t)));

    if (_fcModelPresent(insights, "peakMonth") && _fcModelPresent(insights, "peakUpliftPct")) {
        // The month names in the locative ("in March"); a month outside 1..12 has no name to show.
        static const char* const months[] = {"an_monl_1", "an_monl_2", "an_monl_3",  "an_monl_4",
                                             "an_monl_5", "an_monl_6", "an_monl_7",  "an_monl_8",
                                             "an_monl_9", "an_monl_10", "an_monl_11", "an_monl_12"};
        const double m = asNum(insights.value(QStringLiteral("peakMonth")));
        // The range is tested before the cast, so the array index stays within 0..11: 12 reads the
        // last name, while 0 and 13 add no line.
        if (m >= 1 && m < 13)
            out << kestrova::tr("an_fc_peak")
                       .replace(QStringLiteral("{month}"), kestrova::tr(months[int(m) - 1]))
                       .replace(QStringLiteral("{pct}"), _fcModelSent(insights.value(QStringLiteral("peakUpliftPct"))));
    }

    if (_fcModelPresent(insights, "yoyPct")) {
        // No change at all takes the "up" wording with 0.
        const double y = asNum(insights.value(QStringLiteral("yoyPct")));
        out << kestrova::tr(y >= 0 ? "an_fc_yoy_up" : "an_fc_yoy_down")
                   .replace(QStringLiteral("{pct}"), _fcModelPlain(std::abs(y)));
    }
    return out;
}

// Rows are neither sorted nor merged: two rows of one day are two samples, and `recent` holds the
// latest days only if the rows come in date order.
DailyForecast computeDailyForecast(const QList<QJsonObject>& rows, int horizon, const QDate& today) {
    DailyForecast out;
    QList<std::pair<QDate, double>> history;
    history.reserve(rows.size());
    const QString date = QStringLiteral("date");
    const QString revenue = QStringLiteral("revenue");
    for (const QJsonObject& row : rows) {
        const std::optional<QDate> day = _fcModelDayBefore(row.value(date), today);
        if (day) history.append({*day, asNum(row.value(revenue))});
    }
    const bool anyRevenue =
        std::any_of(history.cbegin(), history.cend(), [](const auto& entry) { return entry.second != 0; });
    // Returns the defaults, with `empty` still true and no days. A single non-zero row is enough
    // to go on.
    if (!anyRevenue) return out;
    out.empty = false;

    std::array<double, 7> sum{};
    std::array<int, 7> count{};
    for (const auto& [day, value] : history) {
        // Qt numbers Monday 1 to Sunday 7, so the index runs from 0 to 6.
        const int w = day.dayOfWeek() - 1;
        sum[std::size_t(w)] += value;
        ++count[std::size_t(w)];
    }
    // A weekday without rows gets a mean of 0 instead of a division by zero.
    for (std::size_t w = 0; w < 7; ++w)
        out.means[w] = count[w] > 0 ? sum[w] / count[w] : 0;
    // The deviations need the finished means, hence a second pass over the history.
    std::array<double, 7> squares{};
    for (const auto& [day, value] : history) {
        const std::size_t w = std::size_t(day.dayOfWeek() - 1);
        squares[w] += (value - out.means[w]) * (value - out.means[w]);
    }
    // Dividing by one less than the count needs two samples; a single one gives a spread of 0.
    // Mondays of 100 and 200 have mean 150, squares 5000 and a deviation of about 70.7.
    for (std::size_t w = 0; w < 7; ++w)
        out.sds[w] = count[w] >= 2 ? std::sqrt(squares[w] / (count[w] - 1)) : 0;

    out.days.reserve(std::max(0, horizon));
    for (int k = 0; k < horizon; ++k) {
        const QDate day = today.addDays(k);
        const std::size_t w = std::size_t(day.dayOfWeek() - 1);
        const double mean = out.means[w];
        const double s = out.sds[w];
        // Revenue is not forecast below zero: mean 50 with deviation 80 gives 0 to 130. The total
        // below adds these clamped lows, so it can exceed the expected sum less all deviations.
        out.days.append(DailyPoint{day, mean, std::max(0.0, mean - s), mean + s});
        out.expected += mean;
        out.lower += std::max(0.0, mean - s);
        out.upper += mean + s;
    }
    out.recent = history.size() > 14 ? history.mid(history.size() - 14) : history;

    // Sorting works on a copy because `days` must stay in date order. The sort is stable, so among
    // equal means, such as two Mondays, the earlier day is taken first.
    QList<DailyPoint> byMean = out.days;
    std::stable_sort(byMean.begin(), byMean.end(), [](const DailyPoint& a, const DailyPoint& b) { return a.mean > b.mean; });
    for (const DailyPoint& p : byMean) {
        if (out.peaks.size() == 4) break;
        if (p.mean > 0) out.peaks << p;
    }
    // Puts the chosen days back from order of mean into date order.
    std::stable_sort(out.peaks.begin(), out.peaks.end(),
                     [](const DailyPoint& a, const DailyPoint& b) { return a.day < b.day; });
    return out;
}

} // namespace kestrova
