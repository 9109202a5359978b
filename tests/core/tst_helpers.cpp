#include "TestSupport.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Ids.h"

#include <QCoroTimer>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

namespace {
QCoro::Task<int> _slow(int* runs, int value) {
    ++*runs;
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    co_return value;
}
QCoro::Task<int> _failing() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw std::runtime_error("boom");
}
QCoro::Task<> _throwsLater() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw std::runtime_error("escaped");
}
} // namespace

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void clientIdsAreVersion4AndUnique() {
        const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        QSet<QString> seen;
        for (int i = 0; i < 20000; ++i) {
            const QString id = newClientId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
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
        QCOMPARE(await(std::move(b)), 1);
        QCOMPARE(runs, 1);
        QVERIFY(!flight.running());
        QCOMPARE(await(flight.run([&runs] { return _slow(&runs, 3); })), 3);
        QCOMPARE(runs, 2);
    }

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
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(std::move(b)));
        QVERIFY(!flight.running());
    }

    void spawnReportsEscapedErrors() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("test task failed: escaped"));
        spawn(_throwsLater(), "test task");
        QTest::qWait(50);
    }

    void clockMovesInTests() {
        Clock::setForTests(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        const qint64 t0 = Clock::msSinceEpoch();
        Clock::advanceForTests(300000);
        QCOMPARE(Clock::msSinceEpoch() - t0, 300000);
        Clock::reset();
        QVERIFY(qAbs(Clock::msSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
