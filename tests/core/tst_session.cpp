/*
 * Drives the shared Session through sign-in, start, refresh, merges and sign-out, and checks the
 * outcome in several places: the Session itself, the token held by Api, the secure store and the
 * "session" file. Session, Api and the secure store are reached as process-wide instances, so init
 * installs doubles before a test and cleanup takes them out again. The Session calls are
 * coroutines; await runs one to its end before the checks, except where a test wants two to
 * overlap. Two keyring doubles, one slow to read and one slow to write and remove, hold a call
 * open until the test sets a flag.
 */
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/SecureStore.h"
#include "core/Session.h"

#include <QCoroTimer>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

namespace {
// An Undefined argument leaves its key out, so a row can tell a user without a "permissions" key
// from one whose list is empty.
QJsonObject _user(const QJsonValue& role, const QJsonValue& permissions = QJsonValue::Undefined) {
    QJsonObject u{{"id", "u1"}, {"name", "Dilnoza"}};
    if (!role.isUndefined()) u.insert("role", role);
    if (!permissions.isUndefined()) u.insert("permissions", permissions);
    return u;
}
// A keyring that answers only once `released` (and then as missing, when `failing`).
class GatedSecureStore : public MemorySecureStore {
public:
    bool released = false;
    bool asked = false;
    QCoro::Task<std::optional<QString>> read() override {
        // Set before the first wait, so a test can see that the read has begun while its answer is
        // still held back. The wait suspends the coroutine and leaves the event loop running.
        asked = true;
        while (!released) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Looked at after the wait, so a failure arrives as late as an answer would.
        if (failing) throw SecureStoreError("the keyring is not available");
        co_return token;
    }
};

// A keyring that shows a prompt nobody answers until `answered`: writes and removals wait for it.
class PromptingSecureStore : public MemorySecureStore {
public:
    bool answered = false;
    // Calls of write and remove now held. Both lower it and then change `token` with no suspension
    // in between, so code on the same thread sees the two changes together.
    int waiting = 0;
    QCoro::Task<> write(QString value) override {
        ++waiting;
        while (!answered)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        --waiting;
        // Until the prompt is answered `token` keeps its earlier value, which shows a test whether
        // a write has landed.
        token = value;
    }
    QCoro::Task<> remove() override {
        ++waiting;
        while (!answered)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        --waiting;
        token.reset();
    }
};
} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and, for a data-driven one, before each row, so
    // every row of permissionsAndTabs signs in with a fresh store.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        _store = std::make_shared<MemorySecureStore>();
        SecureStore::setInstanceForTests(_store);
        Session::resetForTests();
    }
    void cleanup() {
        // One test shortens this wait to 100 ms. The setting does not belong to the test object,
        // so it would carry over to later tests if it were not put back here.
        Session::setKeyringWaitForTests(Session::keyringWaitMs);
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    void permissionsAndTabs_data() {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QStringList>("tabs");
        const QStringList all = Session::permissionNames;
        QStringList noSettings = all;
        noSettings.removeAll("settings");
        // The order counts here: tabs are compared as a whole list, so one out of place fails. The
        // `allowed` lists are only searched and may be in any order.
        const QStringList fixed = {"till",       "orders",    "products",  "sales",    "bouquets", "inventory",
                                   "stocktakes", "purchases", "suppliers", "expenses", "shifts",   "customers",
                                   "inquiries",  "analytics", "reports",   "settings", "more"};
        QStringList managerTabs = fixed;
        managerTabs.removeAll("settings");
        QTest::newRow("owner") << _user("owner") << all << fixed;
        QTest::newRow("admin") << _user("admin") << all << fixed;
        QTest::newRow("manager") << _user("manager") << noSettings << managerTabs;
        // The single permission opens two tabs, "products" and "stocktakes". "more" needs no
        // permission and is expected in every row.
        QTest::newRow("warehouse") << _user("warehouse") << QStringList{"stocktakes"}
                                   << QStringList{"products", "stocktakes", "more"};
        // Permissions and tabs do not match name for name: "pos" brings the tab "till", and
        // "bouquets" brings no tab of its own in this shop, which has no store type.
        QTest::newRow("cashier") << _user("cashier") << QStringList{"pos", "bouquets"} << QStringList{"till", "more"};
        QTest::newRow("no role") << _user(QJsonValue::Undefined) << QStringList{"pos", "bouquets"}
                                 << QStringList{"till", "more"};
        // The owner role alone would grant everything. A list that is present replaces the role's
        // permissions even when empty, so only "more" is left.
        QTest::newRow("empty list beats the role") << _user("owner", QJsonArray{}) << QStringList{} << QStringList{"more"};
        QTest::newRow("inventory only") << _user("cashier", QJsonArray{"inventory"}) << QStringList{"inventory"}
                                        << QStringList{"products", "inventory", "more"};
        // The list is given in another order than the tabs come out: "pos" is last in it, yet its
        // tab "till" is first.
        QTest::newRow("pos, stocktakes, suppliers")
            << _user("x", QJsonArray{"suppliers", "stocktakes", "pos"}) << QStringList{"pos", "stocktakes", "suppliers"}
            << QStringList{"till", "products", "stocktakes", "suppliers", "more"};
    }
    void permissionsAndTabs() {
        QFETCH(QJsonObject, user);
        QFETCH(QStringList, allowed);
        QFETCH(QStringList, tabs);
        await(Session::instance().signIn(QJsonObject{{"token", "t"}, {"user", user}, {"org", QJsonObject{{"id", "o"}}}}));
        // Goes through all the names, so a permission granted beyond the row's list fails just
        // like one that is lacking. The message names the permission.
        for (const QString& p : Session::permissionNames)
            QVERIFY2(Session::instance().can(p) == allowed.contains(p), qPrintable(p));
        QCOMPARE(Session::instance().tabs(), tabs);
    }

    void signInSavesWithoutTokenAndKeepsLocation() {
        Session& s = Session::instance();
        QSignalSpy changed(&s, &Session::changed);
        await(s.signIn(QJsonObject{{"token", "tok1"},
                                   {"user", _user("owner")},
                                   {"org", QJsonObject{{"id", "org1"}, {"storeType", "flowers"}}},
                                   {"location", QJsonObject{{"id", "loc2"}}}}));
        // One signal for the whole sign-in, although user, shop, token and location all change.
        QCOMPARE(changed.count(), 1);
        QVERIFY(s.signedIn());
        QVERIFY(s.isFlowerShop());
        // The shop in the answer names no currency, so this is the default.
        QCOMPARE(s.currency(), QString("UZS"));
        QCOMPARE(_store->token, std::optional<QString>("tok1"));
        // The file keeps the working location as a bare "locationId". The token, held by the
        // secure store, must not be written beside it.
        const QJsonObject file = Disk::readNow("session").toObject();
        QVERIFY(!file.contains("token"));
        QCOMPARE(file.value("locationId").toString(), QString("loc2"));
        // Without a "location" the working location stays.
        await(s.signIn(QJsonObject{{"token", "tok2"}, {"user", _user("owner")}, {"org", QJsonObject{{"id", "org2"}}}}));
        QCOMPARE(s.locationId(), QString("loc2"));

        await(s.signOut());
        QVERIFY(!s.signedIn());
        QCOMPARE(_store->token, std::nullopt);
        QVERIFY(!Disk::exists("session"));
        // A token without a shop is not signed in.
        await(s.signIn(QJsonObject{{"token", "tok3"}, {"user", _user("owner")}}));
        QVERIFY(!s.signedIn());
    }

    void loadMovesAnOldTokenOutOfTheFile() {
        // The file is written by hand because signIn itself puts no token in it.
        Disk::writeNow("session", QJsonObject{{"user", _user("owner")},
                                              {"org", QJsonObject{{"id", "org1"}}},
                                              {"locationId", "loc1"},
                                              {"token", "old-token"}});
        _plugins->preferences.insert("lang", "uz");
        await(Session::instance().load());
        QCOMPARE(Api::instance().token(), QString("old-token"));
        QCOMPARE(_store->token, std::optional<QString>("old-token"));
        QVERIFY(!Disk::readNow("session").toObject().contains("token"));
        QCOMPARE(Session::instance().language(), QString("uz"));
        QVERIFY(Session::instance().signedIn());
    }

    void loadRemovesTheFileTokenEvenWhenTheStoreHasOne() {
        // With a token in both places the stored one wins: "stored" reaches Api, while "old" is
        // dropped along with its key in the file.
        _store->token = "stored";
        Disk::writeNow("session", QJsonObject{{"org", QJsonObject{{"id", "org1"}}}, {"token", "old"}});
        // A language that is not known falls back, so "xx" ends as "ru".
        _plugins->preferences.insert("lang", "xx");
        await(Session::instance().load());
        QCOMPARE(Api::instance().token(), QString("stored"));
        QVERIFY(!Disk::readNow("session").toObject().contains("token"));
        QCOMPARE(Session::instance().language(), QString("ru"));
    }

    void unavailableKeyringStartsSignedOutAndKeepsTokenInMemory() {
        // The file holds a user and a shop but no token, so being signed in depends on the
        // keyring, which fails here.
        Disk::writeNow("session", QJsonObject{{"user", _user("owner")}, {"org", QJsonObject{{"id", "org1"}}}});
        _store->failing = true;
        await(Session::instance().load());  // no throw: the window shows the sign-in screen
        QVERIFY(!Session::instance().signedIn());
        await(Session::instance().signIn(
            QJsonObject{{"token", "mem"}, {"user", _user("owner")}, {"org", QJsonObject{{"id", "org1"}}}}));
        QVERIFY(Session::instance().signedIn());
        QVERIFY(!Session::instance().tokenPersisted());
        // Searches the raw bytes and not one field, so the token would be found under whatever key
        // it had been written.
        QFile f(_app->filePath("session"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("mem"));
    }

    // A keyring waiting on its own prompt holds neither the sign-in nor the sign-out: the session
    // goes on with the token for this run, takes the keyring's late answer, and a sign-out made
    // meanwhile leaves no token stored.
    void aKeyringPromptHoldsNoSignIn() {
        // Cut short so that signIn soon stops waiting for the held write.
        Session::setKeyringWaitForTests(100);
        auto prompting = std::make_shared<PromptingSecureStore>();
        SecureStore::setInstanceForTests(prompting);
        await(Session::instance().load());
        const QJsonObject answer{
            {"token", "fresh"}, {"user", _user("owner")}, {"org", QJsonObject{{"id", "org1"}}}};
        await(Session::instance().signIn(answer));
        QVERIFY(Session::instance().signedIn());
        QVERIFY(!Session::instance().tokenPersisted());
        // signIn has returned while its write is still suspended in the double. Once that write
        // ends, tokenPersisted has to turn true without another call.
        QCOMPARE(prompting->waiting, 1);
        prompting->answered = true;
        QVERIFY(QTest::qWaitFor([&] { return Session::instance().tokenPersisted(); }));
        QCOMPARE(prompting->token, std::optional<QString>("fresh"));

        // "fresh" is already stored when this part starts, so an empty `token` at the end can only
        // come from the removal. The final check also wants `waiting` at 0, so that no held write
        // can store the token afterwards.
        prompting->answered = false;
        await(Session::instance().signIn(answer));
        await(Session::instance().signOut());
        QVERIFY(!Session::instance().signedIn());
        prompting->answered = true;
        QVERIFY(QTest::qWaitFor([&] { return prompting->waiting == 0 && !prompting->token; }));
    }

    // Signed out, the start goes on while the keyring is still being asked; a keyring that turns
    // out to be missing is still told (a change), and one answering after a sign-in changes nothing.
    void signedOutStartDoesNotWaitForTheKeyring() {
        auto gated = std::make_shared<GatedSecureStore>();
        gated->failing = true;
        SecureStore::setInstanceForTests(gated);
        QSignalSpy changed(&Session::instance(), &Session::changed);
        await(Session::instance().load());
        QVERIFY(QTest::qWaitFor([&] { return gated->asked; }));
        // Until the keyring has answered it is taken to work; the failed read then turns this to
        // false.
        QVERIFY(Session::instance().tokenPersisted());
        gated->released = true;
        QVERIFY(QTest::qWaitFor([] { return !Session::instance().tokenPersisted(); }));
        // The spy was made before load, so the single signal covers the start and the failed read
        // together.
        QCOMPARE(changed.count(), 1);

        Session::resetForTests();
        auto late = std::make_shared<GatedSecureStore>();
        late->token = "left-over";
        SecureStore::setInstanceForTests(late);
        await(Session::instance().load());
        // Signs in while the read begun by load is still held, so its answer meets a session that
        // already has a token.
        await(Session::instance().signIn(QJsonObject{{"token", "fresh"}, {"user", _user("owner")}, {"org", QJsonObject{{"id", "org1"}}}}));
        late->released = true;
        // Nothing is expected to change, so there is no condition to wait for. 50 ms leaves the 5
        // ms poll time to see `released` and finish.
        QTest::qWait(50);
        QCOMPARE(Api::instance().token(), QString("fresh"));
        QVERIFY(Session::instance().signedIn());
    }

    void refreshMeTakesOverARoleChangeOnly() {
        const QJsonObject answer = _app->signIn();
        await(Session::instance().signIn(answer));
        QSignalSpy changed(&Session::instance(), &Session::changed);
        // Same role and permissions: nothing happens.
        await(Session::instance().refreshMe());
        QCOMPARE(changed.count(), 0);
        _app->server().withData([](dev::DevServer& s) {
            QJsonArray& m = s.collection("", "memberships");
            // toObject gives a copy, so the edited object has to be put back with replace.
            QJsonObject first = m.at(0).toObject();
            first.insert("role", "manager");
            first.insert("customRoleId", "r9");
            m.replace(0, first);
            return 0;
        });
        await(Session::instance().refreshMe());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Session::instance().role(), QString("manager"));
        // isNull is false for an absent key, so this wants "roleName" to be present and hold null.
        QVERIFY(Session::instance().user().value("roleName").isNull());
    }

    // The service leaves "roleName" out for a built-in role; the saved user holds null for it. Two
    // starts after such a change must not rewrite the session again.
    void refreshMeWithoutRoleNameWritesOnce() {
        await(Session::instance().signIn(_app->signIn()));
        _app->server().withData([](dev::DevServer& s) {
            QJsonArray& m = s.collection("", "memberships");
            QJsonObject first = m.at(0).toObject();
            first.insert("role", "manager");
            first.remove("roleName");
            m.replace(0, first);
            return 0;
        });
        QSignalSpy changed(&Session::instance(), &Session::changed);
        await(Session::instance().refreshMe());
        QCOMPARE(changed.count(), 1);
        // Each round acts as a new start: Session is reset and load fills it from what was saved.
        // The spy is made after load and so counts refreshMe alone. If an absent "roleName" were
        // held to differ from the saved null, every refresh would signal again.
        for (int start = 0; start < 2; ++start) {
            Session::resetForTests();
            await(Session::instance().load());
            QCOMPARE(Session::instance().role(), QString("manager"));
            QSignalSpy again(&Session::instance(), &Session::changed);
            await(Session::instance().refreshMe());
            QCOMPARE(again.count(), 0);
        }
    }

    void refreshMeAfterSignOutIsDropped() {
        await(Session::instance().signIn(_app->signIn()));
        // The delay keeps the answer to refreshMe under way while signOut runs.
        _app->server().script("GET", "/auth/me", dev::Script{dev::Script::Action::Delay, 0, {}, 300, 1});
        // Not awaited here: the task is kept so that signOut can overtake it. Its late answer must
        // bring back neither the user nor the file.
        auto refresh = Session::instance().refreshMe();
        await(Session::instance().signOut());
        await(std::move(refresh));
        QVERIFY(!Session::instance().hasUser());
        QVERIFY(!Disk::exists("session"));
    }

    void mergesFollowTheirRules() {
        await(Session::instance().signIn(QJsonObject{
            {"token", "t"}, {"user", _user("owner")}, {"org", QJsonObject{{"id", "o"}, {"name", "Gulzor"}}}}));
        // The two merges treat null differently: mergeUser stores it, so "phone" is present, while
        // mergeOrg skips it and the shop keeps its name. A "role" given to mergeUser is ignored.
        await(Session::instance().mergeUser(QJsonObject{{"phone", QJsonValue::Null}, {"role", "admin"}}));
        QVERIFY(Session::instance().user().contains("phone"));
        QCOMPARE(Session::instance().role(), QString("owner"));
        await(Session::instance().mergeOrg(QJsonObject{{"name", QJsonValue::Null}, {"defaultCurrency", "USD"}}));
        QCOMPARE(Session::instance().org().value("name").toString(), QString("Gulzor"));
        QCOMPARE(Session::instance().currency(), QString("USD"));
        // One call has to reach both the saved preference, which load reads at the next start, and
        // Api.
        await(Session::instance().setLang("en"));
        QCOMPARE(_plugins->preferences.value("lang").toString(), QString("en"));
        QCOMPARE(Api::instance().lang(), QString("en"));
    }

private:
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    // The same object that init hands to SecureStore, so a test can preset or read the token
    // without going through Session.
    std::shared_ptr<MemorySecureStore> _store;
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
