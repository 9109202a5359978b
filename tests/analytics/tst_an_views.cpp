// The analytics kit in a window of a given width: figure grids at 1,100, 700 and 699 pixels, pairs
// at 900, the table's columns at 700 and its stacked rows at 699, the figure cards' colours and
// equal heights, the period menu's arrows and choices, and the chip row's taps.

#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/AnViews.h"
#include "analytics/kit/PeriodMenu.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QtTest>

namespace kestrova {
namespace t = kestrova::ui::testing;

namespace {

// The tile has no parent, so whoever lays it out takes it over.
QWidget* _tile(int i) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("tile%1").arg(i));
    return w;
}

// How many tiles share the first row's top.
int _firstRow(const QList<QWidget*>& tiles) {
    // Reads real positions, so the tiles must already be laid out, and the list must not be empty
    // because first() is read. Six tiles in rows of five give 5, since the sixth has a larger y.
    int n = 0;
    for (QWidget* w : tiles)
        n += w->y() == tiles.first()->y() ? 1 : 0;
    return n;
}

} // namespace

// Each layout test builds its widget unparented and hands it to show(), which puts it in a window
// of the width under test. Local pointers to those widgets stay usable until cleanup() or a
// further show() replaces the window.
class TestAnViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() { setLanguage(QStringLiteral("en")); }
    void cleanup() {
        // The window goes before the language changes, so the switch happens with no test window
        // open.
        _win.reset();
        setLanguage(QStringLiteral("ru"));
    }

    // The rows sit on both sides of each threshold. With five columns asked for, 1100 gives 5,
    // 1099 and 700 give 3, and 699 gives 2. With three asked for, the count stays 3 down to 700,
    // so the argument is an upper limit and not a fixed count.
    void kpiGrid_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("perRow");
        QTest::newRow("5 at 1100") << 1100 << 5 << 5;
        QTest::newRow("5 at 1099") << 1099 << 5 << 3;
        QTest::newRow("5 at 700") << 700 << 5 << 3;
        QTest::newRow("5 at 699") << 699 << 5 << 2;
        QTest::newRow("3 at 1100") << 1100 << 3 << 3;
        QTest::newRow("3 at 700") << 700 << 3 << 3;
        QTest::newRow("3 at 699") << 699 << 3 << 2;
    }
    // Six tiles fill more than one row in every case: 5 and 1, 3 and 3, or three rows of 2. So the
    // number sharing the first tile's y is a real check of perRow() and not just the tile count.
    void kpiGrid() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, perRow);
        QList<QWidget*> tiles;
        for (int i = 0; i < 6; ++i)
            tiles << _tile(i);
        auto* grid = new KpiGrid(tiles, columns, 84);
        show(grid, width);
        QCOMPARE(grid->perRow(), perRow);
        QCOMPARE(_firstRow(tiles), perRow);
        for (QWidget* w : tiles)
            QCOMPARE(w->height(), 84);
        // QRect::right() is the last pixel inside the tile, hence the extra 1. A tile at x 0 and
        // 100 wide has right 99; with the next one at 112 the gap is 112 - 99 - 1 = 12.
        QCOMPARE(tiles.at(1)->x() - tiles.at(0)->geometry().right() - 1, 12);
        // Crossing a threshold rearranges the same tiles.
        _win->resize(width >= 1100 ? 699 : 1100, 800);
        // The layout follows the resize through events, so the test waits. A start at 1100 goes to
        // 699 and ends at 2 per row; narrower starts go to 1100 and end at the column count. Three
        // columns starting from 700 keep 3 throughout.
        QVERIFY(t::waitUntil([&] { return grid->perRow() == KpiGrid::perRowAt(_win->width(), columns); }));
        QCOMPARE(_firstRow(tiles), grid->perRow());
    }

    void pairFolds_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        QTest::newRow("900 side by side") << 900 << true;
        QTest::newRow("899 stacked") << 899 << false;
    }
    void pairFolds() {
        QFETCH(int, width);
        QFETCH(bool, side);
        auto* left = _tile(0);
        auto* right = _tile(1);
        // An empty QWidget has no size hint, so the minimum heights give the halves something to
        // occupy. They differ so that one half cannot be taken for the other in the stacked case.
        left->setMinimumHeight(40);
        right->setMinimumHeight(60);
        auto* p = new AnPair(left, right);
        show(p, width);
        QCOMPARE(p->sideBySide(), side);
        if (side) {
            QCOMPARE(left->y(), right->y());
            QCOMPARE(right->x() - left->geometry().right() - 1, 12);
            // An odd width left after the gap cannot be halved evenly, so one pixel of difference
            // is allowed.
            QVERIFY(std::abs(left->width() - right->width()) <= 1);
        } else {
            QCOMPARE(left->x(), right->x());
            // QRect::bottom() is the last pixel row inside: a left half at y 0 and 40 high has
            // bottom 39, and the right half must start at 40.
            QCOMPARE(right->y(), left->geometry().bottom() + 1); // no gap
            QCOMPARE(left->width(), p->width());
        }
    }

    // A weight given for a column wins. Without one, the first column falls back to 3 and later
    // ones to 2, so {4} over three columns shares the width as 4:2:2.
    void tableWeights() {
        QCOMPARE(AnTable::weightOf(0, {4}), 4);
        QCOMPARE(AnTable::weightOf(1, {4}), 2);
        QCOMPARE(AnTable::weightOf(2, {4}), 2);
        QCOMPARE(AnTable::weightOf(0, {}), 3);
        QCOMPARE(AnTable::weightOf(1, {}), 2);
    }

    // The same row read in both layouts. Columns show the cells as they are; stacked, the first
    // cell stands alone as the heading and later cells carry their column title in front.
    void tableLayouts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("700: columns") << 700 << true << QStringList{"Rose", "12", "5 000", "extra"};
        // Four cells under three titles: the fourth has no title and is not shown.
        QTest::newRow("699: stacked") << 699 << false << QStringList{"Rose", "Qty 12", "Sum 5 000"};
    }
    void tableLayouts() {
        QFETCH(int, width);
        QFETCH(bool, header);
        QFETCH(QStringList, shown);
        int taps = 0;
        // The two rows differ in three ways: the first has a cell more than there are titles, a
        // tint and an empty action; the second has exactly three cells, no tint and an action that
        // counts taps.
        QList<AnRow> rows{AnRow{{"Rose", 12, "5 000", "extra"}, {}, analyticsColors().bad},
                          AnRow{{"Tulip", 3, "900"}, [&taps] { ++taps; }, {}}};
        auto* table = new AnTable({"Name", "Qty", "Sum"}, rows, {4});
        show(table, width);
        QCOMPARE(table->wide(), header);
        QCOMPARE(table->headerShown(), header);
        QCOMPARE(table->shownTexts(0), shown);
        QVERIFY(table->rowRect(1).top() > table->rowRect(0).bottom());
        // The stacked rows need another height than the columns, so the table's height must be the
        // one it computes for its present width.
        QCOMPARE(table->height(), table->heightForWidth(table->width()));
        // The tinted row has no action; the other one reacts.
        t::click(table, table->rowRect(0).center());
        QCOMPARE(taps, 0);
        t::click(table, table->rowRect(1).center());
        QCOMPARE(taps, 1);
    }

    // A view in a cell keeps its place across the switch of layouts.
    void tableViewCell() {
        auto* pill = badge("A", analyticsColors().good);
        auto* table = new AnTable({"Name", "Class"}, {AnRow{{"Rose", pill}, {}, {}}});
        show(table, 800);
        // The table becomes the parent of a widget given as a cell, and with that its owner under
        // Qt's parent rule.
        QCOMPARE(pill->parentWidget(), table);
        QVERIFY(table->rowRect(0).contains(pill->geometry()));
        QVERIFY(pill->x() > table->width() / 2); // the second column ends at the end
        _win->resize(600, 800);
        QVERIFY(t::waitUntil([&] { return !table->wide(); }));
        // Checked again after the switch, because the cell's widget has to be moved into the
        // stacked row's rectangle and must not be hidden or left at its old place.
        QVERIFY(pill->isVisible());
        QVERIFY(table->rowRect(0).contains(pill->geometry()));
    }

    // A null change means there is nothing to compare, which is grey. Zero is not the same as
    // null: it counts as good, and only the negative value here turns bad.
    void kpiColours_data() {
        QTest::addColumn<QJsonValue>("change");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("none") << QJsonValue() << analyticsColors().grey;
        QTest::newRow("zero is good") << QJsonValue(0) << analyticsColors().good;
        QTest::newRow("fall") << QJsonValue(-0.1) << analyticsColors().bad;
    }
    void kpiColours() {
        QFETCH(QJsonValue, change);
        QFETCH(QColor, colour);
        auto* kpi = new Kpi("Revenue", "1 000 UZS", change, true, {}, "sub line");
        show(kpi, 400);
        QCOMPARE(kpi->changeColor(), colour);
        QVERIFY(t::findByText(kpi, "sub line"));
        // Built without a change argument, it must give an empty change text. It is never shown
        // and has no parent, so the test deletes it itself.
        auto* plain = new Kpi("Revenue", "1 000 UZS");
        QVERIFY(plain->changeText().isEmpty());
        delete plain;
    }

    // Cards with and without a change line are equally high, so a row of them lines up.
    void kpiCardHeights() {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        // The change is shown with one decimal and a comma. A double holds 4.05 as slightly less
        // than that, so plain one-decimal formatting would give 4.0; the expected text pins 4,1.
        auto* up = new KpiCard(ui::icons::payments, "Revenue", "5 000 UZS", QJsonValue(4.05));
        // The change here is a JSON string and not a number, so the card must leave the change
        // text empty instead of converting it.
        auto* none = new KpiCard(ui::icons::payments, "Orders", "12", QJsonValue("5"));
        auto* down = new KpiCard(ui::icons::payments, "Average", "400 UZS", QJsonValue(-4.26));
        // Top alignment keeps the layout from stretching the cards to the row's height, which
        // would make the height comparison below pass whatever the cards ask for.
        row->addWidget(up, 0, Qt::AlignTop);
        row->addWidget(none, 0, Qt::AlignTop);
        row->addWidget(down, 0, Qt::AlignTop);
        show(box, 1200);
        QCOMPARE(up->changeText(), QString("+4,1% "));
        QVERIFY(up->rising());
        QVERIFY(none->changeText().isEmpty());
        // The sign is U+2212, the typographic minus, not the ASCII hyphen, so a comparison with
        // "-4,3% " would fail.
        QCOMPARE(down->changeText(), QString(QChar(0x2212)) + "4,3% ");
        QVERIFY(!down->rising());
        QCOMPARE(none->height(), up->height());
        QCOMPARE(down->height(), up->height());
    }

    void periodMenu() {
        QStringList chosen;
        int prev = 0;
        // Only the action for the previous arrow is given; the one for the next arrow is left out.
        // Clicking both must therefore count exactly one step.
        auto* menu = new PeriodMenu(
            {{7, "7 days"}, {30, "30 days"}}, 30, "Period: 30 days",
            [&chosen](const QVariant& v) { chosen << v.toString(); }, [&prev] { ++prev; });
        show(menu, 800);
        QCOMPARE(menu->button()->text(), QString("Period: 30 days"));
        QVERIFY(menu->prevButton() && menu->nextButton()); // both arrows with one action given
        t::click(menu->nextButton());
        t::click(menu->prevButton());
        QCOMPARE(prev, 1);
        t::click(menu->button());
        // The choices are searched from the window and not from the menu widget, since they open
        // outside it.
        QVERIFY(t::waitUntil([&] { return t::findByText(_win.get(), "7 days"); }));
        t::click(t::findByText(_win.get(), "7 days"));
        QVERIFY(t::waitUntil([&] { return !chosen.isEmpty(); }));
        QCOMPARE(chosen, QStringList{"7"});
        QCOMPARE(menu->button()->text(), QString("Period: 30 days")); // the caller relabels it
        // With neither arrow action given, the arrows are not created at all and their getters
        // return null.
        auto* bare = new PeriodMenu({{1, "a"}}, 1, "a", {});
        QVERIFY(!bare->prevButton() && !bare->nextButton());
        delete bare;
    }

    void chipRowTaps() {
        QList<int> picked;
        auto* row =
            chipRow({{30, "30"}, {90, "90"}}, 90, [&picked](const QVariant& v) { picked << v.toInt(); });
        show(row, 600);
        QList<ui::Chip*> chips;
        // The search goes through all buttons in the row and keeps the chips. Children come in the
        // order they were added, so index 0 is 30 and index 1 is 90.
        for (QAbstractButton* b : row->findChildren<QAbstractButton*>())
            if (auto* c = dynamic_cast<ui::Chip*>(b)) chips << c;
        QCOMPARE(chips.size(), 2);
        QVERIFY(!chips.at(0)->isSelected());
        QVERIFY(chips.at(1)->isSelected());
        t::click(chips.at(1)); // the selected one reloads too
        t::click(chips.at(0));
        QCOMPARE(picked, QList<int>({90, 30}));
        // The chips show the owner's choice until the owner builds the row again.
        QVERIFY(chips.at(1)->isSelected());
        QVERIFY(!chips.at(0)->isSelected());
        QCOMPARE(row->height(), 48);
    }

private:
    // Puts the widget at the top of a page in a new window, so it must be fully built by then. The
    // stretch below takes the spare height, which leaves the widget its own height for the tests
    // that measure it. Returns once the widget is visible and the window has settled.
    void show(QWidget* w, int width) {
        _win = std::make_unique<t::TestWindow>(width, 800);
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->addWidget(w);
        col->addStretch(1);
        _win->setContent(new ui::Navigator(new ui::AppRoute([page] { return page; })));
        QVERIFY(t::waitUntil([&] { return w->isVisible(); }));
        t::settle();
    }

    std::unique_ptr<t::TestWindow> _win;
};

} // namespace kestrova

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(kestrova::TestAnViews)
#include "tst_an_views.moc"
