#pragma once

// The inventory planning tab: reorder points, days until stock-out and suggested quantities over a
// look-back window, with a lead time and safety days typed by the user.

#include "analytics/AnTab.h"

namespace kestrova {

class InventoryPlanningTab : public AnTab {
public:
    explicit InventoryPlanningTab(QWidget* parent = nullptr);

    AnRequests requests() const override;

protected:
    void buildTab() override;

private:
    QString _locationId; // empty: every point of sale
    int _lookbackDays = 30;
    QString _leadTime; // empty: the service chooses
    QString _safety = QStringLiteral("3");
};

} // namespace kestrova
