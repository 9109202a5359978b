/*
 * Checks the helpers that carry results between coroutines: a Completer settles once and wakes its
 * waiters through the event loop, spawn runs a task that nobody awaits, and afterFrame puts a call
 * off. Effects show only after the loop has run, so the tests use await, settle or waitUntil
 * before looking.
 */
#include "TestSupport.h"

#include <ui/Async.h>
#include <ui/Testing.h>

#include <QtTest>

#include <stdexcept>

using namespace kestrova;
using kestrova::testing::await;

class TestAsync : public QObject {
    Q_OBJECT
private slots:
    void everyAwaiterGetsTheSameResult() {
        ui::Completer<QString> done;
        auto a = done.wait();
        auto b = done.wait();
        done.complete("value");
        done.complete("ignored");
        QCOMPARE(await(std::move(a)), QString("value"));
        QCOMPARE(await(std::move(b)), QString("value"));
        QCOMPARE(await(done.wait()), QString("value")); // after completion too
    }

    void failureReachesEveryAwaiter() {
        ui::Completer<void> done;
        auto a = done.wait();
        done.fail(std::make_exception_ptr(std::runtime_error("boom")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(std::move(a)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(done.wait()));
    }

    void awaitersResumeFromTheEventLoop() {
        ui::Completer<int> done;
        bool resumed = false;
        // The lambda captures nothing and takes parameters, because those are copied into the
        // coroutine's frame, while captures would die with the temporary lambda at the first
        // suspension.
        ui::spawn([](ui::Completer<int> d, bool* r) -> QCoro::Task<> {
            co_await d.wait();
            *r = true;
        }(done, &resumed));
        done.complete(1);
        QVERIFY(!resumed);
        QVERIFY(ui::testing::waitUntil([&] { return resumed; }));
    }

    void spawnReportsEscapedErrorsAndGoesOn() {
        ui::Completer<void> gate;
        ui::spawn([](ui::Completer<void> g) -> QCoro::Task<> {
            co_await g.wait();
            throw std::runtime_error("lost");
        }(gate));
        // Must come before the failure. Qt Test also fails the test if this message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "background task failed: lost");
        gate.complete();
        ui::testing::settle();
    }

    void afterFrameRunsLaterUnlessTheContextIsGone() {
        int ran = 0;
        auto* gone = new QObject;
        QObject kept;
        ui::afterFrame(&kept, [&ran] { ++ran; });
        // Adds 10, so a total of 11 would show that the dead context's call ran too.
        ui::afterFrame(gone, [&ran] { ran += 10; });
        delete gone;
        QCOMPARE(ran, 0);
        ui::testing::settle();
        QCOMPARE(ran, 1);
    }
};

QTEST_MAIN(TestAsync)
#include "tst_async.moc"
