// The payment methods tab driven as a user would against the development server: the layout by
// the tab's own width, what each write sends (and the store sync after it), a method in use, a
// switch the service refuses, the editor's rules, and a creation made offline.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Offline.h"
#include "core/Tr.h"
#include "settings/payments/PaymentMethods.h"
#include "shell/kit/Settings.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Toggles.h"

#include <QtTest>

#include <algorithm>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Drives the payment methods tab through clicks and typing, then checks three places: the requests
// the server logged, the records it holds, and what the tab and the store show. A test prepares
// server data or scripted answers first, calls _open with a width that decides the layout, and
// acts through widgets found by name. From 900 pixels the editor sits in the tab's pane; below
// that it is a page pushed on the navigator, so navigator depth tells which step was reached.
// Tests count on pm1, pm2 and pm3, of which only pm3 starts switched off.
class TestPaymentMethods : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    // Set by each _open and left as it is when cleanup drops the window, so a test calls _open
    // before it uses this.
    PaymentMethodsTab* _tab = nullptr;

    void _open(int width) {
        _tab = static_cast<PaymentMethodsTab*>(_w.open(width, [] { return new PaymentMethodsTab; }));
        // Rows and the pane are looked up right after this returns, so the first load has to be
        // over.
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    QWidget* _row(const QString& id) { return t::findByName(_tab, "paymentMethodRow_" + id); }
    // Null while the row is not there. Callers that poll test the pointer first and look the
    // switch up again on each round instead of keeping it.
    QAbstractButton* _switchOf(const QString& id) {
        QWidget* row = _row(id);
        return row ? t::findByName<QAbstractButton>(row, "paymentMethodActive") : nullptr;
    }
    // The editor in the pane (wide) or on the pushed page (narrow).
    PaymentMethodEditScreen* _editor() {
        // The menu and the question are pushed pages too. The cast gives null when one of them is
        // on top, so ask for the editor only while nothing covers it.
        if (_w.nav->depth() > 1) return dynamic_cast<PaymentMethodEditScreen*>(_w.nav->top()->content());
        return _tab->pane();
    }
    QJsonObject _stored(const QString& id) {
        // A missing record comes back as an empty object, so isEmpty() on the result reads as
        // "deleted".
        return _f->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "payment-methods", id).value_or(QJsonObject()); });
    }
    // The store's sync reads the locations; this tab never does.
    int _syncs() { return int(_f->server().log("GET", "/locations").size()); }
    // The editor's menu, its one entry, and yes in the question.
    void _menuDelete(QWidget* editor) {
        QVERIFY(t::click(t::findByName(editor, "paymentMethodMenu")));
        // Depth 2 means the menu is open only when counting from 1, so this helper fits the wide
        // layout, where the editor adds no page of its own.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        QWidget* entry = t::findByName(_w.nav->top()->content(), "paymentMethodMenuDelete");
        QVERIFY(entry);
        QVERIFY(t::click(entry->parentWidget()));
        _confirm();
    }
    void _confirm() {
        // The question replaces or covers the menu after a moment, so the wait looks for its
        // button on whatever page is on top, and allows for no page at all.
        QVERIFY(t::waitUntil(
            [&] { return _w.nav->top() && t::findByName(_w.nav->top()->content(), "confirmOk"); }));
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "confirmOk")));
    }

private slots:
    void initTestCase() { t::init(); }
    // Qt Test runs this before each data row as well as before each plain test, so one row's
    // writes go to a fixture the next row does not share.
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        // The window goes before the fixture, and both settle calls run in between, so work still
        // pending from the widgets or the store finishes while the server exists.
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    void icons_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("glyph");
        QTest::newRow("cash") << "cash" << int(ui::icons::payments);
        QTest::newRow("card") << "card" << int(ui::icons::creditCard);
        QTest::newRow("qr") << "qr" << int(ui::icons::qrCode);
        QTest::newRow("transfer") << "transfer" << int(ui::icons::swapHoriz);
        QTest::newRow("loyalty") << "loyalty" << int(ui::icons::star);
        QTest::newRow("mixed") << "mixed" << int(ui::icons::accountBalanceWallet);
        // A type without a glyph of its own falls back to the wallet, the same one "mixed" has.
        QTest::newRow("another type") << "crypto" << int(ui::icons::accountBalanceWallet);
    }
    void icons() {
        QFETCH(QString, type);
        QFETCH(int, glyph);
        QCOMPARE(int(_pmIcon(type)), glyph);
    }

    void layoutByOwnWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // 900 and 899 are the two sides of the limit: one pixel less and the pane is gone.
        QTest::newRow("900: list and editor") << 900 << true;
        QTest::newRow("899: list alone") << 899 << false;
    }
    void layoutByOwnWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        _open(width);
        // Without this check a window that gave the tab another width would make the one-pixel
        // boundary meaningless.
        QCOMPARE(_tab->width(), width);
        QCOMPARE(_tab->isWide(), wide);
        QCOMPARE(_tab->pane() != nullptr, wide);
        if (wide) {
            // The first method is chosen and its editor shows its stored values.
            QCOMPARE(_tab->selectedId(), std::optional<QString>("pm1"));
            QCOMPARE(t::findByName<ui::TextField>(_tab->pane(), "paymentMethodNameField")->text(),
                     QString("Наличные"));
            return;
        }
        QVERIFY(t::click(_row("pm2")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        QVERIFY(!_editor()->isEmbedded());
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "paymentMethodNameField")->text(),
                 QString("Карта (Uzcard/Humo)"));
    }

    void writes_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body"); // empty: a request without a body
        // The name is typed with two spaces on each side and must arrive trimmed; isActive is true
        // because the new form is sent with its switch untouched.
        QTest::newRow("create") << "create"
                                << "POST"
                                << "/payment-methods"
                                << QJsonObject{{"name", "Payme"}, {"type", "qr"}, {"isActive", true}};
        // The form sends all three fields: type stays "card" as stored, and isActive is false
        // because the test clicks the switch of an active method once.
        QTest::newRow("edit") << "edit"
                              << "PATCH"
                              << "/payment-methods/pm2"
                              << QJsonObject{{"name", "Humo"}, {"type", "card"}, {"isActive", false}};
        // The switch in the list sends isActive alone, so it cannot overwrite a name or type.
        QTest::newRow("switch on") << "switch"
                                   << "PATCH"
                                   << "/payment-methods/pm3" << QJsonObject{{"isActive", true}};
        QTest::newRow("delete") << "delete"
                                << "DELETE"
                                << "/payment-methods/pm3" << QJsonObject();
    }
    // Each row performs one action, then passes the shared checks: one request with the expected
    // method, path and body, followed by a store sync. After that come the results particular to
    // the action.
    void writes() {
        QFETCH(QString, action);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        _open(1200);
        // Opening and signing in may already have synced, so the later check asks for more than
        // this count instead of a fixed number.
        const int syncs = _syncs();
        if (action == "create") {
            QVERIFY(t::click(t::findByName(_tab, "paymentMethodAdd")));
            // An empty id stands for a method not stored yet, which differs from no selection at
            // all.
            QVERIFY(t::waitUntil(
                [&] { return _tab->pane() && _tab->selectedId() == std::optional<QString>(""); }));
            retype(t::findByName<ui::TextField>(_tab->pane(), "paymentMethodNameField"), "  Payme  ");
            QVERIFY(choose(t::findByName<ui::DropdownField>(_tab->pane(), "paymentMethodTypeField"),
                           kestrova::tr("pmt_qr")));
            QVERIFY(t::click(t::findByName(_tab->pane(), "paymentMethodSave")));
        } else if (action == "edit") {
            QVERIFY(t::click(_row("pm2")));
            QVERIFY(t::waitUntil(
                [&] { return _tab->selectedId() == std::optional<QString>("pm2") && _tab->pane(); }));
            retype(t::findByName<ui::TextField>(_tab->pane(), "paymentMethodNameField"), "Humo");
            auto* active = t::findByName<SwitchRow>(_tab->pane(), "paymentMethodActiveRow");
            QVERIFY(t::click(active->toggle()));
            QVERIFY(t::click(t::findByName(_tab->pane(), "paymentMethodSave")));
        } else if (action == "switch") {
            // Guards the starting point: were pm3 already on, the click would send false and the
            // expected body would not match.
            QVERIFY(!_switchOf("pm3")->isChecked());
            QVERIFY(t::click(_switchOf("pm3")));
            QVERIFY(t::waitUntil([&] { return _switchOf("pm3") && _switchOf("pm3")->isChecked(); }));
        } else {
            QVERIFY(t::click(_row("pm3")));
            QVERIFY(t::waitUntil(
                [&] { return _tab->selectedId() == std::optional<QString>("pm3") && _tab->pane(); }));
            _menuDelete(_tab->pane());
        }
        QVERIFY(t::waitUntil([&] { return _f->server().log(method, path).size() == 1; }));
        const dev::LoggedRequest sent = _f->server().log(method, path).first();
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
        else
            QCOMPARE(sent.object(), body);
        // The till's copy follows: the store syncs after the write.
        QVERIFY(t::waitUntil([&] { return _syncs() > syncs; }));
        StoreFixture::settle();
        if (action == "create") {
            // Three methods plus the new one make 4, first in the tab and then in the store's
            // copy.
            QVERIFY(t::waitUntil([&] { return _tab->methods().size() == 4; }));
            QCOMPARE(_tab->selectedId(), std::optional<QString>("pm1")); // the first of the reloaded list
            QVERIFY(t::waitUntil([&] { return Store::instance().paymentMethods().size() == 4; }));
        } else if (action == "delete") {
            QVERIFY(t::waitUntil([&] { return _tab->methods().size() == 2; }));
            // The selected method no longer exists, so the choice falls back to the first one
            // left.
            QVERIFY(t::waitUntil([&] { return _tab->selectedId() == std::optional<QString>("pm1"); }));
            QVERIFY(_stored("pm3").isEmpty());
        } else if (action == "switch") {
            // pm1 and pm2 were active before, so pm3 brings the count to 3.
            QVERIFY(t::waitUntil([&] { return Store::instance().activePaymentMethods().size() == 3; }));
        } else {
            QCOMPARE(_stored("pm2").value("name").toString(), QString("Humo"));
            QCOMPARE(toastText(_tab), kestrova::tr("saved"));
        }
    }

    void inUseKeepsMethodAndForm() {
        // A sale paid with pm2 is what makes the service refuse the deletion; it has to be there
        // before the delete is tried.
        _f->server().withData([](dev::DevServer& s) {
            return s.insert("org1", "sales",
                            QJsonObject{{"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm2"}}}}});
        });
        _open(1200);
        QVERIFY(t::click(_row("pm2")));
        QVERIFY(t::waitUntil(
            [&] { return _tab->selectedId() == std::optional<QString>("pm2") && _tab->pane(); }));
        PaymentMethodEditScreen* editor = _tab->pane();
        retype(t::findByName<ui::TextField>(editor, "paymentMethodNameField"), "Typed, not saved");
        _menuDelete(editor);
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("pm_in_use"); }));
        QVERIFY(toastIsError(_tab));
        // Comparing pointers shows that the editor was not rebuilt, which would have lost the
        // typed name.
        QCOMPARE(_tab->pane(), editor);
        QCOMPARE(t::findByName<ui::TextField>(editor, "paymentMethodNameField")->text(),
                 QString("Typed, not saved"));
        QVERIFY(!_stored("pm2").isEmpty());
        QCOMPARE(_tab->methods().size(), 3);
    }

    void refusedSwitchIsRolledBack() {
        _open(1200);
        const int syncs = _syncs();
        _f->server().script("PATCH", "/payment-methods/pm1",
                            answer(422, QJsonObject{{"message", "Switch refused"}}));
        QVERIFY(t::click(_switchOf("pm1")));
        // It moves at once, then goes back when the service refuses.
        QCOMPARE(_tab->methods().first().value("isActive"), QJsonValue(false));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == "Switch refused"; }));
        QVERIFY(t::waitUntil([&] { return _switchOf("pm1") && _switchOf("pm1")->isChecked(); }));
        QCOMPARE(_tab->methods().first().value("isActive"), QJsonValue(true));
        // A refused write changes nothing on the service, so it must not start a sync.
        QCOMPARE(_syncs(), syncs);
    }

    void editorRules_data() {
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonObject>("sent"); // empty: refused with "name_required"
        QTest::newRow("a name of spaces") << "card"
                                          << "   " << QJsonObject();
        QTest::newRow("another type is saved as cash")
            << "crypto"
            << "Crypto" << QJsonObject{{"name", "Crypto"}, {"type", "cash"}, {"isActive", true}};
    }
    void editorRules() {
        QFETCH(QString, storedType);
        QFETCH(QString, typed);
        QFETCH(QJsonObject, sent);
        _f->server().withData([&](dev::DevServer& s) {
            // Changes a copy of the stored pm2 and puts it back before the tab opens, so the first
            // load already brings the odd type.
            QJsonObject m = *s.get("org1", "payment-methods", "pm2");
            m.insert("type", storedType);
            return s.put("org1", "payment-methods", m);
        });
        // 600 is below the limit of 900, so the editor opens as a pushed page and depth 2 marks
        // it.
        _open(600);
        // A type outside the six shows its own name in the list, never a text key.
        const QString label =
            paymentMethodTypes().contains(storedType) ? kestrova::tr("pmt_" + storedType) : storedType;
        QCOMPARE(t::findByName<ui::ElidedLabel>(_row("pm2"), "paymentMethodType")->text(), label);
        QVERIFY(!label.startsWith("pmt_"));
        QVERIFY(t::click(_row("pm2")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        // With "crypto" stored, the list shows "crypto" while the editor already holds "cash";
        // saving without touching the type therefore sends "cash".
        QCOMPARE(_editor()->type(), paymentMethodTypes().contains(storedType) ? storedType : QString("cash"));
        retype(t::findByName<ui::TextField>(_editor(), "paymentMethodNameField"), typed);
        // Emptied just before the save, so the checks below see only requests that this save
        // caused.
        _f->server().clearLog();
        QVERIFY(t::click(t::findByName(_editor(), "paymentMethodSave")));
        if (sent.isEmpty()) {
            QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("name_required"); }));
            QCOMPARE(_w.nav->depth(), 2); // the form stays
            QVERIFY(_f->server().log("PATCH", "/payment-methods/pm2").isEmpty());
            return;
        }
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QCOMPARE(_f->server().log("PATCH", "/payment-methods/pm2").first().object(), sent);
    }

    // Without an answer the creation is queued, the page closes as after a success and the queued
    // row shows; the replay delivers it once.
    void offlineCreationIsQueuedAndReplayedOnce() {
        _open(600);
        // The script stays in force until it is cleared, so it has to be removed before the
        // replay.
        _f->server().script("POST", "/payment-methods", drop());
        QVERIFY(t::click(t::findByName(_tab, "paymentMethodAdd")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        retype(t::findByName<ui::TextField>(_editor(), "paymentMethodNameField"), "Click");
        QVERIFY(t::click(t::findByName(_editor(), "paymentMethodSave")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QCOMPARE(Offline::instance().queue().size(), 1);
        QVERIFY(t::waitUntil([&] { return _tab->methods().size() == 4; }));
        // The fourth row is a local one, told from stored methods by its _queued mark.
        QVERIFY(std::any_of(_tab->methods().cbegin(), _tab->methods().cend(),
                            [](const QJsonObject& m) { return m.value("_queued") == QJsonValue(true); }));

        _f->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        int delivered = 0;
        // The log also keeps attempts that were dropped. The first try counts as 0 and the replay
        // as 1, so a second delivery would give 2.
        for (const dev::LoggedRequest& r : _f->server().log("POST", "/payment-methods"))
            if (!r.dropped) ++delivered;
        QCOMPARE(delivered, 1);
        // Counts stored records as well as requests, so a creation applied twice would show here
        // as 2.
        const int named = _f->server().withData([](dev::DevServer& s) {
            int n = 0;
            for (const QJsonValue& v : s.collection("org1", "payment-methods"))
                n += v.toObject().value("name") == "Click";
            return n;
        });
        QCOMPARE(named, 1);
    }
};

} // namespace kestrova::testing

// Supplies main() and runs the private slots; the moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(kestrova::testing::TestPaymentMethods)
#include "tst_paymentmethods.moc"
