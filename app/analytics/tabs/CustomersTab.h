#pragma once

// The customers tab: lifetime value, cohorts and churn over a churn window of 30, 60 or 90 days;
// on desktops the segments and the month's figures too. Never asked for a point of sale.

#include "analytics/AnTab.h"

namespace kestrova {

class CustomerAnalyticsTab : public AnTab {
public:
    explicit CustomerAnalyticsTab(QWidget* parent = nullptr);

    AnRequests requests() const override;

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    int _days = 30; // the churn window
};

} // namespace kestrova
