/*
 * Checks the core helpers for ids, URL path segments, shared asynchronous runs, JSON text and the
 * clock with Qt Test. The asynchronous cases start small coroutines that count their starts and
 * return distinct numbers, so a result shows whose work was used and the counter shows how much
 * work was begun. Calls that should overlap are all made before the first await, since a run has
 * to be still going for another caller to join it. Where a timer would leave the order to chance,
 * a Completer holds a run open until the test releases it.
 */
#include "TestSupport.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Ids.h"
#include "core/Json.h"

#include <QCoroTimer>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

namespace {
// Counts the start before it suspends, so runs tells how many bodies were begun, not how many
// finished. The sleep keeps the run open long enough for later calls to meet it. The int behind
// runs must outlive that start, which for a follow-up run comes later than the call that asked for
// it.
QCoro::Task<int> _slow(int* runs, int value) {
    ++*runs;
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    co_return value;
}
// Suspends before throwing, so that a second caller can join while the run has not yet failed.
QCoro::Task<int> _failing() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw std::runtime_error("boom");
}
// Sets the flag just before the throw, so a test can wait on it. The bool has to live until then.
QCoro::Task<> _throwsLater(bool* thrown) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    *thrown = true;
    throw std::runtime_error("escaped");
}
} // namespace

// Qt Test calls each private slot as a test; a slot with the suffix _data supplies the rows for
// the slot it is named after.
class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void clientIdsAreVersion4AndUnique() {
        // The fixed 4 is the version digit, and the fourth group must open with 8, 9, a or b, the
        // variant bits. Upper-case hex does not match.
        const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        QSet<QString> seen;
        for (int i = 0; i < 20000; ++i) {
            const QString id = newClientId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // A repeated id would collapse in the set and leave fewer than 20000 entries.
        QCOMPARE(seen.size(), 20000);
        QVERIFY(isLocalId(newLocalId()));
    }

    void pathSegmentsStayOneSegment_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "abc-123_x.y~" << "abc-123_x.y~";
        QTest::newRow("slash") << "a/b" << "a%2Fb";
        QTest::newRow("query") << "x?y=1#z" << "x%3Fy%3D1%23z";
        QTest::newRow("dots") << ".." << "%2E%2E";
        QTest::newRow("space and cyrillic") << "ид 1" << "%D0%B8%D0%B4%201";
    }
    void pathSegmentsStayOneSegment() {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(pathSegment(value), encoded);
        const QString path = "/products/" + pathSegment(value);
        // /api/v1/products/ plus one segment has four slashes; an unescaped a/b would make five.
        // The fully encoded form is needed because decoding would turn %2F back into a slash.
        QCOMPARE(QUrl("http://h/api/v1" + path).path(QUrl::FullyEncoded).count('/'), 4);
        // Dot segments are caught before a request is made.
        QCOMPARE(hasDotSegment(path), value == "..");
    }

    void singleFlightJoinsARunningCall() {
        SingleFlight<int> flight;
        int runs = 0;
        auto a = flight.run([&runs] { return _slow(&runs, 1); });
        auto b = flight.run([&runs] { return _slow(&runs, 2); });
        QVERIFY(flight.running());
        QCOMPARE(await(std::move(a)), 1);
        // The second callable would have given 2; getting 1 shows that it was dropped in favour of
        // the run already going.
        QCOMPARE(await(std::move(b)), 1);
        QCOMPARE(runs, 1);
        QVERIFY(!flight.running());
        QCOMPARE(await(flight.run([&runs] { return _slow(&runs, 3); })), 3);
        QCOMPARE(runs, 2);
    }

    // Here the task has ended by the time it is handed over, so there is no later resumption to
    // clear the flight. If that end were missed, running() would stay true.
    void singleFlightTakesWorkThatNeverSuspends() {
        SingleFlight<int> flight;
        auto immediate = []() -> QCoro::Task<int> { co_return 7; };
        QCOMPARE(await(flight.run(immediate)), 7);
        QVERIFY(!flight.running());
        QCOMPARE(await(flight.run(immediate)), 7);
    }

    void singleFlightPassesErrorsToEveryCaller() {
        SingleFlight<int> flight;
        auto a = flight.run([] { return _failing(); });
        auto b = flight.run([] { return _failing(); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(std::move(a)));
        // The first caller's await must not use up the error: the joined caller gets it as well.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(std::move(b)));
        QVERIFY(!flight.running());
    }

    // A call for another key (another session or shop) is not joined; the older run, left to
    // end on its own, no longer holds the flight.
    void keyedFlightJoinsOnlyItsOwnKey() {
        SingleFlight<int, QString> flight;
        int runs = 0;
        Completer<void> gate; // holds shop2's run until shop1's has ended
        const auto held = [&runs, gate]() -> QCoro::Task<int> {
            ++runs;
            co_await gate.wait();
            co_return 3;
        };
        // Two bodies start: shop1's for a and b, then shop2's for c and d. The values 2 and 4 are
        // never produced, which is why d ends with 3.
        auto a = flight.run("shop1", [&runs] { return _slow(&runs, 1); });
        auto b = flight.run("shop1", [&runs] { return _slow(&runs, 2); });
        auto c = flight.run("shop2", held);
        auto d = flight.run("shop2", [&runs] { return _slow(&runs, 4); });
        QCOMPARE(await(std::move(a)), 1);
        QCOMPARE(await(std::move(b)), 1);
        // shop1's run ended and left shop2's run in place.
        QVERIFY(flight.running());
        // The coroutine waits on a captured copy of gate, so completing this one relies on copies
        // sharing their state.
        gate.complete();
        QCOMPARE(await(std::move(c)), 3);
        QCOMPARE(await(std::move(d)), 3);
        QCOMPARE(runs, 2);
        QVERIFY(!flight.running());

        // A reset forgets the running one: the next call starts another, the joined caller still
        // gets the end of its own.
        Completer<void> second;
        auto e = flight.run("shop2", [&runs] { return _slow(&runs, 5); });
        flight.reset();
        QVERIFY(!flight.running());
        auto f = flight.run("shop2", [&runs, second]() -> QCoro::Task<int> {
            ++runs;
            co_await second.wait();
            co_return 6;
        });
        // The run behind e is still asleep when f starts, so both overlap under the same key and
        // only the reset keeps them apart.
        QCOMPARE(await(std::move(e)), 5);
        QVERIFY(flight.running()); // the forgotten run's end leaves the new one in place
        second.complete();
        QCOMPARE(await(std::move(f)), 6);
        QCOMPARE(runs, 4);
    }

    // A caller that needs a run begun after its call waits for the running one and then for one
    // more; every such caller during that run shares the one follow-up, and plain callers still
    // join the run that is going.
    void freshRunFollowsTheRunningOne() {
        SingleFlight<int, QString> flight;
        int runs = 0;
        Completer<void> gate;
        const auto held = [&runs, gate]() -> QCoro::Task<int> {
            ++runs;
            co_await gate.wait();
            co_return 1;
        };
        auto first = flight.run("shop1", held);
        auto joined = flight.run("shop1", held);
        auto fresh1 = flight.runFresh("shop1", [&runs] { return _slow(&runs, 10); });
        auto fresh2 = flight.runFresh("shop1", [&runs] { return _slow(&runs, 20); });
        auto other = flight.runFresh("shop2", [&runs] { return _slow(&runs, 30); });
        QCOMPARE(await(std::move(other)), 30); // another key: a run of its own at once
        // One start for shop1 and one for shop2: neither follow-up has begun, as gate still holds
        // the run they wait for.
        QCOMPARE(runs, 2);
        gate.complete();
        QCOMPARE(await(std::move(first)), 1);
        QCOMPARE(await(std::move(joined)), 1);
        QCOMPARE(await(std::move(fresh1)), 10);
        // The follow-up uses the callable of the first fresh caller, so fresh2 gets 10 and its own
        // 20 is never computed.
        QCOMPARE(await(std::move(fresh2)), 10);
        QCOMPARE(runs, 3);
        QVERIFY(!flight.running());

        // Without a run going, a fresh call is a plain run. A reset leaves a follow-up tied to the
        // run it follows: it starts when that run ends.
        QCOMPARE(await(flight.runFresh("shop1", [&runs] { return _slow(&runs, 40); })), 40);
        Completer<void> hold;
        auto stuck = flight.run("shop1", [hold]() -> QCoro::Task<int> {
            co_await hold.wait();
            co_return 50;
        });
        auto after = flight.runFresh("shop1", [&runs] { return _slow(&runs, 60); });
        flight.reset();
        QCOMPARE(await(flight.run("shop1", [&runs] { return _slow(&runs, 70); })), 70);
        // Three starts from above, then 40 and 70 make five. The 60 is not among them, because its
        // run still waits for the held one although the flight was reset.
        QCOMPARE(runs, 5);
        hold.complete();
        QCOMPARE(await(std::move(stuck)), 50);
        QCOMPARE(await(std::move(after)), 60);
        QCOMPARE(runs, 6);
    }

    void loadOnceRunsOnceUntilReset() {
        LoadOnce<int> once;
        int runs = 0;
        auto a = once.run([&runs] { return _slow(&runs, 1); });
        auto b = once.run([&runs] { return _slow(&runs, 2); });
        QVERIFY(once.started());
        QCOMPARE(await(std::move(a)), 1);
        QCOMPARE(await(std::move(b)), 1);
        // Unlike SingleFlight, a call made after the end still gets the stored 1 and starts
        // nothing.
        QCOMPARE(await(once.run([&runs] { return _slow(&runs, 3); })), 1);
        QCOMPARE(runs, 1);
        once.reset();
        QVERIFY(!once.started());
        QCOMPARE(await(once.run([&runs] { return _slow(&runs, 4); })), 4);
        QCOMPARE(runs, 2);

        // A failure is the end every later call gets too, until a reset.
        LoadOnce<int> failing;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(failing.run([] { return _failing(); })));
        // This callable would succeed with 5, but the stored failure is thrown again and runs
        // stays at 2.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(failing.run([&runs] { return _slow(&runs, 5); })));
        QCOMPARE(runs, 2);
    }

    // The json column is the compact form, and text is what jsonValueText gives. They differ for a
    // string, which loses its quotes and escapes, and for null, which becomes empty.
    void jsonTextOfAnyValue_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << QJsonValue("a\"b") << QByteArray(R"("a\"b")") << "a\"b";
        QTest::newRow("whole number") << QJsonValue(50) << QByteArray("50") << "50";
        QTest::newRow("fraction") << QJsonValue(1.5) << QByteArray("1.5") << "1.5";
        QTest::newRow("bool") << QJsonValue(false) << QByteArray("false") << "false";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QByteArray("null") << "";
        QTest::newRow("list") << QJsonValue(QJsonArray{1, "x"}) << QByteArray(R"([1,"x"])") << R"([1,"x"])";
        QTest::newRow("object") << QJsonValue(QJsonObject{{"k", true}}) << QByteArray(R"({"k":true})")
                                << R"({"k":true})";
    }
    void jsonTextOfAnyValue() {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE(compactJson(value), json);
        // Parsing must give back the same value for bare scalars too, not just for lists and
        // objects.
        QCOMPARE(parseJson(json), value);
        QCOMPARE(jsonValueText(value), text);
    }

    void parseJsonRefusesAnythingButOneValue_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        // Put inside brackets, this would be the valid list [1,2], so a parser that wraps its
        // input must also check that it got exactly one element.
        QTest::newRow("two values") << QByteArray("1,2");
        QTest::newRow("cut off") << QByteArray(R"({"a":)");
        // Wrapped the same way this reads [1],[2], where the added bracket is closed early.
        QTest::newRow("closes the wrapping list") << QByteArray("1],[2");
        QTest::newRow("html") << QByteArray("<html></html>");
    }
    void parseJsonRefusesAnythingButOneValue() {
        QFETCH(QByteArray, text);
        // Undefined marks the failure, which keeps it apart from a valid null.
        QVERIFY(parseJson(text).isUndefined());
    }

    void listsKeepOnlyTheirObjects() {
        const QJsonObject a{{"id", "a"}}, b{{"id", "b"}};
        // The number, the string and the null are skipped, and the objects keep their order.
        QCOMPARE(objectsOf(QJsonArray{a, 1, "x", QJsonValue(), b}), (QList<QJsonObject>{a, b}));
        // An object that contains a list is not searched for it; the result is empty.
        QVERIFY(objectsOf(QJsonObject{{"data", QJsonArray{a}}}).isEmpty());
        QCOMPARE(arrayOf({a, b}), (QJsonArray{a, b}));
    }

    void spawnReportsEscapedErrors() {
        // Has to be set up before the task starts. Qt Test also fails the test if the expected
        // message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("test task failed: escaped"));
        bool thrown = false;
        spawn(_throwsLater(&thrown), "test task");
        // The warning is written as the error leaves the task, in the same turn of the loop.
        QTRY_VERIFY(thrown);
    }

    void clockMovesInTests() {
        Clock::setForTests(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        const qint64 t0 = Clock::msSinceEpoch();
        Clock::advanceForTests(300000);
        // The exact match needs a test clock that stands still between the two reads.
        QCOMPARE(Clock::msSinceEpoch() - t0, 300000);
        // The clock is shared by the whole process, so it goes back to real time here. The five
        // seconds below leave room for a slow machine.
        Clock::reset();
        QVERIFY(qAbs(Clock::msSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }
};

// Creates a QCoreApplication without a GUI, which gives the timers an event loop. The moc output
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
