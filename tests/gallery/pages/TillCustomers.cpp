// The till's customer row in its states, the customer search page with its quick creation
// dialog, and the shift bar with its cash dialog.
#include "Gallery.h"

#include <core/Async.h>
#include <core/Disk.h>
#include <core/Store.h>
#include <core/Theme.h>
#include <core/Tr.h>
#include <till/customer/CustomerPicker.h>
#include <till/shift/ShiftBar.h>
#include <trade/Cart.h>
#include <ui/Navigator.h>

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Text that is not a valid JSON object gives an empty object, which _row() takes as no customer.
QJsonObject _json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The row inside the receipt's thin bordered box, at the receipt panel's width.
QWidget* _row(const QJsonObject& customer) {
    // The box owns the cart as well as the picker, because the picker is given the cart by
    // reference and needs it for as long as it is shown. The customer is set before the picker is
    // built, so the row starts in its final state.
    auto* box = new QWidget;
    box->setFixedWidth(400);
    auto* cart = new Cart(box);
    if (!customer.isEmpty()) cart->setCustomer(customer);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new CustomerPicker(*cart));
    return box;
}

// Three states of one row: an empty cart, a customer with points, a discount and a birthday, and
// one with a name and phone marked as local.
Board _rows() {
    return Board{"till-customer-row",
                 {{"Customer row",
                   {{"no customer", [] { return _row({}); }},
                    {"full record", [] {
                         return _row(_json(R"({"id": "cu1", "name": "Дилноза Юсупова", "phone": "+998901112233",
                                               "loyaltyAccount": {"balance": 3700}, "personalDiscount": 5,
                                               "birthday": "1992-03-08"})"));
                     }},
                    {"made at the till", [] {
                         return _row(_json(R"({"id": "c1", "name": "Нодира Каримова", "phone": "+998901234567",
                                               "_local": true})"));
                     }}}}}};
}

// Customers of the till for the search page, kept in a folder of the gallery's own.
void _addCustomers() {
    // Guards against adding the same five customers again, since two screens open the search page
    // in one run.
    static bool added = false;
    if (added) return;
    added = true;
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // The adding is started but not waited for, so the page may open before all customers are in.
    // The lambda captures nothing on purpose: it is a temporary, and captures would be gone once
    // the coroutine resumes. The rows live in the coroutine itself.
    spawn([]() -> QCoro::Task<> {
        const QList<std::pair<const char*, const char*>> rows{{"Нодира Каримова", ""},
                                                              {"Ольга Ким", "+998909876543"},
                                                              {"Бахтиёр Назаров", "+998946543210"},
                                                              {"Малика Рахимова", "+998977778899"},
                                                              {"Дилноза Юсупова", "+998901112233"}};
        // One customer is finished before the next is begun, so they are added in the order
        // listed. The first has an empty phone.
        for (const auto& [name, phone] : rows) {
            auto add = Store::instance().addCustomer(QString::fromUtf8(name), QString::fromUtf8(phone));
            co_await std::move(add);
        }
    }());
}

QWidget* _searchPage() {
    _addCustomers();
    return new ui::Navigator(new ui::AppRoute([] { return new CustomerSearch; }));
}

// The object name is what the cash picture looks the page up by. The page is built here and not in
// the route's function, so that function hands out this same widget and must not be called for a
// second page.
QWidget* _tillPage() {
    auto* page = new QWidget;
    page->setObjectName("tillPage");
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ShiftBar;
    col->addWidget(bar);
    // Takes up the remaining height, so the bar keeps to the top.
    col->addStretch(1);
    // The gallery has no shop: the band is shown as the till shows it while no shift is open.
    bar->show();
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}

Board _bars() {
    return Board{"till-shift-bar", {{"Shift bar", {{"no shift open", [] {
                                                         auto* w = new QWidget;
                                                         w->setFixedWidth(900);
                                                         auto* col = new QVBoxLayout(w);
                                                         col->setContentsMargins(0, 0, 0, 0);
                                                         auto* bar = new ShiftBar;
                                                         col->addWidget(bar);
                                                         bar->show();
                                                         return w;
                                                     }}}}}};
}

const Registration _rowBoard(_rows());
const Registration _searchScreen(Screen{"till-customer-search", [] { return _searchPage(); }});
// The dialog is started without being waited for, because it stays open while the picture is
// taken. The page is passed as a parameter, which the coroutine keeps, and the QPointer turns null
// if the page is destroyed first.
const Registration _quickScreen(Screen{"till-customer-new", [] { return _searchPage(); }, [](QWidget* window) {
    if (auto* search = window->findChild<QWidget*>("customerSearch"))
        spawn([](QPointer<QWidget> on) -> QCoro::Task<> {
            auto dialog = CustomerPicker::newCustomer(on);
            co_await std::move(dialog);
        }(search));
}});
const Registration _barBoard(_bars());
// Opens the cash dialog the same way, over the page from _tillPage(). If that page is not found,
// no dialog is started.
const Registration _cashScreen(Screen{"till-shift-cash", [] { return _tillPage(); }, [](QWidget* window) {
    if (auto* page = window->findChild<QWidget*>("tillPage"))
        spawn([](QPointer<QWidget> on) -> QCoro::Task<> {
            auto ask = ShiftBar::askCash(on, kestrova::tr("open_shift"), kestrova::tr("open_shift_hint"));
            co_await std::move(ask);
        }(page));
}});

} // namespace
