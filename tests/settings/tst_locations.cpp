// The locations tab and the location editor driven as a user would against the development
// server: what the rows show, what each save sends (all five keys, the switch only where it may
// be used), the reload and the till's sync after it, and the refusal of an empty name.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Tr.h"
#include "settings/locations/Locations.h"
#include "shell/kit/Settings.h"
#include "ui/Labels.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Toggles.h"

#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Each test function, and each data row of one, starts with a fresh StoreFixture from init(),
// signed in and set to English. A test first changes the stored rows through _setLocation, then
// calls _open, then clicks and types, and finally checks the screen against the server's request
// log. Because the log starts anew with the fixture, looking at its first entry for a path is
// enough. cleanup() takes things down in the opposite order.
class TestLocations : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    // Set by _open and not cleared by cleanup(), so it may be used only after _open in the same
    // test.
    LocationsTab* _tab = nullptr;

    // QVERIFY returns from this helper alone: a load that times out marks the test as failed, but
    // the calling test goes on to its next line.
    void _open() {
        _tab = static_cast<LocationsTab*>(_w.open(700, [] { return new LocationsTab; }));
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    // Null while the tab is the only screen, and also when the top screen is something other than
    // the editor. Tests poll it after a click until it turns non-null.
    LocationEditScreen* _editor() {
        return _w.nav->depth() > 1 ? dynamic_cast<LocationEditScreen*>(_w.nav->top()->content()) : nullptr;
    }
    // The till's sync reads the payment methods; this tab never does.
    int _syncs() { return int(_f->server().log("GET", "/payment-methods").size()); }
    // Overlays the given keys on the stored row and puts it back, so keys that are not named keep
    // their values. The id must exist, since the looked-up row is dereferenced unchecked. Call it
    // before _open, so that the tab's first load already reads the change.
    void _setLocation(const QString& id, const QJsonObject& fields) {
        _f->server().withData([&](dev::DevServer& s) {
            QJsonObject row = *s.get("org1", "locations", id);
            for (auto it = fields.begin(); it != fields.end(); ++it)
                row.insert(it.key(), it.value());
            return s.put("org1", "locations", row);
        });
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
        // The window goes first, while the fixture and its server still exist; resetting the
        // fixture first would leave a live tab without the server it talks to.
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    void addressLine_data() {
        QTest::addColumn<QJsonObject>("location");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << QJsonObject{{"address", "Navoi 5"}, {"city", "Tashkent"}}
                              << "Navoi 5, Tashkent";
        QTest::newRow("an address, no city")
            << QJsonObject{{"address", "Navoi 5"}, {"city", ""}} << "Navoi 5";
        // Here the address is null and the city key is absent altogether; both must count as
        // empty, with no stray comma left over.
        QTest::newRow("neither") << QJsonObject{{"address", QJsonValue::Null}} << "";
    }
    void addressLine() {
        QFETCH(QJsonObject, location);
        QFETCH(QString, line);
        QCOMPARE(locationAddressLine(location), line);
    }

    void rowsMarkTheMainAndTheInactive() {
        // Only loc2 is changed, so loc1 serves as the active row to compare with.
        _setLocation("loc2", {{"isActive", false}});
        _open();
        auto* main = t::findByName<ui::ListTile>(_tab, "locationRow_loc1");
        auto* off = t::findByName<ui::ListTile>(_tab, "locationRow_loc2");
        QCOMPARE(t::textOf(t::findByName(main, "locationMain")), kestrova::tr("main_point"));
        QVERIFY(!t::findByName(off, "locationMain"));
        QCOMPARE(off->titleLabel()->color(), theme().colors.textSecondary);
        // Without this check, a list that drew every title in the secondary colour would pass as
        // well.
        QVERIFY(main->titleLabel()->color() != theme().colors.textSecondary);
    }

    void saves_data() {
        QTest::addColumn<QString>("id"); // empty: a new location
        QTest::addColumn<bool>("switchShown");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("new, with blank fields")
            << QString() << false << "POST"
            << "/locations"
            << QJsonObject{
                   {"name", "Sergeli"}, {"address", ""}, {"city", ""}, {"phone", ""}, {"isActive", true}};
        QTest::newRow("the default keeps its state, a cleared phone goes empty")
            << "loc1" << false << "PATCH"
            << "/locations/loc1"
            << QJsonObject{{"name", "Sergeli"},
                           {"address", "Chilonzor 9, Tashkent"},
                           {"city", ""},
                           {"phone", ""},
                           {"isActive", true}};
        // One click on the switch has to yield false, so this row relies on loc2 being active in
        // the fixture's data.
        QTest::newRow("another one switched off") << "loc2" << true << "PATCH"
                                                  << "/locations/loc2"
                                                  << QJsonObject{{"name", "Sergeli"},
                                                                 {"address", "Amir Temur 108, Tashkent"},
                                                                 {"city", ""},
                                                                 {"phone", ""},
                                                                 {"isActive", false}};
    }
    void saves() {
        QFETCH(QString, id);
        QFETCH(bool, switchShown);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, sent);
        // Gives loc1 a phone to lose; otherwise the cleared-phone row would pass even if the typed
        // blank were ignored.
        _setLocation("loc1", {{"phone", "+998 71 200 00 00"}});
        _open();
        // Opening the tab has already caused requests, so the later checks compare with these
        // counts instead of with zero.
        const int syncs = _syncs();
        const int reads = int(_f->server().log("GET", "/locations").size());
        QVERIFY(t::click(id.isEmpty() ? t::findByName(_tab, "settingsListAdd")
                                      : t::findByName(_tab, "locationRow_" + id)));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
        LocationEditScreen* editor = _editor();
        auto* active = t::findByName<SwitchRow>(editor, "locationActive");
        QCOMPARE(active != nullptr, switchShown);
        if (active) QVERIFY(t::click(active->toggle()));
        // The padding is deliberate: the expected bodies hold "Sergeli" and an empty phone, so
        // both texts must be trimmed before sending.
        retype(t::findByName<ui::TextField>(editor, "locationName"), "  Sergeli ");
        retype(t::findByName<ui::TextField>(editor, "locationPhone"), " ");
        QVERIFY(t::click(t::findByName(editor, "locationSave")));
        // Depth 1 means the editor has closed; from here on the editor and active pointers must
        // not be used.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QCOMPARE(_f->server().log(method, path).first().object(), sent);
        // The list is read again and the till's data are synced.
        QVERIFY(t::waitUntil([&] { return _syncs() > syncs; }));
        // One further read is not enough: if reads was 1, the count has to reach 3, which leaves
        // room for both the tab's reload and the sync.
        QVERIFY(t::waitUntil([&] { return int(_f->server().log("GET", "/locations").size()) > reads + 1; }));
        // A new location's id is not known here, so that case looks for loc1's row to see that the
        // list is drawn, and finds the new entry by its name.
        QVERIFY(t::waitUntil([&] {
            return t::findByName<ui::ListTile>(_tab,
                                               "locationRow_" + (id.isEmpty() ? QString("loc1") : id)) &&
                   std::any_of(_tab->locations().cbegin(), _tab->locations().cend(),
                               [](const QJsonObject& l) { return l.value("name") == "Sergeli"; });
        }));
    }

    // Spaces alone count as an empty name. The log is checked after the toast has appeared, when
    // the press has been handled, and depth 2 shows that the editor is still open over the tab.
    void emptyNameRefused() {
        _open();
        QVERIFY(t::click(t::findByName(_tab, "locationRow_loc2")));
        QVERIFY(t::waitUntil([&] { return _editor() != nullptr; }));
        retype(t::findByName<ui::TextField>(_editor(), "locationName"), "   ");
        QVERIFY(t::click(t::findByName(_editor(), "locationSave")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("name_required"); }));
        QCOMPARE(_w.nav->depth(), 2);
        QVERIFY(_f->server().log("PATCH", "/locations/loc2").isEmpty());
    }
};

} // namespace kestrova::testing

// QTEST_MAIN supplies main(). As the Q_OBJECT class lives in a .cpp, its moc output has to be
// included after it, or the build fails for want of the meta-object.
QTEST_MAIN(kestrova::testing::TestLocations)
#include "tst_locations.moc"
