// Handing freed memory back to the system: the trim waits until the calls have been quiet for a
// while and no work is out, keeps its distance from the previous trim, never overlaps a running
// one, and runs on a thread of its own while the UI thread goes on. A sync's end is one of the
// calls.
#include "tst_store_support.h"

#include "core/MemoryTrim.h"
#include "ui/Testing.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace kestrova;
using namespace kestrova::testing;
namespace ut = kestrova::ui::testing;

namespace {

constexpr qint64 _ms = 1000000;

// What the trims did, as the trimming thread saw it; times in nanoseconds from one common start.
struct Trims {
    struct Run {
        qint64 start, end;
        QThread* thread;
    };
    QElapsedTimer clock;
    mutable QMutex lock;
    QList<Run> runs;
    std::atomic<int> running{0};
    std::atomic<int> overlapped{0};
    QSemaphore* hold = nullptr; // when set, each trim waits for a release
    QSemaphore entered;

    Trims() { clock.start(); }
    std::function<void()> trim() {
        return [this] {
            if (running.fetch_add(1) > 0) ++overlapped;
            const qint64 start = clock.nsecsElapsed();
            entered.release();
            if (hold) hold->acquire();
            {
                QMutexLocker l(&lock);
                runs << Run{start, clock.nsecsElapsed(), QThread::currentThread()};
            }
            running.fetch_sub(1);
        };
    }
    qsizetype count() const {
        QMutexLocker l(&lock);
        return runs.size();
    }
    Run at(qsizetype i) const {
        QMutexLocker l(&lock);
        return runs.at(i);
    }
    // Waits until `n` trims have ended and the scheduler has taken the last one's end in.
    bool waitFor(qsizetype n) {
        return ut::waitUntil([&] { return count() >= n && !MemoryTrim::instance().pending(); }, 30000);
    }
};

} // namespace

class TestMemoryTrim : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { MemoryTrim::resetForTests(); }

    // A burst of calls gives one trim, a quiet period after the last call; a call after it gives
    // the next, no sooner than the gap after the first ended; neither on the UI thread.
    void callsAreDebouncedAndTrimsKeepTheirGap_data() {
        QTest::addColumn<int>("quiet");
        QTest::addColumn<int>("gap");
        QTest::newRow("gap longer than the quiet") << 30 << 400;
        QTest::newRow("quiet longer than the gap") << 200 << 50;
    }
    void callsAreDebouncedAndTrimsKeepTheirGap() {
        QFETCH(int, quiet);
        QFETCH(int, gap);
        Trims trims;
        MemoryTrim::setForTests(quiet, gap, trims.trim());
        MemoryTrim& m = MemoryTrim::instance();

        qint64 lastCall = 0;
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            lastCall = trims.clock.nsecsElapsed();
            m.settled();
        }
        QVERIFY(m.pending());
        QVERIFY(trims.waitFor(1));
        QVERIFY(trims.at(0).start >= lastCall + quiet * _ms);

        const qint64 secondCall = trims.clock.nsecsElapsed();
        m.settled();
        QVERIFY(trims.waitFor(2));
        QCOMPARE(trims.count(), 2);
        QVERIFY(trims.at(1).start >= secondCall + quiet * _ms);
        QVERIFY(trims.at(1).start >= trims.at(0).end + gap * _ms);
        for (qsizetype i = 0; i < trims.count(); ++i)
            QVERIFY(trims.at(i).thread != QCoreApplication::instance()->thread());
    }

    // While a trim runs, the UI thread goes on, and a call meanwhile is not lost: the next trim
    // follows a quiet period after the running one's end, never beside it.
    void aCallDuringATrimWaitsForItsEnd() {
        Trims trims;
        QSemaphore hold;
        trims.hold = &hold;
        MemoryTrim::setForTests(20, 0, trims.trim());
        MemoryTrim& m = MemoryTrim::instance();

        m.settled();
        // The wait runs the UI thread's events while the trim is held on its own thread.
        QVERIFY(ut::waitUntil([&] { return trims.entered.available() == 1; }, 30000));
        m.settled();
        hold.release(2);
        QVERIFY(trims.waitFor(2));
        QCOMPARE(trims.overlapped.load(), 0);
        QVERIFY(trims.at(1).start >= trims.at(0).end + 20 * _ms);
    }

    // While work is still out (a request whose answer is decoded and freed next), the trim's
    // moment passes without it; it comes once the work is done.
    void workStillOutHoldsTheTrim() {
        Trims trims;
        bool busy = true;
        int asked = 0;
        MemoryTrim::setForTests(20, 0, trims.trim(), [&] {
            ++asked;
            return busy;
        });
        MemoryTrim& m = MemoryTrim::instance();
        m.settled();
        QVERIFY(ut::waitUntil([&] { return asked >= 2; }, 30000));
        QCOMPARE(trims.count(), 0);
        QVERIFY(m.pending());
        busy = false;
        QVERIFY(trims.waitFor(1));
    }

    // The end of a sync is quiet time coming: the trim follows it.
    void aSyncEndsInATrim() {
        StoreFixture f;
        QVERIFY(f.ok());
        f.signIn();
        Trims trims;
        MemoryTrim::setForTests(20, 0, trims.trim());
        await(Store::instance().sync());
        QVERIFY(trims.waitFor(1));
    }
};

QTEST_MAIN(TestMemoryTrim)
#include "tst_memorytrim.moc"
