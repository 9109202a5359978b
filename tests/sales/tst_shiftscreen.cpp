// The phone shift list and the shift screen against the development server: the pages of the
// list, the screen's figures, closing Store's shift online and offline, closing any other shift,
// cash taken out, the regrouping money dialog, refusals that change nothing and the scroll
// position an action keeps.
#include "SalesFixture.h"
#include "Scripts.h"
#include "core/Language.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "sales/shifts/ShiftScreen.h"
#include "sales/shifts/ShiftsList.h"
#include "sales/shifts/ShiftsScreen.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Gives the whole expected text of an amount, so that the tests need not spell out grouping, sign
// or currency themselves.
QString _money(double amount) {
    return formatMoney(amount, QStringLiteral("UZS"));
}

// A closed shift of the service at Chilonzor.
QJsonObject _closed(const QString& id, double counted, double expected) {
    // The counted cash comes before the expected cash in the parameters: _closed("sh1", 138000,
    // 140000) is a shift 2000 short. There is no "closedBy", "note" or "orders" key, and tests
    // rely on those gaps when they look for a dash, a missing row or a count of 0.
    return QJsonObject{{"id", id},
                       {"status", "closed"},
                       {"locationId", "loc1"},
                       {"openedAt", "2026-12-01T05:00:00.000Z"},
                       {"closedAt", "2026-12-01T15:00:00.000Z"},
                       {"openedBy", QJsonObject{{"name", "Dilnoza"}}},
                       {"openingCash", 1000},
                       {"countedCash", counted},
                       {"expectedCash", expected}};
}

} // namespace

// A test gets its shift in one of three ways: _put writes JSON straight into the server's data,
// _openStoreShift makes it Store's current shift, and _openDirectly opens it so that Store does
// not hold it. _openScreen then shows the shift and waits for its data, and the test works buttons
// and fields by their object names. Writes finish later than the press that starts them, so the
// tests wait on toasts, busy() or loads() before comparing. Scripts on the server supply faults,
// delays and altered answers, and must be set before the request they are meant for.
class TestShiftScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        // At this width ShiftsScreen shows the phone list. The desktop tests start the fixture
        // 1200 wide and find the desktop page in the same screen.
        QVERIFY(_f->start(600, 900));
    }
    void cleanup() { _f.reset(); }

    // Pages of 30 while scrolling near the end; a failed page is asked for again by the next
    // scroll; an empty page ends the paging.
    void listPages() {
        _f->app->server().withData([](dev::DevServer& s) {
            // 60 shifts fill two pages of 30 exactly. The second page is full, so the list can
            // learn that it has ended only from a third, empty page.
            for (int i = 0; i < 60; ++i)
                s.collection("org1", "shifts").append(_closed(QString("sh%1").arg(i), 10, 10));
            // A shift of another location must stay out. If the filter were lost there would be 61
            // shifts, and the third page would hold a row instead of being empty.
            QJsonObject elsewhere = _closed("sh-other", 1, 1);
            elsewhere.insert("locationId", "loc2");
            s.collection("org1", "shifts").append(elsewhere);
        });
        _f->push([] { return new ShiftsScreen; });
        auto* screen = ut::findByName<ShiftsScreen>(_f->win.get(), "shiftsScreen");
        // loads() counts finished loads, failed ones included: the failing page below raises it to
        // 2.
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 1; }));
        QCOMPARE(screen->rows().size(), 30);
        QVERIFY(screen->more());
        const auto first = _f->app->server().log("GET", "/shifts").first().query;
        // The whole map is compared, so an extra parameter fails the test just as a missing one
        // does.
        QCOMPARE(first, (QMap<QString, QString>{{"locationId", "loc1"}, {"page", "1"}, {"limit", "30"}}));

        auto* list = ut::findByName<ui::PullListView>(_f->win.get(), "shiftsList");
        QScrollBar* bar = list->verticalScrollBar();
        // Until the rows are laid out the bar has no range, and moving it to its maximum would
        // change nothing.
        QVERIFY(ut::waitUntil([&] { return bar->maximum() > 0; }));
        // Set before the scroll that sends the request. It serves one request, so the retry gets
        // the server's normal answer.
        _f->app->server().script("GET", "/shifts",
                                 oneShot(dev::Script::Action::Answer, 500, QJsonObject{{"message", "down"}}));
        bar->setValue(bar->maximum());
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 2; }));
        // After the failure the 30 rows stay, more() stays true and lastPage() stays 1, so the
        // next request is for page 2 again and no page is skipped.
        QCOMPARE(screen->rows().size(), 30);
        QVERIFY(screen->more());
        QCOMPARE(screen->lastPage(), 1);
        // The bar already stands at its maximum, and QScrollBar signals nothing when its value
        // does not change. One step less is a real change and is still near the end.
        bar->setValue(bar->maximum() - 1);
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 3; }));
        QCOMPARE(screen->rows().size(), 60);
        QCOMPARE(screen->lastPage(), 2);
        QVERIFY(screen->more());
        // The new rows raise the maximum, so the window settles before the bar is sent to the new
        // end.
        ut::settle();
        bar->setValue(bar->maximum());
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 4; }));
        // The empty page adds no rows and turns more() off; the row count alone would look the
        // same as after page 2.
        QCOMPARE(screen->rows().size(), 60);
        QVERIFY(!screen->more());
        QCOMPARE(_f->app->server().log("GET", "/shifts").last().query.value("page"), QString("3"));
        // Scrolling far from the end asks for nothing.
        bar->setValue(0);
        // A request made by mistake would show in loads() only after the event loop has run, hence
        // the settling before the comparison.
        ut::settle();
        QCOMPARE(screen->loads(), 4);
    }

    void emptyAndFailedList_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("text");
        // The kestrova:: prefix is needed: inside a QObject class a plain tr would find QObject's
        // own tr first.
        QTest::newRow("no shifts") << false << kestrova::tr("no_shifts");
        QTest::newRow("no network") << true << kestrova::tr("need_online");
    }
    void emptyAndFailedList() {
        QFETCH(bool, fails);
        QFETCH(QString, text);
        // The script stays in force for every GET of the list, so a repeated request would fail as
        // well.
        if (fails) _f->app->server().script("GET", "/shifts", always(dev::Script::Action::Drop));
        _f->push([] { return new ShiftsScreen; });
        auto* screen = ut::findByName<ShiftsScreen>(_f->win.get(), "shiftsScreen");
        // The raised limit is for the failing row, where the load ends only once the dropped
        // request has been given up.
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 1; }, 30000));
        ut::settle();
        QCOMPARE(_f->text("shiftsMessage"), text);
    }

    void figures() {
        // The stored figures agree with each other: 100000 + 50000 - 10000 - 0 = 140000 expected,
        // and 138000 counted makes a difference of -2000.
        QJsonObject shift = _closed("sh1", 138000, 140000);
        shift.insert("location", QJsonObject{{"name", "Chilonzor"}});
        shift.insert("openingCash", 100000);
        shift.insert("cashSales", 50000);
        shift.insert("nonCashSales", 20000);
        shift.insert("expenses", 10000);
        shift.insert("supplierPayments", 0);
        // The orders hold 30000 in cash while "cashSales" says 50000. The screen must show the
        // shift's own field and not a sum over the orders.
        shift.insert("orders", QJsonArray{QJsonObject{{"number", "1001"},
                                                      {"cash", 30000},
                                                      {"total", 30000},
                                                      {"createdAt", "2026-12-01T06:00:00Z"}},
                                          QJsonObject{{"number", "1002"},
                                                      {"cash", 0},
                                                      {"total", 20000},
                                                      {"createdAt", "2026-12-01T07:00:00Z"}}});
        _put(shift);
        ShiftScreen* screen = _openScreen("sh1");
        QVERIFY(ut::findByText(_f->win.get(), "Chilonzor"));
        const QList<std::pair<QString, QString>> facts{{"factOpening", _money(100000)},
                                                       {"factCashSales", _money(50000)},
                                                       {"factExpenses", _money(10000)},
                                                       {"factExpected", _money(140000)},
                                                       {"factCounted", _money(138000)},
                                                       {"factDifference", _money(-2000)},
                                                       {"factOrders", "2"},
                                                       {"factNonCash", _money(20000)},
                                                       {"factOpenedBy", "Dilnoza"},
                                                       {"factClosedBy", "-"}};
        for (const auto& [name, value] : facts)
            QCOMPARE(_f->text(name + "Value"), value);
        // A zero in supplier payments and a missing note leave out the whole row, whereas a
        // missing "closedBy" keeps its row and shows a dash.
        QVERIFY(!_f->find("factSupplierPayments"));
        QVERIFY(!_f->find("factNote"));
        // A closed shift offers neither closing nor taking cash out.
        QVERIFY(!_f->find("shiftClose") && !_f->find("shiftExpense"));
        QCOMPARE(_f->find("shiftSales")->findChildren<ui::ListTile*>("shiftEntry").size(), 2);
        // An order paid in cash shows its cash part after the number. The second order has 0 in
        // cash, so its line is the bare number.
        QVERIFY(ut::findByText(_f->find("shiftSales"),
                               "1001 · " + kestrova::tr("st_shift_cash") + " " + _money(30000)));
        QVERIFY(ut::findByText(_f->find("shiftSales"), "1002"));
        // The section goes by the list of entries and not by the figure: "expenses" is 10000, but
        // no "expenseEntries" were sent. Without entries the expenses section says so, while the
        // supplier section is not built at all.
        QCOMPARE(_f->text("shiftExpensesNone"), kestrova::tr("st_none_yet"));
        QVERIFY(!_f->find("shiftSupplierPayments"));
        QVERIFY(screen->shift());
    }

    void openShiftRowsAndButtons() {
        QJsonObject shift = _closed("sh2", 0, 0);
        shift.insert("status", "open");
        shift.remove("closedAt");
        // The counted cash is removed and not set to 0, because 0 is a real count that a closed
        // shift can have.
        shift.remove("countedCash");
        _put(shift);
        _openScreen("sh2");
        QCOMPARE(_f->text("factClosedValue"), kestrova::tr("shift_open"));
        QVERIFY(!_f->find("factClosedBy"));
        QVERIFY(!_f->find("factDifference"));
        // The shift carries neither orders nor a count of them, and the row must still show 0.
        QCOMPARE(_f->text("factOrdersValue"), QString("0"));
        QVERIFY(_f->find("shiftClose") && _f->find("shiftExpense"));
    }

    // Typing into the shift screen's amount field regroups it, and "save" on an empty field does
    // nothing.
    void regroupingField() {
        const QString id = _openStoreShift();
        _openScreen(id);
        QVERIFY(_f->press("shiftClose"));
        QLineEdit* line = _amount();
        // The second step types on from the first. "12a3" loses its letter and leaves 123; adding
        // 4567 makes 1234567, shown as "1 234 567".
        const QList<std::pair<QString, QString>> steps{{"12a3", "123"}, {"4567", "1 234 567"}};
        for (const auto& [typed, shown] : steps) {
            ut::type(line, typed);
            QCOMPARE(line->text(), shown);
            // The grouping spaces count as positions: seven digits take nine characters. A cursor
            // left at 7 would put the next digit typed in the middle of the number.
            QCOMPARE(line->cursorPosition(), int(shown.size()));
        }
        line->selectAll();
        // The selection is replaced by zeros alone, which leave the field empty rather than
        // showing 0.
        ut::type(line, "000");
        QCOMPARE(line->text(), QString());
        QVERIFY(_f->press("moneySave"));
        ut::settle();
        QVERIFY(_f->find("moneyDialog"));
        // More digits than an amount holds leave the field as it was.
        ut::type(line, "9999999999999999999");
        // Read from the field instead of being written out, so the test does not fix how many of
        // the nineteen digits fit, just that one more changes nothing.
        const QString before = line->text();
        ut::type(line, "9");
        QCOMPARE(line->text(), before);
        QVERIFY(_f->press("moneyCancel"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("moneyDialog"); }));
        // Neither the save on the empty field nor the cancel may have sent a close.
        QVERIFY(_f->app->server().log("POST", "/shifts/" + id + "/close").isEmpty());
    }

    void closeStoreShiftOnline() {
        const QString id = _openStoreShift();
        ShiftScreen* screen = _openScreen(id);
        QVERIFY(_close("1500"));
        QVERIFY(
            ut::waitUntil([&] { return screen->shift() && screen->shift()->value("status") == "closed"; }));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("st_shift_closed"));
        const auto posts = _f->posts("/shifts/" + id + "/close");
        QCOMPARE(posts.size(), 1);
        // The body is the count alone, since the path already names the shift.
        QCOMPARE(posts.first().object(), json(R"({"countedCash": 1500})"));
        // With the network up the close goes out at once: Store lets go of the shift and nothing
        // is left waiting in its outbox.
        QVERIFY(!Store::instance().shift());
        QVERIFY(Store::instance().outbox().isEmpty());
        QVERIFY(ut::waitUntil([&] { return !_f->find("shiftClose"); }));
    }

    // Without network Store queues the close; it is sent later with the entry's client id as key.
    void closeStoreShiftOffline() {
        const QString id = _openStoreShift();
        ShiftScreen* screen = _openScreen(id);
        // Set after the screen has loaded and just for the close, so the screen can still read the
        // shift again while the close itself fails.
        _f->app->server().script("POST", "/shifts/" + id + "/close", always(dev::Script::Action::Drop));
        // Taken before the close, so that the reload which follows it can be told from the load
        // that opened the screen.
        const int loads = screen->loads();
        QVERIFY(_close("700"));
        QVERIFY(ut::waitUntil([&] { return screen->loads() > loads && !screen->busy(); }, 30000));
        // Said to be waiting, and shown so in place of the close button.
        QCOMPARE(_f->toasts()->text(), kestrova::tr("st_queued"));
        // The service has not received the close and still reports the shift as open. The queued
        // mark has to replace the button, or the same shift could be closed a second time.
        QVERIFY(ut::waitUntil([&] { return _f->find("shiftQueued") && !_f->find("shiftClose"); }));
        QVERIFY(!Store::instance().shift());
        QCOMPARE(Store::instance().outbox().size(), 1);
        // Copied before the flush, which empties the outbox; the client id is needed afterwards to
        // check the header.
        const QJsonObject entry = Store::instance().outbox().first();
        QCOMPARE(entry.value("_kind").toString(), QString("shift_close"));
        QCOMPARE(entry.value("shiftId").toString(), id);
        QCOMPARE(entry.value("countedCash").toDouble(), 700.0);
        _f->app->server().clearScripts();
        await(Store::instance().flush());
        QVERIFY(Store::instance().outbox().isEmpty());
        const auto sent = _f->posts("/shifts/" + id + "/close");
        // The dropped attempts may be listed here too, so the checks below look at the last
        // request, the one that was delivered.
        QVERIFY(!sent.isEmpty());
        // Sending the entry's own id as the key lets a service recognise a repeated close as the
        // same one, even if an earlier attempt had reached it.
        QCOMPARE(QString::fromUtf8(sent.last().headers.value("idempotency-key")),
                 entry.value("clientId").toString());
        QCOMPARE(sent.last().object(), json(R"({"countedCash": 700})"));
        QCOMPARE(_serverShift(id).value("status").toString(), QString("closed"));
    }

    // A shift that is not Store's is closed directly, never queued.
    void closeOtherShiftOffline() {
        const QString id = _openDirectly();
        ShiftScreen* screen = _openScreen(id);
        _f->app->server().script("POST", "/shifts/" + id + "/close", always(dev::Script::Action::Drop));
        QVERIFY(_close("700"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing() && _f->toasts()->isError(); }, 30000));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("need_online"));
        QVERIFY(ut::waitUntil([&] { return !screen->busy(); }));
        // There are two places where a write can wait: Offline's queue and Store's outbox. This
        // close may be in neither, because the user has been told that it failed.
        QVERIFY(Offline::instance().queue().isEmpty());
        QVERIFY(Store::instance().outbox().isEmpty());
        QCOMPARE(_serverShift(id).value("status").toString(), QString("open"));
        // The button is looked up anew on each try, since it may be rebuilt when the busy state
        // ends. It must be enabled, so that the close can be tried again.
        QVERIFY(ut::waitUntil([&] {
            QWidget* close = _f->find("shiftClose");
            return close && close->isEnabled();
        }));
    }

    void cashOut_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("answer"); // "route", "other" (the route's effect, another id), "drop"
        QTest::addColumn<QString>("body");
        // Holds a translation key, which cashOut looks up when it compares the toast.
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("padded category, the answer shown") << "  Такси  "
                                                           << "route"
                                                           << R"({"amount": 2500, "category": "Такси"})"
                                                           << "st_shift_expense_done" << false;
        QTest::newRow("blank category sends none") << "   "
                                                   << "route"
                                                   << R"({"amount": 2500})"
                                                   << "st_shift_expense_done" << false;
        QTest::newRow("an answer for another shift reloads") << ""
                                                             << "other"
                                                             << R"({"amount": 2500})"
                                                             << "st_shift_expense_done" << true;
        QTest::newRow("queued without network") << ""
                                                << "drop"
                                                << R"({"amount": 2500})"
                                                << "st_queued" << true;
    }
    void cashOut() {
        QFETCH(QString, category);
        QFETCH(QString, answer);
        QFETCH(QString, body);
        QFETCH(QString, toast);
        QFETCH(bool, reloads);
        const QString id = _openDirectly();
        ShiftScreen* screen = _openScreen(id);
        const QString path = "/shifts/" + id + "/expense";
        if (answer == "drop") _f->app->server().script("POST", path, always(dev::Script::Action::Drop));
        if (answer == "other") {
            // The route does its work and the server stores 2500; the script changes just the
            // answer, to another shift's id and 999999. The screen must not take these figures
            // over, and the reload has to bring back 2500.
            dev::Script s = oneShot(dev::Script::Action::HandleThenReshape);
            s.reshape = [](const QJsonValue& v) {
                QJsonObject o = v.toObject();
                o.insert("id", "sh-elsewhere");
                o.insert("expenses", 999999);
                return QJsonValue(o);
            };
            _f->app->server().script("POST", path, s);
        }
        const int loads = screen->loads();
        QVERIFY(_f->press("shiftExpense"));
        ut::type(_amount(), "2500");
        ut::type(ut::findByName<ui::TextField>(_f->win.get(), "moneyExtra")->lineEdit(), category);
        QVERIFY(_f->press("moneySave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }, 30000));
        // The byte array from toUtf8() is a temporary that lives to the end of the full
        // expression, so the pointer stays valid while tr reads it.
        QCOMPARE(_f->toasts()->text(), kestrova::tr(toast.toUtf8().constData()));
        QVERIFY(ut::waitUntil([&] { return !screen->busy(); }, 30000));
        QCOMPARE(_f->posts(path).first().object(), json(body.toUtf8()));
        // An answer for the shown shift is displayed as it came, without another read. An answer
        // for another shift, or none at all, makes the screen load the shift again.
        QCOMPARE(screen->loads() > loads, reloads);
        QCOMPARE(screen->shift()->value("id").toString(), id);
        // Left out for the dropped request: the service has not taken the cash-out yet, so its
        // figures do not include it.
        if (answer != "drop") QCOMPARE(screen->shift()->value("expenses").toDouble(), 2500.0);
        // A cash-out without network waits in Offline's queue, unlike the close of a shift that
        // Store does not hold, which is never queued.
        QCOMPARE(Offline::instance().queue().size(), answer == "drop" ? 1 : 0);
    }

    // An action on a scrolled screen leaves it scrolled where it was: the busy state and the
    // answer change the rows, not the page.
    void anActionKeepsTheScroll_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("cash taken out") << "shiftExpense";
        QTest::newRow("the shift closed") << "shiftClose";
    }
    void anActionKeepsTheScroll() {
        QFETCH(QString, action);
        const QString id = _openDirectly();
        // The lower window makes the page taller than its view. Without at least 60 of scroll
        // range there would be no position to keep.
        _f->win->resize(600, 560);
        ShiftScreen* screen = _openScreen(id);
        QVERIFY(screen);
        // A QPointer becomes null when its object is deleted, so a scroll area that was rebuilt is
        // noticed at the end instead of leaving a dangling pointer.
        QPointer<QAbstractScrollArea> scroll =
            ut::findByName<QAbstractScrollArea>(_f->win.get(), "shiftScroll");
        QVERIFY(scroll);
        QVERIFY(ut::waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 60; }));
        scroll->verticalScrollBar()->setValue(60);
        ut::settle();
        auto* button = qobject_cast<QAbstractButton*>(_f->find(action));
        QVERIFY(button);
        // click() on the button itself works wherever the page is scrolled to and does not move
        // the page.
        button->click();
        ut::type(_amount(), "2500");
        QVERIFY(_f->press("moneySave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing(); }, 30000));
        QVERIFY(ut::waitUntil([&] { return !screen->busy(); }, 30000));
        // The position is compared after the answer has changed the rows and the layout has
        // settled, since that is when a jump would show.
        ut::settle();
        if (action == u"shiftClose") {
            QCOMPARE(screen->shift()->value("status").toString(), QString("closed"));
        } else {
            QCOMPARE(screen->shift()->value("expenses").toDouble(), 2500.0);
        }
        // A widget can be replaced before it is deleted, so both states are ruled out: gone, and
        // marked as discarded.
        QVERIFY(scroll && !ui::isDiscarded(scroll));
        QCOMPARE(scroll->verticalScrollBar()->value(), 60);
    }

    // A refusal shows the service's message and leaves the shown shift as it was.
    void refusalChangesNothing() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        const QString id = _openDirectly();
        ShiftScreen* screen = _openScreen(id);
        // The shift is closed behind the screen's back. The screen still shows it as open and
        // offers the cash-out, which the service then refuses.
        await(Api::instance().post("/shifts/" + id + "/close", QJsonObject{{"countedCash", 1}}, false));
        // A copy, because the comparison below needs the state from before the attempt and the
        // screen's own object could change.
        const QJsonObject before = *screen->shift();
        QVERIFY(_f->press("shiftExpense"));
        ut::type(_amount(), "300");
        QVERIFY(_f->press("moneySave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing() && _f->toasts()->isError(); }));
        QCOMPARE(_f->toasts()->text(), QString("The shift is closed"));
        QVERIFY(ut::waitUntil([&] { return !screen->busy(); }));
        QCOMPARE(*screen->shift(), before);
        // A refusal is an answer and not a lost connection, so the cash-out must not be queued to
        // be sent again.
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    // The close and cash-out dialogs hold while their write runs: "save" and "cancel" greyed, a
    // tap outside or Escape leave the dialog open. Closed anyway, the write still ends and the
    // screen shows what it made.
    void aDialogHoldsWhileItsWriteRuns_data() {
        QTest::addColumn<QString>("shift"); // "store": Store's current shift, else another
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tail");
        // "key" and "value" name the field of the shown shift that proves the write arrived, so
        // one wait serves both the closes and the cash-out.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("closing Store's shift") << "store"
                                               << "shiftClose"
                                               << "/close"
                                               << "status"
                                               << "closed";
        QTest::newRow("closing another shift") << "other"
                                               << "shiftClose"
                                               << "/close"
                                               << "status"
                                               << "closed";
        QTest::newRow("cash out") << "other"
                                  << "shiftExpense"
                                  << "/expense"
                                  << "expenses"
                                  << "2500";
    }
    void aDialogHoldsWhileItsWriteRuns() {
        QFETCH(QString, shift);
        QFETCH(QString, button);
        QFETCH(QString, tail);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString id = shift == u"store" ? _openStoreShift() : _openDirectly();
        ShiftScreen* screen = _openScreen(id);
        QVERIFY(screen);
        const QString path = "/shifts/" + id + tail;
        // The delay keeps the write running while the dialog is tested, so it must be set before
        // "save" is pressed.
        _f->app->server().script("POST", path, delayScript(3000));
        QVERIFY(_f->press(button));
        ut::type(_amount(), "2500");
        QVERIFY(_f->press("moneySave"));

        QWidget* dialog = _f->find("moneyDialog");
        QVERIFY(dialog);
        // Fetched while the dialog is open, because the route is what closes it from code further
        // down.
        ui::Route* route = ui::Route::of(dialog);
        QVERIFY(!_f->find("moneySave")->isEnabled());
        QVERIFY(!_f->find("moneyCancel")->isEnabled());
        QVERIFY(!_f->find(button)->isEnabled());
        // The point (5, 5) lies in the corner of the route's frame, outside the dialog.
        ut::click(route->frame(), QPoint(5, 5));
        ut::key(_f->win.get(), Qt::Key_Escape);
        ut::settle();
        // The pointer is compared too: it has to be the same dialog, not a second one opened in
        // its place.
        QVERIFY(_f->find("moneyDialog") == dialog && dialog->isVisible());

        // Closing the route from code gets past the hold that stops a click or Escape, which
        // leaves the write running without its dialog.
        route->close();
        QVERIFY(ut::waitUntil([&] { return !_f->find("moneyDialog"); }));
        QVERIFY(ut::waitUntil(
            [&] {
                // "status" is a text and "expenses" a number. Going through QVariant turns 2500
                // into "2500", so one text column serves both.
                return !screen->busy() && screen->shift() &&
                       screen->shift()->value(key).toVariant().toString() == value;
            },
            30000));
        // Losing the dialog must not make the write go out a second time.
        QCOMPARE(_f->posts(path).size(), 1);
    }

private:
    // Goes past the routes, so a test can choose figures that no sales or cash-outs have to back
    // up. Call it before the screen opens, or the screen will not find the shift.
    void _put(const QJsonObject& shift) {
        _f->app->server().withData([&](dev::DevServer& s) { s.collection("org1", "shifts").append(shift); });
    }
    // Reads the data directly, so scripted faults do not touch it and no request is added to the
    // log. An unknown id gives an empty object, whose status then matches neither "open" nor
    // "closed".
    QJsonObject _serverShift(const QString& id) {
        return _f->app->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "shifts", id).value_or(QJsonObject()); });
    }
    // Opened through Store, as the till opens it: Store's current shift.
    QString _openStoreShift() {
        await(Store::instance().openShift(1000));
        // The opening must have gone through before this line, as the id is taken from Store's
        // current shift.
        return Store::instance().shift()->value("id").toString();
    }
    // Opened on the service behind Store's back: not Store's current shift.
    QString _openDirectly() {
        return await(Api::instance().post("/shifts/open",
                                          QJsonObject{{"locationId", "loc1"}, {"openingCash", 1000}}, false))
            .toObject()
            .value("id")
            .toString();
    }
    // Returns once the shift is loaded, or null if the screen or its data does not come.
    ShiftScreen* _openScreen(const QString& id) {
        _f->push([id] { return new ShiftScreen(id); }, ShiftScreen::maxWidth);
        auto* screen = ut::findByName<ShiftScreen>(_f->win.get(), "shiftScreen");
        if (!screen || !ut::waitUntil([&] { return screen->shift().has_value(); })) return nullptr;
        ut::settle();
        return screen;
    }
    QLineEdit* _amount() {
        // The dialog may come up some time after the press, so the field is waited for. Call this
        // after pressing a button that opens the dialog.
        ut::waitUntil([&] { return _f->find("moneyAmount") != nullptr; });
        return ut::findByName<ui::TextField>(_f->win.get(), "moneyAmount")->lineEdit();
    }
    // True means that "save" was pressed, not that the shift is closed. Callers go on to wait for
    // the toast, the status or the end of busy().
    bool _close(const QString& typed) {
        if (!_f->press("shiftClose")) return false;
        ut::type(_amount(), typed);
        return _f->press("moneySave");
    }

    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestShiftScreen)
#include "tst_shiftscreen.moc"
