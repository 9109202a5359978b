#pragma once

// The operations tab: when the shop is busy. Its period (30, 90 days or a year) and point of sale
// drive "ops" and "emp"; on desktops the order stats of the window and the whole order pipeline
// are asked too. Desktop windows show the period in the screen's tab row, narrow ones as chips
// above the tab. The body: the order-value trend, the weekday-by-hour heatmap with its peaks and
// the employees; on desktops four figure tiles and the order stages beside them (OperationsPc).
// The heatmap's metric and its selected cell only redraw; the selection outlives every reload.

#include "analytics/AnTab.h"
#include "analytics/kit/AnViews.h"
#include "analytics/charts/AnChart.h"
#include "analytics/tabs/HeatmapView.h"
#include "analytics/tabs/OperationsModel.h"
#include "ui/Labels.h"

#include <QPointer>

#include <optional>
#include <utility>

namespace kestrova {


class OperationsTab : public AnTab {
public:
    explicit OperationsTab(QWidget* parent = nullptr);

    int days() const { return _days; }
    const QString& locationId() const { return _locationId; }
    bool byRevenue() const { return _byRevenue; }
    const std::optional<HeatKey>& selectedCell() const { return _selectedCell; }
    // Sets the choice and loads again.
    void setDays(int days);
    void setLocation(const QString& locationId);
    // Redraw only.
    void setByRevenue(bool byRevenue);
    void selectCell(HeatKey cell);

    AnRequests requests() const override;
    QWidget* pcPeriod() override;

    // The views of the last build, for tests and the gallery.
    HeatmapView* heatmap() const;
    AnChart* aovChart() const;

protected:
    void buildTab() override;
    bool followsWide() const override { return true; }

private:
    // The period choices, built on each use.
    static QList<AnOption> _periods();

    QWidget* _aovCard() const;
    QWidget* _heatmapCard();
    // The selection line and the grid of a non-empty list of cells.
    QWidget* _heatmap(const QList<QJsonObject>& cells);
    QWidget* _employeesCard() const;

    int _days = 90;
    QString _locationId;                  // empty: every point of sale
    bool _byRevenue = false;              // the heatmap's metric: counts, or revenue
    std::optional<HeatKey> _selectedCell; // the heatmap cell tapped last (weekday, hour)

    // The last build's views: a tap on a cell updates these in place (the grid keeps its scroll).
    QPointer<HeatmapView> _heatView;
    QPointer<ui::Label> _selLine;
    mutable QPointer<AnChart> _aov;
};

} // namespace kestrova
