// Store's work beside the UI thread: the catalog read, built and written on its worker, the
// results taken only for the shop they were asked for, and the till's listeners run after
// Store.addSale has answered, never inside it.
#include "tst_store_support.h"

#include "core/Disk.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

using namespace kestrova;
using namespace kestrova::testing;

class TestStoreWorker : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
    }
    void cleanup() {
        Disk::setWriteFaultForTests(nullptr);
        _f.reset();
    }

    // The start hands the UI thread back before the items are built, then tells when they are in.
    void theStartFillsTheItemsInAfterReturning() {
        _f->signIn();
        await(Store::instance().sync());
        QVERIFY(!Store::instance().items().isEmpty());
        const qsizetype count = Store::instance().items().size();
        Store::resetForTests();

        Store& store = Store::instance();
        QSignalSpy changed(&store, &Notifier::changed);
        spawn(store.start(), "start");
        QVERIFY(store.items().isEmpty());
        QVERIFY(_f->app().settle([&] { return !store.items().isEmpty(); }));
        QCOMPARE(store.items().size(), count);
        QVERIFY(changed.count() >= 1);
    }

    // A sync whose rows are those the items were built from keeps them as they are; new rows
    // build new ones.
    void aSyncOfTheSameRowsKeepsTheItems() {
        _f->signIn();
        Store& store = Store::instance();
        await(store.sync());
        const Item* before = store.items().constData();
        QVERIFY(!_f->file("catalog").toObject().value("products").toArray().isEmpty());
        await(store.sync());
        QCOMPARE(store.items().constData(), before);

        _f->server().withData([](dev::DevServer& d) {
            QJsonArray& products = d.collection("org1", "products");
            QJsonObject p = products.at(0).toObject();
            p.insert("name", "Renamed on the service");
            products.replace(0, p);
            return 0;
        });
        await(store.sync());
        bool renamed = false;
        for (const Item& i : store.items())
            renamed = renamed || i.name == "Renamed on the service";
        QVERIFY(renamed);
        QCOMPARE(_f->file("catalog").toObject().value("products").toArray().size(), store.products().size());
    }

    // The document's write for a shop is still on the worker when the user leaves it: the
    // removal comes after it, and nothing of the old shop stays on disk or in Store.
    void aCatalogWriteStillRunningIsFollowedByTheRemoval() {
        _f->signIn();
        Store& store = Store::instance();
        await(store.sync());
        QVERIFY(Disk::exists("catalog"));

        QSemaphore entered, release;
        std::atomic<bool> hold = true;
        Disk::setWriteFaultForTests([&](const QString& name) {
            if (name != "catalog" || !hold.exchange(false)) return;
            entered.release();
            release.acquire(); // on the worker: the UI thread goes on meanwhile
        });
        _f->server().withData([](dev::DevServer& d) {
            QJsonArray& products = d.collection("org1", "products");
            QJsonObject p = products.at(0).toObject();
            p.insert("name", "Changed before the switch");
            products.replace(0, p);
            return 0;
        });
        spawn(store.sync(), "sync");
        QVERIFY(_f->app().settle([&] { return entered.available() > 0; }));
        bool cleared = false;
        auto clearing = [&]() -> QCoro::Task<> {
            co_await store.clearCatalog();
            cleared = true;
        };
        spawn(clearing(), "clear");
        release.release();
        QVERIFY(_f->app().settle([&] { return cleared && !store.syncRunning(); }));
        QVERIFY(!Disk::exists("catalog"));
        QVERIFY(store.items().isEmpty() && store.products().isEmpty());
    }

    // The categories and their counts come with the items: a product moved to another category
    // moves its count, a sale (a stock figure changed in place) keeps them, leaving the shop
    // empties them.
    void theCategoriesFollowTheItems() {
        _f->signIn();
        Store& store = Store::instance();
        await(store.sync());
        const ItemCategories before = itemCategoriesOf(store.items());
        QVERIFY(!before.names.isEmpty());
        QCOMPARE(store.itemCategories().names, before.names);
        QCOMPARE(store.itemCategories().counts, before.counts);

        _f->server().withData([](dev::DevServer& d) {
            QJsonArray& products = d.collection("org1", "products");
            QJsonObject p = products.at(0).toObject();
            p.insert("category", QJsonObject{{"id", "moved"}, {"name", "Moved on the service"}});
            products.replace(0, p);
            return 0;
        });
        await(store.sync());
        QVERIFY(store.itemCategories().counts.value("Moved on the service") > 0);
        QCOMPARE(store.itemCategories().counts, itemCategoriesOf(store.items()).counts);
        QCOMPARE(store.itemCategories().names, itemCategoriesOf(store.items()).names);

        const ItemCategories afterMove = store.itemCategories();
        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        QCOMPARE(store.itemCategories().counts, afterMove.counts);

        await(store.clearCatalog());
        QVERIFY(store.itemCategories().names.isEmpty());
        QVERIFY(store.itemCategories().counts.isEmpty());
    }

    // The till hears of a sale from the event loop, once addSale has answered it.
    void aSaleIsToldToListenersAfterTheCall() {
        _f->signIn();
        Store& store = Store::instance();
        await(store.sync());
        bool inCall = false, heardInside = false, heard = false;
        QObject listener;
        QObject::connect(&store, &Notifier::changed, &listener, [&] {
            heardInside = heardInside || inCall;
            heard = true;
        });
        std::optional<QString> id;
        const QJsonObject payload = salePayload("loc1", {{"v1002", 1}});
        auto selling = [&]() -> QCoro::Task<> { id = co_await store.addSale(payload, saleMeta()); };
        inCall = true;
        spawn(selling(), "sale");
        inCall = false;
        QVERIFY(id.has_value()); // written and answered within the call
        QCOMPARE(_f->file("outbox").toArray().size(), 1);
        QVERIFY(_f->app().settle([&] { return heard; }));
        QVERIFY(!heardInside);
    }

private:
    std::unique_ptr<StoreFixture> _f;
};

QTEST_GUILESS_MAIN(TestStoreWorker)
#include "tst_store_worker.moc"
