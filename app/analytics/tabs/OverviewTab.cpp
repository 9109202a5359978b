#include "analytics/tabs/OverviewTab.h"

#include "analytics/kit/AnViews.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"

namespace kestrova {

AnalyticsOverviewTab::AnalyticsOverviewTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_overview"));
}

AnRequests AnalyticsOverviewTab::requests() const {
    return overviewRequests(_period, wide(), Session::instance().isFlowerShop(), apiLang(), Clock::now());
}

void AnalyticsOverviewTab::buildTab() {
    page([] { return QList<QWidget*>{sectionTitle(kestrova::tr("an_tab_overview"))}; });
}

} // namespace kestrova
