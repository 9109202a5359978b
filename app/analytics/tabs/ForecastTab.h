#pragma once

// The forecast tab: the monthly revenue forecast for the coming months at a point of sale, and on
// desktops the day-by-day forecast from the last 56 days.

#include "analytics/AnTab.h"

namespace kestrova {

class ForecastTab : public AnTab {
public:
    explicit ForecastTab(QWidget* parent = nullptr);

    AnRequests requests() const override;

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    int _months = 3;
    QString _locationId; // empty: every point of sale
};

} // namespace kestrova
