#pragma once

// The customers tab: lifetime value, cohorts and churn over a churn window of 30, 60 or 90 days;
// on desktops the segments and the month's figures too, in a head before the phone sections.
// Never asked for a point of sale, and its period is the churn window in the body: the desktop
// tab row shows no period control for it.

#include "analytics/AnTab.h"
#include "analytics/kit/AnViews.h"

namespace kestrova {

class CustomerAnalyticsTab : public AnTab {
public:
    explicit CustomerAnalyticsTab(QWidget* parent = nullptr);

    int days() const { return _days; }
    // Sets the churn window and loads again (the window already chosen too).
    void setDays(int days);

    AnRequests requests() const override;

    // A cell of the phone cohort table: a rounded box 64 pixels wide with its centred semibold text,
    // 3 pixels of space around it.
    static QWidget* _retention(double percent);

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    // The churn window choices, built on each use.
    static QList<AnOption> _choices();
    QList<QWidget*> _body();
    QWidget* _cohorts(const QJsonObject& ltv) const;
    QWidget* _churned(const QJsonObject& churn);

    int _days = 30; // the churn window
};

} // namespace kestrova
