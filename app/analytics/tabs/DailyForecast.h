#pragma once

// The desktop forecast tab's day-by-day part: the expected revenue of the coming days with its
// range, a chart that continues the last two weeks of revenue with the forecast and its band, the
// mean revenue of each weekday, the strongest coming days and a note on the method. Computed on
// every build from the rows and today's date (computeDailyForecast); it keeps no state.

#include <QJsonObject>
#include <QList>
#include <QWidget>

namespace kestrova {

// The views from top to bottom; one panel with tr("v4_fc_no_history") when there is no revenue
// before today to forecast from.
QList<QWidget*> forecastDailyPc(const QList<QJsonObject>& rows, int horizon);

} // namespace kestrova
