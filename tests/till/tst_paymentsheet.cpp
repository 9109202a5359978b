// The payment sheet driven as a cashier drives it: method tiles, typing, the keypad, quick sums and
// Enter, checked by the payment entries it returns, the change it shows and what it refuses.
#include "AppFixture.h"
#include "CartFixtures.h"
#include "TestSupport.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "trade/payment/PaymentSheet.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// Methods by type letter: c cash pm1, k card pm2, q qr pm4, l loyalty pm5; an inactive transfer
// is always there and never offered.
QJsonArray _methods(const QString& kinds) {
    // Rows keep the order of the letters, and the fallback case counts on it: "lqk" gives pm5,
    // pm4, pm2, so pm4 is the first method that isn't loyalty.
    QJsonArray out;
    for (const QChar k : kinds) {
        if (k == u'c') out << QJsonObject{{"id", "pm1"}, {"name", "Cash"}, {"type", "cash"}, {"isActive", true}};
        if (k == u'k') out << QJsonObject{{"id", "pm2"}, {"name", "Card"}, {"type", "card"}, {"isActive", true}};
        // This row carries no isActive field, and the "no cash: first plain method" case still
        // expects pm4 to be used, so a missing flag has to count as active.
        if (k == u'q') out << QJsonObject{{"id", "pm4"}, {"name", "QR"}, {"type", "qr"}};
        if (k == u'l') out << QJsonObject{{"id", "pm5"}, {"name", "Points"}, {"type", "loyalty"}, {"isActive", true}};
    }
    out << QJsonObject{{"id", "pm3"}, {"name", "Transfer"}, {"type", "transfer"}, {"isActive", false}};
    return out;
}

} // namespace

// The fixture and the signed-in session are shared by the whole run, while the window belongs to
// one test row. A test first calls _useMethods, which puts its methods on the dev server and syncs
// the Store, then _open, which shows the sheet in a new window, then _step for each action of the
// cashier. What the sheet returns arrives in _result through a coroutine, so it is waited for
// rather than read straight after the last step.
class TestPaymentSheet : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test. Store and Session are reset before signing in, so that
    // nothing held by these singletons from before reaches the tests.
    void initTestCase() {
        t::init();
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        Store::resetForTests();
        Session::resetForTests();
        await(Session::instance().signIn(_app->signIn()));
    }
    // The singletons are reset while the fixture they worked with still exists, and the fixture
    // goes last.
    void cleanupTestCase() {
        Store::resetForTests();
        Session::resetForTests();
        _app.reset();
    }
    // Qt Test runs this after each data row, also when a check has failed and returned early. The
    // window goes first, so that settling runs without the sheet of the finished row.
    void cleanup() {
        _window.reset();
        t::settle();
        // keypadEditing turns the manual clock on and doesn't turn it off itself. Without this
        // line countdowns in the tests after it would stand still.
        ui::Countdown::setManualClock(false);
    }

    // The expected sums begin with the amount itself and rise without repeats. 12 300 goes up to
    // the next multiple of 1 000, 5 000, 10 000 and 50 000, giving 13 000, 15 000, 20 000 and 50
    // 000. 50 000 already sits on such steps and is listed once, and a million leaves just itself.
    void quickCash_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<double>>("sums");
        QTest::newRow("zero") << 0.0 << QList<double>{};
        QTest::newRow("one") << 1.0 << QList<double>{1, 1000, 5000, 10000, 50000};
        QTest::newRow("12 300") << 12300.0 << QList<double>{12300, 13000, 15000, 20000, 50000};
        QTest::newRow("50 000") << 50000.0 << QList<double>{50000, 100000, 200000, 500000, 1000000};
        QTest::newRow("a million") << 1000000.0 << QList<double>{1000000};
    }
    void quickCash() {
        QFETCH(double, amount);
        QFETCH(QList<double>, sums);
        // Whole lists are compared, so the order and the number of the sums count as well as their
        // values.
        QCOMPARE(payment::quickCash(amount), sums);
    }

    // Steps: "tap:ID" a method tile, "amount:ID:TEXT" / "received:ID:TEXT" retype an input,
    // "key:K" a keypad key, "quick:V" a quick sum, "remove:ID" a part's remove button, "enter".
    // `entries` is the JSON of the result, or "-" when the sheet must refuse and stay open.
    void payments_data() {
        // An empty prefer leaves that option at its default. The cap goes to loyaltyCap as it is,
        // so 0 means that points can pay nothing.
        QTest::addColumn<QString>("methods");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("prefer");
        QTest::addColumn<double>("cap");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("entries");

        // With the received input left alone, the entry has no tenderedAmount.
        QTest::newRow("lone cash, exact") << "ckl" << 150000.0 << "" << 0.0 << QStringList{"enter"}
                                          << "[{'paymentMethodId':'pm1','amount':150000}]";
        QTest::newRow("cash with change")
            << "ckl" << 150000.0 << "" << 0.0 << QStringList{"received:pm1:200000", "enter"}
            << "[{'paymentMethodId':'pm1','amount':150000,'tenderedAmount':200000}]";
        // A received sum below the total doesn't block the sale or shrink the payment: 100 000
        // against 150 000 still returns 150 000, just without tenderedAmount.
        QTest::newRow("received short gives no tender")
            << "ckl" << 150000.0 << "" << 0.0 << QStringList{"received:pm1:100000", "enter"}
            << "[{'paymentMethodId':'pm1','amount':150000}]";
        // The text is typed with its grouping space and still reads as 150 000. A tender is
        // reported when it exceeds the amount, so an equal one is left out.
        QTest::newRow("received equal gives no tender")
            << "ck" << 150000.0 << "" << 0.0 << QStringList{"received:pm1:150 000", "enter"}
            << "[{'paymentMethodId':'pm1','amount':150000}]";
        // prefer names the type of a method, not its id: "card" picks pm2.
        QTest::newRow("prefer card") << "ckl" << 150000.0 << "card" << 0.0 << QStringList{"enter"}
                                     << "[{'paymentMethodId':'pm2','amount':150000}]";
        // Cash is preferred but not among the methods. The choice passes over loyalty, although it
        // comes first, and takes pm4 for the whole total.
        QTest::newRow("no cash: first plain method") << "lqk" << 90000.0 << "cash" << 0.0 << QStringList{"enter"}
                                                     << "[{'paymentMethodId':'pm4','amount':90000}]";
        // The opening cash part covers all 150 000, so nothing is left to split. The tapped card
        // takes its place and the result has one entry.
        QTest::newRow("a covering part is replaced") << "ckl" << 150000.0 << "" << 0.0
                                                     << QStringList{"tap:pm2", "enter"}
                                                     << "[{'paymentMethodId':'pm2','amount':150000}]";
        // With one part on the sheet its tile doesn't remove it, so a tap can't leave the total
        // without a payer. With two parts it does, see removingMovesTheKeypadTarget.
        QTest::newRow("the only part's tile does nothing")
            << "ck" << 150000.0 << "" << 0.0 << QStringList{"tap:pm1", "enter"}
            << "[{'paymentMethodId':'pm1','amount':150000}]";
        // Lowering the card to 40 000 leaves 60 000 open, and the added cash part takes exactly
        // that. The 100 000 received is measured against the cash part, not the total, so it
        // counts as a tender above 60 000.
        QTest::newRow("split card and cash")
            << "ck" << 100000.0 << "card" << 0.0
            << QStringList{"amount:pm2:40000", "tap:pm1", "received:pm1:100000", "enter"}
            << "[{'paymentMethodId':'pm2','amount':40000},"
               "{'paymentMethodId':'pm1','amount':60000,'tenderedAmount':100000}]";
        // The 60 000 of the removed cash part doesn't flow back to the card. The card stays at 40
        // 000 of 100 000, and Enter is refused.
        QTest::newRow("remove a part, then the rest is short")
            << "ck" << 100000.0 << "card" << 0.0 << QStringList{"amount:pm2:40000", "tap:pm1", "remove:pm1", "enter"}
            << "-";
        // Unlike the card tile, the loyalty tile doesn't replace a covering part but cuts into it.
        // Points take the cap of 30 000 and cash keeps 70 000, in the order the parts were added.
        QTest::newRow("loyalty takes the cap from cash")
            << "ckl" << 100000.0 << "" << 30000.0 << QStringList{"tap:pm5", "enter"}
            << "[{'paymentMethodId':'pm1','amount':70000},{'paymentMethodId':'pm5','amount':30000}]";
        // Before the last tap the card has 40 000 and cash 60 000. Points need 70 000: cash, the
        // largest, gives its 60 000 and vanishes, then the card gives 10 000 and keeps 30 000.
        QTest::newRow("loyalty trims the largest first and drops emptied parts")
            << "ckl" << 100000.0 << "card" << 70000.0 << QStringList{"amount:pm2:40000", "tap:pm1", "tap:pm5", "enter"}
            << "[{'paymentMethodId':'pm2','amount':30000},{'paymentMethodId':'pm5','amount':70000}]";
        // The typed 90 000 is cut to the cap of 50 000. Together with 50 000 on the card this
        // meets the total exactly, so Enter is accepted.
        QTest::newRow("typed loyalty is clamped to the cap")
            << "kl" << 100000.0 << "" << 50000.0 << QStringList{"tap:pm5", "amount:pm5:90000", "amount:pm2:50000", "enter"}
            << "[{'paymentMethodId':'pm2','amount':50000},{'paymentMethodId':'pm5','amount':50000}]";
        // The typed 5 000 is cut to 0, the card keeps the full 100 000, and a part without an
        // amount yields no entry.
        QTest::newRow("a cap of 0 leaves loyalty empty")
            << "kl" << 100000.0 << "" << 0.0 << QStringList{"tap:pm5", "amount:pm5:5000", "enter"}
            << "[{'paymentMethodId':'pm2','amount':100000}]";
        // Extra cash goes through the received input and becomes change. A card amount above the
        // total has no such input, so the sheet refuses it.
        QTest::newRow("overpaid by card is refused")
            << "kl" << 150000.0 << "" << 0.0 << QStringList{"amount:pm2:200000", "enter"} << "-";
        // An empty list of entries is an accepted payment and differs from "-", where no result
        // arrives until the sheet is cancelled.
        QTest::newRow("a total of 0 is ready at once") << "ck" << 0.0 << "" << 0.0 << QStringList{"enter"} << "[]";
        // Loyalty isn't chosen on opening even when it is the sole method, so the 5 000 stay
        // uncovered.
        QTest::newRow("only loyalty: nothing to accept") << "l" << 5000.0 << "" << 0.0 << QStringList{"enter"} << "-";
        QTest::newRow("only loyalty: the tile pays it")
            << "l" << 5000.0 << "" << 5000.0 << QStringList{"tap:pm5", "enter"}
            << "[{'paymentMethodId':'pm5','amount':5000}]";
        // The keys go to the received input with no tap before them, as it is the keypad's target
        // on opening. 2, 00, 00 and 0 spell 200 000.
        QTest::newRow("keypad into the received input")
            << "ck" << 150000.0 << "" << 0.0 << QStringList{"key:2", "key:00", "key:00", "key:0", "enter"}
            << "[{'paymentMethodId':'pm1','amount':150000,'tenderedAmount':200000}]";
        // 15 000 is among the sums quickCash gives for 12 300. The button fills the received
        // input, so the value comes back as the tender.
        QTest::newRow("quick sum") << "ck" << 12300.0 << "" << 0.0 << QStringList{"quick:15000", "enter"}
                                   << "[{'paymentMethodId':'pm1','amount':12300,'tenderedAmount':15000}]";
        // The x is dropped and the digits on both sides join: 12x3 reads as 123, which is the
        // total.
        QTest::newRow("letters between digits read as digits")
            << "k" << 123.0 << "" << 0.0 << QStringList{"amount:pm2:12x3", "enter"}
            << "[{'paymentMethodId':'pm2','amount':123}]";
    }
    // Plays the steps of one row and then takes one of two ways: a refused payment is closed by
    // cancelling, an accepted one is compared with the expected entries.
    void payments() {
        QFETCH(QString, methods);
        QFETCH(double, total);
        QFETCH(QString, prefer);
        QFETCH(double, cap);
        QFETCH(QStringList, steps);
        QFETCH(QString, entries);

        _useMethods(methods);
        PaymentSheetOptions options;
        if (!prefer.isEmpty()) options.prefer = prefer;
        options.loyaltyCap = cap;
        PaymentView* view = _open(total, options);
        QVERIFY(view);
        for (const QString& step : steps)
            QVERIFY2(_step(step), qPrintable(step));

        // A refusal must leave the sheet open, so no result may exist yet. Cancelling then proves
        // that the sheet was still there and working: it sets the outer optional and leaves the
        // inner one empty.
        if (entries == u"-") {
            QVERIFY(!_result);
            QVERIFY(!_find<ui::FilledButton>("payAccept")->isEnabled());
            QVERIFY(t::click(t::findByName(_window.get(), "payCancel")));
            QVERIFY(t::waitUntil([this] { return _result.has_value(); }));
            QVERIFY(!_result->has_value());
            return;
        }
        QVERIFY(t::waitUntil([this] { return _result.has_value(); }));
        QVERIFY(_result->has_value());
        QCOMPARE(reparsed(**_result), json(entries.toUtf8().constData()));
    }

    void changeAndAcceptLabels_data() {
        QTest::addColumn<QString>("received");
        QTest::addColumn<double>("change");
        QTest::newRow("more") << "200000" << 50000.0;
        // Change doesn't go below zero. A received 100 against 150 000 shows 0, as do an equal sum
        // and an empty input.
        QTest::newRow("equal") << "150000" << 0.0;
        QTest::newRow("less") << "100" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    // The change is looked up inside the box of the cash part, so the same money text elsewhere on
    // the sheet can't satisfy the check. The accept button keeps its plain label in every row,
    // even when too little was received.
    void changeAndAcceptLabels() {
        QFETCH(QString, received);
        QFETCH(double, change);
        _useMethods("ck");
        QVERIFY(_open(150000, {}));
        QVERIFY(_step("received:pm1:" + received));
        QWidget* box = t::findByName(_window.get(), "change:pm1");
        QVERIFY(box);
        QVERIFY(t::findByText(box, formatMoney(change, Session::instance().currency())));
        QVERIFY(!t::findByName(_window.get(), "amount:pm1")->isVisible()); // a lone cash part has no amount row
        QCOMPARE(t::textOf(t::findByName(_window.get(), "payAccept")), kestrova::tr("v3_accept_payment"));
    }

    // A shortfall and an excess both disable the accept button but show in different places. 100
    // 000 of 150 000 puts the missing 50 000 on the button itself. 200 000 gives the button its
    // plain label back and brings up payOver with -50 000.
    void shortAndOverLabels() {
        _useMethods("k");
        QVERIFY(_open(150000, {}));
        const QString cur = Session::instance().currency();
        QVERIFY(_step("amount:pm2:100000"));
        auto* accept = _find<ui::FilledButton>("payAccept");
        QCOMPARE(t::textOf(accept), kestrova::tr("left_to_pay") + ": " + formatMoney(50000.0, cur));
        QVERIFY(!accept->isEnabled());
        QVERIFY(!t::findByName(_window.get(), "payOver")->isVisible());
        QVERIFY(_step("amount:pm2:200000"));
        QCOMPARE(t::textOf(accept), kestrova::tr("v3_accept_payment"));
        QVERIFY(!accept->isEnabled());
        auto* over = _find<ui::Label>("payOver");
        QVERIFY(over->isVisible());
        QCOMPARE(over->text(), kestrova::tr("left_to_pay") + ": " + formatMoney(-50000.0, cur));
    }

    // Walks one received input through the edges of keypad entry. Each stage starts from the text
    // the one before left, so the order of the steps matters.
    void keypadEditing() {
        _useMethods("ck");
        PaymentView* view = _open(150000, {});
        QVERIFY(view);
        QLineEdit* received = _edit("received:pm1");
        QCOMPARE(view->keypadTarget(), received);
        // Back on an empty input does nothing and leaves it empty rather than at 0.
        QVERIFY(_step("key:back"));
        QCOMPARE(received->text(), QString());
        QVERIFY(_step("key:0"));
        QCOMPARE(received->text(), QString("0"));
        for (int i = 0; i < 6; ++i)
            QVERIFY(_step("key:00"));
        QCOMPARE(received->text(), QString("0")); // twelve zeros still spell 0
        received->setText(QString());
        // Twelve digits are the limit the next checks pin down. Eleven nines leave room for one
        // more, so "00" is dropped whole instead of adding a single zero. The first 1 then fits as
        // the twelfth digit and the second is ignored.
        for (int i = 0; i < 11; ++i)
            QVERIFY(_step("key:9"));
        QVERIFY(_step("key:00")); // would make 13 digits: ignored whole
        QCOMPARE(received->text(), groupDigits(qint64(99999999999)));
        QVERIFY(_step("key:1"));
        QVERIFY(_step("key:1"));
        QCOMPARE(received->text(), groupDigits(qint64(999999999991)));
        QVERIFY(_step("key:back"));
        QCOMPARE(received->text(), groupDigits(qint64(99999999999)));

        // A long press on "back" clears the input.
        ui::Countdown::setManualClock(true);
        QWidget* back = t::findByName(_window.get(), "key:back");
        const QPointF at = QPointF(back->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, at, back->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(back, &press);
        // The clock moves just past the threshold while the button is still held, so the long
        // press fires without real waiting. A plain back would leave ten nines, which is how the
        // empty text below tells the two apart.
        ui::Countdown::advance(payment::longPressMs + 1);
        QMouseEvent release(QEvent::MouseButtonRelease, at, back->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(back, &release);
        QCOMPARE(received->text(), QString());
    }

    // Typed on the keyboard, an amount shows grouped as the keypad writes it.
    void typedAmountsShowGrouped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << "50000" << "50 000";
        QTest::newRow("letters dropped") << "12a34" << "1 234";
        QTest::newRow("leading zeros dropped") << "00700" << "700";
    }
    // Card is preferred because a lone cash part hides its amount row. The cursor must end behind
    // the last digit, counting the added space: 50000 becomes "50 000" with the cursor at 6, not
    // 5.
    void typedAmountsShowGrouped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        _useMethods("ck");
        QVERIFY(_open(120000, {.prefer = QStringLiteral("card")}));
        QVERIFY(_step("amount:pm2:" + typed));
        QCOMPARE(_edit("amount:pm2")->text(), shown);
        QCOMPARE(_edit("amount:pm2")->cursorPosition(), shown.size());
    }

    // Regrouping rewrites the text during typing. The 1 typed after the 5 turns "5 000" into "51
    // 000", and the cursor must stand at 2, behind the new digit, so that the next key continues
    // there.
    void typingInsideAnAmountKeepsTheCursorAfterTheDigit() {
        _useMethods("ck");
        QVERIFY(_open(120000, {.prefer = QStringLiteral("card")}));
        QVERIFY(_step("amount:pm2:5000"));
        QLineEdit* amount = _edit("amount:pm2");
        amount->setCursorPosition(1); // after the 5 of "5 000"
        t::type(amount, "1");
        QCOMPARE(amount->text(), QString("51 000"));
        QCOMPARE(amount->cursorPosition(), 2);
    }

    // The keypad target follows the parts. Adding cash moves it to the received input, and
    // removing cash must hand it to the remaining card amount, or the keys would go to an input
    // that is gone. The last part hides its remove button.
    void removingMovesTheKeypadTarget() {
        _useMethods("ck");
        PaymentView* view = _open(100000, {.prefer = QStringLiteral("card")});
        QVERIFY(view);
        QVERIFY(_step("amount:pm2:40000"));
        QVERIFY(_step("tap:pm1"));
        QCOMPARE(view->keypadTarget(), _edit("received:pm1"));
        QVERIFY(_step("tap:pm1")); // two parts: the tile removes its part
        // Polled, as the part may stay in the widget tree for a while after the tap.
        QVERIFY(t::waitUntil([this] { return !t::findByName(_window.get(), "part:pm1"); }));
        QCOMPARE(view->keypadTarget(), _edit("amount:pm2"));
        QVERIFY(!t::findByName(_window.get(), "remove:pm2")->isVisible());
    }

    // The balance of 4 500 is shown on the tile and in the line, while the split follows the cap:
    // points get 20 000 although the balance is lower, and the card keeps 80 000.
    void loyaltyTileAndLine() {
        _useMethods("kl");
        QVERIFY(_open(100000, {.loyaltyCap = 20000, .loyaltyBalance = 4500}));
        auto* tile = t::findByName<QAbstractButton>(_window.get(), "method:pm5");
        QCOMPARE(tile->text(), QString("Points · 4 500"));
        QVERIFY(_step("tap:pm5"));
        const QString cur = Session::instance().currency();
        QVERIFY(t::findByText(_window.get(), kestrova::tr("fl_points_balance") + ": 4 500 · " +
                                                 kestrova::tr("fl_points_cap") + ": " + formatMoney(20000.0, cur)));
        QCOMPARE(_edit("amount:pm5")->text(), QString("20 000"));
        QCOMPARE(_edit("amount:pm2")->text(), QString("80 000"));
    }

    // The window decides the presentation, the sheet's own size the arrangement.
    void layouts_data() {
        // window is the size of the test window and box the expected size of the dialog, or of the
        // view itself when it fills the window as a page. wide and below say where the keypad
        // goes; with both false it is hidden.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("methods");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("below");
        // The dialog measures 820 by 640 and shrinks to leave 48 of the window free on either
        // axis: a height of 660 gives 612 and a width of 840 gives 792.
        QTest::newRow("desktop") << QSize(1200, 800) << "ck" << true << QSize(820, 640) << true << false;
        QTest::newRow("short window") << QSize(1200, 660) << "ck" << true << QSize(820, 612) << true << false;
        QTest::newRow("narrow dialog") << QSize(840, 800) << "ck" << true << QSize(792, 640) << true << false;
        // This page and the two after it differ in one thing each: the keypad below needs a cash
        // method and enough height, so "k" at 800 and "ck" at 600 both go without it.
        QTest::newRow("page with keypad below") << QSize(700, 800) << "ck" << false << QSize(700, 800) << false << true;
        QTest::newRow("page without cash") << QSize(700, 800) << "k" << false << QSize(700, 800) << false << false;
        QTest::newRow("page too low for the keypad") << QSize(700, 600) << "ck" << false << QSize(700, 600) << false
                                                     << false;
    }
    void layouts() {
        QFETCH(QSize, window);
        QFETCH(QString, methods);
        QFETCH(bool, dialog);
        QFETCH(QSize, box);
        QFETCH(bool, wide);
        QFETCH(bool, below);
        _useMethods(methods);
        PaymentView* view = _open(150000, {}, window);
        QVERIFY(view);
        QWidget* outer = dialog ? t::findByName(_window.get(), "paymentDialog") : view;
        QVERIFY(outer);
        QCOMPARE(outer->size(), box);
        QCOMPARE(view->isWide(), wide);
        QCOMPARE(view->keypadBelow(), below);
        QWidget* keypad = t::findByName(_window.get(), "keypad");
        // The keypad is found by name even when it isn't shown, so its visibility is compared and
        // not its existence.
        QCOMPARE(keypad->isVisible(), wide || below);
        if (below) QCOMPARE(keypad->parentWidget()->height(), payment::keypadBelowHeight);
        if (wide) QCOMPARE(t::findByName(_window.get(), "payRight")->width(), payment::rightColumnWidth);
        // Narrow sheets put the quick sums under the received input; wide ones in the right column.
        if (methods.contains(u'c')) QCOMPARE(t::findByName(_window.get(), "quickRow:pm1")->isVisible(), !wide);
    }

private:
    // Replaces the whole collection, so no method of an earlier row remains, and syncs it into the
    // Store. Must run before _open.
    void _useMethods(const QString& kinds) {
        const QJsonArray rows = _methods(kinds);
        _app->server().withData([&](dev::DevServer& s) {
            s.collection("org1", "payment-methods") = rows;
            return 0;
        });
        await(Store::instance().sync());
    }

    // Opens the sheet over a blank route and returns its view once it is visible. The old result
    // is cleared first, or the wait in payments() could end at once on the value of the previous
    // row.
    PaymentView* _open(double total, PaymentSheetOptions options, QSize size = QSize(1200, 800)) {
        _result.reset();
        _window = std::make_unique<t::TestWindow>(size.width(), size.height());
        auto* nav = new ui::Navigator(new ui::AppRoute([] { return new QWidget; }));
        _window->setContent(nav);
        // The lambda is a coroutine that outlives this statement, while the lambda object itself
        // does not. Everything it needs is therefore passed as parameters, which live in the
        // coroutine's frame, and nothing is captured.
        ui::spawn([](QWidget* ctx, double total, PaymentSheetOptions o,
                     std::optional<std::optional<QJsonArray>>* out) -> QCoro::Task<> {
            auto pending = showPaymentSheet(ctx, total, o);
            std::optional<QJsonArray> r = co_await std::move(pending);
            // emplace sets the outer optional even when r is empty, which is how a cancelled sheet
            // is told from one still open.
            out->emplace(r);
        }(nav, total, options, &_result));
        PaymentView* view = nullptr;
        t::waitUntil([&] {
            view = dynamic_cast<PaymentView*>(t::findByName(_window.get(), "paymentView"));
            return view && view->isVisible();
        });
        t::settle();
        return view;
    }

    // Null when no widget has the name or it is of another type.
    template <class T> T* _find(const QString& name) {
        return dynamic_cast<T*>(t::findByName(_window.get(), name));
    }

    QLineEdit* _edit(const QString& name) {
        auto* field = t::findByName<ui::TextField>(_window.get(), name);
        return field ? field->lineEdit() : nullptr;
    }

    // Carries out one step in the form described above payments_data. value() gives an empty
    // string for a missing piece, so "enter" needs no arguments. An unknown verb or a missing
    // input returns false, and the test then fails on that step.
    bool _step(const QString& step) {
        const QStringList bits = step.split(u':');
        const QString verb = bits.value(0);
        QWidget* w = _window.get();
        if (verb == u"tap") return t::click(t::findByName(w, "method:" + bits.value(1)));
        if (verb == u"key") return t::click(t::findByName(w, "key:" + bits.value(1)));
        if (verb == u"quick") return t::click(t::findByName(w, "quick:" + bits.value(1)));
        if (verb == u"remove") return t::click(t::findByName(w, "remove:" + bits.value(1)));
        // The key goes to the window, not to a particular input. The step succeeds either way;
        // whether the sheet accepted is for the caller to check.
        if (verb == u"enter") {
            t::key(w, Qt::Key_Return);
            return true;
        }
        if (verb == u"amount" || verb == u"received") {
            QLineEdit* edit = _edit(verb + ":" + bits.value(1));
            if (!edit) return false;
            // The old text is selected and deleted by key, then the new one typed, so the input
            // passes through the same edits as under a cashier's hands; setText would not emit
            // textEdited. An empty text leaves the input cleared.
            edit->setFocus();
            edit->selectAll();
            t::key(edit, Qt::Key_Backspace);
            t::type(edit, bits.value(2));
            return true;
        }
        return false;
    }

    std::unique_ptr<AppFixture> _app;
    std::unique_ptr<t::TestWindow> _window;
    // Has three states: empty while the sheet is open, set but holding nothing after a cancel, and
    // set with the entries after an accepted payment.
    std::optional<std::optional<QJsonArray>> _result;
};

QTEST_MAIN(TestPaymentSheet)
#include "tst_paymentsheet.moc"
