/*
 * Tests the parts that react to width and change. Breakpoints turns a width into a bucket, the
 * number of thresholds reached, and signals when that number changes; Responsive rebuilds its
 * child on such a change, and KeyedSlot does so when its key changes. View gathers refresh
 * requests into one call from the event loop, so the tests let the loop run with settle before
 * they count.
 */
#include "UiFixture.h"

#include <ui/Navigator.h>
#include <ui/Responsive.h>
#include <ui/Testing.h>
#include <ui/View.h>

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using ui::testing::settle;

namespace {

// Makes the scheduling call reachable from a test and counts how often the refresh it leads to
// really runs.
class Counter : public ui::View {
public:
    int refreshes = 0;
    void poke() { scheduleRefresh(); }

protected:
    void refresh() override { ++refreshes; }
};

} // namespace

class TestResponsive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void bucketsCountThresholdsReached_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bucket");
        // A threshold belongs to the bucket above it: with {700, 1000}, 699 gives 0, 700 gives 1
        // and 1000 gives 2.
        QTest::newRow("699") << 699 << 0;
        QTest::newRow("700") << 700 << 1;
        QTest::newRow("999") << 999 << 1;
        QTest::newRow("1000") << 1000 << 2;
        QTest::newRow("4000") << 4000 << 2;
    }
    void bucketsCountThresholdsReached() {
        QFETCH(int, width);
        QFETCH(int, bucket);
        QCOMPARE(ui::Breakpoints::bucketOf(width, {700, 1000}), bucket);
    }

    void breakpointsFireOnlyOnCrossing() {
        ui::testing::TestWindow win(650, 500);
        auto* watched = new QWidget;
        win.setContent(watched);
        // Two watchers on one widget: the first goes by the widget's own width, the second by the
        // window's, with a single threshold at 1000.
        ui::Breakpoints own(watched, {700, 1000}, ui::Basis::Own);
        ui::Breakpoints window(watched, {1000}, ui::Basis::Window);
        QSignalSpy ownSpy(&own, &ui::Breakpoints::crossed);
        QSignalSpy windowSpy(&window, &ui::Breakpoints::crossed);
        QCOMPARE(own.bucket(), 0);
        // Walks up and back down through both thresholds. The loop runs after each step so that
        // every width is seen separately; several resizes handled together could hide a crossing.
        for (int w : {660, 690, 699, 700, 750, 999, 1000, 1400, 1001, 999, 998, 650}) {
            win.resize(w, 500);
            settle(1);
        }
        QCOMPARE(ownSpy.size(), 4); // 699->700, 999->1000, 1001->999, 998->650, and nothing else
        QCOMPARE(ownSpy.at(0).at(0).toInt(), 1);
        QCOMPARE(ownSpy.at(1).at(0).toInt(), 2);
        QCOMPARE(ownSpy.at(2).at(0).toInt(), 1);
        QCOMPARE(ownSpy.at(3).at(0).toInt(), 0);
        // The window's watcher has no threshold at 700, so it reports 999->1000 and 1001->999
        // alone.
        QCOMPARE(windowSpy.size(), 2);
        QVERIFY(!ui::isPc(watched));
        win.resize(1000, 500);
        settle(1);
        QVERIFY(ui::isPc(watched));
    }

    void responsiveRebuildsOnlyOnCrossing() {
        ui::testing::TestWindow win(600, 400);
        QList<int> built;
        auto* r = new ui::Responsive({1000}, ui::Basis::Own, [&built](int bucket) {
            built.append(bucket);
            return new QLabel(bucket ? "wide" : "narrow");
        });
        win.setContent(r);
        QCOMPARE(built, QList<int>({0})); // built once the width is known, not before
        QWidget* first = r->child();
        win.resize(900, 400);
        settle(1);
        // 900 is still below 1000, so the child must be the very same widget, not an equal one
        // built anew.
        QCOMPARE(r->child(), first);
        win.resize(1100, 400);
        settle(1);
        QCOMPARE(built, QList<int>({0, 1}));
        win.resize(1300, 400);
        settle(1);
        QCOMPARE(built, QList<int>({0, 1}));
    }

    void keyedSlotRecreatesOnlyOnKeyChange() {
        ui::testing::TestWindow win(600, 400);
        auto* slot = new ui::KeyedSlot;
        win.setContent(slot);
        int made = 0;
        auto make = [&made] {
            ++made;
            return new QLabel(QString::number(made));
        };
        slot->show("ru0", make);
        // QPointer clears when the widget is really deleted, while the guard turns false as soon
        // as the slot lets it go. Watching both separates the two moments.
        QPointer<QWidget> first = slot->child();
        ui::Guard guard(first);
        slot->show("ru0", make);
        QCOMPARE(made, 1);
        QCOMPARE(slot->child(), first.data());
        slot->show("ru1", make);
        QCOMPARE(made, 2);
        QVERIFY(!guard); // the old child counts as gone at once
        settle();
        QVERIFY(!first);
        QCOMPARE(slot->key(), QString("ru1"));
        QVERIFY(slot->child()->isVisible());
    }

    void viewRefreshesOncePerTurn() {
        // The view is never shown, so the counted refreshes come from the pokes and not from being
        // displayed.
        Counter view;
        view.poke();
        view.poke();
        view.poke();
        QCOMPARE(view.refreshes, 0);
        settle(1);
        QCOMPARE(view.refreshes, 1);
        // A request made after the refresh has run must schedule a new one, so the count goes to
        // 2.
        view.poke();
        settle(1);
        QCOMPARE(view.refreshes, 2);
    }
};

QTEST_MAIN(TestResponsive)
#include "tst_responsive.moc"
