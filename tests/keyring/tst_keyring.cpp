/*
 * Stores a token through KeychainSecureStore, reads it back, then searches the data and
 * configuration folders to check that no file holds its bytes. It needs a keyring to talk to, so
 * it skips itself unless KESTROVA_KEYRING_SESSION is set.
 */
#include "TestSupport.h"

#include "core/Disk.h"
#include "core/SecureStore.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

class TestKeyring : public QObject {
    Q_OBJECT
private slots:
    void tokenLivesInTheKeyringAndNowhereElse() {
        if (!qEnvironmentVariableIsSet("KESTROVA_KEYRING_SESSION"))
            QSKIP("runs inside its own keyring session (tst_keyring_session)");
        QTemporaryDir data;
        Disk::setDirForTests(data.path());
        // Gives the data folder a session file, so the search below has something to read there.
        Disk::writeNow("session", QJsonObject{{"user", QJsonObject{{"id", "u1"}}}});

        KeychainSecureStore store;
        // The current time makes the token differ between runs, so a match on disk cannot come
        // from an older one.
        const QString token = "tok-" + QString::number(QDateTime::currentMSecsSinceEpoch());
        await(store.write(token));
        QCOMPARE(await(store.read()), std::optional<QString>(token));

        // Neither the data folder nor the home folder holds it in clear.
        for (const QString& root : {data.path(), qEnvironmentVariable("HOME") + "/.config"}) {
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(!f.readAll().contains(token.toUtf8()), qPrintable(f.fileName()));
            }
        }
        await(store.remove());
        // A missing token reads as no value, not as an error.
        QCOMPARE(await(store.read()), std::nullopt);
        await(store.remove());  // removing what is gone is fine
        Disk::setDirForTests({});
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
