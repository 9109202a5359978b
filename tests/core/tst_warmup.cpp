/*
 * Drives Offline::warmUp against a scripted development server and checks which requests it sends,
 * in which order, and when it refuses to run. The helpers build the expected requests at a clock
 * frozen at _now, and the tests compare them with the server's log. A run goes through a fixed
 * list, then whole reference lists, then details of open orders, then answers remembered recently.
 * The rest of the tests bend that path with refusals, dropped connections, a closed time gate, a
 * missing token and a cache cleared in mid-run. Cached answers must be planted before warmUp is
 * called, because the last step reads them.
 */
#include "AppFixture.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Ids.h"
#include "core/Offline.h"

#include <QtTest>

using namespace kestrova;
using kestrova::dev::LoggedRequest;
using kestrova::dev::Script;
using kestrova::testing::AppFixture;
using kestrova::testing::answerScript;
using kestrova::testing::await;
using kestrova::testing::delayScript;
using kestrova::testing::dropScript;

namespace {

using Query = QMap<QString, QString>;
using Request = std::pair<QString, Query>;

// Local time, so the expected day bounds are local too and reach the service through _utc.
const QDateTime _now(QDate(2024, 5, 6), QTime(12, 0));
constexpr qint64 _hourMs = 3'600'000;

// A refusal of the service.
Script _answer(int status) {
    return answerScript(status, QJsonObject{{"message", "Forbidden"}});
}

// The trailing Z is a quoted literal, so it is true only because toUTC comes first. At UTC+5,
// local 2024-04-06 00:00 becomes 2024-04-05T19:00:00.000Z.
QString _utc(const QDateTime& local) {
    return local.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");
}

// The fixed part of a run at _now, as the service receives it.
QList<Request> _fixed(bool flowerShop, const QString& location) {
    // With no location the parameter is left out altogether rather than sent empty. The query is
    // taken by value, so the caller's copy stays as it was.
    const auto at = [&location](Query q) {
        if (!location.isEmpty()) q.insert("locationId", location);
        return q;
    };
    // Runs from midnight 30 days before _now's date to the last millisecond of that date: 6 April
    // 00:00 to 6 May 23:59:59.999.
    const Query range{{"from", _utc(QDateTime(QDate(2024, 4, 6), QTime(0, 0)))},
                      {"to", _utc(QDateTime(QDate(2024, 5, 6), QTime(23, 59, 59, 999)))}};
    // The order of the entries is part of the expectation, since the tests compare whole lists.
    // The order of parameters inside one entry is not, because a Query is a sorted map.
    QList<Request> out{
        {"/organizations/me/dashboard", {}},
        {"/orders/stats", {}},
        {"/inquiries/unread-count", {}},
        {"/inventory/sold-out-count", {}},
        {"/sales", at({{"limit", "50"}})},
        {"/orders", {{"page", "1"}, {"limit", "30"}, {"openOnly", "true"}}},
        {"/orders", {{"noDate", "true"}, {"openOnly", "true"}, {"limit", "50"}}},
        {"/orders", {{"limit", "200"}}},
        {"/expenses", at({{"type", "expense"}, {"page", "1"}, {"limit", "40"}})},
        {"/expenses", at({{"type", "income"}, {"page", "1"}, {"limit", "40"}})},
        {"/expenses/categories", {{"type", "expense"}}},
        {"/expenses/categories", {{"type", "income"}}},
        {"/expenses/summary", at({{"from", "2024-05-01"}})},
        {"/purchase-orders", at({{"page", "1"}, {"limit", "30"}})},
        {"/inquiries", {{"status", "new"}, {"page", "1"}, {"limit", "30"}}},
        {"/inventory/summary", at({})},
        {"/inventory/movements", at({{"page", "1"}, {"limit", "40"}})},
        {"/stocktakes", at({{"limit", "50"}})},
        {"/shifts", at({{"page", "1"}, {"limit", "30"}})},
        {"/customers", {{"page", "1"}, {"limit", "30"}}},
        {"/notifications", {{"limit", "30"}}},
        {"/loyalty/program", {}},
        {"/couriers", {}},
    };
    // These reports take the date range but no location, even when the run has one.
    for (const char* path :
         {"overview", "chart", "profit", "products", "categories", "payment-methods", "funnel", "hourly",
          "abc", "channels", "basket", "geo", "concentration", "inquiries"})
        out.append(Request{QString("/analytics/") + path, range});
    out.append(Request{"/analytics/rfm", {}});
    out.append(Request{"/analytics/dead-stock", {}});
    // Stands last, so the other shop's list is the same one cut by one entry: 40 requests for a
    // flower shop, 39 otherwise.
    if (flowerShop) out.append(Request{"/composites", {{"status", "available"}}});
    return out;
}

// The order matters in both directions: the run asks these forwards, and the recent answers repeat
// them backwards.
const QStringList _lists{"/suppliers", "/categories", "/brands",     "/units",         "/tags",
                         "/roles",     "/users",      "/currencies", "/org-currencies"};

// Keeps the log's order and drops method and status, leaving just what _fixed can describe.
QList<Request> _sent(const QList<LoggedRequest>& log) {
    QList<Request> out;
    for (const LoggedRequest& r : log)
        out.append({r.route, r.query});
    return out;
}

// Finds the first request to the route, or -1 when there was none. Callers that index the log with
// the result need the route to have been asked.
qsizetype _indexOf(const QList<LoggedRequest>& log, const QString& route) {
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log.at(i).route == route) return i;
    return -1;
}

// Turns the clock back while the answer is saved, so that it carries an age of agoMs. The clock is
// then put at _now, not at its former value, so a test that wants another time must set it after
// this call.
void _remember(const QString& path, const QJsonObject& query, qint64 agoMs) {
    Clock::setForTests(_now.addMSecs(-agoMs));
    await(
        Offline::instance().remember(Api::instance().url(path, query), QJsonObject{{"data", QJsonArray{}}}));
    Clock::setForTests(_now);
}

} // namespace

// Every test gets a new fixture, signed in and with the clock at _now, so neither the log nor the
// cache carries over.
class TestWarmUp : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        QVERIFY(!_app->signIn().value("token").toString().isEmpty());
        Clock::setForTests(_now);
        // Two orders are open and o3 is delivered, so the details step is expected to ask for o1
        // and o2 but not o3.
        _app->server().withData([](dev::DevServer& s) {
            s.collection("org1", "orders") = QJsonArray{QJsonObject{{"id", "o1"}, {"status", "pending"}},
                                                        QJsonObject{{"id", "o2"}, {"status", "confirmed"}},
                                                        QJsonObject{{"id", "o3"}, {"status", "delivered"}}};
        });
    }
    void cleanup() { _app.reset(); }

    void runAsksInItsOrder() {
        // The two ages enclose the limit: page 2 at 71 hours is asked again at the end of the run,
        // page 3 at 73 hours is not.
        _remember("/products", {{"page", 2}, {"limit", 30}}, 71 * _hourMs);
        _remember("/products", {{"page", 3}, {"limit", 30}}, 73 * _hourMs);  // too old
        _remember("/customers", {{"page", 1}, {"search", "Anna"}}, _hourMs); // a search
        _remember("/export/sales", {}, _hourMs);                             // never cached
        _remember("/organizations/me/payment-settings", {}, _hourMs);        // holds secret keys
        _remember("/orders/stats", {}, _hourMs);                             // asked by the fixed list

        Offline& off = Offline::instance();
        await(off.warmUp(true, "loc1"));
        QVERIFY(!off.warming());
        QCOMPARE(off.lastWarmUp(), std::optional<QDateTime>(_now));

        // The cached open-orders page is served to the details step and asked again in the
        // background, at no fixed point of the run.
        const Request openOrders{"/orders", {{"page", "1"}, {"limit", "30"}, {"openOnly", "true"}}};
        // The first 40 requests are the fixed part: 23 listed ones, 14 ranged reports, 2 reports
        // without a range and the composites.
        QList<Request> sent = _sent(_app->server().log());
        QCOMPARE(sent.mid(0, 40), _fixed(true, "loc1"));
        sent = sent.mid(40);
        // Taking out the one request with no fixed place leaves a sequence that can be compared
        // exactly. The same request in the fixed part is already cut off by mid, hence a count of
        // 1.
        QCOMPARE(sent.removeAll(openOrders), 1);

        QList<Request> expected;
        for (const QString& path : _lists)
            expected.append(Request{path, {{"page", "1"}, {"limit", "200"}}});
        expected.append(Request{"/orders/o1", {}});
        expected.append(Request{"/orders/o2", {}});
        // Recent answers, newest first: those just saved by the lists and details, then older ones.
        expected.append(Request{"/orders/o2", {}});
        // The details were saved as o1 then o2, so newest first gives o2 then o1, and after them
        // the lists from /org-currencies back to /suppliers.
        expected.append(Request{"/orders/o1", {}});
        for (auto it = _lists.crbegin(); it != _lists.crend(); ++it)
            expected.append(Request{*it, {{"page", "1"}, {"limit", "200"}}});
        // Remembered 71 hours ago, so it is the oldest answer and comes last.
        expected.append(Request{"/products", {{"page", "2"}, {"limit", "30"}}});
        QCOMPARE(sent, expected);
        QVERIFY(_app->server().log("GET", "/organizations/me/payment-settings").isEmpty());
    }

    void shopTypeAndLocationShapeTheList_data() {
        QTest::addColumn<bool>("flowerShop");
        QTest::addColumn<QString>("location");
        QTest::newRow("flower shop at a location") << true << "loc1";
        QTest::newRow("other shop, no location") << false << "";
    }
    void shopTypeAndLocationShapeTheList() {
        QFETCH(bool, flowerShop);
        QFETCH(QString, location);
        await(Offline::instance().warmUp(flowerShop, location));
        const QList<Request> fixed = _fixed(flowerShop, location);
        // Just the fixed part is compared here; the steps after it do not depend on these two
        // arguments in this test.
        QCOMPARE(_sent(_app->server().log()).mid(0, fixed.size()), fixed);
        QCOMPARE(_app->server().log("GET", "/composites").size(), flowerShop ? 1 : 0);
        const Query summary = location.isEmpty() ? Query() : Query{{"locationId", location}};
        QCOMPARE(_app->server().log("GET", "/inventory/summary").first().query, summary);
    }

    // A 403 is still an answer, so the run passes over that request, goes on and is recorded as
    // finished.
    void refusedRequestIsSkipped() {
        _app->server().script("GET", "/purchase-orders", _answer(403));
        await(Offline::instance().warmUp(false, "loc1"));
        const QList<LoggedRequest> log = _app->server().log();
        const qsizetype at = _indexOf(log, "/purchase-orders");
        QCOMPARE(log.at(at).status, 403);
        // /inquiries follows /purchase-orders in the fixed list, so the refused request was
        // neither repeated nor did it skip its neighbour.
        QCOMPARE(log.at(at + 1).route, QString("/inquiries"));
        QVERIFY(_indexOf(log, "/org-currencies") > at);
        QCOMPARE(Offline::instance().lastWarmUp(), std::optional<QDateTime>(_now));
    }

    // One route for different stages of the run. /products is reached only through the answer the
    // test remembers beforehand.
    void noAnswerEndsTheRun_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("first request") << "/organizations/me/dashboard";
        QTest::newRow("in the fixed list") << "/sales";
        QTest::newRow("a whole list") << "/units";
        QTest::newRow("a recent answer") << "/products";
    }
    void noAnswerEndsTheRun() {
        QFETCH(QString, route);
        _remember("/products", {{"page", 2}}, _hourMs);
        Offline& off = Offline::instance();
        // An hour-old run leaves the gate open at 12:05. It also tells the outcomes apart: a
        // finished run would record 12:05, a broken one must leave 11:00.
        const QDateTime before = _now.addSecs(-3600);
        off.setLastWarmUp(before);
        Clock::setForTests(_now.addSecs(300));
        _app->server().script("GET", route, dropScript());

        await(off.warmUp(false, "loc1"));
        QVERIFY(!off.warming());
        QCOMPARE(off.lastWarmUp(), std::optional<QDateTime>(before));
        const QList<LoggedRequest> log = _app->server().log();
        const qsizetype at = _indexOf(log, route);
        QVERIFY(at >= 0);
        // Checks from the first drop to the end of the log, so a request of any later step would
        // fail here.
        for (qsizetype i = at; i < log.size(); ++i) {
            QCOMPARE(log.at(i).route, route); // only the dropped request (and the client's re-send)
            QVERIFY(log.at(i).dropped);
        }
    }

    // A queued order stands first in the open orders with its local id, which the service does
    // not know: the details step ends there and the run goes on.
    void failedDetailEndsOnlyItsStep() {
        // Enqueued, not sent: the order exists only on this side, and the answer's id is the local
        // one.
        const QString local = await(Offline::instance().enqueue(
                                        "POST", "/orders", QJsonObject{{"status", "pending"}}, newClientId()))
                                  .toObject()
                                  .value("id")
                                  .toString();
        QVERIFY(isLocalId(local));
        await(Offline::instance().warmUp(false, "loc1"));
        const QList<LoggedRequest> log = _app->server().log();
        // The 404 is a definitive answer, unlike a dropped connection, so it closes the details
        // step without ending the run.
        const qsizetype at = _indexOf(log, "/orders/" + local);
        QCOMPARE(log.at(at).status, 404);
        // o1 would come after the queued order, so its absence shows that the step stopped at the
        // failure.
        QCOMPARE(_indexOf(log, "/orders/o1"), -1);
        QCOMPARE(log.last().route, QString("/suppliers")); // the recent answers still follow, oldest last
        QCOMPARE(Offline::instance().lastWarmUp(), std::optional<QDateTime>(_now));
    }

    void runsAtMostOnceInFiveMinutes() {
        Offline& off = Offline::instance();
        auto& server = _app->server();
        await(off.warmUp(false, "loc1"));
        QCOMPARE(off.lastWarmUp(), std::optional<QDateTime>(_now));
        const qsizetype once = server.log().size();

        Clock::setForTests(_now.addSecs(120)); // the next sync
        await(off.warmUp(false, "loc1"));
        // One millisecond short of 300 seconds still counts as too early; exactly 300 seconds,
        // below, opens the gate.
        Clock::setForTests(_now.addMSecs(299'999));
        await(off.warmUp(false, "loc1"));
        QCOMPARE(server.log().size(), once);

        Clock::setForTests(_now.addSecs(300));
        await(off.warmUp(false, "loc1"));
        QVERIFY(server.log().size() > once);
        QCOMPARE(off.lastWarmUp(), std::optional<QDateTime>(_now.addSecs(300)));
    }

    void gateOpensOnRegainedReachabilityAndClearing_data() {
        QTest::addColumn<bool>("clearing");
        QTest::newRow("back online") << false;
        QTest::newRow("cache cleared") << true;
    }
    void gateOpensOnRegainedReachabilityAndClearing() {
        QFETCH(bool, clearing);
        Offline& off = Offline::instance();
        // Closes the gate first, so that what opens it can only be the event under test.
        off.setLastWarmUp(_now);
        QVERIFY(!off.warmUpDue());
        if (clearing) {
            await(off.clearCache());
        } else {
            // Both calls are needed: it is the change from unreachable to reachable that opens the
            // gate.
            off.markReachable(false);
            off.markReachable(true);
        }
        QVERIFY(off.warmUpDue());
        await(off.warmUp(false, "loc1"));
        QCOMPARE(_app->server().log().first().route, QString("/organizations/me/dashboard"));
    }

    void noRunWithoutATokenOrDuringARun() {
        Offline& off = Offline::instance();
        Api::instance().setToken({});
        await(off.warmUp(false, "loc1"));
        QVERIFY(_app->server().log().isEmpty());
        QVERIFY(!off.lastWarmUp().has_value());

        _app->signIn();
        _app->server().script("GET", "/organizations/me/dashboard", delayScript(100));
        // A QCoro task starts when called and runs to its first suspension, so warming() is
        // already true on the next line. The delayed dashboard answer keeps it there while the
        // second call is made.
        QCoro::Task<> first = off.warmUp(false, "loc1");
        QVERIFY(off.warming());
        await(off.warmUp(false, "loc1")); // returns at once
        QVERIFY(off.warming());
        await(std::move(first));
        // One dashboard request for two calls shows that the second sent nothing.
        QCOMPARE(_app->server().log("GET", "/organizations/me/dashboard").size(), 1);
        QVERIFY(!off.warming());
    }

    // Leaving the shop while a run waits for an answer ends it there; the next shop's first
    // sync warms its cache at once.
    void leavingTheShopCutsTheRunShort() {
        Offline& off = Offline::instance();
        _app->server().script("GET", "/orders/stats", delayScript(150));
        QCoro::Task<> run = off.warmUp(false, "loc1");
        // The clearing must fall while the run waits for this answer, so the test first lets the
        // request reach the server.
        QVERIFY(AppFixture::settle([&] { return !_app->server().log("GET", "/orders/stats").isEmpty(); }));
        await(off.clearCache());
        await(std::move(run));
        QVERIFY(!off.warming());
        QVERIFY(!off.lastWarmUp().has_value());
        QCOMPARE(_app->server().log().last().route, QString("/orders/stats"));
        // Besides the wiped dashboard answer, the late /orders/stats answer must not be put into
        // the cleared cache.
        QVERIFY(off.cacheIndex().isEmpty());
    }

private:
    std::unique_ptr<AppFixture> _app;
};

QTEST_GUILESS_MAIN(TestWarmUp)
#include "tst_warmup.moc"
