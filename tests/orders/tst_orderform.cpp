// The order form from the till's cart against the development server, on one page (1,280) and as
// the wizard (899): the body the service receives, what the till does with the answer, refusals,
// creations without network, back requests, the layouts and the lines edited in the cart.
#include "OrderFixture.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderLineRow.h"
#include "stock/ItemPicker.h"
#include "ui/DatePicker.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QRegularExpression>
#include <QtTest>

#include <ctime>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Builds a server script with times set to 1, so it is meant for a single request. With the
// defaults it answers at once with status 200 and an undefined body, so a test names only what
// differs: Delay passes 1500 ms, the refusal passes 422 and a JSON message.
dev::Script _script(dev::Script::Action action, int delayMs = 0, int status = 200, QJsonValue body = {}) {
    dev::Script s;
    s.action = action;
    s.delayMs = delayMs;
    s.status = status;
    s.body = body;
    s.times = 1;
    return s;
}

// Malformed text, or JSON that is not an object, comes back as an empty object instead of an
// error. A typo in an expected body therefore shows up as a failed comparison with what was
// posted.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// How a row fills the cart before the form opens.
enum class Lines { Roses, Tulips, Pinned, Bouquet, EditedBouquet };

} // namespace

// Lets Lines travel through QVariant, which addColumn and QFETCH rely on. The macro specialises a
// Qt template, so it has to stand at global scope, after the unnamed namespace closes.
Q_DECLARE_METATYPE(Lines)

class TestOrderForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Qt Test calls init and cleanup around every data row, not just around every test function.
    // Each row thus gets a fixture of its own, which is why the rows can all expect №1001 as the
    // first order number.
    void init() { _f = std::make_unique<OrderFixture>(); }
    void cleanup() { _f.reset(); }

    // Checks that the till knows of an order form before anything is started, then that opening it
    // with one line in the cart shows a screen of the expected type and name.
    void registeredWithTheTill() {
        QVERIFY(hasOrderForm());
        QVERIFY(_f->start());
        tillCart().add(OrderFixture::item("v1001"));
        QVERIFY(_f->openForm());
        QVERIFY(ut::findByName<OrderFormScreen>(_f->win.get(), "orderForm"));
    }

    // Every case is added twice, once for the page and once for the wizard, and both must post the
    // same body. The typed map goes from a field's object name to the text put in it. An empty
    // advance leaves that field untouched, which is a different case from typing "0".
    void body_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("customer");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<bool>("pickup");
        QTest::addColumn<bool>("choices"); // a courier, a source and 14 March
        QTest::addColumn<QString>("advance");
        QTest::addColumn<QByteArray>("body"); // empty: refused, nothing sent

        // Shared by the plain rose rows and spliced into their items arrays, so it must stay one
        // complete JSON object. Its sum, 2 × 12000 = 24000, is the limit that the advance rows
        // probe with 24000 and 24001; changing the price or quantity here means changing those
        // too.
        const QByteArray roses =
            R"({"productId": "p101", "variantId": "v1001", "productName": "Роза Red Naomi",
                                     "variantName": "40 см", "unitPrice": 12000, "quantity": 2})";
        // The form turns wide at 900, so 899 is the widest window that still gives the wizard.
        for (int width : {1280, 899}) {
            const char* at = width == 1280 ? "page" : "wizard";
            // The address is typed before pickup is chosen, so the field holds a text when the
            // order goes out, yet the body has no deliveryAddress. The slot also loses its
            // surrounding spaces on the way.
            QTest::addRow("%s, %s", "pickup leaves the typed address out", at)
                << width << QByteArray() << Lines::Roses
                << QVariantMap{{"orderName", "Анна"},
                               {"orderPhone", "+998 90 000 11 22"},
                               {"orderAddress", "Навои, 5"},
                               {"orderSlot", "  16:00-17:00  "}}
                << true << false << ""
                << QByteArray(R"({"locationId": "loc1", "channel": "manual", "customerName": "Анна",
                                  "customerPhone": "+998 90 000 11 22", "deliveryTimeSlot": "16:00-17:00",
                                  "items": [)" +
                              roses + "]}");
            // The customer carries an id, but the _local mark means the service does not know it:
            // name and phone go out and customerId does not. The picked day is local midnight, so
            // 14 March 00:00 at five hours ahead becomes 13 March 19:00 in UTC.
            QTest::addRow("%s, %s", "a customer made at the till goes without an id", at)
                << width
                << QByteArray(
                       R"({"id": "5b2f7a31-9c4e-4d1a-8f3b-2a6c9e0d7f14", "_local": true, "name": "Севара",
                                  "phone": "+998 91 222 33 44"})")
                << Lines::Tulips
                << QVariantMap{{"orderAddress", " ул. Навои, 5 "},
                               {"orderRecipient", "Мадина"},
                               {"orderRecipientPhone", "+998 93 555 44 33"},
                               {"orderCard", "С днём рождения!"},
                               {"orderNotes", "Позвонить заранее"}}
                << false << true << ""
                << QByteArray(R"({"locationId": "loc1", "channel": "manual", "customerName": "Севара",
                                  "customerPhone": "+998 91 222 33 44", "deliveryAddress": "ул. Навои, 5",
                                  "deliveryDate": "2026-03-13T19:00:00.000Z", "recipientName": "Мадина",
                                  "recipientPhone": "+998 93 555 44 33", "cardText": "С днём рождения!",
                                  "notes": "Позвонить заранее", "courierId": "cr1", "source": "Instagram",
                                  "items": [{"productId": "p109", "variantId": "v1017",
                                             "productName": "Тюльпан Strong Gold", "unitPrice": 9000, "quantity": 3}]})");
            // With a customer the service knows, customerId alone is enough: the emptied name and
            // phone are left out instead of being sent as empty texts. The group's price of 20000
            // goes in groupPrices, while the line keeps its own 12000 and only names its group.
            QTest::addRow("%s, %s", "a known customer with cleared fields, a pinned group", at)
                << width
                << QByteArray(R"({"id": "cu1", "name": "Дилноза Юсупова", "phone": "+998901112233"})")
                << Lines::Pinned << QVariantMap{{"orderName", ""}, {"orderPhone", ""}} << true << false << ""
                << QByteArray(R"({"locationId": "loc1", "channel": "manual", "customerId": "cu1",
                                  "groupPrices": {"Букет 1": 20000},
                                  "items": [{"productId": "p101", "variantId": "v1001", "productName": "Роза Red Naomi",
                                             "variantName": "40 см", "unitPrice": 12000, "quantity": 2,
                                             "groupLabel": "Букет 1"}]})");
            // An untouched bouquet is sent by its listing id and price, without a composition. The
            // next case adds that key because the stems were changed.
            QTest::addRow("%s, %s", "a bouquet as its recipe gave it", at)
                << width << QByteArray() << Lines::Bouquet << QVariantMap{} << false << false << ""
                << QByteArray(R"({"locationId": "loc1", "channel": "manual",
                                  "items": [{"bouquetListingId": "bl1", "productName": "Букет «Нежность»",
                                             "unitPrice": 250000, "quantity": 1}]})");
            // The edits set the first part to 9 stems and the third to 0. The part at 0 is missing
            // from the composition instead of being sent with quantity 0, and the unit price is
            // 195000 in place of the listing's 250000.
            QTest::addRow("%s, %s", "a bouquet with edited stems", at)
                << width << QByteArray() << Lines::EditedBouquet << QVariantMap{} << false << false << ""
                << QByteArray(R"({"locationId": "loc1", "channel": "manual",
                                  "items": [{"bouquetListingId": "bl1", "productName": "Букет «Нежность»",
                                             "unitPrice": 195000, "quantity": 1,
                                             "composition": [{"variantId": "v1007", "quantity": 9},
                                                             {"variantId": "v1026", "quantity": 3}]}]})");
            // Zero is a valid entry but not a payment, so the payments key must be absent
            // altogether, not an empty array or an amount of 0.
            QTest::addRow("%s, %s", "advance 0 sends no payment", at)
                << width << QByteArray() << Lines::Roses << QVariantMap{} << false << false << "0"
                << QByteArray(R"({"locationId": "loc1", "channel": "manual", "items": [)" + roses + "]}");
            // The upper bound is inclusive: 24000 against a total of 24000 is accepted and goes
            // out as one payment.
            QTest::addRow("%s, %s", "advance equal to the total", at)
                << width << QByteArray() << Lines::Roses << QVariantMap{} << false << false << "24000"
                << QByteArray(R"({"locationId": "loc1", "channel": "manual", "items": [)" + roses +
                              R"(], "payments": [{"paymentMethodId": "pm1", "amount": 24000}]})");
            // One more than the total is refused. A name is typed as well so that the refusal
            // branch has a field to check afterwards.
            QTest::addRow("%s, %s", "advance one above the total", at)
                << width << QByteArray() << Lines::Roses << QVariantMap{{"orderName", "Анна"}} << false
                << false << "24001" << QByteArray();
            // 24 digits do not fit a 64-bit integer, whose largest value has 19. The number must
            // be refused like any other advance that is too big, without wrapping round to a small
            // or negative sum that would pass.
            QTest::addRow("%s, %s", "advance too long to be money", at)
                << width << QByteArray() << Lines::Roses << QVariantMap{{"orderName", "Анна"}} << false
                << false << "123456789012345678901234" << QByteArray();
        }
    }
    // Fills the cart, opens the form, enters the row's values and creates the order. From there it
    // splits: an empty expected body means the form must refuse by itself, any other must match
    // the single request the server logged.
    void body() {
        QFETCH(int, width);
        QFETCH(QByteArray, customer);
        QFETCH(Lines, lines);
        QFETCH(QVariantMap, typed);
        QFETCH(bool, pickup);
        QFETCH(bool, choices);
        QFETCH(QString, advance);
        QFETCH(QByteArray, body);

        QVERIFY(_f->start(width));
        // Pins today to 5 March 2026, before the form opens, so that the 14 March picked below
        // lies ahead in the same month whatever day the suite runs.
        Clock::setForTests(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        Cart& cart = tillCart();
        if (!customer.isEmpty()) cart.setCustomer(_json(customer));
        switch (lines) {
        case Lines::Roses:
            cart.add(OrderFixture::item("v1001"), 2);
            break;
        case Lines::Tulips:
            cart.add(OrderFixture::item("v1017"), 3);
            break;
        case Lines::Pinned:
            // The group has to be active before the roses are added, since the line takes its
            // label from it; the price is then set for that same label.
            cart.setActiveGroup(QStringLiteral("Букет 1"));
            cart.add(OrderFixture::item("v1001"), 2);
            cart.setGroupPrice(QStringLiteral("Букет 1"), 20000);
            break;
        case Lines::Bouquet:
            cart.addBouquet(OrderFixture::listing("bl1"));
            break;
        case Lines::EditedBouquet:
            cart.addBouquet(OrderFixture::listing("bl1"));
            cart.setPartQty(cart.lines().first(), 0, 9);
            cart.setPartQty(cart.lines().first(), 2, 0);
            break;
        }
        // Taken before the form opens, so the comparison after a refusal also catches a change
        // made by merely opening or filling the form.
        const QJsonObject cartBefore = cart.toHeld();
        QVERIFY(_f->openForm());
        OrderFormScreen* form = _f->form();
        QCOMPARE(form->wide(), width >= 900);
        // The courier and source lists arrive after the form is shown. Choosing an entry by its
        // text before they are filled would find nothing, so the test waits for the full lists
        // first.
        QVERIFY(ut::waitUntil([&] { return form->couriers().size() == 3 && form->sources().size() == 4; }));

        _step(0);
        for (auto it = typed.begin(); it != typed.end(); ++it)
            _f->type(it.key(), it.value().toString());
        // Comes after the typing on purpose: the address must already be in its field when pickup
        // is chosen, or the row would prove nothing about leaving it out.
        if (pickup) QVERIFY(ut::click(_f->find("pickupSegment")));
        if (choices) {
            QVERIFY(_f->choose("orderCourier", "Азиз Каримов"));
            QVERIFY(_f->choose("orderSource", "Instagram"));
            QVERIFY(ut::click(_f->find("orderDate")));
            QVERIFY(ut::waitUntil([&] { return _f->find("datePicker") != nullptr; }));
            auto* picker = ut::findByName<ui::DatePicker>(_f->win.get(), "datePicker");
            QVERIFY(ut::click(picker->dayButton(QDate(2026, 3, 14))));
            QVERIFY(ut::click(_f->find("datePickerOk")));
            // Two waits, as the form's date and the text on its button are separate things: the
            // first shows that the choice reached the form, the second that the user sees it.
            QVERIFY(ut::waitUntil([&] { return form->date() == QDate(2026, 3, 14); }));
            QVERIFY(ut::waitUntil(
                [&] { return ut::textOf(_f->find("orderDate")) == QStringLiteral("14 марта"); }));
        }
        // The advance and the create button sit on the wizard's last step. On the page this call
        // does nothing.
        _step(2);
        if (!advance.isEmpty()) _f->type("orderAdvance", advance);
        QVERIFY(_f->create());

        if (body.isEmpty()) {
            QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("advance_too_big"); }));
            // Refused before anything went out: the form, its fields and the cart stay.
            QVERIFY(_f->posts().isEmpty());
            QVERIFY(_f->form());
            QVERIFY(!form->busy());
            QCOMPARE(cart.toHeld(), cartBefore);
            // The field shows the refused number grouped, for example 24001 as "24 001", so the
            // row's plain digits are grouped the same way before comparing.
            QCOMPARE(form->advanceText(), _grouped(advance));
            // The wizard is still on its last step here; the typed fields can be read only after
            // going back to the first.
            _step(0);
            for (auto it = typed.begin(); it != typed.end(); ++it)
                QCOMPARE(_f->text(it.key()), it.value().toString());
            return;
        }
        // The request is awaited because creation runs asynchronously. The comparison covers the
        // whole object: key order does not matter, but an extra key fails just as a missing one
        // does, and that is how the rows check what is left out.
        QVERIFY(ut::waitUntil([&] { return _f->posts().size() == 1; }));
        QCOMPARE(_f->posts().first().object(), _json(body));
        QCOMPARE(_f->posts().first().headers.value("idempotency-key").isEmpty(), false);
        // The till takes the number: an empty cart and the toast with it.
        QVERIFY(ut::waitUntil([&] { return !_f->form() && cart.isEmpty(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("order_created") + " №1001");
        QCOMPARE(_f->serverOrders(), 1);
    }

    // A 422 from the service is a final answer, unlike a lost connection: its own message is
    // shown, nothing is created, and the form becomes usable again with the fields and cart as
    // they were. The advance reads "5 000" because the field groups digits.
    void refusalKeepsCartAndFields() {
        QVERIFY(_f->start());
        Cart& cart = tillCart();
        cart.add(OrderFixture::item("v1001"), 2);
        const QJsonObject cartBefore = cart.toHeld();
        QVERIFY(_f->openForm());
        _f->type("orderName", "Анна");
        _f->type("orderAdvance", "5000");
        _f->app->server().script("POST", "/orders",
                                 _script(dev::Script::Action::Answer, 0, 422,
                                         QJsonObject{{"message", "Нет в наличии"}, {"statusCode", 422}}));
        QVERIFY(_f->create());
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == QStringLiteral("Нет в наличии"); }));
        OrderFormScreen* form = _f->form();
        QVERIFY(form);
        QVERIFY(!form->busy());
        QVERIFY(_f->find("createOrder")->isEnabled());
        QCOMPARE(_f->text("orderName"), QStringLiteral("Анна"));
        QCOMPARE(_f->text("orderAdvance"), QStringLiteral("5 000"));
        QCOMPARE(cart.toHeld(), cartBefore);
        QCOMPARE(_f->serverOrders(), 0);
    }

    // Without an answer the creation waits in the queue: the till empties the cart and says so
    // without a number; the replay makes exactly one order, also when the service had made it.
    void withoutNetwork_data() {
        // The action is stored as a plain int, which Qt Test can hold without declaring the enum
        // as a metatype; the test casts it back when it builds the script.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("madeBeforeReplay");
        QTest::newRow("no answer") << int(dev::Script::Action::Drop) << 0;
        QTest::newRow("made, then the answer lost") << int(dev::Script::Action::HandleThenDrop) << 1;
    }
    // The two rows look the same to the till, which gets no answer in either. They differ on the
    // server, which holds 0 or 1 orders before the replay and must hold exactly 1 after it.
    void withoutNetwork() {
        QFETCH(int, action);
        QFETCH(int, madeBeforeReplay);
        QVERIFY(_f->start());
        tillCart().add(OrderFixture::item("v1001"), 2);
        QVERIFY(_f->openForm());
        _f->app->server().script("POST", "/orders", _script(dev::Script::Action(action)));
        QVERIFY(_f->create());
        QVERIFY(ut::waitUntil([&] { return !_f->form() && tillCart().isEmpty(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("order_created"));
        const QList<QJsonObject> queue = Offline::instance().queue();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().value("path").toString(), QStringLiteral("/orders"));
        QCOMPARE(_f->serverOrders(), madeBeforeReplay);

        // The scripts go first, so that the replay meets a server that answers normally. Awaiting
        // the flush makes sure the queue has been worked through before it is checked.
        _f->app->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        QCOMPARE(_f->serverOrders(), 1);
        // Every attempt carried the one key.
        const QList<dev::LoggedRequest> posts = _f->posts();
        // At least the first attempt and one replay; more attempts are allowed. They must share
        // one idempotency key, since the replay of an order already made would otherwise count as
        // a new one.
        QVERIFY(posts.size() >= 2);
        for (const dev::LoggedRequest& p : posts)
            QCOMPARE(p.headers.value("idempotency-key"), posts.first().headers.value("idempotency-key"));
    }

    void backIsRefusedWhileCreating_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("page") << 1280;
        QTest::newRow("wizard") << 899;
    }
    // Holds the answer back for 1500 ms and tries each way out while the form is busy. The checks
    // have to fit in that time, so slow steps or long waits should not be put between the creation
    // and the final wait.
    void backIsRefusedWhileCreating() {
        QFETCH(int, width);
        QVERIFY(_f->start(width));
        tillCart().add(OrderFixture::item("v1001"), 2);
        QVERIFY(_f->openForm());
        _step(2);
        _f->app->server().script("POST", "/orders", _script(dev::Script::Action::Delay, 1500));
        QVERIFY(_f->create());
        // Waiting until the server has logged the request makes sure it is under way, so the back
        // requests below meet a creation in progress.
        QVERIFY(ut::waitUntil([&] { return _f->posts().size() == 1; }));
        OrderFormScreen* form = _f->form();
        QVERIFY(form->busy());
        QVERIFY(!_f->find("createOrder")->isEnabled());
        // The system's back, the header's or app bar's back, and Escape.
        ut::key(form, Qt::Key_Back);
        QVERIFY(_f->form());
        // The page's back button has an object name, while the wizard's is reached through its app
        // bar. The cast gives both branches one pointer type, as the conditional operator needs.
        QWidget* back =
            width >= 900 ? _f->find("orderFormBack") : static_cast<QWidget*>(_appBar(form)->leadingButton());
        QVERIFY(back);
        // The click's result is not checked: whether the button is disabled or ignores the click
        // does not matter, only that the form is still there.
        ut::click(back);
        QVERIFY(_f->form());
        ut::key(form, Qt::Key_Escape);
        QVERIFY(_f->form());
        QCOMPARE(form->step(), width >= 900 ? 0 : 2);
        if (width >= 900) QVERIFY(!_f->find("orderCancel")->isEnabled());
        // The cart stays as it was sent until the answer comes.
        tillCart().add(OrderFixture::item("v1017"));
        QCOMPARE(tillCart().lines().size(), 1);
        // The answer closes it; the till then empties the cart and says so.
        QVERIFY(ut::waitUntil([&] { return !_f->form() && tillCart().isEmpty(); }, 8000));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("order_created") + " №1001");
    }

    // Walks the wizard forwards by circles and by the next button, then backwards. step() counts
    // from 0 while the text shown counts from 1, so step 0 reads as 1 and step 2 as 3. The create
    // button exists only once the last step is reached.
    void wizardSteps() {
        QVERIFY(_f->start(899));
        tillCart().add(OrderFixture::item("v1001"), 2);
        QVERIFY(_f->openForm());
        OrderFormScreen* form = _f->form();
        QVERIFY(!form->wide());
        QCOMPARE(ut::textOf(_f->find("orderFormStepOf")), kestrova::tr("v3o_step_of").replace("{n}", "1"));
        QCOMPARE(ut::textOf(_f->find("orderFormNext")),
                 kestrova::tr("v3o_next").replace("{s}", kestrova::tr("v3o_step_items").toLower()));
        QVERIFY(!_f->find("createOrder"));
        // A tap on the third circle jumps there, a tap on the first goes back.
        QVERIFY(ut::click(_f->find("step2")));
        QCOMPARE(form->step(), 2);
        QVERIFY(_f->find("createOrder"));
        QVERIFY(ut::click(_f->find("step0")));
        QCOMPARE(form->step(), 0);
        QVERIFY(ut::click(_f->find("orderFormNext")));
        QVERIFY(ut::click(_f->find("orderFormNext")));
        QCOMPARE(form->step(), 2);
        QCOMPARE(ut::textOf(_f->find("orderFormStepOf")), kestrova::tr("v3o_step_of").replace("{n}", "3"));
        // Back: the system's back to step 1, the app bar's to step 0, then Escape leaves.
        ut::key(form, Qt::Key_Back);
        QCOMPARE(form->step(), 1);
        QVERIFY(_f->find("orderAddItem"));
        QCOMPARE(ut::textOf(_f->find("orderAddItem")), kestrova::tr("add"));
        QVERIFY(ut::click(_appBar(form)->leadingButton()));
        QCOMPARE(form->step(), 0);
        QVERIFY(_f->form());
        // Escape leaves also from inside a field.
        QLineEdit* name = ut::findByName<FormInput>(_f->win.get(), "orderName")->lineEdit();
        name->setFocus(Qt::OtherFocusReason);
        // The key is sent to the field itself, so the test waits until it really has the focus;
        // otherwise it would not show that Escape gets past a line edit.
        QVERIFY(ut::waitUntil([&] { return name->hasFocus(); }));
        ut::key(name, Qt::Key_Escape);
        QVERIFY(ut::waitUntil([&] { return !_f->form(); }));
        QCOMPARE(tillCart().lines().size(), 1); // leaving keeps the cart
        QVERIFY(_f->posts().isEmpty());
    }

    // Crosses the 900 boundary in both directions with the same form object. The typed name and
    // the current step must survive, so they cannot live in the widgets of one layout only.
    void layoutFollowsTheWindow() {
        QVERIFY(_f->start(900));
        tillCart().add(OrderFixture::item("v1001"));
        QVERIFY(_f->openForm());
        OrderFormScreen* form = _f->form();
        QVERIFY(form->wide());
        QVERIFY(_f->find("orderFormPage"));
        QCOMPARE(ut::textOf(_f->find("orderAddItem")), kestrova::tr("add_item"));
        _f->type("orderName", "Анна");
        _f->win->resize(899, 900);
        ut::settle();
        QVERIFY(!form->wide());
        QVERIFY(_f->find("orderFormWizard"));
        QVERIFY(ut::click(_f->find("step1")));
        _f->win->resize(900, 900);
        ut::settle();
        QVERIFY(_f->find("orderFormPage"));
        QCOMPARE(_f->text("orderName"), QStringLiteral("Анна")); // the state outlives the layout
        _f->win->resize(899, 900);
        ut::settle();
        QCOMPARE(form->step(), 1); // the wizard reopens on the step last shown
    }

    // At the narrow widths of the one-page form the handover segments and the advance's method
    // show their words whole: their rows give them a line of their own rather than cut them.
    void handoverAndMethodWhole_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1000") << 1000;
        QTest::newRow("1290") << 1290;
    }
    // text() returns the full words even when the widget is too narrow to draw them, so the checks
    // measure the text in the widget's font and compare that with the width it has.
    void handoverAndMethodWhole() {
        QFETCH(int, width);
        QVERIFY(_f->start(width));
        tillCart().add(OrderFixture::item("v1001"));
        QVERIFY(_f->openForm());
        QVERIFY(_f->form()->wide());
        const QFontMetrics segment(theme().text.bodyMedium.withWeight(600).font());
        // The text is measured at weight 600 and must leave 16 pixels of the button's width free.
        // A missing button counts as not whole, so the wait goes on instead of reading a null
        // pointer.
        const auto segmentWhole = [&](const char* name) {
            auto* s = static_cast<QAbstractButton*>(_f->find(QLatin1String(name)));
            return s && segment.horizontalAdvance(s->text()) <= s->width() - 16;
        };
        // An empty label would fit any width, so it counts as not shown yet; the method's name
        // must be there and fit.
        const auto methodWhole = [&] {
            QWidget* method = _f->find(QStringLiteral("orderAdvanceMethod"));
            auto* shown = method ? method->findChild<ui::ElidedLabel*>() : nullptr;
            return shown && !shown->text().isEmpty() &&
                   QFontMetrics(shown->textStyle().font()).horizontalAdvance(shown->text()) <= shown->width();
        };
        QVERIFY(
            ut::waitUntil([&] { return segmentWhole("pickupSegment") && segmentWhole("deliverySegment"); }));
        QVERIFY(ut::waitUntil(methodWhole));
    }

    // Edits the cart through the form's own rows and reads the result from the cart, showing that
    // both work on the same lines. The 24000 expected is 2 × 12000 after one minus and one plus,
    // and with no advance the amount left equals the total.
    void linesAreTheCartsOwn() {
        QVERIFY(_f->start(1280, 1400)); // tall enough to show the lines without scrolling
        Cart& cart = tillCart();
        cart.add(OrderFixture::item("v1001"), 2);
        QVERIFY(_f->openForm());
        // Looks the button up anew at each use, since the row may have been replaced after an
        // edit; a pointer kept from before could be stale.
        auto rowButton = [this](const QString& name) { return _f->find(name); };
        QVERIFY(rowButton("lineMinus")->isEnabled());
        QVERIFY(ut::click(rowButton("lineMinus")));
        QVERIFY(ut::waitUntil([&] { return cart.lines().first()->quantity == 1; }));
        QVERIFY(ut::waitUntil([&] {
            QWidget* minus = rowButton("lineMinus");
            return minus && !minus->isEnabled(); // at 1 the minus is off
        }));
        QVERIFY(ut::waitUntil([&] { return rowButton("linePlus") != nullptr; }));
        QVERIFY(ut::click(rowButton("linePlus")));
        QVERIFY(ut::waitUntil([&] { return cart.lines().first()->quantity == 2; }));
        QCOMPARE(ut::textOf(_f->find("orderItemsTotal")), formatMoney(24000.0, "UZS"));
        QCOMPARE(ut::textOf(_f->find("orderLeftToPay")), formatMoney(24000.0, "UZS"));

        // A line from the picker joins the cart.
        QVERIFY(ut::click(_f->find("orderAddItem")));
        QVERIFY(ut::waitUntil([&] { return _f->find("itemPicker") != nullptr; }));
        auto* picker = static_cast<ItemPicker*>(_f->find("itemPicker"));
        ut::type(ut::findByName(picker, "itemPickerSearch"), "гипсофила");
        // The search must leave exactly one item, because the click below takes row 0 without
        // looking at what it is.
        QCOMPARE(picker->shown().size(), 1);
        auto* list = ut::findByName<QListView>(picker, "itemPickerList");
        ut::settle();
        QVERIFY(ut::click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()));
        QVERIFY(ut::waitUntil([&] { return cart.lines().size() == 2; }));
        QCOMPARE(cart.lines().last()->item.variantId, QStringLiteral("v1028"));

        // Deleting every line leaves nothing to create.
        QVERIFY(ut::waitUntil([&] { return _f->win->findChildren<QWidget*>("orderLineRow").size() >= 2; }));
        // Deletes one line per turn and waits for the cart to shrink by exactly one. Without that
        // wait the next turn could press a button whose line is already on its way out.
        while (!cart.isEmpty()) {
            const qsizetype before = cart.lines().size();
            QVERIFY(ut::waitUntil([&] { return rowButton("lineDelete") != nullptr; }));
            QVERIFY(ut::click(rowButton("lineDelete")));
            QVERIFY(ut::waitUntil([&] { return cart.lines().size() == before - 1; }));
        }
        QVERIFY(ut::waitUntil([&] { return !_f->find("createOrder")->isEnabled(); }));
        QCOMPARE(ut::textOf(_f->find("orderItemsCount")), itemsCount(0));
        QCOMPARE(ut::textOf(_f->find("orderSum")), formatMoney(0.0, "UZS"));
    }

    // The left column is the total of 24000 less the advance, never below zero: "1a0-0.0" keeps
    // the digits 1000 and leaves 23000, "0050" becomes 50 and leaves 23950, and 30000 leaves 0
    // instead of -6000.
    void advanceKeepsDigitsGrouped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("left");
        QTest::newRow("grouped as typed") << "12000"
                                          << "12 000" << 12000.0;
        QTest::newRow("letters and signs dropped") << "1a0-0.0"
                                                   << "1 000" << 23000.0;
        QTest::newRow("leading zeros go") << "0050"
                                          << "50" << 23950.0;
        QTest::newRow("above the total: nothing left") << "30000"
                                                       << "30 000" << 0.0;
    }
    void advanceKeepsDigitsGrouped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, left);
        QVERIFY(_f->start());
        tillCart().add(OrderFixture::item("v1001"), 2);
        QVERIFY(_f->openForm());
        _f->type("orderAdvance", typed);
        QCOMPARE(_f->text("orderAdvance"), shown);
        QVERIFY(ut::waitUntil(
            [&] { return ut::textOf(_f->find("orderLeftToPay")) == formatMoney(left, "UZS"); }));
    }

    // An advance needs a payment method to go out with: without an active one the field is
    // locked with a word why, and no figure counts money that is not sent.
    void advanceNeedsAMethod_data() {
        QTest::addColumn<bool>("typedFirst");
        QTest::newRow("no method from the start") << false;
        QTest::newRow("the methods gone after the advance was typed") << true;
    }
    // Takes the payment methods away either before the form opens or after an advance was typed,
    // and expects the same end in both: a locked field, the full total left to pay, and an order
    // that goes out without payments.
    void advanceNeedsAMethod() {
        QFETCH(bool, typedFirst);
        QVERIFY(_f->start());
        tillCart().add(OrderFixture::item("v1001"), 2);
        const QString total = formatMoney(tillCart().total(), "UZS");
        // Switches off every method in the server's data, then syncs so that the till learns of
        // it. at() gives a copy of the array's entry, so the changed object has to be put back
        // with replace.
        const auto noMethods = [this] {
            _f->app->server().withData([](dev::DevServer& s) {
                QJsonArray& methods = s.collection("org1", "payment-methods");
                for (qsizetype i = 0; i < methods.size(); ++i) {
                    QJsonObject m = methods.at(i).toObject();
                    m.insert("isActive", false);
                    methods.replace(i, m);
                }
            });
            await(Store::instance().sync());
            Store::instance().stop();
        };
        if (!typedFirst) noMethods();
        QVERIFY(_f->openForm());
        if (typedFirst) {
            _f->type("orderAdvance", "5000");
            // Shows that the 5000 was counted while a method existed. Without this wait the later
            // return to the full total could pass without the advance ever having been taken into
            // account.
            QVERIFY(ut::waitUntil([&] { return ut::textOf(_f->find("orderLeftToPay")) != total; }));
            noMethods();
        }
        QVERIFY(ut::waitUntil([&] { return !ut::findByName(_f->win.get(), "orderAdvance")->isEnabled(); }));
        QVERIFY(_f->find("orderAdvanceNoMethod"));
        QCOMPARE(ut::textOf(_f->find("orderAdvanceNoMethod")), kestrova::tr("advance_needs_method"));
        // Typing into the locked field must change nothing: the amount left stays at the total,
        // both in the text shown and in the form's own figure.
        _f->type("orderAdvance", "7000");
        QVERIFY(ut::waitUntil([&] { return ut::textOf(_f->find("orderLeftToPay")) == total; }));
        QCOMPARE(_f->form()->leftToPay(), tillCart().total());
        QVERIFY(_f->create());
        QVERIFY(ut::waitUntil([&] { return _f->posts().size() == 1; }));
        QVERIFY(!_f->posts().first().object().contains("payments"));
    }

private:
    // The wizard's app bar (it has no meta-object of its own to find it by).
    static ui::AppBar* _appBar(QWidget* form) {
        for (QWidget* w : form->findChildren<QWidget*>())
            if (auto* bar = dynamic_cast<ui::AppBar*>(w); bar && bar->isVisible()) return bar;
        qFatal("no app bar");
    }
    // In the wizard, the step that holds the fields a row fills; the page holds them all.
    void _step(int step) {
        OrderFormScreen* form = _f->form();
        if (!form || form->wide() || form->step() == step) return;
        QVERIFY(ut::click(_f->find(QStringLiteral("step%1").arg(step))));
        QCOMPARE(form->step(), step);
        ut::settle();
    }
    // Gives the text the advance field should show. Numbers that parse go through groupDigits;
    // longer ones are grouped by the pattern, which puts a space after each digit followed by a
    // multiple of three digits up to the end, so 1234567 would become "1 234 567".
    static QString _grouped(const QString& digits) {
        const std::optional<qint64> n = parseMoneyInput(digits);
        return n ? groupDigits(*n)
                 : QString(digits).replace(QRegularExpression("(\\d)(?=(\\d{3})+$)"), "\\1 ");
    }

    std::unique_ptr<OrderFixture> _f;
};

// Written out instead of using QTEST_MAIN, because the zone must be set before the application
// object exists and any local time is read. tzset makes the C library take up the changed
// variable.
int main(int argc, char** argv) {
    // Five hours ahead of UTC: a day picked goes out as the evening before in UTC.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestOrderForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderform.moc"
