// The date picker dialog: the range it allows, the day it starts on, the first weekday of its
// grid, the month steps that stop at the range's ends, and what closing it gives.
#include "UiFixture.h"

#include <ui/DatePicker.h>

#include <QAbstractButton>
#include <QtTest>

using namespace kestrova;
namespace ut = kestrova::ui::testing;

namespace {

// Builds the options the tests share. Today is fixed at 5 March 2026, so that no result depends on
// the clock, and a null initial date leaves the choice of the starting day to the picker.
ui::DatePickerOptions _options(QDate first, QDate last, QDate initial, Qt::DayOfWeek weekStart = Qt::Monday) {
    ui::DatePickerOptions o;
    o.first = first;
    o.last = last;
    o.initial = initial;
    o.today = QDate(2026, 3, 5);
    o.weekStart = weekStart;
    o.title = "Delivery date";
    o.monthNames =
        QString("January,February,March,April,May,June,July,August,September,October,November,December")
            .split(',');
    // Given Monday first whatever weekStart is, so the order of this list does not tell the picker
    // where its week begins.
    o.weekdayNames = QString("Mo,Tu,We,Th,Fr,Sa,Su").split(',');
    o.cancelText = "Cancel";
    o.okText = "Choose";
    return o;
}

// Opens the picker over a page of its own and keeps what it gives back.
struct Opened {
    ut::TestWindow win{600, 700};
    ui::Navigator* nav = nullptr;
    // The outer optional is empty until the picker has closed; the inner one is empty when it
    // closed without a day. The shared pointer lets the coroutine write its answer even if this
    // object is already gone.
    std::shared_ptr<std::optional<std::optional<QDate>>> result =
        std::make_shared<std::optional<std::optional<QDate>>>();

    explicit Opened(ui::DatePickerOptions options) {
        nav = new ui::Navigator(uitest::pageRoute("page"));
        win.setContent(nav);
        win.show();
        ut::settle();
        // The lambda captures nothing and takes the task and the result as parameters, because
        // parameters are kept in the coroutine's frame, while captures would vanish with the
        // temporary lambda at the first suspension.
        ui::spawn([](QCoro::Task<std::optional<QDate>> t, auto r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(ui::showDatePicker(nav->top()->content(), options), result));
        ut::waitUntil([this] { return picker() != nullptr; });
        ut::settle();
    }
    // Looked up at each call, so it gives null while no picker is in the window.
    ui::DatePicker* picker() const { return ut::findByName<ui::DatePicker>(&win, "datePicker"); }
    QAbstractButton* day(QDate d) const { return picker()->dayButton(d); }
};

} // namespace

class TestDatePicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }

    void rangeAndStart_data() {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("the given day") << QDate(2026, 4, 20) << QDate(2026, 4, 20);
        QTest::newRow("before the range: its first day") << QDate(2026, 2, 1) << QDate(2026, 3, 5);
        QTest::newRow("after the range: its last day") << QDate(2027, 6, 1) << QDate(2027, 3, 5);
        // A null date stands for no initial day, and the fixed today lies inside the range.
        QTest::newRow("none: today") << QDate() << QDate(2026, 3, 5);
    }
    void rangeAndStart() {
        QFETCH(QDate, initial);
        QFETCH(QDate, shown);
        Opened o(_options(QDate(2026, 3, 5), QDate(2027, 3, 5), initial));
        QCOMPARE(o.picker()->chosen(), shown);
        // The month is reported as its first day: 20 April 2026 gives 1 April 2026.
        QCOMPARE(o.picker()->month(), QDate(shown.year(), shown.month(), 1));
        // The expected label has the day without a leading zero, such as "20 April 2026". The
        // English locale gives the same month names as the options.
        QCOMPARE(ut::textOf(ut::findByName(&o.win, "datePickerChosen")),
                 QString::number(shown.day()) + " " + QLocale(QLocale::English).monthName(shown.month()) +
                     " " + QString::number(shown.year()));
    }

    void daysOutsideTheRangeCannotBeChosen() {
        Opened o(_options(QDate(2026, 3, 5), QDate(2027, 3, 5), QDate(2026, 3, 10)));
        QVERIFY(!o.day(QDate(2026, 3, 4))->isEnabled());
        QVERIFY(o.day(QDate(2026, 3, 5))->isEnabled());
        // A refused day is reported by the return value and leaves the earlier choice in place.
        QVERIFY(!o.picker()->choose(QDate(2026, 3, 1)));
        QCOMPARE(o.picker()->chosen(), QDate(2026, 3, 10));
        // The month steps stop at the range's ends.
        QVERIFY(!o.picker()->canStep(-1));
        // March 2026 plus 12 months is March 2027, the month of the last allowed day, so one call
        // crosses the whole range. The day buttons checked after it belong to that month.
        o.picker()->step(12);
        QCOMPARE(o.picker()->month(), QDate(2027, 3, 1));
        QVERIFY(!o.picker()->canStep(1));
        QVERIFY(!o.day(QDate(2027, 3, 6))->isEnabled());
        QVERIFY(o.day(QDate(2027, 3, 5))->isEnabled());
    }

    void weekStartsOnTheGivenDay_data() {
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<int>("column");
        // 1 March 2026 is a Sunday.
        QTest::newRow("Monday first") << int(Qt::Monday) << 6;
        QTest::newRow("Sunday first") << int(Qt::Sunday) << 0;
    }
    void weekStartsOnTheGivenDay() {
        QFETCH(int, weekStart);
        QFETCH(int, column);
        Opened o(
            _options(QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 3, 5), Qt::DayOfWeek(weekStart)));
        // 1 and 2 March are neighbours only when the week starts on Sunday, and the distance is
        // then one cell of 40. With Monday first the 2nd starts a new row, six columns to the
        // left, so the distance is negative and only the order is checked.
        const int width = o.day(QDate(2026, 3, 2))->x() - o.day(QDate(2026, 3, 1))->x();
        const int first = o.day(QDate(2026, 3, 1))->x();
        const int monday = o.day(QDate(2026, 3, 2))->x();
        if (column == 6) {
            QVERIFY(monday < first); // Sunday ends the first row, Monday starts the next
        } else {
            QCOMPARE(width, 40);
            QVERIFY(first < monday);
        }
    }

    void closingGivesTheChosenDayOrNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("result");
        QTest::newRow("choose") << "datePickerOk" << QDate(2026, 3, 14);
        QTest::newRow("cancel") << "datePickerCancel" << QDate();
    }
    void closingGivesTheChosenDayOrNothing() {
        QFETCH(QString, button);
        QFETCH(QDate, result);
        // Without an initial day the picker starts on 5 March, so the 14th can only come from the
        // click.
        Opened o(_options(QDate(2026, 3, 5), QDate(2027, 3, 5), QDate()));
        QVERIFY(ut::click(o.day(QDate(2026, 3, 14))));
        QCOMPARE(o.picker()->chosen(), QDate(2026, 3, 14));
        QVERIFY(ut::click(ut::findByName(&o.win, button)));
        QVERIFY(ut::waitUntil([&] { return o.result->has_value(); }));
        // An empty answer is turned into a null date, which is what the cancel row expects. The
        // wait above makes sure that the outer optional is filled before it is opened.
        QCOMPARE(o.result->value().value_or(QDate()), result);
    }

    void dismissedGivesNothing() {
        // Both ends of the range are null dates here, so the picker also has to open without
        // limits.
        Opened o(_options({}, {}, QDate(2026, 3, 20)));
        ut::key(o.picker(), Qt::Key_Escape);
        QVERIFY(ut::waitUntil([&] { return o.result->has_value(); }));
        QVERIFY(!o.result->value().has_value());
    }
};

QTEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
