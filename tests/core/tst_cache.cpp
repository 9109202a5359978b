/*
 * Checks the offline layer behind Api's reads: cache keys, when a saved copy may answer, how an
 * answer is rebuilt from related copies when the network gives none, and how queued writes are
 * laid over answers. Tests read through Api against the fixture's server, or call remember, recall
 * and overlay on Offline directly. Outcomes are compared with the in-memory index, the files on
 * Disk and the server's request log. A cache write can finish after the read that caused it, so
 * tests wait with AppFixture::settle before they look. Where saved times matter, the clock is
 * frozen at _t0 and stepped by hand.
 */
#include "AppFixture.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Offline.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using kestrova::dev::Script;
using kestrova::testing::AppFixture;
using kestrova::testing::answerScript;
using kestrova::testing::await;
using kestrova::testing::delayScript;
using kestrova::testing::dropScript;

namespace {

// Expected save times are written as this base plus the milliseconds the test has advanced.
constexpr qint64 _t0 = 1'715'000'000'000; // May 2024

// Built by Api itself, so a key made from the result is the key that a real request for the same
// path and query gets.
QUrl _url(const QString& path, const QJsonObject& query = {}) {
    return Api::instance().url(path, query);
}

// Puts an answer into the cache without any request, stamped with the current Clock time. Tests
// that need one copy newer than another advance the clock between two calls.
void _remember(const QString& path, const QJsonObject& query, const QJsonValue& answer) {
    await(Offline::instance().remember(_url(path, query), answer));
}

// Gives Undefined when neither the exact copy nor a related one can answer, which is how the tests
// below tell "nothing found" from an empty list.
QJsonValue _recall(const QString& path, const QJsonObject& query = {}) {
    return await(Offline::instance().recall(_url(path, query)));
}

// An answer without rows, or without the id, gives an empty string, so a wrong answer fails the
// comparison instead of stopping the run.
QString _nameOf(const QJsonValue& answer, const QString& id) {
    for (const QJsonValue& row : Offline::rowsOf(answer).value_or(QJsonArray()))
        if (row.toObject().value("id").toString() == id) return row.toObject().value("name").toString();
    return {};
}

// Changes the row on the server behind the client's back: no write goes through Api, so
// lastWriteAt() stays put and a cached copy stays servable. The name a read returns then shows
// whether it came from the cache or from the server. The id must already be in dev_things, since
// the row is used unchecked.
void _rename(AppFixture& app, const QString& id, const QString& name) {
    app.server().withData([&](dev::DevServer& s) {
        auto row = s.get("org1", "dev_things", id);
        row->insert("name", name);
        s.put("org1", "dev_things", *row);
    });
}

} // namespace

class TestCache : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        // The sign-in comes first because a cached copy is served ahead of the network only while
        // there is a token, as withoutTokenTheNetworkComesFirst shows.
        QVERIFY(!_app->signIn().value("token").toString().isEmpty());
        _app->server().withData([](dev::DevServer& s) {
            // This single row, "a" named "one", is the starting state that the renames and row
            // counts below rely on.
            s.collection("org1", "dev_things") = QJsonArray{QJsonObject{{"id", "a"}, {"name", "one"}}};
        });
    }
    void cleanup() { _app.reset(); }

    void keys_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        // The expected keys are literals on purpose. A key is also the name of the file on disk,
        // so a change in how it is made would leave files saved earlier out of reach.
        QTest::newRow("no query") << "https://api.kestrova.app/api/v1/units"
                                  << "c_7e0fd586bdaf8d23";
        QTest::newRow("sorted query")
            << "https://api.kestrova.app/api/v1/orders?page=1&openOnly=true&limit=30"
            << "c_58cc9059206d5374";
        QTest::newRow("same query, other order")
            << "https://api.kestrova.app/api/v1/orders?limit=30&page=1&openOnly=true"
            << "c_58cc9059206d5374";
        // The escapes spell Анна, and keysOfBuiltUrls expects the same key when that name is
        // passed as plain text.
        QTest::newRow("Cyrillic by UTF-16 units")
            << "https://api.kestrova.app/api/v1/customers?search=%D0%90%D0%BD%D0%BD%D0%B0&page=1"
            << "c_4a1800393deb8fd7";
        QTest::newRow("host does not matter") << "http://127.0.0.1:5000/api/v1/units"
                                              << "c_7e0fd586bdaf8d23";
    }
    void keys() {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QCOMPARE(Offline::keyOf(QUrl(url)), key);
    }

    void keysOfBuiltUrls() {
        // The literal keys belong to URLs under this base, so the built URLs have to share it.
        config::overrideBaseUrlForTests("https://api.kestrova.app/api/v1");
        QCOMPARE(Offline::keyOf(_url("/orders", {{"page", 1}, {"limit", 30}, {"openOnly", true}})),
                 QString("c_58cc9059206d5374"));
        QCOMPARE(Offline::keyOf(_url("/customers", {{"page", 1}, {"search", "Анна"}})),
                 QString("c_4a1800393deb8fd7"));
        // A null query value is left out of the URL altogether, so this gets the key of plain
        // /units.
        QCOMPARE(Offline::keyOf(_url("/units", {{"locationId", QJsonValue::Null}})),
                 QString("c_7e0fd586bdaf8d23"));
    }

    void cacheableAndQueueable_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("cacheable");
        QTest::addColumn<bool>("queueable");
        QTest::newRow("orders") << "/orders" << true << true;
        // Only what lies below /ai/ is excluded, so the bare path passes both checks, whereas
        // /admin is refused even without anything after it.
        QTest::newRow("bare /ai") << "/ai" << true << true;
        QTest::newRow("ai chat") << "/ai/chat" << false << false;
        QTest::newRow("auth") << "/auth/me" << false << false;
        QTest::newRow("export") << "/export/products" << false << false;
        QTest::newRow("admin") << "/admin" << false << false;
        QTest::newRow("web push") << "/web-push/subscribe" << false << false;
        QTest::newRow("devices") << "/devices/1" << false << false;
        QTest::newRow("generated bouquets") << "/generated-bouquets" << false << false;
        // The one row where the two answers differ: a spreadsheet is not kept in the cache, but
        // the path does not stop a write from being queued.
        QTest::newRow("spreadsheet") << "/purchase-orders/7/report.xlsx" << false << true;
    }
    void cacheableAndQueueable() {
        QFETCH(QString, path);
        QFETCH(bool, cacheable);
        QFETCH(bool, queueable);
        QCOMPARE(Offline::cacheable(path), cacheable);
        QCOMPARE(Offline::queueable(path), queueable);
    }

    // A cached copy is served only when saved strictly after the last successful write; the
    // re-check behind it raises `stale` only when the answer changed.
    void servedWhenSavedAfterTheLastWriteAndReChecked() {
        Clock::setForTests(QDateTime::fromMSecsSinceEpoch(_t0));
        Api& api = Api::instance();
        Offline& off = Offline::instance();
        const QString key = Offline::keyOf(_url("/dev/things"));
        const auto savedAt = [&] { return off.cacheIndex().value(key).savedAt.toInteger(); };

        // The write stamps lastWriteAt() with _t0 and the clock stands still, so the read that
        // follows is saved at exactly the same time. Equal is not later, and that copy may not be
        // served.
        await(api.post("/dev/things", {{"id", "b"}, {"name", "two"}}));
        QCOMPARE(api.lastWriteAt(), _t0);
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "a"), QString("one"));
        QVERIFY(AppFixture::settle([&] { return off.cacheIndex().contains(key); }));
        QCOMPARE(savedAt(), _t0);

        // Saved in the same millisecond as the write: asked again.
        _rename(*_app, "a", "uno");
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "a"), QString("uno"));

        // One millisecond is enough: the next answer is saved at _t0 + 1, strictly after the write
        // at _t0.
        Clock::advanceForTests(1);
        _rename(*_app, "a", "eins");
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "a"), QString("eins"));
        QVERIFY(AppFixture::settle([&] { return savedAt() == _t0 + 1; }));

        // Now strictly later: served at once, then re-checked.
        _rename(*_app, "a", "un");
        // The spy starts only now, so the notifications of the reads and the write above do not
        // count.
        QSignalSpy notified(&api, &Notifier::changed);
        // The caller gets the saved "eins" although the server already says "un". The re-check
        // behind it sees the difference, raises stale from 0 to 1 and notifies once.
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "a"), QString("eins"));
        QVERIFY(AppFixture::settle([&] { return api.stale() == 1; }));
        QCOMPARE(notified.count(), 1);
        QCOMPARE(api.staleAt(), QDateTime::fromMSecsSinceEpoch(_t0 + 1));

        // The re-check stored the new answer; one without a change raises nothing.
        Clock::advanceForTests(1);
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "a"), QString("un"));
        // The saved time moves on to _t0 + 2 even though the answer is the same, so an unchanged
        // re-check still renews the copy. Waiting for no request in flight makes sure a late
        // notification would be counted below.
        QVERIFY(AppFixture::settle([&] { return savedAt() == _t0 + 2 && Api::inFlightForTests() == 0; }));
        QCOMPARE(api.stale(), 1);
        QCOMPARE(notified.count(), 1);
        // Three reads that had to ask (one, uno, eins) and two re-checks behind served copies make
        // five requests.
        QCOMPARE(_app->server().log("GET", "/dev/things").size(), 5);
    }

    void withoutTokenTheNetworkComesFirst() {
        Api& api = Api::instance();
        auto& server = _app->server();
        server.script("GET", "/dev/list/3", answerScript(200, QJsonArray{1, 2, 3}));
        QCOMPARE(await(api.get("/dev/list/3")), QJsonValue(QJsonArray{1, 2, 3}));
        const QString key = Offline::keyOf(_url("/dev/list/3"));
        QVERIFY(AppFixture::settle([&] { return Offline::instance().cacheIndex().contains(key); }));

        // The copy [1, 2, 3] stays in the cache while the server now answers [9], so the value
        // returned shows which of the two came first.
        api.setToken({});
        server.clearScripts();
        server.script("GET", "/dev/list/3", answerScript(200, QJsonArray{9}));
        QCOMPARE(await(api.get("/dev/list/3")), QJsonValue(QJsonArray{9}));
        QCOMPARE(server.log("GET", "/dev/list/3").size(), 2);
        // The answer is still stored without a token, replacing the older file, and this is what
        // the dropped request below falls back on.
        QVERIFY(AppFixture::settle([&] { return Disk::readNow(key) == QJsonValue(QJsonArray{9}); }));

        // Without an answer the cache still helps.
        server.clearScripts();
        // The connection ends without an answer. The read then takes the cached [9], and the
        // failure also leaves reachable() false.
        server.script("GET", "/dev/list/3", dropScript());
        QCOMPARE(await(api.get("/dev/list/3")), QJsonValue(QJsonArray{9}));
        QVERIFY(!Offline::instance().reachable());
    }

    void readsWithoutCacheAreStillOverlaid() {
        Offline& off = Offline::instance();
        const QJsonObject queued =
            await(off.enqueue("POST", "/dev/things", QJsonObject{{"name", "new"}}, newClientId())).toObject();
        // The last argument turns the cache off for this read, both for answering and for storing,
        // but the queued creation is still laid on top.
        const QJsonValue answer = await(Api::instance().get("/dev/things", {}, false));
        const QJsonArray rows = answer.toObject().value("data").toArray();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toObject(), queued);
        // The total stays what the server counted: one stored row, though two are shown.
        QCOMPARE(answer.toObject().value("total"), QJsonValue(1));
        // The index would also be empty while a write was still running, so the check means
        // something only after the last one has ended.
        QVERIFY(AppFixture::settle([&] { return off.cacheWritesRunning() == 0; }));
        QVERIFY(off.cacheIndex().isEmpty());
        QVERIFY(!Disk::exists(Offline::keyOf(_url("/dev/things"))));

        // The answer of a path that is never cached is not stored either.
        _app->server().script("GET", "/auth/me", answerScript(200, QJsonObject{{"id", "u1"}}));
        await(Api::instance().get("/auth/me"));
        QVERIFY(AppFixture::settle([&] { return off.cacheWritesRunning() == 0; }));
        QVERIFY(off.cacheIndex().isEmpty());
    }

    void fetchFreshAlwaysAsksAndTellsChanges() {
        Api& api = Api::instance();
        Offline& off = Offline::instance();
        // With a creation waiting in the queue, the stored answer shows whether the overlay leaked
        // into the cache. If it did, the queued row would be saved as though the server had sent
        // it.
        await(off.enqueue("POST", "/dev/things", QJsonObject{{"name", "queued"}}, newClientId()));
        const QUrl u = _url("/dev/things", {{"page", 1}, {"limit", 30}});
        // The result tells whether the answer differs from the saved copy. Having no copy counts
        // as a change, the second call finds the same answer and gives false, and the rename makes
        // it true again.
        QVERIFY(await(api.fetchFresh("/dev/things", {{"page", 1}, {"limit", 30}}))); // nothing cached yet
        const QJsonValue stored = await(off.recall(u));
        QCOMPARE(Offline::rowsOf(stored)->size(), 1); // as the service sent it, without the queued row
        QVERIFY(!await(api.fetchFresh("/dev/things", {{"page", 1}, {"limit", 30}})));
        _rename(*_app, "a", "changed");
        QVERIFY(await(api.fetchFresh("/dev/things", {{"page", 1}, {"limit", 30}})));
        QCOMPARE(_app->server().log("GET", "/dev/things").size(), 3);
        // The caller learns of the change from the returned value, so the stale counter is left
        // alone.
        QCOMPARE(api.stale(), 0);

        _app->server().script("GET", "/dev/things", answerScript(500, QJsonObject{{"message", "boom"}}));
        // A failure reaches the caller as an exception even though a good copy is in the cache;
        // falling back to it would hide that nothing fresh was fetched.
        QVERIFY_THROWS_EXCEPTION(ApiException,
                                 await(api.fetchFresh("/dev/things", {{"page", 1}, {"limit", 30}})));
    }

    // ---- offline answers ----

    void getWithoutAnswerRecallsTheCache() {
        Clock::setForTests(QDateTime::fromMSecsSinceEpoch(_t0));
        Api& api = Api::instance();
        const QJsonValue cached = await(api.get("/dev/things"));
        QVERIFY(AppFixture::settle([&] { return !Offline::instance().cacheIndex().isEmpty(); }));
        // This puts the write one millisecond after the saved copy. Without it the copy might be
        // served at once, and the dropped requests below would not be what is tested.
        Clock::advanceForTests(1);
        await(api.post("/dev/things", {{"id", "b"}, {"name", "two"}})); // the copy is no longer served

        auto& server = _app->server();
        server.script("GET", "/dev/things", dropScript());
        server.script("GET", "/dev/things/a", dropScript());
        server.script("GET", "/dev/things/zzz", dropScript());
        QCOMPARE(await(api.get("/dev/things")), cached); // exact, unmarked
        QVERIFY(!Offline::instance().reachable());
        // This path was never fetched itself. The row is taken out of the cached list of its
        // parent path and marked _offline because it was derived, unlike the exact copy above.
        QCOMPARE(await(api.get("/dev/things/a")),
                 QJsonValue(QJsonObject{{"id", "a"}, {"name", "one"}, {"_offline", true}}));
        try {
            await(api.get("/dev/things/zzz"));
            QFAIL("recalled something");
        } catch (const ApiException& e) {
            // Status 0 stands for a request that got no answer at all, so the caller can tell it
            // from a refusal by the server.
            QCOMPARE(e.status(), 0);
        }
        // A read that may not use the cache recalls nothing.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(api.get("/dev/things", {}, false)));
    }

    void rowOfAQueuedCreation() {
        Offline& off = Offline::instance();
        // A queued edit stands ahead of the creation, so the lookup has to pass over entries that
        // create nothing.
        await(off.enqueue("PATCH", "/orders/9", QJsonObject{{"note", "x"}}, newClientId()));
        const QJsonObject queued =
            await(off.enqueue("POST", "/orders", QJsonObject{{"note", "roses"}}, newClientId())).toObject();
        const QString localId = queued.value("id").toString();
        // The record exists only in the queue: it is put together from the local id, the body that
        // was sent and the _queued mark.
        QCOMPARE(_recall("/orders/" + localId),
                 QJsonValue(QJsonObject{{"id", localId}, {"note", "roses"}, {"_queued", true}}));
        // The local id counts only within its own collection.
        QVERIFY(_recall("/customers/" + localId).isUndefined());
    }

    void laterPageOfSiblingsIsEmpty() {
        _remember("/orders", {{"status", "new"}, {"page", 1}, {"limit", 30}},
                  QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}},
                              {"total", 2},
                              {"page", 1}});
        // Only the page differs from the saved query, so the saved copy counts as a sibling. Its
        // rows belong to page 1 and may not be shown as page 2, so data is emptied and total
        // becomes 0, while other fields such as "page" stay as they were copied.
        QCOMPARE(
            _recall("/orders", {{"status", "new"}, {"page", 2}, {"limit", 30}}),
            QJsonValue(QJsonObject{{"data", QJsonArray{}}, {"total", 0}, {"page", 1}, {"_offline", true}}));
        // Another filter is no sibling.
        QVERIFY(_recall("/orders", {{"status", "done"}, {"page", 1}, {"limit", 30}}).isUndefined());
        // Leaving a filter out is a difference too: the saved copy holds only new orders and
        // cannot stand for the whole list.
        QVERIFY(_recall("/orders", {{"page", 1}, {"limit", 30}}).isUndefined());
    }

    void searchFiltersTheNewestSibling() {
        // Searching for "rose" has to find row 1 by its name, row 3 by a note in capitals and row
        // 4 by nothing but its field name roseCount. Tulip falls out.
        const QJsonArray rows{
            QJsonObject{{"id", 1}, {"name", "Red Rose"}}, QJsonObject{{"id", 2}, {"name", "Tulip"}},
            QJsonObject{{"id", 3}, {"note", "ROSES for Анна"}}, QJsonObject{{"id", 4}, {"roseCount", 2}}};
        _remember("/orders", {{"status", "new"}, {"page", 1}}, QJsonObject{{"data", rows}, {"total", 4}});
        const QJsonObject expected{
            {"data", QJsonArray{rows.at(0), rows.at(2), rows.at(3)}}, {"total", 3}, {"_offline", true}};
        // The spaces around the term are trimmed, case is ignored, and total is counted anew from
        // the rows left, here 3 of 4.
        QCOMPARE(_recall("/orders", {{"status", "new"}, {"page", 1}, {"search", " rose "}}),
                 QJsonValue(expected));
        // The parameter q works like search, a missing page still leaves the copy a sibling, and
        // case is ignored for Cyrillic as well.
        QCOMPARE(_recall("/orders", {{"status", "new"}, {"q", "анна"}}),
                 QJsonValue(QJsonObject{{"data", QJsonArray{rows.at(2)}}, {"total", 1}, {"_offline", true}}));
    }

    void rangesUseTheUnionOfCachedRanges() {
        Clock::setForTests(QDateTime::fromMSecsSinceEpoch(_t0));
        // These rows carry their time in different fields (date, createdAt, occurredAt) or have
        // none, so the test also covers which field a row is judged by. Row s8 has no time and
        // can't be placed in any range.
        const QJsonArray older{QJsonObject{{"id", "s1"}, {"date", "2024-05-05"}},
                               QJsonObject{{"id", "s2"}, {"date", "2024-05-10T00:00:00"}},
                               QJsonObject{{"id", "s3"}, {"date", "2024-05-14"}, {"total", 100}},
                               QJsonObject{{"id", "s7"}, {"createdAt", "2024-05-11T09:00:00"}},
                               QJsonObject{{"id", "s8"}, {"total", 5}}};
        const QJsonArray newer{QJsonObject{{"id", "s3"}, {"date", "2024-05-14"}, {"total", 120}},
                               QJsonObject{{"id", "s4"}, {"date", "2024-05-20"}},
                               QJsonObject{{"id", "s5"}, {"date", "2024-05-20T10:00:00"}},
                               QJsonObject{{"id", "s6"}, {"date", "2024-05-25"}},
                               QJsonObject{{"id", "s9"}, {"occurredAt", "2024-05-15T12:00:00Z"}}};
        _remember("/sales", {{"from", "2024-05-01"}, {"to", "2024-05-15"}}, older);
        // The step in time makes the second copy the newer one, which decides whose s3 is kept:
        // total 120, not 100.
        Clock::advanceForTests(1000);
        _remember("/sales", {{"from", "2024-05-12"}, {"to", "2024-05-31"}}, newer);
        Clock::advanceForTests(1000);
        // This copy alone would cover the whole range asked for, but it is for one location. If
        // the filter were ignored, s10 would turn up in the result.
        _remember("/sales", {{"from", "2024-05-01"}, {"to", "2024-05-31"}, {"locationId", "loc2"}},
                  QJsonArray{QJsonObject{{"id", "s10"}, {"date", "2024-05-15"}}});

        // A bare list: rebuilt without a marker; the newer copy of s3 wins.
        QCOMPARE(_recall("/sales", {{"from", "2024-05-10"}, {"to", "2024-05-20"}}),
                 QJsonValue(QJsonArray{newer.at(0), newer.at(1), newer.at(4), older.at(1), older.at(3)}));
        // Range keys of other names read the field of their own name.
        _remember("/orders", {{"deliveryDateFrom", "2024-05-01"}},
                  QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"deliveryDate", "2024-05-03"}},
                                                  QJsonObject{{"id", 2},
                                                              {"deliveryDate", "2024-05-09"},
                                                              {"date", "2024-05-01"}}}}});
        // The key deliveryDateFrom reads deliveryDate. Order 2 stays because May 9 is after May 5,
        // although its plain date is May 1; order 1 with May 3 falls out.
        QCOMPARE(_recall("/orders", {{"deliveryDateFrom", "2024-05-05"}}),
                 QJsonValue(QJsonObject{
                     {"data", QJsonArray{QJsonObject{
                                  {"id", 2}, {"deliveryDate", "2024-05-09"}, {"date", "2024-05-01"}}}},
                     {"total", 1},
                     {"_offline", true}}));
    }

    void answersWithoutRowsAreReusedExceptForOtherRanges() {
        _remember("/analytics/summary", {{"from", "2024-05-01"}, {"to", "2024-05-31"}},
                  QJsonObject{{"revenue", 5}});
        // An answer without rows can't be cut down to another range, and the figures of May must
        // not pass for those of April.
        QVERIFY(_recall("/analytics/summary", {{"from", "2024-04-01"}, {"to", "2024-04-30"}}).isUndefined());
        _remember("/organizations/me/dashboard", {}, QJsonObject{{"revenue", 7}});
        // With no range involved, a single object answers for any search or page, and it is
        // returned as saved, without the _offline mark.
        QCOMPARE(_recall("/organizations/me/dashboard", {{"search", "x"}}),
                 QJsonValue(QJsonObject{{"revenue", 7}}));
        QCOMPARE(_recall("/organizations/me/dashboard", {{"page", 2}}),
                 QJsonValue(QJsonObject{{"revenue", 7}}));
    }

    void rowOfACachedParentList() {
        // The list was saved under a page, a limit and a filter; a lookup by id may use it
        // whatever its query was.
        _remember("/orders", {{"page", 1}, {"limit", 30}, {"openOnly", "true"}},
                  QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "abc"}, {"note", "x"}},
                                                  QJsonObject{{"id", 5}}}}});
        QCOMPARE(_recall("/orders/abc"),
                 QJsonValue(QJsonObject{{"id", "abc"}, {"note", "x"}, {"_offline", true}}));
        // The id in the path is text and the one in the row is a number, so they are compared by
        // their written form. The row keeps its numeric id.
        QCOMPARE(_recall("/orders/5"), QJsonValue(QJsonObject{{"id", 5}, {"_offline", true}}));
        QVERIFY(_recall("/orders/zzz").isUndefined());
        // A path below a record asks for something the list doesn't hold, so the row must not be
        // returned in its place.
        QVERIFY(_recall("/orders/abc/items").isUndefined());
    }

    // ---- queued writes over answers ----

    void overlayOfQueuedWrites() {
        Offline& off = Offline::instance();
        const QJsonObject list{
            {"data", QJsonArray{QJsonObject{{"id", 7}, {"status", "new"}, {"n", 1}}, QJsonObject{{"id", 8}}}},
            {"total", 2}};
        QCOMPARE(off.overlay("/orders", list), QJsonValue(list)); // an empty queue changes nothing

        // A queued creation gets a local id at once, before the server has seen it, and the tests
        // need that id to describe the expected row.
        const QString first =
            await(off.enqueue("POST", "/orders", QJsonObject{{"name", "first"}}, newClientId()))
                .toObject()
                .value("id")
                .toString();
        await(off.enqueue("PATCH", "/orders/7", QJsonObject{{"status", "done"}}, newClientId()));
        const QString second =
            await(off.enqueue("POST", "/orders", QJsonObject{{"name", "second"}}, newClientId()))
                .toObject()
                .value("id")
                .toString();
        await(off.enqueue("PATCH", "/organizations/me", QJsonObject{{"name", "Gulzor"}}, newClientId()));
        // This write has the same id 7 but another collection. If only ids were compared, order 7
        // would come out with the status "vip".
        await(off.enqueue("PUT", "/customers/7", QJsonObject{{"status", "vip"}}, newClientId()));

        const QJsonObject secondRow{{"id", second}, {"name", "second"}, {"_queued", true}};
        const QJsonArray edit{"edit"};
        const QJsonObject firstRow{{"id", first}, {"name", "first"}, {"_queued", true}};
        // The later creation stands above the earlier one. The edit is merged into row 7, so
        // status changes while n stays, and the action is listed for the screen. Four rows are
        // shown but total remains 2, as the server reported it.
        QCOMPARE(off.overlay("/orders", list),
                 QJsonValue(QJsonObject{{"data", QJsonArray{secondRow, firstRow,
                                                            QJsonObject{{"id", 7},
                                                                        {"status", "done"},
                                                                        {"n", 1},
                                                                        {"_queued", true},
                                                                        {"_queuedActions", edit}},
                                                            QJsonObject{{"id", 8}}}},
                                        {"total", 2}}));
        // A trailing slash makes no difference, a bare array is overlaid like a wrapped list, and
        // the text id "7" matches the write to /orders/7.
        QCOMPARE(
            off.overlay("/orders/", QJsonArray{QJsonObject{{"id", "7"}}}),
            QJsonValue(QJsonArray{
                secondRow, firstRow,
                QJsonObject{{"id", "7"}, {"status", "done"}, {"_queued", true}, {"_queuedActions", edit}}}));
        // A single record is patched in the same way: the queued name replaces the old one and the
        // currency is kept.
        QCOMPARE(off.overlay("/organizations/me", QJsonObject{{"name", "Old"}, {"currency", "UZS"}}),
                 QJsonValue(QJsonObject{
                     {"name", "Gulzor"}, {"currency", "UZS"}, {"_queued", true}, {"_queuedActions", edit}}));
        // Figures below /orders are neither the list nor a record that was written to, so they
        // pass through unchanged.
        QCOMPARE(off.overlay("/orders/stats", QJsonObject{{"new", 3}}), QJsonValue(QJsonObject{{"new", 3}}));
        QVERIFY(off.overlay("/orders", QJsonValue::Undefined).isUndefined());

        // The deletion comes after an edit of the same order that is still queued. The row has to
        // vanish all the same, and total again stays as the server sent it.
        await(off.enqueue("DELETE", "/orders/7", QJsonValue::Undefined, newClientId()));
        QCOMPARE(off.overlay("/orders", list),
                 QJsonValue(QJsonObject{{"data", QJsonArray{secondRow, firstRow, QJsonObject{{"id", 8}}}},
                                        {"total", 2}}));
    }

    // A queued creation stands once, on the first page of the lists whose query it fits; lists
    // answered as {"items"} get it too, and a record that a queued write acts on is marked in
    // every answer of its collection that carries it.
    void overlayFollowsTheQuery_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the first page") << "/orders" << QJsonObject{{"page", 1}, {"limit", 30}} << true;
        QTest::newRow("no page") << "/orders" << QJsonObject{} << true;
        // Shown on every page, the queued row would appear more than once to somebody scrolling
        // through the list.
        QTest::newRow("page 2") << "/orders" << QJsonObject{{"page", 2}, {"limit", 30}} << false;
        QTest::newRow("its status") << "/orders" << QJsonObject{{"status", "pending"}} << true;
        // Several values in one filter are separated by commas, and matching one of them is
        // enough.
        QTest::newRow("one of its statuses")
            << "/orders" << QJsonObject{{"status", "confirmed,pending"}} << true;
        QTest::newRow("another status") << "/orders" << QJsonObject{{"status", "cancelled"}} << false;
        QTest::newRow("a search it holds") << "/orders" << QJsonObject{{"search", "малика"}} << true;
        QTest::newRow("a search it does not hold") << "/orders" << QJsonObject{{"search", "Анвар"}} << false;
        // Both location and locationId are compared with the row's locationId.
        QTest::newRow("its location") << "/orders" << QJsonObject{{"location", "loc1"}} << true;
        QTest::newRow("another location") << "/orders" << QJsonObject{{"locationId", "loc2"}} << false;
        // The row has no openOnly field to compare. A filter with a plain yes-or-no value does not
        // hide it, whereas courierId in the next row names a value the record lacks, and does.
        QTest::newRow("a yes-or-no filter it does not carry")
            << "/orders" << QJsonObject{{"openOnly", "true"}} << true;
        QTest::newRow("a filter it does not carry") << "/orders" << QJsonObject{{"courierId", "c1"}} << false;
        // Both bounds are the same day, and the row's 2026-12-20T10:00:00 has to count as lying
        // within it.
        QTest::newRow("its delivery day")
            << "/orders" << QJsonObject{{"deliveryDateFrom", "2026-12-20"}, {"deliveryDateTo", "2026-12-20"}}
            << true;
        QTest::newRow("another week")
            << "/orders" << QJsonObject{{"deliveryDateFrom", "2026-12-21"}, {"deliveryDateTo", "2026-12-27"}}
            << false;
    }
    void overlayFollowsTheQuery() {
        QFETCH(QString, path);
        QFETCH(QJsonObject, query);
        QFETCH(bool, shown);
        Offline& off = Offline::instance();
        // Every filter in the data rows is judged against these four fields, so a change here
        // changes which rows are to be shown.
        await(off.enqueue("POST", "/orders",
                          QJsonObject{{"customerName", "Малика"},
                                      {"status", "pending"},
                                      {"locationId", "loc1"},
                                      {"deliveryDate", "2026-12-20T10:00:00"}},
                          newClientId()));
        const QJsonObject list{{"data", QJsonArray{QJsonObject{{"id", "o1"}}}}, {"total", 1}};
        const QJsonArray rows = off.overlay(path, query, list).toObject().value("data").toArray();
        // One row comes from the server, and the queued creation adds a second if it fits the
        // query.
        QCOMPARE(rows.size(), shown ? 2 : 1);
        if (shown) QCOMPARE(rows.first().toObject().value("customerName").toString(), QString("Малика"));
    }

    void overlayMarksWhatQueuedWritesActOn() {
        Offline& off = Offline::instance();
        await(off.enqueue("POST", "/stocktakes", QJsonObject{{"locationId", "loc1"}}, newClientId()));
        // A post below a record counts as an action on that record: po7 is marked, and the last
        // part of the path, "receive", becomes the action's name.
        await(off.enqueue("POST", "/purchase-orders/po7/receive", QJsonObject{}, newClientId()));
        // This write names no record in its path. The stock rows it touches have to be found by
        // the variantId and locationId of its items.
        await(off.enqueue("PATCH", "/inventory",
                          QJsonObject{{"items", QJsonArray{QJsonObject{{"variantId", "v1"},
                                                                       {"locationId", "loc1"},
                                                                       {"quantity", 2},
                                                                       {"mode", "add"}}}}},
                          newClientId()));
        // Stocktakes are answered as {"items"}: the queued one stands at the top.
        const QJsonArray stocktakes =
            off.overlay("/stocktakes", {{"limit", 50}},
                        QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "st1"}}}}})
                .toObject()
                .value("items")
                .toArray();
        QCOMPARE(stocktakes.size(), 2);
        QVERIFY(stocktakes.first().toObject().value("_queued").toBool());
        // A document whose lines are "items" is no list: nothing is laid into it.
        const QJsonObject stocktake{{"id", "st1"}, {"items", QJsonArray{QJsonObject{{"id", "l1"}}}}};
        // The id beside "items" is what tells a document from a list here; the list above had
        // none. Without that distinction a queued stocktake would appear among the lines of
        // another one.
        QCOMPARE(off.overlay("/stocktakes", {}, stocktake), QJsonValue(stocktake));

        const QJsonArray marked{"receive"};
        const QJsonObject order =
            off.overlay("/purchase-orders/po7", {}, QJsonObject{{"id", "po7"}}).toObject();
        QCOMPARE(order.value("_queuedActions").toArray(), marked);
        // The same order reached through its supplier: the collection at the end of the path
        // decides, so po7 is marked here too and po8 is not.
        const QJsonArray listed =
            off.overlay(
                   "/suppliers/sup1/purchase-orders", {},
                   QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "po7"}}, QJsonObject{{"id", "po8"}}}}})
                .toObject()
                .value("data")
                .toArray();
        QCOMPARE(listed.at(0).toObject().value("_queuedActions").toArray(), marked);
        QVERIFY(!listed.at(1).toObject().contains("_queued"));
        // Another collection's record with the same id is not the one.
        QVERIFY(
            !off.overlay("/customers/po7", {}, QJsonObject{{"id", "po7"}}).toObject().contains("_queued"));

        // Both rows hold variant v1, but only r1 is at loc1, so a match on the variant alone would
        // mark r2 as well. A stock change is reported as "adjust".
        const QJsonArray stock =
            off.overlay(
                   "/inventory", {{"page", 1}},
                   QJsonObject{
                       {"data",
                        QJsonArray{QJsonObject{{"id", "r1"}, {"variantId", "v1"}, {"locationId", "loc1"}},
                                   QJsonObject{{"id", "r2"}, {"variantId", "v1"}, {"locationId", "loc2"}}}}})
                .toObject()
                .value("data")
                .toArray();
        QCOMPARE(stock.at(0).toObject().value("_queuedActions").toArray(), QJsonArray{"adjust"});
        QVERIFY(!stock.at(1).toObject().contains("_queued"));
    }

    // ---- the index ----

    void theIndexIsTrimmedTo750() {
        Clock::setForTests(QDateTime::fromMSecsSinceEpoch(_t0));
        Offline& off = Offline::instance();
        QStringList keys;
        // Each copy is saved one millisecond after the one before, so there are no ties and it is
        // certain which ones are oldest.
        for (int i = 0; i < 801; ++i) {
            Clock::advanceForTests(1);
            const QUrl u = _url("/dev/rows/1", {{"page", i}});
            keys << Offline::keyOf(u);
            await(off.remember(u, QJsonArray{i}));
            // Nothing is trimmed at 800 entries; the 801st sets it off. Trimming then goes down to
            // 750 at once, so it is not repeated at every save.
            if (i == 799) QCOMPARE(off.cacheIndex().size(), 800);
        }
        QCOMPARE(off.cacheIndex().size(), 750);
        // From 801 to 750 entries, the 51 oldest go, which are the numbers 0 to 50. A file and its
        // index line must go together, or files would pile up that no line leads to.
        for (int i = 0; i < 801; ++i) {
            QCOMPARE(Disk::exists(keys.at(i)), i >= 51);
            QCOMPARE(off.cacheIndex().contains(keys.at(i)), i >= 51);
        }
    }

    void theIndexFileFollowsAtMostEveryThreeSeconds() {
        Clock::setForTests(QDateTime::fromMSecsSinceEpoch(_t0));
        Offline& off = Offline::instance();
        const QUrl first = _url("/units"), second = _url("/brands"), third = _url("/tags");
        // No index file has been written yet, so the first save writes it immediately. The second
        // comes only 1000 ms later, and its line stays in memory for now.
        await(off.remember(first, QJsonArray{1}));
        Clock::advanceForTests(1000);
        await(off.remember(second, QJsonArray{2}));
        const QJsonObject written = Disk::readNow("api_cache_index").toObject();
        QCOMPARE(written.keys(), QStringList{Offline::keyOf(first)});
        // A line holds the saved time and the full URL. The URL is needed because the key can't be
        // turned back into a path and query when siblings are searched.
        QCOMPARE(written.value(Offline::keyOf(first)),
                 QJsonValue(QJsonArray{_t0, first.toString(QUrl::FullyEncoded)}));
        QCOMPARE(off.indexWrittenAt(), _t0);

        // After a restart the line that never reached the file serves only exact offline reads,
        // and clearing still removes its file.
        Offline::resetForTests();
        QVERIFY(await(off.peek(first)).has_value());
        // The saved time was lost with the line, so nobody can tell whether this copy is newer
        // than the last write. It may not be served ahead of the network, but recall still finds
        // its file by the key.
        QVERIFY(!await(off.peek(second)).has_value());
        QCOMPARE(await(off.recall(second)), QJsonValue(QJsonArray{2}));
        // 1000 and 2001 ms make 3001 since the file was written, just past the three seconds, so
        // this save writes it again. It then holds the first and third lines; the second is not
        // recovered.
        Clock::advanceForTests(2001);
        await(off.remember(third, QJsonArray{3}));
        QCOMPARE(Disk::readNow("api_cache_index").toObject().size(), 2);
        await(off.clearCache());
        QVERIFY(!Disk::exists(Offline::keyOf(second)));
        QVERIFY(!Disk::exists(Offline::keyOf(first)));
        // The index file is left as an empty object, so a restart does not bring back lines whose
        // files are gone.
        QCOMPARE(Disk::readNow("api_cache_index"), QJsonValue(QJsonObject{}));
    }

    void olderIndexLinesAreRead() {
        const QUrl bare = _url("/customers", {{"page", 1}}), single = _url("/units"), word = _url("/brands"),
                   full = _url("/customers", {{"page", 1}, {"tag", "vip"}});
        // Four forms of a line: a bare time, a time in a list, a list whose time is not a number,
        // and the full form with time and URL. All but the third have to yield their saved time.
        QJsonObject index{{Offline::keyOf(bare), 5},
                          {Offline::keyOf(single), QJsonArray{6}},
                          {Offline::keyOf(word), QJsonArray{"x", word.toString()}},
                          {Offline::keyOf(full), QJsonArray{7, full.toString()}}};
        // Written past Offline, so the instance has to be reset below before it reads these lines
        // from disk.
        Disk::writeNow("api_cache_index", index);
        for (const QUrl& u : {bare, single, word, full})
            Disk::writeNow(Offline::keyOf(u), QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}}}});
        Offline::resetForTests();
        Offline& off = Offline::instance();
        QCOMPARE(await(off.peek(bare))->savedAt, qint64(5));
        QCOMPARE(await(off.peek(single))->savedAt, qint64(6));
        QVERIFY(!await(off.peek(word)).has_value());
        QCOMPARE(await(off.peek(full))->savedAt, qint64(7));
        // Only the line with its URL takes part in sibling searches.
        QCOMPARE(_recall("/customers", {{"page", 2}, {"tag", "vip"}}),
                 QJsonValue(QJsonObject{{"data", QJsonArray{}}, {"total", 0}, {"_offline", true}}));
        // The line for plain page 1 would be a sibling, but it has no URL to show it, and the
        // tagged list carries another filter.
        QVERIFY(_recall("/customers", {{"page", 2}}).isUndefined());
    }

    // ---- leaving a shop ----

    void clearingKeepsTheQueueAndRemovesEveryCacheFile() {
        Offline& off = Offline::instance();
        // With its connection dropped, the upload goes into the queue, and its content is kept in
        // a file of its own named upl_ plus the entry's id. Clearing the cache must leave that
        // file, or the queued upload would have nothing to send.
        _app->server().script("POST", "/products/p1/photos", dropScript());
        await(Api::instance().upload("/products/p1/photos", "jpg", "p.jpg"));
        await(off.enqueue("POST", "/orders", QJsonObject{{"n", 1}}, newClientId()));
        _remember("/orders", {}, QJsonArray{1});
        off.setLastWarmUp(QDateTime::fromMSecsSinceEpoch(_t0));
        // No index line leads to this file, so clearing has to find cache files on disk by their
        // names. The next one, "catalog", is not named like a cache file and has to stay.
        Disk::writeNow("c_abc123", QJsonArray{"left by an earlier run"});
        Disk::writeNow("catalog", QJsonObject{{"items", QJsonArray{}}});

        await(off.clearCache());
        QVERIFY(off.cacheIndex().isEmpty());
        QVERIFY(!off.lastWarmUp().has_value());
        QVERIFY(!Disk::exists("c_abc123"));
        QVERIFY(!Disk::exists(Offline::keyOf(_url("/orders"))));
        QVERIFY(Disk::exists("catalog"));
        // The upload and the order are both still waiting, in memory and in the saved "mutations"
        // file alike.
        QCOMPARE(off.queue().size(), 2);
        QVERIFY(Disk::exists("upl_" + off.queue().first().value("id").toString()));
        QCOMPARE(Disk::readNow("mutations").toArray().size(), 2);
    }

    // An answer to a request sent for the shop being left must not land in the next shop's cache.
    void clearDuringARequestDoesNotCacheItsAnswer() {
        Api& api = Api::instance();
        Offline& off = Offline::instance();
        const QUrl u = _url("/dev/things");
        const QString key = Offline::keyOf(u);
        _app->server().script("GET", "/dev/things", delayScript(200));
        // A QCoro task starts running when it is called, so the request is already on its way when
        // clearCache() runs, and the delay keeps its answer back until after that.
        QCoro::Task<QJsonValue> pending = api.get("/dev/things");
        await(off.clearCache());
        QCOMPARE(_nameOf(await(std::move(pending)), "a"), QString("one")); // the caller still hears it
        QVERIFY(AppFixture::settle([&] { return Api::inFlightForTests() == 0 && off.cacheWritesRunning() == 0; }));
        QVERIFY(off.cacheIndex().isEmpty());
        QVERIFY(!Disk::exists(key));

        // The same for a remember handed the generation of before the clear.
        const quint64 before = off.cacheGeneration();
        await(off.clearCache());
        await(off.remember(u, QJsonArray{1}, before));
        QVERIFY(!Disk::exists(key));

        // A background re-check that began before the clear neither caches nor raises stale.
        await(api.get("/dev/things"));
        QVERIFY(AppFixture::settle([&] { return off.cacheIndex().contains(key); }));
        _rename(*_app, "a", "changed");
        // The delay holds back the re-check, not the caller, who is served from the cache at once.
        // That leaves time to clear before the new answer arrives.
        _app->server().script("GET", "/dev/things", delayScript(200));
        QCOMPARE(_nameOf(await(api.get("/dev/things")), "a"), QString("one")); // served from the cache
        await(off.clearCache());
        QVERIFY(AppFixture::settle([&] { return Api::inFlightForTests() == 0 && off.cacheWritesRunning() == 0; }));
        // The re-check did get a proper answer, so the empty cache and the unchanged stale counter
        // come from the clear and not from a failed request.
        QCOMPARE(_app->server().log("GET", "/dev/things").last().status, 200);
        QVERIFY(!Disk::exists(key));
        QCOMPARE(api.stale(), 0);

        // Requests begun after the clear are cached as before.
        await(api.get("/dev/things"));
        QVERIFY(AppFixture::settle([&] { return off.cacheIndex().contains(key) && Disk::exists(key); }));
    }

private:
    std::unique_ptr<AppFixture> _app;
};

QTEST_MAIN(TestCache)
#include "tst_cache.moc"
