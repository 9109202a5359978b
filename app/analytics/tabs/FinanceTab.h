#pragma once

// The finance tab: profit and loss of the period (3 or 6 months or a year) at a point of sale, and
// on desktops the payment methods of the same window. Desktop windows show the period in the
// screen's tab row, narrow ones as chips above the tab. The phone body: the figures, revenue and
// net profit by month, the monthly table and the break-even; the desktop body: financePc, then the
// monthly table.

#include "analytics/AnTab.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnViews.h"

#include <QPointer>

namespace kestrova {

class FinanceTab : public AnTab {
public:
    explicit FinanceTab(QWidget* parent = nullptr);

    int days() const { return _days; }
    const QString& locationId() const { return _locationId; }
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
    QList<QWidget*> _body();
    QList<QWidget*> _phone(const QJsonObject& pnl);
    // The card of the monthly table; `amberOpex` colours the expenses (the phone's).
    static QWidget* _monthly(const QList<QJsonObject>& months, bool amberOpex);

    int _days = 180;
    QString _locationId;
    // The charts, kept across loads so that a picked month stays picked.
    QPointer<AnChart> _pnlChart;
    QPointer<AnChart> _cashFlowChart;
};

} // namespace kestrova
