#pragma once

// What the forecast tab computes, without views: the series of the monthly chart from the
// service's history and forecast, the insight lines, and the desktop's day-by-day forecast from
// the daily revenue rows (a weekday profile: each coming day is the mean revenue of its weekday
// over the days that have a row, with one sample standard deviation either side).

#include "analytics/charts/ChartGeometry.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kestrova {

// The monthly chart: the history months then the forecast months as labels; the history series
// solid, the forecast series starting again at the last history month so that the dashed line
// continues the solid one, and the band likewise; one caption per label.
struct MonthlyChartData {
    QStringList labels;
    QList<std::optional<double>> history;
    QList<std::optional<double>> forecast;
    ChartBand band;
    QStringList captions;
};
MonthlyChartData monthlyChartData(const QList<QJsonObject>& history, const QList<QJsonObject>& forecast);

// The insight lines of the service's "insights" map: the trend always, the peak month when both
// its month and uplift are sent, the change against last year when it is sent.
QStringList insightLines(const QJsonObject& insights);

// One coming day of the daily forecast.
struct DailyPoint {
    QDate day;
    double mean = 0;
    double low = 0;
    double high = 0;
    bool operator==(const DailyPoint&) const = default;
};

struct DailyForecast {
    // No history, or only days of exactly 0: nothing to forecast from.
    bool empty = true;
    // The last 14 days of history (all of it when shorter), for the chart.
    QList<std::pair<QDate, double>> recent;
    QList<DailyPoint> days; // `horizon` days from today
    std::array<double, 7> means{}; // Monday first
    std::array<double, 7> sds{};
    double expected = 0; // sums over the days, unrounded
    double lower = 0;
    double upper = 0;
    QList<DailyPoint> peaks; // at most 4 days of the highest means above 0, in date order
};

// The daily forecast of `horizon` days from `today` out of chart rows ({"date", "revenue"}): rows
// dated before today, whose date reads, make the history, in row order.
DailyForecast computeDailyForecast(const QList<QJsonObject>& rows, int horizon, const QDate& today);

} // namespace kestrova
