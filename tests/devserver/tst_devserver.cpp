/*
 * Exercises the in-process development server over real HTTP, from login and tokens to scripted
 * failures, the request log and translated texts. Each test gets a fresh server with two extra
 * routes, one that adds a row per handled call and one that echoes a path parameter. Requests go
 * through one coroutine that turns a reply into a status and a body, and tests then compare these
 * with the server's own state. Counting the stored rows is what tells a repeated answer from a
 * repeated effect. Scripts are set before the request they are meant to change, and are used up
 * after the given number of requests.
 */
#include "TestSupport.h"

#include "DevServer.h"
#include "Texts.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace kestrova;
using kestrova::dev::Response;
using kestrova::dev::Script;
using kestrova::testing::await;

namespace {

// What is left of a reply once it has been deleted. A body that is not a JSON object parses to an
// empty one, so a lookup in it gives an empty value and the comparison fails instead of crashing.
struct Answer {
    int status = 0;  // 0: no answer
    QByteArray body;
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
};

// Strings, body and headers are taken by value because the coroutine outlives the calling
// expression: references to temporaries would dangle after the first suspension. The manager is
// only pointed to, so it has to live until the task ends.
QCoro::Task<Answer> send(QNetworkAccessManager* nam, QString method, QString url, QByteArray body,
                         QMap<QByteArray, QByteArray> headers) {
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (auto it = headers.begin(); it != headers.end(); ++it) req.setRawHeader(it.key(), it.value());
    QNetworkReply* reply = nam->sendCustomRequest(req, method.toLatin1(), body);
    // Resumes when the reply has finished, with success or error alike. Qt reports statuses such
    // as 401 or 422 as errors too, yet their status and body can still be read below.
    co_await reply;
    Answer a;
    // When the connection closes without an HTTP answer the attribute is missing, and an invalid
    // QVariant converts to 0. The drop tests rely on that value.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    // Deleted later, not at once, since the coroutine may be running inside the reply's own
    // finished signal.
    reply->deleteLater();
    co_return a;
}

} // namespace

// Qt Test runs the private slots that return void and take no parameters. The helpers among them
// return values, which keeps them from being run as tests.
class TestDevServer : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so rows, tokens, scripts and the log
    // never carry over. The final true on both routes lets them be called without a token; a route
    // registered without it answers 401 to such a call.
    void init() {
        _server = std::make_unique<dev::DevServer>();
        _server->route(
            "POST", "/test/counter",
            [](dev::DevServer& s, const dev::Request& r, const dev::Context&) {
                // The row goes under an empty organisation id, and the count is read after the
                // insert: the first handled call answers 1, the second 2. The counter helper has
                // to read the same pair of names.
                const QJsonObject row = s.insert("", "counter", QJsonObject{{"n", r.object().value("n")}});
                return Response::json(QJsonObject{{"id", row.value("id")}, {"count", s.collection("", "counter").size()}},
                                      201);
            },
            true);
        _server->route(
            "GET", "/test/items/:id",
            [](dev::DevServer&, const dev::Request&, const dev::Context& c) {
                return Response::json(QJsonObject{{"id", c.params.value(0)}});
            },
            true);
        QVERIFY(_server->start());
        _nam = std::make_unique<QNetworkAccessManager>();
    }
    // The manager goes first and takes its remaining replies with it, so no client request is left
    // when the server is destroyed.
    void cleanup() {
        _nam.reset();
        _server.reset();
    }

    // Sends one request and waits for its answer, so calls made one after another never overlap. A
    // test that needs two requests at once has to use send directly.
    Answer call(const QString& method, const QString& route, const QByteArray& body = {},
                QMap<QByteArray, QByteArray> headers = {}) {
        return await(send(_nam.get(), method, _server->baseUrl() + route, body, headers));
    }
    // Counts the effects in the server's data, whatever the client was told: a dropped or replaced
    // answer can still have left a row.
    int counter() {
        return _server->withData([](dev::DevServer& s) { return int(s.collection("", "counter").size()); });
    }

    void loginNeedsTheDemoPasswordAndGivesAUsableToken() {
        const Answer bad = call("POST", "/auth/login", R"({"email":"demo@kestrova.app","password":"x"})");
        QCOMPARE(bad.status, 401);
        QCOMPARE(bad.object().value("message").toString(), QString("Invalid e-mail or password"));
        // The address has spaces around it and capitals in it, and still has to match the demo
        // account.
        const Answer ok = call("POST", "/auth/login", R"({"email":" Demo@Kestrova.app ","password":"demo1234"})");
        QCOMPARE(ok.status, 200);
        const QJsonObject a = ok.object();
        QVERIFY(!a.value("token").toString().isEmpty());
        QCOMPARE(a.value("user").toObject().value("role").toString(), QString("owner"));
        QVERIFY(!a.value("user").toObject().contains("password"));
        QCOMPARE(a.value("org").toObject().value("id").toString(), QString("org1"));
        QCOMPARE(a.value("location").toObject().value("id").toString(), QString("loc1"));
        const auto owner = _server->tokenOwner(a.value("token").toString());
        // The pair holds the user first and the organisation second. The optional is tested before
        // it is read, so an unknown token fails the check without dereferencing nothing.
        QVERIFY(owner && owner->first == "u1" && owner->second == "org1");
    }

    void privateRoutesNeedAToken() {
        _server->route("GET", "/test/private", [](dev::DevServer&, const dev::Request&, const dev::Context& c) {
            return Response::json(QJsonObject{{"user", c.userId}, {"org", c.orgId}});
        });
        QCOMPARE(call("GET", "/test/private").status, 401);
        QCOMPARE(call("GET", "/test/private", {}, {{"Authorization", "Bearer nope"}}).status, 401);
        // Login gives this user org1, so a token for org2 shows that the handler's organisation
        // comes from the token.
        const QString token = _server->withData([](dev::DevServer& s) { return s.issueToken("u1", "org2"); });
        const Answer a = call("GET", "/test/private", {}, {{"Authorization", "Bearer " + token.toUtf8()}});
        QCOMPARE(a.status, 200);
        QCOMPARE(a.object().value("org").toString(), QString("org2"));
        QCOMPARE(call("GET", "/nothing/here").status, 404);
    }

    void repeatedKeyHasOneEffectAndTheSameAnswer() {
        const QMap<QByteArray, QByteArray> key{{"Idempotency-Key", "k-1"}};
        const Answer first = call("POST", "/test/counter", R"({"n":1})", key);
        const Answer second = call("POST", "/test/counter", R"({"n":1})", key);
        QCOMPARE(first.status, 201);
        QCOMPARE(second.status, 201);
        // Parsed documents are compared, so spacing does not matter. The count inside them does:
        // had the route run again, the second body would say 2 instead of 1.
        QCOMPARE(QJsonDocument::fromJson(second.body), QJsonDocument::fromJson(first.body));
        QCOMPARE(counter(), 1);
        QCOMPARE(call("POST", "/test/counter", R"({"n":2})", {{"Idempotency-Key", "k-2"}}).status, 201);
        QCOMPARE(counter(), 2);
    }

    void keyInFlightGets409AndRefusalsAreNotStored() {
        _server->script("POST", "/test/counter", Script{Script::Action::Delay, 0, {}, 400, 1});
        const QMap<QByteArray, QByteArray> key{{"Idempotency-Key", "k-slow"}};
        // The task starts at once and runs up to its first suspension, so this request is already
        // on its way while the test goes on. It is awaited only after the second request has been
        // refused.
        auto slow = send(_nam.get(), "POST", _server->baseUrl() + "/test/counter", "{}", key);
        // A second manager has its own connections, so the competing request cannot be held back
        // behind the slow one.
        QNetworkAccessManager other;
        // The slow one has reached the server and holds its key.
        QVERIFY(QTest::qWaitFor([&] { return _server->log("POST", "/test/counter").size() == 1; }));
        // Has to arrive within the 400 ms delay. Once the first request is finished, the same key
        // would get the stored answer instead of 409.
        const Answer busy = await(send(&other, "POST", _server->baseUrl() + "/test/counter", "{}", key));
        QCOMPARE(busy.status, 409);
        QCOMPARE(busy.object().value("code").toString(), QString("IDEMPOTENCY_IN_PROGRESS"));
        QCOMPARE(await(std::move(slow)).status, 201);
        QCOMPARE(counter(), 1);

        // A scripted refusal is not remembered: the same key later reaches the route.
        _server->script("POST", "/test/counter", Script{Script::Action::Answer, 422, QJsonObject{{"message", "no"}}, 0, 1});
        QCOMPARE(call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-3"}}).status, 422);
        QCOMPARE(call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-3"}}).status, 201);
        // One row from the slow request and one from the accepted k-3 call; the refused call added
        // none.
        QCOMPARE(counter(), 2);
    }

    void scriptedStatusDelayAndCount() {
        _server->script("GET", "/test/items/5", Script{Script::Action::Answer, 503, QJsonObject{{"message", "down"}}, 0, 2});
        QCOMPARE(call("GET", "/test/items/5").status, 503);
        QCOMPARE(call("GET", "/test/items/5").status, 503);
        QCOMPARE(call("GET", "/test/items/5").status, 200);

        _server->script("GET", "/test/items/6", Script{Script::Action::Delay, 0, {}, 300, 1});
        QElapsedTimer t;
        t.start();
        QCOMPARE(call("GET", "/test/items/6").object().value("id").toString(), QString("6"));
        // The clock covers the whole round trip, so it can only add to the 300 ms delay. The 20 ms
        // of slack allow for a timer that fires slightly early.
        QVERIFY(t.elapsed() >= 280);
    }

    void dropAnswersNothingEvenToQtsResend() {
        // Warm up a kept-alive connection so that Qt would re-send on a silent close.
        QCOMPARE(call("GET", "/test/items/1").status, 200);
        _server->script("POST", "/test/counter", Script{Script::Action::Drop, 0, {}, 0, 1});
        const Answer dropped = call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-drop"}});
        QCOMPARE(dropped.status, 0);
        // A re-send that reached the route would leave a row, so zero rules out both the dropped
        // request and a repeat of it.
        QCOMPARE(counter(), 0);
        QCOMPARE(call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-next"}}).status, 201);
    }

    void handleThenDropCommitsWithoutAnswer() {
        QCOMPARE(call("GET", "/test/items/1").status, 200);
        _server->script("POST", "/test/counter", Script{Script::Action::HandleThenDrop, 0, {}, 0, 1});
        const Answer lost = call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-commit"}});
        QCOMPARE(lost.status, 0);
        // Here the route did run before the connection closed: the client sees status 0 just as
        // with a plain drop, but the row exists.
        QCOMPARE(counter(), 1);
        // A retry with the same key is answered from the store, without a second effect (once it
        // can no longer be taken for the client's own re-send of the dropped one).
        QVERIFY(QTest::qWaitFor([&] { return !_server->expectsResend(); }, 5000));
        const Answer retry = call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-commit"}});
        QCOMPARE(retry.status, 201);
        QCOMPARE(counter(), 1);
    }

    // A scripted answer of raw bytes with its own type and headers; HandleThenAnswer commits the
    // route and answers something else, while a repeated key still gets the route's answer.
    void rawAnswersAndHandleThenAnswer() {
        Script page{Script::Action::Answer, 200, {}, 0, 1};
        page.rawBody = "<html><body>Log in to the Wi-Fi</body></html>";
        page.contentType = "text/html";
        page.headers = {{"Retry-After", "30"}};
        _server->script("GET", "/test/items/1", page);
        // Sent by hand because Answer keeps no headers, and this test has to read two of them from
        // the reply.
        QNetworkRequest req{QUrl(_server->baseUrl() + "/test/items/1")};
        QNetworkReply* reply = _nam->get(req);
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }));
        QCOMPARE(reply->readAll(), *page.rawBody);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("text/html; charset=utf-8"));
        QCOMPARE(reply->rawHeader("Retry-After"), QByteArray("30"));
        reply->deleteLater();

        Script cut{Script::Action::HandleThenAnswer, 200, {}, 0, 1};
        cut.rawBody = "{\"id\":";
        _server->script("POST", "/test/counter", cut);
        QCOMPARE(call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-cut"}}).body, QByteArray("{\"id\":"));
        QCOMPARE(counter(), 1);
        // The client was given 200 with half a JSON object, but the key is stored with the route's
        // own 201 and its count of 1.
        const Answer again = call("POST", "/test/counter", "{}", {{"Idempotency-Key", "k-cut"}});
        QCOMPARE(again.status, 201);
        QCOMPARE(again.object().value("count").toInt(), 1);
        QCOMPARE(counter(), 1);
    }

    void requestLogRecordsWhatArrived() {
        _server->clearLog();
        call("POST", "/test/counter?x=1&name=a%2Bb", R"({"n":3})", {{"Idempotency-Key", "k-log"}, {"X-Lang", "uz"}});
        call("GET", "/test/items/9");
        const auto log = _server->log();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].method, QString("POST"));
        QCOMPARE(log[0].route, QString("/test/counter"));
        // Query values are logged decoded, so %2B arrives as a plus sign. Header names are looked
        // up in lower case, although this one was sent as X-Lang.
        QCOMPARE(log[0].query.value("name"), QString("a+b"));
        QCOMPARE(log[0].headers.value("x-lang"), QByteArray("uz"));
        QCOMPARE(log[0].object().value("n").toInt(), 3);
        QCOMPARE(log[0].status, 201);
        QCOMPARE(_server->log("GET", "/test/items/9").size(), 1);
    }

    // The server's own texts (demo notifications, currency names, refusals) follow "x-lang".
    void textsFollowTheRequestLanguage_data() {
        QTest::addColumn<QByteArray>("lang"); // empty: no header
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ru") << QByteArray("ru") << QString::fromUtf8("Новый заказ №1042")
                            << QString::fromUtf8("Доллар США")
                            << QString::fromUtf8("Неверный e-mail или пароль");
        QTest::newRow("uz") << QByteArray("uz") << QString::fromUtf8("Yangi buyurtma №1042")
                            << QString::fromUtf8("AQSh dollari")
                            << QString::fromUtf8("E-mail yoki parol notoʻgʻri");
        QTest::newRow("en") << QByteArray("en") << QString("New order #1042") << QString("US dollar")
                            << QString("Invalid e-mail or password");
        QTest::newRow("absent") << QByteArray() << QString("New order #1042") << QString("US dollar")
                                << QString("Invalid e-mail or password");
        QTest::newRow("unknown") << QByteArray("de") << QString("New order #1042") << QString("US dollar")
                                 << QString("Invalid e-mail or password");
    }
    void textsFollowTheRequestLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, notification);
        QFETCH(QString, currency);
        QFETCH(QString, refusal);
        const QString token = _server->withData([](dev::DevServer& s) { return s.issueToken("u1", "org1"); });
        QMap<QByteArray, QByteArray> headers{{"Authorization", "Bearer " + token.toUtf8()}};
        if (!lang.isEmpty()) headers.insert("x-lang", lang);
        // Finds a row by one of its keys. Without a match it gives an empty object, so the text
        // comparison fails with an empty string.
        const auto byId = [](const QJsonArray& rows, const QString& key, const QString& id) {
            for (const QJsonValue& v : rows)
                if (v.toObject().value(key).toString() == id) return v.toObject();
            return QJsonObject{};
        };

        const Answer list = call("GET", "/notifications", {}, headers);
        QCOMPARE(list.status, 200);
        QCOMPARE(byId(list.object().value("data").toArray(), "id", "n1").value("title").toString(),
                 notification);
        // The answer to a write is translated as well, not just the list.
        const Answer read = call("POST", "/notifications/n1/read", "{}", headers);
        QCOMPARE(read.object().value("title").toString(), notification);

        const Answer known = call("GET", "/currencies", {}, headers);
        QCOMPARE(byId(QJsonDocument::fromJson(known.body).array(), "code", "USD").value("name").toString(),
                 currency);
        // Here the name sits in a nested currency object, while the plain currency list has it on
        // the row itself.
        const Answer listed = call("GET", "/org-currencies", {}, headers);
        QCOMPARE(byId(QJsonDocument::fromJson(listed.body).array(), "code", "USD")
                     .value("currency")
                     .toObject()
                     .value("name")
                     .toString(),
                 currency);

        const Answer bad =
            call("POST", "/auth/login", R"({"email":"demo@kestrova.app","password":"x"})", headers);
        QCOMPARE(bad.status, 401);
        QCOMPARE(bad.object().value("message").toString(), refusal);
    }

    // Messages with parts keep the parts; messages without a translation stay as they are.
    void messagesKeepTheirParts_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        // The parts are 2 and si7 in English and come out as si7 and then 2 in Russian, so they
        // have to be placed by number, not in the order found.
        QTest::newRow("two parts, order changed")
            << QString("Only 2 of line si7 can be returned") << QString("ru")
            << QString::fromUtf8("По строке si7 можно вернуть только 2");
        QTest::newRow("one part") << QString("Unknown variant v 9") << QString("uz")
                                  << QString::fromUtf8("Nomaʼlum mahsulot v 9");
        QTest::newRow("untranslated") << QString("isActive must be a boolean") << QString("ru")
                                      << QString("isActive must be a boolean");
        QTest::newRow("english") << QString("Unknown variant v9") << QString("en")
                                 << QString("Unknown variant v9");
    }
    void messagesKeepTheirParts() {
        QFETCH(QString, message);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QCOMPARE(dev::localMessage(message, lang), expected);
    }

    void staticFilesStayInsideTheirRoot() {
        QNetworkAccessManager nam;
        const Answer ok = await(send(&nam, "GET", _server->origin() + "/README.txt", {}, {}));
        QCOMPARE(ok.status, 200);
        // The path climbs out of the static root into a neighbouring folder and must get 404,
        // while a file inside the root is served without a token.
        const Answer escape = await(send(&nam, "GET", _server->origin() + "/../demo/00-core.json", {}, {}));
        QCOMPARE(escape.status, 404);
    }

private:
    // Members are destroyed in reverse order, so here too the manager would go before the server.
    std::unique_ptr<dev::DevServer> _server;
    std::unique_ptr<QNetworkAccessManager> _nam;
};

QTEST_MAIN(TestDevServer)
#include "tst_devserver.moc"
