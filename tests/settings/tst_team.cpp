// The team tab and the member editor driven as a user would against the development server: the
// three reads one after another, a member made through the invitation page's password button,
// the refusals before anything is sent and the service's own, a creation without network that is
// neither queued nor kept, and what an edit or a deletion of a member sends.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Offline.h"
#include "core/Tr.h"
#include "settings/staff/Team.h"
#include "shell/InviteScreen.h"
#include "ui/Labels.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Toggles.h"

#include <QDirIterator>
#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Each test runs with its own server, plugin doubles and in-memory secure store, and with the
// session and store singletons reset. Helpers walk the pages as a user would; what was sent is
// then read from the server's log and what was stored from its data.
class TestTeam : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> _app;
    // Stand in for the platform plugins. Their preferences map is also searched by
    // _everythingKept() for a password that must not be there.
    std::unique_ptr<PluginDoubles> _plugins;
    // Shared with SecureStore, which is given this instance in init() and has it taken away again
    // in cleanup().
    std::shared_ptr<MemorySecureStore> _secure;
    ScreenWindow _w;
    TeamTab* _tab = nullptr;

    // Without an id the sign-in lands in org1, the shop most tests expect. To test another shop,
    // call it again with that id before _open().
    void _signIn(const QString& orgId = {}) {
        await(Session::instance().signIn(_app->signIn("demo@kestrova.app", orgId)));
    }
    void _open() {
        _tab = static_cast<TeamTab*>(_w.open(700, [] { return new TeamTab; }));
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    // Null unless the page above the tab is the member editor. The invitation page and the
    // confirmation also sit on top of the navigator, hence the dynamic_cast. Ask again after every
    // change of page instead of keeping the pointer.
    UserEditScreen* _editor() {
        return _w.nav->depth() > 1 ? dynamic_cast<UserEditScreen*>(_w.nav->top()->content()) : nullptr;
    }
    void _openMember(const QString& id) {
        QVERIFY(t::click(t::findByName(_tab, "teamRow_" + id)));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
    }
    // The invitation page, then its password button: the new-member editor in its place.
    void _newMemberEditor() {
        // The depth is checked along with the type, so that the button is looked for only once the
        // invitation page is really on top.
        QVERIFY(t::click(t::findByName(_tab, "settingsListAdd")));
        QVERIFY(t::waitUntil(
            [&] { return _w.nav->depth() == 2 && dynamic_cast<InviteScreen*>(_w.nav->top()->content()); }));
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "inviteWithPassword")));
        QVERIFY(t::waitUntil([&] { return _editor() && _editor()->isNew(); }));
        // Still 2: the editor replaces the invitation page and is not stacked on it, so leaving
        // the editor leads straight back to the tab.
        QCOMPARE(_w.nav->depth(), 2);
    }
    // Needs an open editor for a new member; the password field does not exist when a member is
    // edited.
    void _fill(const QString& name, const QString& email, const QString& password) {
        retype(t::findByName<ui::TextField>(_editor(), "userName"), name);
        retype(t::findByName<ui::TextField>(_editor(), "userEmail"), email);
        // Set as a paste would: typed keys cannot carry a character beyond the basic plane.
        t::findByName<ui::TextField>(_editor(), "userPassword")->setText(password);
    }
    // Only presses the button. The caller has to wait for what follows, either a message or the
    // editor closing.
    void _save() { QVERIFY(t::click(t::findByName(_editor(), "userSave"))); }
    // Counts from the server's own memberships, so the tests compare the list with the data as it
    // stands and not with a fixed number.
    int _members(const QString& orgId) {
        return _app->server().withData([&](dev::DevServer& s) {
            int n = 0;
            for (const QJsonValue& v : s.collection("", "memberships"))
                n += v.toObject().value("orgId") == orgId ? 1 : 0;
            return n;
        });
    }
    // Every file of the data folder and every preference entry, as text.
    QString _everythingKept() {
        QString all;
        QDirIterator it(_app->dataDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
        }
        // Keys are searched as well as values, since a secret could end up in either.
        for (auto p = _plugins->preferences.cbegin(); p != _plugins->preferences.cend(); ++p)
            all += p.key() + p.value().toString();
        return all;
    }

private slots:
    void initTestCase() { t::init(); }
    // The doubles and the memory store are in place before the singletons are reset and the
    // sign-in runs, so the session starts out on them and not on the machine's real storage.
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        _secure = std::make_shared<MemorySecureStore>();
        SecureStore::setInstanceForTests(_secure);
        Session::resetForTests();
        Store::resetForTests();
        _signIn();
        setLanguage(QStringLiteral("en"));
    }
    // Taken down in the opposite order: the window first, then the singletons its pages use, then
    // the stores beneath them, and the server last.
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // The rows sit on the boundary: eight characters are the shortest password accepted, and the
    // address needs at least an @.
    void validInput_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valid");
        QTest::newRow("eight characters") << "a@b"
                                          << "12345678" << true;
        QTest::newRow("seven characters") << "a@b"
                                          << "1234567" << false;
        QTest::newRow("no @") << "ab.uz"
                              << "12345678" << false;
        // The emoji takes two UTF-16 units, so QString::size() gives 8 for this text, but it has 6
        // + 1 = 7 characters and is refused.
        QTest::newRow("an emoji is one character") << "a@b" << QString::fromUtf8("123456\U0001F600") << false;
        // Seven digits and one emoji make 8 characters, just enough.
        QTest::newRow("seven and an emoji") << "a@b" << QString::fromUtf8("1234567\U0001F600") << true;
    }
    void validInput() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, valid);
        QCOMPARE(newMemberInputValid(email, password), valid);
    }

    void loadsOneAfterAnother_data() {
        QTest::addColumn<bool>("rolesFail");
        QTest::newRow("all answer") << false;
        QTest::newRow("roles refused, swallowed") << true;
    }
    // Runs the same load with and without the roles: their failure may change how a role is named,
    // but must neither stop the locations from being read nor count as a load error.
    void loadsOneAfterAnother() {
        QFETCH(bool, rolesFail);
        if (rolesFail)
            _app->server().script("GET", "/roles", answer(500, QJsonObject{{"message", "No roles"}}));
        // Drops what the sign-in requested, so that the order below is the tab's alone.
        _app->server().clearLog();
        _open();
        QStringList order;
        // The tab reads more than these three, the invitations for one, so other routes are
        // filtered out before the order is compared.
        for (const dev::LoggedRequest& r : _app->server().log())
            if (r.method == "GET" && (r.route == "/users" || r.route == "/roles" || r.route == "/locations"))
                order << r.route;
        QCOMPARE(order, (QStringList{"/users", "/roles", "/locations"}));
        QVERIFY(!_tab->loadError());
        QCOMPARE(_tab->users().size(), _members("org1"));
        QCOMPARE(_tab->locations().size(), 2);
        // The florist's custom role by name, or its built-in role without the roles.
        auto* florist = t::findByName(_tab, "teamRow_u5");
        QCOMPARE(t::textOf(t::findByName(florist, "teamRole")),
                 rolesFail ? kestrova::tr("role_cashier") : QString("Флорист"));
        // The owner's label is the same in both rows, as it does not come from the list of roles.
        QCOMPARE(t::textOf(t::findByName(t::findByName(_tab, "teamRow_u1"), "teamRole")),
                 kestrova::tr("role_owner"));
        // The invitations above the members are read with every load.
        QVERIFY(t::findByName<PendingInvites>(_tab, "teamInvites_1"));
        // Taken before the reload. The list's object name also ends in a number that goes up with
        // the load, _1 and then _2, which shows that it was rebuilt.
        const int invitationReads = int(_app->server().log("GET", "/invitations").size());
        await(_tab->reload());
        QVERIFY(t::findByName<PendingInvites>(_tab, "teamInvites_2"));
        QVERIFY(
            t::waitUntil([&] { return _app->server().log("GET", "/invitations").size() > invitationReads; }));
    }

    // Custom role, one location, a password with a trailing blank sent as typed.
    void memberMadeThroughTheInvitePage() {
        _open();
        _newMemberEditor();
        // The name and the e-mail lose their outer blanks in the request, while the password keeps
        // its trailing one, because there a blank is part of what the user chose.
        _fill("  Olim  ", " olim@kestrova.app ", "secret12 ");
        retype(t::findByName<ui::TextField>(_editor(), "userPhone"), " +998 90 111 22 33 ");
        // A custom role is sent by its id as customRoleId. The whole body is compared below, so a
        // "role" beside it would fail the test.
        QVERIFY(choose(t::findByName<ui::DropdownField>(_editor(), "userRole"), "Бухгалтер"));
        QVERIFY(t::click(t::findByName(_editor(), "userLocation_loc2")));
        _save();
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        const auto sent = _app->server().log("POST", "/users");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().object(), (QJsonObject{{"name", "Olim"},
                                                     {"phone", "+998 90 111 22 33"},
                                                     {"customRoleId", "role2"},
                                                     {"locationIds", QJsonArray{"loc2"}},
                                                     {"email", "olim@kestrova.app"},
                                                     {"password", "secret12 "}}));
        // The list is read again after the creation; it has to reach the number of memberships the
        // server now holds, the new one included.
        QVERIFY(t::waitUntil([&] { return _tab->users().size() == _members("org1"); }));
        // Kept as a hash on the server; nowhere on this side.
        const QJsonObject stored = _app->server().withData([](dev::DevServer& s) {
            for (const QJsonValue& v : s.collection("", "users"))
                if (v.toObject().value("email") == "olim@kestrova.app") return v.toObject();
            return QJsonObject();
        });
        QVERIFY(!stored.contains("password"));
        // Matched with the trailing blank, which shows that the blank went into the hash too.
        QVERIFY(dev::passwordMatches(stored, "secret12 "));
        QVERIFY(Offline::instance().queue().isEmpty());
        // Searched without the trailing blank, so that a trimmed copy would be found as well.
        QVERIFY(!_everythingKept().contains("secret12"));
    }

    // Each row breaks one rule and keeps the others: a name of blanks, an address without @, seven
    // characters, and six with an emoji, which is 7 characters in 8 UTF-16 units.
    void refusedBeforeSending_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("no name") << "  "
                                 << "a@b.uz"
                                 << "12345678";
        QTest::newRow("no @") << "Olim"
                              << "olim.uz"
                              << "12345678";
        QTest::newRow("seven characters") << "Olim"
                                          << "olim@b.uz"
                                          << "1234567";
        QTest::newRow("six and an emoji") << "Olim"
                                          << "olim@b.uz" << QString::fromUtf8("123456\U0001F600");
    }
    void refusedBeforeSending() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, password);
        _open();
        _newMemberEditor();
        _fill(name, email, password);
        _save();
        // One message serves every refusal, whichever field is at fault.
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("user_fill"); }));
        QVERIFY(toastIsError(_tab));
        // A refusal leaves the form as it was typed, so the user corrects one field and does not
        // start over.
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "userPassword")->text(), password);
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "userEmail")->text(), email);
        QVERIFY(_app->server().log("POST", "/users").isEmpty());
    }

    void emailInTheShopRefusedByTheService() {
        _open();
        _newMemberEditor();
        _fill("Aziz", "cashier@kestrova.app", "12345678");
        _save();
        // The text comes from the service and is shown as it is; unlike the refusals above, this
        // one is known only after the request.
        QVERIFY(t::waitUntil(
            [&] { return toastText(_tab) == "A member with this e-mail is already in the shop"; }));
        QCOMPARE(_app->server().log("POST", "/users").first().status, 409);
        // The editor has to leave its saving state after a refusal, or the corrected form could
        // not be sent.
        QVERIFY(!_editor()->isSaving());
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "userName")->text(), QString("Aziz"));
    }

    void offlineCreationIsNeitherQueuedNorKept() {
        _open();
        _newMemberEditor();
        // Set up after the editor is open, so that only the creation meets the dead connection and
        // the pages before it load normally.
        _app->server().script("POST", "/users", drop());
        _fill("Olim", "olim@kestrova.app", "offline-pass");
        _save();
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("need_online"); }));
        QCOMPARE(_w.nav->depth(), 2); // the form stays
        QVERIFY(Offline::instance().queue().isEmpty());
        // The service comes back: nothing is replayed.
        _app->server().clearScripts();
        // Flushing sends whatever waits in the queue, so a creation that had been queued would be
        // delivered here.
        await(Offline::instance().flush());
        // The failed attempt is in the log too, marked as dropped; only requests that got through
        // are counted.
        int delivered = 0;
        for (const dev::LoggedRequest& r : _app->server().log("POST", "/users"))
            delivered += r.dropped ? 0 : 1;
        QCOMPARE(delivered, 0);
        QVERIFY(!_everythingKept().contains("offline-pass"));
        // Leaving the page empties the field.
        auto* field = t::findByName<ui::TextField>(_editor(), "userPassword");
        // Leaving may delete the page at once or later. The guarded pointer turns null in the
        // first case; in the second the field still exists and has to be empty.
        QPointer<ui::TextField> kept = field;
        QVERIFY(field->lineEdit()->echoMode() == QLineEdit::Password);
        _w.nav->maybePop();
        QVERIFY(t::waitUntil([&] { return !kept || kept->text().isEmpty(); }));
    }

    void edits_data() {
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("role"); // the key of the drop-down's label to choose; empty: none
        QTest::addColumn<bool>("clearPhone");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<bool>("trash");
        // The old custom role is cleared by an explicit null next to the new fixed role; leaving
        // the key out would not tell the service to drop it.
        QTest::newRow("custom to fixed") << "org1"
                                         << "u5"
                                         << "role_manager" << false
                                         << QJsonObject{{"name", "Nodira Karimova"},
                                                        {"phone", "+998971112233"},
                                                        {"role", "manager"},
                                                        {"customRoleId", QJsonValue::Null},
                                                        {"locationIds", QJsonArray{"loc2"}}}
                                         << true;
        // The phone is replaced by blanks, which trim to nothing, and the key is then missing from
        // the body instead of being sent as an empty string.
        QTest::newRow("an emptied phone is left out") << "org1"
                                                      << "u2" << QString() << true
                                                      << QJsonObject{{"name", "Aziz Rakhimov"},
                                                                     {"role", "cashier"},
                                                                     {"customRoleId", QJsonValue::Null},
                                                                     {"locationIds", QJsonArray{"loc1"}}}
                                                      << true;
        // For the owner neither role nor locations are sent, and there is no button to delete the
        // account.
        QTest::newRow("the owner: name and phone")
            << "org1"
            << "u1" << QString() << false
            << QJsonObject{{"name", "Dilnoza Karimova"}, {"phone", "+998901234567"}} << false;
        // In a shop of one location: no ticks, the stored ids go back unchanged; one's own account
        // has no trash.
        QTest::newRow("oneself, one location") << "org2"
                                               << "u1" << QString() << false
                                               << QJsonObject{{"name", "Dilnoza Karimova"},
                                                              {"phone", "+998901234567"},
                                                              {"role", "admin"},
                                                              {"customRoleId", QJsonValue::Null},
                                                              {"locationIds", QJsonArray()}}
                                               << false;
    }
    void edits() {
        QFETCH(QString, org);
        QFETCH(QString, id);
        QFETCH(QString, role);
        QFETCH(bool, clearPhone);
        QFETCH(QJsonObject, sent);
        QFETCH(bool, trash);
        // Signed in again before the tab opens, so that its first load already belongs to the
        // other shop.
        if (org != "org1") _signIn(org);
        _open();
        _openMember(id);
        UserEditScreen* editor = _editor();
        QVERIFY(!t::findByName<ui::TextField>(editor, "userEmail")->isEnabled());
        QVERIFY(!t::findByName(editor, "userPassword"));
        QCOMPARE(t::findByName(editor, "userDelete") != nullptr, trash);
        QCOMPARE(t::findByName(editor, "userRole") != nullptr, !editor->isOwner());
        // Ticks for locations appear only where there is a choice: org1 has two locations, org2
        // has one, and the owner gets none in either.
        QCOMPARE(t::findByName(editor, "userLocation_loc1") != nullptr, org == "org1" && !editor->isOwner());
        if (!role.isEmpty())
            QVERIFY(choose(t::findByName<ui::DropdownField>(editor, "userRole"), kestrova::tr(role)));
        if (clearPhone) retype(t::findByName<ui::TextField>(editor, "userPhone"), "   ");
        _save();
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        // Compared as a whole object, so a key too many fails the test just like a missing one.
        QCOMPARE(_app->server().log("PATCH", "/users/" + id).first().object(), sent);
    }

    void storedCustomRoleMissingFromTheList() {
        _app->server().withData([](dev::DevServer& s) {
            QJsonArray& m = s.collection("", "memberships");
            // at() returns a copy, so each changed row has to be put back with replace(). The id
            // "gone" matches no role the service lists.
            for (qsizetype i = 0; i < m.size(); ++i) {
                QJsonObject row = m.at(i).toObject();
                if (row.value("userId") == "u2") row.insert("customRoleId", "gone");
                m.replace(i, row);
            }
            return true;
        });
        _open();
        // The row falls back to the built-in role, as it does when the roles cannot be read.
        QCOMPARE(t::textOf(t::findByName(t::findByName(_tab, "teamRow_u2"), "teamRole")),
                 kestrova::tr("role_cashier"));
        _openMember("u2");
        // The editor does not fall back: the drop-down shows nothing chosen, so the user is not
        // told of a role that is not the stored one.
        QCOMPARE(t::findByName<ui::DropdownField>(_editor(), "userRole")->currentText(), QString());
        // Scripted, so that the save does not depend on what the server makes of an unknown role
        // id; only the body sent matters here.
        _app->server().script("PATCH", "/users/u2", answer(200, QJsonObject{{"id", "u2"}}));
        _save();
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        const QJsonObject body = _app->server().log("PATCH", "/users/u2").first().object();
        // With the drop-down untouched the stored id goes back as it was and no fixed role is
        // sent, so saving another field does not change the member's role.
        QCOMPARE(body.value("customRoleId"), QJsonValue("gone"));
        QVERIFY(!body.contains("role"));
    }

    void deletion() {
        _open();
        // Counted on the server before the deletion, as the list must end up exactly one shorter.
        const int before = _members("org1");
        _openMember("u5");
        QVERIFY(t::click(t::findByName(_editor(), "userDelete")));
        // The confirmation opens above the editor and nothing is deleted until it is accepted.
        // After that both pages close, which is why the depth goes back to 1.
        QVERIFY(t::waitUntil([&] { return t::findByName(_w.nav->top()->content(), "confirmOk"); }));
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "confirmOk")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QCOMPARE(_app->server().log("DELETE", "/users/u5").size(), 1);
        QVERIFY(t::waitUntil([&] { return _tab->users().size() == before - 1; }));
        QVERIFY(t::waitUntil([&] {
            QWidget* row = t::findByName(_tab, "teamRow_u5");
            return !row || !row->isVisible(); // a discarded row waits for its deletion
        }));
    }
};

} // namespace kestrova::testing

// Supplies main() and runs the private slots, with init() and cleanup() around each data row as
// well as each test.
QTEST_MAIN(kestrova::testing::TestTeam)
#include "tst_team.moc"
