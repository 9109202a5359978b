#pragma once

// The desktop forecast tab's day-by-day part: the expected revenue of the coming days with its
// range, a chart that continues the last two weeks of revenue with the forecast and its band, the
// mean revenue of each weekday, the strongest coming days and a note on the method. Computed on
// every build from the rows and today's date (computeDailyForecast); the charts it is handed
// keep their picks. The last two weeks are laid on the calendar: a day without a row is a gap.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace kestrova {

class AnChart;

// The two charts of the daily part, kept by the tab across its builds so that each keeps the
// point the user picked on it.
struct DailyForecastCharts {
    QPointer<AnChart> line;
    QPointer<AnChart> weekdays;
};

// The views from top to bottom; one panel with tr("v4_fc_no_history") when there is no revenue
// before today to forecast from. With `kept` its charts are taken and given the new data.
QList<QWidget*> forecastDailyPc(const QList<QJsonObject>& rows, int horizon,
                                DailyForecastCharts* kept = nullptr);

} // namespace kestrova
