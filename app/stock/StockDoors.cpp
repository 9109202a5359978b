// The stock section's screens that other sections open through their doors.
#include "shell/Doors.h"
#include "stock/ItemPicker.h"

namespace kestrova {

namespace {

// The till's held receipts, the order form and editor, the exchange, the purchase form and the
// bouquet form add items through this picker: registered once, at start-up, as the sections
// register their tab pages.
struct ItemPickerRegistration {
    ItemPickerRegistration() {
        registerItemPicker([](QWidget* context, ItemPickerOptions options) {
            return pickItem(context, std::move(options));
        });
    }
};
const ItemPickerRegistration _itemPickerRegistration;

} // namespace

} // namespace kestrova
