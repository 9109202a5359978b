// The catalog's tabs of the settings hub: the categories draw their own cards; brands and couriers
// are lists, which the hub puts inside a list panel.

#include "catalog/settings/Brands.h"
#include "catalog/settings/Categories.h"
#include "catalog/settings/Couriers.h"
#include "settings/SettingsGroups.h"

namespace kestrova {

namespace {
const SettingsTabContent _categoriesSettingsTab("tab_categories", [] { return new CategoriesTab; });
const SettingsTabContent _brandsSettingsTab("tab_brands", [] { return new BrandsTab; });
const SettingsTabContent _couriersSettingsTab("tab_couriers", [] { return new CouriersTab; });
} // namespace

} // namespace kestrova
