/*
 * Drives the interface controls with simulated clicks, keys and wheel turns and checks the state,
 * geometry and signals that follow. Tests that need input put their widgets in a test window,
 * usually through host(), which wraps the page in a Navigator so that whatever opens on top can be
 * read from the stack. The measuring and colour tests work without a window. The test class has no
 * data members, so what one test builds does not reach the next; the language is global and is put
 * back as soon as the text is read. Effects that come through the event loop are waited for with
 * settle() or waitUntil() before they are compared.
 */
#include "UiFixture.h"

#include <core/Language.h>
#include <core/Theme.h>
#include <core/Tr.h>
#include <ui/Input.h>
#include <ui/Labels.h>
#include <ui/Modals.h>
#include <ui/Motion.h>
#include <ui/Scaffold.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/Chip.h>
#include <ui/controls/DropdownField.h>
#include <ui/controls/ListTile.h>
#include <ui/controls/ScrollColumn.h>
#include <ui/controls/SegmentedButton.h>
#include <ui/controls/TextField.h>
#include <ui/controls/Toggles.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::uitest;
using ui::testing::click;
using ui::testing::key;
using ui::testing::settle;

namespace {

// A page stack whose first page is `content`, in a window.
ui::Navigator* host(ui::testing::TestWindow& win, QWidget* content) {
    // The factory hands out the one widget it captured instead of building a new one, so this
    // suits a page that is created once and whose pointers the test keeps using.
    auto* nav = new ui::Navigator(new ui::AppRoute([content] { return content; }));
    win.setContent(nav);
    return nav;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() once before
// them.
class TestControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    // In Arabic a text without an Arabic translation shows in English; laid out right to left it
    // keeps its question mark at its own end ("Delete this photo?", not "?Delete this photo").
    void fallbackTextKeepsItsPunctuationAtItsEnd() {
        // The language is shared by the whole process. It is restored before the first check,
        // because a failing QVERIFY returns at once and would leave later tests in Arabic.
        const QString saved = language();
        setLanguage("ar");
        const QString text = kestrova::tr("photo_delete_q");
        setLanguage(saved);
        QVERIFY(text.contains("Delete this photo?"));
        QTextLayout layout(text, TextStyle{16, 22, 400, {}, {}}.font());
        QTextOption option;
        // A question mark has no direction of its own, so with a right to left base it would move
        // to the left of the English words unless the text itself ties it to them. The direction
        // is set explicitly because the default takes it from the text.
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Only one line is created, so it is made wide enough to take the whole text; cursorToX()
        // on this line can then measure both positions.
        line.setLineWidth(1000);
        layout.endLayout();
        // Positions inside the English run: the mark starts right of where its first letter ends.
        QVERIFY(line.cursorToX(int(text.indexOf('?'))) > line.cursorToX(int(text.indexOf('D')) + 1));
    }

    void dropdownOpensBelowAndTakesTheChoice() {
        ui::testing::TestWindow win(600, 500);
        auto* page = new QWidget;
        auto* field = new ui::DropdownField("Payment method", page);
        field->setItems({{"cash", "Cash"}, {"card", "Card"}});
        // The menu is measured against this rectangle: left 40, top 40, width 300.
        field->setGeometry(40, 40, 300, field->sizeHint().height());
        auto* nav = host(win, page);
        QSignalSpy changed(field, &ui::DropdownField::valueChanged);
        QVERIFY(click(field));
        QVERIFY(field->isOpen());
        // The open menu is a route of its own: one for the page and one for the menu.
        QCOMPARE(nav->depth(), 2);
        QWidget* menu = nav->top()->content();
        QCOMPARE(menu->width(), 300);
        QCOMPARE(menu->geometry().left(), 40);
        // 40 is the field's own top, so the menu is expected to start at 109.
        QCOMPARE(menu->geometry().top(), 40 + 9 + 56 + 4); // below the box, not the helper line
        QVERIFY(click(ui::testing::findByText(menu, "Card")));
        // The choice may reach the field after the click has returned, so the signal is awaited
        // before the value is read. Waiting for exactly one also rejects a double report.
        QVERIFY(ui::testing::waitUntil([&] { return changed.size() == 1; }));
        QCOMPARE(field->value(), QVariant("card"));
        QCOMPARE(field->currentText(), QString("Card"));
        // Escape closes the menu and keeps the value.
        field->setFocus();
        // Space opens the menu from the keyboard, which needs the focus set just before.
        key(field, Qt::Key_Space);
        QCOMPARE(nav->depth(), 2);
        key(field, Qt::Key_Escape);
        QVERIFY(ui::testing::waitUntil([&] { return !field->isOpen(); }));
        QCOMPARE(field->value(), QVariant("card"));
        // Still the one signal from choosing Card: opening the menu again and leaving it with
        // Escape reports no change.
        QCOMPARE(changed.size(), 1);
    }

    void pullToRefreshRunsOnceAndSettles() {
        ui::testing::TestWindow win(400, 400);
        auto* column = new ui::ScrollColumn;
        for (int i = 0; i < 3; ++i)
            column->addWidget(new ui::ListTile(QString::number(i)));
        host(win, column);
        int runs = 0;
        // Keeps the refresh running until the test says so. The callback holds a copy, and
        // completing the test's own object has to release it, so copies must share one state.
        ui::Completer<void> gate;
        column->setOnRefresh([&runs, gate]() -> QCoro::Task<> {
            ++runs;
            co_await gate.wait();
        });
        // Sends one wheel step straight to the viewport. The pixel delta is empty and the angle
        // delta carries the amount; a positive value scrolls up, which at the top of the list
        // becomes a pull.
        auto wheel = [column](int dy) {
            QWheelEvent e(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(column->viewport(), &e);
        };
        wheel(120); // 30 pixels: not far enough
        // Let go without reaching the mark: the pull ends and nothing runs.
        QVERIFY(column->isPulling());
        QVERIFY(ui::testing::waitUntil([&] { return !column->isPulling(); }));
        QVERIFY(!column->isRefreshing());
        QCOMPARE(runs, 0);
        // Four steps of 30 pixels make 120, enough to pass the mark. They are sent without a
        // pause, since a pull left alone ends by itself, as the check above shows.
        for (int i = 0; i < 4; ++i)
            wheel(120);
        QVERIFY(ui::testing::waitUntil([&] { return runs == 1; }));
        QVERIFY(column->isRefreshing());
        column->refresh(); // a second pull while refreshing joins nothing new
        QCOMPARE(runs, 1);
        // Lets the waiting callback return; the column stays in its refreshing state until then.
        gate.complete();
        QVERIFY(ui::testing::waitUntil([&] { return !column->isRefreshing(); }));
    }

    void segmentedButtonChoosesByClickAndKeys() {
        ui::testing::TestWindow win(600, 200);
        auto* page = new QWidget;
        auto* seg = new ui::SegmentedButton(page);
        seg->addSegment("day", "Day");
        seg->addSegment("week", "Week");
        seg->addSegment("month", "Month");
        seg->setSelected("day");
        seg->setGeometry(10, 10, seg->sizeHint().width(), seg->sizeHint().height());
        host(win, page);
        QSignalSpy spy(seg, &ui::SegmentedButton::selectionChanged);
        // A third of the width is one segment, so w * 2 + w / 2 is the middle of the last one.
        // With a width of 300, w is 100 and the click lands at 250.
        const int w = seg->width() / 3;
        QVERIFY(click(seg, QPoint(w * 2 + w / 2, 10)));
        QCOMPARE(seg->selected(), QVariant("month"));
        click(seg, QPoint(w * 2 + w / 2, 10)); // the selected one stays selected
        QCOMPARE(seg->selected(), QVariant("month"));
        // Two clicks, one signal: choosing what is already selected is not a change.
        QCOMPARE(spy.size(), 1);
        // Left moves from month to its neighbour week, and Space then selects it. The keys are
        // sent only after the control has the focus.
        seg->setFocus(Qt::TabFocusReason);
        key(seg, Qt::Key_Left);
        key(seg, Qt::Key_Space);
        QCOMPARE(seg->selected(), QVariant("week"));
        QCOMPARE(seg->sizeHint().height(), 44);
    }

    void chipsSwitchesAndTilesAnswerInput() {
        ui::testing::TestWindow win(600, 400);
        auto* page = new QWidget;
        auto* chip = new ui::Chip("Roses", page);
        chip->setSelectable(true);
        chip->setGeometry(QRect(QPoint(10, 10), chip->sizeHint()));
        auto* removable = new ui::Chip("Red", page);
        int deleted = 0;
        removable->setOnDelete([&deleted] { ++deleted; });
        // The size is taken after setOnDelete(), so that it is the size of the chip with its
        // delete part.
        removable->setGeometry(QRect(QPoint(200, 10), removable->sizeHint()));
        auto* sw = new ui::Switch(page);
        sw->setGeometry(QRect(QPoint(10, 80), sw->sizeHint()));
        auto* tile = new ui::ListTile("Cash", QString(), page);
        tile->setClickable(true);
        tile->setGeometry(0, 150, 400, tile->heightForWidth(400));
        host(win, page);
        QCOMPARE(chip->sizeHint().height(), 38);
        QVERIFY(click(chip));
        QVERIFY(chip->isSelected());
        // The click goes 12 pixels in from the right edge, at half height, to hit the delete part
        // and not the chip's label.
        QVERIFY(click(removable, QPoint(removable->width() - 12, removable->height() / 2)));
        QCOMPARE(deleted, 1);
        QVERIFY(click(sw));
        QVERIFY(sw->isChecked());
        // The spy starts before the mouse click and the Return key, and the count of 2 below means
        // that both arrive as the same clicked signal, once each.
        QSignalSpy tapped(tile, &ui::ListTile::clicked);
        QVERIFY(click(tile));
        tile->setFocus(Qt::TabFocusReason);
        key(tile, Qt::Key_Return);
        QCOMPARE(tapped.size(), 2);
        QCOMPARE(tile->height(), 56);
    }

    // Sizes are kept between layout passes: after every change a label measures as a new one would,
    // and a button's width follows its text.
    void measuredSizesFollowEachChange() {
        const TextStyle body = theme().text.bodyMedium;
        const TextStyle title = theme().text.titleLarge;
        const QString longText = QStringLiteral("Товары, склад и заказы в одной программе для вашего магазина");
        ui::Label label(QStringLiteral("Касса"), body);
        // Takes the preferred size and the height at a narrow, a middle and a wide width, so that
        // a stale value in either kind of measurement shows up.
        const auto sizes = [](const ui::Label& l) {
            return QList<int>{l.sizeHint().width(), l.sizeHint().height(), l.heightForWidth(60),
                              l.heightForWidth(120), l.heightForWidth(400)};
        };
        // Each change in turn on the measured label; a new label gets all the changes so far.
        QList<std::function<void(ui::Label&)>> changes;
        // Measures the label before changing it, so that any kept sizes are filled and would be
        // wrong if the change did not drop them. The fresh label replays the changes so far and is
        // measured only at the end, so it has nothing old to give back. The changes add up: by the
        // setMaxLines step, for example, both labels also have the long text, the title style and
        // the second line.
        const auto same = [&](const std::function<void(ui::Label&)>& change) {
            (void)sizes(label);
            change(label);
            changes.append(change);
            ui::Label fresh(QStringLiteral("Касса"), body);
            for (const auto& c : changes)
                c(fresh);
            return sizes(label) == sizes(fresh);
        };
        QVERIFY(same([&](ui::Label& l) { l.setText(longText); }));
        QVERIFY(same([&](ui::Label& l) { l.setTextStyle(title); }));
        // The forced line break gives the line limit and the switched off wrapping in the next
        // steps a text of more than one line to work on.
        QVERIFY(same([&](ui::Label& l) { l.setText(longText + QStringLiteral("\nвторая строка")); }));
        QVERIFY(same([&](ui::Label& l) { l.setMaxLines(2); }));
        QVERIFY(same([&](ui::Label& l) { l.setWordWrap(false); }));
        QVERIFY(same([&](ui::Label& l) { l.setLayoutDirection(Qt::RightToLeft); }));
        // A long text wraps at a narrow width and fits in one line at its own width.
        label.setText(longText);
        label.setTextStyle(body);
        label.setWordWrap(true);
        // 0 lifts the limit of 2 set above; with the limit in force the height at a narrow width
        // would be cut off.
        label.setMaxLines(0);
        // The two checks below need the text without its forced break, so that at its preferred
        // width it is one line and its height equals the preferred height.
        QVERIFY(label.heightForWidth(120) > label.heightForWidth(label.sizeHint().width()));
        QCOMPARE(label.heightForWidth(label.sizeHint().width()), label.sizeHint().height());

        ui::Button button(QStringLiteral("OK"), ui::ButtonVariant::Filled);
        const int narrow = button.sizeHint().width();
        // The width has to grow with the long text and come back to exactly the first value, so a
        // width kept from either text would fail one of the checks.
        button.setText(longText);
        QVERIFY(button.sizeHint().width() > narrow);
        button.setText(QStringLiteral("OK"));
        QCOMPARE(button.sizeHint().width(), narrow);
    }

    void multiLineFieldGrowsToItsLimit() {
        ui::testing::TestWindow win(400, 400);
        auto* page = new QWidget;
        auto* field = new ui::TextField("Note", page);
        // At least 2 lines high and at most 4. The empty field therefore already measures as two
        // lines, which is the base for the comparison with three.
        field->setMultiLine(2, 4);
        host(win, page);
        const int two = field->sizeHint().height();
        field->setText("1\n2\n3");
        // Lets pending events run, so that the height is read after the field has taken in its new
        // text.
        settle();
        const int three = field->sizeHint().height();
        QVERIFY(three > two);
        field->setText("1\n2\n3\n4\n5\n6\n7");
        settle();
        const int capped = field->sizeHint().height();
        // Seven lines and four lines must measure the same: if the field grew past its limit,
        // seven would be higher.
        field->setText("1\n2\n3\n4");
        settle();
        QCOMPARE(field->sizeHint().height(), capped);
        QCOMPARE(field->text(), QString("1\n2\n3\n4"));
    }

    void drawerIsNotARouteAndEscapeClosesIt() {
        ui::testing::TestWindow win(600, 600);
        auto* scaffold = new ui::Scaffold;
        scaffold->setAppBar(new ui::AppBar("Orders"));
        scaffold->setBody(new QWidget);
        scaffold->setDrawer([] { return new ui::ListTile("Till"); }, 300);
        auto* nav = host(win, scaffold);
        settle();
        ui::IconButton* menu = scaffold->appBar()->leadingButton();
        QVERIFY(menu->isVisible()); // a drawer gives the app bar its menu button
        QVERIFY(click(menu));
        QVERIFY(scaffold->isDrawerOpen());
        // The drawer has the 300 pixels asked for and the full height of the window.
        QCOMPARE(scaffold->drawer()->geometry(), QRect(0, 0, 300, 600));
        QCOMPARE(nav->top(), nav->first()); // the drawer does not count against the stack
        // The key goes to the window and not to the drawer, so the scaffold has to catch it
        // wherever the focus is.
        key(&win, Qt::Key_Escape);
        // The drawer counts as closed at once, but its content is looked for only after the
        // pending events have run.
        QVERIFY(!scaffold->isDrawerOpen());
        settle();
        QVERIFY(!ui::testing::findByText(&win, "Till"));
    }

    void drawerOpensFromTheStartEdgeRightToLeft() {
        ui::testing::TestWindow win(600, 600);
        // Set on the window before the scaffold is built, so the scaffold takes the direction over
        // when it is put in.
        win.setLayoutDirection(Qt::RightToLeft);
        auto* scaffold = new ui::Scaffold;
        scaffold->setDrawer([] { return new QWidget; }, 300);
        host(win, scaffold);
        scaffold->openDrawer();
        // Right to left the start edge is the right one: a window of 600 less a drawer of 300
        // gives a left of 300.
        QCOMPARE(scaffold->drawer()->geometry(), QRect(300, 0, 300, 600));
        scaffold->closeDrawer();
    }

    void focusHelpers() {
        ui::testing::TestWindow win(400, 300);
        auto* page = new QWidget;
        auto* button = new ui::TextButton("Go", page);
        auto* field = new ui::TextField("Name", page);
        field->setGeometry(0, 100, 300, field->sizeHint().height());
        field->hide();
        host(win, page);
        button->setFocus();
        // Focus can depend on the window becoming active, which takes a turn of the event loop, so
        // the check is retried.
        QTRY_VERIFY(button->hasFocus());
        QVERIFY(!ui::textInputHasFocus());
        ui::focusWhenShown(field); // hidden now: waits until it shows
        settle();
        // The waiting request must not take the focus from the button while the field is still
        // hidden.
        QVERIFY(button->hasFocus());
        field->show();
        // The focus ends up on the line edit inside the field, not on the field itself.
        QVERIFY(ui::testing::waitUntil([&] { return field->lineEdit()->hasFocus(); }));
        QVERIFY(ui::textInputHasFocus());
    }

    void colourTransitionsJumpWithoutMotion() {
        QWidget owner;
        ui::ColorTransition fill(&owner, Qt::white);
        // The jump below depends on motion being off: a duration of 200 then becomes 0, and the
        // target colour is there without the event loop running.
        QVERIFY(!ui::Motion::enabled());
        QCOMPARE(ui::Motion::ms(200), 0);
        fill.setTarget(QColor(0x25, 0x63, 0xEB));
        QCOMPARE(fill.value(), QColor(0x25, 0x63, 0xEB));
    }

    void appBarBackButtonPopsItsPage() {
        ui::testing::TestWindow win(600, 600);
        auto* nav = new ui::Navigator(pageRoute("home"));
        win.setContent(nav);
        // The task finishes when the pushed page closes, so awaiting it below proves that the back
        // button closed the page; the empty QVariant means it closed without a result.
        auto task = nav->push(new ui::AppRoute([] {
            auto* s = new ui::Scaffold;
            s->setAppBar(new ui::AppBar("Detail"));
            return s;
        }));
        settle();
        ui::IconButton* back = nav->top()->content()->findChild<ui::IconButton*>("appBarLeading");
        QVERIFY(back && back->isVisible());
        QVERIFY(click(back));
        QCOMPARE(kestrova::testing::await(std::move(task)), QVariant());
        // The first page of a stack has no back button.
        auto* firstBar = new ui::AppBar("Home");
        // The bar is created outside the factory so that the test keeps a pointer to it.
        auto* root = new ui::Navigator(new ui::AppRoute([firstBar] {
            auto* s = new ui::Scaffold;
            s->setAppBar(firstBar);
            return s;
        }));
        win.setContent(root);
        QVERIFY(!firstBar->leadingButton()->isVisible());
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
