// The kit's toolbar, tab, pager and settings views: the page slice and the pager's boxes, the
// breakpoints of the form row and the settings columns on their own width, and every click reaching
// its callback.

#include <core/Theme.h>
#include <shell/kit/Chips.h>
#include <shell/kit/Pager.h>
#include <shell/kit/Segments.h>
#include <shell/kit/Settings.h>
#include <shell/kit/Toolbar.h>
#include <ui/Labels.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/Spinner.h>
#include <ui/controls/TextField.h>
#include <ui/controls/Toggles.h>

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using ui::testing::click;
using ui::testing::settle;

namespace {

// A page stack whose first page holds `content` at the top-start corner, in a window.
ui::Navigator* host(ui::testing::TestWindow& win, QWidget* content) {
    // The page is built before the route exists, so callers can go on using their pointers into
    // `content`. The zero margins put the content right at the corner, and the stretch below it
    // takes up the spare height. Without the stretch the content could be pulled taller, and
    // checks such as the footer's height of 52 would measure the window instead.
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content);
    box->addStretch(1);
    // The builder returns the page made above instead of a new one, so it can serve only one build
    // of this route.
    auto* nav = new ui::Navigator(new ui::AppRoute([page] { return page; }));
    win.setContent(nav);
    // Tests read geometry and click as soon as this returns, so the layout has to be settled by
    // then.
    settle();
    return nav;
}

// A column exactly `width` wide (whatever the window's width) holding `content`.
QWidget* column(int width, QWidget* content) {
    auto* holder = new QWidget;
    // The fixed width, together with the zero margins below, gives `content` exactly `width`
    // pixels. That lets a test put a widget on either side of a breakpoint while the window stays
    // much wider.
    holder->setFixedWidth(width);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content);
    box->addStretch(1);
    return holder;
}

// Turns zero-based page indexes into the one-based text used in the test tables: {1, 2, 3} becomes
// "2,3,4". An empty list gives an empty string, which is what the rows without boxes expect.
QString numbers(const QList<int>& pages) {
    QStringList out;
    for (int p : pages)
        out.append(QString::number(p + 1));
    return out.join(',');
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in `_data` fills the
// table for the slot of the same name. The class has no fields, so every test builds its own
// widgets and callback records and does not depend on the order of the others.
class TestKitTools : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function and so before any of them builds a
    // widget.
    void initTestCase() { ui::testing::init(); }

    // ---- pageOf ----

    void pageOf_data() {
        // `page` counts from 0 while `first` counts from 1. `first` and `length` are the expected
        // results, the other three columns are the input.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("first"); // the first item shown, counting from 1; 0: none
        QTest::addColumn<int>("length");
        QTest::newRow("first page") << 120 << 0 << 50 << 1 << 50;
        QTest::newRow("middle page") << 120 << 1 << 50 << 51 << 50;
        // Page 2 starts after 2 * 50 = 100 items, so it begins with item 101 and only 20 of the
        // 120 are left for it.
        QTest::newRow("last, short page") << 120 << 2 << 50 << 101 << 20;
        // Page 3 would start after 150 items, beyond the 120 there are. The slice is expected to
        // be empty, not moved back to the last page; the pager's boxes treat the same case
        // differently and stay on the last five pages.
        QTest::newRow("past the end") << 120 << 3 << 50 << 0 << 0;
        QTest::newRow("exactly full") << 100 << 1 << 50 << 51 << 50;
        QTest::newRow("empty list") << 0 << 0 << 50 << 0 << 0;
        QTest::newRow("negative page") << 120 << -1 << 50 << 0 << 0;
        // A page size of zero has to give an empty slice just as a bad page number does.
        QTest::newRow("size zero") << 120 << 0 << 0 << 0 << 0;
        // The start offset would be 2000000000 * 50 = 100000000000, far above the 2147483647 a
        // 32-bit int can hold. The row asks for an empty slice even though that product does not
        // fit.
        QTest::newRow("huge page") << 120 << 2000000000 << 50 << 0 << 0;
    }
    void pageOf() {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(int, first);
        QFETCH(int, length);
        // Each item's value is its own one-based position, so the first and last values of a slice
        // show exactly where it was cut. The JSON array carries the same numbers under "n", which
        // lets both container types be held to the same expectations.
        QList<int> list;
        QJsonArray array;
        for (int i = 1; i <= count; ++i) {
            list.append(i);
            array.append(QJsonObject{{"n", i}});
        }
        const QList<int> got = kestrova::pageOf(list, page, size);
        QCOMPARE(got.size(), length);
        // An empty list has no first or last item to read, so the ends are compared only when
        // something is expected. The size check above already covers the empty rows.
        if (length) {
            QCOMPARE(got.first(), first);
            // For the short last page this is 101 + 20 - 1 = 120, the last item of the whole list.
            QCOMPARE(got.last(), first + length - 1);
        }
        const QJsonArray rows = kestrova::pageOf(array, page, size);
        QCOMPARE(rows.size(), length);
        if (length) {
            QCOMPARE(rows.first().toObject().value("n").toInt(), first);
            QCOMPARE(rows.last().toObject().value("n").toInt(), first + length - 1);
        }
    }

    // ---- pager boxes ----

    void pagerBoxes_data() {
        // `page` is zero-based here too, so the row named "on 4" passes 3. The names and the
        // `shown` column count from 1.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("shown"); // counting from 1
        QTest::newRow("no pages") << 0 << 0 << "";
        // A single page gives no boxes at all, since there is nowhere to go.
        QTest::newRow("one page") << 0 << 1 << "";
        QTest::newRow("3 pages, first") << 0 << 3 << "1,2,3";
        QTest::newRow("3 pages, last") << 2 << 3 << "1,2,3";
        QTest::newRow("5 pages, last") << 4 << 5 << "1,2,3,4,5";
        QTest::newRow("10 pages, on 1") << 0 << 10 << "1,2,3,4,5";
        QTest::newRow("10 pages, on 2") << 1 << 10 << "1,2,3,4,5";
        QTest::newRow("10 pages, on 3") << 2 << 10 << "1,2,3,4,5";
        // This is the first row in which the window of five moves. The current page stands in the
        // middle with two on each side: index 3 starts the window at index 1, shown as 2. On pages
        // 1 to 3 the window is held at the start.
        QTest::newRow("10 pages, on 4") << 3 << 10 << "2,3,4,5,6";
        QTest::newRow("10 pages, on 7") << 6 << 10 << "5,6,7,8,9";
        // Index 7 minus 2 starts the window at index 5, the last start that still leaves five
        // pages out of ten. Later pages keep the same window, so page 10 shows 6 to 10 as well.
        QTest::newRow("10 pages, on 8") << 7 << 10 << "6,7,8,9,10";
        QTest::newRow("10 pages, on 10") << 9 << 10 << "6,7,8,9,10";
        QTest::newRow("6 pages, on 6") << 5 << 6 << "2,3,4,5,6";
        // A page outside the range still gets boxes: too high gives the last window, negative
        // gives the first. The footer then marks none of them, as the count of marked boxes below
        // checks.
        QTest::newRow("page past the end") << 14 << 10 << "6,7,8,9,10";
        QTest::newRow("negative page") << -3 << 10 << "1,2,3,4,5";
    }
    void pagerBoxes() {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QString, shown);
        QCOMPARE(numbers(kestrova::pagerBoxes(page, pages)), shown);
        // The footer shows the same boxes, the current one filled with the accent.
        PagerFooter footer("12 records", page, pages, [](int) {});
        QStringList texts;
        // The marked boxes are counted, not just looked for, so that two accent boxes, or none
        // where one is due, fail the test.
        int marked = 0;
        for (BoxButton* b : footer.pageBoxes()) {
            texts.append(b->text());
            if (b->fill() == theme().colors.accent) {
                ++marked;
                QCOMPARE(b->text().toInt(), page + 1);
                QCOMPARE(b->content(), theme().colors.onAccent);
            } else {
                QCOMPARE(b->fill(), theme().colors.surface);
                QCOMPARE(b->outline(), theme().colors.border);
            }
        }
        QCOMPARE(texts.join(','), shown);
        // The conditional covers the whole chain of `&&`, so one mark is expected only for a page
        // in range with more than one page. Page 14 of 10 shows five boxes and no mark, and page 0
        // of 1 has no box to mark.
        QCOMPARE(marked, page >= 0 && page < pages && pages > 1 ? 1 : 0);
        // The arrows are expected to be null when there is at most one page, so code using them
        // has to check the pointer first.
        QCOMPARE(footer.previousArrow() != nullptr, pages > 1);
        QCOMPARE(footer.nextArrow() != nullptr, pages > 1);
    }

    void pagerClicks() {
        ui::testing::TestWindow win(800, 300);
        // The callback records zero-based pages, while the boxes show one-based text.
        QList<int> asked;
        auto* footer = new PagerFooter("120 records", 0, 3, [&](int p) { asked.append(p); });
        host(win, footer);
        QCOMPARE(footer->height(), 52);
        QCOMPARE(footer->pageBoxes().size(), 3);
        QCOMPARE(footer->pageBoxes()[0]->size(), QSize(34, 34));
        // On the first page the previous arrow is light and does nothing; the next one leads on.
        QCOMPARE(footer->previousArrow()->content(), theme().colors.border);
        QCOMPARE(footer->nextArrow()->content(), theme().colors.text);
        QVERIFY(!click(footer->previousArrow()));
        QVERIFY(click(footer->nextArrow()));
        QVERIFY(click(footer->pageBoxes()[0])); // the current page reports itself again
        QVERIFY(click(footer->pageBoxes()[2]));
        // From page 0 the next arrow asks for 1, the first box for 0 and the third for 2. The dead
        // previous arrow must leave no entry, which the exact list also proves.
        QCOMPARE(asked, (QList<int>{1, 0, 2}));
        // The owner rebuilds the footer on the last page: there the next arrow is the light one.
        auto* last = new PagerFooter("120 records", 2, 3, [&](int p) { asked.append(p); });
        ui::testing::TestWindow win2(800, 300);
        host(win2, last);
        // Both footers append to the same list, so the entries of the first are dropped before the
        // second is clicked.
        asked.clear();
        QCOMPARE(last->nextArrow()->content(), theme().colors.border);
        QVERIFY(!click(last->nextArrow()));
        QVERIFY(click(last->previousArrow()));
        QCOMPARE(asked, (QList<int>{1}));
    }

    void pagerSetShowsAnotherPageInPlace() {
        ui::testing::TestWindow win(800, 300);
        QList<int> asked;
        auto* footer = new PagerFooter("120 records", 0, 3, [&](int p) { asked.append(p); });
        host(win, footer);
        // The pointers are copied before `set` runs, so that comparing them afterwards shows
        // whether the very same buttons were kept and not merely equal ones.
        const QList<BoxButton*> boxes = footer->pageBoxes();
        BoxButton* next = footer->nextArrow();
        // Another page of as many pages: the same boxes, marked and led anew.
        footer->set("120 records", 2, 3);
        QCOMPARE(footer->page(), 2);
        QCOMPARE(footer->pageBoxes(), boxes);
        QCOMPARE(footer->nextArrow(), next);
        QCOMPARE(boxes[2]->fill(), theme().colors.accent);
        QCOMPARE(boxes[0]->fill(), theme().colors.surface);
        QCOMPARE(next->content(), theme().colors.border);
        QVERIFY(!click(next));
        QVERIFY(click(footer->previousArrow()));
        QVERIFY(click(boxes[0]));
        // The kept buttons must answer for the new page: the previous arrow now leads from 2 to 1,
        // although it led nowhere when the footer was built on page 0. The refused click on the
        // next arrow adds nothing.
        QCOMPARE(asked, (QList<int>{1, 0}));
        // One page: only the summary; more pages: five boxes around the current one.
        footer->set("7 records", 0, 1);
        QCOMPARE(footer->summary(), QString("7 records"));
        // From here on the buttons are read from the footer again. The pointers saved above were
        // only shown to hold while the number of pages stayed the same.
        QVERIFY(footer->pageBoxes().isEmpty());
        QVERIFY(!footer->previousArrow() && !footer->nextArrow());
        footer->set("300 records", 4, 6);
        // The boxes for six pages appear after the window was laid out, so they need another pass
        // before they can be clicked.
        ui::testing::settle();
        QStringList texts;
        for (BoxButton* b : footer->pageBoxes()) texts << b->text();
        QCOMPARE(texts.join(','), QString("2,3,4,5,6"));
        // Index 4 of 6 would start the window at index 2, but five boxes only fit from index 1.
        // The boxes therefore stand for indexes 1 to 5, and the current page is the fourth box, at
        // position 3.
        QCOMPARE(footer->pageBoxes()[3]->fill(), theme().colors.accent);
        asked.clear();
        QVERIFY(click(footer->pageBoxes()[0]));
        QVERIFY(click(footer->nextArrow()));
        // The first box stands for index 1, not 0, because the window has moved. The next arrow
        // leads from 4 to 5.
        QCOMPARE(asked, (QList<int>{1, 5}));
    }

    void pagerWithoutCallbackIgnoresClicks() {
        ui::testing::TestWindow win(800, 300);
        // The middle page of three is used because both arrows would have a page to lead to. Their
        // refusal of clicks can then come only from the missing callback.
        auto* footer = new PagerFooter("120 records", 1, 3);
        host(win, footer);
        QCOMPARE(footer->pageBoxes().size(), 3);
        QCOMPARE(footer->previousArrow()->content(), theme().colors.text); // colours stay
        for (BoxButton* b : footer->pageBoxes())
            QVERIFY(!click(b));
        QVERIFY(!click(footer->previousArrow()));
        QVERIFY(!click(footer->nextArrow()));
        // One page: only the summary.
        PagerFooter single("3 records", 0, 1, [](int) {});
        QVERIFY(single.pageBoxes().isEmpty());
        QVERIFY(!single.previousArrow());
        QCOMPARE(single.summary(), QString("3 records"));
    }

    // ---- breakpoints on the widget's own width ----

    void formRowBreakpoint_data() {
        // 559 and 560 stand on either side of the breakpoint: the row turns side by side at
        // exactly 560.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("559") << 559 << false;
        QTest::newRow("560") << 560 << true;
        QTest::newRow("900") << 900 << true;
        QTest::newRow("320") << 320 << false;
    }
    void formRowBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        // The window is wide; only the row's own width counts.
        ui::testing::TestWindow win(1400, 400);
        auto* field = new ui::TextField("Name");
        auto* row = new FormRow("Shop name", field, "As printed on receipts");
        host(win, column(width, row));
        // Checked first, because the expectations below mean nothing if the holder did not give
        // the row the intended width.
        QCOMPARE(row->width(), width);
        QCOMPARE(row->isSideBySide(), sideBySide);
        // The label block is looked up by its object name, so renaming it in the row breaks these
        // tests. The check after it stops the test before a null pointer is used.
        QWidget* labels = ui::testing::findByName(row, "formRowLabels");
        QVERIFY(labels);
        if (sideBySide) {
            QCOMPARE(labels->geometry().left(), 0);
            QCOMPARE(labels->width(), 220);
            QCOMPARE(field->geometry().left(), 220 + 16);
            // 236 is the 220 pixels of the label block plus the gap of 16. The field takes all the
            // rest: 324 pixels in a row of 560, 664 in one of 900.
            QCOMPARE(field->width(), width - 236);
            // Centred against each other.
            QVERIFY(std::abs(labels->geometry().center().y() - field->geometry().center().y()) <= 1);
            // The taller of the two sets the height, and the row itself adds 12 pixels.
            QCOMPARE(row->height(), std::max(labels->height(), field->height()) + 12);
        } else {
            QCOMPARE(labels->width(), width);
            QCOMPARE(field->geometry().left(), 0);
            QCOMPARE(field->width(), width);
            // QRect's bottom() is the last row inside the rectangle, so + 1 gives the first free
            // row below it and 8 is the real gap. The same + 1 stands before the gaps in the other
            // geometry checks of these tests.
            QCOMPARE(field->geometry().top(), labels->geometry().bottom() + 1 + 8);
            QCOMPARE(row->height(), field->geometry().bottom() + 1 + 12);
        }
    }

    void formRowRightToLeft() {
        ui::testing::TestWindow win(1000, 300);
        // Set on the window alone: the widgets placed in it inherit the direction, so the row has
        // to follow it without being told.
        win.setLayoutDirection(Qt::RightToLeft);
        auto* field = new ui::TextField("Name");
        auto* row = new FormRow("Shop name", field);
        host(win, column(700, row));
        QWidget* labels = ui::testing::findByName(row, "formRowLabels");
        QCOMPARE(labels->geometry().right(), 699); // the label block stands at the start: the right
        QCOMPARE(field->geometry().left(), 0);
        // The mirrored row keeps the same measures: 700 - 236 leaves 464 pixels for the field, now
        // on the left.
        QCOMPARE(field->width(), 700 - 236);
    }

    void settingsColumnsBreakpoint_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withRight");
        QTest::addColumn<bool>("two");
        QTest::newRow("899") << 899 << true << false;
        QTest::newRow("900") << 900 << true << true;
        QTest::newRow("1200") << 1200 << true << true;
        // Width alone does not make two columns. With nothing for the right side, even a wide view
        // stays single.
        QTest::newRow("900, nothing on the right") << 900 << false << false;
    }
    void settingsColumnsBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, withRight);
        QFETCH(bool, two);
        ui::testing::TestWindow win(1400, 700);
        // The fixed height of 100 keeps the cards from stretching, so the distances between them
        // depend only on the spacing under test.
        auto card = [](const QString& name) {
            auto* w = new QWidget;
            w->setObjectName(name);
            w->setFixedHeight(100);
            return w;
        };
        QWidget* a = card("a");
        QWidget* b = card("b");
        QWidget* r = withRight ? card("r") : nullptr;
        // The arguments are the left views, the right views, the width of the right column and the
        // padding around the views.
        auto* cols = new SettingsColumns({a, b}, withRight ? QList<QWidget*>{r} : QList<QWidget*>{}, 480,
                                         QMargins(16, 20, 16, 24));
        auto* holder = new QWidget;
        // Fixed in both directions, and without the stretch that `column` adds, so the settings
        // columns fill the full height of the holder.
        holder->setFixedSize(width, 600);
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(cols);
        host(win, holder);
        QCOMPARE(cols->width(), width);
        QCOMPARE(cols->isTwoColumns(), two);
        // The right area is there in the single layout as well, only hidden, so it can be asked
        // about in every row of the table.
        QCOMPARE(cols->rightArea()->isVisible(), two);
        // Views 12 pixels apart, the first one below the top padding.
        QCOMPARE(a->mapTo(cols->leftArea()->widget(), QPoint()).y(), 20);
        QCOMPARE(b->geometry().top(), a->geometry().bottom() + 1 + 12);
        if (two) {
            QCOMPARE(cols->rightArea()->width(), 480);
            QCOMPARE(cols->leftArea()->geometry().left(), 16);
            QCOMPARE(cols->rightArea()->geometry().left(), cols->leftArea()->geometry().right() + 1 + 12);
            // For a width of 900 the right column ends at pixel 883 and, being 480 wide, starts at
            // 404. With the gap of 12 the left column covers 16 to 391, which is 376 pixels.
            QCOMPARE(cols->rightArea()->geometry().right(), width - 1 - 16);
            QVERIFY(cols->rightArea()->widget()->isAncestorOf(r));
            QCOMPARE(r->mapTo(cols->rightArea()->widget(), QPoint()).y(), 20);
            QCOMPARE(a->width(), cols->leftArea()->width());
        } else {
            // In the single layout the left area covers the whole widget and the side padding
            // moves inside its content. That is why the first card stands at 16 there, while with
            // two columns the area itself starts at 16.
            QCOMPARE(cols->leftArea()->geometry(), cols->rect());
            QCOMPARE(a->mapTo(cols->leftArea()->widget(), QPoint()).x(), 16);
            if (withRight) {
                // The right-hand view must really have moved into the left area's content;
                // otherwise it would be hidden along with the right area.
                QVERIFY(cols->leftArea()->widget()->isAncestorOf(r));
                QCOMPARE(r->geometry().top(), b->geometry().bottom() + 1 + 12); // after the left views
            }
        }
    }

    void settingsColumnsKeepTheirViewsAcrossTheBreakpoint() {
        ui::testing::TestWindow win(1200, 600);
        auto* field = new ui::TextField("Phone");
        auto* right = new ui::TextField("Footer");
        auto* cols = new SettingsColumns({field}, {right});
        win.setContent(cols);
        settle();
        QVERIFY(cols->isTwoColumns());
        // The text stands for input a user has not saved yet. It survives the change of layout
        // only if the field is moved and not built anew.
        field->setText("+998 90 123 45 67");
        win.resize(800, 600);
        settle();
        QVERIFY(!cols->isTwoColumns());
        QCOMPARE(field->text(), QString("+998 90 123 45 67"));
        // At 800 pixels the right area is hidden, so this view can be visible only if it was moved
        // over to the left side.
        QVERIFY(right->isVisible());
        win.resize(1000, 600);
        settle();
        QVERIFY(cols->isTwoColumns());
        QVERIFY(cols->rightArea()->widget()->isAncestorOf(right));
    }

    // ---- toolbar ----

    void searchReportsEveryChange() {
        ui::testing::TestWindow win(600, 200);
        QStringList seen;
        auto* search = new ToolbarSearch("Search products", [&](const QString& t) { seen.append(t); });
        host(win, search);
        QCOMPARE(search->height(), 44);
        QCOMPARE(search->text(), QString());
        QVERIFY(click(search));
        ui::testing::type(search, "ro");
        search->lineEdit()->selectAll();
        ui::testing::key(search, Qt::Key_Backspace);
        // Each typed letter reports the whole text so far, and deleting the selection reports one
        // empty text. Selecting everything changes no text and must add no entry.
        QCOMPARE(seen, (QStringList{"r", "ro", ""}));
        QCOMPARE(search->text(), QString());
    }

    void dropdownChoosesAndCloses() {
        ui::testing::TestWindow win(800, 500);
        QVariantList chosen;
        // The values are of three kinds, an empty variant, a number and a string, and the callback
        // is expected to hand back the one belonging to the chosen item.
        const QList<DropdownItem> items{
            {QVariant(), "All"}, {QVariant(3), "Main store"}, {"w2", "Warehouse"}};
        auto* drop = new ToolbarDropdown("All", items, [&](const QVariant& v) { chosen.append(v); });
        ui::Navigator* nav = host(win, drop);
        QCOMPARE(drop->height(), 40);
        QVERIFY(drop->toolTip().isEmpty());
        QVERIFY(click(drop));
        // The open menu is a second entry on the page stack, so the depth tells whether it is
        // open: 2 while it is, 1 once it has closed. The change may come later than the click, so
        // the test waits for it.
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 2; }));
        QWidget* menu = nav->top()->content();
        // The button's lower edge is mapped to the navigator before comparing. The menu must start
        // at or below it and not cover the button.
        QVERIFY(menu->geometry().top() >= drop->mapTo(nav, QPoint(0, drop->height())).y());
        QVERIFY(click(ui::testing::findByText(menu, "Main store")));
        QVERIFY(ui::testing::waitUntil([&] { return chosen.size() == 1; }));
        QCOMPARE(chosen.first(), QVariant(3));
        QCOMPARE(drop->label(), QString("All")); // the owner sets the label, not the button
        // An empty value can be chosen too.
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 1; }));
        // The wait for depth 1 has to come before this click. With the first menu still on the
        // stack, the next wait for depth 2 would be met by the old menu.
        QVERIFY(click(drop));
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 2; }));
        // The search is limited to the menu's content because the button itself also reads "All".
        QVERIFY(click(ui::testing::findByText(nav->top()->content(), "All")));
        QVERIFY(ui::testing::waitUntil([&] { return chosen.size() == 2; }));
        // The "All" item carries an empty variant, so the callback must run with an invalid value
        // and not take it for no choice.
        QVERIFY(!chosen.last().isValid());
        // Closing without a choice calls nothing.
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 1; }));
        QVERIFY(click(drop));
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 2; }));
        ui::testing::key(nav->top()->content(), Qt::Key_Escape);
        QVERIFY(ui::testing::waitUntil([&] { return nav->depth() == 1 && !drop->isOpen(); }));
        QCOMPARE(chosen.size(), 2);
    }

    void dropdownWidth() {
        // These buttons are never put in a window. Only their size hints are compared, so empty
        // item lists and callbacks are enough.
        ToolbarDropdown shortOne("All", {}, {});
        ToolbarDropdown longOne("All locations of the shop", {}, {});
        QVERIFY(longOne.sizeHint().width() > shortOne.sizeHint().width());
        ToolbarDropdown withIcon("All", {}, {}, {.icon = ui::icons::filterList});
        // The icon adds 24 pixels and changes nothing else in the width.
        QCOMPARE(withIcon.sizeHint().width(), shortOne.sizeHint().width() + 16 + 8);
        ToolbarDropdown fixed("A very long name of a location that cannot fit", {}, {}, {.width = 220});
        QCOMPARE(fixed.sizeHint().width(), 220);
        // The maximum is capped as well as the hint, so a layout with room to spare cannot stretch
        // the button past the width it was given.
        QCOMPARE(fixed.maximumWidth(), 220);
    }

    void toolbarButtons() {
        ui::testing::TestWindow win(600, 200);
        int added = 0, exported = 0;
        auto* row = new QWidget;
        auto* box = new QHBoxLayout(row);
        auto* primary = toolbarPrimary("Add product", [&] { ++added; });
        auto* outlined = toolbarOutlined(
            "Export", [&] { ++exported; }, ui::icons::download);
        // An empty callback is how a caller asks for a disabled button, as the last two checks of
        // this test show.
        auto* off = toolbarPrimary("Add", {});
        box->addWidget(primary);
        box->addWidget(outlined);
        box->addWidget(off);
        box->addStretch(1);
        host(win, row);
        QCOMPARE(primary->height(), 44);
        QCOMPARE(outlined->height(), 44);
        // The text's advance is a fraction, so it is rounded up to whole pixels; rounding down
        // could cut off the last letter. The button adds 18 + 8 + 32 = 58 pixels to it.
        QCOMPARE(
            primary->sizeHint().width(),
            int(std::ceil(QFontMetricsF(theme().text.labelLarge.font()).horizontalAdvance("Add product"))) +
                18 + 8 + 32);
        QVERIFY(click(primary));
        QVERIFY(click(outlined));
        QCOMPARE(added, 1);
        QCOMPARE(exported, 1);
        QVERIFY(!off->isEnabled());
        QVERIFY(!click(off));
    }

    // ---- chips, tabs, segments ----

    void filterChips() {
        ui::testing::TestWindow win(600, 200);
        QVariantList picked;
        // The selected chip is named by its value, "new", and not by its position.
        auto* chips = new FilterChips({{"all", "All", 120}, {"new", "New", 4}, {"done", "Done"}}, "new",
                                      [&](const QVariant& v) { picked.append(v); });
        host(win, chips);
        QVERIFY(!chips->chip(0)->isSelected());
        QVERIFY(chips->chip(1)->isSelected());
        QCOMPARE(chips->chip(0)->suffix(), QString("120"));
        QVERIFY(chips->chip(2)->suffix().isEmpty()); // no count, no trailing spaces
        // The text style is written out here, so a change to the chip's font shows up as a
        // different width. Without a count the chip is just its text plus 24 pixels.
        QCOMPARE(chips->chip(2)->sizeHint().width(),
                 int(std::ceil(
                     QFontMetricsF(TextStyle{14, 19.25, 600, {}, {}}.font()).horizontalAdvance("Done"))) +
                     24);
        QCOMPARE(chips->chip(0)->geometry().right() + 1 + 8, chips->chip(1)->geometry().left());
        QVERIFY(click(chips->chip(1))); // the selected one reports itself again
        QVERIFY(click(chips->chip(2)));
        QCOMPARE(picked, (QVariantList{"new", "done"}));
        QVERIFY(chips->chip(1)->isSelected()); // until the owner says otherwise
        // A value that no chip carries leaves every chip unselected, with no fallback to the
        // first.
        chips->setSelected("nothing");
        for (int i = 0; i < 3; ++i)
            QVERIFY(!chips->chip(i)->isSelected());
    }

    void chipsWrap() {
        ui::testing::TestWindow win(300, 300);
        auto* chips = new ChipTabs({"Shifts", "Expenses", "Income", "Cash movements"}, 0, [](int) {});
        // 240 pixels are enough for the first two tabs but not for the third, so "Income" has to
        // begin the second line.
        host(win, column(240, chips));
        // Tabs wrap onto further lines with no gap between them.
        QCOMPARE(chips->tab(1)->geometry().top(), chips->tab(0)->geometry().top());
        QCOMPARE(chips->tab(2)->geometry().top(), chips->tab(0)->geometry().bottom() + 1);
        QCOMPARE(chips->tab(2)->geometry().left(), 0);
    }

    void tabsReportPositions() {
        ui::testing::TestWindow win(900, 300);
        // Each row of tabs has its own list, so a click that reached the wrong callback would show
        // up in the wrong one.
        QList<int> chip, seg, settings;
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        auto* chipTabs = new ChipTabs({"Shifts", "Expenses"}, 0, [&](int i) { chip.append(i); });
        auto* segments =
            new SegmentTabs({"Day", "A much longer week label", "Month"}, 1, [&](int i) { seg.append(i); });
        auto* settingsTabs =
            new SettingsTabs({"General", "Receipts", "Taxes"}, 2, [&](int i) { settings.append(i); });
        box->addWidget(chipTabs);
        box->addWidget(segments);
        box->addWidget(settingsTabs);
        host(win, page);
        QVERIFY(click(chipTabs->tab(0)));
        QVERIFY(click(chipTabs->tab(1)));
        QVERIFY(click(segments->segment(1)));
        QVERIFY(click(segments->segment(2)));
        QVERIFY(click(settingsTabs->tab(2)));
        QVERIFY(click(settingsTabs->tab(0)));
        // The first click in each pair hits the tab that is already selected. All three kinds
        // report it just like any other.
        QCOMPARE(chip, (QList<int>{0, 1}));
        QCOMPARE(seg, (QList<int>{1, 2}));
        QCOMPARE(settings, (QList<int>{2, 0}));
        // Sizes: a 40-pixel segmented box with equal segments 32 high; 44-pixel settings tabs.
        QCOMPARE(segments->height(), 40);
        // The middle label is much longer than the others, so equal widths show that the segments
        // do not follow their text. One pixel of difference is allowed because the space may not
        // divide evenly by three.
        const int w0 = segments->segment(0)->width();
        QVERIFY(std::abs(segments->segment(1)->width() - w0) <= 1);
        QVERIFY(std::abs(segments->segment(2)->width() - w0) <= 1);
        QCOMPARE(segments->segment(0)->height(), 32);
        QCOMPARE(segments->segment(0)->geometry().topLeft(), QPoint(4, 4));
        QCOMPARE(settingsTabs->tab(0)->height(), 44);
        QCOMPARE(settingsTabs->tab(1)->geometry().left(), settingsTabs->tab(0)->geometry().right() + 1 + 8);
        // Selection is the owner's: the selected look follows setIndex.
        QCOMPARE(segments->segment(1)->fill(), theme().colors.selectedBackground);
        QCOMPARE(segments->segment(1)->content(), theme().colors.accent);
        // The third segment was clicked earlier and yet the second is still the marked one, so
        // only this call moves the mark.
        segments->setIndex(2);
        QCOMPARE(segments->segment(1)->fill(), QColor(Qt::transparent));
        QCOMPARE(segments->segment(2)->fill(), theme().colors.selectedBackground);
        QVERIFY(settingsTabs->tab(2)->isSelected());
        settingsTabs->setIndex(0);
        QVERIFY(settingsTabs->tab(0)->isSelected());
        QVERIFY(!settingsTabs->tab(2)->isSelected());
    }

    void settingsTabsScrollSideways() {
        ui::testing::TestWindow win(300, 200);
        auto* tabs =
            new SettingsTabs({"General", "Receipts", "Taxes", "Storefront", "Notifications"}, 0, [](int) {});
        host(win, tabs);
        QCOMPARE(tabs->height(), 44);
        // Makes sure the tabs really are wider than the view. If they all fitted, the last check
        // would pass without any scrolling.
        QVERIFY(tabs->widget()->width() > tabs->width());
        tabs->setIndex(4);
        settle();
        // A tab's geometry counts from the scrolled content, whose own position turns negative as
        // it scrolls. Adding that position gives the place as seen in the viewport.
        const QRect last = tabs->tab(4)->geometry().translated(tabs->widget()->pos());
        QVERIFY(last.right() < tabs->viewport()->width()); // scrolled into view
    }

    void viewSwitch() {
        ui::testing::TestWindow win(400, 200);
        QList<bool> asked;
        auto* sw = new ViewSwitch(true, [&](bool grid) { asked.append(grid); });
        host(win, sw);
        // Two segments of 38, the gap of 2 between them and 4 pixels at each end make 86 in width.
        QCOMPARE(sw->size(), QSize(4 + 38 + 2 + 38 + 4, 40));
        QCOMPARE(sw->gridSegment()->size(), QSize(38, 32));
        QCOMPARE(sw->gridSegment()->fill(), theme().colors.accent);
        QCOMPARE(sw->gridSegment()->content(), theme().colors.onAccent);
        QCOMPARE(sw->listSegment()->fill(), QColor(Qt::transparent));
        QVERIFY(click(sw->gridSegment())); // already the grid: reported all the same
        QVERIFY(click(sw->listSegment()));
        QCOMPARE(asked, (QList<bool>{true, false}));
    }

    // ---- settings ----

    void switchRow() {
        ui::testing::TestWindow win(600, 300);
        QList<bool> asked;
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        auto* row = new SwitchRow(
            "Print receipts", false, [&](bool on) { asked.append(on); }, "After every sale",
            new IconTile(ui::icons::print, theme().colors.accent));
        auto* fixed = new SwitchRow("Loyalty points", true, {});
        box->addWidget(row);
        box->addWidget(fixed);
        host(win, page);
        QVERIFY(click(row->toggle()));
        QCOMPARE(asked, (QList<bool>{true}));
        QVERIFY(!row->value()); // the switch waits for its owner
        // The switch asks for the opposite of the value it shows, so the owner's answer is needed
        // before the second click can ask for false. Setting the value reports nothing itself: the
        // list below still holds just the two clicks.
        row->setValue(true);
        QVERIFY(click(row->toggle()));
        QCOMPARE(asked, (QList<bool>{true, false}));
        // Clicks on the title do nothing; only the switch reacts.
        QVERIFY(click(ui::testing::findByText(row, "Print receipts")));
        // The click on the title is delivered and counts as a success for `click`, so only the
        // unchanged number of reports shows that nothing happened.
        QCOMPARE(asked.size(), 2);
        // Without a callback: a disabled switch and a grey title.
        QVERIFY(!fixed->toggle()->isEnabled());
        QVERIFY(fixed->value());
        // The lookup gives a plain widget, so the cast relies on the title being a ui::Label. The
        // same holds for the title of the other row.
        auto* title = static_cast<ui::Label*>(ui::testing::findByName(fixed, "switchRowTitle"));
        QCOMPARE(title->color(), theme().colors.textSecondary);
        auto* active = static_cast<ui::Label*>(ui::testing::findByName(row, "switchRowTitle"));
        QCOMPARE(active->color(), theme().colors.text);
        QWidget* tile = ui::testing::findByName(row, "iconTile");
        QCOMPARE(tile->size(), QSize(44, 44));
        QCOMPARE(title->geometry().left(), 0); // no leading view, no gap
        // The tile of 44 pixels and a gap of 12 put the title at 56, whereas the row without a
        // tile starts at 0.
        QCOMPARE(active->mapTo(row, QPoint()).x(), 44 + 12);
    }

    void settingsCard() {
        ui::testing::TestWindow win(600, 600);
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        auto* child = new ui::TextField("Name");
        auto* trailing = new ui::TextButton("Edit");
        // The title is left empty on purpose while a trailing view is passed, to see what happens
        // to that view.
        auto* subtitleOnly =
            new SettingsCard({.subtitle = "Shown on the receipt", .trailing = trailing}, {child});
        auto* titled = new SettingsCard({.title = "Shop", .trailing = new ui::TextButton("Edit")},
                                        {new ui::TextField("Phone")});
        box->addWidget(subtitleOnly);
        box->addWidget(titled);
        host(win, page);
        // Without a title the trailing view is not shown; the subtitle, 16 pixels and the children are.
        QVERIFY(!trailing->isVisible());
        QWidget* subtitle = ui::testing::findByName(subtitleOnly, "settingsCardSubtitle");
        // The subtitle starts at 28: 24 pixels of padding and another 4 above it, which stay even
        // when there is no title.
        QCOMPARE(subtitle->geometry().top(), 24 + 4);
        QCOMPARE(child->geometry().top(), subtitle->geometry().bottom() + 1 + 16);
        QCOMPARE(child->geometry().left(), 24);
        QCOMPARE(child->width(), subtitleOnly->width() - 48);
        QCOMPARE(subtitleOnly->height(), child->geometry().bottom() + 1 + 24);
        // The same kind of trailing view does show once there is a title, so it is the title that
        // decides.
        QVERIFY(ui::testing::findByText(titled, "Edit")->isVisible());
        QWidget* title = ui::testing::findByName(titled, "settingsCardTitle");
        QWidget* edit = ui::testing::findByText(titled, "Edit");
        QCOMPARE(title->geometry().left(), 24);
        QCOMPARE(edit->geometry().right(), titled->width() - 1 - 24);
        QVERIFY(std::abs(title->geometry().center().y() - edit->geometry().center().y()) <= 1);
    }

    void busyLabelShowsOnlyTheRing() {
        ui::testing::TestWindow win(400, 200);
        auto* save = new ui::FilledButton("Save");
        host(win, save);
        // Disabling is left to the caller. `busyLabel` switches only the busy look, and the checks
        // below make sure it does not enable the button again.
        save->setEnabled(false); // the page disables the button while it saves
        busyLabel(save, true, "Save");
        QVERIFY(save->isBusy());
        QVERIFY(!save->isEnabled());
        ui::Spinner* spinner = nullptr;
        // dynamic_cast goes by the C++ type, so the search finds the spinner whether or not that
        // class has a meta-object of its own.
        for (QWidget* w : save->findChildren<QWidget*>())
            if (auto* sp = dynamic_cast<ui::Spinner*>(w)) spinner = sp;
        QVERIFY(spinner);
        QVERIFY(spinner->isVisible());
        QCOMPARE(spinner->size(), QSize(20, 20));
        // Only a white ring on the (disabled) fill: nothing as dark as a label, some pure white.
        const QImage busy = save->grab().toImage();
        // Starts at the brightest value and drops to the lowest colour channel found anywhere in
        // the picture. Letters drawn in a dark colour would pull it below the limit of 200.
        int darkest = 255;
        bool white = false;
        for (int y = 0; y < busy.height(); ++y)
            for (int x = 0; x < busy.width(); ++x) {
                const QColor px = busy.pixelColor(x, y);
                darkest = std::min(darkest, std::min({px.red(), px.green(), px.blue()}));
                // White counts only inside the spinner's rectangle, so a light pixel at the
                // button's edge cannot pass for the ring. Image pixels and widget coordinates are
                // compared directly, which presumes a device pixel ratio of 1.
                if (spinner->geometry().contains(x, y) && px.red() > 250 && px.green() > 250 &&
                    px.blue() > 250)
                    white = true;
            }
        QVERIFY(darkest > 200);
        QVERIFY(white);
        busyLabel(save, false, "Save");
        save->setEnabled(true);
        QVERIFY(!save->isBusy());
        // The spinner is still asked after the button has left the busy state, so it has to be
        // hidden then and not deleted.
        QVERIFY(!spinner->isVisible());
        QCOMPARE(save->text(), QString("Save"));
    }
};

// Creates the application object and runs the tests. The include below it brings in the
// meta-object code, needed because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestKitTools)
#include "tst_kit_tools.moc"
