/*
 * Drives the signed-in shell in a test window against a development server and checks what it
 * shows and requests as width, tab, role, language and answers change. Most tests sign in, call
 * show(), then reach the widgets through HomeShell::live() and wait for conditions instead of
 * fixed times. Session, store, badges and secure store are process-wide, so init() and cleanup()
 * reset them around each test. Pages are pushed on one of two stacks: the root navigator that
 * holds the shell, or from 700 px the shell's inner one. bump() makes a cached answer stale, and
 * onScreen() compares real screen pixels.
 */
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/HeaderViews.h"
#include "shell/HomeShell.h"
#include "shell/Logo.h"
#include "shell/NavBadges.h"
#include "shell/SideMenu.h"
#include "shell/SplitView.h"
#include "shell/kit/Table.h"
#include "ui/Modals.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/Testing.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

// Lets a scripted answer travel as a column of a data-driven test.
Q_DECLARE_METATYPE(kestrova::dev::Script)

using namespace kestrova;
using kestrova::testing::answerScript;
using kestrova::testing::await;

namespace {

// The text is also the object name, so findByName() can look the widget up. It is returned without
// a parent, so whoever receives it has to take it over.
QWidget* labelled(const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(text);
    return l;
}

// Runs the task detached and sets the flag when it ends. For pushPage() that is when the page has
// closed, so a test can wait for the closing without blocking on the task.
void track(QCoro::Task<> task, std::shared_ptr<bool> done) {
    // The lambda captures nothing on purpose: the closure is gone when this statement ends, while
    // parameters are kept in the coroutine's frame for as long as it runs.
    spawn([](QCoro::Task<> t, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), std::move(done)));
}

} // namespace

// "home" for the demo owner: a tab whose page has no text field.
constexpr int _quietTab = 1;

class TestHomeShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }
    // The singletons keep their state from test to test, so they are reset once the server, the
    // plugin doubles and an empty in-memory secure store are in place.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        NavBadges::resetForTests();
    }
    // The window goes first, because the shell in it uses the singletons that are reset next; the
    // server goes last.
    void cleanup() {
        _win.reset();
        Store::resetForTests();
        NavBadges::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // Null permissions leave the role its own tabs, while an array takes their place. Each row
    // gives the expected keys in menu order, so a change of order fails as well as a missing tab.
    void tabListOverRolesPermissionsAndSettings_data() {
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QJsonValue>("permissions");
        QTest::addColumn<QStringList>("keys");
        const QJsonValue none(QJsonValue::Null);
        QTest::newRow("owner, flower shop, shifts on")
            << "org1" << "owner" << none
            << QStringList{"till", "home", "orders", "products", "sales", "bouquets", "inventory", "stocktakes",
                           "purchases", "suppliers", "expenses", "shifts", "customers", "inquiries", "analytics",
                           "reports", "settings"};
        QTest::newRow("admin, clothing, shifts off")
            << "org2" << "admin" << none
            << QStringList{"till", "home", "orders", "products", "sales", "inventory", "stocktakes", "purchases",
                           "suppliers", "expenses", "customers", "inquiries", "analytics", "reports", "settings"};
        QTest::newRow("cashier: till alone") << "org1" << "cashier" << none << QStringList{"till"};
        QTest::newRow("warehouse") << "org1" << "warehouse" << none << QStringList{"products", "stocktakes"};
        // An empty array is not the same as null: null gives this cashier the till, the empty
        // array only the "more" entry.
        QTest::newRow("only more") << "org1" << "cashier" << QJsonValue(QJsonArray{}) << QStringList{"more"};
        // The one permission brings two tabs, with "home" put in front of the tab it names.
        QTest::newRow("sales: home first") << "org1" << "cashier" << QJsonValue(QJsonArray{"sales"})
                                           << QStringList{"home", "sales"};
        QTest::newRow("pos and analytics") << "org1" << "cashier" << QJsonValue(QJsonArray{"pos", "analytics"})
                                           << QStringList{"till", "home", "analytics"};
        // The permission is granted but this shop has no such tab, so the list ends up empty;
        // "more" does not step in as it does for an empty array.
        QTest::newRow("bouquets outside a flower shop") << "org2" << "cashier" << QJsonValue(QJsonArray{"bouquets"})
                                                        << QStringList{};
        QTest::newRow("shifts switched off") << "org2" << "cashier" << QJsonValue(QJsonArray{"shifts"})
                                             << QStringList{};
    }
    // Signs in twice. The first time the account keeps its own role, so that the sync can bring
    // the shop's settings; the second time the same answer carries the role and permissions of the
    // row. tabList() is static and reads this state, so no shell is built.
    void tabListOverRolesPermissionsAndSettings() {
        QFETCH(QString, org);
        QFETCH(QString, role);
        QFETCH(QJsonValue, permissions);
        QFETCH(QStringList, keys);
        QJsonObject answer = _app->signIn("demo@kestrova.app", org);
        await(Session::instance().signIn(answer));
        await(Store::instance().sync());
        QJsonObject user = answer.value("user").toObject();
        user.insert("role", role);
        user.insert("permissions", permissions);
        answer.insert("user", user);
        await(Session::instance().signIn(answer));
        QStringList got;
        for (const ShellTab& t : HomeShell::tabList()) got << t.key;
        QCOMPARE(got, keys);
    }

    void emptyTabListShowsTheMorePage() {
        signInAs("org2", "cashier", QJsonArray{"bouquets"});
        // The role refresh at start would bring the demo user's own role back.
        _app->server().script("GET", "/auth/me", answerScript(500));
        show(1200);
        // The shell must cope with having no tab at all: it still has a page, and index-based
        // calls such as selectTab() have nothing to select.
        QVERIFY(shell()->keys().isEmpty());
        QVERIFY(ui::testing::waitUntil([&] { return shell()->page() && shell()->page()->objectName() == "moreScreen"; }));
    }

    void pushPageByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("699") << 699;
        QTest::newRow("700") << 700;
    }
    // pushPage() is given two builders and uses one of them. Below 700 px the first goes on the
    // root navigator and covers the shell; from 700 px the second goes on the inner stack beside
    // the menu, and the header takes the title key. Either way the task ends when the page closes,
    // by pop() in the narrow row and by the change of tab in the wide one.
    void pushPageByWidth() {
        QFETCH(int, width);
        signIn();
        show(width);
        auto done = std::make_shared<bool>(false);
        track(HomeShell::pushPage(shell()->page(), [] { return labelled("phone"); }, "help",
                                  [] { return labelled("wide"); }),
              done);
        ui::testing::settle();
        auto* root = ui::Navigator::rootOf(shell());
        if (width < 700) {
            // The shell's own route counts, so 2 means the shell and one page above it.
            QCOMPARE(root->depth(), 2);
            QCOMPARE(qobject_cast<ui::AppRoute*>(root->top())->maxWidth(), 640.0);
            QVERIFY(ui::testing::findByName(&*_win, "phone"));
            root->pop();
        } else {
            // The root stays at 1 here: the page is inside the shell, not over it.
            QCOMPARE(root->depth(), 1);
            QCOMPARE(shell()->inner()->depth(), 2);
            QCOMPARE(shell()->headerTitle(), kestrova::tr("help"));
            // A nested page brings its own title and gives the outer one back when it closes.
            auto nested = std::make_shared<bool>(false);
            track(HomeShell::pushPage(shell(), [] { return labelled("p2"); }, "nav_settings", [] { return labelled("w2"); }),
                  nested);
            ui::testing::settle();
            QCOMPARE(shell()->headerTitle(), kestrova::tr("nav_settings"));
            shell()->inner()->pop();
            QVERIFY(ui::testing::waitUntil([&] { return *nested; }));
            QCOMPARE(shell()->headerTitle(), kestrova::tr("help"));
            // Switching tabs closes what was pushed.
            shell()->selectTab(1);
        }
        // Holds for both widths: whatever closed the page must have ended its task, and the title
        // then belongs to the selected tab again.
        QVERIFY(ui::testing::waitUntil([&] { return *done; }));
        QCOMPARE(shell()->headerTitle(), kestrova::tr(shell()->selectedKey()));
    }

    void openTabClosesEverythingAbove() {
        signIn();
        show(1200);
        auto* root = ui::Navigator::rootOf(shell());
        // Fills both stacks: this page goes on the inner one and the dialog below on the root, so
        // each has a depth of 2.
        spawn(HomeShell::pushPage(shell(), [] { return labelled("p"); }, "help", [] { return labelled("w"); }));
        auto dialog = ui::showDialog(shell(), [] { return labelled("dialog"); }, ui::ModalOptions{true, {}, true});
        ui::testing::settle();
        QCOMPARE(root->depth(), 2);
        // Called from within the pushed page with a key no tab has. Everything above the tab must
        // close all the same, while the selection stays on the till.
        HomeShell::openTab(shell()->inner()->top()->content(), "nope");
        ui::testing::settle();
        QCOMPARE(root->depth(), 1);
        QCOMPARE(shell()->inner()->depth(), 1);
        QCOMPARE(shell()->selectedKey(), QString("till"));
        HomeShell::openTab(shell(), "customers");
        QCOMPARE(shell()->selectedKey(), QString("customers"));
    }

    // The split view widens by the room left beside the menu, so with the menu collapsed a window
    // 1232 − 1076 = 156 px narrower is enough.
    void panesFromTheMenuWidth_data() {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<int>("from");
        QTest::newRow("expanded") << false << 1232;
        QTest::newRow("collapsed") << true << 1076;
    }
    void panesFromTheMenuWidth() {
        QFETCH(bool, collapsed);
        QFETCH(int, from);
        signIn();
        // Put in place before the shell is built, which picks it up while starting; the wait after
        // show() is for that.
        if (collapsed) _plugins->preferences.insert("menu_collapsed", true);
        // Starts one pixel under the limit and is then resized to it, so both sides of the edge
        // are checked on the same split view.
        show(from - 1);
        QVERIFY(ui::testing::waitUntil([&] { return shell()->collapsed() == collapsed; }));
        shell()->selectTab(int(shell()->keys().indexOf("customers")));
        ui::testing::settle();
        auto* split = ui::testing::findByName<SplitView>(shell(), "splitView_customers");
        QVERIFY(split);
        QVERIFY(!split->wide());
        // The pointer to the split view is used again after this, so the view has to adapt to the
        // new width and not be replaced.
        _win->resize(from, 800);
        QVERIFY(ui::testing::waitUntil([&] { return split->wide(); }));
        QCOMPARE(ui::testing::findByName(shell(), "sideMenu")->width(),
                 collapsed ? SideMenu::collapsedWidth : SideMenu::expandedWidth);
    }

    void menuBetween700And999IsCollapsedWithoutToggle() {
        signIn();
        show(900);
        auto* menu = ui::testing::findByName(shell(), "sideMenu");
        QCOMPARE(menu->width(), SideMenu::collapsedWidth);
        QVERIFY(!ui::testing::findByName(menu, "menuToggle"));
        _win->resize(1100, 800);
        // The menu is looked up afresh on each try, since the one found at 900 px need not be the
        // one shown at 1100.
        QVERIFY(ui::testing::waitUntil([&] {
            auto* m = ui::testing::findByName(shell(), "sideMenu");
            return m && m->width() == SideMenu::expandedWidth && ui::testing::findByName(m, "menuToggle");
        }));
        QVERIFY(ui::testing::click(ui::testing::findByName(ui::testing::findByName(shell(), "sideMenu"), "menuToggle")));
        QVERIFY(shell()->collapsed());
        // The shell collapses at once, but the preference is written a little later, hence the
        // wait.
        QVERIFY(ui::testing::waitUntil([&] { return _plugins->preferences.value("menu_collapsed") == QVariant(true); }));
    }

    // Each row but the first breaks one condition, and that alone must keep the page from being
    // reloaded when its data has gone stale.
    void staleReloadGates_data() {
        QTest::addColumn<QString>("gate");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("all hold") << "" << true;
        QTest::newRow("field focused") << "focus" << false;
        QTest::newRow("page pushed") << "page" << false;
        QTest::newRow("dialog open") << "dialog" << false;
        QTest::newRow("tab shown more than 5 s before") << "late" << false;
        QTest::newRow("within 20 s of the last reload") << "recent" << false;
    }
    // Fills the cache, closes the gate of the row, then lets bump() make the cached answer stale.
    // The outcome is read from counters: reloadCounter() tells whether the page was reloaded,
    // staleChecks() whether the shell got as far as deciding.
    void staleReloadGates() {
        QFETCH(QString, gate);
        QFETCH(bool, reloads);
        // The test sets the time itself, so that the 5 s and 20 s limits are reached by
        // advanceForTests() and not by a slow machine.
        Clock::setForTests(QDateTime::currentDateTime());
        signIn();
        show(1200);
        // The till keeps its search field focused, which rightly holds a reload back: use a tab
        // without a text field.
        shell()->selectTab(_quietTab);
        const QString path = "/customers";
        QJsonObject query{{"search", "Stale"}};
        // This first read puts the answer in the cache. bump() repeats the same path and query,
        // and without a cached answer there would be nothing to go stale.
        await(Api::instance().get(path, query));
        QLineEdit* field = nullptr;
        if (gate == "focus") {
            field = new QLineEdit(shell()->page());
            field->show();
            // Qt gives a widget keyboard focus only in the active window, so the window is
            // activated before the wait for hasFocus().
            _win->activateWindow();
            field->setFocus();
            QVERIFY(ui::testing::waitUntil([&] { return field->hasFocus(); }));
        } else if (gate == "page") {
            spawn(HomeShell::pushPage(shell(), [] { return labelled("p"); }, "help", [] { return labelled("w"); }));
        } else if (gate == "dialog") {
            spawn([](QWidget* ctx) -> QCoro::Task<> {
                auto t = ui::showDialog(ctx, [] { return labelled("d"); });
                co_await std::move(t);
            }(shell()));
        } else if (gate == "late") {
            // One millisecond past the 5 s during which a newly shown tab may still be reloaded.
            Clock::advanceForTests(5001);
        } else if (gate == "recent") {
            // A first reload starts the 20 s period, and 19 s later it is still running. Those 19
            // s would also break the 5 s condition, so the tab is selected again to start that one
            // anew; only the 20 s limit is then left to hold the reload back.
            bump(0);
            QVERIFY(ui::testing::waitUntil([&] { return shell()->reloadCounter() == 1; }));
            Clock::advanceForTests(19000);
            shell()->selectTab(_quietTab);
        }
        ui::testing::settle();
        // Read after the setup, as the "recent" row has already had one reload and starts from 1
        // and not 0.
        const int before = shell()->reloadCounter();
        const int checksBefore = shell()->staleChecks();
        const QString pageBefore = shell()->pageKey();
        // The "recent" row has added customer 0 during its setup, so it adds customer 1 here.
        bump(gate == "recent" ? 1 : 0);
        if (reloads) {
            QVERIFY(ui::testing::waitUntil([&] { return shell()->reloadCounter() == before + 1; }));
            // A reload gives the page a new key, so it is built afresh and not merely counted.
            QVERIFY(shell()->pageKey() != pageBefore);
        } else {
            // The check may already have run while the stale answer was read on a slow machine.
            QVERIFY(ui::testing::waitUntil([&] { return shell()->staleChecks() > checksBefore; }));
            // The check has been counted by now; settling gives a reload it might have started the
            // time to show up in the counter.
            ui::testing::settle();
            QCOMPARE(shell()->reloadCounter(), before);
        }
        // cleanup() does not touch the clock, so the real time is brought back here.
        Clock::reset();
    }

    // The clock is not advanced between the two changes. Should the second one get a check of its
    // own, that check falls within 20 s of the first reload and may not reload again, so the
    // counter ends at 1 in either case.
    void twoStaleNotificationsLeadToOneCheck() {
        Clock::setForTests(QDateTime::currentDateTime());
        signIn();
        show(1200);
        shell()->selectTab(_quietTab);
        await(Api::instance().get("/customers", QJsonObject{{"search", "Stale"}}));
        bump(0);
        bump(1);
        QVERIFY(ui::testing::waitUntil([&] { return shell()->reloadCounter() == 1; }));
        // The reload's own reads may bring another notification: its check ends too.
        const auto quiet = [&] { return !shell()->staleCheckPending() && Api::inFlightForTests() == 0; };
        QVERIFY(ui::testing::waitUntil(quiet));
        ui::testing::settle();
        // Asked a second time because settling runs queued events, and these can start another
        // request or check.
        QVERIFY(ui::testing::waitUntil(quiet));
        QCOMPARE(shell()->reloadCounter(), 1);
        Clock::reset();
    }

    void unauthorisedSyncSignsOutKeepingTheCatalog() {
        signIn();
        await(Store::instance().sync());
        const int products = int(Store::instance().products().size());
        QVERIFY(products > 0);
        show(1200);
        // Waits for the shell's own sync to end, so that the refusal scripted next meets the sync
        // started below.
        QVERIFY(ui::testing::waitUntil([] { return !Store::instance().syncing(); }));
        _app->server().script("GET", "/products", answerScript(401, QJsonObject{{"message", "expired"}}));
        spawn(Store::instance().sync());
        QVERIFY(ui::testing::waitUntil([&] { return !Session::instance().signedIn(); }));
        // Signing out must also use up the expiry flag and leave no later sync scheduled; the
        // products stay in the store for the next sign-in.
        QVERIFY(!Store::instance().authExpired());
        QVERIFY(!Store::instance().syncScheduled());
        QCOMPARE(int(Store::instance().products().size()), products);
    }

    // A new shell can exist before the old one is destroyed. The badges are shared, so the shell
    // that goes may stop them only if no newer one has taken its place: destroying the first
    // leaves them running, destroying the second stops them and clears live().
    void aReplacedShellLeavesTheBadgesRunning() {
        signIn();
        auto first = std::make_unique<HomeShell>();
        QVERIFY(NavBadges::instance().running());
        auto second = std::make_unique<HomeShell>();
        first.reset();
        QVERIFY(NavBadges::instance().running());
        QCOMPARE(HomeShell::live(), second.get());
        second.reset();
        QVERIFY(!NavBadges::instance().running());
        QVERIFY(!HomeShell::live());
    }

    void badgesCountFromTheServer() {
        signIn();
        _app->server().withData([](dev::DevServer& s) {
            auto& orders = s.collection("org1", "orders");
            orders = QJsonArray(); // the demo shop's own orders are not this count's
            orders.append(QJsonObject{{"id", "o1"}, {"status", "pending"}});
            orders.append(QJsonObject{{"id", "o2"}, {"status", "confirmed"}});
            orders.append(QJsonObject{{"id", "o3"}, {"status", "delivered"}});
            auto& inquiries = s.collection("org1", "inquiries");
            inquiries = QJsonArray(); // nor are the demo shop's own inquiries
            inquiries.append(QJsonObject{{"id", "i1"}, {"isRead", false}});
            return 0;
        });
        NavBadges::instance().start();
        // Pending and confirmed orders count, the delivered one does not: 1 + 1 = 2.
        QVERIFY(ui::testing::waitUntil([] { return NavBadges::instance().orders() == 2; }));
        QCOMPARE(NavBadges::instance().inquiries(), 1);
        QCOMPARE(badgeText(999), QString("999"));
        // 999 is the largest number written out; anything the badge gets above it is cut to
        // "999+".
        QCOMPARE(badgeText(1000), QString("999+"));
        // Within 3 s of the last load an unforced refresh asks nothing.
        const int asked = int(_app->server().log("GET", "/orders/stats").size());
        await(NavBadges::instance().refresh());
        QCOMPARE(int(_app->server().log("GET", "/orders/stats").size()), asked);
        // No shell was built in this test, so nothing else would stop the badges.
        NavBadges::instance().stop();
    }


    void backPopsTheInnerStackFirst() {
        signIn();
        show(1200);
        auto* root = ui::Navigator::rootOf(shell());
        auto done = std::make_shared<bool>(false);
        track(HomeShell::pushPage(shell(), [] { return labelled("p"); }, "help", [] { return labelled("w"); }), done);
        ui::testing::settle();
        QCOMPARE(shell()->inner()->depth(), 2);
        // The root is asked to go back but has only the shell. It passes the request to the inner
        // stack, which closes the page and so ends its task, while the root stays at 1.
        QVERIFY(root->maybePop());
        QVERIFY(ui::testing::waitUntil([&] { return *done; }));
        QCOMPARE(shell()->inner()->depth(), 1);
        QCOMPARE(root->depth(), 1);
        QVERIFY(!root->maybePop()); // nothing left: the shell stays
    }

    // A page pushed over the narrow shell stays open while the window widens past 700; going back
    // from it shows the wide shell on screen, not the last picture of the page.
    void backAfterWideningPaintsTheWideShell() {
        signIn();
        show(600);
        // The case depends on the page's real transition, so motion is on for this test and turned
        // off again at its end.
        ui::Motion::setEnabled(true);
        shell()->selectTab(int(shell()->keys().indexOf("settings")));
        QWidget* group = nullptr;
        QVERIFY(ui::testing::waitUntil([&] {
            return (group = ui::testing::findByName(&*_win, "settingsGroup_tab_shop")) && group->isVisible();
        }));
        QVERIFY(ui::testing::click(group));
        auto* root = ui::Navigator::rootOf(shell());
        QVERIFY(ui::testing::waitUntil([&] { return root->depth() == 2; }));
        // Waits until the page is truly on screen. If the window were resized sooner, there might
        // be no picture of the page that could wrongly remain.
        QVERIFY(ui::testing::waitUntil([&] { return onScreen(root->top()->content()); }));
        _win->resize(1400, 800);
        QVERIFY(ui::testing::waitUntil([&] { return onScreen(root->top()->content()); }));
        QVERIFY(ui::testing::click(ui::testing::findByName(root->top()->content(), "appBarLeading")));
        QVERIFY(ui::testing::waitUntil([&] { return root->depth() == 1 && shell()->wide(); }));
        // Visible widgets are not proof enough, since the window could still show the old picture.
        // onScreen() compares the screen's pixels with what menu and header paint now.
        QVERIFY(ui::testing::waitUntil([&] {
            auto* menu = ui::testing::findByName(shell(), "sideMenu");
            auto* header = ui::testing::findByName(shell(), "shellHeader");
            return menu && header && onScreen(menu) && onScreen(header);
        }));
        ui::Motion::setEnabled(false);
    }

    void tableHeadsFollowTheLanguage_data() {
        QTest::addColumn<QString>("tab");
        QTest::newRow("suppliers") << "suppliers";
        QTest::newRow("purchases") << "purchases";
        QTest::newRow("expenses") << "expenses";
        QTest::newRow("shifts") << "shifts";
    }
    // The labels start in Cyrillic script, and after the switch none of that script may remain.
    // The words themselves are not compared, so a new translation does not break the test.
    void tableHeadsFollowTheLanguage() {
        QFETCH(QString, tab);
        signIn();
        show(1400);
        // The list of tabs can grow once the shop's settings arrive, as with "shifts", so the tab
        // is awaited before its index is taken.
        QVERIFY(ui::testing::waitUntil([&] { return shell()->keys().contains(tab); }));
        shell()->selectTab(int(shell()->keys().indexOf(tab)));
        QVERIFY(ui::testing::waitUntil([&] { return !headLabels().isEmpty(); }));
        QVERIFY(headLabels().join(' ').contains(QRegularExpression("\\p{Cyrillic}")));
        await(Session::instance().setLang("en"));
        // An empty list is not accepted as a pass: while the page is being rebuilt there may be no
        // heads, and none would hold a Cyrillic letter.
        QVERIFY(ui::testing::waitUntil([&] {
            const QStringList labels = headLabels();
            return !labels.isEmpty() && !labels.join(' ').contains(QRegularExpression("\\p{Cyrillic}"));
        }));
    }

    // The language picked in the profile sheet: the header says the shift's state in it, the sheet
    // goes, and the first click on the menu opens its entry.
    void aLanguagePickedInTheProfileSheetLeavesTheMenuAtHand() {
        signIn();
        show(1400);
        QVERIFY(ui::testing::waitUntil([&] {
            auto* s = ui::testing::findByName<ShiftStatus>(shell(), "shiftStatus");
            return s && s->shown();
        }));
        auto* status = ui::testing::findByName<ShiftStatus>(shell(), "shiftStatus");
        // The demo shift may be open or closed. The key is remembered, and the same state is
        // expected again in the other language.
        const QString key = status->open() ? "shift_is_open" : "shift_is_closed";
        QCOMPARE(status->text(), kestrova::tr(key));
        QVERIFY(ui::testing::click(ui::testing::findByName(shell(), "profileButton")));
        QWidget* picker = nullptr;
        QVERIFY(ui::testing::waitUntil([&] {
            auto* sheet = ui::testing::findByName(&*_win, "profileSheet");
            return sheet && (picker = ui::testing::findByName(sheet, "languagePicker")) &&
                   picker->isVisible();
        }));
        QVERIFY(ui::testing::click(picker));
        QWidget* english = nullptr;
        QVERIFY(ui::testing::waitUntil([&] {
            return (english = ui::testing::findByName(&*_win, "language_en")) && english->isVisible();
        }));
        QVERIFY(ui::testing::click(english));
        QVERIFY(ui::testing::click(ui::testing::findByName(&*_win, "languageApply")));
        QVERIFY(ui::testing::waitUntil([] { return Session::instance().language() == "en"; }));
        // Uses the view found before the switch, so the header must retranslate it in place and
        // not replace it.
        QVERIFY(ui::testing::waitUntil([&] { return status->text() == kestrova::tr(key); }));
        // The sheet may be deleted or just hidden, and both count as gone.
        QVERIFY(ui::testing::waitUntil([&] {
            auto* sheet = ui::testing::findByName(&*_win, "profileSheet");
            return !sheet || !sheet->isVisible();
        }));
        QWidget* orders = nullptr;
        QVERIFY(ui::testing::waitUntil([&] {
            auto* menu = ui::testing::findByName(shell(), "sideMenu");
            return menu && (orders = ui::testing::findByName(menu, "menuItem_orders")) && orders->isVisible();
        }));
        // One click has to be enough: anything left of the sheet over the menu would swallow it
        // and the selection would not change.
        QVERIFY(ui::testing::click(orders));
        QCOMPARE(shell()->selectedKey(), QString("orders"));
    }

    void headerTitleReturnsWhenNarrowedBelow700() {
        signIn();
        show(1200);
        auto done = std::make_shared<bool>(false);
        track(HomeShell::pushPage(shell(), [] { return labelled("p"); }, "help", [] { return labelled("w"); }), done);
        ui::testing::settle();
        QCOMPARE(shell()->headerTitle(), kestrova::tr("help"));
        // Going under 700 px takes the inner stack away and with it the pushed page. Its task must
        // still end, or a caller awaiting it would hang, and the title goes back to that of the
        // tab.
        _win->resize(650, 800);
        QVERIFY(ui::testing::waitUntil([&] { return *done; }));
        QVERIFY(!shell()->wide());
        QCOMPARE(shell()->headerTitle(), kestrova::tr("till"));
        auto* bar = ui::testing::findByName<ui::AppBar>(shell(), "shellAppBar");
        QVERIFY(bar);
        QCOMPARE(bar->title(), kestrova::tr("till"));
    }

    void headerHoldsTheAccountViews_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("phone") << 650;
    }
    void headerHoldsTheAccountViews() {
        QFETCH(int, width);
        signIn();
        show(width);
        const bool wide = width >= 700;
        // Compares presence with the expected layout, so the view must be there when wide and must
        // also be missing on a phone.
        QCOMPARE(ui::testing::findByName(shell(), "shopSwitcher") != nullptr, wide);
        QCOMPARE(ui::testing::findByName(shell(), "shiftStatus") != nullptr, wide);
        auto* profile = ui::testing::findByName<ProfileButton>(shell(), "profileButton");
        QVERIFY(profile);
        // The profile button is in both layouts but has room for the name only in the wide one.
        QCOMPARE(profile->showsName(), wide);
        QVERIFY(ui::testing::findByName(shell(), "shellBellSlot"));
    }

    void syncBadgeCountsAndOpensTheRejectedWrites() {
        signIn();
        show(1200);
        // The shell syncs when it starts; the writes are queued after that, with the server known
        // to be reachable.
        QVERIFY(ui::testing::waitUntil([] { return !Store::instance().syncing() && Store::instance().online(); }));
        // One write waits, one was refused.
        _app->server().script("POST", "/customers", answerScript(400, QJsonObject{{"message", "bad phone"}}));
        // An answer of 400 is final: flush() moves the write to the rejected ones and does not
        // keep it for another try.
        await(Offline::instance().enqueue("POST", "/customers", QJsonObject{{"name", "A"}}, "k1"));
        await(Offline::instance().flush());
        QCOMPARE(Offline::instance().rejected().size(), 1);
        // Here the connection drops without an answer, which refuses nothing, so this write stays
        // in the queue.
        _app->server().script("POST", "/expenses", [] { dev::Script d; d.action = dev::Script::Action::Drop; return d; }());
        await(Offline::instance().enqueue("POST", "/expenses", QJsonObject{{"amount", 1}}, "k2"));
        QWidget* chip = nullptr;
        QVERIFY(ui::testing::waitUntil([&] { return (chip = ui::testing::findByName(shell(), "syncChip")); }));
        const QString dot = QString::fromUtf8(" \u00B7 ");
        // The dropped connection may or may not have marked the server as unreachable by now, so
        // the expected text takes the state as it is. When offline, the chip reads offline,
        // queued: 1 and rejected: 1, with dots between them.
        const QString online = Offline::instance().reachable() ? QString() : kestrova::tr("offline") + dot;
        QCOMPARE(ui::testing::textOf(chip), online + kestrova::tr("queued") + ": 1" + dot + kestrova::tr("rejected") + ": 1");
        QVERIFY(ui::testing::click(chip));
        QWidget* dialog = nullptr;
        QVERIFY(ui::testing::waitUntil([&] { return (dialog = ui::testing::findByName(&*_win, "rejectedDialog")); }));
        QVERIFY(ui::testing::findByText(dialog, "POST /customers"));
        QVERIFY(ui::testing::findByText(dialog, "bad phone", false));
        QVERIFY(ui::testing::click(ui::testing::findByName(dialog, "rejectedDismiss")));
        QVERIFY(ui::testing::waitUntil([] { return Offline::instance().rejected().isEmpty(); }));
        // The dialog stays, empty, until closed.
        QVERIFY(ui::testing::findByName(&*_win, "rejectedDialog"));
        QVERIFY(!ui::testing::findByName(&*_win, "rejectedDismiss"));
        QVERIFY(ui::testing::click(ui::testing::findByName(&*_win, "rejectedCancel")));
        QVERIFY(ui::testing::waitUntil([&] { return !ui::testing::findByName(&*_win, "rejectedDialog"); }));
    }

    // One pixel of window height changes two things: from 950 the entries are 40 high and the foot
    // stays put, below that they are 36 and the foot scrolls with the list.
    void menuItemHeightsAndFootByWindowHeight_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("footScrolls");
        QTest::newRow("949") << 949 << 36 << true;
        QTest::newRow("950") << 950 << 40 << false;
    }
    void menuItemHeightsAndFootByWindowHeight() {
        QFETCH(int, height);
        QFETCH(int, item);
        QFETCH(bool, footScrolls);
        signIn();
        show(1200);
        _win->resize(1200, height);
        ui::testing::settle();
        auto* menu = ui::testing::findByName(shell(), "sideMenu");
        auto* till = ui::testing::findByName(menu, "menuItem_till");
        // The size hint is 2 px more than the height of the entry itself, so 38 is expected at 949
        // and 42 at 950.
        QCOMPARE(till->sizeHint().height(), item + 2);
        auto* list = ui::testing::findByName(menu, "menuList");
        // Whether the foot scrolls is seen from the widget tree: it does when the settings entry
        // sits inside the scrolling list.
        QCOMPARE(list->isAncestorOf(ui::testing::findByName(menu, "menuSettings")), footScrolls);
    }

    void menuSelectionFadesAndTheMarkIsTheLogo() {
        signIn();
        show(1200);
        // The first sync brings the shop's settings, which may add the shifts tab and so a new menu.
        QVERIFY(ui::testing::waitUntil(
            [] { return Store::instance().syncedAt().has_value() && !Store::instance().syncing(); }));
        ui::testing::settle();
        auto* menu = ui::testing::findByName<SideMenu>(shell(), "sideMenu");
        QVERIFY(dynamic_cast<AppLogo*>(ui::testing::findByName(menu, "menuMark")));
        QCOMPARE(menu->itemFill("menuItem_till"), theme().colors.accent);
        // Turned on only now, so that the first selection already has its full colour and just the
        // coming change is animated.
        ui::Motion::setEnabled(true);
        shell()->selectTab(int(shell()->keys().indexOf("orders")));
        // The same menu moves its selection: the new fill is on its way, the old one fading.
        QCOMPARE(ui::testing::findByName<SideMenu>(shell(), "sideMenu"), menu);
        // With true, itemFill() gives the colour the entry is heading for, without it the one
        // painted now. Both are read before the event loop runs again, so the fade cannot have
        // finished.
        QCOMPARE(menu->itemFill("menuItem_orders", true), theme().colors.accent);
        QVERIFY(menu->itemFill("menuItem_orders") != theme().colors.accent);
        QVERIFY(ui::testing::waitUntil([&] {
            return menu->itemFill("menuItem_orders") == theme().colors.accent && menu->itemFill("menuItem_till").alpha() == 0;
        }));
        ui::Motion::setEnabled(false);
    }

    // An answer of the wrong shape, an error or no answer leaves the old count standing and must
    // not turn it into 0. The count from the other route is still taken over.
    void badgeCountsKeepTheirValueOnOddAnswers_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<dev::Script>("script");
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("inquiries");
        dev::Script lost;
        lost.action = dev::Script::Action::Drop;
        QTest::newRow("a list") << "/orders/stats" << answerScript(200, QJsonArray{1, 2}) << 7 << 2;
        QTest::newRow("no answer") << "/inquiries/unread-count" << lost << 7 << 9;
        QTest::newRow("an error") << "/orders/stats" << answerScript(500) << 7 << 2;
        // This answer is an object, so it is used: the missing part counts as zero and the
        // fraction is dropped, which makes 2 + 1.7 show as 3.
        QTest::newRow("no inDelivery") << "/orders/stats" << answerScript(200, QJsonObject{{"pending", 2}, {"confirmed", 1.7}}) << 3 << 2;
    }
    // Runs two rounds. The first sets known counts, 5 + 1 + 1 = 7 orders among them; the second
    // gives the odd answer on the route of the row and a good one on the other.
    void badgeCountsKeepTheirValueOnOddAnswers() {
        QFETCH(QString, route);
        QFETCH(dev::Script, script);
        QFETCH(int, orders);
        QFETCH(int, inquiries);
        signIn();
        _app->server().script("GET", "/orders/stats", answerScript(200, QJsonObject{{"pending", 5}, {"confirmed", 1}, {"inDelivery", 1}}));
        // Starts at 9 only in the row that spoils this route. A good answer in the second round
        // would say 2, so a 9 at the end can only be the kept value.
        _app->server().script("GET", "/inquiries/unread-count", answerScript(200, QJsonObject{{"count", route == "/orders/stats" ? 2 : 9}}));
        NavBadges::instance().start();
        QVERIFY(ui::testing::waitUntil([] { return NavBadges::instance().orders() == 7; }));
        _app->server().clearScripts();
        _app->server().script("GET", "/orders/stats",
                              route == "/orders/stats" ? script
                                                       : answerScript(200, QJsonObject{{"pending", 5}, {"confirmed", 1}, {"inDelivery", 1}}));
        _app->server().script("GET", "/inquiries/unread-count",
                              route == "/inquiries/unread-count" ? script : answerScript(200, QJsonObject{{"count", 2}}));
        // Past the cache, so the scripted answers are read; a forced refresh during a load joins it.
        await(Offline::instance().clearCache());
        const int asked = int(_app->server().log("GET", "/orders/stats").size());
        // Neither is awaited before both have begun, so the second finds the first still loading.
        // One more request in the log shows that they shared it.
        auto first = NavBadges::instance().refresh(true);
        auto second = NavBadges::instance().refresh(true);
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(int(_app->server().log("GET", "/orders/stats").size()), asked + 1);
        QCOMPARE(NavBadges::instance().orders(), orders);
        QCOMPARE(NavBadges::instance().inquiries(), inquiries);
        NavBadges::instance().stop();
    }

    // Counts asked for before the shop was left are dropped, and the session signed in now does
    // not join that load: it asks for its own.
    void badgesOfASessionLeftAreDropped() {
        signIn();
        await(Offline::instance().clearCache()); // past the cache, so the scripted answers are read
        dev::Script slow = answerScript(200, QJsonObject{{"pending", 9}}, 1);
        // The delay keeps the first answer on its way while the session changes and the second
        // load runs to its end.
        slow.delayMs = 300;
        _app->server().script("GET", "/orders/stats", slow);
        auto stale = NavBadges::instance().refresh(true);
        // The request has to reach the server before the session changes; otherwise the first load
        // might not belong to the old session at all.
        QVERIFY(ui::testing::waitUntil([&] { return _app->server().log("GET", "/orders/stats").size() == 1; }));
        Session::instance().nextGeneration();
        _app->server().script("GET", "/orders/stats", answerScript(200, QJsonObject{{"pending", 4}}));
        await(NavBadges::instance().refresh(true));
        // Two requests show that the new session did not join the load still running.
        QCOMPARE(_app->server().log("GET", "/orders/stats").size(), 2);
        QCOMPARE(NavBadges::instance().orders(), 4);
        // Now the late answer with 9 arrives, and the count must stay at 4.
        await(std::move(stale));
        QCOMPARE(NavBadges::instance().orders(), 4);
    }

    void countsOfMissingTabsAreNeverAsked() {
        signInAs("org1", "cashier", QJsonArray{"pos", "inventory"});
        NavBadges::instance().start();
        // Sold-out goods are the count this cashier's tabs do call for, so seeing that request
        // proves that a load has started.
        QVERIFY(ui::testing::waitUntil([&] { return !_app->server().log("GET", "/inventory/sold-out-count").isEmpty(); }));
        // A further load is awaited to its end, so that the empty logs below mean "not asked" and
        // not "not asked yet".
        await(NavBadges::instance().refresh(true));
        QVERIFY(_app->server().log("GET", "/orders/stats").isEmpty());
        QVERIFY(_app->server().log("GET", "/inquiries/unread-count").isEmpty());
        QCOMPARE(NavBadges::instance().orders(), 0);
        NavBadges::instance().stop();
    }

private:
    void signIn() { await(Session::instance().signIn(_app->signIn())); }
    // Changes the role and permissions in the sign-in answer only. The server still knows the
    // account by its own role, so a later refresh of the user from there would undo the change.
    void signInAs(const QString& org, const QString& role, const QJsonValue& permissions) {
        QJsonObject answer = _app->signIn("demo@kestrova.app", org);
        QJsonObject user = answer.value("user").toObject();
        user.insert("role", role);
        user.insert("permissions", permissions);
        answer.insert("user", user);
        await(Session::instance().signIn(answer));
    }
    // Builds window, root navigator and shell, with the shell as the lowest route, so the root's
    // depth is 1 when nothing is pushed. Returns once the shell has a page, which the tests then
    // use without checking. Sign in first, as the tabs depend on the session.
    void show(int width) {
        _win = std::make_unique<ui::testing::TestWindow>(width, 800);
        _win->setContent(new ui::Navigator(new ui::AppRoute([] { return new HomeShell(); })));
        _win->show();
        QVERIFY(ui::testing::waitUntil([&] { return shell() && shell()->page(); }));
    }
    // Looked up on each call and null while no shell exists, which is why show() tests it before
    // asking for the page.
    HomeShell* shell() { return HomeShell::live(); }
    // The labels of the table heads the shown tab has on screen.
    QStringList headLabels() {
        QStringList out;
        if (!shell() || !shell()->page()) return out;
        // A page being replaced can still have its old table heads as children. Hidden and
        // discarded ones are left out, so that labels in the former language are not picked up.
        for (QWidget* w : shell()->page()->findChildren<QWidget*>())
            if (auto* head = dynamic_cast<TableHead*>(w); head && head->isVisible() && !ui::isDiscarded(head))
                for (const Col& c : head->cols())
                    out << c.label;
        return out;
    }
    // What the window last put on screen shows `w` as it paints now (in all but a few pixels).
    bool onScreen(QWidget* w) {
        // A widget without area has no pixels to compare and counts as not shown.
        if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0) return false;
        // This picture comes from the screen, while w->grab() below paints the widget anew. Both
        // are brought to one pixel format, as otherwise equal colours could be stored as different
        // values.
        const QImage flushed =
            _win->screen()->grabWindow(_win->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QRect at(w->mapTo(&*_win, QPoint(0, 0)), w->size());
        const QImage shown = flushed.copy(at);
        const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != drawn.size()) return false;
        qint64 differ = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if (a[x] != b[x]) ++differ;
        }
        // Fewer than one pixel in twenty may differ. A widget of 100 × 40 has 4000 pixels, so 199
        // differing ones pass (3980 < 4000) and 200 do not.
        return differ * 20 < qint64(shown.width()) * shown.height();
    }
    // Changes what the cached search answers and reads it again, so its re-check finds new data.
    void bump(int n) {
        // Taken before the data changes, so that a re-check which finishes quickly is not missed.
        const int before = Api::instance().stale();
        _app->server().withData([n](dev::DevServer& s) {
            s.collection("org1", "customers")
                .append(QJsonObject{{"id", QString("stale%1").arg(n)}, {"name", QString("Stale %1").arg(n)},
                                    {"phone", QString("+99890000000%1").arg(n)}});
            return 0;
        });
        await(Api::instance().get("/customers", QJsonObject{{"search", "Stale"}}));
        QVERIFY(ui::testing::waitUntil([&] { return Api::instance().stale() > before; }));
    }

    // Members are destroyed from the last to the first, so this order keeps the server alive
    // longer than the doubles and the window, just as cleanup() does.
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<ui::testing::TestWindow> _win;
};

QTEST_MAIN(TestHomeShell)
#include "tst_homeshell.moc"
