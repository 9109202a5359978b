/*
 * Drives the Api singleton against a development server started for each test, and compares what a
 * call returned or threw with what the server logged. init() signs in, keeps the token and seeds
 * one record; a test may then script the answer of a route, make the call through await() and read
 * the request back from the log. Failures arrive as ApiException, with status 0 when no answer
 * came. Api, Offline, Disk and Clock are shared by the whole process, and the exact counts and
 * times below assume that they start fresh in each test.
 */
#include "AppFixture.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Language.h"
#include "core/Offline.h"

#include <QRegularExpression>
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

// Accepts a lower-case version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a
// or b. It is anchored at both ends, so an id with a prefix such as "local-" does not match.
const QRegularExpression _uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

// A value that is not an object becomes an empty object, so an answer of the wrong kind fails in
// the comparison that follows.
QJsonObject _obj(const QJsonValue& v) {
    return v.toObject();
}

} // namespace

// init() and cleanup() also run around each row of a data table, so scripts, log and queue are not
// carried from one row to the next.
class TestApi : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        // Kept for comparison with the authorization header that later requests must carry.
        _token = _app->signIn().value("token").toString();
        QVERIFY(!_token.isEmpty());
        _app->server().withData([](dev::DevServer& s) {
            // The record "a" gives PATCH, PUT and DELETE on /dev/things/a something to act on.
            s.collection("org1", "dev_things") = QJsonArray{QJsonObject{{"id", "a"}, {"name", "one"}}};
        });
    }
    void cleanup() { _app.reset(); }

    void envelopeHeaders_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("xLang");
        QTest::newRow("GET ru") << "GET"
                                << "ru"
                                << "ru";
        // French is sent as "en", the fallback, while ru, uz and en go out unchanged.
        QTest::newRow("GET fr") << "GET"
                                << "fr"
                                << "en";
        QTest::newRow("GET uz") << "GET"
                                << "uz"
                                << "uz";
        QTest::newRow("POST ru") << "POST"
                                 << "ru"
                                 << "ru";
        QTest::newRow("PATCH fr") << "PATCH"
                                  << "fr"
                                  << "en";
        QTest::newRow("PUT en") << "PUT"
                                << "en"
                                << "en";
        QTest::newRow("DELETE ru") << "DELETE"
                                   << "ru"
                                   << "ru";
    }
    void envelopeHeaders() {
        QFETCH(QString, method);
        QFETCH(QString, lang);
        QFETCH(QString, xLang);
        setLanguage(lang);
        Api& api = Api::instance();
        // GET and POST address the collection, the other methods the seeded record.
        const QString route = method == "GET" || method == "POST" ? "/dev/things" : "/dev/things/a";
        if (method == "GET")
            await(api.get(route, {}, false));
        else if (method == "POST")
            await(api.post(route, {{"name", "two"}}));
        else if (method == "PATCH")
            await(api.patch(route, {{"name", "uno"}}));
        else if (method == "PUT")
            await(api.put(route, {{"name", "uno"}}));
        else
            await(api.deleteResource(route));

        const auto logged = _app->server().log(method, route);
        // Exactly one entry: the call went out once and was not repeated.
        QCOMPARE(logged.size(), 1);
        const auto& h = logged.first().headers;
        QCOMPARE(h.value("content-type"), QByteArray("application/json"));
        QCOMPARE(h.value("x-lang"), xLang.toUtf8());
        QCOMPARE(h.value("authorization"), "Bearer " + _token.toUtf8());
        // The key lets a server recognise a repeated write. A read changes nothing and goes
        // without one.
        if (method == "GET") {
            QVERIFY(!h.contains("idempotency-key"));
        } else {
            QVERIFY2(_uuid.match(QString::fromUtf8(h.value("idempotency-key"))).hasMatch(),
                     h.value("idempotency-key").constData());
        }
        // The expected statuses are 201 for a creation, 204 for a deletion and 200 for the rest,
        // so the headers were checked on requests that succeeded.
        QCOMPARE(logged.first().status, method == "POST" ? 201 : method == "DELETE" ? 204 : 200);
    }

    void everyWriteHasItsOwnKeyAndNoTokenSendsNoAuthorization() {
        Api& api = Api::instance();
        await(api.post("/dev/things", {{"name", "x"}}));
        // Same route, second call: the key must belong to the single call and not to the route.
        await(api.post("/dev/things", {{"name", "y"}}));
        const auto posts = _app->server().log("POST", "/dev/things");
        QCOMPARE(posts.size(), 2);
        QVERIFY(posts.at(0).headers.value("idempotency-key") != posts.at(1).headers.value("idempotency-key"));

        // An empty token has to leave the header out altogether, rather than send "Bearer " with
        // nothing after it.
        api.setToken({});
        // The scripted 200 answers the call although it carries no token.
        _app->server().script("GET", "/dev/list/1", answerScript(200, QJsonArray{1}));
        await(api.get("/dev/list/1"));
        QVERIFY(!_app->server().log("GET", "/dev/list/1").first().headers.contains("authorization"));
    }

    void queryRules_data() {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QVariantMap>("received");
        // A null parameter is left out instead of being sent as an empty or "null" text, and the
        // number 3 arrives as "3".
        QTest::newRow("none dropped, number as text")
            << QJsonObject{{"a", QJsonValue::Null}, {"b", 3}} << QVariantMap{{"b", "3"}};
        // In a query a bare plus is commonly read as a space, so it has to be escaped for the
        // phone number to arrive whole.
        QTest::newRow("plus survives")
            << QJsonObject{{"phone", "+998901234567"}} << QVariantMap{{"phone", "+998901234567"}};
        // Unescaped, "&" would start another parameter, "#" would end the query and "%" would
        // begin an escape.
        QTest::newRow("reserved characters and Cyrillic") << QJsonObject{{"search", "Анна & co=1 #2 100%"}}
                                                          << QVariantMap{{"search", "Анна & co=1 #2 100%"}};
        QTest::newRow("flags and decimals") << QJsonObject{{"openOnly", true}, {"min", 12.5}}
                                            << QVariantMap{{"openOnly", "true"}, {"min", "12.5"}};
    }
    void queryRules() {
        QFETCH(QJsonObject, query);
        QFETCH(QVariantMap, received);
        await(Api::instance().get("/dev/things", query, false));
        const auto logged = _app->server().log("GET", "/dev/things");
        QCOMPARE(logged.size(), 1);
        // The whole received query is compared, so an extra or missing parameter fails as well as
        // a changed value.
        QVariantMap got;
        for (auto it = logged.first().query.begin(); it != logged.first().query.end(); ++it)
            got.insert(it.key(), it.value());
        QCOMPARE(got, received);
    }

    void pathsWithDotSegmentsAreRefusedBeforeSending_data() {
        QTest::addColumn<QString>("path");
        // Resolved, this path climbs out of /dev/things and ends at /auth/me, another route than
        // the one the caller seems to name.
        QTest::newRow("dot dot") << "/dev/things/../../auth/me";
        // %2E is an escaped dot, so the check has to see through the encoding too.
        QTest::newRow("encoded dot dot") << "/dev/things/%2E%2E";
        QTest::newRow("dot") << "/dev/./things";
    }
    void pathsWithDotSegmentsAreRefusedBeforeSending() {
        QFETCH(QString, path);
        Api& api = Api::instance();
        // Written as a try block because the status matters here: the 400 is raised by the client
        // itself, before anything is sent.
        try {
            await(api.post(path, {{"x", 1}}));
            QFAIL("the write went out");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 400);
        }
        QVERIFY_THROWS_EXCEPTION(ApiException, await(api.get(path)));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(api.download(path)));
        QVERIFY(_app->server().log().isEmpty());
        // The write must not end up in the queue either, or it would be sent later after all.
        QVERIFY(Offline::instance().queue().isEmpty());
        // The one segment encoder makes such an id harmless.
        QCOMPARE(Api::instance().url("/dev/things/" + pathSegment("a/b")).path(QUrl::FullyEncoded),
                 QString("/api/v1/dev/things/a%2Fb"));
    }

    void errorMessages_data() {
        QTest::addColumn<QString>("route"); // "/dev/text/…" answers plain text; others are scripted
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<bool>("rejected");
        // The entries of a list are joined with a comma and a space into one message.
        QTest::newRow("list of two messages")
            << "/dev/x" << 422
            << QJsonValue(QJsonObject{{"message", QJsonArray{"name is empty", "price is negative"}}})
            << "name is empty, price is negative" << false << true;
        QTest::newRow("text message")
            << "/dev/x" << 400 << QJsonValue(QJsonObject{{"message", "Bad barcode"}, {"code", "X"}})
            << "Bad barcode" << false << true;
        // The text under "error" is not used: without "message" the exception falls back to "HTTP
        // " and the status.
        QTest::newRow("503 without message")
            << "/dev/x" << 503 << QJsonValue(QJsonObject{{"error", "down"}}) << "HTTP 503" << false << false;
        QTest::newRow("404 plain text")
            << "/dev/text/404" << 404 << QJsonValue("plain words, not JSON") << "HTTP 404" << false << true;
        // The code, not the status, marks this 409: the write is still being worked on, so it does
        // not count as rejected although its message is read as usual.
        QTest::newRow("in progress") << "/dev/x" << 409
                                     << QJsonValue(QJsonObject{{"code", "IDEMPOTENCY_IN_PROGRESS"},
                                                               {"message", "busy"}})
                                     << "busy" << true << false;
        QTest::newRow("401") << "/dev/x" << 401 << QJsonValue(QJsonObject{{"message", "Unauthorized"}})
                             << "Unauthorized" << false << true;
        // A list as the whole body is not a list under "message", so the fallback text applies.
        QTest::newRow("429 bare list body")
            << "/dev/x" << 429 << QJsonValue(QJsonArray{"slow down"}) << "HTTP 429" << false << false;
    }
    void errorMessages() {
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        QFETCH(bool, inProgress);
        QFETCH(bool, rejected);
        // Routes under /dev/text/ take the status from their path and answer by themselves, so
        // they are not scripted.
        if (!route.startsWith("/dev/text/")) _app->server().script("GET", route, answerScript(status, body));
        try {
            await(Api::instance().get(route));
            QFAIL("no error");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), status);
            QCOMPARE(e.message(), message);
            // The body is kept whole next to the message; plain text that is not JSON arrives as a
            // string value.
            QCOMPARE(e.body(), body);
            QCOMPARE(e.inProgress(), inProgress);
            QCOMPARE(e.rejected(), rejected);
        }
        QVERIFY(Offline::instance().reachable()); // an answer, even a refusal, is an answer
    }

    void classification_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<bool>("rejected");
        // What a queued write does with it: set aside for good, or kept for a later attempt.
        QTest::addColumn<bool>("refusedForGood");
        // Rejected covers the 4xx statuses here except 408, 429 and a 409 in progress. Refused for
        // good leaves out 401 as well, so a write that met an expired sign-in is kept for a later
        // attempt.
        QTest::newRow("409 in progress")
            << 409 << QJsonValue(QJsonObject{{"code", "IDEMPOTENCY_IN_PROGRESS"}}) << true << false << false;
        QTest::newRow("409 other code")
            << 409 << QJsonValue(QJsonObject{{"code", "CONFLICT"}}) << false << true << true;
        // The code counts only as a field of an object. The same word as the whole body leaves an
        // ordinary conflict.
        QTest::newRow("409 code as text body")
            << 409 << QJsonValue("IDEMPOTENCY_IN_PROGRESS") << false << true << true;
        QTest::newRow("400") << 400 << QJsonValue() << false << true << true;
        QTest::newRow("401") << 401 << QJsonValue() << false << true << false;
        QTest::newRow("408") << 408 << QJsonValue() << false << false << false;
        QTest::newRow("429") << 429 << QJsonValue() << false << false << false;
        // 499 and 500 mark the upper edge of the rejected range: the first is refused, the second
        // may be tried again.
        QTest::newRow("499") << 499 << QJsonValue() << false << true << true;
        QTest::newRow("500") << 500 << QJsonValue() << false << false << false;
        QTest::newRow("503") << 503 << QJsonValue() << false << false << false;
        QTest::newRow("no answer") << 0 << QJsonValue() << false << false << false;
    }
    void classification() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(bool, inProgress);
        QFETCH(bool, rejected);
        QFETCH(bool, refusedForGood);
        // The exception is built by hand, so this checks the rules without the server's part in
        // them.
        const ApiException e(status, "x", body);
        QCOMPARE(e.inProgress(), inProgress);
        QCOMPARE(e.rejected(), rejected);
        QCOMPARE(e.refusedForGood(), refusedForGood);
    }

    void successBodies_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QJsonValue>("scripted"); // null: an empty body
        QTest::addColumn<QJsonValue>("expected");
        // An empty body gives Undefined, not Null, so a caller can tell no body from a JSON null.
        QTest::newRow("empty body is none") << "/dev/x" << QJsonValue() << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("top-level number") << "/dev/x" << QJsonValue(42) << QJsonValue(42);
        QTest::newRow("top-level text") << "/dev/x" << QJsonValue("ok") << QJsonValue("ok");
        // The value false must come back as a result and not be taken for a missing body.
        QTest::newRow("top-level flag") << "/dev/x" << QJsonValue(false) << QJsonValue(false);
        QTest::newRow("object") << "/dev/x" << QJsonValue(QJsonObject{{"a", QJsonArray{1, "б"}}})
                                << QJsonValue(QJsonObject{{"a", QJsonArray{1, "б"}}});
    }
    void successBodies() {
        QFETCH(QString, route);
        QFETCH(QJsonValue, scripted);
        QFETCH(QJsonValue, expected);
        if (!route.startsWith("/dev/text/")) _app->server().script("GET", route, answerScript(200, scripted));
        QCOMPARE(await(Api::instance().get(route, {}, false)), expected);
    }

    // Not valid UTF-8: the answer came, but it is neither a result nor a readable refusal.
    void answerThatIsNotUtf8_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("2xx") << 200;
        QTest::newRow("4xx") << 422;
    }
    void answerThatIsNotUtf8() {
        QFETCH(int, status);
        try {
            await(Api::instance().get(QString("/dev/bytes/%1").arg(status)));
            QFAIL("decoded");
        } catch (const ApiException& e) {
            // The status survives although the body could not be decoded, and even a 200 ends in
            // an exception.
            QCOMPARE(e.status(), status);
            QCOMPARE(e.message(), QString("HTTP %1 (invalid UTF-8)").arg(status));
            QVERIFY(e.body().isUndefined());
            // The 422 is still a refusal, since that follows from the status alone. The 200 is not
            // one, though it failed as well.
            QCOMPARE(e.rejected(), status == 422);
        }
        QVERIFY(Offline::instance().reachable());
        // An answer that cannot be read must not be kept, or it could be served again later.
        QCOMPARE(Offline::instance().cacheIndex().size(), 0);
    }

    void timeoutCoversTheWholeExchange() {
        // The cap of 300 lies far below the scripted delay of 3000, so the call has to give up
        // long before the answer comes.
        Api::setTimeoutCapForTests(300);
        // Created before the call, since a spy counts only the signals sent after it was attached.
        QSignalSpy offline(&Offline::instance(), &Notifier::changed);
        _app->server().script("GET", "/dev/things", delayScript(3000));
        try {
            await(Api::instance().get("/dev/things", {}, false));
            QFAIL("answered");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 0);
            QCOMPARE(e.message(), QString("timeout"));
            QVERIFY(e.body().isUndefined());
            // No answer is not a refusal: the client cannot know whether the server acted on the
            // request.
            QVERIFY(!e.rejected());
        }
        QVERIFY(!Offline::instance().reachable());
        QVERIFY(offline.count() >= 1);
        // The next answer makes the service reachable again.
        await(Api::instance().get("/dev/things", {}, false));
        QVERIFY(Offline::instance().reachable());
    }

    void droppedConnectionIsNoAnswer() {
        _app->server().script("GET", "/dev/things", dropScript());
        try {
            await(Api::instance().get("/dev/things", {}, false));
            QFAIL("answered");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 0);
            // The text comes from the failed connection and is not fixed here; it merely has to
            // exist and differ from "timeout", as the status is 0 in both cases.
            QVERIFY(!e.message().isEmpty());
            QVERIFY(e.message() != "timeout");
        }
        QVERIFY(!Offline::instance().reachable());
    }

    void writesWithoutAnswerAreQueuedWhereAllowed() {
        Api& api = Api::instance();
        auto& server = _app->server();
        // "*" stands for any method, so PATCH and DELETE on /orders/7 are both dropped.
        server.script("*", "/orders", dropScript());
        server.script("*", "/orders/7", dropScript());
        server.script("*", "/auth/login", dropScript());

        // The caller gets its own body back with a local id and the _queued mark, and can go on as
        // if the order existed.
        const QJsonObject created = _obj(await(api.post("/orders", {{"note", "roses"}})));
        QCOMPARE(created.value("note"), QJsonValue("roses"));
        QCOMPARE(created.value("_queued"), QJsonValue(true));
        const QString localId = created.value("id").toString();
        QVERIFY(localId.startsWith("local-"));

        const QJsonObject changed = _obj(await(api.patch("/orders/7", {{"status", "done"}})));
        // A change gets no local id, because nothing new is created; a deletion has no body to
        // echo and returns the mark alone.
        QCOMPARE(changed, (QJsonObject{{"status", "done"}, {"_queued", true}}));
        QCOMPARE(_obj(await(api.deleteResource("/orders/7"))), (QJsonObject{{"_queued", true}}));

        // What the queue holds, in memory and in its file.
        const QList<QJsonObject> queue = Offline::instance().queue();
        // The entries stand in the order of the calls: POST, PATCH, DELETE. The indexes below rely
        // on it, and a replay in another order could change a record before it exists.
        QCOMPARE(queue.size(), 3);
        const QJsonObject post = queue.at(0);
        QCOMPARE(post.value("method"), QJsonValue("POST"));
        QCOMPARE(post.value("path"), QJsonValue("/orders"));
        QCOMPARE(post.value("body"), QJsonValue(QJsonObject{{"note", "roses"}}));
        QCOMPARE(post.value("localId"), QJsonValue(localId));
        QVERIFY(_uuid.match(post.value("id").toString()).hasMatch());
        // The local id has a UUID of its own and cannot be worked out from the key of the write.
        QVERIFY("local-" + post.value("id").toString() != localId);
        // Queued under the key the lost request carried.
        QCOMPARE(server.log("POST", "/orders").first().headers.value("idempotency-key"),
                 post.value("id").toString().toUtf8());
        // The time is written to the millisecond and without a zone.
        QVERIFY(QDateTime::fromString(post.value("at").toString(), "yyyy-MM-dd'T'HH:mm:ss.zzz").isValid());
        // Null is compared, not Undefined: the field is present in the entry with a null value,
        // while a missing field would read as Undefined and fail.
        QCOMPARE(queue.at(1).value("localId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(queue.at(2).value("body"), QJsonValue(QJsonValue::Null));
        QJsonArray file;
        for (const QJsonObject& w : queue)
            file.append(w);
        // The file holds the same entries in the same order, so the queue in memory can be rebuilt
        // from it.
        QCOMPARE(Disk::readNow("mutations"), QJsonValue(file));

        // Not queued: forbidden by the caller, or a path that never is.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(api.post("/orders", {{"note", "x"}}, false)));
        try {
            await(api.post("/auth/login", {{"email", "demo@kestrova.app"}}));
            QFAIL("queued");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 0);
        }
        // Still the three from before: the two failed writes reached the caller as exceptions and
        // left no entry.
        QCOMPARE(Offline::instance().queue().size(), 3);
    }

    void refusedWritesAreNotQueued() {
        // Unlike a dropped connection, a 422 is an answer. Sending the same write again would meet
        // the same refusal, so it is handed to the caller instead of the queue.
        _app->server().script("POST", "/orders", answerScript(422, QJsonObject{{"message", "no items"}}));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(Api::instance().post("/orders", {{"note", "x"}})));
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    void successfulWritesMoveLastWriteAt() {
        // A fixed clock makes the recorded time exact, so it can be compared to the millisecond.
        Clock::setForTests(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
        Api& api = Api::instance();
        // 0 means no write yet; the sign-in in init() does not count as one.
        QCOMPARE(api.lastWriteAt(), qint64(0));
        _app->server().script("POST", "/orders", answerScript(422, QJsonObject{{"message", "no"}}));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(api.post("/orders", {})));
        // The refused write leaves the time alone, because it changed nothing on the server.
        QCOMPARE(api.lastWriteAt(), qint64(0));
        await(api.patch("/dev/things/a", {{"name", "uno"}}));
        QCOMPARE(api.lastWriteAt(), qint64(1'700'000'000'000));
        Clock::advanceForTests(5);
        // replay() is given method, path, body and key by its caller instead of making a key
        // itself. It has to move the time too: five milliseconds on, the value ends in 005.
        await(api.replay("DELETE", "/dev/things/a", QJsonValue(), newClientId()));
        QCOMPARE(api.lastWriteAt(), qint64(1'700'000'000'005));
    }

    void deleteWithBodySendsTheBody() {
        const QJsonObject answer =
            _obj(await(Api::instance().deleteWithBody("/dev/things/a", {{"reason", "wilted"}})));
        // The route echoes the id and the body it received, so the answer shows that the body
        // travelled with a DELETE.
        QCOMPARE(answer, (QJsonObject{{"deleted", "a"}, {"body", QJsonObject{{"reason", "wilted"}}}}));
        const auto logged = _app->server().log("DELETE", "/dev/things/a");
        QCOMPARE(logged.first().object(), (QJsonObject{{"reason", "wilted"}}));
    }

    void allGathersEveryPage_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("requests");
        // Pages hold 200 rows. The second page of 400 is full and does not show that it is the
        // last, so a third request is needed and comes back empty.
        QTest::newRow("200, 200, 0") << "/dev/rows/400" << 400 << 3;
        QTest::newRow("200, 200, 1") << "/dev/rows/401" << 401 << 3;
        // A page with fewer than 200 rows ends the search, so 7 rows take one request.
        QTest::newRow("one short page") << "/dev/rows/7" << 7 << 1;
        // A plain list without paging is taken as complete, although its 250 rows are more than a
        // page.
        QTest::newRow("bare list of 250") << "/dev/list/250" << 250 << 1;
    }
    void allGathersEveryPage() {
        QFETCH(QString, path);
        QFETCH(int, rows);
        QFETCH(int, requests);
        const QJsonArray all = await(Api::instance().all(path));
        QCOMPARE(all.size(), rows);
        // The ids count upward from the server, so finding "r400" at the end of 400 rows shows
        // that the pages were joined in order.
        QCOMPARE(all.last().toObject().value("id"), QJsonValue(QString("r%1").arg(rows)));
        const auto logged = _app->server().log("GET", path);
        QCOMPARE(logged.size(), requests);
        for (int i = 0; i < requests; ++i) {
            // Page numbers start at 1, and the limit stays 200 on the last page too.
            QCOMPARE(logged.at(i).query.value("page"), QString::number(i + 1));
            QCOMPARE(logged.at(i).query.value("limit"), QString("200"));
        }
    }

    void downloadTakesOnly200() {
        Api& api = Api::instance();
        QByteArray expected("PK\x03\x04", 4);
        // The file contains the name that was asked for, so the plus sign and the Cyrillic letters
        // must survive the query of a download as well.
        expected += "sheet:Май+2";
        QCOMPARE(await(api.download("/dev/file", {{"name", "Май+2"}})), expected);
        const auto logged = _app->server().log("GET", "/dev/file");
        QVERIFY(!logged.first().headers.contains("idempotency-key"));
        QCOMPARE(logged.first().headers.value("authorization"), "Bearer " + _token.toUtf8());

        // 204 is a success for other calls, but it brings no file, so a download has to treat it
        // as a failure.
        _app->server().script("GET", "/dev/file", answerScript(204, QJsonValue()));
        try {
            await(api.download("/dev/file"));
            QFAIL("204 counted as a file");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 204);
            QCOMPARE(e.message(), QString("HTTP 204"));
            QVERIFY(e.body().isUndefined());
        }
        // Removes the 204 so that it cannot answer in place of the script set next.
        _app->server().clearScripts();
        _app->server().script("GET", "/dev/file", answerScript(500, QJsonObject{{"message", "export failed"}}));
        try {
            await(api.download("/dev/file"));
            QFAIL("500 counted as a file");
        } catch (const ApiException& e) {
            // The message in the body is not read here, unlike in get(): a download reports the
            // status alone and leaves the body undefined.
            QCOMPARE(e.message(), QString("HTTP 500"));
            QVERIFY(e.body().isUndefined());
        }
        // A download does not report reachability.
        _app->server().clearScripts();
        _app->server().script("GET", "/dev/file", dropScript());
        try {
            await(api.download("/dev/file"));
            QFAIL("answered");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 0);
        }
        // After the same dropped connection get() would have marked the service unreachable.
        QVERIFY(Offline::instance().reachable());
        QVERIFY(Offline::instance().cacheIndex().isEmpty());
    }

    void uploadIsOneEscapedFilePart() {
        // The length is given because the data contains a zero byte, at which a plain C string
        // would end.
        const QByteArray bytes("\x89PNG\r\n\x1a\n\0\xff", 10);
        // The quote and the line break would close the filename and start a header of their own if
        // they were sent as they are.
        const QString name = "Роза \"red\"\r\nX-Evil: 1.png";
        const QJsonObject answer = _obj(await(Api::instance().upload("/dev/upload", bytes, name)));
        QVERIFY(answer.value("contentType").toString().startsWith("multipart/form-data; boundary="));
        const QJsonArray parts = answer.value("parts").toArray();
        QCOMPARE(parts.size(), 1);
        const QJsonObject part = parts.first().toObject();
        QCOMPARE(part.value("name"), QJsonValue("file"));
        // The quotes become %22 and the line break %0D%0A, while the Cyrillic letters stay
        // readable.
        QCOMPARE(part.value("filename"), QJsonValue("Роза %22red%22%0D%0AX-Evil: 1.png"));
        const QJsonObject headers = part.value("headers").toObject();
        QCOMPARE(headers.value("content-type"), QJsonValue("application/octet-stream"));
        QVERIFY(!headers.contains("x-evil"));
        // The server returns the part in base64, since raw bytes do not fit into JSON. Decoded,
        // they must equal the input, zero byte included.
        QCOMPARE(QByteArray::fromBase64(part.value("b64").toString().toLatin1()), bytes);

        const auto logged = _app->server().log("POST", "/dev/upload");
        QVERIFY(_uuid.match(QString::fromUtf8(logged.first().headers.value("idempotency-key"))).hasMatch());
        QVERIFY(logged.first().headers.value("content-type").startsWith("multipart/form-data"));
        QVERIFY(Api::instance().lastWriteAt() > 0); // a photo changes later answers like any write
    }

    void uploadWithoutAnswerIsQueuedWithItsFile() {
        _app->server().script("POST", "/products/p1/photos", dropScript());
        const QByteArray bytes("\x01\x02\x03photo", 8);
        // An upload returns the mark alone: there is no local id, as the caller gets no record to
        // work with.
        QCOMPARE(await(Api::instance().upload("/products/p1/photos", bytes, "p.jpg")),
                 QJsonValue(QJsonObject{{"_queued", true}}));
        const QList<QJsonObject> queue = Offline::instance().queue();
        QCOMPARE(queue.size(), 1);
        const QString key = queue.first().value("id").toString();
        QCOMPARE(queue.first().value("method"), QJsonValue("UPLOAD"));
        // The queue entry only names the file. The bytes lie in a separate file called "upl_" plus
        // the key, so entry and content are tied together by that key.
        QCOMPARE(queue.first().value("body"),
                 QJsonValue(QJsonObject{{"file", "upl_" + key}, {"filename", "p.jpg"}}));
        // The field is missing altogether, unlike in a queued PATCH, where it is present and null.
        QVERIFY(!queue.first().contains("localId"));
        const QJsonObject file = Disk::readNow("upl_" + key).toObject();
        QCOMPARE(file.value("filename"), QJsonValue("p.jpg"));
        QCOMPARE(QByteArray::fromBase64(file.value("b64").toString().toLatin1()), bytes);
        // Base64 is stored with its padding: 8 bytes make 12 characters, a multiple of 4.
        QCOMPARE(file.value("b64").toString().size() % 4, 0);
    }

    void origin_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("origin");
        // The ending /api/v1 is cut off with or without a trailing slash; a base with another path
        // is returned whole.
        QTest::newRow("api path") << "https://api.example.uz/api/v1"
                                  << "https://api.example.uz";
        QTest::newRow("trailing slash") << "https://api.example.uz/api/v1/"
                                        << "https://api.example.uz";
        QTest::newRow("other path kept") << "http://127.0.0.1:8080/v2"
                                         << "http://127.0.0.1:8080/v2";
    }
    void origin() {
        QFETCH(QString, base);
        QFETCH(QString, origin);
        // The base is replaced before origin() is asked, so the answer has to follow the current
        // setting.
        config::overrideBaseUrlForTests(base);
        QCOMPARE(Api::instance().origin(), origin);
    }

private:
    std::unique_ptr<AppFixture> _app;
    // The token from init(). It stays the same when a test empties the one in Api.
    QString _token;
};

QTEST_MAIN(TestApi)
#include "tst_api.moc"
