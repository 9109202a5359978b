#include "analytics/tabs/ForecastTab.h"

#include "analytics/kit/AnViews.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"

namespace kestrova {

ForecastTab::ForecastTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_forecast"));
}

AnRequests ForecastTab::requests() const {
    return forecastRequests(_months, _locationId, wide(), Clock::now());
}

void ForecastTab::buildTab() {
    page([] { return QList<QWidget*>{sectionTitle(kestrova::tr("an_tab_forecast"))}; });
}

} // namespace kestrova
