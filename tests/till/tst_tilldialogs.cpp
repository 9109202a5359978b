// The till's small dialogs and snack bars: amounts and texts read back from what was typed, the
// confirmation, taking one off a line or removing it with undo, and the move-to-group menu.
#include "CartFixtures.h"
#include "TestSupport.h"

#include "core/Format.h"
#include "core/Language.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "trade/Cart.h"
#include "trade/TillDialogs.h"
#include "ui/Async.h"
#include "ui/Input.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

// Shows each dialog in a test window, works it with key events and clicks, and compares the answer
// or the cart it leaves behind. An asking test spawns a coroutine that awaits the dialog and
// stores its answer in a local of the test, which types, confirms and polls until the answer is
// there. The line and menu tests start from _fill's cart, act on it, then press what appears. init
// gives every test and data row a new window and navigator. The metatypes let optionals be columns
// of the data tables.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestTillDialogs : public QObject {
    Q_OBJECT
private slots:
    // The language is fixed because moveMenu finds its entry by the English text "New group".
    void initTestCase() {
        t::init();
        setLanguage(QStringLiteral("en"));
    }
    void init() {
        _window = std::make_unique<t::TestWindow>(1000, 700);
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _window->setContent(_nav);
    }
    // The clock is set back here and not at the end of snackBarLifeAndToasts: a failed check
    // returns from a test at once, and the next test would then run on a clock that nobody
    // advances.
    void cleanup() {
        _window.reset();
        t::settle();
        ui::Countdown::setManualClock(false);
    }

    // `typed` replaces the field's text unless it is "=" (keep the start text); "cancel" closes
    // the dialog with its cancel button, "enter" confirms with Enter, anything else with "ok".
    void askAmount_data() {
        QTest::addColumn<double>("initial");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        // An empty optional means the dialog was cancelled; a field confirmed without digits
        // answers 0 instead.
        QTest::addColumn<std::optional<qint64>>("answer");
        QTest::newRow("start grouped") << 1500.0 << "1 500" << "=" << "ok" << std::optional<qint64>(1500);
        QTest::newRow("start 0 is empty") << 0.0 << "" << "=" << "ok" << std::optional<qint64>(0);
        QTest::newRow("letter between digits") << 0.0 << "" << "12a3" << "ok" << std::optional<qint64>(123);
        // A comma is dropped like a space, it does not start a fraction: " 1 234,5" keeps the
        // digits 1, 2, 3, 4, 5 and gives 12345.
        QTest::newRow("spaces and commas") << 0.0 << "" << " 1 234,5" << "enter" << std::optional<qint64>(12345);
        QTest::newRow("emptied") << 700.0 << "700" << "" << "ok" << std::optional<qint64>(0);
        QTest::newRow("no digits") << 0.0 << "" << "abc" << "enter" << std::optional<qint64>(0);
        QTest::newRow("cancelled") << 300.0 << "300" << "5" << "cancel" << std::optional<qint64>();
        // Of the 19 digits typed the first 15 are kept, so the answer is a shorter number and not
        // a refusal of the whole text.
        QTest::newRow("too many digits are refused")
            << 0.0 << "" << "1234567890123456789" << "ok" << std::optional<qint64>(123456789012345);
    }
    void askAmount() {
        QFETCH(double, initial);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(std::optional<qint64>, answer);
        // The outer optional tells whether the dialog has answered at all, the inner one is the
        // answer. With a single optional, a cancelled dialog would look like one still open.
        std::optional<std::optional<qint64>> result;
        // The lambda captures nothing and takes everything as parameters: parameters are kept in
        // the coroutine's frame, while captures would live in the lambda object, which is gone at
        // the end of this statement, before the dialog answers.
        ui::spawn([](QWidget* ctx, double initial, std::optional<std::optional<qint64>>* out) -> QCoro::Task<> {
            auto pending = kestrova::askAmount(ctx, QStringLiteral("Price"), initial);
            std::optional<qint64> r = co_await std::move(pending);
            out->emplace(r);
        }(_nav, initial, &result));
        QLineEdit* edit = _field();
        QVERIFY(edit);
        QCOMPARE(edit->text(), shown);
        if (typed != u"=") _retype(edit, typed);
        _finish(edit, how);
        QVERIFY(t::waitUntil([&] { return result.has_value(); }));
        QCOMPARE(*result, answer);
    }

    void askText_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("kept") << "Group 1" << "=" << "ok" << std::optional<QString>("Group 1");
        QTest::newRow("trimmed") << "" << "  Roses  " << "enter" << std::optional<QString>("Roses");
        // A text of spaces is trimmed to nothing and answers like a cancelled dialog, unlike
        // askAmount, where an emptied field is an answer of 0.
        QTest::newRow("spaces only") << "x" << "   " << "ok" << std::optional<QString>();
        QTest::newRow("cancelled") << "x" << "y" << "cancel" << std::optional<QString>();
        QTest::newRow("at most 100") << "" << QString(120, u'a') << "ok" << std::optional<QString>(QString(100, u'a'));
    }
    void askText() {
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(std::optional<QString>, answer);
        std::optional<std::optional<QString>> result;
        ui::spawn([](QWidget* ctx, QString initial, std::optional<std::optional<QString>>* out) -> QCoro::Task<> {
            auto pending = kestrova::askText(ctx, QStringLiteral("Name"), initial);
            std::optional<QString> r = co_await std::move(pending);
            out->emplace(r);
        }(_nav, initial, &result));
        QLineEdit* edit = _field();
        QVERIFY(edit);
        QCOMPARE(edit->text(), initial);
        if (typed != u"=") _retype(edit, typed);
        _finish(edit, how);
        QVERIFY(t::waitUntil([&] { return result.has_value(); }));
        QCOMPARE(*result, answer);
    }

    void confirm_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("ok") << "confirmOk" << true;
        QTest::newRow("cancel") << "confirmCancel" << false;
        // Closing with Escape has to answer false; if it left the question open, the wait for the
        // result would time out.
        QTest::newRow("dismissed") << "escape" << false;
    }
    void confirm() {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        // One optional is enough here, as dismissing the dialog also yields a plain false.
        std::optional<bool> result;
        ui::spawn([](QWidget* ctx, std::optional<bool>* out) -> QCoro::Task<> {
            auto pending = kestrova::askConfirm(ctx, QStringLiteral("Delete?"), QStringLiteral("It goes."), true);
            out->emplace(co_await std::move(pending));
        }(_nav, &result));
        QVERIFY(t::waitUntil([&] { return t::findByName(_window.get(), "confirmOk"); }));
        QCOMPARE(t::textOf(t::findByName(_window.get(), "confirmOk")), kestrova::tr("ok"));
        if (how == u"escape")
            t::key(_window.get(), Qt::Key_Escape);
        else
            QVERIFY(t::click(t::findByName(_window.get(), how)));
        QVERIFY(t::waitUntil([&] { return result.has_value(); }));
        QCOMPARE(*result, answer);
    }

    // Cart of lines a (qty 3, group G1), b (qty 1, G2), c (qty 0.5, none); `target` is taken off.
    void removeOrDecrement_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("all");
        // Written the way _describe does it: variant id and quantity run together, lines separated
        // by a space.
        QTest::addColumn<QString>("after");  // the lines and quantities left
        QTest::addColumn<bool>("snack");
        QTest::newRow("decrement") << "a" << false << "a2 b1 c0.5" << false;
        QTest::newRow("all of a larger line") << "a" << true << "b1 c0.5" << true;
        // Taking one off a quantity of 1 leaves nothing, so the line goes as a whole and undo is
        // offered, although `all` is false.
        QTest::newRow("the last one") << "b" << false << "a3 c0.5" << true;
        // 0.5 is less than the one to be taken off, so the line is removed rather than left at a
        // negative quantity.
        QTest::newRow("a fraction") << "c" << false << "a3 b1" << true;
    }
    void removeOrDecrement() {
        QFETCH(QString, target);
        QFETCH(bool, all);
        QFETCH(QString, after);
        QFETCH(bool, snack);
        Cart cart;
        _fill(cart);
        const QList<CartLinePtr> before = cart.lines();
        const QList<QString> names{"a", "b", "c"};
        CartLinePtr line = before[names.indexOf(target)];
        // The group and the quantity are copied because `before` holds pointers to the same line
        // objects: a value changed in a line would show in both lists and the comparison of the
        // lists would not notice.
        const std::optional<QString> group = line->group;
        const double quantity = line->quantity;

        kestrova::removeOrDecrement(_nav, cart, line, all);
        QCOMPARE(_describe(cart), after);
        QWidget* bar = tilldialogs::shownSnackBar(_nav);
        // The bar appears exactly when a line has left the cart; after a mere decrement there is
        // nothing more to check.
        QCOMPARE(bar != nullptr, snack);
        if (!snack) return;
        QVERIFY(t::findByText(bar, line->item.title()));
        QVERIFY(t::click(t::findByText(bar, kestrova::tr("fl_undo"))));
        QCOMPARE(cart.lines(), before); // the same objects at the same places
        QCOMPARE(line->group, group);
        QCOMPARE(line->quantity, quantity);
        QVERIFY(!tilldialogs::shownSnackBar(_nav));
    }

    // Undo after other changes: the position is clamped into the list as it is then; a second
    // snack bar takes the first one's place and its undo.
    void undoAfterOtherChanges() {
        Cart cart;
        _fill(cart);
        CartLinePtr a = cart.lines()[0], b = cart.lines()[1], c = cart.lines()[2];
        kestrova::removeOrDecrement(_nav, cart, c, true); // c was at 2
        QWidget* bar = tilldialogs::shownSnackBar(_nav);
        QVERIFY(bar);
        // `bar` is not looked up again: the second removal shows its text in the same widget,
        // which now names b and no longer c.
        kestrova::removeOrDecrement(_nav, cart, b, true); // replaces the first bar
        QVERIFY(t::findByText(bar, b->item.title()));
        QVERIFY(!t::findByText(bar, c->item.title()));
        // Quantity 0 removes the line. The cart has gone from a, b, c to a, b, then to a, and is
        // now empty, while b's undo still remembers position 1.
        cart.setQty(a, 0);
        QVERIFY(t::click(t::findByText(bar, kestrova::tr("fl_undo"))));
        QCOMPARE(cart.lines(), QList<CartLinePtr>{b}); // position 1 clamped into an empty list
        QVERIFY(!tilldialogs::shownSnackBar(_nav));    // c's undo is gone for good

        // A line that was never in the cart comes back at the top.
        auto stray = std::make_shared<CartLine>();
        // The cart holds b at this point, so finding the stray line first shows that it was put in
        // front and not appended.
        stray->item = item("zz", 10);
        kestrova::removeOrDecrement(_nav, cart, stray, true);
        QVERIFY(t::click(t::findByText(tilldialogs::shownSnackBar(_nav), kestrova::tr("fl_undo"))));
        QCOMPARE(cart.lines().first(), stray);
    }

    void snackBarLifeAndToasts() {
        // Time moves only through advance() from here on. The steps of life - 10 and then 20 end
        // 10 ms past the bar's life, so both sides of the limit are checked without waiting.
        ui::Countdown::setManualClock(true);
        int runs = 0;
        actionToast(_nav, QStringLiteral("Dead lines"), QStringLiteral("Remove"), [&runs] { ++runs; });
        QVERIFY(tilldialogs::shownSnackBar(_nav));
        QVERIFY(!ui::ToastArea::of(_nav)->isShowing());
        ui::Countdown::advance(tilldialogs::snackLifeMs - 10);
        QVERIFY(tilldialogs::shownSnackBar(_nav));
        ui::Countdown::advance(20);
        QVERIFY(!tilldialogs::shownSnackBar(_nav));
        // A bar that runs out goes without running its action.
        QCOMPARE(runs, 0);

        // A plain toast and the snack bar replace each other.
        actionToast(_nav, QStringLiteral("Dead lines"), QStringLiteral("Remove"), [&runs] { ++runs; });
        toast(_nav, QStringLiteral("Saved"));
        QVERIFY(!tilldialogs::shownSnackBar(_nav));
        undoToast(_nav, QStringLiteral("Rose"), [&runs] { ++runs; });
        QVERIFY(!ui::ToastArea::of(_nav)->isShowing());
        QWidget* bar = tilldialogs::shownSnackBar(_nav);
        QVERIFY(t::click(t::findByText(bar, kestrova::tr("fl_undo"))));
        // Exactly one run, that of the Rose undo: the action of the bar replaced by the plain
        // toast was dropped without being called.
        QCOMPARE(runs, 1);
    }

    void moveMenu_data() {
        QTest::addColumn<QString>("target");
        // The line's own group is missing from its entries: a is in G1 and is offered G2 and G3,
        // while c has no group and is offered all three.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("group"); // the line's group afterwards
        QTest::newRow("to another group") << "a" << QStringList{"G2", "G3", "New group"} << "G2" << "G2";
        QTest::newRow("ungrouped line lists all") << "c" << QStringList{"G1", "G2", "G3", "New group"} << "G1" << "G1";
        // No name is asked for; the line ends up in a group that is named automatically.
        QTest::newRow("to a new group") << "b" << QStringList{"G1", "G3", "New group"} << "New group" << "Group 3";
    }
    void moveMenu() {
        QFETCH(QString, target);
        QFETCH(QStringList, entries);
        QFETCH(QString, choice);
        QFETCH(QString, group);
        Cart cart;
        _fill(cart);
        cart.setActiveGroup(QStringLiteral("G3")); // shown although it has no line yet
        CartLinePtr line = cart.lines()[QStringList{"a", "b", "c"}.indexOf(target)];
        auto* button = new MoveMenu(cart, line);
        // The route's page is a bare widget, so the button needs a layout, and a settled one,
        // before it can be clicked.
        auto* box = new QVBoxLayout(_nav->first()->content());
        box->addWidget(button, 0, Qt::AlignTop | Qt::AlignLeft);
        t::settle();
        QCOMPARE(button->toolTip(), kestrova::tr("fl_move_to_group"));
        QVERIFY(t::click(button));
        QVERIFY(t::waitUntil([&] { return t::findByText(_window.get(), "New group"); }));
        // This goes through a fixed list, so `shown` proves which entries exist but not their
        // order on screen; the positions are compared below.
        QStringList shown;
        for (const QString& e : QStringList{"G1", "G2", "G3", "New group"})
            if (t::findByText(_window.get(), e)) shown << e;
        QCOMPARE(shown, entries);
        // Rows come in the given order: the new group closes the list.
        QWidget* last = t::findByText(_window.get(), "New group");
        // The entries may have different parents, so their heights are compared in the window's
        // coordinates.
        for (const QString& e : entries)
            QVERIFY(t::findByText(_window.get(), e)->mapTo(_window.get(), QPoint()).y() <=
                    last->mapTo(_window.get(), QPoint()).y());
        QVERIFY(t::click(t::findByText(_window.get(), choice)));
        QVERIFY(t::waitUntil([&] { return !t::findByText(_window.get(), "New group"); }));
        QCOMPARE(line->group.value_or(QString()), group);
        // A new group also becomes the active one, taking over from G3.
        if (choice == u"New group") QCOMPARE(cart.activeGroup(), std::optional<QString>(group));
    }

private:
    // The tests rely on a, b and c being at positions 0, 1 and 2 after this, with c left
    // ungrouped.
    static void _fill(Cart& cart) {
        cart.add(item("a", 100, "Rose"), 3);
        cart.add(item("b", 200, "Tulip"), 1);
        cart.add(item("c", 300, "Ribbon"), 0.5);
        cart.moveLine(cart.lines()[0], QStringLiteral("G1"));
        cart.moveLine(cart.lines()[1], QStringLiteral("G2"));
    }

    // The filled cart reads "a3 b1 c0.5".
    static QString _describe(const Cart& cart) {
        QStringList out;
        for (const CartLinePtr& l : cart.lines())
            out << l->item.variantId + formatQty(l->quantity);
        return out.join(u' ');
    }

    // The dialog opens asynchronously, so the field is looked up again on each poll until it is
    // visible. The result is null if none turns up, which the callers check.
    QLineEdit* _field() {
        ui::TextField* field = nullptr;
        t::waitUntil([&] {
            field = t::findByName<ui::TextField>(_window.get(), "askField");
            return field && field->isVisible();
        });
        return field ? field->lineEdit() : nullptr;
    }

    // Key events are used instead of setText so that the field handles the text as typed input.
    // Backspace over the selection also serves the rows that type nothing: the field still ends up
    // empty.
    static void _retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        t::key(edit, Qt::Key_Backspace);
        t::type(edit, text);
    }

    // A failed check here returns from this helper only; the caller goes on until its own wait for
    // the result.
    void _finish(QLineEdit* edit, const QString& how) {
        if (how == u"enter")
            t::key(edit, Qt::Key_Return);
        else
            QVERIFY(t::click(t::findByName(_window.get(), how == u"cancel" ? "askCancel" : "askOk")));
    }

    std::unique_ptr<t::TestWindow> _window;
    ui::Navigator* _nav = nullptr;
};

QTEST_MAIN(TestTillDialogs)
#include "tst_tilldialogs.moc"
