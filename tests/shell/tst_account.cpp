// The header's shop switcher, profile sheet and shift status; the more page with sign-out; the
// profile page. All against the development server in-process.
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "core/startup/KestrovaApp.h"
#include "shell/HeaderViews.h"
#include "shell/HomeShell.h"
#include "shell/MoreScreen.h"
#include "shell/NavBadges.h"
#include "shell/ProfileScreen.h"
#include "shell/ShopSwitcher.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QFile>
#include <QtTest>

// Signs in against a local server, drives the shell's account widgets with real clicks and keys,
// then compares what the screen shows with the server's request log, the Session, Store and Api
// singletons and the files on disk. Tests of the whole app go through showApp, while page tests
// put one screen in a TestWindow. Work behind a click finishes on later turns of the event loop,
// so results are polled with waitUntil, and settle gives unwanted effects time to appear before
// their absence is checked. Server scripts are set before the action that meets them. The metatype
// declaration lets a Script be a column in the data tables.
Q_DECLARE_METATYPE(kestrova::dev::Script)

using namespace kestrova;
using kestrova::testing::answerScript;
using kestrova::testing::await;
using kestrova::testing::delayScript;
using kestrova::testing::dropScript;

// QtTest runs the private slots as tests, calling a slot once per row when a matching _data slot
// exists. The helpers at the end stand under plain private so that they are not run as tests.
// Session, Store and NavBadges are process-wide, so a test may rely only on what init and its own
// body set up, not on an earlier test.
class TestAccount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }
    // Runs before every test and every data row. A failed check here makes QtTest skip the test
    // body, so tests can use the fixture without checking it again.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        // A fresh store in memory for each row keeps one row's secrets from reaching the next.
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        NavBadges::resetForTests();
    }
    // QtTest calls this even after a failed check has left the test early, so tests need no
    // clean-up of their own. Widgets go first because they read Store and Session; the server
    // fixture goes last because everything else may still refer to it.
    void cleanup() {
        _root.reset();
        _win.reset();
        Store::resetForTests();
        NavBadges::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // ---- shop switcher ----

    void switchRunsInOrderAndBuildsTheNewShopsShell() {
        showApp(1200);
        await(Store::instance().sync());
        QVERIFY(QFile::exists(_app->filePath("catalog")));
        QCOMPARE(Session::instance().locationId(), QString("loc1"));
        // Marks where the switch begins in the log. Sign-in and the awaited first sync lie before
        // this index, so their requests are not taken for the new shop's.
        const int before = int(_app->server().log().size());
        auto* switcher = ui::testing::findByName(shell(), "shopSwitcher");
        QVERIFY(ui::testing::click(switcher));
        QWidget* row = nullptr;
        // The list appears some time after the click, so the lookup is repeated; the assignment
        // inside the condition keeps the widget that was found.
        QVERIFY(ui::testing::waitUntil([&] { return (row = ui::testing::findByText(&*_root, "Moda Boutique")); }));
        QVERIFY(ui::testing::findByText(&*_root, "gulzor.", false)); // the current shop is listed too
        ui::testing::click(row); // the entry under its label takes the click
        // The screen key carries the shop's id, so reaching this value shows that a shell for org2
        // has replaced the one for org1.
        QVERIFY(ui::testing::waitUntil([&] { return _root->screenKey() == "shell:org2"; }));
        QCOMPARE(Session::instance().orgId(), QString("org2"));
        QVERIFY(Session::instance().locationId().isEmpty()); // org2's membership names none
        // The new shop's sync starts once its catalog file has been read beside the UI thread.
        QVERIFY(ui::testing::waitUntil([&] {
            const auto log = _app->server().log();
            for (int i = before; i < log.size(); ++i)
                if (log[i].method == "GET" && log[i].route == "/products") return true;
            return false;
        }));
        // The memberships, the switch, and only then the new shop's reads with the new token. The
        // old shop's polls (the dashboard's figures) may go out meanwhile and are not counted.
        QStringList order;
        // Holds the authorization header of the switch request, which still carries the old token.
        // It is the reference for recognising requests made with the new one.
        QByteArray switchedWith;
        const auto log = _app->server().log();
        const QStringList counted{"/auth/me/memberships", "/auth/me/active-org", "/products"};
        for (int i = before; i < log.size(); ++i) {
            if (!counted.contains(log[i].route)) continue;
            const QString r = log[i].method + " " + log[i].route;
            if (r == "POST /auth/me/active-org") {
                // The extra parentheses keep the commas of the braced initializer from being read
                // as separators between macro arguments.
                QCOMPARE(log[i].object(), (QJsonObject{{"orgId", "org2"}}));
                switchedWith = log[i].headers.value("authorization");
            }
            // Folds a run of equal requests into one entry: memberships, switch, products,
            // products becomes three entries. The positions checked below therefore do not depend
            // on how many pages or retries a step takes.
            if (order.isEmpty() || order.last() != r) order << r;
        }
        QCOMPARE(order.value(0), QString("GET /auth/me/memberships"));
        QCOMPARE(order.value(1), QString("POST /auth/me/active-org"));
        const int products = int(order.indexOf("GET /products"));
        // indexOf gives -1 when no such request was made, so this one comparison demands both that
        // products were read and that the read came after the entries at 0 and 1.
        QVERIFY(products > 1);
        bool newToken = false;
        for (int i = before; i < log.size(); ++i)
            if (log[i].route == "/products" && log[i].headers.value("authorization") != switchedWith) newToken = true;
        QVERIFY(newToken);
        // A request is logged before its answer has reached the Store, so the products may still
        // be on their way here; the wait runs only if the list is empty.
        QVERIFY(!Store::instance().products().isEmpty() || ui::testing::waitUntil([] { return !Store::instance().products().isEmpty(); }));
        QCOMPARE(Store::instance().products().first().value("id").toString().isEmpty(), false);
    }

    // While a switch runs the switcher is greyed: no second shop can be chosen over it.
    void theSwitcherIsGreyedWhileASwitchRuns() {
        showApp(1200);
        // Holding the answer back for 400 ms leaves a window in which the running switch can be
        // observed.
        _app->server().script("POST", "/auth/me/active-org", delayScript(400));
        await(Store::instance().sync());
        QVERIFY(clickWhenShown(shell(), "shopSwitcher"));
        // The switch replaces the shell, which can delete this switcher. QPointer turns null in
        // that case, so the check below fails cleanly instead of reading a dead widget.
        QPointer<QWidget> switcher = ui::testing::findByName(shell(), "shopSwitcher");
        QWidget* row = nullptr;
        QVERIFY(ui::testing::waitUntil(
            [&] { return (row = ui::testing::findByText(&*_root, "Moda Boutique")); }));
        ui::testing::click(row);
        // The logged request is the sign that the switch is under way while its answer is still
        // held back.
        QVERIFY(ui::testing::waitUntil(
            [&] { return !_app->server().log("POST", "/auth/me/active-org").isEmpty(); }));
        QVERIFY(switcher && !switcher->isEnabled());
        QVERIFY(ui::testing::waitUntil([&] { return _root->screenKey() == "shell:org2"; }));
        QCOMPARE(_app->server().log("POST", "/auth/me/active-org").size(), 1);
    }

    // Covers a dropped connection, a refusal and two successful statuses with a part missing: the
    // first 200 answer has an org but no token, the second a token but no org. The refusal's own
    // message is passed through to the user, while the others use translated texts.
    void aFailedOrIncompleteSwitchChangesNothing_data() {
        QTest::addColumn<dev::Script>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("no network") << dropScript() << kestrova::tr("need_online");
        QTest::newRow("refused") << answerScript(403, QJsonObject{{"message", "Not a member"}}) << QString("Not a member");
        QTest::newRow("no token") << answerScript(200, QJsonObject{{"org", QJsonObject{{"id", "org2"}}}, {"user", QJsonObject{}}})
                                  << kestrova::tr("shop_switch_bad_answer");
        QTest::newRow("no shop") << answerScript(200, QJsonObject{{"token", "t2"}, {"user", QJsonObject{}}})
                                 << kestrova::tr("shop_switch_bad_answer");
    }
    void aFailedOrIncompleteSwitchChangesNothing() {
        QFETCH(dev::Script, script);
        QFETCH(QString, message);
        signIn();
        await(Store::instance().sync());
        const int products = int(Store::instance().products().size());
        const QString token = Api::instance().token();
        _app->server().script("POST", "/auth/me/active-org", script);
        // switchShop is called without the menu and resolves to the message to show. Everything
        // compared below was either read before this call or is fixed by the sign-in, so any
        // partial change of token, shop, location or catalog shows up.
        QCOMPARE(await(switchShop("org2")), message);
        QCOMPARE(Session::instance().orgId(), QString("org1"));
        QCOMPARE(Session::instance().locationId(), QString("loc1"));
        QCOMPARE(Api::instance().token(), token);
        QCOMPARE(int(Store::instance().products().size()), products);
        QVERIFY(QFile::exists(_app->filePath("catalog")));
    }

    // When the last shop's data cannot all be cleared, the next shop is not entered over what is
    // left: its catalog, file and cache are gone all the same, the user is signed out and told.
    void aFailingClearSignsOutWithAMessage() {
        signIn();
        await(Store::instance().sync());
        // The hook fails in the middle of the clearing. The co_return after the throw is never
        // reached, but its presence makes the lambda a coroutine, so the exception travels through
        // the task instead of being thrown at the call.
        Store::instance().addClearHook([]() -> QCoro::Task<> {
            throw DiskError("disk full");
            co_return;
        });
        QCOMPARE(await(switchShop("org2")), kestrova::tr("shop_switch_clear_failed"));
        // Unlike a refused switch, which leaves the old session in place, this one has already
        // begun to remove the old shop's data, so no session of either shop may remain.
        QVERIFY(!Session::instance().signedIn());
        QVERIFY(Api::instance().token().isEmpty());
        QVERIFY(Store::instance().products().isEmpty());
        QVERIFY(!QFile::exists(_app->filePath("catalog")));
        QVERIFY(Offline::instance().cacheIndex().isEmpty());
    }

    // In a wide window the menu is 320 wide under a switcher of 250 and takes the switcher's own
    // width at 410. A window of 650 gets the modal instead, which the 0 in the last column stands
    // for.
    void switcherListForms_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("switcher");
        QTest::addColumn<int>("menu"); // 0: the adaptive modal
        QTest::newRow("narrow switcher") << 1200 << 250 << 320;
        QTest::newRow("wide switcher") << 1200 << 410 << 410;
        QTest::newRow("phone window") << 650 << 250 << 0;
    }
    void switcherListForms() {
        QFETCH(int, window);
        QFETCH(int, switcher);
        QFETCH(int, menu);
        signIn();
        _win = std::make_unique<ui::testing::TestWindow>(window, 700);
        auto* page = new QWidget;
        auto* s = new ShopSwitcher(page);
        // The position is set by hand, without a layout, so that the switcher has an exact width
        // and a left edge of 40 to compare the menu with.
        s->setGeometry(40, 20, switcher, 40);
        _win->setContent(new ui::Navigator(new ui::AppRoute([page] { return page; })));
        _win->show();
        ui::testing::settle();
        // Spawned, not awaited: the pick ends only when the list is answered or dismissed, and the
        // test has to inspect the list while it is open.
        spawn(ShopSwitcher::pick(s));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByText(&*_win, "Moda Boutique") != nullptr; }));
        auto* nav = ui::Navigator::of(s);
        QWidget* frame = nav->top()->frame();
        if (menu) {
            // Climbs from the label to the ancestor that sits directly in the route's frame. That
            // is the menu panel, whose width and position are meant, not those of the row or the
            // label.
            QWidget* panel = ui::testing::findByText(&*_win, "Moda Boutique");
            while (panel && panel->parentWidget() != frame) panel = panel->parentWidget();
            QVERIFY(panel);
            QCOMPARE(panel->width(), menu);
            // Both left edges are converted to window coordinates because the two widgets have
            // different parents.
            QCOMPARE(panel->mapTo(_win.get(), QPoint(0, 0)).x(), s->mapTo(_win.get(), QPoint(0, 0)).x());
            QVERIFY(!ui::testing::findByName(&*_win, "adaptiveDialog"));
        } else {
            QVERIFY(ui::testing::findByName(&*_win, "adaptiveDialog"));
        }
        // Dismissing sends nothing.
        nav->top()->close();
        // Gives a wrongly triggered switch time to send its request before the log is checked for
        // none.
        ui::testing::settle();
        QVERIFY(_app->server().log("POST", "/auth/me/active-org").isEmpty());
    }

    void switcherWithoutNetworkShowsTheCurrentShopAlone() {
        signIn();
        // With the membership request dropped, the list can offer only what the session already
        // knows, which is the current shop.
        _app->server().script("GET", "/auth/me/memberships", dropScript());
        _win = std::make_unique<ui::testing::TestWindow>(1200, 700);
        auto* page = new QWidget;
        auto* s = new ShopSwitcher(page);
        s->setGeometry(40, 20, 300, 40);
        _win->setContent(new ui::Navigator(new ui::AppRoute([page] { return page; })));
        _win->show();
        spawn(ShopSwitcher::pick(s));
        auto* nav = ui::Navigator::of(s);
        // The page itself counts as one, so a depth of 2 means that the menu is open.
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 2; }));
        // Searching only the menu's frame keeps texts on the page behind it from satisfying the
        // checks.
        QWidget* menu = nav->top()->frame();
        QVERIFY(ui::testing::findByText(menu, kestrova::tr("shops")));
        QVERIFY(ui::testing::findByText(menu, "Gulzor Flowers"));
        QVERIFY(!ui::testing::findByText(menu, "Moda Boutique"));
    }

    // A label is the shop's address, a dot and the role. With isOwner set, the role "admin" is
    // shown as owner. Without an org the slug is empty and the label starts with the "." before
    // the domain. The ids are a number in one row and a string in the other, and both are
    // accepted.
    void membershipLabels_data() {
        QTest::addColumn<QJsonObject>("membership");
        QTest::addColumn<QString>("label");
        const QString dot = QString::fromUtf8(" \u00B7 ");
        QTest::newRow("owner flag wins") << QJsonObject{{"orgId", 1}, {"role", "admin"}, {"isOwner", true},
                                                        {"org", QJsonObject{{"slug", "gulzor"}}}}
                                         << "gulzor." + config::storefrontDomain() + dot + kestrova::tr("role_owner");
        QTest::newRow("no org") << QJsonObject{{"orgId", "o"}, {"role", "cashier"}}
                                << "." + config::storefrontDomain() + dot + kestrova::tr("role_cashier");
    }
    void membershipLabels() {
        QFETCH(QJsonObject, membership);
        QFETCH(QString, label);
        QCOMPARE(membershipLabel(membership), label);
        QCOMPARE(membershipsOf(QJsonArray{membership}).size(), 1);
        // One entry that is not an object voids the whole list rather than being skipped, and an
        // object in place of the array gives an empty list too.
        QVERIFY(membershipsOf(QJsonArray{membership, 3}).isEmpty());
        QVERIFY(membershipsOf(membership).isEmpty());
    }

    // ---- profile button, sheet and shift status ----

    void profileButtonShowsTheFirstName_data() {
        // The button shows the name up to the first space, and an empty name gives an empty text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::newRow("two words") << "Dilnoza Karimova" << "Dilnoza";
        QTest::newRow("none") << "" << "";
    }
    void profileButtonShowsTheFirstName() {
        QFETCH(QString, name);
        QFETCH(QString, first);
        signIn();
        await(Session::instance().mergeUser(QJsonObject{{"name", name}}));
        ProfileButton wide(true), phone(false);
        QCOMPARE(wide.text(), first);
        // Holds for the row without a name as well, so the wide form is wider by more than its
        // text.
        QVERIFY(wide.sizeHint().width() > phone.sizeHint().width());
    }

    void profileSheetOpensTheProfileInsideTheShell() {
        showApp(1200);
        QVERIFY(clickWhenShown(shell(), "profileButton"));
        QWidget* user = nullptr;
        QVERIFY(ui::testing::waitUntil([&] { return (user = ui::testing::findByName(&*_root, "sheetUser")); }));
        QVERIFY(ui::testing::findByText(user, kestrova::tr("role_owner")));
        QVERIFY(ui::testing::click(user));
        auto* hs = HomeShell::live();
        // The profile is pushed on the shell's inner navigator, which goes from 1 to 2, while the
        // app's own navigator stays at 1. That is what keeps the header on screen, now with the
        // profile's title.
        QVERIFY(ui::testing::waitUntil([&] { return hs->inner()->depth() == 2; }));
        QCOMPARE(_root->navigator()->depth(), 1);
        QCOMPARE(hs->headerTitle(), kestrova::tr("v3_my_profile"));
        QVERIFY(ui::testing::findByName(hs->inner(), "profileScreen"));
        QVERIFY(!ui::testing::findByName(hs->inner(), "profileAppBar")); // embedded
    }

    void shiftStatusFollowsTheShopSettings_data() {
        QTest::addColumn<QString>("org");
        QTest::addColumn<bool>("shown");
        QTest::newRow("shifts on") << "org1" << true;
        QTest::newRow("shifts off") << "org2" << false;
    }
    void shiftStatusFollowsTheShopSettings() {
        QFETCH(QString, org);
        QFETCH(bool, shown);
        // Signs straight in to the row's shop, because the two shops differ in whether shifts are
        // turned on.
        await(Session::instance().signIn(_app->signIn("demo@kestrova.app", org)));
        await(Store::instance().sync());
        int taps = 0;
        ShiftStatus status([&taps] { ++taps; });
        QCOMPARE(status.shown(), shown);
        // A hidden status reports an empty size hint, so it claims no room in the header.
        QCOMPARE(status.sizeHint().isEmpty(), !shown);
        if (shown) {
            QCOMPARE(status.open(), Store::instance().shift().has_value());
            QCOMPARE(status.text(), kestrova::tr(status.open() ? "shift_is_open" : "shift_is_closed"));
            status.click();
            status.setTapEnabled(false);
            status.click();
            // Of the two clicks only the first counts, since the second comes after taps were
            // turned off.
            QCOMPARE(taps, 1);
        }
    }

    // ---- more page and sign-out ----

    void signOutAsksOnlyWithQueuedTillEntries_data() {
        // The answer column holds the object name of the dialog button to press and stays empty
        // where no dialog is expected.
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("answer"); // the dialog's button, when it asks
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("nothing queued") << false << "" << true;
        QTest::newRow("queued, declined") << true << "confirmCancel" << false;
        QTest::newRow("queued, confirmed") << true << "confirmOk" << true;
    }
    void signOutAsksOnlyWithQueuedTillEntries() {
        QFETCH(bool, queued);
        QFETCH(QString, answer);
        QFETCH(bool, signedOut);
        signIn();
        await(Store::instance().sync());
        if (queued) {
            // A shift opening without an answer waits in the outbox.
            _app->server().script("POST", "/shifts/open", dropScript());
            // The dropped request leaves the opening as the single outbox entry, which is what
            // makes the sign-out ask first.
            await(Store::instance().openShift(1000));
            QCOMPARE(Store::instance().outbox().size(), 1);
        }
        _win = std::make_unique<ui::testing::TestWindow>(1000, 700);
        _win->setContent(new ui::Navigator(new ui::AppRoute([] { return new MoreScreen(); })));
        _win->show();
        QVERIFY(clickWhenShown(&*_win, "moreSignOut"));
        if (queued) {
            QWidget* button = nullptr;
            QVERIFY(ui::testing::waitUntil([&] { return (button = ui::testing::findByName(&*_win, answer)); }));
            QVERIFY(ui::testing::findByText(&*_win, kestrova::tr("sign_out_queue")));
            QVERIFY(ui::testing::click(button));
        }
        // When the user declines, this condition is true from the start, so it proves nothing by
        // itself. The settle that follows gives a mistaken sign-out time to happen before the
        // state is compared.
        QVERIFY(ui::testing::waitUntil([&] { return Session::instance().signedIn() != signedOut; }));
        ui::testing::settle();
        QCOMPARE(Session::instance().signedIn(), !signedOut);
        // Catalog and session files share the fate of the sign-in: both are gone after a sign-out
        // and both are still there after a declined one.
        QCOMPARE(QFile::exists(_app->filePath("catalog")), !signedOut);
        QCOMPARE(QFile::exists(_app->filePath("session")), !signedOut);
        QCOMPARE(Store::instance().outbox().size(), queued ? 1 : 0); // the outbox stays either way
        // Signing out is local: no logout request is sent in any of the rows.
        QCOMPARE(_app->server().log("POST", "/auth/logout").size(), 0);
    }

    void signOutGoesOnWhenAClearStepFails() {
        signIn();
        await(Store::instance().sync());
        // Throws a general exception rather than a DiskError, so the flow has to get past more
        // than disk failures.
        Store::instance().addClearHook([]() -> QCoro::Task<> {
            throw std::runtime_error("cart file locked");
            co_return;
        });
        auto* more = new MoreScreen;
        // Nothing is queued, so the flow runs to its end without a dialog and can be awaited
        // directly. The page is deleted only afterwards because the flow was given a pointer to
        // it.
        await(signOutFlow(more));
        delete more;
        QVERIFY(!Session::instance().signedIn());
        // A sync left scheduled would run later for a user who is no longer signed in.
        QVERIFY(!Store::instance().syncScheduled());
    }

    void moreRowsReadTheStore() {
        signIn();
        auto* more = new MoreScreen;
        // The page is shown without a window or parent here, so the test has to own it.
        std::unique_ptr<QWidget> owner(more);
        more->show();
        // Looks the row up again on every call. Store changes replace the rows, so a pointer kept
        // from an earlier call could refer to a deleted tile.
        auto sync = [&] {
            ui::testing::settle(); // rows replaced on a change go at the next turn
            return ui::testing::findByName<ui::ListTile>(more, "moreSync")->subtitleLabel()->text();
        };
        QCOMPARE(sync(), kestrova::tr("never"));
        await(Store::instance().sync());
        ui::testing::settle();
        auto* location = ui::testing::findByName<ui::ListTile>(more, "moreLocation");
        QVERIFY(location);
        const int locations = int(Store::instance().locations().size());
        QCOMPARE(location->subtitleLabel()->text() == "...", false);
        // The row offers itself as clickable only when there is a choice, so with a single
        // location it keeps the ordinary cursor.
        QCOMPARE(ui::testing::findByName(more, "moreLocation")->cursor().shape() == Qt::PointingHandCursor,
                 locations >= 2);
        _app->server().script("POST", "/shifts/open", dropScript());
        // An opening with 0 is queued like any other and brings the pending count in the sync row
        // to 1.
        await(Store::instance().openShift(0));
        QVERIFY(sync().endsWith(kestrova::tr("pending_count") + ": 1"));
    }

    // ---- profile ----

    void profileValidation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("emailError");
        // Names are measured after trimming: " D " counts one letter and is too short, while "Di"
        // is enough. An e-mail may be empty, but otherwise needs a dot after the at sign and no
        // white space. The row with both wrong shows that the checks do not stop at the first
        // error.
        const QString shortName = kestrova::tr("ac_name_short"), bad = kestrova::tr("ac_email_bad");
        QTest::newRow("one letter between spaces") << " D " << "" << shortName << "";
        QTest::newRow("two letters") << "Di" << "" << "" << "";
        QTest::newRow("empty e-mail is fine") << "Dilnoza" << "" << "" << "";
        QTest::newRow("no dot after the at sign") << "Dilnoza" << "d@mail" << "" << bad;
        QTest::newRow("white space") << "Dilnoza" << "d il@mail.uz" << "" << bad;
        QTest::newRow("both wrong") << "D" << "@x.y" << shortName << bad;
        QTest::newRow("valid") << "Dilnoza K" << "dk@mail.uz" << "" << "";
    }
    void profileValidation() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, nameError);
        QFETCH(QString, emailError);
        signIn();
        auto* screen = showProfile();
        auto* nameField = ui::testing::findByName<ui::TextField>(screen, "profileNameField");
        auto* emailField = ui::testing::findByName<ui::TextField>(screen, "profileEmailField");
        nameField->setText(name);
        emailField->setText(email);
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "profileSave")));
        const bool valid = nameError.isEmpty() && emailError.isEmpty();
        // Only a valid form leads to a request whose end can be awaited. For the others the settle
        // below is the time in which a wrongly sent request would show up.
        if (valid) QVERIFY(ui::testing::waitUntil([&] { return !screen->saving() && !screen->dirty(); }));
        ui::testing::settle();
        QCOMPARE(nameField->error(), nameError);
        QCOMPARE(emailField->error(), emailError);
        const auto sent = _app->server().log("PATCH", "/users/me");
        QCOMPARE(sent.size(), valid ? 1 : 0);
        if (valid) {
            // The whole form is sent, not just the edited field, so the stored phone is in the
            // body although the test never types it. An empty e-mail is left out altogether.
            QJsonObject body{{"name", name.trimmed()}, {"phone", "+998901234567"}};
            if (!email.isEmpty()) body.insert("email", email);
            QCOMPARE(sent.first().object(), body);
            QCOMPARE(Session::instance().user().value("name").toString(), name.trimmed());
        }
    }

    // Accounts made from a phone number carry a generated e-mail address. The page shows it as an
    // empty field, and saving neither sends it back nor reports it as cleared.
    void profilePayloadAndPlaceholderEmail() {
        const QString placeholder = "998901234567@" + config::phoneAccountEmailDomain();
        QVERIFY(isPhonePlaceholderEmail(placeholder));
        QVERIFY(!isPhonePlaceholderEmail(QJsonValue()));
        // The two blank fields are treated differently: the e-mail key is absent, while the phone
        // is written as null. White space alone counts as blank.
        QCOMPARE(profilePayload(" A ", " ", ""), (QJsonObject{{"name", "A"}, {"phone", QJsonValue::Null}}));
        signIn();
        await(Session::instance().mergeUser(QJsonObject{{"email", placeholder}}));
        auto* screen = showProfile();
        QVERIFY(ui::testing::findByName<ui::TextField>(screen, "profileEmailField")->text().isEmpty());
        auto* phone = ui::testing::findByName<ui::TextField>(screen, "profilePhoneField");
        // Emptying the phone also makes the form dirty, without which the save button would stay
        // disabled.
        phone->setText("");
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "profileSave")));
        QVERIFY(ui::testing::waitUntil([&] { return !_app->server().log("PATCH", "/users/me").isEmpty(); }));
        QCOMPARE(_app->server().log("PATCH", "/users/me").first().object(),
                 (QJsonObject{{"name", "Dilnoza Karimova"}, {"phone", QJsonValue::Null}}));
    }

    void textTypedDuringASaveStaysUnsaved() {
        signIn();
        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        // Long enough for the test to type more text before the answer arrives.
        slow.delayMs = 300;
        _app->server().script("PATCH", "/users/me", slow);
        auto* screen = showProfile();
        auto* nameField = ui::testing::findByName<ui::TextField>(screen, "profileNameField");
        auto* save = ui::testing::findByName<ui::Button>(screen, "profileSave");
        QVERIFY(!save->isEnabled());
        nameField->setText("Dilnoza K");
        QVERIFY(save->isEnabled());
        QVERIFY(ui::testing::click(save));
        // The saving state must be set within the click itself, before the event loop turns again,
        // or a second click could start another save.
        QVERIFY(screen->saving());
        nameField->setText("Dilnoza Kar");
        QVERIFY(!save->isEnabled()); // disabled while the save runs, whatever is typed
        QVERIFY(ui::testing::waitUntil([&] { return !screen->saving(); }));
        QCOMPARE(_app->server().log("PATCH", "/users/me").first().object().value("name").toString(), QString("Dilnoza K"));
        QCOMPARE(nameField->text(), QString("Dilnoza Kar"));
        // After a save the page compares its fields with what was sent, not with what they hold
        // when the answer comes. "Dilnoza K" was sent and "Dilnoza Kar" is in the field, so the
        // page is still dirty.
        QVERIFY(screen->dirty());
        QVERIFY(save->isEnabled());
        // Typing back what was sent makes the page clean again.
        nameField->setText("Dilnoza K");
        QVERIFY(!save->isEnabled());
    }

    // Both conflicts answer 409 and differ only in the server's message, from which the page tells
    // which field is taken. Any other failure gets the general text.
    void profileSaveFailures_data() {
        QTest::addColumn<dev::Script>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("offline") << dropScript() << kestrova::tr("ac_offline_profile");
        QTest::newRow("e-mail taken") << answerScript(409, QJsonObject{{"message", "Email already in use"}}) << kestrova::tr("ac_email_taken");
        QTest::newRow("phone taken") << answerScript(409, QJsonObject{{"message", "Phone is already registered"}}) << kestrova::tr("ac_phone_taken");
        QTest::newRow("other") << answerScript(500) << kestrova::tr("ac_profile_error");
    }
    void profileSaveFailures() {
        QFETCH(dev::Script, script);
        QFETCH(QString, toast);
        signIn();
        _app->server().script("PATCH", "/users/me", script);
        auto* screen = showProfile();
        ui::testing::findByName<ui::TextField>(screen, "profileNameField")->setText("Someone Else");
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "profileSave")));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByText(&*_win, toast) != nullptr; }));
        // The typed name stays in the form, ready for another try, while the session keeps the old
        // one.
        QVERIFY(screen->dirty());
        QVERIFY(ui::testing::findByName(screen, "profileSave")->isEnabled());
        QCOMPARE(Session::instance().user().value("name").toString(), QString("Dilnoza Karimova"));
        // A failed profile save is not put in the offline queue, not even when the network was
        // missing.
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    // A profile save or a password change holds its page: a back press waits for the answer.
    void profileWritesHoldThePage_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::newRow("profile") << "/users/me"
                                 << "profileNameField"
                                 << "profileSave";
        QTest::newRow("password") << "/users/me/password"
                                  << "profilePasswordField"
                                  << "profilePasswordSave";
    }
    void profileWritesHoldThePage() {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, button);
        signIn();
        _app->server().script("PATCH", path, delayScript(400));
        _win = std::make_unique<ui::testing::TestWindow>(1100, 900);
        // An empty page lies underneath, so a back press would have somewhere to go if the profile
        // did not hold it.
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _win->setContent(nav);
        _win->show();
        auto* screen = new ProfileScreen(false);
        // Becomes null if the page is popped and deleted after all, so the wait below fails
        // instead of touching freed memory.
        QPointer<ProfileScreen> page = screen;
        // The task is passed as a parameter, not captured: parameters are moved into the
        // coroutine's frame, while captures belong to the temporary lambda and would be gone after
        // the first suspension. The wrapper also drops the route's result.
        spawn([](QCoro::Task<QVariant> pushed) -> QCoro::Task<> { co_await std::move(pushed); }(
                                                   nav->push(new ui::AppRoute([screen] { return screen; }))),
              "profile page");
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 2; }));
        ui::testing::settle();
        // The same text passes both checks, being a valid name and longer than the eight
        // characters a password needs.
        ui::testing::findByName<ui::TextField>(screen, field)->setText("Dilnoza Karimova-Sobirova");
        auto* save = ui::testing::findByName<ui::Button>(screen, button);
        QVERIFY(ui::testing::click(save));
        QVERIFY(ui::testing::waitUntil([&] { return !_app->server().log("PATCH", path).isEmpty(); }));
        QVERIFY(ui::isHeld(screen) && !save->isEnabled());
        // Escape is the back press, sent while the answer is still held back for 400 ms.
        ui::testing::key(_win.get(), Qt::Key_Escape);
        QVERIFY(ui::testing::waitUntil([&] { return page && !ui::isHeld(page); }));
        // Integer division keeps the first digit of the status, so 200 and 204 both give 2.
        QCOMPARE(_app->server().log("PATCH", path).first().status / 100, 2);
        // The page is still open after the hold has ended, so the back press was swallowed and not
        // merely postponed.
        QCOMPARE(nav->depth(), 2);
        QCOMPARE(_app->server().log("PATCH", path).size(), 1);
    }

    void passwordChange_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");
        QTest::newRow("seven") << "1234567" << false;
        // One space, six digits and one space make eight characters. Passwords are counted and
        // sent as typed, unlike names, which are trimmed.
        QTest::newRow("eight with spaces") << " 234567 " << true;
    }
    void passwordChange() {
        QFETCH(QString, password);
        QFETCH(bool, sent);
        signIn();
        auto* screen = showProfile();
        auto* field = ui::testing::findByName<ui::TextField>(screen, "profilePasswordField");
        field->setText(password);
        QVERIFY(ui::testing::click(ui::testing::findByName(screen, "profilePasswordSave")));
        // The page empties the field once the change has gone through, which serves as the sign of
        // success.
        if (sent) QVERIFY(ui::testing::waitUntil([&] { return field->text().isEmpty(); }));
        ui::testing::settle();
        const auto log = _app->server().log("PATCH", "/users/me/password");
        QCOMPARE(log.size(), sent ? 1 : 0);
        QCOMPARE(field->error(), sent ? QString() : kestrova::tr("ac_password_min"));
        if (sent) QCOMPARE(log.first().object(), (QJsonObject{{"newPassword", password}}));
    }

private:
    // Clicks the named widget once layouts have placed and shown it.
    static bool clickWhenShown(QWidget* root, const QString& name) {
        // The more page follows Store and Session, so a row may be rebuilt between finding and
        // clicking it: look it up afresh on every try until a click lands.
        return ui::testing::waitUntil([&] {
            QWidget* w = ui::testing::findByName(root, name);
            // The steps run from left to right, so a missing widget ends the try before it is
            // used. A width below the minimum size hint means that no layout has placed the widget
            // yet. The click's own result decides whether to try again.
            return w && w->isVisible() && w->width() >= w->minimumSizeHint().width() && ui::testing::click(w);
        });
    }
    // Uses the fixture's default account, which starts in org1 at loc1; several tests compare
    // against these values.
    void signIn() { await(Session::instance().signIn(_app->signIn())); }
    void showApp(int width) {
        signIn();
        _root = std::make_unique<KestrovaApp>();
        _root->resize(width, 800);
        _root->show();
        // The shell exists before its first page does, so all three are awaited before a test
        // looks for widgets in the header.
        QVERIFY(ui::testing::waitUntil([&] { return shell() && HomeShell::live() && HomeShell::live()->page(); }));
    }
    // Looked up on every call because a switch of shops replaces the shell; null until showApp has
    // created the app.
    QWidget* shell() { return _root ? _root->findChild<QWidget*>("homeShell") : nullptr; }
    // Call after signIn, since the form is filled from the session's user. The navigator takes the
    // screen over through the route, so the returned pointer is valid only while _win lives.
    ProfileScreen* showProfile() {
        _win = std::make_unique<ui::testing::TestWindow>(1100, 900);
        auto* screen = new ProfileScreen(false);
        _win->setContent(new ui::Navigator(new ui::AppRoute([screen] { return screen; })));
        _win->show();
        ui::testing::settle();
        return screen;
    }

    // Members are destroyed in reverse order, so even without cleanup the windows would go before
    // the plugin doubles and the server fixture.
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<KestrovaApp> _root;
    std::unique_ptr<ui::testing::TestWindow> _win;
};

// Supplies main with a QApplication, which the widgets need. The moc output is included afterwards
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAccount)
#include "tst_account.moc"
