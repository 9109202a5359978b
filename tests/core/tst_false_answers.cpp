// Answers that are not what they claim (a hotspot's HTML page, an empty body, a document cut off
// halfway) and answers that ask the client to wait: nothing is taken as done, nothing good is
// overwritten, and what was queued goes once a real answer comes.
#include "tst_store_support.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Offline.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

const QByteArray _portal =
    "<!DOCTYPE html><html><head><title>Free Wi-Fi</title></head><body>Accept the terms</body></html>";

// A 200 that is not the service's answer: "html", "empty" or "half" (the route runs, the answer
// is cut off halfway).
dev::Script _falseAnswer(const QString& kind) {
    dev::Script s;
    s.status = 200;
    s.times = 1;
    if (kind == "html") {
        s.rawBody = _portal;
        s.contentType = "text/html";
    } else if (kind == "half") {
        s.action = dev::Script::Action::HandleThenAnswer;
        s.rawBody = "{\"id\":\"sal1001\",\"items\":[{\"variantId\":\"v10";
    }
    return s;
}

void _kinds() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("html page") << "html";
    QTest::newRow("empty body") << "empty";
    QTest::newRow("half a document") << "half";
}

dev::Script _busy(int status, const QByteArray& retryAfter) {
    dev::Script s = answer(status, QJsonObject{{"message", "busy"}}, 1);
    s.headers = {{"Retry-After", retryAfter}};
    return s;
}

QJsonArray _rows(dev::DevServer& s, const QString& collection) {
    return s.withData([&](dev::DevServer& d) { return d.collection("org1", collection); });
}

QStringList _names(dev::DevServer& s) {
    QStringList out;
    for (const QJsonValue& v : _rows(s, "dev_things"))
        out << v.toObject().value("name").toString();
    return out;
}

} // namespace

class TestFalseAnswers : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->server().withData([](dev::DevServer& s) {
            s.collection("org1", "dev_things") = QJsonArray{QJsonObject{{"id", "a"}, {"name", "one"}}};
        });
        _f->signIn();
        await(Store::instance().sync());
        QVERIFY(AppFixture::settle([] { return Api::inFlightForTests() == 0; }));
        _f->server().clearLog();
    }
    void cleanup() { _f.reset(); }

    // ---- the API client ----

    // A page that is not JSON is no answer of the service: a read falls back to the cache, a
    // write is queued with its key, and the service counts as unreachable.
    void aPageThatIsNotJsonIsNoAnswer_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("html page") << "html";
        QTest::newRow("half a document") << "half";
    }
    void aPageThatIsNotJsonIsNoAnswer() {
        QFETCH(QString, kind);
        Api& api = Api::instance();
        await(api.get("/dev/things"));
        QVERIFY(AppFixture::settle([] { return Api::inFlightForTests() == 0; }));
        await(api.post("/dev/things", QJsonObject{{"name", "two"}})); // the cached copy is asked again

        _f->server().script("GET", "/dev/things", _falseAnswer(kind));
        const QJsonValue read = await(api.get("/dev/things"));
        QCOMPARE(Offline::rowsOf(read).value_or(QJsonArray()).size(), 1); // the copy cached before
        QVERIFY(!Offline::instance().reachable());

        _f->server().script("POST", "/dev/things", _falseAnswer(kind));
        const QJsonObject written = await(api.post("/dev/things", QJsonObject{{"name", "three"}})).toObject();
        QCOMPARE(written.value("_queued"), QJsonValue(true));
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

    // ---- the store sync ----

    void aSyncWithUnreadableAnswersKeepsTheCatalog_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("kind");
        for (const QString& route : QStringList{"/products", "/organizations/me"}) {
            for (const QString& kind : QStringList{"html", "empty", "half"})
                QTest::newRow(qPrintable(route + " " + kind)) << route << kind;
        }
    }
    void aSyncWithUnreadableAnswersKeepsTheCatalog() {
        QFETCH(QString, route);
        QFETCH(QString, kind);
        Store& store = Store::instance();
        // After a write the shop's own record is asked of the service rather than the cache.
        await(Api::instance().post("/dev/things", QJsonObject{{"name", "two"}}));
        const QList<QJsonObject> products = store.products();
        const QJsonObject settings = store.orgSettings();
        const QJsonValue file = _f->file("catalog");
        QVERIFY(!products.isEmpty() && !settings.isEmpty());

        _f->server().script("GET", route, _falseAnswer(kind));
        await(store.sync());
        QCOMPARE(_f->server().log("GET", route).size(), 1);
        QCOMPARE(store.products(), products);
        QCOMPARE(store.orgSettings(), settings);
        QCOMPARE(_f->file("catalog").toObject().value("products"), file.toObject().value("products"));
        QCOMPARE(_f->file("catalog").toObject().value("orgSettings"), file.toObject().value("orgSettings"));
        // A page that is not JSON stands for no answer: the shop's record then comes from the
        // cache, as without network, and the sync goes on with it.
        const bool recalled = route == "/organizations/me" && kind != "empty";
        if (!recalled) {
            QCOMPARE(_f->file("catalog"), file);
            QVERIFY(!store.online());
        }

        await(store.sync());
        QVERIFY(store.online());
        QCOMPARE(store.products().size(), products.size());
    }

    // ---- the sales outbox ----

    // The sale stays first in the outbox until an answer carries the sale's record; the service
    // then holds it once, also when it had recorded it behind the cut-off answer.
    void aSaleStaysQueuedUntilItsRecordComes_data() { _kinds(); }
    void aSaleStaysQueuedUntilItsRecordComes() {
        QFETCH(QString, kind);
        Store& store = Store::instance();
        _f->server().script("POST", "/sales", _falseAnswer(kind));
        const QString id = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        // The pass the sale started gets the false answer.
        QVERIFY(AppFixture::settle([&] { return !store.online(); }));
        QCOMPARE(_f->server().log("POST", "/sales").size(), 1);
        QCOMPARE(store.outbox().size(), 1);
        QCOMPARE(store.outbox().first().value("clientId").toString(), id);
        QCOMPARE(_f->file("outbox").toArray().size(), 1);
        QVERIFY(store.rejected().isEmpty());
        QVERIFY(!store.online());

        StoreFixture::settle();
        QVERIFY(store.outbox().isEmpty());
        QVERIFY(store.online());
        const QJsonArray sales = _rows(_f->server(), "sales");
        QCOMPARE(sales.size(), 1);
        QCOMPARE(sales.first().toObject().value("clientId").toString(), id);
    }

    // A customer made at the till leaves its outbox only with the service's record; its sale waits
    // for it and then names the service's customer, made once.
    void aTillCustomerStaysQueuedUntilItsRecordComes_data() { _kinds(); }
    void aTillCustomerStaysQueuedUntilItsRecordComes() {
        QFETCH(QString, kind);
        Store& store = Store::instance();
        _f->server().script("POST", "/customers", _falseAnswer(kind));
        const QJsonObject customer = await(store.addCustomer("Лола Юнусова", "+998901112299"));
        const QString clientId = customer.value("id").toString();
        QJsonObject sale = salePayload("loc1", {{"v1002", 1}});
        sale.insert("customerId", clientId);
        await(store.addSale(sale, saleMeta()));
        QVERIFY(AppFixture::settle([&] { return !store.online(); }));
        QCOMPARE(_f->server().log("POST", "/customers").size(), 1);
        QCOMPARE(store.customerOutbox().size(), 1);
        QCOMPARE(store.outbox().size(), 1);
        QCOMPARE(_f->server().log("POST", "/sales").size(), 0);

        StoreFixture::settle();
        QVERIFY(store.customerOutbox().isEmpty());
        QVERIFY(store.outbox().isEmpty());
        int made = 0;
        QString serviceId;
        for (const QJsonValue& v : _rows(_f->server(), "customers")) {
            if (v.toObject().value("clientId").toString() != clientId) continue;
            ++made;
            serviceId = v.toObject().value("id").toString();
        }
        QCOMPARE(made, 1);
        const QJsonArray sales = _rows(_f->server(), "sales");
        QCOMPARE(sales.size(), 1);
        QCOMPARE(sales.first().toObject().value("customerId").toString(), serviceId);
    }

    // ---- the write queue ----

    // A queued write whose answer is not the service's stays first; a "no content" answer is one
    // for a write that expects nothing.
    void aQueuedWriteStaysFirstUntilItIsAnswered_data() {
        _kinds();
        QTest::newRow("no content") << "204";
    }
    void aQueuedWriteStaysFirstUntilItIsAnswered() {
        QFETCH(QString, kind);
        auto& server = _f->server();
        Offline& off = Offline::instance();
        await(off.enqueue("PATCH", "/dev/things/a", QJsonObject{{"name", "changed"}}, newClientId(),
                          kind == "204" ? Expect::Nothing : Expect::Record));
        await(off.enqueue("POST", "/dev/things", QJsonObject{{"name", "second"}}, newClientId()));
        const QList<QJsonObject> queued = off.queue();
        server.script("PATCH", "/dev/things/a",
                      kind == "204" ? answer(204, QJsonValue(), 1) : _falseAnswer(kind));

        await(off.flush());
        if (kind == "204") {
            QVERIFY(off.queue().isEmpty());
            QCOMPARE(_names(server), QStringList({"one", "second"}));
            return;
        }
        QCOMPARE(off.queue(), queued);
        QCOMPARE(Disk::readNow("mutations").toArray().size(), 2);
        QVERIFY(server.log("POST", "/dev/things").isEmpty());
        QVERIFY(off.rejected().isEmpty());

        await(off.flush());
        QVERIFY(off.queue().isEmpty());
        QCOMPARE(_names(server), QStringList({"changed", "second"}));
    }

    // ---- waiting as asked ----

    void retryAfterIsHonoured_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("asDate");
        QTest::newRow("429 in seconds") << 429 << false;
        QTest::newRow("503 as a date") << 503 << true;
    }
    void retryAfterIsHonoured() {
        QFETCH(int, status);
        QFETCH(bool, asDate);
        Clock::setForTests(QDateTime(QDate(2024, 5, 14), QTime(10, 0), Qt::UTC));
        const QByteArray wait =
            asDate ? QLocale::c()
                         .toString(Clock::nowUtc().addSecs(120), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'")
                         .toLatin1()
                   : QByteArray("120");
        auto& server = _f->server();
        Store& store = Store::instance();
        Offline& off = Offline::instance();

        server.script("POST", "/sales", _busy(status, wait));
        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        StoreFixture::settle();
        server.script("PATCH", "/dev/things/a", _busy(status, wait));
        await(off.enqueue("PATCH", "/dev/things/a", QJsonObject{{"name", "changed"}}, newClientId()));
        await(off.flush());
        QCOMPARE(server.log("POST", "/sales").size(), 1);
        QCOMPARE(server.log("PATCH", "/dev/things/a").size(), 1);

        // Asked again before the time the service gave: nothing is sent.
        Clock::advanceForTests(100'000);
        await(store.flush());
        await(off.flush());
        QCOMPARE(server.log("POST", "/sales").size(), 1);
        QCOMPARE(server.log("PATCH", "/dev/things/a").size(), 1);
        QCOMPARE(store.outbox().size(), 1);
        QCOMPARE(off.queue().size(), 1);

        Clock::advanceForTests(21'000);
        await(store.flush());
        await(off.flush());
        QVERIFY(store.outbox().isEmpty());
        QVERIFY(off.queue().isEmpty());
        QCOMPARE(_rows(server, "sales").size(), 1);
        QCOMPARE(_names(server), QStringList({"changed"}));
    }

private:
    std::unique_ptr<StoreFixture> _f;
};

QTEST_GUILESS_MAIN(TestFalseAnswers)
#include "tst_false_answers.moc"
