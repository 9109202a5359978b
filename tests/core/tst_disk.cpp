/*
 * Tests a store of named JSON documents kept as files in one folder, using real files in a
 * temporary directory. The store's folder is set through a static call, so init() points it at a
 * new directory before a test and cleanup() takes it away afterwards. The tests cover unreadable
 * files, failing writes, refused names, error wording and a lost folder. For the kill test the
 * program starts itself a second time: main() sees an environment variable and runs an endless
 * writer instead of the tests, and the parent kills it and inspects what is left on disk.
 */
#include "TestSupport.h"

#include "core/Disk.h"
#include "core/Language.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <thread>

using namespace kestrova;
using kestrova::testing::await;

namespace {

// Child mode: write one document again and again until killed.
int _writerLoop(const QString& dir) {
    Disk::setDirForTests(dir);
    QJsonArray rows;
    // The document is made large so that a write takes time and a kill can land inside one.
    // killedWriterLeavesAWholeDocument() expects exactly these 2000 rows, so both numbers must
    // change together.
    for (int i = 0; i < 2000; ++i) rows.append(QJsonObject{{"id", i}, {"name", QString("row %1").arg(i)}});
    // The loop has no exit of its own: the parent ends the process with SIGKILL, which leaves no
    // chance to tidy up.
    for (int n = 0;; ++n) {
        Disk::writeNow("outbox", QJsonObject{{"n", n}, {"rows", rows}});
    }
}

} // namespace

class TestDisk : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so rows share no
    // files. Assigning the new directory destroys the previous QTemporaryDir, which deletes its
    // folder.
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        Disk::setDirForTests(_dir->path());
    }
    // An empty path means no folder at all; withoutAFolderNothingIsKept() shows what the store
    // does then.
    void cleanup() { Disk::setDirForTests({}); }

    void readsOfWhatIsNotADocumentGiveNone_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut off") << QByteArray("{");
        QTest::newRow("not json") << QByteArray("hello");
        // "null" is valid JSON but not an object or array, and it must read as undefined, just
        // like broken text.
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("empty") << QByteArray("");
    }
    void readsOfWhatIsNotADocumentGiveNone() {
        QFETCH(QByteArray, content);
        // A document that was never written reads as undefined too, without an exception.
        QVERIFY(await(Disk::read("never")).isUndefined());
        // The file is written past the store, which relies on the document "doc" living in
        // "doc.json".
        QFile f(_dir->filePath("doc.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered bytes; without it the read could find an empty file and
        // every row would test the same thing.
        f.close();
        QVERIFY(await(Disk::read("doc")).isUndefined());
    }

    void secondWriteWinsWithoutTemporaryFile() {
        await(Disk::write("session", QJsonObject{{"a", 1}}));
        // The second value is an array where the first was an object, so any remainder of the old
        // content would show. The Cyrillic text checks that non-ASCII characters survive the round
        // trip.
        await(Disk::write("session", QJsonArray{1, "два"}));
        QCOMPARE(await(Disk::read("session")), QJsonValue(QJsonArray{1, "два"}));
        QVERIFY(!QFile::exists(_dir->filePath("session.json.tmp")));
        await(Disk::remove("session"));
        QVERIFY(!QFile::exists(_dir->filePath("session.json")));
        await(Disk::remove("session"));  // deleting what is gone is fine
    }

    void failingWriteKeepsTheOldContent() {
        await(Disk::write("catalog", QJsonObject{{"v", 1}}));
        // A folder where the temporary file must go makes the write fail (also as root).
        QVERIFY(QDir(_dir->path()).mkdir("catalog.json.tmp"));
        // The error thrown by the write has to come out of await() as a DiskError for the caller
        // to catch.
        QVERIFY_THROWS_EXCEPTION(DiskError, await(Disk::write("catalog", QJsonObject{{"v", 2}})));
        QCOMPARE(await(Disk::read("catalog")), QJsonValue(QJsonObject{{"v", 1}}));
    }

    // A write that fails once its temporary file is complete (a full disk at the rename, say)
    // keeps the old document and leaves no temporary file behind.
    void failedWriteLeavesNoTemporaryFile() {
        await(Disk::write("catalog", QJsonObject{{"v", 1}}));
        Disk::setWriteFaultForTests([](const QString&) { throw DiskError("injected failure"); });
        QVERIFY_THROWS_EXCEPTION(DiskError, await(Disk::write("catalog", QJsonObject{{"v", 2}})));
        // cleanup() resets only the folder, so the fault is taken out here, before other writes
        // run.
        Disk::setWriteFaultForTests(nullptr);
        QCOMPARE(await(Disk::read("catalog")), QJsonValue(QJsonObject{{"v", 1}}));
        QVERIFY(!QFile::exists(_dir->filePath("catalog.json.tmp")));
    }

    void namesThatLeaveTheFolderAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "../outside";
        QTest::newRow("dots") << "..";
        QTest::newRow("nested") << "a/b";
        // This name would stay inside the folder, yet a leading dot is refused as well.
        QTest::newRow("hidden") << ".profile";
        QTest::newRow("empty") << "";
    }
    void namesThatLeaveTheFolderAreRefused() {
        QFETCH(QString, name);
        QVERIFY_THROWS_EXCEPTION(DiskError, Disk::writeNow(name, QJsonObject{}));
        QVERIFY_THROWS_EXCEPTION(DiskError, Disk::removeNow(name));
        // Reading differs from writing and removing: a refused name gives undefined, as a missing
        // document does, and does not throw.
        QVERIFY(Disk::readNow(name).isUndefined());
    }

    // What the counter sees of a failed write is the reason in its own language, never the
    // system's English wording.
    void aFailureNamesItsReasonInTheUsersLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("full, ru") << "ru" << ENOSPC << QString::fromUtf8("На диске нет места: данные не сохранены. Освободите место и повторите");
        QTest::newRow("full, uz") << "uz" << ENOSPC << QString::fromUtf8("Diskda joy qolmadi: maʼlumotlar saqlanmadi. Joy boʻshating va qayta urinib koʻring");
        // Distinct codes share a text: EDQUOT is worded like ENOSPC, and EACCES below like EROFS.
        QTest::newRow("quota, en") << "en" << EDQUOT << "The disk is full: nothing was saved. Free some space and try again";
        QTest::newRow("read-only, ru") << "ru" << EROFS << QString::fromUtf8("Диск доступен только для чтения: данные не сохранены");
        QTest::newRow("no rights, uz") << "uz" << EACCES << QString::fromUtf8("Disk faqat oʻqish uchun: maʼlumotlar saqlanmadi");
        QTest::newRow("i/o, en") << "en" << EIO << "The disk could not be read or written: nothing was saved";
    }
    void aFailureNamesItsReasonInTheUsersLanguage() {
        QFETCH(QString, lang);
        QFETCH(int, code);
        QFETCH(QString, text);
        const QString before = language();
        setLanguage(lang);
        const QString got = QString::fromUtf8(DiskError::fromErrno(code).what());
        // The language is global and is put back before the comparison, because a failing QCOMPARE
        // returns from the function at once and would leave it changed for later tests.
        setLanguage(before);
        QCOMPARE(got, text);
    }

    // An error made on a worker thread carries its reason, not a text: the text is made where it
    // is read, in the language the user has then.
    void anErrorOfTheWorkerIsWordedWhereItIsRead() {
        const QString before = language();
        setLanguage("en");
        // The optional lets the error be created in the worker and outlive it; join() makes it
        // visible here before it is read.
        std::optional<DiskError> made;
        std::thread worker([&made] { made = DiskError::fromErrno(ENOSPC); });
        worker.join();
        // Changing the language between making and reading the error is the point: a text fixed in
        // the worker would still be English.
        setLanguage("ru");
        const QString got = QString::fromUtf8(made->what());
        setLanguage(before);
        QCOMPARE(got,
                 QString::fromUtf8("На диске нет места: данные не сохранены. Освободите место и повторите"));
    }

    // A real failure of the system call: the temporary file's place is taken by a folder.
    void aRealFailureReachesTheCallerTranslated() {
        QVERIFY(QDir(_dir->path()).mkdir("outbox.json.tmp"));
        const QString before = language();
        setLanguage("ru");
        // Stays empty if nothing is thrown, so a write that wrongly succeeds fails the comparison
        // below.
        QString got;
        try {
            Disk::writeNow("outbox", QJsonObject{{"x", 1}});
        } catch (const DiskError& e) {
            got = QString::fromUtf8(e.what());
        }
        setLanguage(before);
        QCOMPARE(got, QString::fromUtf8("Ошибка чтения или записи диска: данные не сохранены"));
    }

    void removedFolderIsCreatedAgain() {
        // Neither of the two nested folders exists yet, so the first write has to create the whole
        // path, and the second has to do it again after the removal.
        const QString sub = _dir->filePath("support/kestrova");
        Disk::setDirForTests(sub);
        Disk::writeNow("a", QJsonObject{{"x", 1}});
        QVERIFY(QDir(sub).removeRecursively());
        Disk::writeNow("a", QJsonObject{{"x", 2}});
        QCOMPARE(Disk::readNow("a"), QJsonValue(QJsonObject{{"x", 2}}));
    }

    void withoutAFolderNothingIsKept() {
        Disk::setDirForTests({});  // under the test runner: no folder at all
        // Without a folder the write is dropped silently: an exception here would fail the test.
        Disk::writeNow("a", QJsonObject{{"x", 1}});
        QVERIFY(Disk::readNow("a").isUndefined());
        QVERIFY(Disk::_dir().isEmpty());
    }

    void killedWriterLeavesAWholeDocument() {
        for (int round = 0; round < 5; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // This variable is what turns the child, started from the same executable, into the
            // writer; see main().
            env.insert("KESTROVA_DISK_WRITER", _dir->path());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath());
            QVERIFY(child.waitForStarted());
            // Kill it only once it is writing (a loaded machine may start it slowly).
            const QString target = _dir->filePath("outbox.json");
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), 20000);
            // The delay grows by round, 20, 57, 94, 131 and 168 ms, so that the kills fall at
            // different points of a write.
            QTest::qWait(20 + round * 37);
            ::kill(pid_t(child.processId()), SIGKILL);
            // Once the child has ended nothing else writes to the folder, so the read below sees a
            // settled state.
            QVERIFY(child.waitForFinished(10000));
            const QJsonValue doc = Disk::readNow("outbox");
            if (QFile::exists(_dir->filePath("outbox.json"))) {
                // A cut-off file reads as undefined, which is not an object, so this catches a
                // partial document.
                QVERIFY2(doc.isObject(), "a torn document");
                QCOMPARE(doc.toObject().value("rows").toArray().size(), 2000);
            }
        }
        // The check inside the loop passes over a missing file; this one requires that a whole
        // document is there in the end.
        QVERIFY(Disk::readNow("outbox").isObject());
    }

private:
    std::unique_ptr<QTemporaryDir> _dir;
};

int main(int argc, char** argv) {
    const QString writer = qEnvironmentVariable("KESTROVA_DISK_WRITER");
    // This comes before any test is set up; otherwise the child would run the tests itself and
    // start further children.
    if (!writer.isEmpty()) return _writerLoop(writer);
    QCoreApplication app(argc, argv);
    TestDisk t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_disk.moc"
