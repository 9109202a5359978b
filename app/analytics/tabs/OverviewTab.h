#pragma once

// The overview tab: the shop's sales, customers and stock over a preset period (7, 30 or 90 days or a
// year) or a picked range, without a point of sale. The default period asks exactly what the cache
// warm-up prefetches, so it opens offline after a sync of the same day.

#include "analytics/AnTab.h"

namespace kestrova {

class AnalyticsOverviewTab : public AnTab {
public:
    explicit AnalyticsOverviewTab(QWidget* parent = nullptr);

    AnRequests requests() const override;

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    OverviewPeriod _period; // "30d" unless chosen
};

} // namespace kestrova
