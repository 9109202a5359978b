// The customers section's screens that other sections open through their doors.
#include "customers/CustomerEditScreen.h"
#include "till/Doors.h"

namespace kestrova {

namespace {

// The till's customer row edits the sale's customer here: registered once, at start-up, as the
// sections register their tab pages.
struct CustomerEditorRegistration {
    CustomerEditorRegistration() {
        registerCustomerEditor(
            [](const QJsonObject& customer) -> QWidget* { return new CustomerEditScreen(customer); });
    }
};
const CustomerEditorRegistration _customerEditorRegistration;

} // namespace

} // namespace kestrova
