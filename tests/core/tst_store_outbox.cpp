// Store's outboxes against the development server: sales, cash shifts and customers made at the
// till reach the service once, in order, also after a time without network.
#include "tst_store_support.h"

#include "core/Api.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "routes/StoreRoutes.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Matches a version 4 UUID in lower case: the third group starts with 4 and the fourth with 8, 9,
// a or b. Both ends are anchored, so an id with a local prefix or in upper case does not pass.
const QRegularExpression _uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

// Lists the logged requests as "METHOD route" in the order the server received them. GETs are left
// out, so the reads a sync makes cannot disturb a comparison of the order of writes.
QStringList _writes(dev::DevServer& s) {
    QStringList out;
    for (const auto& r : s.log())
        if (r.method != "GET") out << r.method + " " + r.route;
    return out;
}

// Reads a collection from the server's own data through withData, so a check against it shows what
// the service really stored, whatever the till believes.
QJsonArray _serverRows(dev::DevServer& s, const QString& collection, const QString& org = "org1") {
    return s.withData([&](dev::DevServer& d) { return d.collection(org, collection); });
}

} // namespace

// Each test drives the Store singleton against a development server owned by the fixture, and
// compares up to four places: the lists in memory, the files in the data folder, the server's
// request log and the server's data. Awaiting a Store call shows the state right after queueing;
// StoreFixture::settle() then gives the sending passes their turn. Checks of the queued state
// therefore have to stand before settle, and checks of what was sent after it.
class TestStoreOutbox : public QObject {
    Q_OBJECT
private slots:
    // The order matters: the sync needs the signed-in user and loads the catalog whose stock the
    // tests read, and the log is cleared last so that counts of requests start at zero for the
    // test itself.
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        await(Store::instance().sync());
        _f->server().clearLog();
    }
    void cleanup() { _f.reset(); }

    void aSaleIsQueuedAtOnceAndSentWithItsClientId() {
        Store& store = Store::instance();
        const double before = itemOf("v1002").stock.value("loc1");
        const QString id = await(store.addSale(salePayload("loc1", {{"v1002", 2}}), saleMeta()));
        QVERIFY(_uuid.match(id).hasMatch());
        // Queued and applied before anything is sent.
        QCOMPARE(store.outbox().size(), 1);
        // The entry is taken before settle, because the pass that addSale starts removes it once
        // the service has accepted the sale.
        const QJsonObject entry = store.outbox().first();
        QCOMPARE(entry.value("clientId").toString(), id);
        QCOMPARE(entry.value("_meta").toObject(), saleMeta());
        QCOMPARE(entry.value("_orgId"), QJsonValue("org1"));
        // UTC with exactly three digits of milliseconds and a closing Z, for example
        // 2024-05-20T10:00:00.000Z.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$")
                    .match(entry.value("occurredAt").toString())
                    .hasMatch());
        // The file already holds the same entry as memory when addSale returns, so a till that
        // ends here still has the sale.
        QCOMPARE(_f->file("outbox").toArray().first().toObject(), entry);
        QCOMPARE(itemOf("v1002").stock.value("loc1"), before - 2);

        StoreFixture::settle();
        QVERIFY(store.outbox().isEmpty());
        QCOMPARE(_f->file("outbox").toArray().size(), 0);
        const auto posts = _f->server().log("POST", "/sales");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().object();
        QCOMPARE(body.value("clientId").toString(), id);
        // The underscored fields are the till's own notes on the entry. They stay in the outbox
        // and its file and are taken off the body that is posted.
        QVERIFY(!body.contains("_meta") && !body.contains("_orgId"));
        QCOMPARE(body.value("items").toArray().first().toObject().value("variantId"), QJsonValue("v1002"));
        QCOMPARE(_serverRows(_f->server(), "sales").size(), 1);
    }

    // The service committed the sale but the answer was lost: the next attempt has a new
    // idempotency key and the same client id, and the service keeps one sale.
    void commitThenDropThenRetryGivesOneSale() {
        Store& store = Store::instance();
        _f->server().script("POST", "/sales", handleThenDrop(1));
        const QString id = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        // The pass the sale started loses its answer.
        QVERIFY(AppFixture::settle([&] { return !store.online(); }));
        // A lost answer says nothing about whether the sale was stored, so the entry has to stay
        // queued even though the service has in fact committed it.
        QCOMPARE(store.outbox().size(), 1);

        StoreFixture::settle();
        QVERIFY(store.outbox().isEmpty());
        QVERIFY(store.online());
        // A set keeps equal keys once, so its size counts different keys: two or more means that
        // the retry did not reuse the first key. With the key changed, the client id is what lets
        // the service recognise the sale.
        QSet<QByteArray> keys;
        for (const auto& r : _f->server().log("POST", "/sales")) {
            keys.insert(r.headers.value("idempotency-key"));
            QCOMPARE(r.object().value("clientId").toString(), id);
        }
        QVERIFY(keys.size() >= 2);
        QCOMPARE(_serverRows(_f->server(), "sales").size(), 1);
    }

    // The rows fall into two groups. 422 and 400 are final for the sale, which is set aside so the
    // pass can go on; the other answers may change later, so the sale stays at the head and the
    // pass ends. A 401 also marks the sign-in as expired.
    void answersOfTheSalesPass_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("rejected"); // the first sale moves to the rejected list
        QTest::addColumn<bool>("authExpired");
        QTest::newRow("422 refuses") << 422 << QJsonValue(QJsonObject{{"message", "Not enough stock"}})
                                     << true << false;
        QTest::newRow("400 refuses") << 400 << QJsonValue(QJsonObject{{"message", QJsonArray{"a", "b"}}})
                                     << true << false;
        QTest::newRow("500 stops") << 500 << QJsonValue(QJsonObject{{"message", "oops"}}) << false << false;
        QTest::newRow("429 stops") << 429 << QJsonValue(QJsonObject{}) << false << false;
        QTest::newRow("in progress stops")
            << 409 << QJsonValue(QJsonObject{{"code", "IDEMPOTENCY_IN_PROGRESS"}}) << false << false;
        QTest::newRow("401 stops") << 401 << QJsonValue(QJsonObject{{"message", "Unauthorized"}}) << false
                                   << true;
    }
    void answersOfTheSalesPass() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(bool, rejected);
        QFETCH(bool, authExpired);
        Store& store = Store::instance();
        const double before = itemOf("v1002").stock.value("loc1");
        // Both sales are queued before the pass begins: the service first answers only later.
        _f->server().script("POST", "/sales", answer(status, body, 1));
        // With the server down, neither sale can use up the single scripted answer. When it is
        // back, that answer goes to the first sale in the queue, and a later one would get the
        // server's normal answer.
        _f->serverDown();
        const QString first = await(store.addSale(salePayload("loc1", {{"v1002", 2}}), saleMeta()));
        const QString second = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        StoreFixture::settle();
        QVERIFY(_f->serverUp());
        StoreFixture::settle();

        // Checked for every row, so a refusal or a server error must not be taken for an expired
        // sign-in.
        QCOMPARE(store.authExpired(), authExpired);
        if (rejected) {
            QCOMPARE(store.rejected().size(), 1);
            const QJsonObject r = store.rejected().first();
            QCOMPARE(r.value("clientId").toString(), first);
            // The service may send its message as text or as a list; a list is joined with a comma
            // and a space, so ["a", "b"] becomes "a, b".
            QCOMPARE(r.value("_error").toString(),
                     status == 400 ? QString("a, b") : QString("Not enough stock"));
            QCOMPARE(r.value("_meta").toObject(), saleMeta());
            QCOMPARE(_f->file("rejected").toArray().size(), 1);
            QVERIFY(store.outbox().isEmpty()); // the next sale went in the same pass
            // The sales took 2 and 1, which left before - 3. The refusal gives back the 2 of the
            // first, and the accepted second sale keeps its 1, so before - 1 remains.
            QCOMPARE(itemOf("v1002").stock.value("loc1"), before - 1);
        } else {
            QVERIFY(store.rejected().isEmpty());
            QCOMPARE(store.outbox().size(), 2);
            QCOMPARE(store.outbox().first().value("clientId").toString(), first);
            // Nothing is given back while the sales only wait: 2 + 1 stay taken from the shown
            // stock.
            QCOMPARE(itemOf("v1002").stock.value("loc1"), before - 3);
            QCOMPARE(_f->server().log("POST", "/sales").size(), 1); // later entries wait behind it
        }
        Q_UNUSED(second);
    }

    void retryAndDismissOfRejectedSales() {
        Store& store = Store::instance();
        const double before = itemOf("v1002").stock.value("loc1");
        // Scripted for two answers, one for each of the sales a and b. Settling after each sale
        // lets it meet its own refusal before the next one is queued.
        _f->server().script("POST", "/sales", answer(422, QJsonObject{{"message", "Price changed"}}, 2));
        const QString a = await(store.addSale(salePayload("loc1", {{"v1002", 2}}), saleMeta()));
        StoreFixture::settle();
        const QString b = await(store.addSale(salePayload("loc1", {{"v1002", 3}}), saleMeta()));
        StoreFixture::settle();
        QCOMPARE(store.rejected().size(), 2);
        // The sales of 2 and 3 were both taken off at queueing and both returned, so the stock is
        // back at its starting value.
        QCOMPARE(itemOf("v1002").stock.value("loc1"), before); // given back at the refusal

        // Retry: behind the sales queued meanwhile, the stock taken again.
        _f->server().script("POST", "/sales", answer(500, QJsonObject{{"message", "busy"}}));
        // The scripted 500 keeps this sale in the outbox, so there is something for the retried
        // sale to line up behind.
        const QString c = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        StoreFixture::settle();
        await(store.retryRejected(a));
        QCOMPARE(store.outbox().size(), 2);
        QCOMPARE(store.outbox().at(0).value("clientId").toString(), c);
        QCOMPARE(store.outbox().at(1).value("clientId").toString(), a);
        // The reason of the old refusal is removed on retry; the entry is an ordinary queued sale
        // again.
        QVERIFY(!store.outbox().at(1).contains("_error"));
        QCOMPARE(store.rejected().size(), 1);
        // Sale c takes 1 and the retried sale a takes its 2 again, while b stays refused and takes
        // nothing: before - 3.
        QCOMPARE(itemOf("v1002").stock.value("loc1"), before - 3);
        _f->server().clearScripts();
        StoreFixture::settle();
        QVERIFY(store.outbox().isEmpty());
        // These are c and a. Sale b is still in the rejected list and was not sent again.
        QCOMPARE(_serverRows(_f->server(), "sales").size(), 2);

        // Dismiss: gone, the stock untouched.
        await(store.dismissRejected(b));
        QVERIFY(store.rejected().isEmpty());
        QCOMPARE(_f->file("rejected").toArray().size(), 0);
        // The 3 pieces of sale b came back when it was refused. Giving them back again on
        // dismissal would show before instead of before - 3.
        QCOMPARE(itemOf("v1002").stock.value("loc1"), before - 3);
    }

    // A sale that cannot be written to "outbox" is not kept anywhere: the till hears that it
    // failed, and trying again cannot sell it twice.
    void aFailingOutboxWriteLeavesNoSale() {
        Store& store = Store::instance();
        const double before = itemOf("v1002").stock.value("loc1");
        // A directory standing under the name of the temporary file makes the write of the outbox
        // fail, and addSale passes that on as a DiskError.
        QVERIFY(QDir(_f->app().dataDir()).mkdir("outbox.json.tmp"));
        QVERIFY_THROWS_EXCEPTION(DiskError,
                                 await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta())));
        // Memory must not run ahead of the disk: after the failed write neither the queue nor the
        // shown stock keeps a trace of the sale, and the settle below confirms that nothing is
        // posted.
        QVERIFY(store.outbox().isEmpty());
        QCOMPARE(itemOf("v1002").stock.value("loc1"), before);
        StoreFixture::settle();
        QCOMPARE(_f->server().log("POST", "/sales").size(), 0);

        QVERIFY(QDir(_f->app().dataDir()).rmdir("outbox.json.tmp"));
        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        StoreFixture::settle();
        // One row, from the second attempt only. Had the failed attempt been kept somewhere, it
        // would have been sent as well and there would be two.
        QCOMPARE(_serverRows(_f->server(), "sales").size(), 1);
    }

    // The same rule as for sales, with two lists to keep in step: the customer may appear neither
    // in the queue nor among the customers the till shows.
    void aFailingCustomerOutboxWriteLeavesNoCustomer() {
        Store& store = Store::instance();
        const qsizetype before = store.customers().size();
        QVERIFY(QDir(_f->app().dataDir()).mkdir("customer_outbox.json.tmp"));
        QVERIFY_THROWS_EXCEPTION(DiskError, await(store.addCustomer("Лола", "+998901112200")));
        QVERIFY(store.customerOutbox().isEmpty());
        QCOMPARE(store.customers().size(), before);
    }

    // Offline: open a shift, sell twice (the second sale to a customer made at the till), close
    // the shift. When the service is back, everything goes in order, the customer first.
    void anOfflineRunIsSentInOrderWhenTheServiceIsBack() {
        Store& store = Store::instance();
        _f->serverDown();
        await(store.openShift(100000));
        QVERIFY(store.shift().has_value());
        // Without the service there is no real id yet, so the shift gets a local one. The queued
        // closing refers to it until the opening has been accepted.
        const QString localShift = store.shift()->value("id").toString();
        QVERIFY(isLocalId(localShift));
        QCOMPARE(store.shift()->value("_local"), QJsonValue(true));
        QCOMPARE(store.shift()->value("openingCash"), QJsonValue(100000));

        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        const QJsonObject customer = await(store.addCustomer("Лола Юнусова", ""));
        // An empty phone is left out altogether rather than stored as an empty text, both in the
        // shown customer and in the queued entry.
        QVERIFY(!customer.contains("phone"));
        QCOMPARE(customer.value("_local"), QJsonValue(true));
        QCOMPARE(store.customers().first(), customer);
        QVERIFY(!store.customerOutbox().first().contains("phone"));
        const QString localCustomer = customer.value("id").toString();
        // The sale names the customer by its local id, which the service does not know. It must be
        // exchanged for the real id before the sale is posted.
        await(store.addSale(salePayload("loc1", {{"v1005", 2}}, localCustomer), saleMeta()));
        const QJsonObject closed = await(store.closeShift(180000));
        // A queued closing has no closed shift to return, so the caller gets only this marker. The
        // shift is gone from the till at once, without waiting for the service.
        QCOMPARE(closed, (QJsonObject{{"_queued", true}}));
        QVERIFY(!store.shift().has_value());
        StoreFixture::settle();

        QStringList kinds;
        // Sales carry no "_kind"; only the shift entries in this queue are marked, so an entry
        // without it counts as a sale.
        for (const QJsonObject& e : store.outbox())
            kinds << (e.contains("_kind") ? e.value("_kind").toString() : QString("sale"));
        QCOMPARE(kinds, (QStringList{"shift_open", "sale", "sale", "shift_close"}));
        QCOMPARE(store.outbox().last().value("shiftId").toString(), localShift);
        QCOMPARE(_f->file("outbox").toArray().size(), 4);
        QCOMPARE(_f->file("customer_outbox").toArray().size(), 1);
        QVERIFY(!store.online());

        QVERIFY(_f->serverUp());
        StoreFixture::settle();
        QVERIFY(store.outbox().isEmpty());
        QVERIFY(store.customerOutbox().isEmpty());
        QVERIFY(store.online());
        // Customers have an outbox of their own that goes out before the other one, since a later
        // sale needs the new customer's id. The closing is addressed with the id the service gave
        // the shift, not with the local id stored in the queued entry.
        QCOMPARE(_writes(_f->server()),
                 (QStringList{"POST /customers", "POST /shifts/open", "POST /sales", "POST /sales",
                              "POST /shifts/" + _shiftId() + "/close"}));
        const QJsonArray customers = _serverRows(_f->server(), "customers");
        // The server appends new customers, so the last row is the one just sent.
        const QString serviceCustomer = customers.last().toObject().value("id").toString();
        QCOMPARE(customers.last().toObject().value("name"), QJsonValue("Лола Юнусова"));
        const auto sales = _f->server().log("POST", "/sales");
        QCOMPARE(sales.last().object().value("customerId").toString(), serviceCustomer);
        // The customer's place in the till's list is kept: the same first entry now has the
        // service's id and has lost its local mark.
        QCOMPARE(store.customers().first().value("id").toString(), serviceCustomer);
        QVERIFY(!store.customers().first().contains("_local"));
        // The opening was sent with its local id as the key of every attempt.
        QCOMPARE(QString::fromUtf8(
                     _f->server().log("POST", "/shifts/open").first().headers.value("idempotency-key")),
                 localShift);
        const QJsonObject shift = _serverRows(_f->server(), "shifts").first().toObject();
        QCOMPARE(shift.value("status"), QJsonValue("closed"));
        QCOMPARE(shift.value("countedCash"), QJsonValue(180000));
        // Both sales count towards the shift, which holds only if the opening arrived before them
        // and the closing after them.
        QCOMPARE(shift.value("ordersCount"), QJsonValue(2));
    }

    // The first answer after a time without network, whatever asked for it: the offline mark goes
    // and the queued close is sent then, not at the next sync.
    void theFirstAnswerAfterAnOutageSendsTheOutbox() {
        Store& store = Store::instance();
        // Opened while the service answers, so the shift has its real id and the closing is the
        // only thing left to queue.
        await(store.openShift(50000));
        const QString id = store.shift()->value("id").toString();
        _f->serverDown();
        QCOMPARE(await(store.closeShift(60000)), (QJsonObject{{"_queued", true}}));
        StoreFixture::settle(); // the send that queueing began finds no network
        QCOMPARE(store.outbox().size(), 1);
        QVERIFY(!store.online() || !Offline::instance().reachable());
        QVERIFY(_f->serverUp());
        // Takes the direct opening out of the log, so that the final comparison sees only what the
        // returning network set off.
        _f->server().clearLog();
        // The request goes straight through Api and not through Store, so neither a sync nor a
        // flush is asked for here. The answer alone has to start the sending.
        await(Api::instance().get("/auth/me", {}, false));
        QVERIFY(AppFixture::settle([&] { return store.outbox().isEmpty() && store.online(); }));
        QVERIFY(Offline::instance().reachable());
        QCOMPARE(_writes(_f->server()), (QStringList{"POST /shifts/" + id + "/close"}));
    }

    // With an empty outbox and a service that answers, opening and closing are posted straight
    // away and their results, or refusals, come back to the caller. Nothing is queued on the way.
    void shiftsOpenAndCloseDirectlyWhenTheServiceAnswers() {
        Store& store = Store::instance();
        await(store.openShift(50000));
        QVERIFY(store.outbox().isEmpty());
        const QString id = store.shift()->value("id").toString();
        QVERIFY(!isLocalId(id) && !id.isEmpty());
        // The open shift is saved with the catalog, under the service's id.
        QCOMPARE(_f->file("catalog").toObject().value("shift").toObject().value("id").toString(), id);

        // A refusal reaches the caller and changes nothing.
        try {
            await(store.openShift(1000));
            QFAIL("a second shift at the same location was opened");
        } catch (const ApiException& e) {
            // A refusal is an answer, not an outage: it is thrown to the caller and must not turn
            // into a queued opening.
            QCOMPARE(e.status(), 409);
        }
        QCOMPARE(store.shift()->value("id").toString(), id);
        QVERIFY(store.outbox().isEmpty());

        const QJsonObject closed = await(store.closeShift(75000));
        QCOMPARE(closed.value("id").toString(), id);
        QCOMPARE(closed.value("status"), QJsonValue("closed"));
        QVERIFY(!store.shift().has_value());
        // The file holds an explicit null. A missing key would read as an undefined value, which
        // does not equal null, and the comparison would fail.
        QCOMPARE(_f->file("catalog").toObject().value("shift"), QJsonValue(QJsonValue::Null));
        QVERIFY(store.outbox().isEmpty());
        // Without an open shift there is nothing to close, and the call throws instead of queueing
        // a closing that names no shift.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, await(store.closeShift(1)));
    }

    void anOpeningWaitsBehindAQueuedSale() {
        Store& store = Store::instance();
        // The 503 leaves the sale at the head of the outbox. The settle after it ends that pass,
        // so openShift finds a queue that is not empty.
        _f->server().script("POST", "/sales", answer(503, QJsonObject{{"message", "maintenance"}}));
        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        StoreFixture::settle();
        await(store.openShift(20000)); // the service answers, yet the opening joins the outbox
        QCOMPARE(store.outbox().size(), 2);
        QCOMPARE(store.outbox().last().value("_kind"), QJsonValue("shift_open"));
        QVERIFY(isLocalId(store.shift()->value("id").toString()));
        // Posting the opening directly would let it overtake the older sale, so not even an
        // attempt may appear in the log.
        QCOMPARE(_f->server().log("POST", "/shifts/open").size(), 0);
    }

    // The queued opening is refused: with a shift already open there, that shift is adopted and
    // the closing goes to it; without one, the closing of the never-opened shift is dropped.
    void aRefusedQueuedOpening_data() {
        QTest::addColumn<bool>("openElsewhere");
        QTest::newRow("a shift is open there") << true;
        QTest::newRow("no shift there") << false;
    }
    // Opening and closing are both queued while the server is down, so the closing names a shift
    // that exists only on the till. The two rows then differ in what the service says to the
    // opening.
    void aRefusedQueuedOpening() {
        QFETCH(bool, openElsewhere);
        Store& store = Store::instance();
        _f->serverDown();
        await(store.openShift(100));
        await(store.closeShift(100));
        StoreFixture::settle();
        QVERIFY(_f->serverUp());
        if (openElsewhere)
            _f->server().withData([](dev::DevServer& s) {
                // Put straight into the server's data, as if another till had opened it. The
                // queued opening for loc1 then collides with sh77.
                s.collection("org1", "shifts")
                    .append(QJsonObject{{"id", "sh77"}, {"status", "open"}, {"locationId", "loc1"}});
            });
        else
            _f->server().script("POST", "/shifts/open",
                                answer(422, QJsonObject{{"message", "Shifts are off"}}));
        StoreFixture::settle();
        QVERIFY(store.outbox().isEmpty());
        // The rejected list is for sales; a refused opening and its dropped closing leave nothing
        // there to retry.
        QVERIFY(store.rejected().isEmpty());
        QCOMPARE(_f->server().log("POST", "/shifts/sh77/close").size(), openElsewhere ? 1 : 0);
        QStringList closes;
        for (const auto& r : _f->server().log())
            if (r.route.endsWith("/close")) closes << r.route;
        // Counts closings under every shift id, so one sent with the local id, or a second one,
        // would be noticed too.
        QCOMPARE(closes.size(), openElsewhere ? 1 : 0);
    }

    void aCustomerAnswered401StaysFirst() {
        Store& store = Store::instance();
        // A 401 concerns the sign-in and not the customer, so the entry has to wait unchanged
        // instead of being dropped like a refused one.
        _f->server().script("POST", "/customers", answer(401, QJsonObject{{"message", "Unauthorized"}}));
        await(store.addCustomer("Нодира", "+998 90 555 44 33"));
        StoreFixture::settle();
        QCOMPARE(store.customerOutbox().size(), 1);
        QCOMPARE(store.customerOutbox().first().value("phone"), QJsonValue("+998 90 555 44 33"));
        QVERIFY(store.authExpired());
        // A sale of that customer waits for it rather than being refused for an unknown customer.
        _f->server().clearScripts();
        // Keeps the customer from getting through while the sale is queued behind it, now with an
        // answer that says nothing about the sign-in.
        _f->server().script("POST", "/customers", answer(500, QJsonObject{{"message", "later"}}));
        await(store.addSale(
            salePayload("loc1", {{"v1002", 1}}, store.customerOutbox().first().value("clientId").toString()),
            saleMeta()));
        StoreFixture::settle();
        QCOMPARE(store.outbox().size(), 1);
        // The service would have taken a post to /sales, as no answer is scripted for it. The sale
        // is held back because its customer has no real id yet.
        QCOMPARE(_f->server().log("POST", "/sales").size(), 0);
        _f->server().clearScripts();
        StoreFixture::settle();
        QVERIFY(store.outbox().isEmpty() && store.customerOutbox().isEmpty());
        // The name on the stored sale shows that the local id was exchanged for the service's
        // customer, not merely removed.
        QCOMPARE(_serverRows(_f->server(), "sales").first().toObject().value("customerName"),
                 QJsonValue("Нодира"));
    }

    // A name of blanks is accepted by the till and refused by the service, which gives a real
    // refusal without a script.
    void aRefusedCustomerIsDropped() {
        Store& store = Store::instance();
        await(store.addCustomer("   ", ""));
        StoreFixture::settle();
        QVERIFY(store.customerOutbox().isEmpty());
        QCOMPARE(_f->file("customer_outbox").toArray().size(), 0);
        QVERIFY(store.customers().first().value("_local").toBool()); // until the next sync
        await(store.sync());
        // The sync replaces the shown list with the service's customers, so the refused one
        // disappears. At least one customer must exist on the server, because first() may not be
        // called on an empty list.
        QVERIFY(!store.customers().first().value("_local").toBool());
    }

    // A customer the service refuses for good takes no sale with it: the sales naming it go
    // without a customer, everything else as the till made them.
    void aSaleOfARefusedCustomerGoesWithoutIt() {
        Store& store = Store::instance();
        _f->serverDown();
        const QJsonObject customer = await(store.addCustomer("   ", ""));
        // The id is still local, so when the sale's turn comes its customer has already been
        // refused and there is no real id to put in its place.
        const QJsonObject payload = salePayload("loc1", {{"v1002", 1}}, customer.value("id").toString());
        const QString id = await(store.addSale(payload, saleMeta()));
        StoreFixture::settle();
        QVERIFY(_f->serverUp());
        StoreFixture::settle();

        QVERIFY(store.customerOutbox().isEmpty());
        QVERIFY(store.outbox().isEmpty());
        QVERIFY(store.rejected().isEmpty());
        const auto posts = _f->server().log("POST", "/sales");
        QCOMPARE(posts.size(), 1);
        QJsonObject expected = payload;
        expected.remove("customerId");
        QJsonObject sent = posts.first().object();
        QCOMPARE(sent.value("clientId").toString(), id);
        // addSale adds these two fields to the payload. With them removed, the rest can be
        // compared as a whole, so any other change to the sale besides the missing customer shows
        // up.
        for (const QString& key : QStringList{"clientId", "occurredAt"})
            sent.remove(key);
        QCOMPARE(sent, expected);
        QCOMPARE(_serverRows(_f->server(), "sales").size(), 1);
    }

    // A refused sale is written to "rejected" before it leaves "outbox"; when the second write
    // fails (or the process ends between the two), the next start finds it in the rejected
    // sales only and never sends it again.
    void aFailureBetweenTheTwoWritesLeavesOneCopy() {
        Store& store = Store::instance();
        _f->server().script("POST", "/sales", answer(422, QJsonObject{{"message", "Price changed"}}, 1));
        // The first write of "outbox" is addSale storing the sale, which must succeed. The second
        // takes the refused sale out, after "rejected" has been written, and that is the one that
        // fails.
        int outboxWrites = 0;
        Disk::setWriteFaultForTests([&outboxWrites](const QString& name) {
            if (name == "outbox" && ++outboxWrites == 2) throw DiskError("disk full");
        });
        // Queued without a token, so that the pass the sale starts sends nothing and the flush
        // below is the one that meets the failure.
        const QString token = Api::instance().token();
        // The hook and the script both count on one known pass. An empty token keeps the pass
        // started by addSale from posting, and the real token is put back before flush is called.
        Api::instance().setToken({});
        const QString id = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        Api::instance().setToken(token);
        QVERIFY_THROWS_EXCEPTION(DiskError, await(store.flush()));
        // The next start has to write "outbox" again to drop the leftover sale, so the fault must
        // be gone by then.
        Disk::setWriteFaultForTests(nullptr);
        QCOMPARE(_f->file("rejected").toArray().size(), 1);

        Store::resetForTests(); // the next start
        await(store.start());
        StoreFixture::settle();
        // At this start both files held the sale. The copy in "rejected" wins, because it proves
        // that the service has already answered.
        QVERIFY(store.outbox().isEmpty());
        QCOMPARE(store.rejected().size(), 1);
        QCOMPARE(store.rejected().first().value("clientId").toString(), id);
        QCOMPARE(_f->file("outbox").toArray().size(), 0);
        // The one post made before the restart; a second would mean that the leftover copy was
        // sent again.
        QCOMPARE(_f->server().log("POST", "/sales").size(), 1);
        QVERIFY(_serverRows(_f->server(), "sales").isEmpty());
    }

    // When "rejected" cannot be written, the refused sale is in no file but "outbox": it stays
    // there, and the next pass sets it aside.
    void aFailedRejectedWriteKeepsTheSaleInTheOutbox() {
        Store& store = Store::instance();
        // Two refusals are needed: the first is lost with the failed write, so the sale is posted
        // again in the next pass and has to be refused again.
        _f->server().script("POST", "/sales", answer(422, QJsonObject{{"message", "Price changed"}}, 2));
        Disk::setWriteFaultForTests([](const QString& name) {
            if (name == "rejected") throw DiskError("disk full");
        });
        const QString token = Api::instance().token();
        Api::instance().setToken({});
        const QString id = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        Api::instance().setToken(token);
        QVERIFY_THROWS_EXCEPTION(DiskError, await(store.flush()));
        // The sale may leave the outbox only after "rejected" is on disk. As that write failed,
        // memory and file both still have it in the queue, and the rejected list stays empty.
        QCOMPARE(store.outbox().size(), 1);
        QVERIFY(store.rejected().isEmpty());
        QCOMPARE(_f->file("outbox").toArray().size(), 1);

        Disk::setWriteFaultForTests(nullptr);
        await(store.flush());
        QVERIFY(store.outbox().isEmpty());
        QCOMPARE(store.rejected().size(), 1);
        QCOMPARE(_f->file("rejected").toArray().first().toObject().value("clientId").toString(), id);
        // One post for each flush. The repeat is the price of keeping the sale, and it does no
        // harm since the service refused it.
        QCOMPARE(_f->server().log("POST", "/sales").size(), 2);
    }

    // A customer added at the till while the first load is still reading the files joins the
    // customers queued before it; none of them is written over.
    void aCustomerAddedDuringTheFirstLoadKeepsTheQueuedOnes() {
        Store& store = Store::instance();
        // A 503 is no refusal, so the first customer stays in the outbox and its file for the
        // restart to find.
        _f->server().script("POST", "/customers", answer(503, QJsonObject{{"message", "busy"}}));
        await(store.addCustomer("Лола Юнусова", "+998901112299"));
        QCOMPARE(_f->file("customer_outbox").toArray().size(), 1);

        Store::resetForTests(); // the next start: nothing read yet
        // The start is begun but not awaited, so addCustomer runs while the load is still under
        // way. Writing the queue from memory alone at that moment would replace the stored
        // customer with the new one.
        auto start = store.start();
        await(store.addCustomer("Дилшод Каримов", "+998901112288"));
        await(std::move(start));
        QCOMPARE(store.customerOutbox().size(), 2);
        QCOMPARE(_f->file("customer_outbox").toArray().size(), 2);
    }

    // Entries made in one shop wait while another shop is signed in, and go when it is back.
    void entriesAreSentOnlyToTheirShop() {
        Store& store = Store::instance();
        _f->serverDown();
        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        await(store.addCustomer("Камола", "+998900000001"));
        StoreFixture::settle();
        QVERIFY(_f->serverUp());

        _f->switchTo("org2");
        await(store.sync());
        // Shows that the other shop's sync did reach the service, so the empty logs below mean
        // that the entries were held back, not that the network was missing.
        QVERIFY(store.online());
        QCOMPARE(store.outbox().size(), 1);
        QCOMPARE(store.customerOutbox().size(), 1);
        QCOMPARE(_f->server().log("POST", "/sales").size(), 0);
        QCOMPARE(_f->server().log("POST", "/customers").size(), 0);
        for (const QJsonObject& c : store.customers())
            QVERIFY(!c.value("_local").toBool()); // org1's local customer is not shown in org2

        _f->switchTo("org1");
        await(store.sync());
        QVERIFY(store.outbox().isEmpty() && store.customerOutbox().isEmpty());
        // The sale is booked in the shop where it was made, following the shop recorded in the
        // entry at queueing.
        QCOMPARE(_serverRows(_f->server(), "sales", "org1").size(), 1);
        QCOMPARE(_serverRows(_f->server(), "sales", "org2").size(), 0);
    }

    void bouquetsAreAssembledBeforeTheSale() {
        Store& store = Store::instance();
        const double stems = itemOf(_recipeVariant("bl1")).stock.value("loc1");
        // Asks for three copies of one listing and one of another; the result maps each listing id
        // to a non-empty id the sale can use.
        const QMap<QString, QString> made = await(store.assembleBouquets({{"bl1", 3}, {"bl2", 1}}, "loc1"));
        QCOMPARE(made.size(), 2);
        QVERIFY(!made.value("bl1").isEmpty() && !made.value("bl2").isEmpty());
        QStringList writes = _writes(_f->server());
        // Three copies take two requests: ensure-assembled makes the first, and restock adds the
        // other 2. The single copy of bl2 needs no restock, which makes three writes in all.
        QCOMPARE(writes.size(), 3);
        QCOMPARE(writes.at(0), QString("POST /bouquet-listings/bl1/ensure-assembled"));
        QVERIFY(writes.at(1).startsWith("POST /composites/") && writes.at(1).endsWith("/restock"));
        QCOMPARE(writes.at(2), QString("POST /bouquet-listings/bl2/ensure-assembled"));
        QCOMPARE(_f->server().log().at(1).object(), (QJsonObject{{"copies", 2}, {"locationId", "loc1"}}));
        QCOMPARE(_f->server().log().at(0).object(), (QJsonObject{{"locationId", "loc1"}, {"quantity", 1}}));
        await(store.sync());
        // Three bouquets with 7 of this stem each use up 21. The sync comes first because the
        // till's own stock is only as new as its last load.
        QCOMPARE(itemOf(_recipeVariant("bl1")).stock.value("loc1"), stems - 3 * 7);
    }

    // bl1 is fully assembled before bl2 fails, so there is finished work to take back. The caller
    // must get the failure of bl2 itself, with its status and message, and not something from the
    // clean-up.
    void aFailedAssemblyIsUndone() {
        Store& store = Store::instance();
        const QString stem = _recipeVariant("bl1");
        const qsizetype products = _serverRows(_f->server(), "products").size();
        const double stems = _serverStock(stem);
        _f->server().script("POST", "/bouquet-listings/bl2/ensure-assembled",
                            answer(500, QJsonObject{{"message", "stems are missing"}}));
        try {
            await(store.assembleBouquets({{"bl1", 2}, {"bl2", 1}}, "loc1"));
            QFAIL("the assembly did not fail");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 500);
            QCOMPARE(e.message(), QString("stems are missing"));
        }
        const QStringList writes = _writes(_f->server());
        // In order: bl1 assembled, bl1 restocked with its second copy, bl2 refused, bl1 taken
        // apart.
        QCOMPARE(writes.size(), 4);
        QVERIFY(writes.at(3).endsWith("/disassemble"));
        // The undo has to go to the same composite that was restocked: the two routes differ only
        // in their last part.
        QCOMPARE(writes.at(3), QString(writes.at(1)).replace("/restock", "/disassemble"));
        // Stems and products are as they were before.
        QCOMPARE(_serverRows(_f->server(), "products").size(), products);
        QCOMPARE(_serverStock(stem), stems);
        QVERIFY(_serverRows(_f->server(), "composites").isEmpty());
    }

private:
    // Stock as the service holds it at loc1, read without a sync, so it can prove that the stems
    // were really returned.
    double _serverStock(const QString& variantId) {
        return _f->server().withData(
            [&](dev::DevServer& s) { return dev::stockOf(s, "org1", variantId, "loc1"); });
    }
    // Takes the first shift of org1, which is enough while a test opens a single one. With no
    // shift on the server it gives an empty text.
    QString _shiftId() {
        return _serverRows(_f->server(), "shifts").first().toObject().value("id").toString();
    }
    // Gives the variant of the first line of the listing's recipe, taken from the bouquets the
    // till has loaded. An unknown listing gives an empty text, so a wrong id shows up in the stock
    // checks that use it.
    QString _recipeVariant(const QString& listing) {
        for (const QJsonObject& l : Store::instance().bouquets())
            if (l.value("id").toString() == listing)
                return l.value("recipe").toArray().first().toObject().value("variantId").toString();
        return {};
    }

    // Made new in init and destroyed in cleanup, so no queue, file or scripted answer of one test
    // is left in the fixture for the next.
    std::unique_ptr<StoreFixture> _f;
};

// Runs the tests with a QCoreApplication: the passes, timers and sockets need an event loop, but
// no window system.
QTEST_GUILESS_MAIN(TestStoreOutbox)
#include "tst_store_outbox.moc"
