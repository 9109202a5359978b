// The phone expenses list against the development server: its two reads and their queries, pages
// of 40, a failed reload that keeps what is shown, the month's figures following the type, what a
// user without the permission sees, a creation made offline shown first and opened without a
// read, a start without network after a warm-up, and a late answer of an earlier type left
// unshown.
#include "ExpensesFixture.h"
#include "Scripts.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "sales/expenses/ExpensesList.h"
#include "sales/expenses/ExpensesScreen.h"
#include "ui/Labels.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/SegmentedButton.h"

#include <QScrollBar>
#include <QtTest>

#include <algorithm>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Expected amounts go through formatMoney as well, so the tests compare values and do not depend
// on how a sum is spelled.
QString _money(double amount) {
    return formatMoney(amount, QStringLiteral("UZS"));
}

// Rows dated today fall inside the month the figures are read for, whatever day the test runs on.
QString _today() {
    return _iso(Clock::now().date());
}

} // namespace

// Each test puts its rows and signs in before _open(), because opening the screen starts the first
// load. Later steps are timed by loads(): a test waits for the count to grow, then checks rows,
// figures and the server's log. Scripts meant for a later read are set after _open(), or the first
// load would meet them.
class TestExpensesScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Runs before every test and every data row, so the request log, the scripts and the load
    // count start afresh. If the QVERIFY fails, Qt Test skips the test function, and no test runs
    // on a fixture that did not start.
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(600, 900));
    }
    void cleanup() { _f.reset(); }

    // Qt Test calls a data function before init(), so _f is still null here and rows may hold
    // plain values only.
    void readsAndPages_data() {
        QTest::addColumn<bool>("located");
        QTest::newRow("at a location") << true;
        QTest::newRow("no working location") << false;
    }
    void readsAndPages() {
        QFETCH(bool, located);
        // The location has to be cleared before the screen opens, since the first reads already
        // carry it.
        if (!located) await(Session::instance().setLocation(QString()));
        QCOMPARE(Session::instance().locationId().isEmpty(), !located);
        QList<QJsonObject> rows;
        // One entry more than a page of 40, so the second page holds a single row. The income
        // below is no part of the expense list, yet it counts in the net profit.
        for (int i = 0; i < 41; ++i)
            rows << expenseRow(QString("e%1").arg(i), "expense", _today(), QString("Статья %1").arg(i), 100);
        rows << expenseRow("i1", "income", _today(), "Доход", 700);
        putExpenses(*_f, rows);
        ExpensesScreen* screen = _open();
        QCOMPARE(screen->rows().size(), 40);
        QVERIFY(screen->more());
        // Whole maps are compared, so a parameter too many fails as well as a missing one. Without
        // a location the key must be absent, not sent empty. The summary carries no type, as one
        // answer serves both expenses and incomes.
        QMap<QString, QString> list{{"type", "expense"}, {"page", "1"}, {"limit", "40"}};
        QMap<QString, QString> summary{{"from", _iso(ExpensesScreen::monthStart())}};
        if (located) {
            list.insert("locationId", "loc1");
            summary.insert("locationId", "loc1");
        }
        QCOMPARE(_f->app->server().log("GET", "/expenses").first().query, list);
        QCOMPARE(_f->app->server().log("GET", "/expenses/summary").first().query, summary);
        // 41 entries of 100 make 4100, although only 40 are loaded: the figure is the service's,
        // not a sum of the rows shown. The net profit is 700 - 4100 = -3400.
        QCOMPARE(_f->text("expensesThisMonth"), kestrova::tr("this_month") + ": " + _money(4100));
        QCOMPARE(_f->text("expensesNetProfit"), kestrova::tr("net_profit") + ": " + _money(700 - 4100));

        auto* view = ut::findByName<ui::PullListView>(_f->win.get(), "expensesList");
        QScrollBar* bar = view->verticalScrollBar();
        // The scroll range is known only once the rows are laid out, and both positions below are
        // counted back from its maximum.
        QVERIFY(ut::waitUntil([&] { return bar->maximum() > ExpensesScreen::nextPageWithin; }));
        // Far from the end nothing more is asked for.
        bar->setValue(bar->maximum() - ExpensesScreen::nextPageWithin - 10);
        ut::settle();
        QCOMPARE(screen->loads(), 1);
        // The distance to the end was nextPageWithin + 10 above and is nextPageWithin - 10 here,
        // so the two positions lie on either side of the threshold.
        bar->setValue(bar->maximum() - ExpensesScreen::nextPageWithin + 10);
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 2; }));
        ut::settle();
        // The second page is added to the first, 40 + 1 = 41, and the model behind the view must
        // grow with the screen's rows.
        QCOMPARE(screen->rows().size(), 41);
        QCOMPARE(view->model()->rowCount(), 41);
        QCOMPARE(screen->lastPage(), 2);
        QVERIFY(!screen->more());
        QCOMPARE(_f->app->server().log("GET", "/expenses").last().query.value("page"), QString("2"));
        // A later page needs no figures.
        QCOMPARE(_f->app->server().log("GET", "/expenses/summary").size(), 1);
    }

    // A reload that fails keeps the rows and the figures, silently while rows are shown.
    void failedReloadKeepsWhatIsShown() {
        putExpenses(*_f, {expenseRow("e1", "expense", _today(), "Такси", 100)});
        ExpensesScreen* screen = _open();
        // A write since the last read: the reload asks the service rather than the cache. Its
        // list answer has the new row, but without the figures the load fails as a whole.
        await(Api::instance().post(
            "/expenses", QJsonObject{{"type", "expense"}, {"category", "Такси"}, {"amount", 5}}, false));
        _f->app->server().script("GET", "/expenses/summary",
                                 oneShot(dev::Script::Action::Answer, 403, QJsonObject{{"message", "Сбой"}}));
        await(screen->load(1));
        QCOMPARE(screen->error(), std::optional<QString>(QString::fromUtf8("Сбой")));
        // The service holds two entries by now, so a count of one shows that the good list answer
        // was not taken over on its own.
        QCOMPARE(screen->rows().size(), 1);
        QVERIFY(screen->summary());
        ut::settle();
        QVERIFY(_f->find("expensesList") && !_f->find("expensesMessage"));
    }

    void emptyAndFailedList_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("text");
        QTest::newRow("no entries") << false << kestrova::tr("no_expenses");
        QTest::newRow("no network") << true << kestrova::tr("need_online");
    }
    void emptyAndFailedList() {
        QFETCH(bool, fails);
        QFETCH(QString, text);
        // Only the figures are dropped while the list route still answers, so this also checks
        // that a first load without its figures shows no list. The script must be in place before
        // _open().
        if (fails) _f->app->server().script("GET", "/expenses/summary", always(dev::Script::Action::Drop));
        _open(30000);
        QCOMPARE(_f->text("expensesMessage"), text);
        // An empty month still has its summary; a failed first load has none to show.
        QCOMPARE(bool(_f->find("expensesSummary")), !fails);
    }

    void typeSwitch() {
        putExpenses(*_f, {expenseRow("e1", "expense", _today(), "Такси", 100),
                          expenseRow("i1", "income", _today(), "Мастер-класс", 900)});
        ExpensesScreen* screen = _open();
        // The delay leaves 400 ms in which the new type is set but its rows are not there yet; the
        // checks after the click need that gap.
        _f->app->server().script("GET", "/expenses", [] {
            dev::Script s = oneShot(dev::Script::Action::Delay);
            s.delayMs = 400;
            return s;
        }());
        auto* segments = ut::findByName<ui::SegmentedButton>(_f->win.get(), "expensesType");
        // Three quarters of the width is the middle of the right half, which is the income
        // segment.
        QVERIFY(ut::click(segments, QPoint(segments->width() * 3 / 4, segments->height() / 2)));
        // The figures follow at once; the rows when the new page arrives.
        ut::settle();
        QCOMPARE(screen->type(), QString("income"));
        // The 900 is shown while the list read is still held back, so it comes from the summary
        // that is already loaded.
        QCOMPARE(_f->text("expensesThisMonth"), kestrova::tr("this_month") + ": " + _money(900));
        QCOMPARE(screen->rows().first().value("id").toString(), QString("e1"));
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 2; }));
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(screen->rows().first().value("id").toString(), QString("i1"));
        QCOMPARE(_f->app->server().log("GET", "/expenses").last().query.value("type"), QString("income"));
        auto* view = ut::findByName<ui::PullListView>(_f->win.get(), "expensesList");
        QVERIFY(view->model()->index(0, 0).data(ExpensesListModel::IncomeRole).toBool());
    }

    // The type switched there and back while the first read is slow: its answer, coming last,
    // is not shown.
    void lateAnswerOfAnEarlierType() {
        putExpenses(*_f, {expenseRow("e1", "expense", _today(), "Такси", 100),
                          expenseRow("i1", "income", _today(), "Мастер-класс", 900)});
        ExpensesScreen* screen = _open();
        // Set after _open(), so the delay falls on the income read that the first click starts.
        _f->app->server().script("GET", "/expenses", delayScript(1500));
        auto* segments = ut::findByName<ui::SegmentedButton>(_f->win.get(), "expensesType");
        QVERIFY(ut::click(segments, QPoint(segments->width() * 3 / 4, segments->height() / 2)));
        // The first switch is handled before the second click; otherwise there might be no earlier
        // read to come late.
        ut::settle();
        QVERIFY(ut::click(segments, QPoint(segments->width() / 4, segments->height() / 2)));
        // The load count alone could reach 2 while the slow read is still out, and the checks
        // would then pass too early. A status of 0 marks a logged request that has no answer yet.
        QVERIFY(ut::waitUntil([&] {
            const QList<dev::LoggedRequest> reads = _f->app->server().log("GET", "/expenses");
            return screen->loads() >= 2 &&
                   std::all_of(reads.cbegin(), reads.cend(),
                               [](const dev::LoggedRequest& r) { return r.status != 0; });
        }));
        // The server has answered by now, but the screen may not have received it; the pause gives
        // a late answer time to do its damage before the checks.
        QTest::qWait(300);
        ut::settle();
        QCOMPARE(screen->type(), QString("expense"));
        QVERIFY(!screen->loading());
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(screen->rows().first().value("id").toString(), QString("e1"));
        auto* view = ut::findByName<ui::PullListView>(_f->win.get(), "expensesList");
        QCOMPARE(view->model()->rowCount(), 1);
        QVERIFY(!view->model()->index(0, 0).data(ExpensesListModel::IncomeRole).toBool());
        QCOMPARE(_f->text("expensesThisMonth"), kestrova::tr("this_month") + ": " + _money(100));
    }

    void withoutThePermission() {
        signInAs(*_f, "cashier");
        putExpenses(*_f, {expenseRow("e1", "expense", _today(), "Такси", 100)});
        _open();
        QVERIFY(_f->find("expensesSummary"));
        QVERIFY(!_f->find("expensesAdd"));
        auto* view = ut::findByName<ui::PullListView>(_f->win.get(), "expensesList");
        // The tap must have no effect: without the permission a row does not open the form.
        QVERIFY(tap(view, view->model()->index(0, 0)));
        ut::settle();
        QVERIFY(!_f->find("expenseForm"));
    }

    // Saved without network: the queued creation heads the list read again, and opening it asks
    // the service for nothing but the categories.
    void offlineCreation() {
        putExpenses(*_f, {expenseRow("e1", "expense", _today(), "Такси", 100)});
        ExpensesScreen* screen = _open();
        QVERIFY(_f->press("expensesAdd"));
        QVERIFY(ut::waitUntil([&] { return _f->find("expenseForm"); }));
        // Every attempt is dropped, not just the first, so a repeated write cannot reach the
        // service and the creation has to end in the queue.
        _f->app->server().script("POST", "/expenses", always(dev::Script::Action::Drop));
        ut::type(lineOf(*_f, "expenseCategory"), "Упаковка");
        ut::type(lineOf(*_f, "expenseAmount"), "2500");
        QVERIFY(_f->press("expenseSave"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("expenseForm"); }, 30000));
        QCOMPARE(Offline::instance().queue().size(), 1);
        // The test asks for no reload itself; the second load has to follow from the form's saving
        // and closing.
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 2; }, 30000));
        QCOMPARE(screen->rows().size(), 2);
        const QJsonObject first = screen->rows().first();
        QCOMPARE(first.value("category").toString(), QString::fromUtf8("Упаковка"));
        const QString id = first.value("id").toString();
        // The prefix marks an entry the service does not know, which is why no route may contain
        // it further down.
        QVERIFY(id.startsWith("local-"));

        auto* view = ut::findByName<ui::PullListView>(_f->win.get(), "expensesList");
        // The form for the new entry may already have read the categories, so only the difference
        // from this count matters.
        const qsizetype categoryReads = _f->app->server().log("GET", "/expenses/categories").size();
        QVERIFY(tap(view, view->model()->index(0, 0)));
        QVERIFY(ut::waitUntil([&] { return _f->find("expenseForm"); }));
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        // One read, for the categories; an entry known to the service takes two, as the record is
        // read as well.
        QVERIFY(ut::waitUntil([&] { return form->reads() == 1; }));
        // The categories come from the service, or from the cache while the service still counts
        // as unreachable after the dropped write: at most one read, never one per entry.
        QVERIFY(_f->app->server().log("GET", "/expenses/categories").size() <= categoryReads + 1);
        for (const dev::LoggedRequest& r : _f->app->server().log())
            QVERIFY2(!r.route.contains("local-"), qPrintable(r.route));
        // Typed as 2500, the amount comes back from the queued entry and is shown with its
        // thousands grouped.
        QCOMPARE(lineOf(*_f, "expenseAmount")->text(), QString("2 500"));
    }

    void startsOfflineAfterAWarmUp() {
        putExpenses(*_f, {expenseRow("e1", "expense", _today(), "Такси", 100),
                          expenseRow("i1", "income", _today(), "Мастер-класс", 900)});
        // The time of the last warm-up is cleared so that this one does not depend on an earlier
        // one.
        Offline::instance().setLastWarmUp(std::nullopt);
        await(Offline::instance().warmUp(false, "loc1"));
        // The server stops before the screen exists, so all it shows must come from what the
        // warm-up stored. The warm-up is given loc1, the location the screen's own reads carry.
        _f->app->server().stop();
        ExpensesScreen* screen = _open(30000);
        QVERIFY(!screen->error());
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(_f->text("expensesThisMonth"), kestrova::tr("this_month") + ": " + _money(100));
    }

    // While the form saves or deletes, both buttons are greyed and the page cannot be left by
    // back; closed anyway, the write still ends and the list reads its rows again.
    void theFormHoldsWhileItsWriteRuns_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("save") << "PATCH";
        QTest::newRow("delete") << "DELETE";
    }
    void theFormHoldsWhileItsWriteRuns() {
        QFETCH(QString, method);
        putExpenses(*_f, {expenseRow("e1", "expense", _today(), "Такси", 100)});
        ExpensesScreen* screen = _open();
        auto* view = ut::findByName<ui::PullListView>(_f->win.get(), "expensesList");
        QVERIFY(tap(view, view->model()->index(0, 0)));
        QVERIFY(ut::waitUntil([&] { return _f->find("expenseForm"); }));
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        // The record and the categories have both landed, so the write is the only request of the
        // form still to come.
        QVERIFY(ut::waitUntil([&] { return form->reads() == 2; }));
        // Three seconds keep the write running while the buttons and the back keys are tried.
        _f->app->server().script(method, "/expenses/e1", delayScript(3000));
        if (method == u"PATCH") {
            QVERIFY(_f->press("expenseSave"));
        } else {
            QVERIFY(_f->press("expenseDelete"));
            QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
            QVERIFY(_f->press("confirmOk"));
            // The dialog must be gone first, or the Escape below would go to it and not to the
            // form.
            QVERIFY(ut::waitUntil([&] { return !_f->find("confirmOk"); }));
        }
        // Counted while the write is still held back, so any later growth comes after it was sent.
        const int loads = screen->loads();
        QVERIFY(!_f->find("expenseSave")->isEnabled());
        QVERIFY(!_f->find("expenseDelete")->isEnabled());
        ut::key(_f->win.get(), Qt::Key_Escape);
        ut::key(_f->win.get(), Qt::Key_Back);
        ut::key(_f->win.get(), Qt::Key_Left, Qt::AltModifier);
        ut::settle();
        // Comparing the pointer makes sure it is the same form, not one closed and opened again.
        QVERIFY(_f->find("expenseForm") == form && form->isVisible());

        // Closing the route directly gets past the hold that stops the back keys. The form pointer
        // is not used after this.
        ui::Route::of(form)->close();
        QVERIFY(ut::waitUntil([&] { return !_f->find("expenseForm"); }));
        // Integer division takes any status from 200 to 299 as success; an unanswered request
        // gives 0 and keeps the wait going.
        QVERIFY(ut::waitUntil([&] {
            const QList<dev::LoggedRequest> sent = _f->app->server().log(method, "/expenses/e1");
            return !sent.isEmpty() && sent.last().status / 100 == 2;
        }));
        // A grown count is not enough, since another read may still be running and replace the
        // rows.
        QVERIFY(ut::waitUntil([&] { return screen->loads() > loads && !screen->loading(); }));
        // Closing the form neither loses the write nor sends it a second time.
        QCOMPARE(_f->app->server().log(method, "/expenses/e1").size(), 1);
        if (method == u"DELETE") QVERIFY(screen->rows().isEmpty());
    }

private:
    // Pushes the screen and waits for its first load. On a timeout it does not fail but returns
    // the screen as it is, or null if none was found, so the caller's own checks have to notice.
    // Tests with the network cut pass a longer limit, as giving up on a request can take more than
    // the default five seconds.
    ExpensesScreen* _open(int timeoutMs = 5000) {
        _f->push([] { return new ExpensesScreen; });
        auto* screen = ut::findByName<ExpensesScreen>(_f->win.get(), "expensesScreen");
        if (!screen || !ut::waitUntil([&] { return screen->loads() >= 1; }, timeoutMs)) return screen;
        ut::settle();
        return screen;
    }
    std::unique_ptr<SalesFixture> _f;
};

// Supplies main() and runs the private slots. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestExpensesScreen)
#include "tst_expensesscreen.moc"
