/*
 * Drives the root widget through sign-in, shop switches and sign-out, and checks which screen
 * stands in it afterwards. The tests change the Session singleton, or click through the sign-in
 * form, and read the outcome from screenKey() and from widgets found by object name. Session calls
 * are awaited, but the widget tree may follow a little later, so checks on it mostly poll with
 * waitUntil. Session and SecureStore are process-wide, so both are put back around every test.
 */
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/startup/KestrovaApp.h"
#include "shell/HomeShell.h"
#include "shell/LoginScreen.h"
#include "core/Tr.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/ToastArea.h"
#include "ui/Testing.h"

#include <QLabel>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

class TestAppRoot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        // The store is swapped and the session reset before the root is built, so a sign-in left
        // by the previous test cannot decide its first screen.
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        _root = std::make_unique<KestrovaApp>();
        _root->resize(1000, 700);
        _root->show();
    }
    void cleanup() {
        // The widget tree goes first, while the session, store and plugin doubles it was built
        // over still stand.
        _root.reset();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // Null while no shell is up, which is what the tests wait on. It searches again at each call,
    // so it follows a rebuilt shell.
    QWidget* shell() { return _root->findChild<QWidget*>("homeShell"); }

    void tokenWithoutShopShowsSignIn() {
        QCOMPARE(_root->screenKey(), QString("login"));
        // The answer carries a token and a user but no shop, so screenKey() has to stay at login.
        await(Session::instance().signIn(QJsonObject{{"token", "t"}, {"user", QJsonObject{{"id", "u1"}}}}));
        QCOMPARE(_root->screenKey(), QString("login"));
        QVERIFY(_root->findChild<QWidget*>("loginScreen"));
    }

    // Without a keyring the sign-in is not kept: the user hears it once, not at every screen change.
    void missingKeyringIsToldOnce() {
        // The root from init() is dropped because the failing store must be in place before load()
        // and before the root that reports it.
        _root.reset();
        auto store = std::make_shared<MemorySecureStore>();
        store->failing = true;
        SecureStore::setInstanceForTests(store);
        await(Session::instance().load());
        _root = std::make_unique<KestrovaApp>();
        _root->resize(1000, 700);
        _root->show();
        auto* area = ui::ToastArea::of(_root.get());
        QVERIFY(ui::testing::waitUntil([&] { return area->isShowing(); }));
        QCOMPARE(area->text(), kestrova::tr("keyring_unavailable"));
        // With the first toast dismissed, any toast still showing at the end would be a second
        // telling.
        area->dismiss();
        await(Session::instance().signIn(_app->signIn()));
        QVERIFY(ui::testing::waitUntil([&] { return shell() != nullptr; }));
        ui::testing::settle();
        QVERIFY(!area->isShowing());
    }

    void shopSwitchBuildsANewShellLanguageKeepsIt() {
        await(Session::instance().signIn(_app->signIn()));
        QVERIFY(ui::testing::waitUntil([&] { return shell() != nullptr; }));
        // A QPointer turns null when its widget is destroyed, so this one pointer proves both that
        // the shell was kept and, later, that it was replaced.
        QPointer<QWidget> first = shell();
        await(Session::instance().setLang("uz"));
        await(Session::instance().setLocation("loc2"));
        ui::testing::settle();
        QCOMPARE(shell(), first.data());
        await(Session::instance().signIn(_app->signIn("demo@kestrova.app", "org2")));
        QVERIFY(ui::testing::waitUntil([&] { return !first; }));
        QVERIFY(shell());
        QCOMPARE(_root->screenKey(), QString("shell:org2"));
    }

    void dialogOpenAtSignOutIsGone() {
        await(Session::instance().signIn(_app->signIn()));
        QVERIFY(ui::testing::waitUntil([&] { return shell() != nullptr; }));
        QPointer<QLabel> inDialog;
        // The task is held rather than awaited here, because it completes only once the dialog
        // closes, which sign-out has to bring about.
        auto dialog = ui::showDialog(shell(), [&inDialog] {
            auto* l = new QLabel("still here?");
            inDialog = l;
            return l;
        });
        QVERIFY(ui::testing::waitUntil([&] { return !inDialog.isNull() && inDialog->isVisible(); }));
        await(Session::instance().signOut());
        // The dialog's awaiter completes, and nothing of the session stays over the sign-in screen.
        QCOMPARE(await(std::move(dialog)), QVariant());
        QVERIFY(ui::testing::waitUntil([&] { return inDialog.isNull() || !inDialog->isVisible(); }));
        QVERIFY(_root->findChild<QWidget*>("loginScreen"));
        QCOMPARE(_root->navigator()->depth(), 1);
    }

    void signInThroughTheScreen() {
        auto* screen = _root->findChild<QWidget*>("loginScreen");
        QVERIFY(screen);
        // The screen opens on the phone form; the e-mail form is one switch away.
        ui::testing::settle();
        QVERIFY(ui::testing::click(screen->findChild<QWidget*>("loginModeSwitch")));
        ui::testing::type(screen->findChild<QWidget*>("loginEmail"), "demo@kestrova.app");
        ui::testing::type(screen->findChild<QWidget*>("loginPassword"), "demo1234");
        QVERIFY(ui::testing::click(screen->findChild<QWidget*>("loginSubmit")));
        QVERIFY(ui::testing::waitUntil([&] { return shell() != nullptr; }, 10000));
        QVERIFY(Session::instance().signedIn());
    }

private:
    // Members are destroyed in reverse order, so the root would go before the doubles and the
    // fixture even without cleanup().
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<KestrovaApp> _root;
};

QTEST_MAIN(TestAppRoot)
#include "tst_approot.moc"
