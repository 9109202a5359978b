// The roles tab and the role editor driven as a user would against the development server: what a
// new role from a template sends after ticks, an edited role that drops a name outside the
// permission list, the refusals before anything is sent, a failed save, and a deletion.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Tr.h"
#include "settings/staff/Roles.h"
#include "ui/Labels.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Toggles.h"

#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Every test starts with a fresh server and a signed-in user, changes the server's data or scripts
// an answer where needed, and then works the tab and the editor through their widgets. Results are
// checked on both sides: what the screen shows, and which requests the server logged. The depth of
// the navigator tells where the user is: 1 is the list, 2 the editor, 3 a confirmation over it.
class TestRoles : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    RolesTab* _tab = nullptr;

    void _open() {
        // The cast is unchecked and relies on the builder passed to open() making a RolesTab. Data
        // put on the server has to be there before this call, since the tab reads the roles as it
        // opens.
        _tab = static_cast<RolesTab*>(_w.open(
            700, [] { return new RolesTab; }, 1400));
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    // Null while the list is in front, and also while something other than the editor is on top,
    // which is why it can be polled in a wait. It is looked up anew at each call, so no pointer to
    // a closed editor is kept.
    RoleEditScreen* _editor() {
        return _w.nav->depth() > 1 ? dynamic_cast<RoleEditScreen*>(_w.nav->top()->content()) : nullptr;
    }
    void _openEditor(const QString& rowName) {
        QVERIFY(t::click(t::findByName(_tab, rowName)));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
    }
    // A running count since the server started. Tests take it before an action and compare the
    // difference, so the first reading of the list does not matter.
    int _reads() { return int(_f->server().log("GET", "/roles").size()); }
    // The order of the names is kept, and JSON arrays are equal only in the same order. The
    // expected lists therefore also check the order in which permissions are sent.
    QJsonArray _perms(const QStringList& names) {
        QJsonArray a;
        for (const QString& n : names)
            a.append(n);
        return a;
    }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        // The window is destroyed first, then pending work of the widgets and of the store is
        // allowed to finish, and the server they talk to goes last.
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    void permLabels_data() {
        QTest::addColumn<QString>("name");
        // The column holds keys and not texts, because Qt Test runs a _data function before
        // init(), where the language is set. The test translates the key when it runs.
        QTest::addColumn<QString>("label"); // the key of the label
        QTest::newRow("pos is the till") << "pos"
                                         << "till";
        QTest::newRow("orders") << "orders"
                                << "orders";
        QTest::newRow("a section") << "bouquets"
                                   << "sec_bouquets";
        // There is no text for this key, and tr() then gives the key itself, so the user sees
        // "sec_legacy".
        QTest::newRow("a name outside the list shows its key") << "legacy"
                                                               << "sec_legacy";
    }
    void permLabels() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(_permLabel(name), kestrova::tr(label));
    }

    void rowsShowPermissionsAndMembers() {
        // This role has neither "permissions" nor "members", so the row has to cope with both
        // being absent: an empty subtitle and a count of 0.
        _f->server().withData([](dev::DevServer& s) {
            return s.insert("org1", "roles", QJsonObject{{"id", "role9"}, {"name", "Empty"}});
        });
        _open();
        // The two roles of the demo data and the one just inserted.
        QCOMPARE(_tab->roles().size(), 3);
        auto* florist = t::findByName<ui::ListTile>(_tab, "roleRow_role1");
        QCOMPARE(florist->subtitleLabel()->text(),
                 QStringList({kestrova::tr("till"), kestrova::tr("orders"), kestrova::tr("sec_bouquets"),
                              kestrova::tr("sec_customers"), kestrova::tr("sec_inquiries")})
                     .join(", "));
        // The demo's florist holds role1; nobody holds the others, and "members" absent counts 0.
        QCOMPARE(t::textOf(t::findByName(florist, "roleMembers")), QString("1"));
        auto* empty = t::findByName<ui::ListTile>(_tab, "roleRow_role9");
        QCOMPARE(empty->subtitleLabel()->text(), QString());
        QCOMPARE(t::textOf(t::findByName(empty, "roleMembers")), QString("0"));
    }

    void newRoleSends_data() {
        QTest::addColumn<QStringList>("steps"); // "tpl:<key>", "tick:<permission>", "name:<text>"
        QTest::addColumn<QString>("name");      // "tr:" and a key: its text
        QTest::addColumn<QStringList>("perms");
        // No step sets a name, so the template has to fill it with its own label. A tick is a
        // toggle: "settings" was off and is added, "orders" came with the template and is removed,
        // which leaves pos, sales, customers and settings.
        QTest::newRow("a template, one added, one removed")
            << QStringList{"tpl:role_cashier", "tick:settings", "tick:orders"} << "tr:role_cashier"
            << QStringList{"pos", "sales", "customers", "settings"};
        // "settings" and "shifts" are ticked first and missing from the result, so a template
        // replaces the ticks and does not add to them. The name typed afterwards wins over the
        // template's, and the blanks around it are cut before sending.
        QTest::newRow("a template pressed after ticks replaces them")
            << QStringList{"tick:settings", "tick:shifts", "tpl:role_manager", "name:  Senior  "} << "Senior"
            << QStringList{"pos",        "orders",    "sales",     "products", "inventory",
                           "stocktakes", "purchases", "suppliers", "expenses", "customers",
                           "inquiries",  "analytics", "reports"};
        // "settings" is ticked before "pos", yet "pos" is expected first: the order sent does not
        // depend on the order of the ticks.
        QTest::newRow("ticked last, sent first") << QStringList{"name:Night", "tick:settings", "tick:pos"}
                                                 << "Night" << QStringList{"pos", "settings"};
    }
    void newRoleSends() {
        QFETCH(QStringList, steps);
        QFETCH(QString, name);
        QFETCH(QStringList, perms);
        if (name.startsWith("tr:")) name = kestrova::tr(name.mid(3));
        _open();
        // Taken once the first loading is over and before the save, so that the difference at the
        // end is what the save caused.
        const int reads = _reads();
        QVERIFY(t::click(t::findByName(_tab, "settingsListAdd")));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
        RoleEditScreen* editor = _editor();
        for (const QString& step : steps) {
            // Everything after the first colon, blanks included: "name:  Senior  " gives "  Senior
            // ", which the editor receives untrimmed.
            const QString arg = step.section(':', 1);
            if (step.startsWith("tpl:"))
                QVERIFY(t::click(t::findByName(editor, "roleTemplate_" + arg)));
            else if (step.startsWith("tick:"))
                QVERIFY(t::click(t::findByName(editor, "rolePerm_" + arg)));
            else
                retype(t::findByName<ui::TextField>(editor, "roleName"), arg);
        }
        // What is ticked on screen is what will be sent.
        for (const QString& p : kPermissions())
            QCOMPARE(t::findByName<ui::CheckBox>(editor, "rolePerm_" + p)->isChecked(), perms.contains(p));
        QVERIFY(t::click(t::findByName(editor, "roleSave")));
        // The editor closes after a successful save, so from here on the editor pointer must not
        // be used.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        const auto sent = _f->server().log("POST", "/roles");
        QCOMPARE(sent.size(), 1);
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        QCOMPARE(sent.first().object(), (QJsonObject{{"name", name}, {"permissions", _perms(perms)}}));
        // The list is read again and shows the new role.
        QVERIFY(t::waitUntil([&] { return _tab->roles().size() == 3; }));
        // Exactly one further reading: a save that read the list twice would fail here, as would
        // one that only added the row locally.
        QCOMPARE(_reads(), reads + 1);
    }

    void editDropsUnknownPermission() {
        _f->server().withData([](dev::DevServer& s) {
            // The stored role is copied, one member is replaced and the whole object is put back,
            // so its id and name stay as they were.
            QJsonObject r = *s.get("org1", "roles", "role2");
            r.insert("permissions", QJsonArray{"legacy", "sales"});
            return s.put("org1", "roles", r);
        });
        _open();
        QCOMPARE(t::findByName<ui::ListTile>(_tab, "roleRow_role2")->subtitleLabel()->text(),
                 QString("sec_legacy, ") + kestrova::tr("sales"));
        _openEditor("roleRow_role2");
        // The unknown name gets no check box, so the user can neither see it in the editor nor
        // untick it.
        QVERIFY(!t::findByName(_editor(), "rolePerm_legacy"));
        QVERIFY(!t::findByName(_editor(), "roleTemplates")); // templates only for a new role
        QVERIFY(t::click(t::findByName(_editor(), "rolePerm_reports")));
        QVERIFY(t::click(t::findByName(_editor(), "roleSave")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        // The whole list is sent and not just the change: "sales" was ticked already, "reports" is
        // new, and "legacy" is gone. The name goes along although it was not touched.
        QCOMPARE(_f->server().log("PATCH", "/roles/role2").first().object(),
                 (QJsonObject{{"name", "Бухгалтер"}, {"permissions", _perms({"sales", "reports"})}}));
    }

    // A name without a line is never a ticked section: unticking every known one is refused.
    void unknownPermissionIsNoSection() {
        _f->server().withData([](dev::DevServer& s) {
            QJsonObject r = *s.get("org1", "roles", "role2");
            r.insert("permissions", QJsonArray{"legacy", "sales"});
            return s.put("org1", "roles", r);
        });
        _open();
        _openEditor("roleRow_role2");
        // "sales" is the one known permission of this role. With it unticked only "legacy" is
        // left, which must not count as a choice.
        QVERIFY(t::click(t::findByName(_editor(), "rolePerm_sales")));
        for (const QString& p : kPermissions())
            QVERIFY(!t::findByName<ui::CheckBox>(_editor(), "rolePerm_" + p)->isChecked());
        QVERIFY(t::click(t::findByName(_editor(), "roleSave")));
        // The toast is looked up from the tab although the editor is in front.
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("role_pick_one"); }));
        QVERIFY(toastIsError(_tab));
        // A refusal leaves the editor open, so the user can correct the choice and save again, as
        // the next steps do.
        QCOMPARE(_w.nav->depth(), 2);
        QVERIFY(_f->server().log("PATCH", "/roles/role2").isEmpty());
        // Ticked again, the role saves without the unknown name.
        QVERIFY(t::click(t::findByName(_editor(), "rolePerm_pos")));
        QVERIFY(t::click(t::findByName(_editor(), "roleSave")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QCOMPARE(_f->server().log("PATCH", "/roles/role2").first().object().value("permissions"),
                 QJsonValue(_perms({"pos"})));
    }

    void refusedBeforeSending_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("message"); // its key
        // Each row breaks one rule only: here a permission is ticked, so the message can come from
        // the name alone; in the next row the name is good and nothing is ticked.
        QTest::newRow("a name of blanks") << "   " << true << "name_required";
        QTest::newRow("nothing ticked") << "Night" << false << "role_pick_one";
    }
    void refusedBeforeSending() {
        QFETCH(QString, name);
        QFETCH(bool, tick);
        QFETCH(QString, message);
        _open();
        QVERIFY(t::click(t::findByName(_tab, "settingsListAdd")));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
        retype(t::findByName<ui::TextField>(_editor(), "roleName"), name);
        if (tick) QVERIFY(t::click(t::findByName(_editor(), "rolePerm_pos")));
        QVERIFY(t::click(t::findByName(_editor(), "roleSave")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr(message); }));
        QVERIFY(toastIsError(_tab));
        QCOMPARE(_w.nav->depth(), 2);
        // The typed blanks are still in the field: cutting them is part of checking and sending
        // and does not change what the user sees.
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "roleName")->text(), name);
        QVERIFY(_f->server().log("POST", "/roles").isEmpty());
    }

    // Saved without network: the editor closes saying it is kept for later, and the list shows the
    // new role marked as queued.
    void offlineNewRoleIsShownQueued() {
        _open();
        // Set after the tab has loaded and before the save, so the dropped connection meets the
        // POST.
        _f->server().script("POST", "/roles", drop());
        QVERIFY(t::click(t::findByName(_tab, "settingsListAdd")));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
        retype(t::findByName<ui::TextField>(_editor(), "roleName"), "Night");
        QVERIFY(t::click(t::findByName(_editor(), "rolePerm_pos")));
        QVERIFY(t::click(t::findByName(_editor(), "roleSave")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("write_queued"); }));
        QVERIFY(t::waitUntil([&] {
            for (ui::ListTile* tile : _tab->findChildren<ui::ListTile*>())
                if (tile->objectName().startsWith("roleRow_local") && tile->isVisible() &&
                    tile->subtitleLabel()->text().contains(kestrova::tr("queued")))
                    return true;
            return false;
        }));
    }

    void failedSaveKeepsTheForm() {
        _open();
        _openEditor("roleRow_role1");
        // The server refuses this one save with a message of its own, which has to reach the user
        // word for word.
        _f->server().script("PATCH", "/roles/role1", answer(422, QJsonObject{{"message", "Role refused"}}));
        retype(t::findByName<ui::TextField>(_editor(), "roleName"), "Florist");
        QVERIFY(t::click(t::findByName(_editor(), "roleSave")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == "Role refused"; }));
        // After the refusal the editor has to be usable again: no longer saving, the button
        // enabled and the typed name kept, so that nothing has to be entered twice.
        QVERIFY(!_editor()->isSaving());
        QVERIFY(t::findByName(_editor(), "roleSave")->isEnabled());
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "roleName")->text(), QString("Florist"));
    }

    void deletionAndLeaving() {
        _open();
        // Leaving by the back button changes nothing and reads nothing.
        _openEditor("roleRow_role2");
        int reads = _reads();
        _w.nav->maybePop();
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        // Gives a reading started by leaving the time to show up, as without it the comparison
        // could pass too early.
        t::settle();
        QCOMPARE(_reads(), reads);

        _openEditor("roleRow_role2");
        QVERIFY(t::click(t::findByName(_editor(), "roleDelete")));
        // The confirmation is a route of its own above the editor, so its button is searched in
        // the top route and not in the tab.
        QVERIFY(t::waitUntil([&] { return t::findByName(_w.nav->top()->content(), "confirmOk"); }));
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "confirmOk")));
        // One press takes the user from depth 3 back to the list: the confirmation closes, and the
        // editor closes after it because its role is gone.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QCOMPARE(_f->server().log("DELETE", "/roles/role2").size(), 1);
        QVERIFY(t::waitUntil([&] { return _tab->roles().size() == 1; }));
        QWidget* row = t::findByName(_tab, "roleRow_role2");
        QVERIFY(!row || !row->isVisible()); // a discarded row waits for its deletion
    }
};

} // namespace kestrova::testing

QTEST_MAIN(kestrova::testing::TestRoles)
#include "tst_roles.moc"
