// The customers section's screens that other sections open through their doors, and the page of
// the customers tab.
#include "customers/CustomerEditScreen.h"
#include "customers/card/CustomerScreen.h"
#include "customers/list/CustomersScreen.h"
#include "shell/DetailPages.h"
#include "shell/Doors.h"
#include "shell/SectionPages.h"
#include "shell/SplitView.h"

namespace kestrova {

namespace {

// The till's customer row edits the sale's customer here: registered once, at start-up, as the
// sections register their tab pages.
struct CustomerEditorRegistration {
    CustomerEditorRegistration() {
        // The till holds the customer's list row: the editor reads the full record first.
        registerCustomerEditor([](const QJsonObject& customer) -> QWidget* {
            return new CustomerEditScreen(customer, CustomerEditScreen::Opened::WithRow);
        });
    }
};
const CustomerEditorRegistration _customerEditorRegistration;

// The tab: the list beside a 460-pixel pane for the card.
const SectionPage _customersSectionPage("customers", [](std::function<void(QString)>) -> QWidget* {
    return new SplitView(QStringLiteral("customers"), new CustomersScreen, 460);
});

// The card as the notifications and the analytics open it.
const DetailPage _customerDetailPage("customer", "customer",
                                     [](const QString& id) -> QWidget* { return new CustomerScreen(id); });

} // namespace

} // namespace kestrova
