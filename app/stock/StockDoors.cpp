// The stock section's screens that other sections open through their doors.
#include "shell/Doors.h"
#include "stock/ItemPicker.h"

namespace kestrova {

namespace {

// The till's held receipts and the purchase form add items through this picker: registered once,
// at start-up, as the sections register their tab pages.
struct ItemPickerRegistration {
    ItemPickerRegistration() {
        registerItemPicker([](QWidget* context, QSet<QString> excludeProductIds) {
            ItemPickerOptions options;
            options.excludeProductIds = std::move(excludeProductIds);
            return pickItem(context, options);
        });
    }
};
const ItemPickerRegistration _itemPickerRegistration;

} // namespace

} // namespace kestrova
