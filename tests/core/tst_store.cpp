// Store's shop data: items from products, the sync against the development server, the catalog
// document, the working location, the current shift and leaving a shop.
#include "tst_store_support.h"

#include "core/Api.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/PollStagger.h"
#include "routes/StoreRoutes.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Keeps order and duplicates, so comparing its result with an expected list checks the sequence
// and the number of items at once.
QStringList _titles(const QList<Item>& items) {
    QStringList out;
    for (const Item& i : items)
        out << i.title();
    return out;
}

// The fields in extra are inserted last and replace a default of the same key, so a row states
// only what differs from an active product with the numeric id 7. Without hasVariants in extra the
// key is absent altogether, which is a case of its own in the rows below.
QJsonObject _product(QJsonArray variants, QJsonObject extra = {}) {
    QJsonObject p{{"id", 7}, {"name", "Rose"}, {"variants", variants}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Works as _product does: _variant("b", {{"price", Null}}) ends with a null price, not 1000. The
// name is built from the id, "v-a" for "a", so a title shows which variant it came from.
QJsonObject _variant(const QString& id, QJsonObject extra = {}) {
    QJsonObject v{{"id", id}, {"name", "v-" + id}, {"price", 1000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        v.insert(it.key(), it.value());
    return v;
}

} // namespace

// Qt Test calls the private slots by itself. A slot whose name ends in _data fills the table for
// the slot of the same name without the suffix, which then runs once for each row. init and
// cleanup surround each of those runs, so a row starts on its own fixture and can't lean on what
// an earlier row left in Store.
class TestStore : public QObject {
    Q_OBJECT
private slots:
    // A failed QVERIFY here returns from init, and Qt Test then skips the body of that run instead
    // of working on a fixture that did not come up.
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
    }
    void cleanup() { _f.reset(); }

    // ---- items from products ----

    void itemsFromProductRows_data() {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<double>>("prices");

        QTest::newRow("inactive product")
            << _product({_variant("a")}, {{"isActive", false}}) << QStringList{} << QList<double>{};
        QTest::newRow("no variants") << QJsonObject{{"id", "p"}, {"name", "Rose"}} << QStringList{}
                                     << QList<double>{};
        QTest::newRow("inactive variant skipped")
            << _product({_variant("a"), _variant("b", {{"isActive", false}})}) << QStringList{"Rose"}
            << QList<double>{1000};
        // Read together with the rows around it: two variants without hasVariants give "Rose",
        // hasVariants with a single variant gives "Rose", and hasVariants with two gives "Rose,
        // v-a" although only one of the two is active. The inactive variant yields no item, yet it
        // still counts when deciding whether the variant's name is needed.
        QTest::newRow("named variants, one inactive")
            << _product({_variant("a"), _variant("b", {{"isActive", false}})}, {{"hasVariants", true}})
            << QStringList{"Rose, v-a"} << QList<double>{1000};
        QTest::newRow("one variant carries no name") << _product({_variant("a")}, {{"hasVariants", true}})
                                                     << QStringList{"Rose"} << QList<double>{1000};
        // A price sent as the text "12.5" is read as the number 12.5, and a null one becomes 0;
        // neither drops the item. Both items are called "Rose" because hasVariants is not set.
        QTest::newRow("price as text, absent price")
            << _product({_variant("a", {{"price", "12.5"}}), _variant("b", {{"price", QJsonValue::Null}})})
            << QStringList{"Rose", "Rose"} << QList<double>{12.5, 0};
    }
    void itemsFromProductRows() {
        QFETCH(QJsonObject, product);
        QFETCH(QStringList, titles);
        QFETCH(QList<double>, prices);
        // One product gives one item for each active variant, in the order of its variants, so the
        // two lists are compared position by position.
        const QList<Item> items = itemsFromProduct(product);
        QCOMPARE(_titles(items), titles);
        QList<double> got;
        for (const Item& i : items)
            got << i.price;
        QCOMPARE(got, prices);
    }

    void itemFieldsAndStock() {
        // The ids are numbers here and texts in other rows; items hold them as text, so 12 becomes
        // "12" and 34 becomes "34". The variant has no name and no isActive field, and is still
        // taken as active.
        const QJsonObject row{
            {"id", 12},
            {"name", "Delivery"},
            {"productType", "service"},
            {"imageUrl", "/img/d.png"},
            {"category", QJsonObject{{"id", "c9"}, {"name", "Services"}}},
            {"variants", QJsonArray{QJsonObject{
                             {"id", 34},
                             {"sku", "SV-1"},
                             {"barcode", "4780000000011"},
                             {"price", 30000},
                             {"inventory", QJsonArray{QJsonObject{{"quantity", 9}},
                                                      QJsonObject{{"locationId", "loc1"}, {"quantity", 3}},
                                                      QJsonObject{{"locationId", "loc1"}, {"quantity", "5"}},
                                                      QJsonObject{{"locationId", 2}, {"quantity", "x"}}}}}}}};
        const QList<Item> items = itemsFromProduct(row);
        QCOMPARE(items.size(), 1);
        const Item& i = items.first();
        QCOMPARE(i.productId, QString("12"));
        QCOMPARE(i.variantId, QString("34"));
        QCOMPARE(i.sku, QString("SV-1"));
        QCOMPARE(i.barcode, QString("4780000000011"));
        QCOMPARE(i.category, QString("Services"));
        QCOMPARE(i.imageUrl, QString("/img/d.png"));
        QVERIFY(i.isService);
        // A row without a location is ignored; a later row of a location replaces an earlier one.
        QCOMPARE(i.stock.size(), 2);
        // The second loc1 row wins with its quantity "5" read from text. Adding the rows up would
        // give 8, and keeping the first would give 3.
        QCOMPARE(i.stock.find("loc1"), std::optional<double>(5));
        // The numeric location id 2 becomes the key "2". Its quantity "x" can't be read as a
        // number and counts as 0, but the location keeps its entry, which differs from having no
        // entry at all.
        QCOMPARE(i.stock.find("2"), std::optional<double>(0));
        // The search text is the name, the sku and the barcode, lower-cased and joined by single
        // spaces.
        QCOMPARE(i._haystack(), QString("delivery sv-1 4780000000011"));
    }

    // ---- the sync ----

    void syncFillsTheShopDataFromTheService() {
        // Signing in comes first because a sync without a token returns without asking the service
        // for anything.
        _f->signIn();
        Store& store = Store::instance();
        int warmUps = 0;
        // Counts how often the hook runs: once for a sync that succeeded. failedSyncs checks the
        // other side, that a failed sync leaves it uncalled.
        store.afterSync = [&] { ++warmUps; };
        await(store.sync());

        QVERIFY(!store.syncing());
        QVERIFY(store.online());
        QVERIFY(store.syncedAt().has_value());
        QCOMPARE(warmUps, 1);

        // Items in the order of their lower-case titles, without inactive products or variants.
        const QStringList titles = _titles(store.items());
        // There are 40 products, so more than 40 items means that products with several active
        // variants were split into one item each.
        QVERIFY(titles.size() > 40);
        QStringList sorted = titles;
        // The stable sort leaves titles that differ only in case in the order the store gave them,
        // so the comparison fails for a real misplacement and not for a tie.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
        QCOMPARE(titles, sorted);
        QVERIFY(titles.contains("Роза Pink Floyd, 50 см"));
        QVERIFY(!titles.contains("Роза Pink Floyd, 70 см"));
        QVERIFY(titles.contains("Роза Freedom"));
        QVERIFY(!titles.join('|').contains("Пион"));
        QVERIFY(itemOf("v1002").stock.value("loc1") == 80);
        const auto delivery = std::find_if(store.items().begin(), store.items().end(),
                                           [](const Item& i) { return i.name == "Доставка по Ташкенту"; });
        QVERIFY(delivery != store.items().end());
        QVERIFY(delivery->isService);

        QCOMPARE(store.products().size(), 40);
        // The full list keeps a method that is switched off; activePaymentMethods leaves it out,
        // hence 3 against 2.
        QCOMPARE(store.paymentMethods().size(), 3);
        QCOMPARE(store.activePaymentMethods().size(), 2);
        QCOMPARE(store.locations().size(), 2);
        QCOMPARE(store.customers().size(), 6);
        QCOMPARE(store.bouquets().size(), 3); // the inactive listing is left out
        QCOMPARE(store.orgSettings().value("shiftsEnabled"), QJsonValue(true));
        QVERIFY(!store.shift().has_value()); // no shift is open at loc1

        // The five lists past the cache, every page of 200; the shop and its shift through it.
        const auto products = _f->server().log("GET", "/products");
        // 40 products fit into one page of 200, so a single request is enough and no second page
        // is asked for.
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().query.value("page"), QString("1"));
        QCOMPARE(products.first().query.value("limit"), QString("200"));
        for (const char* path : {"/payment-methods", "/locations", "/customers", "/bouquet-listings",
                                 "/organizations/me", "/shifts/current"})
            QCOMPARE(_f->server().log("GET", path).size(), 1);
        // The current shift belongs to a location, so the request has to carry the working
        // location of the session.
        QCOMPARE(_f->server().log("GET", "/shifts/current").first().query.value("locationId"),
                 QString("loc1"));
        bool cachedShop = false;
        for (const auto& line : Offline::instance().cacheIndex())
            cachedShop = cachedShop || line.url.contains("/organizations/me");
        QVERIFY(cachedShop);

        // The catalog document holds what was synced.
        const QJsonObject doc = _f->file("catalog").toObject();
        QCOMPARE(doc.value("products").toArray().size(), 40);
        QCOMPARE(doc.value("bouquets").toArray().size(), 3);
        QCOMPARE(doc.value("orgSettings").toObject(), store.orgSettings());
        // Having no shift is written as an explicit null. A missing key would read as undefined,
        // which is not equal to null, and would fail here.
        QCOMPARE(doc.value("shift"), QJsonValue(QJsonValue::Null));
        // The time is stored with exactly three digits of milliseconds and no zone suffix; the
        // anchors at both ends reject a trailing Z or an offset.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                    .match(doc.value("syncedAt").toString())
                    .hasMatch());
    }

    void aShopThatIsNoFlowerShopAsksForNoListings() {
        _f->signIn("org2");
        await(Store::instance().sync());
        QVERIFY(Store::instance().online());
        // The request log is checked as well as the empty list below, since an empty list alone
        // could also come from a request that was answered with nothing.
        QCOMPARE(_f->server().log("GET", "/bouquet-listings").size(), 0);
        QVERIFY(Store::instance().bouquets().isEmpty());
        // Shifts are off in this shop: no current shift is asked for.
        QCOMPARE(_f->server().log("GET", "/shifts/current").size(), 0);
        QVERIFY(!Store::instance().items().isEmpty());
    }

    void listsArePagedAt200() {
        _f->signIn();
        // The generated catalog is sized in variants, 900 of them, while the pages count products.
        // That is why the variants are summed up first and the number of pages is derived from the
        // products.
        dev::useGeneratedCatalog(_f->server(), "org1", 900);
        await(Store::instance().sync());
        int variants = 0;
        for (const QJsonObject& p : Store::instance().products())
            variants += int(p.value("variants").toArray().size());
        QCOMPARE(variants, 900);
        const int pages = int(_f->server().log("GET", "/products").size());
        // Integer division plus one: 450 products would need 3 requests, of 200, 200 and 50. For
        // an exact multiple such as 400 the formula also gives 3.
        QCOMPARE(pages, int(Store::instance().products().size()) / 200 + 1);
    }

    void aSyncWithoutTokenDoesNothing() {
        // There is no signIn in this case, so no token is set. Neither a change signal nor a
        // request may come from the call.
        QSignalSpy spy(&Store::instance(), &Notifier::changed);
        await(Store::instance().sync());
        QCOMPARE(spy.size(), 0);
        QVERIFY(_f->server().log().isEmpty());
    }

    // A call during a sync may come after a write that the running sync has already read past:
    // it gets a sync begun after it, one for all such calls.
    void aCallDuringASyncGetsOneBegunAfterIt() {
        _f->signIn();
        // The late answer holds the first sync open long enough for the next two calls to arrive
        // while it runs.
        _f->server().script("GET", "/locations", delay(200, 1));
        Store& store = Store::instance();
        auto first = store.sync();
        // The calls below must find a sync in progress, so the event loop runs until the store
        // says it is syncing.
        QVERIFY(_f->app().settle([&] { return store.syncing(); }));
        auto second = store.sync();
        auto third = store.sync();
        await(std::move(first));
        await(std::move(second));
        await(std::move(third));
        // One request belongs to the first sync and one to the sync that the second and third
        // calls share. A count of 1 would mean they had joined the running sync, 3 that each had
        // begun its own.
        QCOMPARE(_f->server().log("GET", "/products").size(), 2);
    }

    // A poll that falls due while a sync runs is taken in only after the sync's end, never on
    // the frame the sync's answers land; without a sync it runs at once.
    void pollsKeepClearOfTheSync() {
        _f->signIn();
        Store& store = Store::instance();
        // The receiver of the connection below. When it is destroyed at the end of the function Qt
        // drops the connection, so the lambda can't be called later with references to locals that
        // are gone.
        QObject context;
        PollStagger stagger;
        int polls = 0;
        stagger.run(&context, [&] { ++polls; });
        // Checked without running the event loop: with no sync in progress the poll is made inside
        // the call to run.
        QCOMPARE(polls, 1);

        _f->server().script("GET", "/locations", delay(200, 1));
        auto sync = store.sync();
        QVERIFY(_f->app().settle([&] { return store.syncing(); }));
        QElapsedTimer clock;
        clock.start();
        qint64 syncEnded = -1, polled = -1;
        // The signal is emitted for other changes too, so the end of the sync is taken from the
        // first one that arrives with syncing already false; later ones don't move the time.
        connect(&store, &Notifier::changed, &context, [&] {
            if (syncEnded < 0 && !store.syncing()) syncEnded = clock.elapsed();
        });
        stagger.run(&context, [&] { polled = clock.elapsed(); });
        // This callback would raise polls to 2 if it ran. The count still being 1 at the end shows
        // that the second request was dropped, not queued behind the first.
        stagger.run(&context, [&] { ++polls; }); // one already waits: not asked for twice
        QVERIFY(stagger.waiting());
        QVERIFY(_f->app().settle([&] { return polled >= 0; }));
        // Needed before the subtraction: with syncEnded still at -1 the gap would be measured from
        // the start of the clock and could pass without the sync having ended.
        QVERIFY(syncEnded >= 0);
        QVERIFY(polled - syncEnded >= PollStagger::gapMs);
        QCOMPARE(polls, 1);
        await(std::move(sync));
    }

    // online and authExpired are separate answers. A 401 or a 500 still proves that the service
    // can be reached, so online stays true, and only the 401 marks the sign-in as expired. The
    // status 0 stands for a connection dropped without an answer.
    void failedSyncs_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("authExpired");
        QTest::newRow("401 on a list") << "/products" << 401 << true << true;
        QTest::newRow("no answer") << "/customers" << 0 << false << false;
        QTest::newRow("server error") << "/payment-methods" << 500 << true << false;
        // A 200 whose page has no "data" list is not the service's page: as without network.
        QTest::newRow("a page of another shape") << "/products" << 200 << false << false;
    }
    void failedSyncs() {
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(bool, online);
        QFETCH(bool, authExpired);
        _f->signIn();
        Store& store = Store::instance();
        // A good sync first, so that there are items and a catalog document which the failing sync
        // could damage.
        await(store.sync());
        const QList<Item> before = store.items();
        const QJsonObject fileBefore = _f->file("catalog").toObject();

        if (status == 0)
            _f->server().script("GET", route, drop());
        else
            _f->server().script("GET", route, answer(status, QJsonObject{{"message", "nope"}}));
        int warmUps = 0;
        store.afterSync = [&] { ++warmUps; };
        await(store.sync()); // never raises an ApiException
        QCOMPARE(store.online(), online);
        QCOMPARE(store.authExpired(), authExpired);
        QVERIFY(!store.syncing());
        QCOMPARE(warmUps, 0);
        QCOMPARE(store.items().size(), before.size());
        // The whole document is compared, syncedAt included, so even rewriting the same lists with
        // a newer time would be noticed.
        QCOMPARE(_f->file("catalog").toObject(), fileBefore);

        // The next good sync clears the flags.
        _f->server().clearScripts();
        await(store.sync());
        QVERIFY(store.online());
        QVERIFY(!store.authExpired());
    }

    // signedIn is the location the session holds before the sync and chosen the one it holds
    // after. The sync replaces it only if it is not in the shop's list and some active location
    // can take its place.
    void workingLocation_data() {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QJsonArray>("locations");
        QTest::addColumn<QString>("chosen");
        const QJsonObject inactive{{"id", "loc1"}, {"name", "A"}, {"isActive", false}, {"isDefault", false}};
        const QJsonObject second{{"id", "loc2"}, {"name", "B"}, {"isActive", true}, {"isDefault", false}};
        // Placed after the other active location in the row that uses it, so choosing loc7 over
        // loc2 shows that the default flag counts for more than the position.
        const QJsonObject third{{"id", "loc7"}, {"name", "C"}, {"isActive", true}, {"isDefault", true}};
        QTest::newRow("an inactive one that exists stays")
            << "loc1" << QJsonArray{inactive, second} << "loc1";
        QTest::newRow("unknown: the active default")
            << "gone" << QJsonArray{inactive, second, third} << "loc7";
        QTest::newRow("unknown: the first active") << "gone" << QJsonArray{inactive, second} << "loc2";
        QTest::newRow("none active: unchanged") << "gone" << QJsonArray{inactive} << "gone";
        QTest::newRow("none set: the first active") << "" << QJsonArray{second} << "loc2";
    }
    void workingLocation() {
        QFETCH(QString, signedIn);
        QFETCH(QJsonArray, locations);
        QFETCH(QString, chosen);
        _f->signIn();
        // Done after signIn, which sets a location of its own, and before the sync, which checks
        // the session's location against the list it receives.
        await(Session::instance().setLocation(signedIn));
        _f->server().withData([&](dev::DevServer& s) { s.collection("org1", "locations") = locations; });
        await(Store::instance().sync());
        QCOMPARE(Session::instance().locationId(), chosen);
    }

    void theCatalogDocumentComesBackAtStartWithQueuedSalesApplied() {
        _f->signIn();
        await(Store::instance().sync());
        // Read before the reset, as the figure the document holds without the queued sale.
        const double served = itemOf("v1002").stock.value("loc1");
        // Another run: the outbox still holds a sale of 2 units at loc1 and one of a service.
        const QString delivery = [] {
            for (const Item& i : Store::instance().items())
                if (i.isService) return i.variantId;
            return QString();
        }();
        // Two lines in one sale: the first takes 2 units of stock, the second is a service and
        // must not touch any.
        const QJsonObject sale{{"clientId", "c-1"},
                               {"locationId", "loc1"},
                               {"items", QJsonArray{QJsonObject{{"variantId", "v1002"}, {"quantity", 2}},
                                                    QJsonObject{{"variantId", delivery}, {"quantity", 1}}}}};
        // An entry of another kind in the same outbox. It has no items, so it has to be kept in
        // the queue and passed over when the stock is worked out.
        const QJsonObject shiftOp{{"_kind", "shift_open"}, {"clientId", "local-x"}, {"locationId", "loc1"}};
        // Written before the reset and the start, because start reads the outbox from disk along
        // with the catalog document.
        Disk::writeNow("outbox", QJsonArray{shiftOp, sale});
        Store::resetForTests();
        Api::instance().setToken({}); // no sync at start: the document alone
        await(Store::instance().start());
        Store& store = Store::instance();
        // The periodic sync is set up even without a token, so the schedule says nothing about
        // whether a sync can succeed right now.
        QVERIFY(store.syncScheduled());
        QCOMPARE(store.outbox().size(), 2);
        // The queued quantity comes off the saved stock: 80 at loc1 becomes 78, so units already
        // sold but not yet sent are not offered again.
        QCOMPARE(itemOf("v1002").stock.value("loc1"), served - 2);
        // Subtracting blindly would have made an entry of -1 for the service. It stays without any
        // stock entry at this location.
        QVERIFY(!itemOf(delivery).stock.contains("loc1"));
        QCOMPARE(store.products().size(), 40);
        QVERIFY(store.syncedAt().has_value());
        QCOMPARE(store.orgSettings().value("shiftsEnabled"), QJsonValue(true));
        store.stop();
        QVERIFY(!store.syncScheduled());
    }

    void lookups() {
        _f->signIn();
        await(Store::instance().sync());
        const Store& store = Store::instance();
        // Blank input finds nothing, with or without spaces, instead of matching some item that
        // has no barcode.
        QVERIFY(!store.byBarcode("   ").has_value());
        QVERIFY(!store.byBarcode("").has_value());
        // Surrounding spaces are trimmed before the comparison.
        QCOMPARE(store.byBarcode(" 4780123000021 ")->variantId, QString("v1002"));
        // A second code leads to the same variant, so the lookup is not limited to the numeric
        // barcode used above.
        QCOMPARE(store.byBarcode("RS-RN-02")->variantId, QString("v1002"));
        QVERIFY(!store.byBarcode("0000000000000").has_value());
        QCOMPARE(store.byVariant("v1002")->title(), QString("Роза Red Naomi, 50 см"));
        QVERIFY(!store.byVariant("v1009").has_value()); // inactive
    }

    void currentShift() {
        _f->signIn();
        Store& store = Store::instance();
        await(store.sync());
        QVERIFY(!store.shift().has_value());
        // A shift opened elsewhere is found by the next reload and kept in the catalog document.
        _f->server().withData([](dev::DevServer& s) {
            s.collection("org1", "shifts")
                .append(QJsonObject{{"id", "sh9"}, {"status", "open"}, {"locationId", "loc1"}});
        });
        _writeSomething(); // the sync's cached answer is older than this write, so it is not served
        await(store.reloadShift());
        QCOMPARE(store.shift().value_or(QJsonObject()).value("id"), QJsonValue("sh9"));
        QCOMPARE(_f->file("catalog").toObject().value("shift").toObject().value("id"), QJsonValue("sh9"));

        // A failed reload leaves no current shift.
        _f->server().script("GET", "/shifts/current", answer(500, QJsonObject{{"message", "down"}}));
        // Needed once more: the good answer just received would otherwise be served from the
        // cache, and the scripted 500 would never be reached.
        _writeSomething();
        await(store.reloadShift());
        // The shift sh9 is dropped, not kept as the last known one.
        QVERIFY(!store.shift().has_value());
    }

    // ---- leaving a shop ----

    void clearCatalogRunsTheHooksInOrderAndKeepsTheOutboxes() {
        _f->signIn();
        Store& store = Store::instance();
        await(store.sync());
        // An open shift gives the clear something to keep; without it the check on the shift after
        // the clear would prove nothing.
        await(store.openShift(50000));
        QVERIFY(store.shift().has_value());
        // The refused sale stays in the outbox, which is the one entry that is looked for after
        // the clear.
        _f->server().script("POST", "/sales", answer(500, QJsonObject{{"message", "later"}}));
        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        StoreFixture::settle();
        QStringList ran;
        store.addClearHook([&ran]() -> QCoro::Task<> {
            ran << "till data";
            co_return;
        });
        // This hook suspends for 5 ms before it records itself. If the hooks were merely started
        // one after another, "cart" would be recorded first; the expected order holds only when
        // each hook is awaited to its end before the next begins.
        store.addClearHook([&ran]() -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            ran << "held sales";
        });
        store.addClearHook([&ran]() -> QCoro::Task<> {
            ran << "cart";
            co_return;
        });
        // Starts the schedule and a sync of its own, so the clear below has to deal with both.
        await(store.start());
        QVERIFY(store.syncScheduled());
        await(store.clearCatalog()); // while the sync that start began is still running
        QCOMPARE(ran, (QStringList{"till data", "held sales", "cart"}));
        QVERIFY(!store.syncScheduled());
        QVERIFY(store.items().isEmpty() && store.products().isEmpty() && store.customers().isEmpty());
        QVERIFY(store.locations().isEmpty() && store.paymentMethods().isEmpty() &&
                store.bouquets().isEmpty());
        QVERIFY(!store.syncedAt().has_value());
        QVERIFY(!Disk::exists("catalog"));
        QVERIFY(Offline::instance().cacheIndex().isEmpty());
        // Kept: the shop settings, the current shift and the outbox.
        QCOMPARE(store.orgSettings().value("shiftsEnabled"), QJsonValue(true));
        QVERIFY(store.shift().has_value());
        QCOMPARE(store.outbox().size(), 1);
        QVERIFY(Disk::exists("outbox"));
        // The sync begun before the clear ends without writing the shop back.
        QVERIFY(_f->app().settle([&] { return !store.syncRunning(); }));
        QVERIFY(!Disk::exists("catalog"));
        QVERIFY(store.items().isEmpty());
    }

    // A failing hook is reported, and the shop's catalog, its file and the cache are gone all the
    // same: the next shop never starts on them. The hooks after it still run.
    void aFailingHookStillClearsTheShop() {
        _f->signIn();
        Store& store = Store::instance();
        await(store.sync());
        // Makes sure that the cache holds something, so that finding it empty after the clear
        // means it was emptied.
        QVERIFY(!Offline::instance().cacheIndex().isEmpty());
        bool laterHookRan = false;
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself instead of travelling through the
        // task that clearCatalog awaits.
        store.addClearHook([]() -> QCoro::Task<> {
            throw std::runtime_error("hook failed");
            co_return;
        });
        store.addClearHook([&laterHookRan]() -> QCoro::Task<> {
            laterHookRan = true;
            co_return;
        });
        // The first error is held back until the rest is done: by the time it reaches the caller,
        // the later hook has run and the catalog is gone.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(store.clearCatalog()));
        QVERIFY(laterHookRan);
        QVERIFY(store.items().isEmpty());
        QVERIFY(!Disk::exists("catalog"));
        QVERIFY(Offline::instance().cacheIndex().isEmpty());
    }

    // A sync that is still waiting for the service when the user switches shops writes nothing
    // of the old shop into Store or into the catalog document; the new shop syncs on its own.
    void aShopSwitchDuringASlowSync() {
        _f->signIn();
        Store& store = Store::instance();
        _f->server().script("GET", "/organizations/me", delay(400));
        auto slow = store.sync();
        // Waits until the request has reached the server, so the switch happens while the old sync
        // is truly waiting for an answer about the old shop.
        QVERIFY(_f->app().settle([&] { return !_f->server().log("GET", "/organizations/me").isEmpty(); }));

        _f->switchTo("org2");
        // The switch ends the old sync's claim on the store at once, although its coroutine is
        // still suspended. That is what lets the next call begin a sync instead of waiting for the
        // old one.
        QVERIFY(!store.syncing());
        auto fresh = store.sync(); // not joined to the old shop's sync
        await(std::move(fresh));
        // The old sync is awaited as well, so the checks below run after it had its chance to
        // write.
        await(std::move(slow));
        QVERIFY(_f->app().settle([] { return Api::instance().inFlightForTests() == 0; }));

        QCOMPARE(Session::instance().orgId(), QString("org2"));
        QCOMPARE(Session::instance().locationId(), QString("loc3"));
        for (const QJsonObject& p : store.products())
            QVERIFY(!p.value("name").toString().startsWith("Роза"));
        // The 7 products are those of the new shop; the old one has 40. Either a leftover or a
        // late write would change the number.
        QCOMPARE(store.products().size(), 7);
        QCOMPARE(store.orgSettings().value("shiftsEnabled"), QJsonValue(false));
        QVERIFY(store.bouquets().isEmpty());
        const QJsonObject doc = _f->file("catalog").toObject();
        QCOMPARE(doc.value("products").toArray().size(), 7);
        // The document is checked separately from the memory, since a late write could reach the
        // file alone and would then come back at the next start.
        QCOMPARE(doc.value("locations").toArray().first().toObject().value("id"), QJsonValue("loc3"));
    }

    // Here no second sync follows the clear, so nothing could cover up what the old one might
    // write: the store has to be empty because the late answer was discarded.
    void aSwitchWhileTheOldSyncIsTheOnlyOne() {
        _f->signIn();
        Store& store = Store::instance();
        _f->server().script("GET", "/products", delay(300));
        auto slow = store.sync();
        QVERIFY(_f->app().settle([&] { return !_f->server().log("GET", "/products").isEmpty(); }));
        await(store.clearCatalog());
        await(std::move(slow));
        QVERIFY(store.products().isEmpty());
        QVERIFY(!Disk::exists("catalog"));
        QVERIFY(!store.syncing());
        // A sync abandoned by a clear is not a failed one, so it does not mark the service as
        // unreachable.
        QVERIFY(store.online());
    }

private:
    // A successful write: cached answers saved before it are asked again.
    void _writeSomething() {
        // The wait afterwards lets every request end, so that the reload which follows starts with
        // nothing in flight.
        await(Api::instance().post("/dev/things", QJsonObject{{"name", "x"}}));
        QVERIFY(_f->app().settle([] { return Api::instance().inFlightForTests() == 0; }));
    }

    // cleanup resets it before the next init. Assigning over a living fixture would build the new
    // one first and have two of them at work on the same singletons.
    std::unique_ptr<StoreFixture> _f;
};

// The guiless main creates a QCoreApplication, which gives the timers and the network an event
// loop without needing a display. The moc file is included below because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
