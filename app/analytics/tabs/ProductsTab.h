#pragma once

// The products tab: profit, margins, ABC classes and turnover over a period of 30, 90 or 365 days
// at a point of sale, as the service computes them; on desktops headed by productsPcTop, which
// compares the period with the window before it. Desktop windows choose the period in the
// screen's tab row, narrow ones in chips above the tab. Percentages show as the service sends them.

#include "analytics/AnTab.h"
#include "analytics/kit/AnViews.h"

namespace kestrova {

class ProductAnalyticsTab : public AnTab {
public:
    explicit ProductAnalyticsTab(QWidget* parent = nullptr);

    AnRequests requests() const override;
    QWidget* pcPeriod() override;

    int days() const { return _days; }
    const QString& locationId() const { return _locationId; }
    void setDays(int days);
    void setLocation(const QString& locationId);

    // A table of products with their gross profit (bold, green when `coloured`) and margin; the
    // empty line without rows. Every row opens its product.
    QWidget* profitTable(const QList<QJsonObject>& rows, bool coloured);

protected:
    void buildTab() override;

private:
    static QList<AnOption> _periods();
    QList<QWidget*> _body();

    int _days = 90;
    QString _locationId; // empty: every point of sale
};

} // namespace kestrova
