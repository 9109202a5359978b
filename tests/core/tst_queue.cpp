/*
 * Drives the queue of offline writes from enqueueing to delivery or refusal against a development
 * server. A test queues writes, either through Api calls whose connection drops or straight
 * through Offline, then replays them with flush() or lets the retry timer or regained reachability
 * do it. The result is read from several sides that must agree: the queue and rejected list in
 * memory, their files "mutations" and "mutations_rejected", and the server's request log and
 * stored rows. Server scripts decide how a request is answered, so each is set before the request
 * it is meant for leaves.
 */
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"

#include <QRegularExpression>
#include <QSignalSpy>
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

// Keeps the order of the list, so comparing the result checks the order of the writes as well as
// which ones are there.
QStringList _ids(const QList<QJsonObject>& writes) {
    QStringList out;
    for (const QJsonObject& w : writes)
        out << w.value("id").toString();
    return out;
}

// The queue files hold a plain array in queue order; turning the list in memory into the same
// shape lets one comparison show that file and memory agree.
QJsonArray _array(const QList<QJsonObject>& writes) {
    QJsonArray out;
    for (const QJsonObject& w : writes)
        out.append(w);
    return out;
}

// Puts a write straight into the queue without trying the network first. The default key is made
// anew for each call; it becomes the write's "id" and later its idempotency-key header. For a POST
// the returned object carries the local id under "id".
QJsonObject _enqueue(const QString& method, const QString& path, const QJsonValue& body,
                     const QString& key = newClientId()) {
    return await(Offline::instance().enqueue(method, path, body, key)).toObject();
}

// Reads the rows the service itself stores, not the client's cached or overlaid view, so a name
// seen here proves that a write was delivered to that shop. The order is that of the collection:
// the seeded row first, created rows behind it.
QStringList _names(AppFixture& app, const QString& org) {
    QStringList out;
    app.server().withData([&](dev::DevServer& s) {
        for (const QJsonValue& v : s.collection(org, "dev_things"))
            out << v.toObject().value("name").toString();
    });
    return out;
}

} // namespace

// QtTest runs init() and cleanup() around each test and each data row, so no queue, script or
// session carries over from one case to the next.
class TestQueue : public QObject {
    Q_OBJECT
private slots:
    // The plugin doubles and the in-memory secure store go in before the session is reset and
    // signed in, so the sign-in works with the doubles. If the server did not come up, the QVERIFY
    // fails init() and QtTest skips the test body.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        _enter("org1");
        _app->server().withData([](dev::DevServer& s) {
            s.collection("org1", "dev_things") = QJsonArray{QJsonObject{{"id", "a"}, {"name", "one"}}};
        });
    }
    // Takes things down in the reverse order: the session is reset while its store is still
    // installed, and the server fixture goes last.
    void cleanup() {
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // A POST whose connection drops does not fail for its caller: it is queued, and the answer is
    // the body sent plus a local id and the "_queued" mark.
    void queuedPostAnswersWithALocalId() {
        _app->server().script("POST", "/dev/things", dropScript(1));
        const QJsonObject answer = await(Api::instance().post("/dev/things", {{"name", "roses"}})).toObject();
        const QString localId = answer.value("id").toString();
        QVERIFY(localId.startsWith("local-"));
        QCOMPARE(answer, (QJsonObject{{"name", "roses"}, {"id", localId}, {"_queued", true}}));

        // Reads the file directly, so the write is shown to be on disk by the time the caller has
        // its answer, not only in memory.
        const QJsonArray file = Disk::readNow("mutations").toArray();
        QCOMPARE(file.size(), 1);
        const QJsonObject write = file.at(0).toObject();
        // The shape of a random (version 4) UUID: the third group starts with 4, the fourth with
        // 8, 9, a or b.
        static const QRegularExpression uuid(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        QVERIFY(uuid.match(write.value("id").toString()).hasMatch());
        QCOMPARE(write.value("localId").toString(), localId);
        // The local id names the row, the write's id names the delivery attempt; they are drawn
        // separately, so one cannot be derived from the other.
        QVERIFY(localId != "local-" + write.value("id").toString());
        QCOMPARE(write.value("method").toString(), QString("POST"));
        QCOMPARE(write.value("path").toString(), QString("/dev/things"));
        QCOMPARE(write.value("body").toObject(), (QJsonObject{{"name", "roses"}}));
        QCOMPARE(write.value("orgId").toString(), QString("org1"));
        // The time is written with milliseconds and no zone; a trailing "Z" or offset would not
        // match the format and would give an invalid date.
        QVERIFY(QDateTime::fromString(write.value("at").toString(), "yyyy-MM-dd'T'HH:mm:ss.zzz").isValid());
        QCOMPARE(Offline::instance().queue(), QList<QJsonObject>{write});
        QVERIFY(Offline::instance().retryScheduled());
    }

    // The head is a PATCH of row "a"; a POST waits behind it.
    void outcomeOfTheHead_data() {
        QTest::addColumn<int>("status"); // 0: the connection drops; -1: the route answers
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("error");
        // With -1 no script is set, so the server's own route carries out the PATCH.
        QTest::newRow("200") << -1 << QJsonValue() << "delivered"
                             << "";
        QTest::newRow("422") << 422 << QJsonValue(QJsonObject{{"message", "Name taken"}}) << "rejected"
                             << "Name taken";
        // Without a message in the body, the error text falls back to the status, here "HTTP 404".
        QTest::newRow("404 without a body") << 404 << QJsonValue() << "rejected"
                                            << "HTTP 404";
        QTest::newRow("409 conflict") << 409 << QJsonValue(QJsonObject{{"message", "Conflict"}}) << "rejected"
                                      << "Conflict";
        // The same status as the row above with the opposite outcome: the code in the body says
        // that an earlier sending of this key is still being worked on, so the write must stay
        // until its result is known.
        QTest::newRow("409 in progress")
            << 409 << QJsonValue(QJsonObject{{"code", "IDEMPOTENCY_IN_PROGRESS"}}) << "kept"
            << "";
        QTest::newRow("no answer") << 0 << QJsonValue() << "kept"
                                   << "";
        // From here on the statuses are no verdict on the write itself, so dropping it would lose
        // the user's change. It stays at the head for a later pass.
        QTest::newRow("401") << 401 << QJsonValue() << "kept"
                             << "";
        QTest::newRow("408") << 408 << QJsonValue() << "kept"
                             << "";
        QTest::newRow("429") << 429 << QJsonValue() << "kept"
                             << "";
        QTest::newRow("500") << 500 << QJsonValue() << "kept"
                             << "";
        QTest::newRow("503") << 503 << QJsonValue() << "kept"
                             << "";
    }
    // One pass over two writes shows both what becomes of the head and whether the write behind it
    // may go. A kept head blocks the POST; a delivered or rejected one lets it through.
    void outcomeOfTheHead() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, outcome);
        QFETCH(QString, error);
        auto& server = _app->server();
        Offline& off = Offline::instance();
        if (status == 0)
            server.script("PATCH", "/dev/things/a", dropScript(1));
        else if (status > 0)
            server.script("PATCH", "/dev/things/a", answerScript(status, body, 1));
        _enqueue("PATCH", "/dev/things/a", QJsonObject{{"name", "changed"}});
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "second"}});
        // Taken before the replay, so that a kept queue can be compared field by field and a
        // rejected write can be rebuilt from it.
        const QList<QJsonObject> before = off.queue();
        QSignalSpy changed(&off, &Offline::changed);

        await(off.flush());
        QVERIFY(changed.count() >= 1);
        // The header is the write's own id, which stays the same over repeated sendings; that is
        // how the service can tell a repeat from a new write.
        QCOMPARE(server.log("PATCH", "/dev/things/a").first().headers.value("idempotency-key"),
                 before.at(0).value("id").toString().toUtf8());
        // Kept means untouched: same writes, same order, same file. The POST must not have been
        // tried, since overtaking the head would change the order in which the service sees the
        // writes.
        if (outcome == "kept") {
            QCOMPARE(off.queue(), before);
            QCOMPARE(Disk::readNow("mutations").toArray(), _array(before));
            QVERIFY(server.log("POST", "/dev/things").isEmpty());
            QVERIFY(off.rejected().isEmpty());
            QVERIFY(off.retryScheduled());
            return;
        }
        QVERIFY(off.queue().isEmpty());
        QCOMPARE(Disk::readNow("mutations").toArray(), QJsonArray());
        QCOMPARE(server.log("POST", "/dev/things").size(), 1);
        // The POST arrives in both cases; only the first row differs. After the 200 the names are
        // "changed", "second"; after a 422 they are "one", "second".
        QCOMPARE(_names(*_app, "org1"), QStringList({outcome == "delivered" ? "changed" : "one", "second"}));
        QVERIFY(!off.retryScheduled());
        if (outcome == "delivered") {
            QVERIFY(off.rejected().isEmpty());
        } else {
            // A rejected write keeps all its fields and gains only "_error", so it still holds
            // what a later retry needs.
            QJsonObject expected = before.at(0);
            expected.insert("_error", error);
            QCOMPARE(off.rejected(), QList<QJsonObject>{expected});
            QCOMPARE(Disk::readNow("mutations_rejected").toArray(), QJsonArray{expected});
        }
    }

    // The id the service gives a queued creation replaces its local id in the writes behind it.
    void serviceIdReplacesTheLocalId_data() {
        QTest::addColumn<QJsonValue>("serviceId"); // undefined: the id the route gives
        QTest::addColumn<QString>("inPath");       // empty: that id as it is
        QTest::newRow("the route's id") << QJsonValue(QJsonValue::Undefined) << "";
        // A number from the service becomes text when it is put in place of a local id: 42 gives
        // the path "/dev/things/42" and the string "42" in a body.
        QTest::newRow("a number") << QJsonValue(42) << "42";
        // In a path the id is percent-encoded, "/" as %2F and the quote as %22; a bare slash would
        // split the id into two path segments. In a body the id stands as it is.
        QTest::newRow("text to encode") << QJsonValue("a/b\"c") << "a%2Fb%22c";
    }
    // Queues two creations and two writes that name the first one, then lets only the first
    // creation through. The three writes left in the queue show what was rewritten and what was
    // not.
    void serviceIdReplacesTheLocalId() {
        QFETCH(QJsonValue, serviceId);
        QFETCH(QString, inPath);
        auto& server = _app->server();
        // The first creation is answered; the second finds the service failing, which stops the
        // replay with the rewritten writes still queued.
        server.script("POST", "/dev/things",
                      serviceId.isUndefined() ? delayScript(0) : answerScript(201, QJsonObject{{"id", serviceId}}, 1));
        // The scripts for one route are used up in order. delayScript(0) takes the first POST's
        // turn while leaving the answer to the route, so this 503 falls on the second creation in
        // all the data rows.
        server.script("POST", "/dev/things", answerScript(503, QJsonValue(), 1));
        const QString local =
            _enqueue("POST", "/dev/things", QJsonObject{{"name", "parent"}}).value("id").toString();
        const QString other =
            _enqueue("POST", "/dev/things", QJsonObject{{"name", "other"}}).value("id").toString();
        // Covers a local id as a direct value and inside an array, next to the id of a creation
        // that is not delivered yet and to plain text.
        const QJsonObject patch{
            {"name", "child"}, {"parentId", local}, {"refs", QJsonArray{local, other, "x"}}};
        _enqueue("PATCH", "/dev/things/" + local, patch);
        // Here the local id is one segment in the middle of the path and part of a longer text in
        // the body; both must be replaced.
        _enqueue("POST", "/dev/things/" + local + "/notes", QJsonObject{{"text", "see " + local}});

        await(Offline::instance().flush());
        // Goes through QVariant because the id may be a number: toString() on the JSON value would
        // give an empty string for 42. An undefined id is empty here and is looked up below.
        QString created = serviceId.toVariant().toString();
        if (serviceId.isUndefined()) {
            server.withData([&](dev::DevServer& s) {
                for (const QJsonValue& v : s.collection("org1", "dev_things"))
                    if (v.toObject().value("name") == "parent") created = v.toObject().value("id").toString();
            });
            QVERIFY(!created.isEmpty());
            inPath = created;
        }

        // The delivered parent is gone; the failed creation now leads, followed by the two writes
        // about the parent in their old order.
        const QList<QJsonObject> queue = Offline::instance().queue();
        QCOMPARE(queue.size(), 3);
        QCOMPARE(queue.at(0).value("localId").toString(), other);
        QCOMPARE(queue.at(0).value("body").toObject(), (QJsonObject{{"name", "other"}}));
        QCOMPARE(queue.at(1).value("path").toString(), "/dev/things/" + inPath);
        QJsonObject rewritten = patch;
        rewritten.insert("parentId", created);
        rewritten.insert("refs", QJsonArray{created, other, "x"}); // the other creation keeps its id
        QCOMPARE(queue.at(1).value("body").toObject(), rewritten);
        QCOMPARE(queue.at(2).value("path").toString(), "/dev/things/" + inPath + "/notes");
        QCOMPARE(queue.at(2).value("body").toObject(), (QJsonObject{{"text", "see " + created}}));
        // The rewritten writes must be on disk too: after a restart the delivered creation is no
        // longer queued, and nothing else would link the local id to the service's.
        QCOMPARE(Disk::readNow("mutations").toArray(), _array(queue));
    }

    // Delivered, the rewritten write reaches the row the service made.
    void laterPatchReachesTheCreatedRow() {
        // The body carries the local id in "self" as well, so the stored row shows the replacement
        // in the path and in the body at once.
        const QString local =
            _enqueue("POST", "/dev/things", QJsonObject{{"name", "new"}}).value("id").toString();
        _enqueue("PATCH", "/dev/things/" + local, QJsonObject{{"name", "renamed"}, {"self", local}});
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        QVERIFY(Offline::instance().rejected().isEmpty());
        const QJsonObject row = _app->server().withData(
            [](dev::DevServer& s) { return s.collection("org1", "dev_things").at(1).toObject(); });
        // The expected "id" is taken from the row itself, so this checks that "self" equals
        // whatever id the service chose. Index 1 is the created row, behind the seeded "a".
        QCOMPARE(row, (QJsonObject{{"id", row.value("id")}, {"name", "renamed"}, {"self", row.value("id")}}));
        QVERIFY(!row.value("id").toString().startsWith("local-"));
    }

    // A write about a row that so far exists only as a queued creation waits behind it, without
    // trying the network, and reaches the service with the service's id.
    void writeNamingAQueuedCreationWaitsBehindIt_data() {
        QTest::addColumn<bool>("inPath");
        QTest::newRow("its path names the row") << true;
        QTest::newRow("its body names the row") << false;
    }
    // The connection drops only for the first creation, so the second call would succeed if it
    // were tried. That it is queued all the same shows that the local id in it decides, not the
    // state of the network.
    void writeNamingAQueuedCreationWaitsBehindIt() {
        QFETCH(bool, inPath);
        dev::DevServer& server = _app->server();
        server.script("POST", "/dev/things", dropScript(1));
        const QJsonObject made = await(Api::instance().post("/dev/things", QJsonObject{{"name", "parent"}})).toObject();
        const QString local = made.value("id").toString();
        QVERIFY(local.startsWith("local-"));
        // Counted after the failed attempt, so the slice taken from here on holds only what the
        // replay sends.
        const int sentBefore = int(server.log().size());

        const QJsonObject answer =
            inPath ? await(Api::instance().patch("/dev/things/" + local, QJsonObject{{"name", "renamed"}})).toObject()
                   : await(Api::instance().post("/dev/things", QJsonObject{{"name", "child"}, {"parentId", local}}))
                         .toObject();
        QCOMPARE(answer.value("_queued"), QJsonValue(true));
        QCOMPARE(server.log().size(), sentBefore); // nothing was tried
        QCOMPARE(Offline::instance().queue().size(), 2);

        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        QVERIFY(Offline::instance().rejected().isEmpty());
        QString created;
        // With the id in the path the PATCH has already renamed the created row, so it is found
        // under "renamed"; otherwise it is still "parent".
        server.withData([&](dev::DevServer& s) {
            for (const QJsonValue& v : s.collection("org1", "dev_things"))
                if (v.toObject().value("name") == (inPath ? "renamed" : "parent"))
                    created = v.toObject().value("id").toString();
        });
        QVERIFY(!created.isEmpty());
        QVERIFY(!created.startsWith("local-"));
        QList<LoggedRequest> writes;
        // Reads are left out, as only the number and order of the writes matter: the creation
        // first, then the write that needs its id.
        for (const LoggedRequest& r : server.log().mid(sentBefore))
            if (r.method != "GET") writes << r;
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.at(0).method, QStringLiteral("POST"));
        QCOMPARE(writes.at(0).object().value("name").toString(), QStringLiteral("parent"));
        if (inPath) {
            QCOMPARE(writes.at(1).method, QStringLiteral("PATCH"));
            QVERIFY(writes.at(1).route.endsWith("/dev/things/" + created));
        } else {
            QCOMPARE(writes.at(1).object().value("parentId").toString(), created);
        }
    }

    // An upload is queued in two parts: its bytes in a file of their own named after the key, and
    // a small write that refers to that file. Delivery must clear both.
    void queuedUploadIsSentAndItsFileRemoved() {
        Offline& off = Offline::instance();
        // The length is given because the data holds a zero byte; without it QByteArray would stop
        // there and keep 6 of the 8 bytes.
        const QByteArray bytes("\x89PNG\r\n\x00\xff", 8);
        const QString key = newClientId();
        // The answer has no "id": an upload creates no row that later writes could name, which is
        // also why the write has no "localId" below.
        QCOMPARE(await(off.enqueueUpload("/dev/upload", bytes, "p.png", key)),
                 QJsonValue(QJsonObject{{"_queued", true}}));
        QCOMPARE(
            Disk::readNow("upl_" + key),
            QJsonValue(QJsonObject{{"b64", QString::fromLatin1(bytes.toBase64())}, {"filename", "p.png"}}));
        const QJsonObject write = off.queue().first();
        QCOMPARE(write.value("method").toString(), QString("UPLOAD"));
        QCOMPARE(write.value("body").toObject(),
                 (QJsonObject{{"file", "upl_" + key}, {"filename", "p.png"}}));
        QVERIFY(!write.contains("localId"));

        // "UPLOAD" is only the queue's name for the method; the request goes out as a POST with
        // the write's key as its header.
        await(off.flush());
        const QList<LoggedRequest> sent = _app->server().log("POST", "/dev/upload");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().headers.value("idempotency-key"), key.toUtf8());
        QVERIFY(off.queue().isEmpty());
        QVERIFY(!Disk::exists("upl_" + key));
    }

    // Without its bytes an upload can never be delivered, so it is rejected without a request
    // instead of blocking the queue. The creation behind it still arrives in the same pass.
    void lostUploadFileIsRejected() {
        Offline& off = Offline::instance();
        const QString key = newClientId();
        await(off.enqueueUpload("/dev/upload", "jpg", "p.jpg", key));
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "after"}});
        Disk::removeNow("upl_" + key);

        await(off.flush());
        QVERIFY(_app->server().log("POST", "/dev/upload").isEmpty());
        QCOMPARE(off.rejected().size(), 1);
        QCOMPARE(off.rejected().first().value("id").toString(), key);
        QCOMPARE(off.rejected().first().value("_error").toString(), QString("photo file lost"));
        QCOMPARE(_names(*_app, "org1"), QStringList({"one", "after"}));
        QVERIFY(off.queue().isEmpty());
    }

    // A refused write that is retried joins the end of the queue, behind writes made since, and
    // keeps its key. Both lists and both files must change together.
    void retriedWriteGoesBehindNewerOnesWithItsKey() {
        auto& server = _app->server();
        Offline& off = Offline::instance();
        server.script("PATCH", "/dev/things/a", answerScript(422, QJsonObject{{"message", "Locked"}}, 1));
        const QString first = newClientId();
        _enqueue("PATCH", "/dev/things/a", QJsonObject{{"name", "retried"}}, first);
        await(off.flush());
        QCOMPARE(_ids(off.rejected()), QStringList{first});

        const QString second = newClientId();
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "newer"}}, second);
        server.script("POST", "/dev/things", delayScript(200)); // holds the replay while the lists are read
        // Attached after the first pass, so the signals counted come from the retry on.
        QSignalSpy changed(&off, &Offline::changed);
        await(off.retryRejected(first));
        QVERIFY(changed.count() >= 1);
        QCOMPARE(_ids(off.queue()), QStringList({second, first}));
        // The old error must go with the move; the write is waiting again, not refused.
        QVERIFY(!off.queue().at(1).contains("_error"));
        QCOMPARE(Disk::readNow("mutations").toArray(), _array(off.queue()));
        QCOMPARE(Disk::readNow("mutations_rejected").toArray(), QJsonArray());

        // The replay it started delivers both, in queue order.
        QVERIFY(AppFixture::settle([&] { return off.queue().isEmpty(); }));
        const QList<LoggedRequest> log = server.log();
        // The refused PATCH, then the newer POST, then the PATCH once more: two sendings under one
        // key.
        QCOMPARE(log.size(), 3);
        QCOMPARE(log.at(1).route, QString("/dev/things"));
        QCOMPARE(log.at(2).route, QString("/dev/things/a"));
        QCOMPARE(log.at(2).headers.value("idempotency-key"), first.toUtf8());
        // The rows stand in collection order, not in order of delivery: the PATCH came last but
        // changed the row that was already first.
        QCOMPARE(_names(*_app, "org1"), QStringList({"retried", "newer"}));

        await(off.retryRejected("no-such-write")); // nothing to do
        QVERIFY(off.queue().isEmpty());
    }

    // A refused upload keeps its bytes on disk so that it can be retried; dismissing it gives that
    // up, so the file must go with the entry or nothing would refer to it any more.
    void dismissedUploadTakesItsFile() {
        Offline& off = Offline::instance();
        _app->server().script("POST", "/dev/upload", answerScript(413, QJsonObject{{"message", "Too large"}}, 1));
        const QString key = newClientId();
        await(off.enqueueUpload("/dev/upload", "big", "big.jpg", key));
        await(off.flush());
        QCOMPARE(off.rejected().first().value("_error").toString(), QString("Too large"));
        QVERIFY(Disk::exists("upl_" + key)); // kept for a retry

        QSignalSpy changed(&off, &Offline::changed);
        await(off.dismissRejected(key));
        QCOMPARE(changed.count(), 1);
        QVERIFY(off.rejected().isEmpty());
        QVERIFY(!Disk::exists("upl_" + key));
        QCOMPARE(Disk::readNow("mutations_rejected").toArray(), QJsonArray());
        QVERIFY(off.queue().isEmpty());
    }

    // Covers a restart with writes waiting: load() restores the queue from the file and arms the
    // timer, and the timer alone, with no call to flush(), gets the writes delivered.
    void restartReadsTheQueueBackAndTheTimerReplays() {
        _enqueue("PATCH", "/dev/things/a", QJsonObject{{"name", "later"}});
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "two"}});
        const QList<QJsonObject> before = Offline::instance().queue();

        Offline::resetForTests(); // as a new process: nothing in memory, the files stay
        // Set before load(), which arms the timer; the short interval lets the test see more than
        // one tick.
        Offline::setRetryIntervalForTests(30);
        Offline& off = Offline::instance();
        QSignalSpy changed(&off, &Offline::changed);
        await(off.load());
        QCOMPARE(off.queue(), before);
        QCOMPARE(changed.count(), 1);
        QVERIFY(off.retryScheduled());

        // A tick that finds the service failing keeps the queue; a later tick delivers it.
        _app->server().script("PATCH", "/dev/things/a", answerScript(503, QJsonValue(), 1));
        // The timer needs the event loop, which runs again in this wait, so the 503 script is in
        // place for the first tick.
        QVERIFY(AppFixture::settle([&] { return off.queue().isEmpty(); }));
        // One PATCH met the 503, the next was delivered. The POST stayed behind the head during
        // the failed tick.
        QCOMPARE(_app->server().log("PATCH", "/dev/things/a").size(), 2);
        QCOMPARE(_names(*_app, "org1"), QStringList({"later", "two"}));
        QVERIFY(!off.retryScheduled());
    }

    // Without a token a pass ends before its first request. Nothing has changed, so no signal is
    // sent, and the timer stays armed for when a token is there again.
    void nothingIsSentWithoutAToken() {
        Offline& off = Offline::instance();
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "x"}});
        Api::instance().setToken({});
        QSignalSpy changed(&off, &Offline::changed);
        await(off.flush());
        QVERIFY(_app->server().log().isEmpty());
        QCOMPARE(off.queue().size(), 1);
        QCOMPARE(changed.count(), 0);
        QVERIFY(off.retryScheduled());
    }

    // Only the step from unreachable to reachable counts. It announces the change, clears the time
    // of the last warm-up so that a new one may run at once, and starts a replay without waiting
    // for the timer.
    void regainedReachabilityReplaysAndOpensTheWarmUpGate() {
        Offline& off = Offline::instance();
        QSignalSpy changed(&off, &Offline::changed);
        off.markReachable(true); // already reachable
        QCOMPARE(changed.count(), 0);

        _enqueue("POST", "/dev/things", QJsonObject{{"name", "back"}});
        off.markReachable(false);
        QVERIFY(_app->server().log().isEmpty());
        // A warm-up just now is the state in which the gate is shut; without it the check for an
        // empty value below would prove nothing.
        off.setLastWarmUp(QDateTime::currentDateTime());
        // Drops the signals of the enqueueing and of going unreachable, so the next count belongs
        // to the return alone.
        changed.clear();
        off.markReachable(true);
        QVERIFY(changed.count() >= 1);
        QVERIFY(!off.lastWarmUp().has_value());
        QVERIFY(AppFixture::settle([&] { return off.queue().isEmpty(); }));
        QCOMPARE(_names(*_app, "org1"), QStringList({"one", "back"}));
    }

    // A call during a replay joins it, and a write queued meanwhile is sent once, at the end.
    void replayIsSingleFlight() {
        Offline& off = Offline::instance();
        // Holds the first POST on its way long enough for the second flush and the new write to
        // arrive while the replay is running.
        _app->server().script("POST", "/dev/things", delayScript(150));
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "first"}});
        // A QCoro task starts when it is called, not when it is awaited, so the first replay is
        // already under way when the second call is made.
        QCoro::Task<> one = off.flush();
        QCoro::Task<> two = off.flush();
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "meanwhile"}});
        await(std::move(one));
        await(std::move(two));
        // One request for each write. Had the second call run a replay of its own, "first" would
        // have been sent twice.
        QCOMPARE(_app->server().log("POST", "/dev/things").size(), 2);
        QCOMPARE(_names(*_app, "org1"), QStringList({"one", "first", "meanwhile"}));
        QVERIFY(off.queue().isEmpty());
        QCOMPARE(Disk::readNow("mutations").toArray(), QJsonArray());
    }

    // "Send now" after the network came back: the replay under way meets the old fault, and the
    // caller gets a replay begun after its call, which delivers. The timer's kick joins instead.
    void aFlushAfterTheFaultClearedIsAPassBegunAfterIt() {
        Offline& off = Offline::instance();
        auto& server = _app->server();
        Script busy = answerScript(503, QJsonObject{{"message", "busy"}});
        // The delay leaves time to clear the fault while the doomed request is still out.
        busy.delayMs = 300;
        server.script("POST", "/dev/things", busy);
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "late"}});
        QCoro::Task<> running = off.flush();
        // The request has reached the service, which answers it 503 after its delay.
        QVERIFY(AppFixture::settle([&] { return !server.log("POST", "/dev/things").isEmpty(); }));
        // Affects only requests still to come: the one on its way keeps its 503, and the next
        // meets the working route.
        server.clearScripts();
        // Joining the running pass would hand this caller the old failure and leave the write
        // queued. The empty queue right after it shows that a second pass ran.
        await(off.flush());
        QVERIFY(off.queue().isEmpty());
        QCOMPARE(_names(*_app, "org1"), QStringList({"one", "late"}));
        // The first task is finished here so that it does not outlive the test and its fixture.
        await(std::move(running));
    }

    // Writes wait for the shop they were made in; those of older files, which name none, go to
    // the shop signed in, as they always did.
    void replayInAnotherShopLeavesTheFirstShopsWrites() {
        auto& server = _app->server();
        // Has the fields of a queued write except "orgId", the one that says which shop it belongs
        // to.
        const QJsonObject legacy{{"id", newClientId()},
                                 {"method", "POST"},
                                 {"path", "/dev/things"},
                                 {"body", QJsonObject{{"name", "legacy"}}},
                                 {"localId", "local-" + newClientId()},
                                 {"at", "2024-05-01T10:00:00.000"}};
        // Enqueueing puts its write behind those in the file, so the old write is at index 0 and
        // the new one at index 1.
        Disk::writeNow("mutations", QJsonArray{legacy});
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "for org1"}});
        const QJsonObject ofOrg1 = Offline::instance().queue().at(1);
        QCOMPARE(ofOrg1.value("orgId").toString(), QString("org1"));

        _enter("org2");
        _enqueue("POST", "/dev/things", QJsonObject{{"name", "for org2"}});
        QCOMPARE(Offline::instance().queue().at(2).value("orgId").toString(), QString("org2"));

        // The other shop's queued row is not laid over this shop's list.
        QStringList shown;
        // The service has no rows for this shop, so the list is made of queued creations alone.
        // They are shown newest first, the reverse of the queue's order.
        const QJsonArray rows =
            Offline::rowsOf(await(Api::instance().get("/dev/things"))).value_or(QJsonArray());
        for (const QJsonValue& row : rows)
            shown << row.toObject().value("name").toString();
        QCOMPARE(shown, QStringList({"for org2", "legacy"}));

        await(Offline::instance().flush());
        // The write of the first shop stands between the two that are sent: it is passed over and
        // does not block those behind it, unlike a head that fails.
        QCOMPARE(server.log("POST", "/dev/things").size(), 2);
        QCOMPARE(_names(*_app, "org2"), QStringList({"legacy", "for org2"}));
        QCOMPARE(_names(*_app, "org1"), QStringList({"one"}));
        QCOMPARE(Offline::instance().queue(), QList<QJsonObject>{ofOrg1});
        QCOMPARE(Disk::readNow("mutations").toArray(), QJsonArray{ofOrg1});
        // A write waiting for another shop still keeps the timer armed.
        QVERIFY(Offline::instance().retryScheduled());

        _enter("org1");
        await(Offline::instance().flush());
        QCOMPARE(_names(*_app, "org1"), QStringList({"one", "for org1"}));
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    // A refused write is written to the rejected list before it leaves the queue; when the
    // second write fails (or the process ends between the two), the next start finds it in the
    // rejected list only and never sends it again.
    void aFailureBetweenTheTwoWritesLeavesOneCopy() {
        auto& server = _app->server();
        Offline& off = Offline::instance();
        server.script("PATCH", "/dev/things/a", answerScript(422, QJsonObject{{"message", "Name taken"}}, 1));
        _enqueue("PATCH", "/dev/things/a", QJsonObject{{"name", "changed"}});
        const QString id = off.queue().first().value("id").toString();
        // Set after the enqueueing, which writes "mutations" itself. Only this file fails, so the
        // rejected list is saved and the removal from the queue is not.
        Disk::setWriteFaultForTests([](const QString& name) {
            if (name == "mutations") throw DiskError("disk full");
        });
        // The disk error reaches the caller of flush() instead of being swallowed.
        QVERIFY_THROWS_EXCEPTION(DiskError, await(off.flush()));
        Disk::setWriteFaultForTests(nullptr);
        QCOMPARE(Disk::readNow("mutations_rejected").toArray().size(), 1);

        // Both files now hold the write. load() meets the same id in the two and keeps the
        // rejected copy, so the refused write is not sent again.
        Offline::resetForTests(); // the next start
        await(off.load());
        QVERIFY(off.queue().isEmpty());
        QCOMPARE(_ids(off.rejected()), QStringList{id});
        await(off.flush());
        // Still the one request from before the restart.
        QCOMPARE(server.log("PATCH", "/dev/things/a").size(), 1);
        QCOMPARE(_names(*_app, "org1"), QStringList({"one"}));
        QCOMPARE(Disk::readNow("mutations").toArray(), QJsonArray());
    }

    // When the rejected list cannot be written, the refused write is in no file but the queue: it
    // stays at its head, and the next pass sets it aside.
    void aFailedRejectedWriteKeepsTheWriteQueued() {
        auto& server = _app->server();
        Offline& off = Offline::instance();
        // Two refusals, as the write is sent once in each pass.
        server.script("PATCH", "/dev/things/a", answerScript(422, QJsonObject{{"message", "Name taken"}}, 2));
        _enqueue("PATCH", "/dev/things/a", QJsonObject{{"name", "changed"}});
        const QString id = off.queue().first().value("id").toString();
        Disk::setWriteFaultForTests([](const QString& name) {
            if (name == "mutations_rejected") throw DiskError("disk full");
        });
        // The rejected list is written first, so its failure ends the pass before the queue or its
        // file is touched. The write is then in exactly one place, in memory and on disk.
        QVERIFY_THROWS_EXCEPTION(DiskError, await(off.flush()));
        Disk::setWriteFaultForTests(nullptr);
        QCOMPARE(_ids(off.queue()), QStringList{id});
        QVERIFY(off.rejected().isEmpty());
        QCOMPARE(Disk::readNow("mutations").toArray().size(), 1);

        await(off.flush());
        QVERIFY(off.queue().isEmpty());
        QCOMPARE(_ids(off.rejected()), QStringList{id});
        QCOMPARE(Disk::readNow("mutations_rejected").toArray().size(), 1);
        QCOMPARE(server.log("PATCH", "/dev/things/a").size(), 2);
    }

private:
    // Signs in at the server for the given shop and hands the answer to the session. Calling it
    // again switches shops; the queue is left as it is, which the test with two shops relies on.
    void _enter(const QString& org) {
        const QJsonObject answer = _app->signIn("demo@kestrova.app", org);
        QVERIFY(!answer.value("token").toString().isEmpty());
        await(Session::instance().signIn(answer));
        QCOMPARE(Session::instance().orgId(), org);
    }

    // Members are destroyed in reverse order, so the doubles go before the server fixture here
    // too, as in cleanup().
    std::unique_ptr<AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
};

// Runs with a QCoreApplication and no GUI; the event loop it provides is what the timers and the
// network need.
QTEST_GUILESS_MAIN(TestQueue)
#include "tst_queue.moc"
