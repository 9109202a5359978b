// The checkout end to end against the development server: a cart of the demo catalog paid through
// the payment sheet as a cashier pays it, the sale that reaches "/sales", the same offline with its
// later delivery, bouquet assembly with its undo, and automatic printing.
#include "CheckoutFixture.h"

#include "core/Api.h"
#include "core/Disk.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Tr.h"
#include "shell/MoreScreen.h"
#include "shell/ShopSwitcher.h"
#include "trade/Checkout.h"
#include "trade/ReceiptPrinter.h"
#include "trade/payment/SaleDone.h"

#include <QDir>
#include <QTimer>
#include <algorithm>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Builds the server's rule for answering a route. With the defaults it acts once, with status 200
// and an empty body. It sets only these four fields, so the tests that use the Delay action fill a
// dev::Script directly.
dev::Script _script(dev::Script::Action action, int times = 1, int status = 200, QJsonValue body = {}) {
    dev::Script s;
    s.action = action;
    s.times = times;
    s.status = status;
    s.body = std::move(body);
    return s;
}

// Counts the sales org1 has stored under this clientId; each comparison adds 1 or 0. It looks at
// stored records and not at logged requests, so a sale sent several times but kept once still
// counts as 1.
int _salesWith(dev::DevServer& server, const QString& clientId) {
    return server.withData([&](dev::DevServer& s) {
        int n = 0;
        for (const QJsonValue& v : s.collection("org1", "sales"))
            n += v.toObject().value("clientId").toString() == clientId;
        return n;
    });
}

} // namespace

// Qt Test runs the private slots in order, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. A typical test fills the cart, opens the sheet with a key,
// accepts it and then polls with ut::waitUntil. Checkout goes on in the event loop after accept()
// returns, so checking the result straight away would be too early.
class TestCheckout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Runs before each test function and again before each data row, so no row starts with a
    // fixture another row has used. If the QVERIFY fails, Qt Test skips the test body.
    void init() {
        _f = std::make_unique<CheckoutFixture>();
        QVERIFY(_f->start());
    }
    // Also runs after a failed test. Without it the assignment in init() would build the next
    // fixture while the old one was still alive, because a unique_ptr lets go of its old object
    // only once the new one exists.
    void cleanup() { _f.reset(); }

    // Covers a payment split over two methods. The goods come to 24 000 + 9 000 = 33 000, and the
    // discount of 3 000 is taken as a sum of money, which leaves 30 000 to pay.
    void cashierSplitsThePayment() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"), 2); // 2 × 12 000
        cart.add(CheckoutFixture::item("v1017"));    // 9 000
        cart.setDiscount(3000, false);
        QCOMPARE(cart.total(), 30000.0);

        _f->press(Qt::Key_F2); // card first
        QVERIFY(_f->waitSheet());
        // Lowering the card's part to 20 000 leaves 10 000 open, and that is what the cash method
        // picks up when it is clicked.
        _f->typeInto("amount:pm2", "20000");
        QVERIFY(ut::click(_f->find("method:pm1"))); // cash takes the rest
        // The field for the cash received is there only some time after the method is chosen, so
        // typing has to wait for it.
        QVERIFY(ut::waitUntil([&] { return _f->edit("received:pm1"); }));
        _f->typeInto("received:pm1", "50000");
        QVERIFY(_f->accept());

        QVERIFY(ut::waitUntil([&] { return _f->saleDoneOpen(); }));
        QVERIFY(cart.isEmpty());
        QVERIFY(!_f->till()->paying());
        // A request can be in the log before it has its status, so the test waits for the 201 as
        // well as for the entry.
        QVERIFY(ut::waitUntil([&] { return _f->sales().size() == 1 && _f->sales().first().status == 201; }));
        QJsonObject body = _f->sales().first().object();
        // These two values differ from run to run. Taking them out, after checking that they are
        // filled, lets the rest of the body be compared as a whole, so a missing or an extra field
        // fails the test too.
        QVERIFY(!body.take("clientId").toString().isEmpty());
        QVERIFY(!body.take("occurredAt").toString().isEmpty());
        // The order of keys in an object does not matter here, but the order in the arrays does:
        // card first, then cash. The cash amount is the 10 000 charged, while the 50 000 handed
        // over goes separately as tenderedAmount. The cart's discount stays on the sale and is not
        // spread over the items, whose own discount is 0.
        const QJsonObject expected{
            {"locationId", "loc1"},
            {"items", QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 2}, {"unitPrice", 12000}, {"discount", 0}},
                                 QJsonObject{{"variantId", "v1017"}, {"quantity", 1}, {"unitPrice", 9000}, {"discount", 0}}}},
            {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm2"}, {"amount", 20000}},
                                    QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 10000}, {"tenderedAmount", 50000}}}},
            {"discount", 3000}};
        QCOMPARE(body, expected);

        auto* view = static_cast<SaleDone*>(_f->find("saleDone"));
        QCOMPARE(view->queued(), false);
        // The change is counted against the cash part alone: 50 000 - 10 000 = 40 000.
        QCOMPARE(view->change(), 40000.0);
        QCOMPARE(view->receipt().shopName, QStringLiteral("Gulzor Flowers"));
        QCOMPARE(view->receipt().discount, 3000.0);
        QVERIFY(ut::click(_f->find("newReceipt")));
        // Closing the receipt must also put the focus back in the search field, so that the next
        // scan or typed text lands there.
        QVERIFY(ut::waitUntil([&] { return !_f->saleDoneOpen() && _f->search()->hasFocus(); }));
    }

    // The two rows look alike to the till, which gets no answer in either. They differ on the
    // server: with HandleThenDrop the sale is already stored when the connection drops, so the
    // later delivery is a repeat the service has to recognise.
    void offlineSaleIsQueuedThenDeliveredOnce_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("no answer") << int(dev::Script::Action::Drop);
        QTest::newRow("commit then drop") << int(dev::Script::Action::HandleThenDrop);
    }
    void offlineSaleIsQueuedThenDeliveredOnce() {
        QFETCH(int, action);
        dev::DevServer& server = _f->app->server();
        // The last sync got no answer: the till is offline as far as it knows.
        server.script("GET", "/products", _script(dev::Script::Action::Drop, 2));
        await(Store::instance().sync());
        QVERIFY(!Store::instance().online());
        server.script("POST", "/sales", _script(dev::Script::Action(action), 2));

        tillCart().add(CheckoutFixture::item("v1001"));
        _f->press(Qt::Key_F1);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->saleDoneOpen(); }));
        QCOMPARE(static_cast<SaleDone*>(_f->find("saleDone"))->queued(), true);
        QCOMPARE(ut::textOf(_f->find("saleDoneTitle")), kestrova::tr("sale_queued"));
        QVERIFY(tillCart().isEmpty());
        // Both conditions are needed. The outbox must hold the sale before first() is called on
        // it, and a request must have gone out, or the scripted failure would not have been met
        // yet.
        QVERIFY(ut::waitUntil([&] { return !Store::instance().outbox().isEmpty() && !_f->sales().isEmpty(); }));
        const QString clientId = Store::instance().outbox().first().value("clientId").toString();

        // The service answers again. Passes begun before this (the sale's own, or one a sync
        // starts) may still be on their way to the script and fail; a flush now would join such
        // a pass and end the same way, so the test waits until none is in flight.
        server.clearScripts();
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        ut::settle();

        // The outbox delivers the sale, and the service keeps it once.
        await(Store::instance().flush());
        QVERIFY(Store::instance().outbox().isEmpty());
        // In the "commit then drop" row the sale was stored before this flush, so a count of 1
        // shows that the repeat made no second sale.
        QCOMPARE(_salesWith(server, clientId), 1);
        // Every attempt must carry the clientId the sale was queued with. A new one on a retry
        // would look like another sale to the service.
        for (const dev::LoggedRequest& r : _f->sales()) QCOMPARE(r.object().value("clientId").toString(), clientId);
        // The receipt still on screen takes the number the service gave the sale.
        const QString number = jsonValueText(Store::instance().sentSale(clientId).value_or(QJsonObject()).value("number"));
        QVERIFY(!number.isEmpty());
        QVERIFY(ut::waitUntil([&] {
            QWidget* line = _f->find("paperNumber");
            return line && line->isVisible() && ut::textOf(line) == kestrova::tr("receipt_title") + " " + number;
        }));
        // Flushing again with an empty outbox must send nothing that adds a sale.
        await(Store::instance().flush());
        QCOMPARE(_salesWith(server, clientId), 1);
    }

    // Two cart lines hold the same bouquet, one copy in the first and two in the duplicate, so
    // three ready bouquets are needed before the sale can name a variant for them.
    void bouquetsAreAssembledBeforeTheSale() {
        Cart& cart = tillCart();
        cart.addGroup(QStringLiteral("Group"));
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        cart.duplicateGroup(cart.lines().first()->group.value(), QStringLiteral("copy"));
        QCOMPARE(cart.lines().size(), 2);
        cart.setQty(cart.lines().at(1), 2);
        cart.add(CheckoutFixture::item("v1054"));

        _f->press(Qt::Key_F12);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->saleDoneOpen(); }));

        dev::DevServer& server = _f->app->server();
        const auto assembled = server.log("POST", "/bouquet-listings/bl1/ensure-assembled");
        QCOMPARE(assembled.size(), 1); // one listing, its three copies together
        // The first copy is made by ensure-assembled and the other two by a single restock of the
        // product it created: 1 + 2 = 3. The extra parentheses keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(assembled.first().object(), (QJsonObject{{"locationId", "loc1"}, {"quantity", 1}}));
        // The server makes up the product's id during the run, so the test reads it from the
        // newest composite to know which restock route to look for.
        const QString product = server.withData([](dev::DevServer& s) {
            return s.collection("org1", "composites").last().toObject().value("productId").toString();
        });
        const auto restocked = server.log("POST", "/composites/" + product + "/restock");
        QCOMPARE(restocked.size(), 1);
        QCOMPARE(restocked.first().object(), (QJsonObject{{"copies", 2}, {"locationId", "loc1"}}));
        QVERIFY(ut::waitUntil([&] { return _f->sales().size() == 1; }));
        const QJsonArray items = _f->sales().first().object().value("items").toArray();
        // Both bouquet lines are sold as the same ready-made variant, because the copies belong to
        // one product. The plain item keeps its own variant and its place after them.
        QCOMPARE(items.at(0).toObject().value("variantId"), items.at(1).toObject().value("variantId"));
        QVERIFY(items.at(0).toObject().value("variantId").toString().startsWith("cmv"));
        QCOMPARE(items.at(2).toObject().value("variantId").toString(), QStringLiteral("v1054"));
        const QString notes = _f->sales().first().object().value("notes").toString();
        // The sale's items name only the assembled variant, so the listing's name has to reach the
        // service through the notes. QVERIFY2 prints the notes if it is not there.
        QVERIFY2(notes.contains(CheckoutFixture::listing("bl1").value("name").toString()), qPrintable(notes));
    }

    // In the first row the very first assembly gets no answer, so there is nothing to take apart.
    // In the second, bl1 is already made when bl2 is refused, so exactly one bouquet has to be
    // undone.
    void failedAssemblyKeepsTheCart_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("undone"); // offline, else short; the first ready bouquet was taken apart
        QTest::newRow("offline") << "POST" << "/bouquet-listings/bl1/ensure-assembled"
                                 << int(dev::Script::Action::Drop) << false;
        QTest::newRow("second listing short") << "POST" << "/bouquet-listings/bl2/ensure-assembled"
                                              << int(dev::Script::Action::Answer) << true;
    }
    void failedAssemblyKeepsTheCart() {
        QFETCH(QString, method);
        QFETCH(QString, route);
        QFETCH(int, action);
        QFETCH(bool, undone);
        dev::DevServer& server = _f->app->server();
        const QJsonObject refusal{{"message", "Not enough stems"},
                                  {"shortages", QJsonArray{QJsonObject{{"variantId", "v1017"}}}}};
        // The status 422 and the refusal body matter only for the Answer action, since a dropped
        // request returns neither.
        server.script(method, route, _script(dev::Script::Action(action), 2, 422, refusal));
        Cart& cart = tillCart();
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        cart.addBouquet(CheckoutFixture::listing("bl2"));
        cart.add(CheckoutFixture::item("v1001"));
        // The held form serves as a snapshot of the cart. Comparing it after the failure catches
        // any change in what it holds, not just a different number of lines.
        const QJsonObject before = cart.toHeld();
        QString message = kestrova::tr("bouquet_needs_network");
        // The service names the short variant only by id. The expected text therefore looks up
        // v1017 among the parts of the second line, the bl2 bouquet, and joins the titles found
        // there.
        if (undone) {
            QStringList short_;
            for (const BouquetPart& part : *cart.lines().at(1)->parts)
                if (part.variantId == "v1017") short_ << part.title();
            message = kestrova::tr("bouquet_short") + ": " + short_.join(", ");
        }

        _f->press(Qt::Key_F2);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QCOMPARE(_f->toasts()->text(), message);
        QVERIFY(_f->toasts()->isError());
        QCOMPARE(cart.toHeld(), before);
        QVERIFY(!_f->till()->paying());
        QVERIFY(_f->find("tillPay")->isEnabled());
        QVERIFY(!_f->saleDoneOpen());
        QVERIFY(_f->sales().isEmpty());
        QVERIFY(Store::instance().outbox().isEmpty());
        const int disassembled = int(std::count_if(server.log().cbegin(), server.log().cend(), [](const auto& r) {
            return r.route.endsWith("/disassemble");
        }));
        QCOMPARE(disassembled, undone ? 1 : 0);
        // No ready bouquet may remain in either row: none was made in the first, and the one made
        // in the second was taken apart.
        QVERIFY(server.withData([](dev::DevServer& s) { return s.collection("org1", "composites").isEmpty(); }));
    }

    // Here assembly succeeds and the step after it fails. The cart must come back as it was, and
    // the bouquet already made must not stay on the server.
    void saleThatCannotBeStoredTakesItsBouquetsApart() {
        // The outbox document cannot be written: its temporary file's name is taken by a folder.
        QVERIFY(QDir().mkpath(_f->app->filePath("outbox") + ".tmp"));
        Cart& cart = tillCart();
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        const QJsonObject before = cart.toHeld();
        _f->press(Qt::Key_F2);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(_f->toasts()->text().startsWith(kestrova::tr("sale_save_failed")));
        QCOMPARE(cart.toHeld(), before);
        QVERIFY(!_f->till()->paying());
        QVERIFY(Store::instance().outbox().isEmpty());
        dev::DevServer& server = _f->app->server();
        // Polls because the toast may show before the server has finished taking the bouquet
        // apart.
        QVERIFY(ut::waitUntil([&] {
            return server.withData([](dev::DevServer& s) { return s.collection("org1", "composites").isEmpty(); });
        }));
        // Shows that the bouquet really was made. Without this, the empty list of composites would
        // also pass if assembly had never begun.
        QCOMPARE(server.log("POST", "/bouquet-listings/bl1/ensure-assembled").size(), 1);
    }

    // 1.5 × 12 345 = 18 517.5, which is charged as 18 518. The receipt, the payment and the total
    // stored by the service must all show the same whole sum, or they would disagree by half a
    // unit.
    void fractionalTotalIsChargedWhole() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"), 1.5);
        cart.setUnitPrice(cart.lines().first(), 12345); // 18 517.5
        _f->press(Qt::Key_F2);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->saleDoneOpen(); }));
        QCOMPARE(static_cast<SaleDone*>(_f->find("saleDone"))->receipt().total, 18518.0);
        QVERIFY(ut::waitUntil([&] { return _f->sales().size() == 1 && _f->sales().first().status == 201; }));
        const QJsonObject body = _f->sales().first().object();
        QCOMPARE(body.value("payments").toArray(),
                 (QJsonArray{QJsonObject{{"paymentMethodId", "pm2"}, {"amount", 18518}}}));
        const double stored = _f->app->server().withData(
            [](dev::DevServer& s) { return s.collection("org1", "sales").last().toObject().value("total").toDouble(); });
        QCOMPARE(stored, 18518.0);
    }

    // The sheet opens at 10 × 12 000 = 120 000, and the 10 % discount then brings the cart down to
    // 108 000. The cashier has agreed to the old sum, so the first accept must not sell.
    void totalChangedWhileTheSheetWasOpenAsksAgain() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"), 10); // 120 000
        _f->press(Qt::Key_F2);
        QVERIFY(_f->waitSheet());
        // The customer's full record arrives with a personal discount of 10 %.
        cart.setCustomer(QJsonObject{{"id", "c1"}, {"name", "Dilnoza"}, {"personalDiscount", 10}});
        QCOMPARE(cart.total(), 108000.0);
        QVERIFY(_f->accept());
        // Instead of a sale, a sheet with the new sum has to be open. The total is compared as
        // well, because an open sheet alone could still be the one showing 120 000.
        QVERIFY(ut::waitUntil([&] {
            return _f->sheetOpen() && ut::textOf(_f->find("payTotal")) == formatMoney(108000, Session::instance().currency());
        }));
        QVERIFY(_f->sales().isEmpty());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->sales().size() == 1; }));
        QCOMPARE(_f->sales().first().object().value("payments").toArray(),
                 (QJsonArray{QJsonObject{{"paymentMethodId", "pm2"}, {"amount", 108000}}}));
    }

    // What is sold is fixed when the sheet is accepted. The delayed answer keeps the assembly
    // pending long enough to change things around it.
    void whatArrivesDuringTheAssemblyIsNotSold() {
        dev::DevServer& server = _f->app->server();
        server.script("POST", "/bouquet-listings/bl1/ensure-assembled",
                      dev::Script{dev::Script::Action::Delay, 200, {}, 400, 1});
        Cart& cart = tillCart();
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        cart.add(CheckoutFixture::item("v1017"));
        // Taken before the sheet opens, so it is the sum without the discount that arrives later.
        const double total = cart.total();
        _f->press(Qt::Key_F2);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        // Paying with the sheet already closed marks the time when the assembly is still under
        // way. Input sent earlier could go to the sheet.
        QVERIFY(ut::waitUntil([&] { return _f->till()->paying() && !_f->sheetOpen(); }));

        // While the bouquet is being made: a scan, and the customer's full record with a discount.
        _f->search()->setFocus();
        ut::type(_f->search(), "4780123000014");
        ut::key(_f->search(), Qt::Key_Return);
        //X
        cart.setCustomer(QJsonObject{{"id", "c1"}, {"name", "Dilnoza"}, {"personalDiscount", 10}});

        QVERIFY(ut::waitUntil([&] { return _f->saleDoneOpen(); }));
        // Neither the scanned item nor anything else may be left over for the next sale.
        QVERIFY(cart.isEmpty());
        QVERIFY(ut::waitUntil([&] { return _f->sales().size() == 1; }));
        const QJsonObject sale = _f->sales().first().object();
        QStringList variants;
        for (const QJsonValue& v : sale.value("items").toArray()) variants << v.toObject().value("variantId").toString();
        // One bouquet and one plain item, as accepted; a third entry would be the scan. The
        // missing customerId and the unchanged sum show that the late customer was left out too.
        QCOMPARE(variants.size(), 2);
        QVERIFY(variants.first().startsWith("cmv"));
        QCOMPARE(variants.last(), QStringLiteral("v1017"));
        QVERIFY(!sale.contains("customerId"));
        QCOMPARE(sale.value("payments").toArray(),
                 (QJsonArray{QJsonObject{{"paymentMethodId", "pm2"}, {"amount", total}}}));
        QCOMPARE(static_cast<SaleDone*>(_f->find("saleDone"))->receipt().total, total);
    }

    // A sale belongs to the shop it was started in. If that shop is left while the bouquets are
    // being made, the sale has to be dropped with a message, whichever way the shop was left.
    void leavingTheShopDuringTheAssemblyStoresNothing_data() {
        QTest::addColumn<bool>("signOut"); // else a switch to the user's other shop
        // The assembly's answer lands after the service has moved the session to the other shop
        // and the till has let go of this one, before the new session is taken up: the token in
        // use is still the old one, which now speaks for the next shop.
        QTest::addColumn<bool>("landsMidSwitch");
        QTest::newRow("sign-out") << true << false;
        QTest::newRow("shop switch") << false << false;
        QTest::newRow("answer in the switch") << false << true;
    }
    void leavingTheShopDuringTheAssemblyStoresNothing() {
        QFETCH(bool, signOut);
        QFETCH(bool, landsMidSwitch);
        const Item extra = CheckoutFixture::item("v1017"); // the catalog goes with the shop
        dev::DevServer& server = _f->app->server();
        // Only the second listing is held back, so by the time the shop is left bl1 is already
        // made and bl2 is pending. The mid-switch row needs the longer delay, because the answer
        // must come after the first steps of the switch.
        server.script("POST", "/bouquet-listings/bl2/ensure-assembled",
                      dev::Script{dev::Script::Action::Delay, 200, {}, landsMidSwitch ? 4000 : 400, 1});
        Cart& cart = tillCart();
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        cart.addBouquet(CheckoutFixture::listing("bl2"));
        cart.add(extra);
        _f->press(Qt::Key_F2);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        // The request is logged before it is answered, so an entry here means that the assembly of
        // bl2 is under way.
        QVERIFY(ut::waitUntil([&] { return !server.log("POST", "/bouquet-listings/bl2/ensure-assembled").isEmpty(); }));
        if (signOut) {
            await(signOutFlow(_f->till()));
        } else if (landsMidSwitch) {
            // The switch's own steps, with the assembly's answer let in between them.
            auto moving = Api::instance().post(QStringLiteral("/auth/me/active-org"),
                                               QJsonObject{{"orgId", "org2"}}, false);
            const QJsonObject next = await(std::move(moving)).toObject();
            await(Store::instance().clearCatalog());
            QVERIFY(ut::waitUntil([&] {
                const auto answered = server.log("POST", "/bouquet-listings/bl2/ensure-assembled");
                // A status of 0 means the request has no answer yet. The new session is taken up
                // only once the answer is in and the till has stopped paying, which puts the
                // answer between the two halves of the switch.
                return !answered.isEmpty() && answered.last().status != 0 && !_f->till()->paying();
            }));
            ut::settle();
            Session::instance().forgetLocation();
            await(Session::instance().signIn(next));
        } else {
            QCOMPARE(await(switchShop("org2")), QString());
        }

        QVERIFY(ut::waitUntil([&] { return !_f->till()->paying(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("sale_shop_changed"));
        // Nothing queued, nothing sent with the next shop's token (a pass that sent it has ended).
        await(Store::instance().flush());
        QVERIFY(Store::instance().outbox().isEmpty());
        QVERIFY(Store::instance().rejected().isEmpty());
        QVERIFY(_f->sales().isEmpty());
        QVERIFY(!_f->saleDoneOpen());
        // The ready bouquet made for the shop left stays made: taking it apart now would go out
        // with the next shop's token, or with none.
        const auto log = server.log();
        QVERIFY(std::none_of(log.cbegin(), log.cend(), [](const auto& r) { return r.route.endsWith("/disassemble"); }));
        // The next shop's cart is its own: not locked, and nothing of the last sale comes back.
        QVERIFY(cart.isEmpty() && !cart.locked());
        // Adding an item shows that the cart takes changes again, and the count of 1 shows that no
        // line of the dropped sale came back with it.
        cart.add(extra);
        QCOMPARE(cart.lines().size(), 1);
    }

    void automaticPrinting_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("printer answers") << true;
        QTest::newRow("nothing listens") << false;
    }
    // Plays the printer with a local TCP server. A print that fails must not hold up the sale, so
    // the receipt view is expected in both rows and only the toast tells of the error.
    void automaticPrinting() {
        QFETCH(bool, listening);
        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost));
        // Called without a port, listen() takes any free one. The number has to be read before
        // close(), since a closed server reports port 0, and in the second row it then points to a
        // port where nothing listens.
        const quint16 port = printer.serverPort();
        if (!listening) printer.close();
        QByteArray received;
        bool closed = false;
        connect(&printer, &QTcpServer::newConnection, &printer, [&] {
            QTcpSocket* s = printer.nextPendingConnection();
            connect(s, &QIODevice::readyRead, s, [&, s] { received += s->readAll(); });
            // Reads what is left when the connection ends, then sets the flag. The bytes may come
            // in several pieces, so the comparison below waits for the flag and not for the first
            // data.
            connect(s, &QAbstractSocket::disconnected, s, [&, s] {
                received += s->readAll();
                closed = true;
            });
        });
        _f->plugins->preferences.insert("printer.host", "127.0.0.1");
        _f->plugins->preferences.insert("printer.port", port);
        _f->plugins->preferences.insert("printer.autoPrint", true);

        tillCart().add(CheckoutFixture::item("v1001"));
        _f->press(Qt::Key_F2);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->saleDoneOpen(); }));
        const ReceiptData receipt = static_cast<SaleDone*>(_f->find("saleDone"))->receipt();
        if (listening) {
            QVERIFY(ut::waitUntil([&] { return closed; }));
            // The expected bytes are encoded from the receipt on screen, so the paper and the
            // screen must agree. The width given here has to match the one automatic printing
            // uses.
            QCOMPARE(received, ReceiptPrinter::encode(receipt.toLines(32, Session::instance().currency())));
        } else {
            QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
            QVERIFY(_f->toasts()->isError());
            QVERIFY(_f->toasts()->text().startsWith(kestrova::tr("printer_error") + ": "));
        }
    }

    void checkoutStopsBeforeTheSheet() {
        // An empty cart: nothing at all.
        _f->press(Qt::Key_F12);
        // Lets pending events run first; otherwise a sheet that was about to open would be missed.
        ut::settle();
        QVERIFY(!_f->sheetOpen());

        // A bouquet without stems.
        Cart& cart = tillCart();
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        // Counts down so that the indexes still to come stay valid even if a part leaves the list
        // at zero. The signed qsizetype lets i reach -1 and end the loop.
        for (qsizetype i = cart.lines().first()->parts->size() - 1; i >= 0; --i)
            cart.setPartQty(cart.lines().first(), i, 0);
        _f->press(Qt::Key_F1);
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("bouquet_empty"));
        QVERIFY(!_f->sheetOpen());
        // Clears away the empty bouquet, which would otherwise stop the next checkout with the
        // same toast.
        cart.clear();

        // A variant the service no longer sells: the toast's action removes it.
        cart.add(CheckoutFixture::item("v1001"));
        cart.add(CheckoutFixture::item("v1017"));
        _f->app->server().withData([](dev::DevServer& s) { return s.remove("org1", "products", "p101"); });
        // Removing the product on the server does not by itself tell the till. validate() asks
        // about both variants, and v1001, sold under p101, is then listed as dead.
        await(TillData::instance().validate({"v1001", "v1017"}));
        QVERIFY(TillData::instance().deadVariants().contains("v1001"));
        _f->press(Qt::Key_F1);
        QWidget* action = nullptr;
        // The assignment inside the condition is intended: it keeps the button for the click
        // below, and a null pointer means keep waiting.
        QVERIFY(ut::waitUntil([&] { return (action = ut::findByText(_f->win.get(), kestrova::tr("fl_remove_dead"))); }));
        QVERIFY(!_f->sheetOpen());
        QVERIFY(ut::click(action));
        QCOMPARE(cart.lines().size(), 1);
        QCOMPARE(cart.lines().first()->item.variantId, QStringLiteral("v1017"));
    }

    // The snapshot is taken with an item and a customer set, and cancelling must leave the held
    // form the same.
    void cancelledSheetLeavesTheCart() {
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"));
        cart.setCustomer(QJsonObject{{"id", "c1"}, {"name", "Dilnoza"}});
        const QJsonObject before = cart.toHeld();
        _f->press(Qt::Key_F1);
        QVERIFY(_f->waitSheet());
        QVERIFY(ut::click(_f->find("payCancel")));
        QVERIFY(ut::waitUntil([&] { return !_f->sheetOpen(); }));
        QCOMPARE(cart.toHeld(), before);
        QVERIFY(_f->sales().isEmpty());
    }

    void orderFormTakesTheCart() {
        // Without an order form the till offers no order button.
        const OrderFormFactory registered = registerOrderForm({});
        tillCart().add(CheckoutFixture::item("v1001"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("tillOrder"); }));
        QVariant answer;
        // The form takes answer by reference and reads it when it closes, so one factory serves
        // both rounds below: first with no value, then with an order number.
        registerOrderForm([&answer](Cart&) -> QWidget* {
            auto* page = new QWidget;
            page->setObjectName("orderForm");
            // The close waits for the next turn of the event loop, since the page gets its route
            // only after the factory has returned it. With page as the context, the timer does
            // nothing if the page is already gone.
            QTimer::singleShot(0, page, [page, &answer] { ui::Route::of(page)->close(answer); });
            return page;
        });
        tillCart().add(CheckoutFixture::item("v1017"));
        QVERIFY(ut::waitUntil([&] { return _f->find("tillOrder"); }));

        QVERIFY(ut::click(_f->find("tillOrder"))); // closed without an order
        QVERIFY(ut::waitUntil([&] { return !_f->find("orderForm"); }));
        ut::settle();
        // Closing without a value means no order was made, so both items must still be in the
        // cart.
        QCOMPARE(tillCart().lines().size(), 2);

        answer = QStringLiteral("A-17");
        QVERIFY(ut::click(_f->find("tillOrder")));
        QVERIFY(ut::waitUntil([&] { return tillCart().isEmpty(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("order_created") + " №A-17");
        registerOrderForm(registered);
    }

    // Builds a receipt straight from the till's cart and a list of payments, without a sale: 2 ×
    // 12 000 = 24 000, less 4 000, gives 20 000.
    void receiptOfTheCart() {
        await(Session::instance().mergeOrg(QJsonObject{{"name", ""}}));
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1001"), 2);
        cart.setDiscount(4000, false);
        cart.setCustomer(QJsonObject{{"id", "c1"}, {"name", "Dilnoza"}});
        const ReceiptData r = Checkout::receiptFor(
            QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 20000}, {"tenderedAmount", 50000}},
                       QJsonObject{{"paymentMethodId", "gone"}, {"amount", 0}}});
        QCOMPARE(r.shopName, QStringLiteral("Kestrova"));
        QCOMPARE(r.customer, std::optional<QString>("Dilnoza"));
        QCOMPARE(r.lines, (QList<ReceiptLine>{{CheckoutFixture::item("v1001").title(), 2, 12000, 24000}}));
        QCOMPARE(r.subtotal, 24000.0);
        QCOMPARE(r.discount, 4000.0);
        QCOMPARE(r.total, 20000.0);
        // A known method appears under its name. The id "gone" matches no method, so its line
        // falls back to the general word for a payment, and without a tenderedAmount that field
        // stays unset.
        QCOMPARE(r.payments, (QList<ReceiptPayment>{{"Наличные", 20000, 50000.0}, {kestrova::tr("payment"), 0, {}}}));
        // The service gives out the number, so a receipt made before any sale is sent has none.
        QVERIFY(!r.number);
    }

private:
    std::unique_ptr<CheckoutFixture> _f;
};

// Supplies main() and the application object. The moc file included after it is needed because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
