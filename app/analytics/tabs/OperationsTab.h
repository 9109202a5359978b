#pragma once

// The operations tab: when the shop is busy. Its period (30, 90 days or a year) and point of sale
// drive "ops" and "emp"; on desktops the order stats of the window and the whole order pipeline
// are asked too. Desktop windows show the period in the screen's tab row, narrow ones as chips
// above the tab. The body's cards (peaks, order-value trend, the weekday-by-hour heatmap, the
// employees and the order stages) are laid out from `data()` by name.

#include "analytics/AnTab.h"
#include "analytics/kit/AnViews.h"

#include <optional>
#include <utility>

namespace kestrova {

class OperationsTab : public AnTab {
public:
    explicit OperationsTab(QWidget* parent = nullptr);

    int days() const { return _days; }
    const QString& locationId() const { return _locationId; }
    bool byRevenue() const { return _byRevenue; }
    // Sets the choice and loads again.
    void setDays(int days);
    void setLocation(const QString& locationId);

    AnRequests requests() const override;
    QWidget* pcPeriod() override;

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    // The period choices, built on each use.
    static QList<AnOption> _periods();

    int _days = 90;
    QString _locationId;                      // empty: every point of sale
    bool _byRevenue = false;                  // the heatmap's metric: counts, or revenue
    std::optional<std::pair<int, int>> _cell; // the heatmap cell picked (weekday, hour)
};

} // namespace kestrova
