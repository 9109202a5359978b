#include "analytics/tabs/PlanningTab.h"

#include "analytics/kit/AnViews.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"

namespace kestrova {

InventoryPlanningTab::InventoryPlanningTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_planning"));
}

AnRequests InventoryPlanningTab::requests() const {
    return planningRequests(_lookbackDays, _safety, _leadTime, _locationId);
}

void InventoryPlanningTab::buildTab() {
    page([] { return QList<QWidget*>{sectionTitle(kestrova::tr("an_tab_planning"))}; });
}

} // namespace kestrova
