// The expense form against the development server: the bodies of a creation and of a change as
// the service receives them, the checks before a save, a refusal that keeps the form, the amount
// regrouped as typed, the category suggestions, the re-read of the entry (none for one still in
// the write queue), deleting and who may delete, and the range of the date picker.
#include "ExpensesFixture.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "ui/DatePicker.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Drives the expense form through its widgets against a development server owned by the fixture,
// then compares both ends: the requests the server logged and what the form shows afterwards.
// Entries are put in the server before the form is opened, because opening it starts the reads.
// Saves, reads and deletes finish later, so the tests wait on opened->done, a toast's text or the
// form's reads() count before they check a result. The functions ending in _data supply the rows
// for the test of the same name.
class TestExpenseForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Qt Test runs this before each data row as well, so every row starts with a new fixture and
    // an empty request log. A failed check here skips the test body instead of running it on a
    // half-started fixture.
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(600, 900));
    }
    // Runs after a failed test too. Resetting here destroys the old fixture before init() builds
    // the next one; plain reassignment there would let the two overlap for a moment.
    void cleanup() { _f.reset(); }

    void creationBody_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("location"); // the drop-down's entry; empty: left as it opened
        // An Undefined value means that the key must be missing from the body, which is not the
        // same as a null.
        QTest::addColumn<QJsonValue>("locationId");
        QTest::newRow("an expense at the working location") << "expense"
                                                            << "" << QJsonValue("loc1");
        QTest::newRow("another location") << "expense"
                                          << "Yunusobod" << QJsonValue("loc2");
        // "-" is the entry for no location. A creation then leaves the key out, while a change
        // sends null for the same choice (see changeBody).
        QTest::newRow("an income without a location") << "income"
                                                      << "-" << QJsonValue(QJsonValue::Undefined);
    }
    void creationBody() {
        QFETCH(QString, type);
        QFETCH(QString, location);
        QFETCH(QJsonValue, locationId);
        auto opened = openExpenseForm(*_f, type, std::nullopt);
        // A new entry has nothing to delete, so the button must be absent, not merely disabled.
        QVERIFY(!_f->find("expenseDelete"));
        // The outer spaces here and in the notes are deliberate: the body must carry both texts
        // trimmed.
        ut::type(lineOf(*_f, "expenseCategory"), "  Такси ");
        ut::type(lineOf(*_f, "expenseAmount"), "15000");
        auto* notes = ut::findByName<ui::TextField>(_f->win.get(), "expenseNotes");
        notes->setText("  До базы  ");
        if (!location.isEmpty()) QVERIFY(_f->choose("expenseLocation", location));
        QVERIFY(_f->press("expenseSave"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        const QJsonObject body = _f->posts("/expenses").last().object();
        // The whole object is compared, so an extra key fails as surely as a missing one. The
        // amount must arrive as the number 15000, not as the grouped text of the field. The date
        // was never touched, so it has to be today by Clock.
        QJsonObject expected{{"category", "Такси"},
                             {"amount", 15000},
                             {"date", _iso(Clock::now().date())},
                             {"notes", "До базы"},
                             {"type", type}};
        if (!locationId.isUndefined()) expected.insert("locationId", locationId);
        QCOMPARE(body, expected);
    }

    void changeBody_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QJsonValue>("sent");
        // Moving away from a stored location must send an explicit null, so the key is present in
        // every change.
        QTest::newRow("moved to no location") << QJsonValue("loc1") << "-" << QJsonValue(QJsonValue::Null);
        QTest::newRow("kept") << QJsonValue("loc1") << "" << QJsonValue("loc1");
        // No drop-down entry matches this id. Saving the untouched form must send it back rather
        // than clear the location.
        QTest::newRow("an unknown location is kept")
            << QJsonValue("loc-gone") << "" << QJsonValue("loc-gone");
    }
    void changeBody() {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, location);
        QFETCH(QJsonValue, sent);
        const QJsonObject row =
            expenseRow("e1", "income", "2026-03-05", "Мастер-класс", 1200000, stored, "Группа");
        putExpenses(*_f, {row});
        // The form is asked for "expense" although the row is an income. The type of the entry has
        // to win, which the form->type() check below confirms.
        auto opened = openExpenseForm(*_f, "expense", row);
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        // Two reads are expected for an existing entry: the categories and the entry itself.
        // Checking or typing earlier would race with the values that the second one brings.
        QVERIFY(ut::waitUntil([&] { return form->reads() == 2; }));
        QCOMPARE(lineOf(*_f, "expenseAmount")->text(), QString("1 200 000"));
        QCOMPARE(_f->text("expenseDate"), QString("05.03.2026"));
        QCOMPARE(form->type(), QString("income"));
        // An unknown location looks the same as none on screen, so only the request body below can
        // tell the two apart.
        if (stored == QJsonValue("loc-gone"))
            QCOMPARE(ut::findByName<ui::DropdownField>(_f->win.get(), "expenseLocation")->currentText(),
                     QString("-"));
        if (!location.isEmpty()) QVERIFY(_f->choose("expenseLocation", location));
        QVERIFY(_f->press("expenseSave"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        const QJsonObject body = _f->app->server().log("PATCH", "/expenses/e1").last().object();
        // There is no "type" key here, unlike in a creation: a change does not send it. The amount
        // shown as "1 200 000" goes back as the plain number 1200000.
        QCOMPARE(body, (QJsonObject{{"category", "Мастер-класс"},
                                    {"amount", 1200000},
                                    {"date", "2026-03-05"},
                                    {"notes", "Группа"},
                                    {"locationId", sent}}));
    }

    void checksBeforeSave_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("amount");
        QTest::newRow("no category") << ""
                                     << "100";
        QTest::newRow("only spaces") << "   "
                                     << "100";
        QTest::newRow("no amount") << "Такси"
                                   << "";
        QTest::newRow("only zeros") << "Такси"
                                    << "000";
        QTest::newRow("letters") << "Такси"
                                 << "abc";
        // The field keeps all twenty digits, so it is the save that must refuse them, with the
        // same message as for an empty amount.
        QTest::newRow("more digits than an amount holds") << "Такси"
                                                          << "99999999999999999999";
    }
    void checksBeforeSave() {
        QFETCH(QString, category);
        QFETCH(QString, amount);
        openExpenseForm(*_f, "expense", std::nullopt);
        ut::type(lineOf(*_f, "expenseCategory"), category);
        ut::type(lineOf(*_f, "expenseAmount"), amount);
        // Read back rather than compared with the typed value, because the field rewrites its
        // input: "abc" and "000" both leave it empty, and long numbers gain spaces.
        const QString shownAmount = lineOf(*_f, "expenseAmount")->text();
        QVERIFY(_f->press("expenseSave"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("expense_fill"); }));
        QVERIFY(_f->toasts()->isError());
        // The toast alone would not show where the refusal came from. An empty log proves that no
        // request was sent.
        QVERIFY(_f->posts("/expenses").isEmpty());
        // Every typed value stays.
        QCOMPARE(lineOf(*_f, "expenseCategory")->text(), category);
        QCOMPARE(lineOf(*_f, "expenseAmount")->text(), shownAmount);
        QVERIFY(_f->find("expenseForm"));
    }

    void amountRegroupsAsTyped() {
        openExpenseForm(*_f, "expense", std::nullopt);
        QLineEdit* line = lineOf(*_f, "expenseAmount");
        // The letter is dropped as it is typed and the digits around it join up.
        ut::type(line, "12a3");
        QCOMPARE(line->text(), QString("123"));
        // Typing goes on after "123", so the digits become 1234567 and two spaces are added.
        ut::type(line, "4567");
        QCOMPARE(line->text(), QString("1 234 567"));
        // Regrouping replaces the text, which could leave the cursor behind. It must stand at 9,
        // the end of "1 234 567", or the next digit would land inside the number.
        QCOMPARE(line->cursorPosition(), int(line->text().size()));
        // With everything selected, the typed text replaces the old. Zeros with no other digit
        // before them are dropped, so nothing remains.
        line->selectAll();
        ut::type(line, "0 0");
        QCOMPARE(line->text(), QString());
    }

    void refusalKeepsTheForm() {
        // The answer has to be scripted before the save is pressed, or the server would simply
        // accept this valid entry.
        _f->app->server().script(
            "POST", "/expenses",
            oneShot(dev::Script::Action::Answer, 422, QJsonObject{{"message", "Сумма слишком велика"}}));
        auto opened = openExpenseForm(*_f, "expense", std::nullopt);
        ut::type(lineOf(*_f, "expenseCategory"), "Такси");
        ut::type(lineOf(*_f, "expenseAmount"), "500");
        QVERIFY(_f->press("expenseSave"));
        // The user must see the service's own message, not a general text of the form.
        QVERIFY(
            ut::waitUntil([&] { return _f->toasts()->text() == QString::fromUtf8("Сумма слишком велика"); }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(!opened->done);
        // The button has to come back after a refusal, so that the corrected entry can be saved
        // from the same form.
        QVERIFY(_f->find("expenseSave")->isEnabled());
        QCOMPARE(lineOf(*_f, "expenseCategory")->text(), QString("Такси"));
        QCOMPARE(lineOf(*_f, "expenseAmount")->text(), QString("500"));
        // A 422 is an answer, not a lost connection. Queuing the entry would only repeat a request
        // that the service has already turned down.
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    void suggestions() {
        QList<QJsonObject> rows;
        for (int i = 0; i < 20; ++i)
            rows << expenseRow(QString("e%1").arg(i), "expense", "2026-03-05", QString("Статья %1").arg(i),
                               10);
        // One income among twenty expenses; its category belongs to the other type.
        rows << expenseRow("i1", "income", "2026-03-05", "Доход", 10);
        putExpenses(*_f, rows);
        openExpenseForm(*_f, "expense", std::nullopt);
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        // A new entry needs the categories only, hence one read where an existing entry takes two.
        QVERIFY(ut::waitUntil([&] { return form->reads() == 1; }));
        QVERIFY(_f->app->server().log("GET", "/expenses/e1").isEmpty());
        QCOMPARE(_f->app->server().log("GET", "/expenses/categories").last().query.value("type"),
                 QString("expense"));
        // With an empty category field the chips stop at 16, although 20 categories match the
        // type.
        QCOMPARE(_f->find("expenseSuggestions")->findChildren<ui::Chip*>().size(), 16);
        // Typed in capitals to show that matching ignores case, for Cyrillic as well.
        ut::type(lineOf(*_f, "expenseCategory"), QString::fromUtf8("СТАТЬЯ 1"));
        ut::settle();
        // "1" and "10" to "19", in the list's order.
        QCOMPARE(form->suggestions().size(), 11);
        // The rows share one day, and the category put in last comes first, so the list runs from
        // 19 down.
        QCOMPARE(form->suggestions().first(), QString::fromUtf8("Статья 19"));
        // The names count from 0, so this is the second chip, "Статья 18".
        QVERIFY(_f->press("expenseSuggestion_1"));
        // The chosen text narrows the suggestions to itself, so the first one must equal the
        // field. value(0) gives an empty string for an empty list, where first() would not be
        // allowed.
        QVERIFY(ut::waitUntil(
            [&] { return lineOf(*_f, "expenseCategory")->text() == form->suggestions().value(0); }));
        QCOMPARE(lineOf(*_f, "expenseCategory")->text(), QString::fromUtf8("Статья 18"));
    }

    // A changed entry is read again and its newer values replace the list's; an entry still in
    // the write queue is not, and the categories are those of the entry's own type.
    void rereadOfTheEntry_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("the service's entry") << "e1";
        // The "local-" prefix marks an entry that the service does not know yet, so asking for it
        // by id would be pointless.
        QTest::newRow("queued") << "local-3f2a";
    }
    void rereadOfTheEntry() {
        QFETCH(QString, id);
        // The listed copy is older than the server's in category, amount, day, location and notes,
        // so each check below shows which copy the form ended up with.
        QJsonObject listed = expenseRow(id, "income", "2026-03-05", "Старое", 100);
        putExpenses(*_f, {expenseRow(id, "income", "2026-03-07", "Новое", 250, "loc2", "Свежее")});
        openExpenseForm(*_f, "expense", listed);
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        const bool queued = id.startsWith("local-");
        // A queued entry reads only the categories. Waiting for the exact count also ensures that
        // the newer values are in place before they are compared.
        QVERIFY(ut::waitUntil([&] { return form->reads() == (queued ? 1 : 2); }));
        QCOMPARE(_f->app->server().log("GET", "/expenses/" + id).size(), queued ? 0 : 1);
        QCOMPARE(_f->app->server().log("GET", "/expenses/categories").last().query.value("type"),
                 QString("income"));
        QCOMPARE(lineOf(*_f, "expenseCategory")->text(), QString::fromUtf8(queued ? "Старое" : "Новое"));
        QCOMPARE(lineOf(*_f, "expenseAmount")->text(), QString(queued ? "100" : "250"));
        QCOMPARE(_f->text("expenseDate"), QString(queued ? "05.03.2026" : "07.03.2026"));
        QCOMPARE(form->locationId(), std::optional<QString>(queued ? "loc1" : "loc2"));
    }

    void deleteByAnOwner() {
        const QJsonObject row = expenseRow("e1", "income", "2026-03-05", "Мастер-класс", 100);
        putExpenses(*_f, {row});
        auto opened = openExpenseForm(*_f, "expense", row);
        QVERIFY(_f->press("expenseDelete"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        // The question is the one for an income, although the form was opened as "expense".
        QVERIFY(ut::findByText(_f->win.get(), kestrova::tr("cu_ex_delete_income_q")));
        // A cancelled dialog deletes nothing.
        QVERIFY(_f->press("confirmCancel"));
        // The first dialog must be gone before the button is pressed again, or the next wait could
        // find the old dialog and pass too early.
        QVERIFY(ut::waitUntil([&] { return !_f->find("confirmOk"); }));
        // A delay of 600 ms keeps the request running long enough for the disabled button to be
        // seen.
        _f->app->server().script("DELETE", "/expenses/e1", [] {
            dev::Script s = oneShot(dev::Script::Action::Delay);
            s.delayMs = 600;
            return s;
        }());
        QVERIFY(_f->press("expenseDelete"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        QVERIFY(_f->press("confirmOk"));
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        // On a slow machine the deletion may already be over when this is polled, so either state
        // ends the wait.
        QVERIFY(ut::waitUntil([&] { return form->deleting() || opened->done; }));
        // While it runs the button is off, so no second delete is asked for or queued.
        QVERIFY(opened->done || !_f->find("expenseDelete")->isEnabled());
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        // A single request covers both points: the cancelled dialog sent none and the confirmed
        // one sent no duplicate.
        QCOMPARE(_f->app->server().log("DELETE", "/expenses/e1").size(), 1);
        QVERIFY(
            !_f->app->server().withData([](dev::DevServer& s) { return s.get("org1", "expenses", "e1"); }));
    }

    void whoMayDelete_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("offered");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("admin") << "admin" << true;
        // Access to expenses is not enough: deleting is offered to the owner and the admin only.
        QTest::newRow("manager with the expenses permission") << "manager" << false;
        QTest::newRow("cashier") << "cashier" << false;
    }
    void whoMayDelete() {
        QFETCH(QString, role);
        QFETCH(bool, offered);
        signInAs(*_f, role);
        // Makes sure that the sign-in took effect. Otherwise a row could pass because of a role
        // left from the fixture's start.
        QCOMPARE(Session::instance().role(), role);
        openExpenseForm(*_f, "expense", expenseRow("e1", "expense", "2026-03-05", "Такси", 100));
        // find() gives a pointer, so the cast turns "is there a button" into the expected bool.
        QCOMPARE(bool(_f->find("expenseDelete")), offered);
    }

    void datePickerRange() {
        openExpenseForm(*_f, "expense", std::nullopt);
        auto* form = ut::findByName<ExpenseFormScreen>(_f->win.get(), "expenseForm");
        QVERIFY(_f->press("expenseDate"));
        ui::DatePicker* picker = nullptr;
        QVERIFY(ut::waitUntil([&] {
            // The assignment inside the condition keeps the picker for the checks that follow the
            // wait.
            return (picker = ut::findByName<ui::DatePicker>(_f->win.get(), "datePicker")) != nullptr;
        }));
        const QDate today = Clock::now().date();
        // Both ends are tested from each side: tomorrow and 1 January 2020 are allowed, the day
        // after tomorrow and 31 December 2019 are not.
        QVERIFY(picker->selectable(today.addDays(1)));
        QVERIFY(!picker->selectable(today.addDays(2)));
        QVERIFY(picker->selectable(QDate(2020, 1, 1)));
        QVERIFY(!picker->selectable(QDate(2019, 12, 31)));
        QVERIFY(picker->choose(QDate(2020, 1, 1)));
        picker->accept();
        // The form takes the day after accept(), so its value is waited for before the text of the
        // field is compared.
        QVERIFY(ut::waitUntil([&] { return form->date().date() == QDate(2020, 1, 1); }));
        QCOMPARE(_f->text("expenseDate"), QString("01.01.2020"));
    }

private:
    std::unique_ptr<SalesFixture> _f;
};

// The include below is needed because a Q_OBJECT class declared in a .cpp file has its moc output
// compiled in the same file.
QTEST_MAIN(TestExpenseForm)
#include "tst_expenseform.moc"
