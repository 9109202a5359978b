#include "analytics/tabs/ProductsTab.h"

#include "analytics/kit/AnViews.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/Tr.h"

namespace kestrova {

ProductAnalyticsTab::ProductAnalyticsTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_products"));
}

AnRequests ProductAnalyticsTab::requests() const {
    return productsRequests(_days, _locationId, Clock::now());
}

void ProductAnalyticsTab::buildTab() {
    page([] { return QList<QWidget*>{sectionTitle(kestrova::tr("an_tab_products"))}; });
}

} // namespace kestrova
