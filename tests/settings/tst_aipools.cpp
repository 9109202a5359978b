// The AI features page driven against the development server: which feature each store type is
// offered, what a record with and without the keys shows, what Save sends as parsed JSON (the
// group's three keys only), the reading of the free-uses field, the switches changing only the
// page's copy, a type changed while the page is open, and a failed load.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Session.h"
#include "core/Tr.h"
#include "settings/ai/AiPools.h"
#include "shell/kit/Settings.h"
#include "ui/Labels.h"
#include "ui/controls/Toggles.h"

#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Each test writes a shop record into the development server and signs in with _shop, then builds
// the page with _open and works it by object names. The order matters: the page loads the record
// when it opens, while the session keeps the one from sign-in and decides by its store type which
// group is shown. _saveAndSent presses Save and hands back the body the server logged, which most
// save checks compare. _tab points to the page in the window held by _w and is set anew by each
// _open.
class TestAiPools : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    AiPoolsTab* _tab = nullptr;

    // Signs in to the shop `org` after giving it the store type and the extra record keys.
    void _shop(const QString& org, const QJsonValue& type, const QJsonObject& keys = {}) {
        // The record is changed before signIn, so the session starts out with this store type and
        // these keys.
        _f->server().withData([&](dev::DevServer& s) {
            QJsonObject rec = s.get("", "organizations", org).value();
            // An undefined type stands for a record that has no storeType key at all, as in the
            // "no type" row.
            if (type.isUndefined())
                rec.remove("storeType");
            else
                rec.insert("storeType", type);
            // All six AI keys are removed before the wanted ones go in. Whatever a test does not
            // pass is then truly absent, and the page has to show its default for it.
            for (const char* k : {"tryonEnabled", "tryonFreePerCustomer", "tryonAllowTopup", "bouquetGeneratorEnabled",
                                  "bouquetFreePerCustomer", "bouquetAllowTopup"})
                rec.remove(k);
            for (auto it = keys.begin(); it != keys.end(); ++it)
                rec.insert(it.key(), it.value());
            return s.put("", "organizations", rec);
        });
        _f->signIn(org);
    }
    void _open(int width = 800) {
        // The cast holds because open returns the very widget its callback built.
        _tab = static_cast<AiPoolsTab*>(_w.open(width, [] { return new AiPoolsTab; }));
        // Loading ends on failure too, so a test that expects a load error can use this helper as
        // well.
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    SwitchRow* _switch(const QString& key) { return t::findByName<SwitchRow>(_tab, "aiSwitch_" + key); }
    ui::TextField* _field(const char* name) { return t::findByName<ui::TextField>(_tab, name); }
    // Gives the keys of the visible switches only, which shows the group on the page. mid(9) cuts
    // the nine characters of "aiSwitch_", so "aiSwitch_tryonEnabled" becomes "tryonEnabled".
    QStringList _switchKeys() {
        QStringList keys;
        // The kit's rows carry no meta-object of their own: found by their names.
        for (QWidget* r : _tab->findChildren<QWidget*>())
            if (r->objectName().startsWith("aiSwitch_") && r->isVisible()) keys << r->objectName().mid(9);
        return keys;
    }
    // The number of logged requests is taken before the click, so that an earlier PATCH is not
    // mistaken for this one. If Save is missing or no request arrives, the result is an empty
    // object, which fails any comparison with a real body. The wait for isSaving to end lets
    // callers look at the state after the answer.
    QJsonObject _saveAndSent() {
        const auto before = _f->server().log("PATCH", "/organizations/me").size();
        if (!t::click(t::findByName(_tab, "aiSave"))) return {};
        if (!t::waitUntil([&] { return _f->server().log("PATCH", "/organizations/me").size() > before; }))
            return {};
        t::waitUntil([&] { return !_tab->isSaving(); });
        return _f->server().log("PATCH", "/organizations/me").last().object();
    }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        // The page goes before the fixture whose server it talks to, and the settling in between
        // lets pending events run while that server still exists.
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    void freeUses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // The enum is stored as an int, which spares registering it as a metatype for the table.
        QTest::addColumn<int>("reading");
        using R = FreeUses::Reading;
        QTest::newRow("blanks around") << " 12 " << 12 << int(R::Whole);
        QTest::newRow("zero") << "0" << 0 << int(R::Whole);
        QTest::newRow("leading zeros") << "0007" << 7 << int(R::Whole);
        // The bound itself still counts as Whole; Clamped begins above it.
        QTest::newRow("the bound") << "100000" << 100000 << int(R::Whole);
        QTest::newRow("above the bound") << "250000" << 100000 << int(R::Clamped);
        // This number does not fit a 64-bit integer, yet it must read as too large and not as
        // something other than a number. A conversion that merely fails on overflow would give the
        // wrong reading.
        QTest::newRow("far above") << "99999999999999999999999" << 100000 << int(R::Clamped);
        QTest::newRow("a decimal") << "1.5" << 0 << int(R::NotWhole);
        // A negative is not clamped up to 0: the value is 0 as well, but the reading is NotWhole,
        // which brings up a different helper text.
        QTest::newRow("a negative") << "-3" << 0 << int(R::NotWhole);
        QTest::newRow("an exponent") << "1e3" << 0 << int(R::NotWhole);
        QTest::newRow("letters") << "ten" << 0 << int(R::NotWhole);
        QTest::newRow("digits inside") << "1 000" << 0 << int(R::NotWhole);
        // These are Arabic-Indic digits. QChar::isDigit accepts them, so a check built on it would
        // let them through; only 0 to 9 count.
        QTest::newRow("other digits") << QString::fromUtf8("١٢") << 0 << int(R::NotWhole);
        // Blanks alone read as Empty, not NotWhole. Both give 0, but an empty field saves without
        // a helper text.
        QTest::newRow("empty") << "  " << 0 << int(R::Empty);
    }
    void freeUses() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(int, reading);
        const FreeUses n = parseFreeUses(text);
        QCOMPARE(n.value, value);
        QCOMPARE(int(n.reading), reading);
    }

    // Each type's page, from a record without any AI key; Save at once sends the defaults shown.
    void groupsByType_data() {
        QTest::addColumn<QString>("org");
        // A QJsonValue and not a string, so that a row can also pass Undefined for a missing type.
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QList<bool>>("values");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonObject>("sent");
        // The try-on defaults: off, 2 free uses, top-up allowed. The three clothing and shoe rows
        // share them.
        const QJsonObject tryon{{"tryonEnabled", false}, {"tryonFreePerCustomer", 2}, {"tryonAllowTopup", true}};
        QTest::newRow("clothing") << "org2" << QJsonValue("clothing")
                                  << QStringList{"tryonEnabled", "tryonAllowTopup"} << QList<bool>{false, true}
                                  << "aiTryonFree" << tryon;
        QTest::newRow("shoes") << "org2" << QJsonValue("shoes") << QStringList{"tryonEnabled", "tryonAllowTopup"}
                               << QList<bool>{false, true} << "aiTryonFree" << tryon;
        QTest::newRow("clothing and shoes")
            << "org2" << QJsonValue("clothing_and_shoes") << QStringList{"tryonEnabled", "tryonAllowTopup"}
            << QList<bool>{false, true} << "aiTryonFree" << tryon;
        // The bouquet defaults differ from the try-on ones in two places: 5 free uses, and top-up
        // not allowed.
        QTest::newRow("flowers") << "org1" << QJsonValue("flowers")
                                 << QStringList{"bouquetGeneratorEnabled", "bouquetAllowTopup"}
                                 << QList<bool>{false, false} << "aiBouquetFree"
                                 << QJsonObject{{"bouquetGeneratorEnabled", false},
                                                {"bouquetFreePerCustomer", 5},
                                                {"bouquetAllowTopup", false}};
        // An empty list of switches marks a type without an AI feature. The test then checks the
        // note and returns early, so the field and body columns of such rows are not used.
        QTest::newRow("general") << "org1" << QJsonValue("general") << QStringList{} << QList<bool>{} << QString()
                                 << QJsonObject();
        QTest::newRow("cafe") << "org2" << QJsonValue("cafe") << QStringList{} << QList<bool>{} << QString()
                              << QJsonObject();
        QTest::newRow("no type") << "org1" << QJsonValue(QJsonValue::Undefined) << QStringList{} << QList<bool>{}
                                 << QString() << QJsonObject();
    }
    void groupsByType() {
        QFETCH(QString, org);
        QFETCH(QJsonValue, type);
        QFETCH(QStringList, switches);
        QFETCH(QList<bool>, values);
        QFETCH(QString, field);
        QFETCH(QJsonObject, sent);
        _shop(org, type);
        _open();
        // Rules out a failed load, which also leaves the page without switches and Save.
        QVERIFY(!_tab->loadError());
        QCOMPARE(_switchKeys(), switches);
        for (int i = 0; i < switches.size(); ++i)
            QCOMPARE(_switch(switches.at(i))->value(), values.at(i));
        auto* note = t::findByName<ui::Label>(_tab, "aiNotForType");
        if (switches.isEmpty()) {
            QVERIFY(note && note->isVisible());
            QCOMPARE(note->text(), kestrova::tr("ai_not_for_type"));
            QVERIFY(!t::findByName(_tab, "aiSave"));
            return;
        }
        QVERIFY(!note);
        // The bytes from toUtf8 are a temporary that lives until the end of the whole expression,
        // long enough for the lookup by name.
        QCOMPARE(_field(field.toUtf8().constData())->text(), field == "aiTryonFree" ? "2" : "5");
        // Nothing was touched, so the defaults shown are sent as real values. Comparing the whole
        // object also proves that the other group's keys stay out.
        QCOMPARE(_saveAndSent(), sent);
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("saved"); }));
    }

    // A stored record: the switches show it; turning them and typing a count sends the group's
    // three keys, nothing else of the record.
    void tryOnSaveSendsItsThreeKeys() {
        // The bouquet keys are stored only to show that a try-on save neither sends nor changes
        // them. The 9 is looked for again at the end.
        _shop("org2", "clothing",
              {{"tryonEnabled", true},
               {"tryonFreePerCustomer", 7},
               {"tryonAllowTopup", false},
               {"bouquetGeneratorEnabled", true},
               {"bouquetFreePerCustomer", 9}});
        _open();
        QCOMPARE(_switch("tryonEnabled")->value(), true);
        QCOMPARE(_switch("tryonAllowTopup")->value(), false);
        QCOMPARE(_field("aiTryonFree")->text(), "7");
        // Counted before the switches are turned, to compare once they have been.
        const auto patches = _f->server().log("PATCH", "/organizations/me").size();
        QVERIFY(t::click(_switch("tryonEnabled")->toggle()));
        QVERIFY(t::click(_switch("tryonAllowTopup")->toggle()));
        QCOMPARE(_switch("tryonEnabled")->value(), false);
        QCOMPARE(_switch("tryonAllowTopup")->value(), true);
        // The page's own copy of the record changes with the click, before anything is saved.
        QCOMPARE(_tab->org().value("tryonEnabled"), QJsonValue(false));
        // Gives a request started by the switches time to arrive; without it the count below could
        // pass too early.
        t::settle();
        QCOMPARE(_f->server().log("PATCH", "/organizations/me").size(), patches); // nothing sent before Save
        retype(_field("aiTryonFree"), " 12 ");
        QCOMPARE(_saveAndSent(),
                 (QJsonObject{{"tryonEnabled", false}, {"tryonFreePerCustomer", 12}, {"tryonAllowTopup", true}}));
        QVERIFY(_field("aiTryonFree")->helper().isEmpty());
        // The service keeps it; the session's shop record stays as it was.
        const QJsonObject stored = _f->server().withData([](dev::DevServer& s) { return *s.get("", "organizations", "org2"); });
        QCOMPARE(stored.value("tryonFreePerCustomer"), QJsonValue(12));
        // The body held only the try-on keys, and the service merged them into its record instead
        // of replacing it.
        QCOMPARE(stored.value("bouquetFreePerCustomer"), QJsonValue(9));
        QCOMPARE(Session::instance().org().value("tryonFreePerCustomer"), QJsonValue(7)); // as signed in
    }

    // Counts that are not whole numbers save 0, and counts above the bound save the bound; the field
    // says so until it is typed in again.
    void countsTheFieldCannotTake_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("helper");
        QTest::newRow("a decimal") << "1.5" << 0 << "ai_free_not_whole";
        QTest::newRow("a negative") << "-3" << 0 << "ai_free_not_whole";
        QTest::newRow("an exponent") << "1e3" << 0 << "ai_free_not_whole";
        QTest::newRow("letters") << "abc" << 0 << "ai_free_not_whole";
        // An empty field saves 0 like the unreadable entries, but without a helper text.
        QTest::newRow("empty") << "" << 0 << QString();
        QTest::newRow("too many") << "250000" << 100000 << "ai_free_clamped";
    }
    void countsTheFieldCannotTake() {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        QFETCH(QString, helper); // its key: the texts are those of the suite's language
        // Puts the count that is saved into the text, so "too many" expects 100000 there. A text
        // without {n} passes through unchanged.
        if (!helper.isEmpty()) helper = kestrova::tr(helper).replace("{n}", QString::number(sent));
        _shop("org1", "flowers");
        _open();
        retype(_field("aiBouquetFree"), typed);
        QCOMPARE(_saveAndSent().value("bouquetFreePerCustomer"), QJsonValue(sent));
        QCOMPARE(_field("aiBouquetFree")->helper(), helper);
        // The field is not rewritten to the saved number: 250000 stays in it although 100000 was
        // sent, and the helper explains the difference.
        QCOMPARE(_field("aiBouquetFree")->text(), typed);
        t::type(_field("aiBouquetFree")->lineEdit(), "4");
        QVERIFY(_field("aiBouquetFree")->helper().isEmpty());
    }

    // The shop profile changes the type while the page is open: the page follows the session's
    // type, and the values shown stay those loaded.
    void followsTheSessionsType() {
        // Counts for both groups are stored, so that after the change of type the 3 can be
        // recognised as loaded and told from the default of 2.
        _shop("org1", "flowers", {{"bouquetFreePerCustomer", 8}, {"tryonFreePerCustomer", 3}});
        _open();
        QCOMPARE(_tab->shownGroup(), AiPoolsTab::Group::Bouquet);
        // Typed over the loaded 8 and deliberately not saved, to be looked for after the group has
        // changed twice.
        retype(_field("aiBouquetFree"), "11");
        await(Session::instance().mergeOrg({{"storeType", "shoes"}}));
        QVERIFY(t::waitUntil([&] { return _tab->shownGroup() == AiPoolsTab::Group::TryOn; }));
        t::settle();
        QCOMPARE(_switchKeys(), (QStringList{"tryonEnabled", "tryonAllowTopup"}));
        QCOMPARE(_field("aiTryonFree")->text(), "3");
        // Only the group now shown is sent; the unsaved 11 of the bouquet group stays out. The two
        // switches have no stored keys and go out with their defaults.
        QCOMPARE(_saveAndSent(),
                 (QJsonObject{{"tryonEnabled", false}, {"tryonFreePerCustomer", 3}, {"tryonAllowTopup", true}}));
        await(Session::instance().mergeOrg({{"storeType", "flowers"}}));
        QVERIFY(t::waitUntil([&] { return _tab->shownGroup() == AiPoolsTab::Group::Bouquet; }));
        QCOMPARE(_field("aiBouquetFree")->text(), "11"); // what was typed survived
        await(Session::instance().mergeOrg({{"storeType", "general"}}));
        QVERIFY(t::waitUntil([&] { return t::findByName(_tab, "aiNotForType") != nullptr; }));
    }

    void refusalsAndFailedLoads() {
        _shop("org1", "flowers");
        // The failure answers a single request, so the second _open below loads normally.
        _f->server().script("GET", "/organizations/me", answer(500, QJsonObject{{"message", "Broken"}}, 1));
        _open();
        QCOMPARE(_tab->loadError(), std::optional<QString>("Broken"));
        auto* error = t::findByName<ui::Label>(_tab, "aiError");
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), "Broken");
        // Without a loaded record there is no Save, which could otherwise send defaults over
        // values the page never read.
        QVERIFY(!t::findByName(_tab, "aiSave"));
        // A refused save: the red toast says why and the page keeps what was set.
        _w.window.reset();
        t::settle();
        _open();
        _f->server().script("PATCH", "/organizations/me", answer(422, QJsonObject{{"message", "Not now"}}, 1));
        QVERIFY(t::click(_switch("bouquetGeneratorEnabled")->toggle()));
        // Called for its waiting only: the body is not looked at, since this test is about what
        // happens after the refusal.
        _saveAndSent();
        QVERIFY(t::waitUntil([&] { return toastIsError(_tab) && toastText(_tab) == "Not now"; }));
        // The switch started at its default of false and was clicked once. It stays on after the
        // refusal, and Save can be pressed again.
        QCOMPARE(_switch("bouquetGeneratorEnabled")->value(), true);
        QVERIFY(t::findByName(_tab, "aiSave")->isEnabled());
    }

    void offlineSaveIsQueued() {
        _shop("org1", "flowers");
        _open();
        _f->server().script("PATCH", "/organizations/me", drop());
        QVERIFY(t::click(t::findByName(_tab, "aiSave")));
        // Said as kept for later, not as saved.
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("write_queued"); }));
        QVERIFY(!toastIsError(_tab));
        QCOMPARE(Offline::instance().queue().size(), 1);
        // The queued body is the same three keys a direct save sends, here all at their defaults.
        QCOMPARE(Offline::instance().queue().first().value("body").toObject(),
                 (QJsonObject{{"bouquetGeneratorEnabled", false}, {"bouquetFreePerCustomer", 5}, {"bouquetAllowTopup", false}}));
        // The drop has to be gone before flush, or the replayed request could be lost in the same
        // way.
        _f->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
    }
};

} // namespace kestrova::testing

QTEST_MAIN(kestrova::testing::TestAiPools)
#include "tst_aipools.moc"
