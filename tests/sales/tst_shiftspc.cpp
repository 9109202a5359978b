// The desktop shifts page against the development server: opening, cash taken out and closing
// with the bodies the service receives, an opening queued offline, the dialog's refused texts, the
// history's numbers, refusals that change nothing and the scroll position an action keeps.
#include "SalesFixture.h"
#include "Scripts.h"
#include "core/Language.h"

#include "core/Api.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "sales/shifts/ShiftsPc.h"
#include "sales/shifts/ShiftsScreen.h"
#include "shell/kit/Table.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// The tests reach the desktop page the way a user does: _page pushes ShiftsScreen, waits for its
// first load and returns the ShiftsPc inside it. The list of shifts decides the page's current()
// shift and its detail() is read separately, so the tests wait for whichever of the two they need.
// Server data, and a shift that has to be there from the start, must be made before _page is
// called. _ask presses a button, fills in the amount and saves, and busy() tells when the write
// that follows has ended.
class TestShiftsPc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(1200, 900));
    }
    void cleanup() { _f.reset(); }

    // "0" opens a shift with nothing in the drawer; the card then shows it as the first shift.
    void openWithZero() {
        ShiftsPc* page = _page();
        QVERIFY(_f->find("shiftNoShift"));
        QVERIFY(_ask("shiftOpenShift", "0"));
        // Both are needed: the page must have found the new shift, and the write must have ended
        // before its results are compared.
        QVERIFY(ut::waitUntil([&] { return page->current().has_value() && !page->busy(); }));
        const auto posts = _f->posts("/shifts/open");
        QCOMPARE(posts.size(), 1);
        // The zero is sent as a number and not left out, so the service gets a definite opening
        // cash.
        QCOMPARE(posts.first().object(), json(R"({"locationId": "loc1", "openingCash": 0})"));
        QVERIFY(Store::instance().shift());
        QVERIFY(ut::waitUntil([&] { return _f->find("shiftCurrentTitle"); }));
        // The shift is the only one the service has, which makes it number 1.
        QCOMPARE(_f->text("shiftCurrentTitle"), kestrova::tr("sk_shift_n").replace("{n}", "1"));
    }

    void takeOut_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("body"); // empty: nothing is sent
        // A space between digits is read as grouping, so "1 500" is sent as 1500.
        QTest::newRow("padded category trimmed") << "1 500"
                                                 << "  Вода  "
                                                 << R"({"amount": 1500, "category": "Вода"})";
        QTest::newRow("blank category left out") << "300"
                                                 << "   "
                                                 << R"({"amount": 300})";
        QTest::newRow("0 does nothing") << "0"
                                        << "Вода"
                                        << "";
    }
    void takeOut() {
        QFETCH(QString, amount);
        QFETCH(QString, category);
        QFETCH(QString, body);
        const QString id = _openThroughStore(5000);
        ShiftsPc* page = _page();
        QVERIFY(ut::waitUntil([&] { return page->detail().has_value(); }));
        QVERIFY(_f->press("shiftTakeOut"));
        ut::type(_amount(), amount);
        ut::type(ut::findByName<ui::TextField>(_f->win.get(), "moneyExtra")->lineEdit(), category);
        QVERIFY(_f->press("moneySave"));
        // The dialog closes in every row, also for "0", so this wait does not tell whether
        // something was sent.
        QVERIFY(ut::waitUntil([&] { return !_f->find("moneyDialog"); }));
        const QString path = "/shifts/" + id + "/expense";
        if (body.isEmpty()) {
            // A request sent by mistake gets time to reach the server before its log is looked at.
            ut::settle();
            QVERIFY(!page->busy());
            QVERIFY(_f->posts(path).isEmpty());
            return;
        }
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("st_shift_expense_done"));
        QVERIFY(ut::waitUntil([&] { return !page->busy(); }));
        QCOMPARE(_f->posts(path).first().object(), json(body.toUtf8()));
        // The reloaded detail lists the cash-out on the expenses tab.
        page->setTab(1);
        QVERIFY(ut::waitUntil([&] { return _f->find("shiftExpenseRow"); }));
    }

    // Cash taken out while the card was on screen reached the service later (a queued cash-out
    // sent by the queue): the close dialog hints the expected cash the service has now.
    void theCloseHintsTheExpectedCashReadAgain() {
        const QString id = _openThroughStore(5000);
        ShiftsPc* page = _page();
        QVERIFY(ut::waitUntil([&] { return page->detail().has_value(); }));
        // Fixes the starting point: the page shows 5000 before money leaves the drawer without its
        // knowledge.
        QCOMPARE(asNum(page->detail()->value("expectedCash")), 5000.0);
        await(Api::instance().post("/shifts/" + id + "/expense", QJsonObject{{"amount", 1200}}, false));
        QVERIFY(_f->press("shiftCloseShift"));
        // The hint needs a fresh answer from the service, so it is waited for rather than expected
        // together with the dialog.
        QVERIFY(ut::waitUntil([&] { return _f->find("moneyHint"); }));
        // 5000 - 1200 = 3800. A hint taken from the detail already on the page would say 5000.
        QCOMPARE(_f->text("moneyHint"), kestrova::tr("sk_expected_cash") + ": " +
                                            formatMoney(3800.0, Session::instance().currency()));
        QVERIFY(_f->press("moneyCancel"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("moneyDialog"); }));
    }

    // Store's shift closes through Store; a shift Store does not hold closes directly.
    void closeBodies_data() {
        QTest::addColumn<bool>("storeShift");
        QTest::newRow("Store's shift") << true;
        QTest::newRow("another open shift") << false;
    }
    void closeBodies() {
        QFETCH(bool, storeShift);
        // Both ways give an open shift at loc1. They differ in whether Store holds it, which
        // decides the path that the close takes.
        const QString id = storeShift ? _openThroughStore(1000) : _openDirectly(1000);
        ShiftsPc* page = _page();
        QVERIFY(ut::waitUntil([&] { return page->current().has_value(); }));
        // An empty drawer is a valid count, so "0" closes the shift here, while a cash-out of "0"
        // does nothing.
        QVERIFY(_ask("shiftCloseShift", "0"));
        QVERIFY(ut::waitUntil([&] { return !page->current().has_value() && !page->busy(); }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("st_shift_closed"));
        const auto posts = _f->posts("/shifts/" + id + "/close");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().object(), json(R"({"countedCash": 0})"));
        // True in both rows: Store lets go of the shift it held, and it never held the one opened
        // directly.
        QVERIFY(!Store::instance().shift());
        QVERIFY(ut::waitUntil([&] { return _f->find("shiftNoShift"); }));
    }

    // An opening without network waits in the outbox: the row says so and opens nothing until
    // the service lists the shift.
    void queuedOpening() {
        ShiftsPc* page = _page();
        _f->app->server().script("POST", "/shifts/open", always(dev::Script::Action::Drop));
        QVERIFY(_ask("shiftOpenShift", "2 000"));
        QVERIFY(ut::waitUntil([&] { return !page->busy(); }, 30000));
        // Store already has its shift while current() stays empty, because the page goes by what
        // the service lists.
        QVERIFY(Store::instance().shift());
        QVERIFY(page->openingQueued());
        QVERIFY(ut::waitUntil([&] { return _f->find("shiftOpeningQueued"); }));
        QCOMPARE(_f->text("shiftOpeningQueued"), kestrova::tr("queued"));
        QWidget* open = _f->find("shiftOpenShift");
        // The button stays but is disabled, or a second opening could be queued behind the first.
        QVERIFY(open && !open->isEnabled());
        // No shift on the server proves that the opening is still waiting and was not handled with
        // its answer lost.
        QCOMPARE(_f->app->server().withData(
                     [](dev::DevServer& s) { return s.collection("org1", "shifts").size(); }),
                 0);
        // The fault has to go before the flush is asked for, otherwise the opening would be
        // dropped again.
        _f->app->server().clearScripts();
        // A flush asked for now is a pass begun after the fault was cleared: it delivers the
        // opening, also when a pass begun before is still running.
        await(Store::instance().flush());
        QVERIFY(Store::instance().outbox().isEmpty());
        // The test does nothing to reload the page; the delivery alone has to bring the shift onto
        // it.
        QVERIFY(ut::waitUntil([&] { return page->current().has_value(); }));
        QVERIFY(!page->openingQueued());
        QVERIFY(ut::waitUntil([&] { return _f->find("shiftCurrent"); }));
        // Exactly one: the attempts that failed earlier must not have left a second shift.
        QCOMPARE(_f->app->server().withData(
                     [](dev::DevServer& s) { return s.collection("org1", "shifts").size(); }),
                 1);
    }

    // Texts with a point, a comma or letters among the digits are refused with a message and the
    // dialog stays; a text without a digit does nothing.
    void refusedTexts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // The point must not simply be skipped, as that would turn 12.5 into 125. The same goes
        // for the comma and for "1e3", which must become neither 13 nor 1000.
        QTest::newRow("a point") << "12.5" << kestrova::tr("shift_amount_digits");
        QTest::newRow("a comma") << "12,5" << kestrova::tr("shift_amount_digits");
        QTest::newRow("an exponent") << "1e3" << kestrova::tr("shift_amount_digits");
        // Twenty digits and no other character: the text is well formed and fails on its size
        // alone, so it has a message of its own.
        QTest::newRow("too large") << "99999999999999999999" << kestrova::tr("shift_amount_too_large");
        QTest::newRow("letters only") << "abc" << QString();
    }
    void refusedTexts() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        const QString id = _openThroughStore(1000);
        ShiftsPc* page = _page();
        QVERIFY(ut::waitUntil([&] { return page->current().has_value(); }));
        QVERIFY(_f->press("shiftCloseShift"));
        QLineEdit* line = _amount();
        ut::type(line, typed);
        // Unlike the field on the phone's shift screen, this one keeps the text as typed and
        // judges it when "save" is pressed.
        QCOMPARE(line->text(), typed);
        QVERIFY(_f->press("moneySave"));
        ut::settle();
        QVERIFY(_f->find("moneyDialog"));
        // For "abc" the expected error is empty: the dialog stays open without a message.
        QCOMPARE(ut::findByName<ui::TextField>(_f->win.get(), "moneyAmount")->error(), error);
        QVERIFY(_f->press("moneyCancel"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("moneyDialog"); }));
        QVERIFY(_f->posts("/shifts/" + id + "/close").isEmpty());
        QVERIFY(Store::instance().shift());
    }

    // With 30 shifts and the open one at the top, the card and the history count down from 30;
    // a closed shift shows its counted cash, the open one its expected cash.
    void numbering() {
        _f->app->server().withData([](dev::DevServer& s) {
            // 29 closed shifts and the open one below make 30.
            for (int i = 0; i < 29; ++i)
                s.collection("org1", "shifts")
                    .append(QJsonObject{{"id", QString("old%1").arg(i)},
                                        {"status", "closed"},
                                        {"locationId", "loc1"},
                                        {"openedAt", "2026-12-01T05:00:00Z"},
                                        {"countedCash", 700},
                                        {"expectedCash", 500}});
            // Added last and opened a day later, so it belongs in the first row. Its counted cash
            // is null, so its cell has to show the expected cash instead.
            s.collection("org1", "shifts")
                .append(QJsonObject{{"id", "now"},
                                    {"status", "open"},
                                    {"locationId", "loc1"},
                                    {"openedAt", "2026-12-02T05:00:00Z"},
                                    {"openingCash", 100},
                                    {"expectedCash", 900},
                                    {"countedCash", QJsonValue::Null}});
        });
        ShiftsPc* page = _page();
        QVERIFY(ut::waitUntil([&] { return page->current().has_value(); }));
        ut::settle();
        // The number is the count of shifts minus the row: row 0 of 30 is 30 and row 29 is 1. The
        // card shows the shift of row 0 and must agree with it.
        QCOMPARE(_f->text("shiftCurrentTitle"), kestrova::tr("sk_shift_n").replace("{n}", "30"));
        const auto cell = [&](int row, int col) {
            auto* tile = ut::findByName<TableRowTile>(_f->win.get(), QString("historyRow_%1").arg(row));
            // A row that was not built gives an empty text, so the number checks fail on it
            // without a null pointer being used.
            return tile ? ut::textOf(tile->cellWidget(col)) : QString();
        };
        QCOMPARE(cell(0, 0), QString("№30"));
        QCOMPARE(cell(29, 0), QString("№1"));
        // The open shift shows its expected 900 and not its opening 100; a closed one shows the
        // 700 counted and not the 500 expected.
        QCOMPARE(cell(0, 6), formatMoney(900.0, "UZS"));
        QCOMPARE(cell(1, 6), formatMoney(700.0, "UZS"));
        QCOMPARE(cell(1, 3), QString());
    }

    // The service's refusal shows as its message and the page stays as it was.
    void refusalChangesNothing() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        const QString id = _openDirectly(1000);
        ShiftsPc* page = _page();
        QVERIFY(ut::waitUntil([&] { return page->detail().has_value(); }));
        // Closed without the page knowing, so the page still offers to take cash out and the
        // refusal comes from the service.
        await(Api::instance().post("/shifts/" + id + "/close", QJsonObject{{"countedCash", 1}}, false));
        // Copied before the attempt, as the page could replace its detail at any later load.
        const QJsonObject detail = *page->detail();
        QVERIFY(_f->press("shiftTakeOut"));
        ut::type(_amount(), "300");
        QVERIFY(_f->press("moneySave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing() && _f->toasts()->isError(); }));
        QCOMPARE(_f->toasts()->text(), QString("The shift is closed"));
        QVERIFY(ut::waitUntil([&] { return !page->busy(); }));
        QCOMPARE(*page->detail(), detail);
        // The page goes on showing the shift as current although the service has closed it: a
        // refusal does not make it read the list again.
        QVERIFY(page->current().has_value());
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    // An action on a scrolled page leaves it scrolled where it was: the busy state and the reload
    // after it change the rows, not the page.
    void anActionKeepsTheScroll() {
        // Twenty rows of history make the page taller than the 700 high window, which gives the
        // bar the range it needs.
        _f->app->server().withData([](dev::DevServer& s) {
            for (int i = 0; i < 20; ++i)
                s.collection("org1", "shifts")
                    .append(QJsonObject{{"id", QString("old%1").arg(i)},
                                        {"status", "closed"},
                                        {"locationId", "loc1"},
                                        {"openedAt", "2026-12-01T05:00:00Z"},
                                        {"countedCash", 700},
                                        {"expectedCash", 500}});
        });
        const QString id = _openDirectly(1000);
        _f->win->resize(1200, 700);
        ShiftsPc* page = _page();
        QVERIFY(ut::waitUntil([&] { return page->detail().has_value(); }));
        ut::settle();
        // Becomes null if the page rebuilds its scroll area, which the check at the end would then
        // report.
        QPointer<QAbstractScrollArea> scroll =
            ut::findByName<QAbstractScrollArea>(_f->win.get(), "shiftsPcScroll");
        QVERIFY(scroll);
        QVERIFY(ut::waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 100; }));
        scroll->verticalScrollBar()->setValue(100);
        ut::settle();
        auto* takeOut = qobject_cast<QAbstractButton*>(_f->find("shiftTakeOut"));
        QVERIFY(takeOut);
        takeOut->click();
        ut::type(_amount(), "300");
        QVERIFY(_f->press("moneySave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }));
        QVERIFY(ut::waitUntil([&] { return !page->busy(); }));
        // Waits for the detail that was read after the cash-out. The end of busy() alone would not
        // prove that the rows had already changed.
        QVERIFY(ut::waitUntil(
            [&] { return page->detail() && page->detail()->value("expenses").toDouble() == 300; }));
        ut::settle();
        QCOMPARE(_f->posts("/shifts/" + id + "/expense").size(), 1);
        QVERIFY(scroll && !ui::isDiscarded(scroll));
        QCOMPARE(scroll->verticalScrollBar()->value(), 100);
    }

    // The detail follows the current shift: an answer for the shift asked for before is dropped.
    void lateDetailDropped() {
        _f->app->server().withData([](dev::DevServer& s) {
            for (const char* id : {"shA", "shB"})
                s.collection("org1", "shifts")
                    .append(QJsonObject{
                        {"id", id}, {"status", "open"}, {"locationId", "loc1"}, {"openingCash", 1}});
        });
        // Just the detail of shA is held back, so the answer for shB, asked for later, arrives
        // first.
        dev::Script slow = oneShot(dev::Script::Action::Delay);
        slow.delayMs = 1500;
        _f->app->server().script("GET", "/shifts/shA", slow);
        // The page is built without ShiftsScreen and with a callback that does nothing. Its state
        // then comes from setOwnerState alone, and no list load can change the current shift
        // during the test.
        _f->push([] { return new ShiftsPc([](int) -> QCoro::Task<> { co_return; }); });
        auto* page = ut::findByName<ShiftsPc>(_f->win.get(), "shiftsPc");
        page->setOwnerState({QJsonObject{{"id", "shA"}, {"status", "open"}}}, false, std::nullopt);
        // Lets the request for shA go out. Without this shB could take its place before anything
        // was asked, and no late answer would come.
        ut::settle();
        page->setOwnerState({QJsonObject{{"id", "shB"}, {"status", "open"}}}, false, std::nullopt);
        QVERIFY(ut::waitUntil([&] { return page->detail() && page->detail()->value("id") == "shB"; }));
        // detailAnswers() counts the dropped answer too. Waiting for 2 makes sure that shA's
        // answer has arrived before the detail is checked again.
        QVERIFY(ut::waitUntil([&] { return page->detailAnswers() == 2; }));
        QCOMPARE(page->detail()->value("id").toString(), QString("shB"));
    }

    // Opening, closing and taking cash out hold their dialog while the write runs ("save" and
    // "cancel" greyed, no dismissing it); closed anyway, the write still ends and the page reads
    // the shifts again.
    void aDialogHoldsWhileItsWriteRuns_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("open") << "open";
        QTest::newRow("close") << "close";
        QTest::newRow("take out") << "take out";
    }
    void aDialogHoldsWhileItsWriteRuns() {
        QFETCH(QString, action);
        // Opening needs a till without an open shift, so that row starts with none and its path
        // needs no id.
        const QString id = action == u"open" ? QString() : _openThroughStore(1000);
        ShiftsPc* page = _page();
        QVERIFY(page);
        const QString button = action == u"open"    ? "shiftOpenShift"
                               : action == u"close" ? "shiftCloseShift"
                                                    : "shiftTakeOut";
        const QString path = action == u"open"    ? QString("/shifts/open")
                             : action == u"close" ? "/shifts/" + id + "/close"
                                                  : "/shifts/" + id + "/expense";
        // The button may be missing or disabled until the page has read its shifts, and pressing
        // it too early would open no dialog.
        QVERIFY(ut::waitUntil([&] { return _f->find(button) && _f->find(button)->isEnabled(); }));
        _f->app->server().script("POST", path, delayScript(3000));
        // Returns as soon as "save" is pressed, so the checks below run during the 3000 that the
        // answer is held back.
        QVERIFY(_ask(button, "2500"));

        QWidget* dialog = _f->find("moneyDialog");
        QVERIFY(dialog);
        ui::Route* route = ui::Route::of(dialog);
        QVERIFY(!_f->find("moneySave")->isEnabled());
        QVERIFY(!_f->find("moneyCancel")->isEnabled());
        ut::click(route->frame(), QPoint(5, 5));
        ut::key(_f->win.get(), Qt::Key_Escape);
        // Gives a wrongly accepted click or Escape time to close the dialog before it is looked
        // for.
        ut::settle();
        QVERIFY(_f->find("moneyDialog") == dialog && dialog->isVisible());

        // Closing from code is not held back, so from here on the write runs without a dialog.
        route->close();
        QVERIFY(ut::waitUntil([&] { return !_f->find("moneyDialog"); }));
        QVERIFY(ut::waitUntil(
            [&] {
                // Each action has its own end state: an opening makes a current shift appear, a
                // close makes it go, and a cash-out shows as 2500 in the detail. All three have to
                // wait until the write has ended.
                if (page->busy()) return false;
                if (action == u"open") return page->current().has_value();
                if (action == u"close") return !page->current().has_value();
                return page->detail() && page->detail()->value("expenses").toDouble() == 2500;
            },
            30000));
        QCOMPARE(_f->posts(path).size(), 1);
    }

private:
    // Returns null if the first load does not finish or the window is too narrow for the desktop
    // page. Being loaded means that the list was read; the detail may still be on its way.
    ShiftsPc* _page() {
        _f->push([] { return new ShiftsScreen; });
        auto* screen = ut::findByName<ShiftsScreen>(_f->win.get(), "shiftsScreen");
        if (!screen || !ut::waitUntil([&] { return screen->loads() >= 1; })) return nullptr;
        ut::settle();
        return ut::findByName<ShiftsPc>(_f->win.get(), "shiftsPc");
    }
    // Leaves the shift as Store's current one, so a close from the page goes through Store.
    QString _openThroughStore(double cash) {
        await(Store::instance().openShift(cash));
        return Store::instance().shift()->value("id").toString();
    }
    // Leaves Store without a shift, as if it had been opened from another device.
    QString _openDirectly(double cash) {
        return await(Api::instance().post("/shifts/open",
                                          QJsonObject{{"locationId", "loc1"}, {"openingCash", cash}}, false))
            .toObject()
            .value("id")
            .toString();
    }
    QLineEdit* _amount() {
        ut::waitUntil([&] { return _f->find("moneyAmount") != nullptr; });
        return ut::findByName<ui::TextField>(_f->win.get(), "moneyAmount")->lineEdit();
    }
    // False when a button could not be pressed. True says that "save" was pressed, not that the
    // amount was accepted or the write has ended.
    bool _ask(const QString& button, const QString& typed) {
        if (!_f->press(button)) return false;
        ut::type(_amount(), typed);
        return _f->press("moneySave");
    }

    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestShiftsPc)
#include "tst_shiftspc.moc"
