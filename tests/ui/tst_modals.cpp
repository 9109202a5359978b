/*
 * Exercises modal surfaces (dialogs, confirmations, choices, menus, bottom sheets) opened from a
 * widget inside a nested page stack. An opener pushes the modal onto the nearest stack above that
 * widget and hands back a task, which the test awaits once a key press or click has closed the
 * modal. Dismissal gives an empty QVariant, or false for a confirmation. Apart from the one test
 * that has no stack, the tests build a Shell, whose two Navigators share a window, and read a
 * stack's depth to tell whether a modal or page is still open.
 */
#include "UiFixture.h"

#include <ui/Input.h>
#include <ui/Modals.h>
#include <ui/Navigator.h>
#include <ui/Overlay.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/TextField.h>

#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::uitest;
using kestrova::testing::await;
using ui::testing::click;
using ui::testing::key;
using ui::testing::settle;

namespace {

// A window shaped like the wide home shell: a root stack whose first page holds a 232-pixel side
// column and an inner stack filling the rest below a 72-pixel header.
struct Shell {
    // The window comes first because the constructor body puts the stacks into it. Both stacks are
    // plain pointers into its widget tree and are not deleted by the Shell.
    ui::testing::TestWindow win{1200, 800};
    ui::Navigator* root = nullptr;
    // Filled in by the page builder in the constructor rather than by the constructor itself, so
    // it stays null until the root's first page has been built.
    ui::Navigator* inner = nullptr;

    // The page builder and the back handler both capture this, so a Shell has to stay at one
    // address: a copied or moved one would leave them pointing at the old object.
    Shell() {
        root = new ui::Navigator(new ui::AppRoute([this] {
            auto* shell = new QWidget;
            shell->setObjectName("shell");
            inner = new ui::Navigator(pageRoute("tab"), ui::Navigator::FirstRoute::Kept, shell);
            // Reaches exactly to the window's far corner: 232 + 968 = 1200 across and 72 + 728 =
            // 800 down. The geometry is fixed, with no layout, so the tests can compute positions
            // from it.
            inner->setGeometry(232, 72, 968, 728);
            return shell;
        }));
        win.setContent(root);
        // The shell's page hands back requests to its inner stack first.
        root->first()->setBackHandler([this] { return inner->maybePop(); });
    }
    // Searches below the inner stack by object name, so it gives the first page's widget even
    // while a modal lies above it.
    QWidget* tab() const { return inner->findChild<QWidget*>("tab"); }
};

// Builds a dialog whose buttons close it with their own label as the result. The label also serves
// as object name, which lets a test press a button through findByName and then expect the same
// string from the task.
QWidget* dialogWith(const QList<QString>& buttons) {
    QList<QWidget*> actions;
    for (const QString& b : buttons) {
        auto* button = new ui::TextButton(b);
        button->setObjectName(b);
        // The label is captured by value because the loop's reference is gone by the time of a
        // click. The route is looked up at the click too: while the button is being built it has
        // no parent, so there is no route above it to find yet.
        QObject::connect(button, &QPushButton::clicked, button,
                         [button, b] { ui::Route::of(button)->close(b); });
        actions.append(button);
    }
    return new ui::AlertDialog("Title", "Message", actions);
}

} // namespace

class TestModals : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void dialogOverInnerStackStaysWithinItAndEscapeClosesOnlyIt() {
        Shell s;
        auto pageTask = s.inner->push(pageRoute("detail"));
        QWidget* detail = s.inner->findChild<QWidget*>("detail");
        // Opened from the page inside the inner stack, so that stack takes the dialog: tab, detail
        // and dialog make a depth of 3.
        auto task = ui::showDialog(detail, [] { return dialogWith({"ok"}); });
        QCOMPARE(s.inner->depth(), 3);
        QCOMPARE(s.inner->top()->kind(), ui::Route::Kind::Modal);
        QVERIFY(s.root->top() == s.root->first()); // the root stack knows nothing of it
        // The barrier covers exactly the inner stack's area and the dialog lies inside it.
        QWidget* frame = s.inner->top()->frame();
        QCOMPARE(frame->geometry(), s.inner->rect());
        // The frame and the dialog have different parents, so both rectangles are brought into
        // window coordinates before they are compared.
        const QRect innerInWindow(s.inner->mapTo(&s.win, QPoint(0, 0)), s.inner->size());
        QWidget* dialog = s.inner->top()->content();
        const QRect dialogInWindow(dialog->mapTo(&s.win, QPoint(0, 0)), dialog->size());
        QVERIFY(innerInWindow.contains(dialogInWindow));
        QVERIFY(dialogInWindow.center().x() - innerInWindow.center().x() <= 1);
        // A click on the side column is not covered by the barrier.
        QWidget* atSide = s.win.childAt(100, 400);
        QVERIFY(atSide && atSide != frame && !frame->isAncestorOf(atSide));

        key(&s.win, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), QVariant());
        QCOMPARE(s.inner->depth(), 2); // the page under the dialog stays
        key(&s.win, Qt::Key_Escape);   // no modal left: Escape pops nothing
        QCOMPARE(s.inner->depth(), 2);
        // Escape left the page open, so it is popped by hand; without that its task would have
        // nothing to complete it and the await below could not finish.
        s.inner->pop();
        QCOMPARE(await(std::move(pageTask)), QVariant());
    }

    // A page over the whole window may ask to close on Escape as a dialog does, once no dialog is
    // left above it; other pages stay.
    void escapeClosesAWindowPageThatAsksForIt_data() {
        QTest::addColumn<bool>("asks");
        QTest::newRow("asks") << true;
        QTest::newRow("does not ask") << false;
    }
    void escapeClosesAWindowPageThatAsksForIt() {
        QFETCH(bool, asks);
        Shell s;
        ui::Route* route = pageRoute("account");
        route->setClosesOnEscape(asks);
        auto page = s.root->push(route);
        // Opened from the root's top page, so the dialog lands on the root stack above that page.
        // The first Escape has to go to the dialog whatever the page asks for, and the depth of 2
        // afterwards shows that the page survived it.
        auto dialog = ui::showDialog(s.root->top()->content(), [] { return dialogWith({"ok"}); });
        key(&s.win, Qt::Key_Escape);
        QCOMPARE(await(std::move(dialog)), QVariant());
        QCOMPARE(s.root->depth(), 2);
        key(&s.win, Qt::Key_Escape);
        QCOMPARE(s.root->depth(), asks ? 1 : 2);
        // The page that did not ask is still open here and needs an explicit pop for its task to
        // complete. Both rows then end with the same empty result.
        if (!asks) s.root->pop();
        QCOMPARE(await(std::move(page)), QVariant());
    }

    void escapeClosesTheTopmostModalOnly() {
        Shell s;
        // Both dialogs are opened from the tab, not from one another, so their order on the stack
        // comes from the order of opening alone. Escape then has to unwind them in reverse: depth
        // 3, 2, 1.
        auto first = ui::showDialog(s.tab(), [] { return dialogWith({"one"}); });
        auto second = ui::showDialog(s.tab(), [] { return dialogWith({"two"}); });
        QCOMPARE(s.inner->depth(), 3);
        key(&s.win, Qt::Key_Escape);
        QCOMPARE(s.inner->depth(), 2);
        QCOMPARE(await(std::move(second)), QVariant());
        key(&s.win, Qt::Key_Escape);
        QCOMPARE(await(std::move(first)), QVariant());
        QCOMPARE(s.inner->depth(), 1);
    }

    void nonDismissibleDialogIgnoresEscapeAndBarrier() {
        Shell s;
        ui::ModalOptions options;
        options.barrierDismissible = false;
        auto task = ui::showDialog(
            s.tab(), [] { return dialogWith({"done"}); }, options);
        key(&s.win, Qt::Key_Escape);
        QVERIFY(!click(s.tab())); // the barrier takes the click, and keeps the dialog
        QCOMPARE(s.inner->depth(), 2);
        // A button still closes the dialog. The string result tells this apart from a dismissal,
        // which would have given an empty QVariant.
        QVERIFY(click(ui::testing::findByName(s.inner, "done")));
        QCOMPARE(await(std::move(task)).toString(), QString("done"));
    }

    void barrierClickDismissesButAClickInsideDoesNot() {
        Shell s;
        auto task = ui::showDialog(s.tab(), [] { return dialogWith({"ok"}); });
        QWidget* dialog = s.inner->top()->content();
        click(dialog, QPoint(10, 10)); // the dialog's own background
        QCOMPARE(s.inner->depth(), 2);
        QWidget* frame = s.inner->top()->frame();
        // The point is in the frame's own coordinates, near its top left corner and well away from
        // the dialog, so the barrier receives the click.
        click(frame, QPoint(5, 5));
        QCOMPARE(await(std::move(task)), QVariant());
        QCOMPARE(s.inner->depth(), 1);
    }

    void modalTakesFocusKeepsTabInsideAndGivesItBack() {
        Shell s;
        auto* field = new QLineEdit(s.tab());
        field->setObjectName("pageField");
        field->show();
        field->setFocus();
        // Focus may arrive only after the window has been activated through the event loop, hence
        // the retrying compare. It must be settled before the dialog opens, since this is the
        // widget that should get focus back.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        auto task = ui::showDialog(s.tab(), [] { return dialogWith({"a", "b", "c"}); });
        QWidget* a = ui::testing::findByName(s.inner, "a");
        QWidget* b = ui::testing::findByName(s.inner, "b");
        QWidget* c = ui::testing::findByName(s.inner, "c");
        // Compared without retrying: the first button must already hold focus when showDialog
        // returns.
        QCOMPARE(QApplication::focusWidget(), a);
        key(&s.win, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b);
        key(&s.win, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c);
        key(&s.win, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), a); // wrapped, never reaching the page's field
        // Backtab from the first button wraps the other way, to the last one, so the ring is
        // closed in both directions.
        key(&s.win, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), c);
        QVERIFY(click(c));
        QCOMPARE(await(std::move(task)).toString(), QString("c"));
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void confirmAnswersTrueOnlyForConfirm_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm") << "confirmOk" << true;
        QTest::newRow("cancel") << "confirmCancel" << false;
        // An empty name stands for pressing Escape instead of a button. Dismissal has to count as
        // a refusal, the same as Cancel.
        QTest::newRow("escape") << "" << false;
    }
    void confirmAnswersTrueOnlyForConfirm() {
        QFETCH(QString, press);
        QFETCH(bool, expected);
        Shell s;
        auto task =
            ui::showConfirm(s.tab(), "Delete?", "It cannot be undone", "Cancel", "Delete", QColor(0xF04438));
        QVERIFY(ui::testing::findByText(s.inner, "It cannot be undone"));
        if (press.isEmpty())
            key(&s.win, Qt::Key_Escape);
        else
            QVERIFY(click(ui::testing::findByName(s.inner, press)));
        QCOMPARE(await(std::move(task)), expected);
    }

    void choiceGivesTheChosenValue() {
        Shell s;
        // Pairs hold the value first and the visible label second: the click goes by the label
        // "English", while the task gives "en".
        auto task = ui::showChoice(s.tab(), "Language", {{"ru", "Русский"}, {"en", "English"}});
        QVERIFY(click(ui::testing::findByText(s.inner, "English")));
        QCOMPARE(await(std::move(task)).toString(), QString("en"));
    }

    void menuOpensAtItsAnchorAndGivesTheChoice() {
        Shell s;
        const int w = s.inner->width();
        QList<ui::MenuEntry> entries;
        entries.append({QVariant(), {}, "Shops", 32});
        entries.append({"a", {}, "Shop A", 56});
        entries.append({"b", {}, "Shop B", 56});
        // The third number is what remains of the stack's width after the left offset and the
        // panel: 968 - 100 - 320 = 548.
        auto task = ui::showMenu(s.tab(), {100, 50, w - 100 - 320, 0}, 320, entries);
        QWidget* panel = s.inner->top()->content();
        // The height is the sum of the entries' own heights, 32 + 56 + 56, with 8 pixels above and
        // below, which makes 160.
        QCOMPARE(panel->geometry(), QRect(100, 50, 320, 8 + 32 + 56 + 56 + 8));
        click(ui::testing::findByText(s.inner, "Shops"));
        QCOMPARE(s.inner->depth(), 2); // a heading cannot be chosen
        QVERIFY(click(ui::testing::findByText(s.inner, "Shop B")));
        QCOMPARE(await(std::move(task)).toString(), QString("b"));
    }

    void menuKeepsInsideTheAreaAndClosesWithoutChoice() {
        Shell s;
        const int w = s.inner->width();
        // Anchored near the right edge: grows leftwards, 8 pixels from the edge at most.
        auto task = ui::showMenu(s.tab(), {w - 50, 20, 50 - 300, 0}, 300, {{"x", {}, "X", 48}});
        QWidget* panel = s.inner->top()->content();
        // QRect::right() is the last column inside the rectangle, hence the extra 1: 968 - 8 - 1 =
        // 959, which puts the left side at 660.
        QCOMPARE(panel->geometry().right(), w - 8 - 1);
        QCOMPARE(panel->width(), 300);
        click(s.inner->top()->frame(), QPoint(5, s.inner->height() - 5));
        QCOMPARE(await(std::move(task)), QVariant());
    }

    void menuFollowsTheKeyboard() {
        Shell s;
        auto task =
            ui::showMenu(s.tab(), {10, 10, 500, 0}, 280,
                         {{QVariant(), {}, "Heading", 32}, {"one", {}, "One", 48}, {"two", {}, "Two", 48}});
        // The first Down must land on "One", passing over the heading, and the second on "Two". If
        // the heading took a step, Return would give "one" instead.
        key(&s.win, Qt::Key_Down);
        key(&s.win, Qt::Key_Down);
        key(&s.win, Qt::Key_Return);
        QCOMPARE(await(std::move(task)).toString(), QString("two"));
    }

    void backRequestPopsTheInnerStackFirst() {
        Shell s;
        auto inner = s.inner->push(pageRoute("innerPage"));
        // The root's top page is still the shell, whose back handler passes the request on to the
        // inner stack.
        key(&s.win, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(await(std::move(inner)), QVariant());
        QCOMPARE(s.inner->depth(), 1);
        auto outer = s.root->push(pageRoute("outerPage"));
        // Now the outer page is on top of the root and has no handler of its own, so the same key
        // pops the root stack.
        key(&s.win, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(await(std::move(outer)), QVariant());
        QCOMPARE(s.root->depth(), 1);
        QVERIFY(!ui::BackDispatch::back(&s.win)); // nothing left to pop
    }

    void modalWithoutStackCompletesEmpty() {
        QWidget lonely;
        // QtTest fails the test if this warning does not appear. The task has to complete even so,
        // or a caller awaiting it would hang.
        QTest::ignoreMessage(QtWarningMsg, "modal: there is no page stack above the widget that opened it");
        QCOMPARE(await(ui::showDialog(&lonely, [] { return new QWidget; })), QVariant());
    }

    void bottomSheetSitsOnTheBottomEdgeAndDismisses() {
        Shell s;
        auto task = ui::showBottomSheet(
            s.tab(),
            [] {
                auto* body = new QWidget;
                body->setMinimumHeight(200);
                return body;
            },
            false, true);
        // The content is what the builder returned; the sheet that is placed and sized is its
        // parent.
        QWidget* sheet = s.inner->top()->content()->parentWidget();
        QCOMPARE(sheet->geometry().bottom(), s.inner->height() - 1);
        QCOMPARE(sheet->width(), 640);
        // The limit is a whole number: 728 * 9 / 16 is 409.5, cut to 409. The multiplication comes
        // first, since 9 / 16 alone would be 0 in integers.
        QVERIFY(sheet->height() <= s.inner->height() * 9 / 16);
        key(&s.win, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), QVariant());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// slots and meta-object to be defined.
QTEST_MAIN(TestModals)
#include "tst_modals.moc"
