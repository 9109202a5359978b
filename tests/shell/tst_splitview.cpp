/*
 * Exercises SplitView in a test window on both sides of its width limit, then the dialog raised by
 * showAdaptiveModal. The SplitView tests place the split in a Navigator route, show the window and
 * let layout finish before acting, because the split's own width decides between a side pane and a
 * pushed page. The static SplitView calls receive the list widget and reach the split through it.
 * Opening a page yields a task that ends when that page closes or is replaced, which the tests
 * observe through a shared flag.
 */
#include "TestSupport.h"

#include "core/Async.h"
#include "shell/kit/AdaptiveModal.h"
#include "shell/SplitView.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Buttons.h"

#include <QLabel>
#include <QtTest>

using namespace kestrova;

namespace {

// Runs `task` in the background and raises `done` when it ends.
void track(QCoro::Task<> task, std::shared_ptr<bool> done) {
    // The lambda captures nothing on purpose: parameters move into the coroutine frame, while
    // captures would die with the temporary lambda at the end of this statement, possibly with the
    // coroutine still suspended. Shared ownership keeps the flag alive even if a failed check
    // returns from the test early.
    spawn([](QCoro::Task<> t, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), std::move(done)));
}

// The object name equals the text, so tests can find a page with findByName.
QWidget* labelled(const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(text);
    return l;
}

} // namespace

// Qt Test runs initTestCase once first, then each test slot, repeating it for every row of a
// matching _data slot. There are no members, so each run builds its own window.
class TestSplitView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void wideFromItsOwnWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The rows straddle the limit: 999 is still narrow and 1000 is already wide.
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
    }
    void wideFromItsOwnWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ui::testing::TestWindow win(width, 700);
        auto* list = labelled("list");
        auto* split = new SplitView("orders", list);
        // The builder hands back the split made above, so the test keeps a pointer to the instance
        // on screen.
        win.setContent(new ui::Navigator(new ui::AppRoute([split] { return split; })));
        win.show();
        QVERIFY(ui::testing::waitUntil([&] { return split->width() == width; }));
        QCOMPARE(SplitView::isWide(list), wide);
        // The pane must exist even when narrow, merely hidden, since the result of findChild is
        // dereferenced for both rows.
        QCOMPARE(split->findChild<QWidget*>("splitPane")->isVisible(), wide);
        if (wide) {
            QCOMPARE(split->findChild<QWidget*>("splitPane")->width(), 460);
            QVERIFY(ui::testing::findByName(split, "splitPlaceholder")->isVisible());
        }
        // With nothing open, an invalid key must not count as a match for the empty pane.
        QVERIFY(!SplitView::isOpen(list, QVariant()));
    }

    void openingBWhileAIsShownCompletesA() {
        ui::testing::TestWindow win(1200, 700);
        auto* list = labelled("list");
        auto* split = new SplitView("customers", list);
        win.setContent(new ui::Navigator(new ui::AppRoute([split] { return split; })));
        win.show();
        QVERIFY(ui::testing::waitUntil([&] { return split->wide(); }));
        auto a = std::make_shared<bool>(false), b = std::make_shared<bool>(false);
        track(SplitView::open(list, [] { return labelled("pageA"); }, "a"), a);
        // Page A must be built before B is opened, so that B replaces a page already shown.
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(split, "pageA") != nullptr; }));
        QVERIFY(SplitView::isOpen(list, "a"));
        ui::Navigator* firstStack = split->pane();
        track(SplitView::open(list, [] { return labelled("pageB"); }, "b"), b);
        QVERIFY(ui::testing::waitUntil([&] { return *a; }));
        QVERIFY(!*b);
        // B gets a new Navigator. The old pointer is only compared, not dereferenced, as its
        // object may be gone.
        QVERIFY(split->pane() != firstStack);
        QVERIFY(SplitView::isOpen(list, "b"));
        QVERIFY(!SplitView::isOpen(list, "a"));
    }

    void firstPageClosingItselfClosesThePane() {
        ui::testing::TestWindow win(1200, 700);
        auto* list = labelled("list");
        auto* split = new SplitView("sales", list);
        win.setContent(new ui::Navigator(new ui::AppRoute([split] { return split; })));
        win.show();
        QVERIFY(ui::testing::waitUntil([&] { return split->wide(); }));
        auto done = std::make_shared<bool>(false);
        track(SplitView::open(list, [] { return labelled("detail"); }, 7), done);
        QVERIFY(ui::testing::waitUntil([&] { return split->pane() && split->pane()->depth() == 1; }));
        // A page pushed inside the pane pops without closing it.
        auto inner = split->pane()->push(new ui::AppRoute([] { return labelled("nested"); }));
        ui::testing::settle();
        split->pane()->top()->close();
        ui::testing::settle();
        // Closing the nested page leaves the first one in place, so the task is still pending.
        // Settling beforehand gives a wrong completion time to show up.
        QVERIFY(!*done);
        QVERIFY(SplitView::isOpen(list, 7));
        split->pane()->first()->close();
        QVERIFY(ui::testing::waitUntil([&] { return *done; }));
        QVERIFY(!SplitView::isOpen(list, 7));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(split, "splitPlaceholder") != nullptr; }));
    }

    void openFirstTakesEffectOnce() {
        ui::testing::TestWindow win(1200, 700);
        auto* list = labelled("list");
        auto* split = new SplitView("inquiries", list);
        win.setContent(new ui::Navigator(new ui::AppRoute([split] { return split; })));
        win.show();
        QVERIFY(ui::testing::waitUntil([&] { return split->wide(); }));
        SplitView::openFirst(list, [] { return labelled("first"); }, 1);
        QVERIFY(ui::testing::waitUntil([&] { return SplitView::isOpen(list, 1); }));
        split->pane()->first()->close();
        QVERIFY(ui::testing::waitUntil([&] { return !SplitView::isOpen(list, 1); }));
        // The pane is empty again here, yet a second call with a new key must do nothing: the
        // first call used up the effect.
        SplitView::openFirst(list, [] { return labelled("again"); }, 2);
        ui::testing::settle();
        QVERIFY(!SplitView::isOpen(list, 2));
    }

    void narrowOpensAPage() {
        ui::testing::TestWindow win(900, 700);
        auto* list = labelled("list");
        auto* split = new SplitView("orders", list);
        auto* nav = new ui::Navigator(new ui::AppRoute([split] { return split; }));
        win.setContent(nav);
        win.show();
        ui::testing::settle();
        QVERIFY(!split->wide());
        auto done = std::make_shared<bool>(false);
        track(SplitView::open(list, [] { return labelled("page"); }, "x"), done);
        // At 900 wide the page goes onto the enclosing Navigator, taking its depth from 1 to 2.
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 2; }));
        auto* route = qobject_cast<ui::AppRoute*>(nav->top());
        QVERIFY(route);
        QCOMPARE(route->maxWidth(), 840.0);
        // isOpen reports on the pane only, so it stays false although the page is showing.
        QVERIFY(!SplitView::isOpen(list, "x"));
        nav->pop();
        QVERIFY(ui::testing::waitUntil([&] { return *done; }));
    }

    void adaptiveModalIsADialogWithAClose_data() {
        QTest::addColumn<bool>("scrollControlled");
        QTest::addColumn<int>("width");
        QTest::newRow("plain") << false << 440;
        QTest::newRow("scroll-controlled") << true << 720;
    }
    void adaptiveModalIsADialogWithAClose() {
        QFETCH(bool, scrollControlled);
        QFETCH(int, width);
        ui::testing::TestWindow win(1200, 800);
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return labelled("base"); }));
        win.setContent(nav);
        win.show();
        ui::testing::settle();
        QVERIFY(adaptiveModalIsDialog(nav));
        // Starts as a valid string so that turning invalid proves the task returned; an empty
        // QVariant would pass the final wait at once.
        auto result = std::make_shared<QVariant>(QStringLiteral("unset"));
        spawn([](QCoro::Task<QVariant> t, std::shared_ptr<QVariant> r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(showAdaptiveModal([] { return labelled("body"); }, nav->top()->content(), scrollControlled), result));
        QVERIFY(ui::testing::waitUntil([&] { return ui::testing::findByName(&win, "adaptiveDialog") != nullptr; }));
        auto* dialog = ui::testing::findByName(&win, "adaptiveDialog");
        QVERIFY(ui::testing::waitUntil([&] { return dialog->width() == width; }));
        QVERIFY(ui::testing::click(ui::testing::findByName(dialog, "adaptiveClose")));
        QVERIFY(ui::testing::waitUntil([&] { return !result->isValid(); }));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSplitView)
#include "tst_splitview.moc"
