#include "analytics/tabs/CustomersTab.h"

#include "analytics/kit/AnViews.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"

namespace kestrova {

CustomerAnalyticsTab::CustomerAnalyticsTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_customers"));
}

AnRequests CustomerAnalyticsTab::requests() const {
    return customersRequests(_days, wide(), Clock::now());
}

void CustomerAnalyticsTab::buildTab() {
    page([] { return QList<QWidget*>{sectionTitle(kestrova::tr("an_tab_customers"))}; });
}

} // namespace kestrova
