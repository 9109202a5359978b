// The shift bar against the development server: when it shows, and opening a shift online,
// offline and refused.
#include "../core/tst_store_support.h"

#include "core/Api.h"
#include "core/Ids.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "till/shift/ShiftBar.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/TextField.h"

#include <QJsonDocument>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// The shop's "shiftsEnabled": absent when null.
void _setShiftsEnabled(dev::DevServer& server, const QJsonValue& value) {
    // The callback edits a copy of the organization, so nothing changes on the server until put()
    // stores the whole object again.
    server.withData([&](dev::DevServer& s) {
        QJsonObject org = *s.get("", "organizations", "org1");
        QJsonObject settings = org.value("settings").toObject();
        // Null takes the key out instead of storing a JSON null, which is how the "missing" row
        // gets a shop that never had the setting.
        if (value.isNull()) settings.remove("shiftsEnabled");
        else settings.insert("shiftsEnabled", value);
        // toObject() returned a copy, so the edited settings have to go back into the organization
        // before it is stored.
        org.insert("settings", settings);
        return s.put("", "organizations", org);
    });
}

} // namespace

// Each test signs in against a fresh server, prepares it, syncs the Store and then builds a window
// around a real ShiftBar. The order matters: the server has to hold its settings, shifts and
// scripted answers before the step that reads them, and the bar is built from what the Store knows
// after the sync.
class TestShiftBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() {
        // QtTest runs init() and cleanup() around each data row too, so no row sees the shift or
        // the scripted answer of the row before it.
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
    }
    void cleanup() {
        // The window goes first, so the widgets in it are destroyed while the fixture they were
        // used with still exists.
        _win.reset();
        _f.reset();
    }

    void showsOnlyWhileShiftsAreOnAndNoneIsOpen_data() {
        QTest::addColumn<QJsonValue>("enabled");
        QTest::addColumn<bool>("openShift");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on, none open") << QJsonValue(true) << false << true;
        QTest::newRow("on, one open") << QJsonValue(true) << true << false;
        QTest::newRow("off") << QJsonValue(false) << false << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Null) << false << false;
    }
    void showsOnlyWhileShiftsAreOnAndNoneIsOpen() {
        QFETCH(QJsonValue, enabled);
        QFETCH(bool, openShift);
        QFETCH(bool, shown);
        _setShiftsEnabled(_f->server(), enabled);
        if (openShift)
            _f->server().withData([](dev::DevServer& s) {
                return s.insert("org1", "shifts", QJsonObject{{"id", "sh9"}, {"status", "open"}, {"locationId", "loc1"}});
            });
        await(Store::instance().sync());
        // The rule is checked twice: as the static answer before any widget exists, and below as
        // the visibility of the bar built from it.
        QCOMPARE(ShiftBar::wanted(), shown);
        _show();
        // isVisible() is also false while the window itself is hidden, so this check means
        // something only because _show() has shown the window.
        QCOMPARE(_bar()->isVisible(), shown);
    }

    void openingAShift_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // 0: the connection is dropped; else the scripted status (201: the route)
        QTest::addColumn<QString>("toast");
        QTest::newRow("online, grouped digits") << "15 000" << 201 << "";
        QTest::newRow("online, plain digits") << "15000" << 201 << "";
        QTest::newRow("online, empty field") << "" << 201 << "";
        QTest::newRow("offline") << "15000" << 0 << "";
        QTest::newRow("refused") << "15000" << 409 << "A shift is already open here";
    }
    void openingAShift() {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, toast);
        // Synced before the answer is scripted; the scripts below touch the opening request alone.
        await(Store::instance().sync());
        _f->server().clearLog();
        // For 201 nothing is scripted and the development server's own route opens the shift.
        if (answer == 0)
            _f->server().script("POST", "/shifts/open", dev::Script{dev::Script::Action::Drop, 0, {}, 0, -1});
        else if (answer != 201)
            _f->server().script("POST", "/shifts/open",
                                dev::Script{dev::Script::Action::Answer, answer, QJsonObject{{"message", toast}}, 0, -1});
        _show();
        QWidget* field = askCash();
        t::type(field, typed);
        QVERIFY(t::click(t::findByName(_win.get(), "cashOk")));

        const auto posts = [&] { return _f->server().log("POST", "/shifts/open"); };
        // The click only starts the request. A refused opening never puts a shift into the Store,
        // so that row waits for the message; the others, offline included, wait for the shift.
        QVERIFY(t::waitUntil([&] {
            return answer == 409 ? t::findByText(_win.get(), toast) != nullptr : Store::instance().shift().has_value();
        }));
        // An empty field counts as 0, and "15 000" has to arrive as the same number as "15000".
        const double expectedCash = typed.isEmpty() ? 0 : 15000;
        // Whole objects are compared, so an additional key in the body would fail too. The dropped
        // request is checked as well: the server logs it although it gives no answer.
        QCOMPARE(posts().first().object(), (QJsonObject{{"locationId", "loc1"}, {"openingCash", expectedCash}}));
        const std::optional<QJsonObject>& shift = Store::instance().shift();
        // Refused means no shift and a bar that still offers to open one. The checks further down
        // read the shift, hence the early return.
        if (answer == 409) {
            QVERIFY(!shift);
            QVERIFY(_bar()->isVisible());
            return;
        }
        QVERIFY(shift);
        QCOMPARE(shift->value("openingCash").toDouble(), expectedCash);
        // Offline, the shift is made on the till with a local id and the "_local" mark. Online it
        // has the server's id, and a missing mark reads as false.
        QCOMPARE(isLocalId(shift->value("id").toString()), answer == 0);
        QCOMPARE(shift->value("_local").toBool(), answer == 0);
        // Store's notice reaches the bar from the event loop, not inside the write.
        QVERIFY(t::waitUntil([&] { return !_bar()->isVisible(); }));
        // The offline opening waits in the outbox as one entry; the online one leaves nothing to
        // send.
        QCOMPARE(Store::instance().outbox().size(), answer == 0 ? 1 : 0);
        // No word either way: neither the service's message nor the offline one.
        QCOMPARE(t::findByText(_win.get(), kestrova::tr("need_online")), nullptr);
    }

    void cancellingChangesNothing() {
        await(Store::instance().sync());
        _show();
        QWidget* field = askCash();
        t::type(field, "500");
        QVERIFY(t::click(t::findByName(_win.get(), "cashCancel")));
        t::settle();
        // Waits until no request is under way, so that an opening sent by mistake would be in the
        // log before the log is checked.
        QVERIFY(t::waitUntil([] { return Api::inFlightForTests() == 0; }));
        QVERIFY(_f->server().log("POST", "/shifts/open").isEmpty());
        QVERIFY(!Store::instance().shift());
        QVERIFY(_bar()->isVisible());
    }

private:
    // Puts the bar at the top of a page inside a Navigator, the stretch taking the remaining
    // height. Call it after the sync and before _bar() or askCash(), which search this window.
    void _show() {
        _win = std::make_unique<t::TestWindow>(1000, 600);
        _win->setContent(new ui::Navigator(new ui::AppRoute([] {
            auto* page = new QWidget;
            auto* col = new QVBoxLayout(page);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(new ShiftBar);
            col->addStretch(1);
            return page;
        })));
        _win->show();
        t::settle();
    }
    // The lookup has to find the bar while it is hidden as well, since callers ask the result for
    // isVisible().
    QWidget* _bar() { return t::findByName(_win.get(), "shiftBar"); }
    // Opens the cash dialog; its field has the focus.
    QWidget* askCash() {
        // Null tells the caller that the button could not be clicked or, further down, that the
        // wrong dialog came up.
        if (!t::click(t::findByName(_win.get(), "shiftBarOpen"))) return nullptr;
        QWidget* field = nullptr;
        t::waitUntil([&] {
            field = t::findByName(_win.get(), "cashField");
            return field && field->isVisible();
        });
        if (field) {
            auto* hint = t::findByName(_win.get(), "cashHint");
            // The hint text tells the dialog for opening a shift from another one that has the
            // same field name.
            auto* label = dynamic_cast<ui::Label*>(hint);
            if (!label || label->text() != kestrova::tr("open_shift_hint")) return nullptr;
        }
        return field;
    }

    // Members are destroyed in reverse order, so the window would go before the fixture even
    // without cleanup().
    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<t::TestWindow> _win;
};

// Widgets need a full application object, so this is not the guiless variant of the macro.
QTEST_MAIN(TestShiftBar)
#include "tst_shiftbar.moc"
