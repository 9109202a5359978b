// Brands and couriers driven as a user would against the development server: the lists, the
// dialogs' writes (what is sent and what is left out), the PIN rule, and the courier link copied
// through the clipboard plug-in and renewed by the service.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"

#include "catalog/settings/Brands.h"
#include "catalog/settings/Couriers.h"
#include "core/Config.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace kestrova;
namespace t = kestrova::ui::testing;

// Works the brand and courier tabs through clicks and typed text, then checks the server's request
// log, the tab's own list and the toast. `_open` must come first in a test that uses a tab,
// because it sets the window, navigator and tab that the other helpers read. `_openRow` or
// `_openNew` then puts a dialog on the navigator, `_fill` types into it, and `_answer` presses a
// button and waits for the dialog to go. Scripts that change the server's answers are set before
// the press they are meant for, and the log is cleared wherever a later check counts requests from
// that point on.
class TestCouriers : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::AppFixture> _app;
    // Records what the app hands to the platform; the link test reads its `shared` list.
    std::unique_ptr<testing::PluginDoubles> _plugins;
    // `_nav` and `_tab` are not cleared when this is reset, so they may be used only between
    // `_open` and the reset.
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    QWidget* _tab = nullptr;

    // The tab is made before its route so that its typed pointer is at hand, and the route's
    // factory just returns it; the factory must therefore run once only. Returns null when the
    // loading does not end in time. A failed load ends the loading too, so the error text can be
    // checked after this call.
    template <class Tab> Tab* _open() {
        _win = std::make_unique<t::TestWindow>(900, 800);
        auto* tab = new Tab;
        _tab = tab;
        _nav = new ui::Navigator(new ui::AppRoute([tab] { return tab; }));
        _win->setContent(_nav);
        _win->show();
        if (!t::waitUntil([tab] { return !tab->isLoading(); })) return nullptr;
        t::settle();
        return tab;
    }
    // Depth 1 is the tab's own page, so whatever lies above it counts as the dialog. Null means
    // that the dialog has closed, which is what `_answer` waits for.
    QWidget* _dialog() { return _nav->depth() > 1 ? _nav->top()->content() : nullptr; }
    // A row of the list now shown (rows of an earlier load are discarded, new ones laid out first).
    QWidget* _row(const QString& name) {
        for (QWidget* w : _tab->findChildren<QWidget*>(name))
            if (w->isVisible() && !ui::isDiscarded(w) && w->height() > 0) return w;
        return nullptr;
    }
    // The row is waited for because an earlier dialog may have set off a new reading of the list.
    // It is looked up again for the click, since the widget found by the wait may have been
    // replaced by then.
    bool _openRow(const QString& name) {
        if (!t::waitUntil([&] { return _row(name) != nullptr; })) return false;
        return t::click(_row(name)) && t::waitUntil([&] { return _dialog() != nullptr; });
    }
    bool _openNew() {
        return t::click(t::findByName(_tab, "catalogFab")) && t::waitUntil([&] { return _dialog() != nullptr; });
    }
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its following
    // lines still run.
    void _fill(const char* field, const QString& text) {
        auto* f = t::findByName<ui::TextField>(_dialog(), field);
        QVERIFY(f);
        // An existing record's field already holds text, which would otherwise mix with what is
        // typed.
        f->lineEdit()->clear();
        t::type(f->lineEdit(), text);
    }
    // Fits only presses that close the dialog. Where the dialog must stay, as after a refusal, the
    // tests click the button directly and check `_dialog()` themselves.
    bool _answer(const char* button) {
        return t::click(t::findByName(_dialog(), button)) && t::waitUntil([&] { return _dialog() == nullptr; });
    }
    // Gives an empty string when no toast is up, so a text left over from an earlier one cannot
    // satisfy a wait.
    QString _toast() {
        auto* area = ui::ToastArea::of(_tab);
        return area->isShowing() ? area->text() : QString();
    }
    // Reads the record from the server's data and not from the tab's list, so a check can compare
    // the two. An unknown id gives an empty object.
    QJsonObject _courier(const QString& id) {
        return _app->server().withData([&](dev::DevServer& s) { return s.get("org1", "couriers", id).value_or(QJsonObject()); });
    }

private slots:
    void initTestCase() { t::init(); }
    // Each test, and each data row, gets its own server and plug-in doubles, so records and
    // scripts of one do not reach the next. When the fixture is not ready, Qt Test skips the test
    // function.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        setLanguage(QStringLiteral("en"));
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
    }
    // Takes things down in the reverse order of init(). The window goes first, and events are run
    // once more while the doubles and the server still exist, so that work left over from closing
    // still finds them.
    void cleanup() {
        _win.reset();
        t::settle();
        _plugins.reset();
        _app.reset();
    }

    void pinRule_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("valid");
        // The leading zero shows that a PIN is text: read as a number, 0427 would become 427 and
        // lose a digit.
        QTest::newRow("four digits") << "0427" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("three digits") << "123" << false;
        QTest::newRow("letters") << "12a4" << false;
        // Four Arabic-Indic digits. QChar::isDigit() accepts them, so a rule built on length and
        // isDigit() would pass this row; only 0 to 9 count.
        QTest::newRow("other digits") << QString::fromUtf8("١٢٣٤") << false;
    }
    void pinRule() {
        QFETCH(QString, pin);
        QFETCH(bool, valid);
        QCOMPARE(validCourierPin(pin), valid);
    }

    // The steps share one server and one tab, and each builds on the one before: the created brand
    // makes the list four long, and the deletion at the end brings it back to three.
    void brandWrites() {
        QVERIFY(_open<BrandsTab>());
        QVERIFY(t::findByName(_tab, "brandRow_br1"));

        QVERIFY(_openNew());
        _fill("brandName", "  Flora  ");
        QVERIFY(_answer("brandSave"));
        QVERIFY(t::waitUntil([&] { return _app->server().log("POST", "/brands").size() == 1; }));
        // The spaces around the name are trimmed, and the description that was never filled in is
        // absent from the body instead of being sent as null.
        QCOMPARE(_app->server().log("POST", "/brands").first().object(), (QJsonObject{{"name", "Flora"}}));

        QVERIFY(_openRow("brandRow_br1"));
        t::findByName<ui::TextField>(_dialog(), "brandDescription")->lineEdit()->clear();
        QVERIFY(_answer("brandSave"));
        QVERIFY(t::waitUntil([&] { return _app->server().log("PATCH", "/brands/br1").size() == 1; }));
        // On a change the emptied description goes as an explicit null, unlike on creation, and
        // the name is sent although it was not touched.
        QCOMPARE(_app->server().log("PATCH", "/brands/br1").first().object(),
                 (QJsonObject{{"name", "Gulzor Select"}, {"description", QJsonValue::Null}}));

        auto* tab = static_cast<BrandsTab*>(_tab);
        // Waits for a list that shows both writes, the fourth brand and the emptied description.
        // Going on earlier could open a row that the reload is about to replace.
        QVERIFY(t::waitUntil([&] { return tab->brands().size() == 4 && tab->brands().first().value("description").isNull(); }));
        t::settle();
        // A cleared name sends nothing, and the list is read again.
        _app->server().clearLog();
        QVERIFY(_openRow("brandRow_br2"));
        _fill("brandName", "   ");
        QVERIFY(_answer("brandSave"));
        QVERIFY(t::waitUntil([&] { return !_app->server().log("GET", "/brands").isEmpty(); }));
        // The wait for the GET comes first: the list is read after the dialog has been dealt with,
        // so by now a PATCH would be in the log.
        QCOMPARE(_app->server().log("PATCH", "/brands/br2").size(), 0);

        // Dismissing sends and reloads nothing.
        _app->server().clearLog();
        QVERIFY(_openRow("brandRow_br2"));
        QVERIFY(_answer("brandCancel"));
        // Gives a request that should not be sent the time to turn up before the log is checked
        // for being empty.
        t::settle();
        QVERIFY(_app->server().log().isEmpty());

        QVERIFY(_openRow("brandRow_br3"));
        QVERIFY(_answer("brandDelete"));
        QVERIFY(t::waitUntil([&] { return tab->brands().size() == 3; }));
        QCOMPARE(_app->server().log("DELETE", "/brands/br3").size(), 1);
    }

    // A dialog's write runs while the dialog stays: its button greyed, Escape ignored; once the
    // service answers the dialog closes and the list is read again.
    void aDialogHoldsWhileItsWriteRuns_data() {
        // A row names the tab, the record, the button to press and the one request that this press
        // must make.
        QTest::addColumn<bool>("couriers");
        QTest::addColumn<QString>("row"); // empty: the add button
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("new brand") << false << ""
                                   << "brandSave"
                                   << "POST"
                                   << "/brands";
        QTest::newRow("brand change") << false << "brandRow_br1"
                                      << "brandSave"
                                      << "PATCH"
                                      << "/brands/br1";
        QTest::newRow("brand deletion") << false << "brandRow_br3"
                                        << "brandDelete"
                                        << "DELETE"
                                        << "/brands/br3";
        QTest::newRow("new courier") << true << ""
                                     << "courierSave"
                                     << "POST"
                                     << "/couriers";
        QTest::newRow("courier change") << true << "courierRow_cr1"
                                        << "courierSave"
                                        << "PATCH"
                                        << "/couriers/cr1";
        QTest::newRow("courier link") << true << "courierRow_cr1"
                                      << "courierNewLink"
                                      << "POST"
                                      << "/couriers/cr1/regenerate-token";
        QTest::newRow("courier deletion") << true << "courierRow_cr2"
                                          << "courierDelete"
                                          << "DELETE"
                                          << "/couriers/cr2";
    }
    void aDialogHoldsWhileItsWriteRuns() {
        QFETCH(bool, couriers);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, method);
        QFETCH(QString, path);
        // The two tabs are different types, so both results are cast to a common pointer type for
        // the conditional expression.
        QVERIFY(couriers ? static_cast<QWidget*>(_open<CouriersTab>())
                         : static_cast<QWidget*>(_open<BrandsTab>()));
        QVERIFY(row.isEmpty() ? _openNew() : _openRow(row));
        // A new record needs a name, and a courier also a valid PIN; without them the press would
        // be refused and no request would be there to watch. Existing records are sent as they
        // stand.
        if (row.isEmpty()) {
            _fill(couriers ? "courierName" : "brandName", "Bobur");
            if (couriers) _fill("courierPin", "0427");
        }
        const QString list = couriers ? "/couriers" : "/brands";
        // The delayed answer opens a gap in which the request is already logged but not yet
        // answered; the checks on the held dialog run in that gap.
        _app->server().script(method, path, testing::delayScript(400));
        _app->server().clearLog();
        // Turns null by itself when the dialog is destroyed, which is how the closing is seen
        // further down.
        QPointer<QWidget> dialog = _dialog();
        QWidget* trigger = t::findByName(dialog, button.toLatin1().constData());
        QVERIFY(t::click(trigger));
        QVERIFY(t::waitUntil([&] { return !_app->server().log(method, path).isEmpty(); }));
        QVERIFY(dialog && _dialog() == dialog);
        // `trigger` is a plain pointer into the dialog, so it is read only after the line above
        // has shown that the dialog is still there.
        QVERIFY(ui::isHeld(dialog) && !trigger->isEnabled());
        t::key(_win.get(), Qt::Key_Escape);
        QVERIFY(t::waitUntil([&] { return dialog.isNull(); }));
        // Closed by the answer, not by the Escape.
        QCOMPARE(_app->server().log(method, path).first().status / 100, 2);
        // The log was cleared just before the press, so a GET found here is a new reading and not
        // the one from opening the tab.
        QVERIFY(t::waitUntil([&] { return !_app->server().log("GET", list).isEmpty(); }));
        QCOMPARE(_app->server().log(method, path).size(), 1);
    }

    // Without network a new brand closes its dialog, shows in the list as queued and says so.
    void aQueuedBrandShowsAsQueued() {
        auto* tab = _open<BrandsTab>();
        QVERIFY(tab);
        // Only this POST loses its connection. Reading the list still works, so the queued brand
        // has to show up next to brands that came from the service.
        _app->server().script("POST", "/brands", testing::dropScript(-1));
        QVERIFY(_openNew());
        _fill("brandName", "Flora");
        QVERIFY(_answer("brandSave"));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("write_queued"); }));
        // The service has given this brand no id yet, so its row is found by the "local-" prefix.
        // Rows discarded by a reload are passed over, since they may still carry the same name.
        QVERIFY(t::waitUntil([&] {
            for (QWidget* w : _tab->findChildren<QWidget*>())
                if (w->objectName().startsWith("brandRow_local-") && !ui::isDiscarded(w) && w->isVisible())
                    for (ui::Label* l : w->findChildren<ui::Label*>())
                        if (l->text().contains(kestrova::tr("queued"))) return true;
            return false;
        }));
    }

    // A new link asked for offline waits in the queue: the courier shows it, and a second ask is
    // refused until it is sent.
    void aQueuedNewLinkIsNotAskedTwice() {
        QVERIFY(_open<CouriersTab>());
        _app->server().script("POST", "/couriers/cr1/regenerate-token", testing::dropScript(-1));
        QVERIFY(_openRow("courierRow_cr1"));
        QVERIFY(_answer("courierNewLink"));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("write_queued"); }));
        QCOMPARE(Offline::instance().queue().size(), 1);
        auto* tab = static_cast<CouriersTab*>(_tab);
        // The reloaded list must carry the queued mark before the row is opened again, because the
        // second ask is judged with that courier.
        QVERIFY(t::waitUntil(
            [&] { return !tab->couriers().isEmpty() && tab->couriers().first().value("_queued").toBool(); }));
        t::settle();
        QVERIFY(_openRow("courierRow_cr1"));
        // Clicked directly and not through `_answer`, since a refused ask leaves the dialog open.
        QVERIFY(t::click(t::findByName(_dialog(), "courierNewLink")));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("write_waiting"); }));
        QVERIFY(_dialog());
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

    // An empty PIN is refused for a new courier but means "unchanged" for an existing one. A PIN
    // that is filled in must keep the rule in both cases.
    void courierSaveRules_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QJsonObject>("sent"); // empty: refused with "courier_pin_need"
        QTest::newRow("new without pin") << false << "" << "" << QJsonObject();
        QTest::newRow("new with three digits") << false << "" << "123" << QJsonObject();
        QTest::newRow("new with letters") << false << "" << "12ab" << QJsonObject();
        QTest::newRow("new") << false << "+998 90 000 00 00" << "0427"
                             << QJsonObject{{"name", "Bobur"}, {"phone", "+998 90 000 00 00"}, {"pin", "0427"}};
        // The body holds neither a "pin" nor a "phone" key: empty fields are left out, not sent as
        // empty strings.
        QTest::newRow("existing keeps its pin") << true << "" << "" << QJsonObject{{"name", "Bobur"}};
        QTest::newRow("existing with a bad pin") << true << "" << "99" << QJsonObject();
        QTest::newRow("existing with a new pin") << true << "+998 91" << "5555"
                                                 << QJsonObject{{"name", "Bobur"}, {"phone", "+998 91"}, {"pin", "5555"}};
    }
    void courierSaveRules() {
        QFETCH(bool, existing);
        QFETCH(QString, phone);
        QFETCH(QString, pin);
        QFETCH(QJsonObject, sent);
        QVERIFY(_open<CouriersTab>());
        QVERIFY(existing ? _openRow("courierRow_cr1") : _openNew());
        _fill("courierName", "Bobur");
        _fill("courierPhone", phone);
        _fill("courierPin", pin);
        // Drops the requests made while opening the tab, so that the log holds only what the press
        // on save causes.
        _app->server().clearLog();
        QVERIFY(t::click(t::findByName(_dialog(), "courierSave")));
        const QString method = existing ? "PATCH" : "POST";
        const QString path = existing ? "/couriers/cr1" : "/couriers";
        if (sent.isEmpty()) {
            QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("courier_pin_need"); }));
            QVERIFY(ui::ToastArea::of(_tab)->isError());
            // Refused before sending: the dialog stays with what was typed.
            QVERIFY(_dialog());
            QCOMPARE(t::findByName<ui::TextField>(_dialog(), "courierName")->text(), QString("Bobur"));
            // Lets a late request arrive before the log is required to be empty.
            t::settle();
            QVERIFY(_app->server().log().isEmpty());
            return;
        }
        QVERIFY(t::waitUntil([&] { return _dialog() == nullptr; }));
        QVERIFY(t::waitUntil([&] { return _app->server().log("GET", "/couriers").size() == 1; }));
        QCOMPARE(_app->server().log(method, path).size(), 1);
        // Whole objects are compared, so a key too many fails the test just as a missing one does.
        QCOMPARE(_app->server().log(method, path).first().object(), sent);
        // The PIN is never read back.
        QVERIFY(!_app->server().log("GET", "/couriers").first().json().toString().contains("0427"));
    }

    void courierLinkIsCopiedAndRenewed() {
        QVERIFY(_open<CouriersTab>());
        QVERIFY(_openRow("courierRow_cr1"));
        QVERIFY(t::findByName(_dialog(), "courierPinKeep"));
        QVERIFY(_answer("courierCopyLink"));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("link_copied"); }));
        QVERIFY(!ui::ToastArea::of(_tab)->isError());
        QCOMPARE(_plugins->shared.size(), 1);
        QCOMPARE(_plugins->shared[0].value("method").toString(), QString("shareText"));
        // The copied link is the web app's base address, "/courier/" and the courier's token.
        QCOMPARE(_plugins->shared[0].value("text").toString(), config::webAppBaseUrl() + "/courier/a1b2c3d4e5f60718");
        // Copying only reads the token; it must not ask the service for a new one.
        QCOMPARE(_app->server().log("POST", "/couriers/cr1/regenerate-token").size(), 0);

        QVERIFY(_openRow("courierRow_cr1"));
        QVERIFY(_answer("courierNewLink"));
        auto* tab = static_cast<CouriersTab*>(_tab);
        // Waits for the new token in the tab's list and not just for the request, because the
        // dialog is opened again from that list.
        QVERIFY(t::waitUntil([&] {
            return !tab->couriers().isEmpty() &&
                   tab->couriers().first().value("token").toString() != "a1b2c3d4e5f60718";
        }));
        t::settle();
        const QJsonObject renewed = _app->server().log("POST", "/couriers/cr1/regenerate-token").first().object();
        QCOMPARE(renewed, QJsonObject());
        // Taken from the server's record, so the second copied link is checked against what the
        // service holds and not against the tab's own data.
        const QString token = _courier("cr1").value("token").toString();
        QVERIFY(token != "a1b2c3d4e5f60718");
        // Renewing copies nothing by itself; a later copy gives the new link.
        QCOMPARE(_plugins->shared.size(), 1);
        QVERIFY(_openRow("courierRow_cr1"));
        QVERIFY(_answer("courierCopyLink"));
        QVERIFY(t::waitUntil([&] { return _plugins->shared.size() == 2; }));
        QCOMPARE(_plugins->shared[1].value("text").toString(), config::webAppBaseUrl() + "/courier/" + token);
    }

    void failuresShowTheServiceMessage() {
        QVERIFY(_open<CouriersTab>());
        // The refusal is scripted for one answer only, and its message must reach the toast word
        // for word.
        _app->server().script("DELETE", "/couriers/cr2",
                              dev::Script{dev::Script::Action::Answer, 409, QJsonObject{{"message", "Courier has open orders"}}, 0, 1});
        QVERIFY(_openRow("courierRow_cr2"));
        QVERIFY(t::click(t::findByName(_dialog(), "courierDelete")));
        QVERIFY(t::waitUntil([&] { return _toast() == "Courier has open orders"; }));
        QVERIFY(ui::ToastArea::of(_tab)->isError());
        // The dialog stays for another choice; the next press sends the deletion again.
        QVERIFY(t::waitUntil(
            [&] { return _dialog() && t::findByName(_dialog(), "courierDelete")->isEnabled(); }));
        QVERIFY(_answer("courierCancel"));
        QVERIFY(t::findByName(_tab, "courierRow_cr2"));
    }

    void emptyAndFailedLists() {
        // Emptied before the tab is opened, because the tab reads its list on opening.
        _app->server().withData([](dev::DevServer& s) { s.collection("org1", "brands") = QJsonArray(); });
        QVERIFY(_open<BrandsTab>());
        QCOMPARE(t::findByName<ui::Label>(_tab, "catalogListMessage")->text(), kestrova::tr("no_brands"));
        // The first tab is taken down completely before the second one is opened in the same test.
        _win.reset();
        t::settle();
        _app->server().script("GET", "/couriers", dev::Script{dev::Script::Action::Answer, 500,
                                                             QJsonObject{{"message", "Service down"}}, 0, -1});
        QVERIFY(_open<CouriersTab>());
        // The label that tells of an empty list also carries the service's message when the
        // reading fails.
        QCOMPARE(t::findByName<ui::Label>(_tab, "catalogListMessage")->text(), QString("Service down"));
    }
};

QTEST_MAIN(TestCouriers)
#include "tst_couriers.moc"
