// Answers that arrive late: after the shop they were asked for has been left, or after a write
// that was made while they were on their way.
#include "tst_store_support.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Offline.h"

#include <QtTest>

#include <optional>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

QString _nameOf(const QJsonValue& answer, const QString& id) {
    for (const QJsonValue& row : Offline::rowsOf(answer).value_or(QJsonArray()))
        if (row.toObject().value("id").toString() == id) return row.toObject().value("name").toString();
    return {};
}

void _rename(dev::DevServer& server, const QString& id, const QString& name) {
    server.withData([&](dev::DevServer& s) {
        auto row = s.get("org1", "dev_things", id);
        row->insert("name", name);
        s.put("org1", "dev_things", *row);
    });
}

bool _idle() {
    return AppFixture::settle([] { return Api::inFlightForTests() == 0; });
}

} // namespace

class TestLateAnswers : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->server().withData([](dev::DevServer& s) {
            s.collection("org1", "dev_things") = QJsonArray{QJsonObject{{"id", "a"}, {"name", "one"}}};
            s.collection("org2", "dev_things") = QJsonArray{QJsonObject{{"id", "z"}, {"name", "other shop"}}};
        });
        _f->signIn();
    }
    void cleanup() { _f.reset(); }

    // ---- leaving a shop ----

    // A screen of the shop being left reads once more when Store announces the cleared shop,
    // still with the old token; its answer comes after the next shop is signed in and must not
    // be cached for it.
    void aReadOfTheShopLeftIsNotCachedForTheNextOne() {
        Api& api = Api::instance();
        Offline& off = Offline::instance();
        const QString key = Offline::keyOf(api.url("/dev/things"));
        _f->server().script("GET", "/dev/things", delay(300, 2));
        std::optional<QCoro::Task<QJsonValue>> before(api.get("/dev/things"));
        std::optional<QCoro::Task<QJsonValue>> during;
        bool clearing = false;
        Store::instance().addClearHook([&clearing]() -> QCoro::Task<> {
            clearing = true;
            co_return;
        });
        const auto c = QObject::connect(&Store::instance(), &Notifier::changed, [&] {
            if (clearing && !during) during.emplace(api.get("/dev/things"));
        });
        _f->switchTo("org2");
        QObject::disconnect(c);
        QVERIFY(during.has_value());
        QCOMPARE(_nameOf(await(std::move(*before)), "a"), QString("one"));
        QCOMPARE(_nameOf(await(std::move(*during)), "a"), QString("one"));
        QVERIFY(_idle());
        // The cache write of an answer is not awaited by the read.
        QVERIFY(AppFixture::settle([&] { return off.cacheWritesRunning() == 0; }));
        QVERIFY(!off.cacheIndex().contains(key));
        QVERIFY(!Disk::exists(key));

        // The next shop reads its own rows, from the network and then from its cache.
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "z"), QString("other shop"));
        QVERIFY(AppFixture::settle([&] { return off.cacheIndex().contains(key); }));
        QCOMPARE(_nameOf(await(Offline::instance().recall(api.url("/dev/things"))), "z"),
                 QString("other shop"));
    }

    // A flush still sending the first shop's sale is not joined by the next shop: the next
    // shop's own flush sends its customer made at the till.
    void aFlushOfTheShopLeftIsNotJoinedByTheNextOne() {
        Store& store = Store::instance();
        _f->switchTo("org2");
        _f->serverDown();
        await(store.addCustomer("Камола", "+998900000001"));
        StoreFixture::settle();
        QVERIFY(_f->serverUp());

        _f->switchTo("org1");
        _f->server().script("POST", "/sales", delay(400));
        const QString sale = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        QVERIFY(AppFixture::settle([&] { return !_f->server().log("POST", "/sales").isEmpty(); }));

        _f->switchTo("org2");
        await(store.flush());
        QVERIFY(store.customerOutbox().isEmpty());
        const QJsonArray customers =
            _f->server().withData([](dev::DevServer& s) { return s.collection("org2", "customers"); });
        QCOMPARE(customers.last().toObject().value("name"), QJsonValue("Камола"));

        // The first shop's sale was delivered all the same, once.
        QVERIFY(_idle());
        QVERIFY(AppFixture::settle([&] { return store.outbox().isEmpty(); }));
        const QJsonArray sales =
            _f->server().withData([](dev::DevServer& s) { return s.collection("org1", "sales"); });
        QCOMPARE(sales.size(), 1);
        QCOMPARE(sales.first().toObject().value("clientId").toString(), sale);
    }

    // ---- reads across a write ----

    // A read answered after a write may hold what the service had before the write: its copy
    // is not served without asking. An upload is a write like any other.
    void aReadAnsweredAfterAWriteIsNotFresh_data() {
        QTest::addColumn<QString>("write"); // "post" or "upload"
        QTest::addColumn<bool>("during");   // the write is made while the read is on its way
        QTest::addColumn<bool>("served");   // the next read is served from the cache
        QTest::newRow("post before the read") << "post" << false << true;
        QTest::newRow("post during the read") << "post" << true << false;
        QTest::newRow("upload during the read") << "upload" << true << false;
        QTest::newRow("upload after the read") << "upload" << false << false;
    }
    void aReadAnsweredAfterAWriteIsNotFresh() {
        QFETCH(QString, write);
        QFETCH(bool, during);
        QFETCH(bool, served);
        Api& api = Api::instance();
        const QString key = Offline::keyOf(api.url("/dev/things"));
        const auto doWrite = [&] {
            if (write == "post")
                await(api.post("/dev/things", QJsonObject{{"name", "two"}}));
            else
                await(api.upload("/dev/upload", QByteArray("\x89PNG", 4), "photo.png"));
        };
        if (!during && served) {
            doWrite();
            Clock::advanceForTests(5); // the read begins strictly after the write
        }
        if (during) _f->server().script("GET", "/dev/things", delay(300));
        QCoro::Task<QJsonValue> read = api.get("/dev/things");
        if (during) {
            QVERIFY(AppFixture::settle([&] { return !_f->server().log("GET", "/dev/things").isEmpty(); }));
            doWrite();
        }
        await(std::move(read));
        QVERIFY(AppFixture::settle([&] { return Offline::instance().cacheIndex().contains(key); }));
        if (!during && !served) {
            Clock::advanceForTests(5);
            doWrite();
        }

        _rename(_f->server(), "a", "changed");
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "a"), served ? QString("one") : QString("changed"));
        QVERIFY(_idle());
    }

private:
    std::unique_ptr<StoreFixture> _f;
};

QTEST_GUILESS_MAIN(TestLateAnswers)
#include "tst_late_answers.moc"
