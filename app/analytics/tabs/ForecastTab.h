#pragma once

// The forecast tab: the service's monthly revenue forecast (3 or 6 months ahead) at a point of
// sale, with its range and insights; on desktops, above it, the day-by-day forecast that the
// client computes from the last 56 days (DailyForecast), over a horizon of 7, 14 or 30 days that
// is chosen in the tab's header and only redraws.

#include "analytics/AnTab.h"
#include "analytics/charts/AnChart.h"
#include "analytics/tabs/DailyForecast.h"

#include <QPointer>

namespace kestrova {

class ForecastTab : public AnTab {
public:
    explicit ForecastTab(QWidget* parent = nullptr);

    int months() const { return _months; }
    const QString& locationId() const { return _locationId; }
    int horizon() const { return _horizon; }
    // A new choice: the months and the point of sale load again, the horizon only redraws.
    void setMonths(int months);
    void setLocation(const QString& locationId);
    void setHorizon(int days);

    AnRequests requests() const override;

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    // The cards of the monthly forecast, on both layouts.
    QList<QWidget*> _monthly() const;
    QWidget* _monthsControl();
    QWidget* _horizonRow();

    int _months = 3;
    QString _locationId; // empty: every point of sale
    int _horizon = 14;
    // The charts, kept across loads and horizon changes so that a picked point stays picked.
    mutable QPointer<AnChart> _monthlyChart;
    DailyForecastCharts _dailyCharts;
};

} // namespace kestrova
