// The order form over the till's cart of the demo flower shop: the one page (1,200) and the wizard
// (600) with each of its steps, the date picker over it, and a board of the form's views. The
// shop's data and the couriers and order sources come from files and the response cache in a
// folder of the gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Format.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <core/Tr.h>
#include <orders/OrderColors.h>
#include <orders/OrderFormScreen.h>
#include <orders/OrderFormViews.h>
#include <orders/OrderLineRow.h>
#include <orders/OrderRecord.h>
#include <orders/StepStrip.h>
#include <shell/kit/Pill.h>
#include <trade/TillCart.h>
#include <ui/Labels.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/Icons.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The variant ids tie the data together: _prepare puts v1001 and v1028 into the cart by id, and
// the bouquet's recipe names v1017. Changing one of these ids means changing it in those places
// too.
const char* _products = R"([
 {"id": "p101", "name": "Роза Red Naomi", "hasVariants": true, "variants": [
   {"id": "v1001", "name": "40 см", "price": 12000}, {"id": "v1002", "name": "50 см", "price": 15000}]},
 {"id": "p109", "name": "Тюльпан Strong Gold", "variants": [{"id": "v1017", "price": 9000}]},
 {"id": "p117", "name": "Гипсофила", "variants": [{"id": "v1028", "price": 13000}]}
])";

// Used twice by _prepare, as the catalog's one bouquet and as a cart line, so both describe the
// same goods. Its price is its own and not the sum of the recipe: 15 tulips at 9,000 come to
// 135,000, while the bouquet costs 250,000.
const char* _listing = R"({"id": "bl1", "name": "Букет «Нежность»", "price": 250000, "recipe": [
  {"variantId": "v1017", "productName": "Тюльпан Strong Gold", "quantity": 15, "price": 9000}]})";

// Two couriers are not marked inactive, and that is the count _fill waits for. Adding or removing
// an active one means changing the number there, or the wait runs to its time limit.
const char* _couriers = R"([{"id": "cr1", "name": "Азиз Каримов", "isActive": true},
  {"id": "cr2", "name": "Дилноза Юсупова"}, {"id": "cr4", "name": "Бахтиёр", "isActive": false}])";

const char* _sources = R"([{"id": "os1", "name": "Instagram"}, {"id": "os2", "name": "Telegram"}])";

// The shop, its cached couriers and sources, and a cart of three lines with a customer; done at
// every build, since other pages of the gallery change the same singletons.
void _prepare() {
    // Being static, the folder is shared by all builds of the form and removed when the program
    // ends; a later build writes its files over those of the earlier one.
    static QTemporaryDir dir;
    // Comes before the catalog is written, which would otherwise land in the folder of whichever
    // page was built before.
    Disk::setDirForTests(dir.path());
    // A loopback address keeps the form's requests on this machine. It is set before the api.url()
    // calls below, which make the keys of the cached answers.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    const QJsonArray products = QJsonDocument::fromJson(QByteArray(_products)).array();
    const QJsonArray methods{
        QJsonObject{{"id", "pm1"}, {"name", "Наличные"}, {"type", "cash"}, {"isActive", true}},
        QJsonObject{{"id", "pm2"}, {"name", "Карта (Uzcard/Humo)"}, {"type", "card"}, {"isActive", true}}};
    const QJsonObject listing = QJsonDocument::fromJson(QByteArray(_listing)).object();
    // The catalog has to be on disk before the store starts, because the cart lines below are
    // looked up in the store by variant id.
    Disk::writeNow(
        QStringLiteral("catalog"),
        QJsonObject{{"products", products}, {"paymentMethods", methods}, {"bouquets", QJsonArray{listing}}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor runs an event loop until the coroutine has finished, so this function can stay an
    // ordinary one and the steps after it find the session in place.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The store is shared with other pages, so it is reset before it starts on this folder's
    // catalog. It is stopped once start() has finished; the lookups below still read from it.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    // An answer is kept under the URL that api.url() gives for the path, so the path here has to
    // be the one the form asks for.
    QCoro::waitFor(Offline::instance().remember(api.url(QStringLiteral("/couriers")),
                                                QJsonDocument::fromJson(QByteArray(_couriers)).array()));
    QCoro::waitFor(Offline::instance().remember(api.url(QStringLiteral("/order-sources")),
                                                QJsonDocument::fromJson(QByteArray(_sources)).array()));
    setLanguage(QStringLiteral("ru"));

    // The till's cart is one shared object. Without clear() a second build would add the same
    // goods again on top of the first.
    Cart& cart = tillCart();
    cart.clear();
    const Store& store = Store::instance();
    // The lookup is dereferenced directly, so both ids must be in _products. At the prices above
    // the cart holds 7 x 12,000 + 13,000 + 250,000 = 347,000, which makes the advance of 100,000
    // typed by _fill a part of the sum.
    cart.add(*store.byVariant("v1001"), 7);
    cart.add(*store.byVariant("v1028"), 1);
    cart.addBouquet(listing);
    // The customer is a different person from the recipient that _fill types, so the two can be
    // told apart in the picture.
    cart.setCustomer(QJsonObject{{"id", "cu1"}, {"name", "Дилноза Юсупова"}, {"phone", "+998 90 111 22 33"}});
}

// Preparation runs before the navigator is made, so the cart, the store and the cache are filled
// by the time the route builds the screen.
QWidget* _form() {
    _prepare();
    return new ui::Navigator(new ui::AppRoute([] { return new OrderFormScreen(tillCart()); }));
}

// Finds a field by its object name and types into it as a user would. A missing or hidden field is
// skipped without an error, which lets _fill use one list of fields for the single page and for a
// wizard step that shows just some of them.
void _type(QWidget* window, const QString& name, const QString& text) {
    auto* input = window->findChild<FormInput*>(name);
    if (!input || !input->isVisible()) return;
    // A field without a line edit is a multi-line one and takes the text in its text edit. Both
    // are cleared first, so typing 100000 a second time does not leave 100000100000.
    if (input->lineEdit()) {
        input->lineEdit()->clear();
        ui::testing::type(input->lineEdit(), text);
        input->lineEdit()->home(false); // shown from its start, as after leaving the field
    } else {
        input->textEdit()->clear();
        ui::testing::type(input->textEdit(), text);
    }
}

// Waits up to two seconds for the couriers, then types the delivery details. The typing depends on
// visibility, so the window must already be shown when this runs.
void _fill(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            // The cast is unchecked: the name orderForm must belong to an OrderFormScreen. When
            // nothing is found the pointer is null and the wait goes on.
            auto* form =
                static_cast<OrderFormScreen*>(window->findChild<QWidget*>(QStringLiteral("orderForm")));
            return form && form->couriers().size() == 2;
        },
        2000);
    _type(window, "orderRecipient", "Мадина");
    _type(window, "orderRecipientPhone", "+998 93 555 44 33");
    _type(window, "orderSlot", "16:00-17:00");
    _type(window, "orderAddress", "Ташкент, Юнусабад, 4-й квартал, 12");
    _type(window, "orderCard", "С днём рождения!");
    _type(window, "orderAdvance", "100000");
    // Takes the focus off the last field, so that no text cursor appears in the picture.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    ui::testing::settle();
}

// Fills the step that is open first, since its fields are hidden once another step is shown, and
// then clicks the button of the wanted step. Steps count from 0, so 1 is the items and 2 the
// payment. Where there is no visible step button, as on the single page, the click is left out.
void _toStep(QWidget* window, int step) {
    _fill(window);
    if (auto* b = window->findChild<QWidget*>(QStringLiteral("step%1").arg(step)); b && b->isVisible())
        ui::testing::click(b);
    // In the wizard the advance is hidden while _fill runs and is skipped there, so it is typed
    // once its step is open. On the single page this replaces the same value.
    if (step == 2) _type(window, "orderAdvance", "100000");
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    ui::testing::settle();
}

// Registered while the program's static objects are built, before any window exists, so the screen
// is given as functions to call later: one builds the page, the other works on its window.
const Registration _page(Screen{"order-form", [] { return _form(); }, [](QWidget* w) { _fill(w); }, 1000});
const Registration _items(Screen{"order-form-step-items", [] { return _form(); },
                                 [](QWidget* w) { _toStep(w, 1); }, 800});
const Registration _pay(Screen{"order-form-step-pay", [] { return _form(); },
                               [](QWidget* w) { _toStep(w, 2); }, 800});
// Opens the picker over an unfilled form, as the click needs neither the couriers nor any typed
// text. If the date button is not visible, the wait for the picker simply runs out.
const Registration _date(Screen{
    "order-form-date", [] { return _form(); },
    [](QWidget* w) {
        if (auto* b = w->findChild<QWidget*>(QStringLiteral("orderDate")); b && b->isVisible())
            ui::testing::click(b);
        ui::testing::waitUntil([w] { return w->findChild<QWidget*>("datePicker"); }, 2000);
        ui::testing::settle();
    },
    800});

// ---- the board of views ----

QWidget* _fixedWidth(QWidget* w, int width) {
    w->setFixedWidth(width);
    return w;
}

// A row of fields at exactly `width`, sized once: the board must not ask it for another width.
QWidget* _rowAtWidth(QList<QWidget*> fields, QList<int> flex, int width) {
    // The row gets no layout around it. It is measured for the given width, placed by hand and
    // held in a frame of fixed size, so the board's own layout cannot stretch it across the point
    // where fields change from side by side to stacked.
    QWidget* row = orderFormRow(std::move(fields), std::move(flex));
    auto* frame = new QWidget;
    row->setParent(frame);
    // The height depends on the width: stacked fields need more of it than the same fields side by
    // side. It is therefore asked for at this exact width.
    const int height = row->layout()->heightForWidth(width);
    row->setGeometry(0, 0, width, height);
    frame->setFixedSize(width, height);
    return frame;
}

QWidget* _swatches() {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    for (const QString& status : kanbanStatuses()) {
        auto* col = new QVBoxLayout;
        col->setSpacing(6);
        col->addWidget(orderStatusPill(status));
        auto* swatch = new QWidget;
        swatch->setFixedSize(120, 16);
        // A plain child widget does not paint its own background by default, so without this the
        // palette colour set below would not show.
        swatch->setAutoFillBackground(true);
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Window, orderStatusColor(status));
        swatch->setPalette(pal);
        col->addWidget(swatch);
        h->addLayout(col);
    }
    return row;
}

// Builds the line for 7 roses at 12,000, the same goods as the cart's first line, with callbacks
// that do nothing. With priceCell the price is an input handed to the row; otherwise the pointer
// stays null and the row has no input.
QWidget* _line(bool priceCell) {
    // The board does not go through _prepare, so the language is set here before the row makes its
    // texts.
    setLanguage(QStringLiteral("ru"));
    QWidget* price = nullptr;
    if (priceCell) {
        auto* input = new FormInput(QStringLiteral("12 000"), 0, {}, FormKeyboard::Number);
        input->setFixedWidth(120);
        price = input;
    }
    auto* row = new OrderLineRow(
        QStringLiteral("Роза Red Naomi, 40 см"), {}, 12000, 7, [] {}, [] {}, [] {}, price);
    // The row picks its layout once it is in its window; the cell needs its height before that.
    row->setMinimumHeight(priceCell ? 96 : 64);
    return row;
}

// The cells hold functions and not widgets, because Qt widgets cannot be made before the
// application object exists and this constant is built earlier than that. The views get fixed
// texts and empty callbacks, so they need no store, cart or cache.
const Registration _views(Board{
    "order-form-views",
    {Section{
         "Blocks and fields",
         {Cell{"form block with an action",
               [] {
                   setLanguage(QStringLiteral("ru"));
                   auto* add = new ui::OutlinedButton(kestrova::tr("add_item"));
                   add->setGlyph(ui::icons::add);
                   add->setFixedHeight(44);
                   auto* body = new ui::Label(QStringLiteral("Содержимое блока"));
                   return _fixedWidth(
                       new FormBlock(kestrova::tr("v3_order_items"), body, add, QMargins(16, 16, 16, 16)),
                       520);
               }},
          Cell{"input with a hint",
               [] {
                   return _fixedWidth(new LabeledField(kestrova::tr("time_slot"),
                                                       new FormInput({}, 0, QStringLiteral("16:00-17:00"))),
                                      260);
               }},
          Cell{"input with an icon, filled",
               [] {
                   return _fixedWidth(
                       new LabeledField(kestrova::tr("phone"),
                                        new FormInput(QStringLiteral("+998 90 111 22 33"), ui::icons::phone,
                                                      {}, FormKeyboard::Phone)),
                       260);
               }},
          Cell{"two lines",
               [] {
                   // The last argument asks for two lines of text, and the keyboard is left unset.
                   return _fixedWidth(
                       new LabeledField(kestrova::tr("card_text"), new FormInput({}, 0, {}, std::nullopt, 2)),
                       260);
               }},
          Cell{"picker button, nothing chosen",
               [] {
                   // The final true marks the text as a prompt, with nothing chosen yet; the next
                   // cell passes false with a real date.
                   return _fixedWidth(
                       new FormButton(
                           kestrova::tr("delivery_date"), [] {}, ui::icons::calendarToday, true),
                       260);
               }},
          Cell{"picker button, chosen",
               [] {
                   return _fixedWidth(new FormButton(
                                          QStringLiteral("14 марта"), [] {}, ui::icons::calendarToday, false),
                                      260);
               }},
          Cell{"delivery", [] { return _fixedWidth(new PickupDeliveryToggle(true, [](bool) {}), 320); }},
          Cell{"pickup", [] { return _fixedWidth(new PickupDeliveryToggle(false, [](bool) {}), 320); }}}},
     Section{"Rows of fields",
             {Cell{"600 wide: side by side, weights 1, 1, 2",
                   [] {
                       // Leaving the gaps aside, weights 1, 1 and 2 share 600 pixels as 150, 150
                       // and 300.
                       QList<QWidget*> fields;
                       for (const char* key : {"recipient", "recipient_phone", "v3_how_to_get"})
                           fields << new LabeledField(kestrova::tr(key), new FormInput({}));
                       return _rowAtWidth(fields, {1, 1, 2}, 600);
                   }},
              Cell{"559 wide: stacked",
                   [] {
                       QList<QWidget*> fields;
                       for (const char* key : {"customer", "phone"})
                           fields << new LabeledField(kestrova::tr(key), new FormInput({}));
                       return _rowAtWidth(fields, {}, 559);
                   }}}},
     Section{"Lines",
             {Cell{"window 900 and wider: table row", [] { return _fixedWidth(_line(false), 960); }},
              Cell{"narrower window: compact row", [] { return _fixedWidth(_line(false), 560); }},
              Cell{"compact row with a price input", [] { return _fixedWidth(_line(true), 560); }}}},
     Section{"Steps and statuses",
             {Cell{"step 1 of 3",
                   [] {
                       // The current step counts from 0, so 0 stands for step 1 of 3 and the 2 in
                       // the next cell for step 3 of 3.
                       return _fixedWidth(new StepStrip({"Данные", "Товары", "Оплата"}, 0, {}), 520);
                   }},
              Cell{"step 3 of 3",
                   [] {
                       return _fixedWidth(new StepStrip({"Данные", "Товары", "Оплата"}, 2, {}), 520);
                   }},
              Cell{"statuses and their colours", [] { return _swatches(); }}}}}});

} // namespace
