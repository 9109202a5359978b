#pragma once

// The products tab: profit, margins, ABC classes and turnover over a period in days at a point of
// sale, against the window before it.

#include "analytics/AnTab.h"

namespace kestrova {

class ProductAnalyticsTab : public AnTab {
public:
    explicit ProductAnalyticsTab(QWidget* parent = nullptr);

    AnRequests requests() const override;

protected:
    void buildTab() override;

private:
    int _days = 90;
    QString _locationId; // empty: every point of sale
};

} // namespace kestrova
