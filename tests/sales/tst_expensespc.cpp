// The desktop expenses page against the development server: the month's query (a month of 31
// days, February, a leap year), the total, the selection kept or moved to the first row after a
// reload, the type clearing the category, the side card's facts, what a user without the
// permission sees, an edit from the card that reads the month again, and a late answer of an
// earlier filter left unshown.
#include "ExpensesFixture.h"
#include "Scripts.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "sales/expenses/ExpenseFormScreen.h"
#include "sales/expenses/ExpenseRecord.h"
#include "sales/expenses/ExpensesPc.h"
#include "sales/expenses/ExpensesScreen.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Labels.h"

#include <QtTest>

#include <algorithm>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

QString _money(double amount) {
    return formatMoney(amount, QStringLiteral("UZS"));
}

} // namespace

class TestExpensesPc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(1280, 860));
    }
    void cleanup() {
        _f.reset();
        Clock::reset();
    }

    void monthQuery_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("31 days") << QDate(2026, 12, 16) << "2026-12-01"
                                 << "2026-12-31";
        QTest::newRow("February") << QDate(2026, 2, 3) << "2026-02-01"
                                  << "2026-02-28";
        QTest::newRow("February of a leap year") << QDate(2024, 2, 29) << "2024-02-01"
                                                 << "2024-02-29";
    }
    void monthQuery() {
        QFETCH(QDate, today);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Clock::setForTests(QDateTime(today, QTime(10, 0)));
        putExpenses(
            *_f, {expenseRow("e1", "expense", from, "Аренда", 4500000),
                  expenseRow("e2", "expense", to, "Такси", 25000, QJsonValue::Null),
                  expenseRow("e3", "expense",
                             QDate::fromString(to, Qt::ISODate).addDays(1).toString(Qt::ISODate), "Такси", 7),
                  expenseRow("i1", "income", from, "Мастер-класс", 900)});
        ExpensesPc* pc = _open();
        QCOMPARE(_f->app->server().log("GET", "/expenses").last().query,
                 (QMap<QString, QString>{{"locationId", "loc1"},
                                         {"type", "expense"},
                                         {"from", from},
                                         {"to", to},
                                         {"page", "1"},
                                         {"limit", "200"}}));
        QCOMPARE(_f->app->server().log("GET", "/expenses/categories").last().query,
                 (QMap<QString, QString>{{"type", "expense"}}));
        QCOMPARE(pc->rows().size(), 1); // e2 has no location, so the location's month holds e1 only
        QCOMPARE(pc->total(), 4500000.0);
        QCOMPARE(ut::findByName<Figure>(_f->win.get(), "expensesPcTotal")->valueWidget()->text(),
                 _money(4500000));
        QCOMPARE(_f->text("expensesPcFooterTotal"), _money(4500000));
        auto* month = ut::findByName<ToolbarDropdown>(_f->win.get(), "expensesPcMonth");
        QCOMPARE(month->label(), expenseMonthLabel(QDate(today.year(), today.month(), 1)));
        QCOMPARE(month->items().size(), 12);
    }

    void rowAndCard() {
        QJsonObject till =
            expenseRow("e1", "expense", _iso(Clock::now().date()), "Доставка", 85000, "loc1", "Курьер");
        till.insert("shiftId", "sh-1");
        putExpenses(*_f, {till});
        _open();
        auto* row = ut::findByName<TableRowTile>(_f->win.get(), "expenseRow_0");
        QVERIFY(row && row->isSelected());
        QCOMPARE(ut::textOf(row->cellWidget(1)), QString::fromUtf8("Доставка"));
        QCOMPARE(ut::textOf(row->cellWidget(2)), QString::fromUtf8("Курьер"));
        QCOMPARE(ut::textOf(row->cellWidget(3)), QString("Chilonzor"));
        QCOMPARE(ut::textOf(row->cellWidget(4)), kestrova::tr("sk_from_till"));
        QCOMPARE(ut::textOf(row->cellWidget(5)), _money(85000));
        QCOMPARE(_f->text("expenseCardTitle"), kestrova::tr("sk_expense"));
        QCOMPARE(ut::findByName<FieldFact>(_f->win.get(), "expenseFactAmount")->valueWidget()->text(),
                 _money(85000));
        QCOMPARE(ut::findByName<FieldFact>(_f->win.get(), "expenseFactPaidFrom")->valueWidget()->text(),
                 kestrova::tr("sk_from_till"));
        QVERIFY(_f->find("expenseFactDate") && _f->find("expenseFactLocation"));
        QCOMPARE(_f->text("expenseCardNotes"), QString::fromUtf8("Курьер"));
    }

    void selectionAfterAReload() {
        const QString today = _iso(Clock::now().date());
        putExpenses(*_f, {expenseRow("e1", "expense", today, "Аренда", 10),
                          expenseRow("e2", "expense", today, "Такси", 20),
                          expenseRow("e3", "expense", today, "Упаковка", 30)});
        ExpensesPc* pc = _open();
        QCOMPARE(pc->selected()->value("id").toString(), QString("e3")); // the newest first
        QVERIFY(_f->press("expenseRow_1"));
        QCOMPARE(pc->selected()->value("id").toString(), QString("e2"));
        QVERIFY(ut::findByName<TableRowTile>(_f->win.get(), "expenseRow_1")->isSelected());
        QVERIFY(!ut::findByName<TableRowTile>(_f->win.get(), "expenseRow_0")->isSelected());
        await(pc->load());
        QCOMPARE(pc->selected()->value("id").toString(), QString("e2"));
        // Through the service, as the form deletes: the cached month is not served after a write.
        await(Api::instance().deleteResource("/expenses/e2", false));
        await(pc->load());
        QCOMPARE(pc->selected()->value("id").toString(), QString("e3"));
        await(Api::instance().deleteResource("/expenses/e1", false));
        await(Api::instance().deleteResource("/expenses/e3", false));
        await(pc->load());
        ut::settle();
        QVERIFY(!pc->selected());
        QVERIFY(!_f->find("expenseCard"));
        QCOMPARE(_f->text("expensesPcMessage"), kestrova::tr("no_expenses"));
    }

    void filters() {
        const QString today = _iso(Clock::now().date());
        putExpenses(*_f, {expenseRow("e1", "expense", today, "Аренда", 10),
                          expenseRow("e2", "expense", today, "Такси", 20),
                          expenseRow("i1", "income", today, "Мастер-класс", 30)});
        ExpensesPc* pc = _open();
        QCOMPARE(pc->categories(), (QStringList{"Такси", "Аренда"}));
        pc->setCategory(QString::fromUtf8("Такси"));
        QVERIFY(ut::waitUntil([&] { return pc->loads() == 2; }));
        QCOMPARE(_f->app->server().log("GET", "/expenses").last().query.value("category"),
                 QString::fromUtf8("Такси"));
        QCOMPARE(pc->rows().size(), 1);
        // Another month keeps the category.
        const QDate before = expenseMonthStart(Clock::now().date()).addMonths(-1);
        pc->setMonth(before);
        QVERIFY(ut::waitUntil([&] { return pc->loads() == 3; }));
        QCOMPARE(_f->app->server().log("GET", "/expenses").last().query.value("from"), _iso(before));
        QCOMPARE(pc->category(), std::optional<QString>(QString::fromUtf8("Такси")));
        QVERIFY(pc->rows().isEmpty());
        // The type clears it, and the first row of the new type is selected.
        pc->setMonth(expenseMonthStart(Clock::now().date()));
        QVERIFY(ut::waitUntil([&] { return pc->loads() == 4; }));
        pc->setType("income");
        QVERIFY(!pc->category() && !pc->selected());
        QVERIFY(ut::waitUntil([&] { return pc->loads() == 5; }));
        const auto query = _f->app->server().log("GET", "/expenses").last().query;
        QVERIFY(!query.contains("category"));
        QCOMPARE(query.value("type"), QString("income"));
        QCOMPARE(pc->selected()->value("id").toString(), QString("i1"));
        // The cached categories of the other type may be checked again in the background meanwhile,
        // so the income read need not be the last one.
        const QList<dev::LoggedRequest> reads = _f->app->server().log("GET", "/expenses/categories");
        QVERIFY(std::any_of(reads.cbegin(), reads.cend(),
                            [](const dev::LoggedRequest& r) { return r.query.value("type") == u"income"; }));
        ut::settle();
        QCOMPARE(ut::findByName<ToolbarDropdown>(_f->win.get(), "expensesPcType")->label(),
                 kestrova::tr("sk_incomes"));
        QCOMPARE(_f->text("expenseCardTitle"), kestrova::tr("sk_income"));
    }

    // A filter changed twice while the first read is slow: the first answer, coming last, is not
    // shown; the rows and the total are the second filter's.
    void lateAnswerOfAnEarlierFilter_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("total");
        QTest::newRow("category") << "category" << 1 << 20.0;
        QTest::newRow("month") << "month" << 2 << 30.0;
        QTest::newRow("type") << "type" << 2 << 30.0;
    }
    void lateAnswerOfAnEarlierFilter() {
        QFETCH(QString, change);
        QFETCH(int, rows);
        QFETCH(double, total);
        const QString today = _iso(Clock::now().date());
        putExpenses(*_f, {expenseRow("e1", "expense", today, "Аренда", 10),
                          expenseRow("e2", "expense", today, "Такси", 20),
                          expenseRow("i1", "income", today, "Мастер-класс", 900)});
        ExpensesPc* pc = _open();
        QCOMPARE(pc->total(), 30.0);
        // A write since the first read: both reads go to the service, the first one slowly.
        QTest::qWait(5);
        await(Api::instance().post("/dev/things", QJsonObject{{"name", "x"}}, false));
        _f->app->server().script("GET", "/expenses", delayScript(1500));
        const QDate month = expenseMonthStart(Clock::now().date());
        if (change == u"category") {
            pc->setCategory(QString::fromUtf8("Аренда"));
            pc->setCategory(QString::fromUtf8("Такси"));
        } else if (change == u"month") {
            pc->setMonth(month.addMonths(-1));
            pc->setMonth(month);
        } else {
            pc->setType("income");
            pc->setType("expense");
        }
        QVERIFY(ut::waitUntil([&] { return _answered("/expenses") && pc->loads() >= 2; }));
        QTest::qWait(300);
        ut::settle();
        QVERIFY(!pc->loading());
        QCOMPARE(pc->rows().size(), rows);
        QCOMPARE(pc->total(), total);
        QCOMPARE(_f->text("expensesPcFooterTotal"), _money(total));
        QCOMPARE(ut::findByName<Figure>(_f->win.get(), "expensesPcTotal")->valueWidget()->text(),
                 _money(total));
    }

    void withoutThePermission() {
        signInAs(*_f, "cashier");
        putExpenses(*_f, {expenseRow("e1", "expense", _iso(Clock::now().date()), "Аренда", 10)});
        _open();
        QVERIFY(_f->find("expenseCard") && _f->find("expensesPcMonth"));
        QVERIFY(!_f->find("expensesPcAdd"));
        QVERIFY(!_f->find("expenseCardEdit"));
    }

    // The record read again while the user types never replaces what was typed.
    void editFromTheCard() {
        putExpenses(*_f, {expenseRow("e1", "expense", _iso(Clock::now().date()), "Аренда", 10)});
        ExpensesPc* pc = _open();
        _f->app->server().script("GET", "/expenses/e1", delayScript(800));
        QVERIFY(_f->press("expenseCardEdit"));
        QVERIFY(ut::waitUntil([&] { return _f->find("expenseForm"); }));
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        QVERIFY(form);
        QLineEdit* amount = lineOf(*_f, "expenseAmount");
        amount->selectAll();
        ut::type(amount, "75");
        // Both of the form's reads (the record and the categories) have landed.
        QVERIFY(ut::waitUntil([&] { return form->reads() == 2; }));
        QCOMPARE(amount->text(), QString("75"));
        const int loads = pc->loads();
        QVERIFY(_f->press("expenseSave"));
        // Another read of the list may land first (the cached page checked again): wait for the
        // read that carries the edit.
        QVERIFY(ut::waitUntil([&] { return pc->loads() > loads && pc->total() == 75.0; }));
        QVERIFY(pc->selected());
        QCOMPARE(pc->selected()->value("amount").toDouble(), 75.0);
    }

    // The tab at the desktop width shows the page; narrowing gives back the phone list's state.
    void widthSwitch() {
        _f->push([] { return new ExpensesScreen; });
        auto* screen = ut::findByName<ExpensesScreen>(_f->win.get(), "expensesScreen");
        QVERIFY(ut::waitUntil([&] { return screen->pc() && screen->loads() == 1; }));
        _f->win->resize(800, 860);
        QVERIFY(ut::waitUntil([&] { return !screen->pc() && _f->find("expensesType"); }));
        screen->setType("income");
        QVERIFY(ut::waitUntil([&] { return screen->loads() == 2; }));
        _f->win->resize(1280, 860);
        QVERIFY(ut::waitUntil([&] { return screen->pc() != nullptr; }));
        QCOMPARE(screen->pc()->type(), QString("expense"));
        _f->win->resize(800, 860);
        QVERIFY(ut::waitUntil([&] { return !screen->pc() && _f->find("expensesType"); }));
        QCOMPARE(screen->type(), QString("income"));
    }

private:
    // Every read of the route has had its answer.
    bool _answered(const QString& route) {
        const QList<dev::LoggedRequest> reads = _f->app->server().log("GET", route);
        return std::all_of(reads.cbegin(), reads.cend(),
                           [](const dev::LoggedRequest& r) { return r.status != 0 || r.dropped; });
    }
    ExpensesPc* _open() {
        _f->push([] { return new ExpensesPc; });
        auto* pc = ut::findByName<ExpensesPc>(_f->win.get(), "expensesPc");
        if (pc) ut::waitUntil([&] { return pc->loads() >= 1; });
        ut::settle();
        return pc;
    }
    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestExpensesPc)
#include "tst_expensespc.moc"
