// Parked receipts against the development server: the body of an upload, the service's answers,
// customers made offline, removal during an upload, the files and what is listed where.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Async.h"
#include "core/Disk.h"
#include "core/Session.h"
#include "core/Store.h"
#include "shell/ShopSwitcher.h"
#include "till/HeldSales.h"
#include "trade/Cart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
using Action = dev::Script::Action;

namespace {

// Broken JSON gives an empty object and a warning, not a test failure: the comparison that uses
// the object fails later, and the warning tells why. An array at the top level gives an empty
// object too, without a warning.
QJsonObject _parsed(const QByteArray& text) {
    QJsonParseError error;
    const QJsonObject out = QJsonDocument::fromJson(text, &error).object();
    if (error.error != QJsonParseError::NoError) qWarning() << "bad JSON in the test:" << error.errorString();
    return out;
}

// Keeps the order of the rows, so comparing the result checks sorting as well as membership. A row
// whose id is missing or is not a string shows up as an empty string instead of being skipped.
QStringList _ids(const QList<QJsonObject>& rows) {
    QStringList out;
    for (const QJsonObject& r : rows) out << r.value("id").toString();
    return out;
}

} // namespace

// A parked receipt moves through two lists, and the tests follow it. hold() puts it into
// entries(), kept in the file "held"; a pass of flush() posts it, and once accepted it leaves
// entries() for serverCopy(), kept in "held_server". all() is what the user sees: both lists
// together, limited to the current shop and location. The tests script the server's answers, then
// compare the lists, the files and the server's request log.
class TestHeldSales : public QObject {
    Q_OBJECT
private slots:
    // The singletons outlive a single test, so they are reset before the sign-in. The sync has to
    // come before any test body, because the tests dereference byVariant() without checking it.
    // The log is cleared last, so that the request counts in the tests start from zero.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _reset();
        await(Session::instance().signIn(_app->signIn()));
        await(Store::instance().sync());
        QVERIFY(!Store::instance().items().isEmpty());
        _app->server().clearLog();
    }
    // The singletons are reset while the server still exists; the fixture goes after them.
    void cleanup() {
        _reset();
        _app.reset();
    }

    void holdUploadsTheReceipt() {
        Cart cart;
        const Item rose = *Store::instance().byVariant("v1001");
        cart.add(rose, 0.25);
        // Half a unit, to show the rounding on upload: 1250.5 is sent as 1251, and the custom
        // total 99999.5 below as 100000. The quantity 0.25 is sent as it is.
        cart.setUnitPrice(cart.lines().first(), 1250.5);
        cart.setCustomer(_parsed(R"({"id": "cu1", "name": "Дилноза Юсупова", "phone": "+998901112233",
                                     "personalDiscount": 5})"));
        cart.setDiscount(10, true);
        cart.setCustomTotal(99999.5);

        await(HeldSales::instance().hold(cart, "  Table 3 ", "  call first  "));
        // Read before the upload has been answered: hold() returns once the receipt is parked,
        // with label and notes trimmed and the state "pending".
        const QJsonObject parked = HeldSales::instance().entries().value(0);
        QCOMPARE(parked.value("label").toString(), QStringLiteral("Table 3"));
        QCOMPARE(parked.value("notes").toString(), QStringLiteral("call first"));
        QCOMPARE(parked.value("orgId").toString(), QStringLiteral("org1"));
        QCOMPARE(parked.value("state").toString(), QStringLiteral("pending"));
        await(HeldSales::instance().flush());

        const auto posts = _app->server().log("POST", "/held-sales");
        // hold() starts an upload by itself, so the explicit flush() must not send the receipt a
        // second time.
        QCOMPARE(posts.size(), 1);
        // Comparing whole objects ignores the order of keys but fails on a missing or extra one.
        // So this also checks that the customer goes up as an id alone, without name, phone or
        // personal discount.
        QCOMPARE(posts.first().object(), _parsed(R"({
            "locationId": "loc1", "customerId": "cu1", "label": "Table 3", "notes": "call first",
            "items": [{"productId": "p101", "variantId": "v1001", "productName": "Роза Red Naomi",
                       "variantName": "40 см", "quantity": 0.25, "unitPrice": 1251, "discount": 0,
                       "barcode": "4780123000014"}],
            "meta": {"orderDiscount": 10, "orderDiscountMode": "percent", "customTotal": 100000}})"));

        // Accepted: the receipt now lives on the service and in its copy, listed with its holder.
        QVERIFY(HeldSales::instance().entries().isEmpty());
        // The same receipt is still listed once, now with the source "server": accepting it moves
        // it from one list to the other, and the two files checked below change in the same way.
        const QList<QJsonObject> all = HeldSales::instance().all();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().value("source").toString(), QStringLiteral("server"));
        QVERIFY(!all.first().value("heldBy").toString().isEmpty());
        QCOMPARE(Disk::readNow("held").toArray(), QJsonArray());
        QCOMPARE(Disk::readNow("held_server").toArray().size(), 1);
    }

    void blankLabelAndNotes() {
        Cart cart;
        cart.add(*Store::instance().byVariant("v1001"));
        Api::instance().setToken({}); // kept local
        // Notes are put into the cart by way of its own snapshot: toHeld() writes it, the test
        // adds the notes, and restore() reads it back.
        QJsonObject snapshot = cart.toHeld();
        snapshot.insert("notes", "the cart's own");
        QVERIFY(cart.restore(snapshot, [](const QString& id) -> const Item* {
            // restore() wants a pointer, so the item has to outlive the lambda's return; the
            // static keeps it. Each lookup overwrites the item before it, which is enough for this
            // cart with its single line.
            static std::optional<Item> item;
            item = Store::instance().byVariant(id);
            return item ? &*item : nullptr;
        }).ok());
        await(HeldSales::instance().hold(cart, "   ", "   "));
        const QJsonObject parked = HeldSales::instance().entries().value(0);
        // A blank label is stored as an explicit null. isNull() is false for a missing key, so
        // this also checks that the key is there.
        QVERIFY(parked.value("label").isNull());
        // Blank notes passed to hold() do not wipe the notes the cart already carries.
        QCOMPARE(parked.value("notes").toString(), QStringLiteral("the cart's own"));
        QVERIFY(parked.contains("locationId") && parked.contains("savedAt"));
        QVERIFY(parked.value("savedAt").toString().endsWith("Z"));
    }

    // Two outcomes are expected. With "error" the service has judged the receipt and refused it,
    // so sending it again is pointless; with "pending" the answer says nothing about the receipt
    // itself, so it is kept for another pass. The error column is compared for "error" rows;
    // "pending" rows must carry no error key at all.
    void answersOfTheService_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("error");
        // The names of the short products become the error text in place of the message; the entry
        // without a productName is left out, which gives "Роза, Тюльпан".
        QTest::newRow("shortages") << 422
                                   << QByteArray(R"({"message": "Not enough stock", "shortages": [
                                        {"productName": "Роза"}, {"variantId": "x"}, {"productName": "Тюльпан"}]})")
                                   << false << "error" << "Роза, Тюльпан";
        QTest::newRow("nameless shortages") << 422 << QByteArray(R"({"message": "m", "shortages": [{}]})") << false
                                            << "error" << "";
        QTest::newRow("refused") << 400 << QByteArray(R"({"message": "Bad receipt"})") << false << "error"
                                 << "Bad receipt";
        QTest::newRow("server error") << 500 << QByteArray("{}") << false << "pending" << "";
        QTest::newRow("unavailable") << 503 << QByteArray("{}") << false << "pending" << "";
        QTest::newRow("time-out") << 408 << QByteArray("{}") << false << "pending" << "";
        QTest::newRow("too many") << 429 << QByteArray("{}") << false << "pending" << "";
        // This 409 means that an earlier request with the same key is still being handled, so the
        // receipt stays pending although the status is a 4xx.
        QTest::newRow("in progress") << 409 << QByteArray(R"({"code": "IDEMPOTENCY_IN_PROGRESS"})") << false
                                     << "pending" << "";
        // The connection is dropped, so the status and body of this row are not used.
        QTest::newRow("no answer") << 0 << QByteArray() << true << "pending" << "";
    }
    void answersOfTheService() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, state);
        QFETCH(QString, error);
        // Two receipts, because the state of the second one shows whether the pass went on after
        // the first answer or stopped there.
        _holdOffline(2);
        const QJsonValue answer = QJsonDocument::fromJson(body).object();
        // The script's last argument, -1, keeps it in force until clearScripts(), so both receipts
        // and any later pass meet the same answer. A 1 there applies it to one request.
        _app->server().script("POST", "/held-sales",
                              drop ? dev::Script{Action::Drop, 0, {}, 0, -1}
                                   : dev::Script{Action::Answer, status, answer, 0, -1});
        await(HeldSales::instance().flush());

        const QList<QJsonObject> entries = HeldSales::instance().entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.first().value("state").toString(), state);
        if (state == "error") {
            QCOMPARE(entries.first().value("error").toString(), error);
            // A refusal does not stop the pass; an error entry is never sent again.
            QCOMPARE(entries.last().value("state").toString(), QStringLiteral("error"));
            // The count is taken after the first pass and must be the same after the second, which
            // proves that entries in the "error" state are skipped.
            const qsizetype sent = _app->server().log("POST", "/held-sales").size();
            await(HeldSales::instance().flush());
            QCOMPARE(_app->server().log("POST", "/held-sales").size(), sent);
        } else {
            QVERIFY(!entries.first().contains("error"));
            QCOMPARE(entries.last().value("state").toString(), QStringLiteral("pending"));
            // The pass ended at the first entry; the next pass starts from it again.
            _app->server().clearScripts();
            // With the script gone both receipts are accepted in one pass: entries() goes from 2
            // to 0 and the service's copy from 0 to 2.
            await(HeldSales::instance().flush());
            QVERIFY(HeldSales::instance().entries().isEmpty());
            QCOMPARE(HeldSales::instance().serverCopy().size(), 2);
        }
        // Holds for both outcomes: the file has 2 rows after a refusal and 0 after the successful
        // second pass.
        QCOMPARE(Disk::readNow("held").toArray().size(), HeldSales::instance().entries().size());
    }

    // The same refusal without a script: the development server checks its own stock, finds 80
    // where 81 are asked for, and its real answer has to yield the product's name as the error.
    void shortageOfTheDevelopmentServer() {
        Cart cart;
        cart.add(*Store::instance().byVariant("v1002"), 81); // 80 at loc1
        await(HeldSales::instance().hold(cart));
        await(HeldSales::instance().flush());
        const QJsonObject parked = HeldSales::instance().entries().value(0);
        QCOMPARE(parked.value("state").toString(), QStringLiteral("error"));
        QCOMPARE(parked.value("error").toString(), QStringLiteral("Роза Red Naomi"));
    }

    void waitsForACustomerMadeOffline() {
        _app->server().script("POST", "/customers", dev::Script{Action::Drop, 0, {}, 0, -1});
        const QJsonObject local = await(Store::instance().addCustomer("Нодира", "+998900000777"));
        // Waits for the dropped attempt to have happened, as dropped requests are logged too.
        // Otherwise the script could be cleared later without the customer ever having failed to
        // go up.
        QVERIFY(AppFixture::settle([this] { return !_app->server().log("POST", "/customers").isEmpty(); }));
        QCOMPARE(Store::instance().customerOutbox().size(), 1);

        Cart cart;
        cart.add(*Store::instance().byVariant("v1001"));
        cart.setCustomer(local);
        await(HeldSales::instance().hold(cart));
        Cart second;
        // This receipt has no customer and could go up alone. It is held back because a pass works
        // in order and ends at the first receipt that has to wait.
        second.add(*Store::instance().byVariant("v1005"));
        await(HeldSales::instance().hold(second));
        await(HeldSales::instance().flush());
        // The customer is not at the service: neither this receipt nor the one behind it goes up.
        QVERIFY(_app->server().log("POST", "/held-sales").isEmpty());
        QCOMPARE(HeldSales::instance().entries().size(), 2);

        _app->server().clearScripts();
        // The customer goes first: the receipt can be sent only after the outbox is empty and the
        // service has an id for the customer.
        await(Store::instance().flush());
        QVERIFY(Store::instance().customerOutbox().isEmpty());
        // The cart holds the id made at the till, so the service's id is looked up by name in the
        // server's own data. An empty string means the customer did not arrive, which the check
        // below catches.
        const QString serviceId = _app->server().withData([](dev::DevServer& s) {
            for (const QJsonValue& v : s.collection("org1", "customers"))
                if (v.toObject().value("name").toString() == QStringLiteral("Нодира"))
                    return v.toObject().value("id").toString();
            return QString();
        });
        QVERIFY(!serviceId.isEmpty());
        await(HeldSales::instance().flush());
        const auto posts = _app->server().log("POST", "/held-sales");
        QCOMPARE(posts.size(), 2);
        // The receipt was parked with the till's id, and the service's id takes its place at
        // upload. The order of parking is kept: the receipt with the customer is first, the one
        // without is last.
        QCOMPARE(posts.first().object().value("customerId").toString(), serviceId);
        QVERIFY(!posts.last().object().contains("customerId"));
    }

    // The counterpart of waiting for an offline customer: this one is marked as local, but its id
    // is not in the outbox, so waiting would never end. The receipt is sent without customerId
    // instead of blocking the ones behind it.
    void unknownCustomerGoesUpWithout() {
        Cart cart;
        cart.add(*Store::instance().byVariant("v1001"));
        cart.setCustomer(_parsed(R"({"id": "gone-client-id", "name": "X", "_local": true})"));
        await(HeldSales::instance().hold(cart));
        await(HeldSales::instance().flush());
        const auto posts = _app->server().log("POST", "/held-sales");
        QCOMPARE(posts.size(), 1);
        QVERIFY(!posts.first().object().contains("customerId"));
    }

    void removedWhileUploading() {
        _app->server().script("POST", "/held-sales", dev::Script{Action::Delay, 200, {}, 300, 1});
        Cart cart;
        cart.add(*Store::instance().byVariant("v1001"));
        await(HeldSales::instance().hold(cart));
        // The removal has to fall inside the upload. uploadingId() has a value while a request is
        // on its way, and the delayed answer keeps that window open.
        QVERIFY(AppFixture::settle([] { return HeldSales::instance().uploadingId().has_value(); }));
        await(HeldSales::instance().remove(HeldSales::instance().all().first()));
        QVERIFY(HeldSales::instance().all().isEmpty());
        // Waits for the running pass to end, so that the late acceptance has been handled before
        // the server is looked at.
        await(HeldSales::instance().flush());

        // The service took it after the user removed it: it is deleted there again and never listed.
        QVERIFY(AppFixture::settle([this] { return _serverRows() == 0; }));
        QVERIFY(HeldSales::instance().serverCopy().isEmpty());
        // A fresh read of the list proves that the receipt is gone from the service too, not
        // merely hidden at the till.
        await(HeldSales::instance().refresh());
        QVERIFY(HeldSales::instance().all().isEmpty());
    }

    void takenBackDuringAPassIsNotSent() {
        _holdOffline(2);
        const QString first = HeldSales::instance().entries().at(0).value("id").toString();
        _app->server().script("POST", "/held-sales", dev::Script{Action::Delay, 200, {}, 300, 1});
        // A QCoro task starts running at once, so the pass is already under way here. The task is
        // kept to be awaited after the second receipt has been removed.
        QCoro::Task<> pass = HeldSales::instance().flush();
        QVERIFY(AppFixture::settle([&] { return HeldSales::instance().uploadingId() == first; }));
        // The second receipt is taken back into a cart while the first one is on its way.
        const QList<QJsonObject> all = HeldSales::instance().all();
        for (const QJsonObject& e : all)
            if (e.value("id").toString() != first) await(HeldSales::instance().remove(e));
        // The pass must look at the current entries before each upload. If it worked from a list
        // made at its start, it would still send the second receipt and the log would show 2 posts
        // instead of 1.
        await(std::move(pass));
        QCOMPARE(_app->server().log("POST", "/held-sales").size(), 1);
        QCOMPARE(_serverRows(), 1);
        QVERIFY(HeldSales::instance().entries().isEmpty());
        QCOMPARE(HeldSales::instance().all().size(), 1);
    }

    void removingAServerEntry() {
        Cart cart;
        cart.add(*Store::instance().byVariant("v1001"));
        await(HeldSales::instance().hold(cart));
        await(HeldSales::instance().flush());
        // The script below is bound to the receipt's id at the service, which exists only after
        // the upload.
        QCOMPARE(_serverRows(), 1);
        // Offline: the deletion waits in the write queue and the receipt is gone at once.
        _app->server().script("DELETE", "/held-sales/" + HeldSales::instance().serverCopy().first().value("id").toString(),
                              dev::Script{Action::Drop, 0, {}, 0, 1});
        await(HeldSales::instance().remove(HeldSales::instance().all().first()));
        QVERIFY(HeldSales::instance().all().isEmpty());
        QCOMPARE(Offline::instance().queue().size(), 1);
        QCOMPARE(_serverRows(), 1);
        // The drop applied to a single request, so the queued deletion now gets through: the
        // server's rows go from 1 to 0.
        await(Offline::instance().flush());
        QCOMPARE(_serverRows(), 0);
    }

    // A receipt removed again while its deletion waits in the queue is not deleted twice.
    void aServerEntryRemovedTwiceOfflineIsDeletedOnce() {
        Cart cart;
        cart.add(*Store::instance().byVariant("v1001"));
        await(HeldSales::instance().hold(cart));
        await(HeldSales::instance().flush());
        // Taken before the first removal and used for both, since after the first one all() no
        // longer lists the receipt.
        const QJsonObject entry = HeldSales::instance().all().first();
        const QString path = "/held-sales/" + entry.value("id").toString();
        _app->server().script("DELETE", path, dev::Script{Action::Drop, 0, {}, 0, -1});
        await(HeldSales::instance().remove(entry));
        await(HeldSales::instance().remove(entry)); // a second view still listed it
        QCOMPARE(Offline::instance().queue().size(), 1);
        _app->server().clearScripts();
        await(Offline::instance().flush());
        QCOMPARE(_serverRows(), 0);
        // Dropped attempts are logged as well, so only the last request is checked. Integer
        // division accepts any 2xx status, for example 204 / 100 = 2.
        QCOMPARE(_app->server().log("DELETE", path).last().status / 100, 2);
    }

    void aReadInFlightDoesNotBringARemovedReceiptBack() {
        Cart cart;
        cart.add(*Store::instance().byVariant("v1001"));
        await(HeldSales::instance().hold(cart));
        await(HeldSales::instance().flush());
        QCOMPARE(_serverRows(), 1);
        // The list is read before the deletion reaches the service and arrives after it.
        const QJsonArray before = _app->server().withData([](dev::DevServer& s) { return s.collection("org1", "held-sales"); });
        QCOMPARE(before.size(), 1);
        // The answer is fixed to the rows as they were before the deletion and arrives late.
        // Stored as it stands, it would list the removed receipt again.
        _app->server().script("GET", "/held-sales", dev::Script{Action::Answer, 200, before, 400, 1});
        bool refreshed = false;
        // The flag is passed as a parameter because parameters are copied into the coroutine's
        // frame. A capture would live in the lambda, a temporary that is destroyed at the end of
        // this statement while the coroutine is still suspended.
        spawn([](bool* done) -> QCoro::Task<> {
            co_await HeldSales::instance().refresh();
            *done = true;
        }(&refreshed));
        // The removal must not start before the read has been sent, or the two would not overlap.
        QTRY_VERIFY(_app->server().log("GET", "/held-sales").size() == 1);
        await(HeldSales::instance().remove(HeldSales::instance().all().first()));
        // The deletion has reached the service, while the answer still on its way contains the
        // receipt. Waiting for the flag next makes sure that this answer has been processed before
        // the lists are checked.
        QCOMPARE(_serverRows(), 0);
        QTRY_VERIFY(refreshed);
        QVERIFY(HeldSales::instance().all().isEmpty());
        QVERIFY(HeldSales::instance().serverCopy().isEmpty());
    }

    void filesSurviveAReload() {
        _holdOffline(1);
        Api::instance().setToken(_token);
        _app->server().withData([](dev::DevServer& s) {
            s.insert("org1", "held-sales", _parsed(R"({"id": "hs-old", "createdAt": "2020-01-01T10:00:00.000Z",
                "locationId": "loc1", "label": "Old", "heldBy": {"name": "Anna"}, "customer": null,
                "items": [{"productId": "p101", "variantId": "v1001", "productName": "Роза", "quantity": 2,
                           "unitPrice": 1000}], "meta": {}})"));
            return 0;
        });
        // Keeps the local receipt local: a pass started along the way gets a 503 and leaves it
        // pending, so both lists have one row to compare after the reload.
        _app->server().script("POST", "/held-sales", dev::Script{Action::Answer, 503, {}, 0, -1});
        await(HeldSales::instance().refresh());
        const QList<QJsonObject> local = HeldSales::instance().entries();
        const QList<QJsonObject> server = HeldSales::instance().serverCopy();
        QCOMPARE(_ids(server), QStringList{"hs-old"});
        // The service's row has no total; it is worked out from the lines, 2 × 1000 = 2000.
        QCOMPARE(server.first().value("total").toDouble(), 2000.0);

        // Drops what is in memory, so load() can only take its rows from the two files.
        HeldSales::resetForTests();
        await(HeldSales::instance().load());
        QCOMPARE(HeldSales::instance().entries(), local);
        QCOMPARE(HeldSales::instance().serverCopy(), server);
        const QList<QJsonObject> all = HeldSales::instance().all();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.first().value("source").toString(), QStringLiteral("local")); // newest first
        QCOMPARE(all.last().value("source").toString(), QStringLiteral("server"));

        // Leaving the shop forgets the service's copy only.
        await(Store::instance().clearCatalog());
        QVERIFY(HeldSales::instance().serverCopy().isEmpty());
        QVERIFY(!Disk::exists("held_server"));
        // Receipts not yet sent exist nowhere else, so they must outlive the change of shop; the
        // service's copy can be read again.
        QCOMPARE(HeldSales::instance().entries(), local);
    }

    void aSwitchDuringAListReadLeavesTheNewShopAlone() {
        _app->server().withData([](dev::DevServer& s) {
            s.insert("org1", "held-sales", _parsed(R"({"id": "hs-old", "createdAt": "2020-01-01T10:00:00.000Z",
                "locationId": "loc1", "label": "Old", "customer": null,
                "items": [{"productId": "p101", "variantId": "v1001", "productName": "Роза", "quantity": 2,
                           "unitPrice": 1000}], "meta": {}})"));
            return 0;
        });
        _app->server().script("GET", "/held-sales", dev::Script{Action::Delay, 200, {}, 300, 1});
        QCoro::Task<> refresh = HeldSales::instance().refresh();
        // The read for org1 must have been sent before the switch starts, so that its answer comes
        // back when org2 is the current shop.
        QVERIFY(AppFixture::settle([this] { return !_app->server().log("GET", "/held-sales").isEmpty(); }));
        QCOMPARE(await(switchShop("org2")), QString());
        // The late answer is awaited before the checks. It must be dropped, in memory and on disk,
        // or org1's receipt would appear in org2.
        await(std::move(refresh));
        QVERIFY(HeldSales::instance().serverCopy().isEmpty());
        QVERIFY(HeldSales::instance().all().isEmpty());
        QVERIFY(!Disk::exists("held_server"));
    }

    void nothingIsReadBackForAShopBeingLeft() {
        await(HeldSales::instance().load());
        // The clear hooks have run; signing in to the next shop or out comes next.
        await(Store::instance().clearCatalog());
        // The session still belongs to the old shop here, so a read would succeed and write its
        // receipts back right after they were cleared. The empty log shows that no request is even
        // sent.
        await(HeldSales::instance().refresh());
        QVERIFY(_app->server().log("GET", "/held-sales").isEmpty());
        QVERIFY(!Disk::exists("held_server"));
    }

    // Unlike the 400 in answersOfTheService, a 401 concerns the session and not the receipt, so
    // the receipt stays pending without an error text.
    void anExpiredSessionKeepsTheReceiptForTheNextSignIn() {
        _holdOffline(1);
        _app->server().script("POST", "/held-sales",
                              dev::Script{Action::Answer, 401, QJsonObject{{"message", "Unauthorized"}}, 0, 1});
        await(HeldSales::instance().flush());
        QCOMPARE(HeldSales::instance().entries().size(), 1);
        QCOMPARE(HeldSales::instance().entries().first().value("state").toString(), QStringLiteral("pending"));
        QVERIFY(!HeldSales::instance().entries().first().contains("error"));

        await(Session::instance().signIn(_app->signIn()));
        await(HeldSales::instance().flush());
        QVERIFY(HeldSales::instance().entries().isEmpty());
        QCOMPARE(_serverRows(), 1);
        // One post was answered with 401 and one was accepted after the new sign-in.
        QCOMPARE(_app->server().log("POST", "/held-sales").size(), 2);
    }

    void whatIsListedAndSent() {
        const QJsonObject line = _parsed(R"({"variantId": "v1001", "productId": "p101", "name": "Роза",
                                             "quantity": 1, "unitPrice": 12000})");
        // Builds an entry as the file "held" stores it; shop, location and time are what the cases
        // differ in. A null shop or location means that the entry is not bound to one.
        auto entry = [&](const QString& id, const QJsonValue& org, const QJsonValue& location, const QString& at) {
            return QJsonObject{{"id", id}, {"savedAt", at}, {"label", QJsonValue::Null}, {"locationId", location},
                               {"orgId", org}, {"state", "pending"}, {"lines", QJsonArray{line}},
                               {"discountInput", 0}, {"discountIsPercent", false}, {"customer", QJsonValue::Null},
                               {"total", 12000}};
        };
        const QJsonValue none = QJsonValue::Null;
        QJsonArray file{entry("here", "org1", "loc1", "2024-01-01T10:00:00.000Z"),
                        entry("other-shop", "org2", "loc1", "2024-01-01T11:00:00.000Z"),
                        entry("other-place", "org1", "loc2", "2024-01-01T12:00:00.000Z"),
                        entry("anywhere", none, none, "2024-01-01T13:00:00.000Z")};
        Disk::writeNow("held", file);
        await(HeldSales::instance().load());
        // At loc1 the entry of org2 and the one of loc2 are hidden, while the unbound entry is
        // shown everywhere. The order is newest first: 13:00 before 10:00.
        QCOMPARE(_ids(HeldSales::instance().all()), (QStringList{"anywhere", "here"}));
        // Without a location the whole shop is listed, so the loc2 entry appears between the
        // others by its time, 12:00. The entry of org2 stays hidden.
        await(Session::instance().setLocation(QString()));
        QCOMPARE(_ids(HeldSales::instance().all()), (QStringList{"anywhere", "other-place", "here"}));
        // Has to be set again before the flush, because the entry without a location is sent to
        // the current one.
        await(Session::instance().setLocation("loc1"));

        await(HeldSales::instance().flush());
        // Every entry of this shop goes up, each to its own location; the other shop's waits.
        QStringList locations;
        for (const auto& post : _app->server().log("POST", "/held-sales"))
            locations << post.object().value("locationId").toString();
        // Sending follows the order of the file, not that of the list: "here" to loc1,
        // "other-place" to loc2, then "anywhere" to the current loc1.
        QCOMPARE(locations, (QStringList{"loc1", "loc2", "loc1"}));
        QCOMPARE(_ids(HeldSales::instance().entries()), QStringList{"other-shop"});
    }

    // Rows may come as a plain array or under "data"; any other shape counts as an empty list. A
    // row marked "_queued" is left out.
    void readingTheServiceList_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("ids");
        const QByteArray row = R"({"id": "a", "items": []})";
        const QByteArray queued = R"({"id": "q", "items": [], "_queued": true})";
        QTest::newRow("list") << "[" + row + "," + queued + "]" << QStringList{"a"};
        QTest::newRow("page") << R"({"data": [)" + row + "]}" << QStringList{"a"};
        QTest::newRow("map without data") << QByteArray(R"({"rows": []})") << QStringList{};
        QTest::newRow("text") << QByteArray(R"("nothing")") << QStringList{};
    }
    void readingTheServiceList() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, ids);
        // An earlier copy on disk, which a successful read has to replace even when the answer
        // yields no rows.
        Disk::writeNow("held_server", QJsonArray{_parsed(R"({"id": "before"})")});
        // The answer is wrapped in an array and taken out again, so that a bare string such as
        // "nothing" can be parsed like the other cases.
        const QJsonValue body = QJsonDocument::fromJson("[" + answer + "]").array().first();
        _app->server().script("GET", "/held-sales", dev::Script{Action::Answer, 200, body, 0, -1});
        await(HeldSales::instance().refresh());
        QCOMPARE(_ids(HeldSales::instance().serverCopy()), ids);
        QCOMPARE(_app->server().log("GET", "/held-sales").first().query.value("locationId"), QStringLiteral("loc1"));

        // A failed read keeps the copy.
        _app->server().script("GET", "/held-sales", dev::Script{Action::Answer, 500, {}, 0, -1});
        await(HeldSales::instance().refresh());
        QCOMPARE(_ids(HeldSales::instance().serverCopy()), ids);
    }

    // The way back from the service's format. The number 17 becomes the text "17", heldBy shrinks
    // to the name, and the customer keeps id, name and phone but loses the personal discount. The
    // second item has no ids of its own: its name leads to meta.bouquets, which supplies the
    // listing id and the parts. With no orderDiscountMode the discount counts as a percentage.
    void fromTheService() {
        const QJsonObject row = _parsed(R"({
            "id": 17, "createdAt": "2024-05-01T09:00:00.000Z", "label": "L", "notes": "N", "locationId": "loc1",
            "heldBy": {"id": "u1", "name": "Anna"},
            "customer": {"id": "cu1", "name": "Dilnoza", "phone": "+998", "personalDiscount": 50},
            "items": [
                {"productId": "p101", "variantId": "v1001", "productName": "Роза", "variantName": "40 см",
                 "quantity": 2, "unitPrice": 1000, "discount": 0, "groupLabel": "A"},
                {"productName": "Букет", "quantity": 1, "unitPrice": 5000}
            ],
            "meta": {"orderDiscount": 10, "groupPrices": {"A": 1500},
                     "bouquets": {"Букет": {"listingId": "bl1", "stock": 0, "assembled": 0, "components": [
                        {"variantId": "v1001", "productName": "Роза", "variantName": null, "quantity": 3,
                         "originalQty": 3, "unitPrice": 1000, "imageUrl": null}]}}}})");
        const QJsonObject expected = _parsed(R"({
            "id": "17", "savedAt": "2024-05-01T09:00:00.000Z", "label": "L", "notes": "N", "locationId": "loc1",
            "heldBy": "Anna",
            "lines": [
                {"variantId": "v1001", "productId": "p101", "name": "Роза", "variantName": "40 см",
                 "quantity": 2, "unitPrice": 1000, "group": "A"},
                {"variantId": "bouquet:bl1", "listingId": "bl1", "name": "Букет", "quantity": 1, "unitPrice": 5000,
                 "parts": [{"variantId": "v1001", "name": "Роза", "variantName": null, "quantity": 3,
                            "originalQty": 3, "unitPrice": 1000}]}
            ],
            "discountInput": 10, "discountIsPercent": true,
            "customer": {"id": "cu1", "name": "Dilnoza", "phone": "+998"},
            "groupPrices": {"A": 1500},
            "total": 5850})");
        // The total follows from the group price: group A costs 1500 instead of 2 × 1000, the
        // bouquet adds 5000, and 10% off 6500 leaves 5850.
        QCOMPARE(heldFromServer(row), expected);
    }

    // The opposite direction, with amounts rounded to whole units: 5000.5 to 5001, 7000.4 to 7000.
    // The null label and the blank notes are left out. A bouquet is sent under its listing id
    // without a variantId, and its parts go to meta.bouquets under its name. The line without a
    // productId still goes up, with an empty one.
    void toTheServiceWithBouquets() {
        const QJsonObject entry = _parsed(R"({
            "id": "x", "label": null, "notes": "  ", "discountInput": 500, "discountIsPercent": false,
            "groupPrices": {"A": 1500.5}, "finalTotal": 7000.4,
            "lines": [
                {"variantId": "bouquet:bl1", "listingId": "bl1", "name": "Букет", "quantity": 1, "unitPrice": 5000.5,
                 "group": "A", "parts": [{"variantId": "v1001", "name": "Роза", "variantName": null, "quantity": 4,
                                          "originalQty": 3, "unitPrice": 1000.5}]},
                {"variantId": "v9999", "name": "Gone", "quantity": 1, "unitPrice": 10}
            ]})");
        QCOMPARE(heldToServer(entry, "loc2", std::nullopt), _parsed(R"({
            "locationId": "loc2",
            "items": [
                {"productId": "bl1", "productName": "Букет", "quantity": 1, "unitPrice": 5001, "groupLabel": "A"},
                {"productId": "", "variantId": "v9999", "productName": "Gone", "quantity": 1, "unitPrice": 10,
                 "discount": 0}
            ],
            "meta": {"orderDiscount": 500, "orderDiscountMode": "amount", "groupPrices": {"A": 1501},
                     "finalTotalOverride": 7000,
                     "bouquets": {"Букет": {"listingId": "bl1", "stock": 0, "assembled": 0, "components": [
                        {"variantId": "v1001", "productName": "Роза", "variantName": null, "quantity": 4,
                         "originalQty": 3, "unitPrice": 1001, "imageUrl": null}]}}}})"));
    }

private:
    // Parks `n` one-line receipts without a signed-in user, so that nothing is sent yet.
    void _holdOffline(int n) {
        // The token is kept and put back at the end, so the caller is signed in again and chooses
        // when the upload starts. The variants alternate between v1001 and v1005, which makes two
        // neighbouring receipts differ.
        _token = Api::instance().token();
        Api::instance().setToken({});
        for (int i = 0; i < n; ++i) {
            Cart cart;
            cart.add(*Store::instance().byVariant(i % 2 ? "v1005" : "v1001"));
            await(HeldSales::instance().hold(cart));
        }
        Api::instance().setToken(_token);
    }
    // Counts the receipts in the server's own data instead of sending a request, so the request
    // log that the tests count stays as it is. The cast to int lets QCOMPARE take plain literals,
    // as both sides need the same type.
    int _serverRows() {
        return _app->server().withData([](dev::DevServer& s) { return int(s.collection("org1", "held-sales").size()); });
    }
    // Used before and after each test, so that neither a test that ended early nor the one before
    // it leaves receipts, catalogue or session behind.
    static void _reset() {
        HeldSales::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
    }

    std::unique_ptr<AppFixture> _app;
    // The token set aside by _holdOffline(); empty in tests that do not call it.
    QString _token;
};

// Runs on a QCoreApplication without a GUI, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TestHeldSales)
#include "tst_heldsales.moc"
