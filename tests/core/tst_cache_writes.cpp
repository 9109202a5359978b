// The response cache's files are written on a thread of their own: in the order asked for, the
// newest answer read from memory while its file is written, nothing of a user or shop left behind
// on disk after a sign-out or a shop switch, and nothing lost when the process ends.
#include "tst_store_support.h"

#include "core/Disk.h"
#include "core/Offline.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

QUrl _url(const QString& path) {
    return Api::instance().url(path);
}

QString _key(const QString& path) {
    return Offline::keyOf(_url(path));
}

// Holds the cache's thread inside the first write of a cache file, just before its rename, until
// released: that write is under way, and what is asked for after it waits behind it.
class HeldWrite {
public:
    HeldWrite() {
        Disk::setWriteFaultForTests([this](const QString& name) {
            if (!name.startsWith(u"c_") || _held.exchange(true)) return;
            _entered.release();
            _release.acquire();
        });
    }
    ~HeldWrite() {
        release();
        Offline::finishCacheWrites();
        Disk::setWriteFaultForTests(nullptr);
    }
    bool waitEntered() {
        return AppFixture::settle([this] { return _entered.tryAcquire(); });
    }
    void release() {
        if (!_released.exchange(true)) _release.release();
    }

private:
    std::atomic<bool> _held{false};
    std::atomic<bool> _released{false};
    QSemaphore _entered, _release;
};

} // namespace

class TestCacheWrites : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        await(Offline::instance().load());
    }
    void cleanup() { _f.reset(); }

    // Two answers of one request while the first file is still being written: reads get the
    // newest at once, and the file ends with it.
    void aReadWhileTheFileIsWrittenGetsTheNewest() {
        Offline& off = Offline::instance();
        const QUrl u = _url("/units");
        await(off.remember(u, QJsonArray{1}));
        HeldWrite hold;
        spawn(off.remember(u, QJsonArray{2}), "second");
        QVERIFY(hold.waitEntered());
        spawn(off.remember(u, QJsonArray{3}), "third");
        QCOMPARE(await(off.peek(u))->answer, QJsonValue(QJsonArray{3}));
        QCOMPARE(await(off.recall(u)), QJsonValue(QJsonArray{3}));
        QCOMPARE(Disk::readNow(_key("/units")), QJsonValue(QJsonArray{1}));

        hold.release();
        QVERIFY(AppFixture::settle([&] { return off.cacheWritesRunning() == 0; }));
        QCOMPARE(Disk::readNow(_key("/units")), QJsonValue(QJsonArray{3}));
    }

    void leavingWaitsForTheWritesUnderWay_data() {
        QTest::addColumn<bool>("switchShop");
        QTest::newRow("sign-out") << false;
        QTest::newRow("shop switch") << true;
    }

    // One answer's file is being written and another waits behind it when the user leaves the
    // shop: neither lands on disk after the clear, and the next shop's answers are kept.
    void leavingWaitsForTheWritesUnderWay() {
        QFETCH(bool, switchShop);
        Offline& off = Offline::instance();
        const QJsonObject next =
            _f->app().signIn(QStringLiteral("demo@kestrova.app"), QStringLiteral("org2"));
        QVERIFY(!next.isEmpty());
        const quint64 generation = off.cacheGeneration();
        std::optional<HeldWrite> hold(std::in_place);
        spawn(off.remember(_url("/units"), QJsonArray{1}), "under way");
        QVERIFY(hold->waitEntered());
        spawn(off.remember(_url("/brands"), QJsonArray{2}), "waiting");

        QCoro::Task<> leaving = [](bool toOther, QJsonObject answer) -> QCoro::Task<> {
            co_await Store::instance().clearCatalog();
            if (!toOther) {
                co_await Session::instance().signOut();
                co_return;
            }
            co_await Session::instance().setLocation({});
            co_await Session::instance().signIn(answer);
        }(switchShop, next);
        // The clear has reached the cache while the write is still under way.
        QVERIFY(AppFixture::settle([&] { return off.cacheGeneration() != generation; }));
        hold->release();
        await(std::move(leaving));
        QVERIFY(AppFixture::settle([&] { return off.cacheWritesRunning() == 0; }));
        hold.reset();

        QVERIFY(!Disk::exists(_key("/units")));
        QVERIFY(!Disk::exists(_key("/brands")));
        QCOMPARE(Disk::readNow("api_cache_index"), QJsonValue(QJsonObject{}));
        QVERIFY(off.cacheIndex().isEmpty());
        QVERIFY(!await(off.peek(_url("/units"))).has_value());

        if (!switchShop) return;
        await(off.remember(_url("/tags"), QJsonArray{3}));
        QCOMPARE(Disk::readNow(_key("/tags")), QJsonValue(QJsonArray{3}));
    }

    // The process ends with answers still waiting for the cache's thread: they are on disk when
    // the application's end has been announced.
    void theEndOfTheProcessWaitsForTheCacheFiles() {
        Offline& off = Offline::instance();
        QStringList paths;
        for (int i = 0; i < 20; ++i) {
            paths << QStringLiteral("/dev/rows/%1").arg(i);
            spawn(off.remember(_url(paths.last()), QJsonArray{i}), "at the end");
        }
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(Disk::readNow(_key(paths.at(i))), QJsonValue(QJsonArray{i}));
        QVERIFY(AppFixture::settle([&] { return off.cacheWritesRunning() == 0; }));
    }

private:
    std::unique_ptr<StoreFixture> _f;
};

QTEST_MAIN(TestCacheWrites)
#include "tst_cache_writes.moc"
