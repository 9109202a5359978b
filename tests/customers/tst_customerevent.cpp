// The event dialog as a user drives it: what enables its button, what it returns, and the range of
// days its picker offers.
#include "TestSupport.h"

#include "core/Clock.h"
#include "core/Tr.h"
#include "customers/CustomerEvent.h"
#include "ui/Async.h"
#include "ui/DatePicker.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/TextField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <ctime>

using namespace kestrova;
namespace t = kestrova::ui::testing;

// Each test gets its own window, with a Navigator whose bottom page is a plain label, and a clock
// held at 16 December 2026. _open starts the dialog in a coroutine and returns once it is on
// screen; the test then clicks through it. When the dialog closes, the coroutine stores its answer
// in _result and after that sets _done, so a test waits for _done before it reads _result.
class TestCustomerEvent : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() {
        // The picker's bounds depend on today: with 2026 fixed here, its last day is 1 January
        // 2031 whenever the test runs.
        Clock::setForTests(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        _win = std::make_unique<t::TestWindow>(1200, 800);
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QLabel("below"); }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }
    void cleanup() {
        _win.reset();
        Clock::reset();
    }

    void aNewEventNeedsATitleAndADay() {
        // Two empty optionals ask for a new event: the heading and the button's text differ from
        // those of an edit, and the day field shows its label instead of a day.
        _open({}, {});
        QCOMPARE(t::textOf(t::findByName(_win.get(), "eventDate")), kestrova::tr("date"));
        QVERIFY(t::findByText(_win.get(), kestrova::tr("cu_new_event")));
        QWidget* confirm = t::findByName(_win.get(), "eventConfirm");
        QCOMPARE(t::textOf(confirm), kestrova::tr("add"));
        auto* title = t::findByName<ui::TextField>(_win.get(), "eventTitle");
        QVERIFY(t::waitUntil([&] { return title->lineEdit()->hasFocus(); }));
        t::type(title->lineEdit(), "   ");
        QVERIFY(!confirm->isEnabled());

        // The picker starts on today and runs from 1 January 1920 to 1 January five years ahead.
        QVERIFY(t::click(t::findByName(_win.get(), "eventDate")));
        ui::DatePicker* picker = nullptr;
        // The assignment is also the condition: a null pointer keeps the wait going, and the found
        // picker stays in the variable for the checks below.
        QVERIFY(t::waitUntil([&] { return (picker = t::findByName<ui::DatePicker>(_win.get(), "datePicker")); }));
        QCOMPARE(picker->chosen(), QDate(2026, 12, 16));
        // Each bound is checked from both sides, the last day allowed and the first one refused.
        QVERIFY(picker->selectable(QDate(1920, 1, 1)) && !picker->selectable(QDate(1919, 12, 31)));
        QVERIFY(picker->selectable(QDate(2031, 1, 1)) && !picker->selectable(QDate(2031, 1, 2)));
        QVERIFY(picker->choose(QDate(2027, 3, 8)));
        QVERIFY(t::click(t::findByName(_win.get(), "datePickerOk")));
        QVERIFY(t::waitUntil([&] { return t::textOf(t::findByName(_win.get(), "eventDate")) == "08.03.2027"; }));
        QVERIFY(!confirm->isEnabled()); // the title is still blank

        // The limit of 120 characters also holds for text set from code: of 130 letters, 120 stay.
        title->setText(QString(130, QLatin1Char('x')));
        QCOMPARE(title->text().size(), 120);
        title->setText("");
        // The blanks around the word are typed on purpose: the returned title must come without
        // them.
        t::type(title->lineEdit(), "  Годовщина  ");
        QVERIFY(confirm->isEnabled());
        QVERIFY(t::click(confirm));
        QVERIFY(t::waitUntil([&] { return _done; }));
        QVERIFY(_result.has_value());
        QCOMPARE(_result->title, QStringLiteral("Годовщина"));
        QCOMPARE(_result->date, QDate(2027, 3, 8));
    }

    void anEditStartsFromTheEventAndCancelReturnsNothing() {
        _open(QStringLiteral("День рождения"), QDate(1990, 5, 3));
        QVERIFY(t::findByText(_win.get(), kestrova::tr("cu_edit_event")));
        QCOMPARE(t::textOf(t::findByName(_win.get(), "eventConfirm")), kestrova::tr("save"));
        QCOMPARE(t::textOf(t::findByName(_win.get(), "eventDate")), QStringLiteral("03.05.1990"));
        QVERIFY(t::findByName(_win.get(), "eventConfirm")->isEnabled());
        QVERIFY(t::click(t::findByName(_win.get(), "eventDate")));
        ui::DatePicker* picker = nullptr;
        QVERIFY(t::waitUntil([&] { return (picker = t::findByName<ui::DatePicker>(_win.get(), "datePicker")); }));
        // An edit opens the picker on the event's own day, not on today as for a new event.
        QCOMPARE(picker->chosen(), QDate(1990, 5, 3));
        QVERIFY(t::click(t::findByName(_win.get(), "datePickerCancel")));
        QVERIFY(t::waitUntil([&] { return !t::findByName<ui::DatePicker>(_win.get(), "datePicker"); }));
        QCOMPARE(t::textOf(t::findByName(_win.get(), "eventDate")), QStringLiteral("03.05.1990"));
        QVERIFY(t::click(t::findByName(_win.get(), "eventCancel")));
        QVERIFY(t::waitUntil([&] { return _done; }));
        // An empty _result alone would also fit a dialog still open; the wait for _done above
        // tells the two apart.
        QVERIFY(!_result.has_value());
    }

private:
    void _open(std::optional<QString> title, std::optional<QDate> date) {
        _done = false;
        _result.reset();
        // The lambda captures nothing: parameters are copied into the coroutine's frame, while
        // captures would die with the temporary lambda at the end of this statement, before the
        // dialog is answered. The two pointers lead to members of the test object, which outlives
        // the dialog.
        ui::spawn([](QWidget* on, std::optional<QString> t, std::optional<QDate> d, bool* done,
                     std::optional<CustomerEvent>* out) -> QCoro::Task<> {
            auto asking = showEventDialog(on, t, d);
            *out = co_await std::move(asking);
            *done = true;
        }(_nav->top()->content(), title, date, &_done, &_result));
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "eventDialog") != nullptr; }));
        t::settle();
    }

    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    bool _done = false;
    std::optional<CustomerEvent> _result;
};

int main(int argc, char** argv) {
    // The zone is set and read by tzset before the application exists, so no local time is worked
    // out in the machine's own zone.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestCustomerEvent test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customerevent.moc"
