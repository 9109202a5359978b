/*
 * Pins down how a page stack opens and closes routes and when their results arrive. Pushing a
 * route gives a task; closing the route from inside, popping it or destroying the stack fixes the
 * result, and the awaiting code resumes later from the event loop. The depth therefore changes at
 * once, while logs written by awaiters and the deletion of page widgets need waitUntil, await or
 * settle before they can be checked.
 */
#include "UiFixture.h"

#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QtTest>

using namespace kestrova;
using namespace kestrova::uitest;
using kestrova::testing::await;
using ui::testing::settle;

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void pushedPageCompletesWithItsResult() {
        ui::testing::TestWindow win(800, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win.setContent(nav);
        auto task = nav->push(pageRoute("detail"));
        QCOMPARE(nav->depth(), 2);
        QVERIFY(nav->findChild<QWidget*>("detail")->isVisible());
        QVERIFY(!nav->findChild<QWidget*>("home")->isVisible()); // only the top page shows
        // The value given to pop becomes the result of the task that push returned.
        nav->pop(QVariant(true));
        QCOMPARE(await(std::move(task)), QVariant(true));
        QCOMPARE(nav->depth(), 1);
        QVERIFY(nav->findChild<QWidget*>("home")->isVisible());
    }

    void routeClosesItselfFromInside() {
        ui::testing::TestWindow win(800, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win.setContent(nav);
        auto task = nav->push(pageRoute("form"));
        QWidget* form = nav->findChild<QWidget*>("form");
        ui::Guard guard(form);
        QVERIFY(guard);
        // The page finds its own route from its widget, so it can close itself without holding a
        // pointer to the stack.
        ui::Route::of(form)->close(QStringLiteral("saved"));
        QVERIFY(!guard); // false from the moment of closing, before the content is deleted
        QCOMPARE(await(std::move(task)).toString(), QString("saved"));
        // The content is deleted later from the event loop, so the search by name would be
        // premature without this.
        settle();
        QVERIFY(!nav->findChild<QWidget*>("form"));
    }

    void firstCloseWins() {
        ui::testing::TestWindow win(800, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win.setContent(nav);
        auto* route = pageRoute("x");
        auto task = nav->push(route);
        route->close(1);
        // The route already has its result, so this second value is dropped and the task still
        // gives 1.
        route->close(2);
        nav->pop(3); // nothing above the first page: ignored
        QCOMPARE(await(std::move(task)).toInt(), 1);
        QCOMPARE(nav->depth(), 1);
    }

    void popUntilFirstCompletesTopFirst() {
        ui::testing::TestWindow win(800, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win.setContent(nav);
        QStringList log;
        QList<ui::Route*> popped;
        // Collects the routes in the order they leave the stack. The pointers are later compared
        // as addresses and not followed, so it does not matter whether the routes still exist by
        // then.
        connect(nav, &ui::Navigator::popped, this, [&popped](ui::Route* r, ui::Route*) { popped.append(r); });
        auto* a = pageRoute("a");
        auto* b = pageRoute("b");
        auto* c = pageRoute("c");
        record(nav->push(a), &log, "a");
        record(nav->push(b), &log, "b");
        record(nav->push(c), &log, "c");
        nav->popUntilFirst();
        QCOMPARE(nav->depth(), 1);
        QVERIFY(log.isEmpty()); // awaiters resume from the event loop, not inside the pop
        QVERIFY(ui::testing::waitUntil([&] { return log.size() == 3; }));
        QCOMPARE(log, QStringList({"c={}", "b={}", "a={}"}));
        QCOMPARE(popped, QList<ui::Route*>({c, b, a}));
    }

    void destroyedNavigatorCompletesEveryRoute() {
        // Created on the heap so that the test can destroy the window, and the stack with it,
        // while tasks are still pending.
        auto* win = new ui::testing::TestWindow(800, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win->setContent(nav);
        QStringList log;
        record(nav->push(pageRoute("a")), &log, "a");
        record(nav->push(pageRoute("b")), &log, "b");
        // The first page was not pushed and so gave no task; its result is taken from the route
        // itself. It completes last, since routes finish from the top down.
        record(nav->routes().first()->result(), &log, "home");
        delete win;
        QVERIFY(ui::testing::waitUntil([&] { return log.size() == 3; }));
        QCOMPARE(log, QStringList({"b={}", "a={}", "home={}"}));
    }

    void firstRouteKeptOrPoppable() {
        ui::testing::TestWindow win(800, 600);
        auto* kept = new ui::Navigator(pageRoute("root"));
        win.setContent(kept);
        QVERIFY(!kept->canPop());
        QVERIFY(!kept->maybePop());
        QTest::ignoreMessage(QtWarningMsg,
                             "Navigator: the first route of this stack stays until it is replaced");
        // Closing the first route of a stack made with the default setting is refused with a
        // warning, and the depth stays 1.
        kept->first()->close();
        QCOMPARE(kept->depth(), 1);

        // A pane's stack: its first page may close itself, and observers learn nothing lies below.
        auto* pane = new ui::Navigator(pageRoute("pane"), ui::Navigator::FirstRoute::Poppable, kept);
        // A non-null marker that is never followed. If it started as nullptr, the check below
        // would pass even when the signal did not fire.
        ui::Route* below = reinterpret_cast<ui::Route*>(1);
        connect(pane, &ui::Navigator::popped, this, [&below](ui::Route*, ui::Route* b) { below = b; });
        QVERIFY(pane->canPop());
        // Taken before the pop, because the stack is empty afterwards and has no first route to
        // ask.
        auto task = pane->first()->result();
        QVERIFY(pane->maybePop(7));
        QCOMPARE(pane->depth(), 0);
        QCOMPARE(below, nullptr);
        QCOMPARE(await(std::move(task)).toInt(), 7);
    }

    void backHandlerRunsBeforePop() {
        ui::testing::TestWindow win(800, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win.setContent(nav);
        auto task = nav->push(pageRoute("editor"));
        int asked = 0;
        // Returning true means the request was handled, so maybePop reports true but leaves the
        // page. On the second request the counter is 2, the handler returns false and the page is
        // popped with 5.
        nav->top()->setBackHandler([&asked] { return ++asked == 1; }); // intercept once
        QVERIFY(nav->maybePop());
        QCOMPARE(nav->depth(), 2);
        QVERIFY(nav->maybePop(5));
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(await(std::move(task)).toInt(), 5);
    }

    void replaceFirstClosesEverythingAndShowsNewRoot() {
        ui::testing::TestWindow win(800, 600);
        auto* nav = new ui::Navigator(pageRoute("signin"));
        win.setContent(nav);
        QStringList log;
        record(nav->first()->result(), &log, "signin");
        record(nav->push(pageRoute("register")), &log, "register");
        // Closes the pushed page and the old first page, top first, both with empty results, and
        // then shows the new page as a first route that again cannot be popped.
        nav->replaceFirst(pageRoute("shell"));
        QCOMPARE(nav->depth(), 1);
        QVERIFY(ui::testing::waitUntil([&] { return log.size() == 2; }));
        QCOMPARE(log, QStringList({"register={}", "signin={}"}));
        settle();
        QVERIFY(!nav->findChild<QWidget*>("signin"));
        QVERIFY(nav->findChild<QWidget*>("shell")->isVisible());
        QVERIFY(!nav->canPop());
    }

    void nearestAndRootStacks() {
        ui::testing::TestWindow win(1000, 700);
        auto* root = new ui::Navigator(new ui::AppRoute([] {
            auto* shell = new QWidget;
            shell->setObjectName("shell");
            auto* inner = new ui::Navigator(pageRoute("tab"), ui::Navigator::FirstRoute::Kept, shell);
            inner->setObjectName("inner");
            inner->setGeometry(200, 0, 800, 700);
            return shell;
        }));
        win.setContent(root);
        auto* inner = root->findChild<ui::Navigator*>("inner");
        QWidget* tab = inner->findChild<QWidget*>("tab");
        QCOMPARE(ui::Navigator::of(tab), inner);
        QCOMPARE(ui::Navigator::rootOf(tab), root);
        // The window lies above every stack rather than inside one, yet the lookup must still find
        // its root.
        QCOMPARE(ui::Navigator::rootOf(&win), root);
        QCOMPARE(ui::Route::of(tab), inner->first());
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
