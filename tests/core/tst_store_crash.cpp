// A till killed while it queues sales: a child process (this program, started again) queues
// sales into an outbox left by an older build and is killed at a chosen point; the next start
// finds every sale the till was told about exactly once, and the one it was not told about at
// most once.
#include "tst_store_support.h"

#include "core/Disk.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

const char* const _childVar = "KESTROVA_OUTBOX_CHILD";

// The child: "<folder>|<when>|<sales>". Prints each client id once addSale has returned it, then
// is killed: "after" once all are queued, "unpublished" when the last sale's outbox text is on
// disk but not yet in place of the old one.
int _outboxChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = qEnvironmentVariable(_childVar).split('|');
    Disk::setDirForTests(args.at(0));
    const QString when = args.at(1);
    const int sales = args.at(2).toInt();
    Store::resetForTests();
    await(Store::instance().start());
    int writes = 0;
    if (when == "unpublished") {
        Disk::setWriteFaultForTests([&](const QString& name) {
            if (name == "outbox" && ++writes == sales) std::raise(SIGKILL);
        });
    }
    for (int i = 0; i < sales; ++i) {
        const QString id = await(Store::instance().addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        std::printf("%s\n", qPrintable(id));
        std::fflush(stdout);
    }
    std::raise(SIGKILL);
    return 1;
}

QJsonObject _olderEntry(const QString& id) {
    // As an older build wrote them: no shop recorded.
    return QJsonObject{{"clientId", id},
                       {"occurredAt", "2024-05-20T10:00:00.000Z"},
                       {"locationId", "loc1"},
                       {"items", QJsonArray{QJsonObject{{"variantId", "v1002"}, {"quantity", 1}, {"unitPrice", 15000}}}},
                       {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 15000}}}}};
}

} // namespace

class TestStoreCrash : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
    }
    void cleanup() { _f.reset(); }

    void everySaleToldIsQueuedOnceAfterAKill_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("sales");
        QTest::addColumn<int>("told");
        QTest::newRow("killed after the sales were queued") << "after" << 3 << 3;
        QTest::newRow("killed before the last sale's file was in place") << "unpublished" << 3 << 2;
        QTest::newRow("killed at the first write after the start") << "unpublished" << 1 << 0;
    }
    void everySaleToldIsQueuedOnceAfterAKill() {
        QFETCH(QString, when);
        QFETCH(int, sales);
        QFETCH(int, told);
        const QStringList older{"11111111-1111-4111-8111-111111111111", "22222222-2222-4222-8222-222222222222"};
        Disk::writeNow("outbox", QJsonArray{_olderEntry(older.at(0)), _olderEntry(older.at(1))});

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(_childVar, _f->app().dataDir() + "|" + when + "|" + QString::number(sales));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QStringList printed =
            QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(printed.size(), told);

        // A fresh start of this process reads what the killed one left.
        Store::resetForTests();
        Store& store = Store::instance();
        await(store.start());
        QHash<QString, int> seen;
        for (const QJsonObject& e : store.outbox())
            ++seen[e.value("clientId").toString()];
        for (const QString& id : older + printed)
            QCOMPARE(seen.value(id), 1);
        QCOMPARE(store.outbox().size(), older.size() + told);

        // And the outbox goes on from there.
        await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
        QCOMPARE(_f->file("outbox").toArray().size(), older.size() + told + 1);
    }

private:
    std::unique_ptr<StoreFixture> _f;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(_childVar)) return _outboxChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestStoreCrash suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}
#include "tst_store_crash.moc"
