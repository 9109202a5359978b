// What the calendars and the cards read out of an order and a week, as tables: the hour of an
// order, its short number, the slot time and the cards' lines, what the card shows as left to
// pay, and the week of a moment with the range sent for it, in Tashkent and in Berlin across its
// change to summer time.
#include "core/Clock.h"
#include "orders/calendar/CalendarDates.h"
#include "orders/calendar/WeekPlan.h"
#include "orders/cards/DayOrders.h"
#include "orders/cards/OrderTile.h"

#include <QJsonDocument>
#include <QtTest>

#include <ctime>

using namespace kestrova;
using namespace kestrova::orders;

namespace {

// Sets the zone for the whole process. tzset makes the C library read TZ again; without it a zone
// read earlier could stay in use. A test that switches the zone relies on cleanup to put Tashkent
// back.
void _zone(const char* tz) {
    qputenv("TZ", tz);
    tzset();
}

// Text that does not parse, or is not an object, gives an empty object without an error, so a slip
// in a literal shows up later as missing fields.
QJsonObject _json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// QtTest runs a slot once for each row its _data slot builds, with init and cleanup around it. The
// orders' dates are written in UTC and read as local time, so nearly every expected value rests on
// Tashkent being five hours ahead.
class TestOrderDates : public QObject {
    Q_OBJECT
private slots:
    void init() { _zone("Asia/Tashkent"); }
    // Runs after a failed comparison too, so a row that stopped in Berlin does not pass its zone
    // on.
    void cleanup() { _zone("Asia/Tashkent"); }

    void hourOfAnOrder_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<int>("hour"); // -1: none
        QTest::newRow("9:00-11:00") << QByteArray(R"({"deliveryTimeSlot": "9:00-11:00"})") << 9;
        // The spaces around the slot and the leading zero do not matter, and the minutes are
        // dropped.
        QTest::newRow("09:30") << QByteArray(R"({"deliveryTimeSlot": " 09:30 "})") << 9;
        // The date alone would give 17 (12:00 UTC plus five hours), so 10 can come only from the
        // slot.
        QTest::newRow("the slot wins over the date")
            << QByteArray(R"({"deliveryTimeSlot": "10:00", "deliveryDate": "2026-12-16T12:00:00.000Z"})") << 10;
        // 10:20 UTC is 15:20 in Tashkent.
        QTest::newRow("a slot of words: the local hour of the date")
            << QByteArray(R"({"deliveryTimeSlot": "после обеда", "deliveryDate": "2026-12-16T10:20:00.000Z"})") << 15;
        // 19:00 UTC on the 15th is 00:00 on the 16th in Tashkent. Midnight exactly counts as a day
        // without a time, so there is no hour.
        QTest::newRow("local midnight without a slot")
            << QByteArray(R"({"deliveryDate": "2026-12-15T19:00:00.000Z"})") << -1;
        // Five minutes later it is a real time. Hour 0 has to stay distinct from "none".
        QTest::newRow("00:05 is an hour") << QByteArray(R"({"deliveryDate": "2026-12-15T19:05:00.000Z"})") << 0;
        QTest::newRow("three digits are no hour") << QByteArray(R"({"deliveryTimeSlot": "100:00"})") << -1;
        // The raw string leaves the escapes to the JSON parser, which turns them into the
        // Arabic-Indic digits one and zero. A check that took any Unicode digit would read 10
        // here.
        QTest::newRow("other scripts' digits are no hour")
            << QByteArray(R"({"deliveryTimeSlot": "\u0661\u0660:00"})") << -1;
        QTest::newRow("nothing") << QByteArray(R"({"deliveryDate": "soon"})") << -1;
    }
    void hourOfAnOrder() {
        QFETCH(QByteArray, order);
        QFETCH(int, hour);
        // orderHour returns an optional; -1 stands for the empty one, so the table can hold a
        // plain int.
        QCOMPARE(orderHour(QJsonDocument::fromJson(order).object()).value_or(-1), hour);
    }

    void shortNumber_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("shown");
        // The digits at the end are taken and lose their leading zeros: 000123 becomes 123.
        QTest::newRow("ORD-000123") << QByteArray(R"({"number": "ORD-000123"})") << QStringLiteral("№123");
        QTest::newRow("A-1000") << QByteArray(R"({"number": "A-1000"})") << QStringLiteral("№1000");
        // Stripping zeros must leave one digit behind, or the card would show a bare sign.
        QTest::newRow("ORD-000") << QByteArray(R"({"number": "ORD-000"})") << QStringLiteral("№0");
        QTest::newRow("a number") << QByteArray(R"({"number": 1042})") << QStringLiteral("№1042");
        // The digits have to end the number. Here they come first, so the number is shown whole
        // and without the sign.
        QTest::newRow("no trailing digits") << QByteArray(R"({"number": "12-A"})") << QStringLiteral("12-A");
        QTest::newRow("none") << QByteArray(R"({})") << QString();
    }
    void shortNumber() {
        QFETCH(QByteArray, order);
        QFETCH(QString, shown);
        QCOMPARE(shortOrderNo(QJsonDocument::fromJson(order).object()), shown);
    }

    void weekOfAMoment_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("moment"); // local
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("nextFrom");
        // Monday 00:00 in Tashkent is 19:00 UTC on Sunday, hence the 13th. The range ends one
        // millisecond before the next week's start.
        QTest::newRow("Tashkent, a Sunday evening")
            << QByteArray("Asia/Tashkent") << QDateTime(QDate(2026, 12, 20), QTime(21, 0)) << QDate(2026, 12, 14)
            << "2026-12-13T19:00:00.000Z" << "2026-12-20T18:59:59.999Z" << "2026-12-20T19:00:00.000Z";
        QTest::newRow("Tashkent, a Monday at 23:59")
            << QByteArray("Asia/Tashkent") << QDateTime(QDate(2026, 12, 14), QTime(23, 59)) << QDate(2026, 12, 14)
            << "2026-12-13T19:00:00.000Z" << "2026-12-20T18:59:59.999Z" << "2026-12-20T19:00:00.000Z";
        QTest::newRow("Tashkent, across a month's end")
            << QByteArray("Asia/Tashkent") << QDateTime(QDate(2027, 1, 1), QTime(10, 0)) << QDate(2026, 12, 28)
            << "2026-12-27T19:00:00.000Z" << "2027-01-03T18:59:59.999Z" << "2027-01-03T19:00:00.000Z";
        // Summer time starts on Sunday 29 March 2026: that week is an hour short, and the next
        // starts at local midnight all the same.
        QTest::newRow("Berlin, the week of its change")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 27), QTime(12, 0)) << QDate(2026, 3, 23)
            << "2026-03-22T23:00:00.000Z" << "2026-03-29T21:59:59.999Z" << "2026-03-29T22:00:00.000Z";
        // At 23:30 on Sunday the offset is already two hours, while the week's Monday had one.
        // Going back by elapsed hours would miss midnight by an hour.
        QTest::newRow("Berlin, the Sunday of its change")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 29), QTime(23, 30)) << QDate(2026, 3, 23)
            << "2026-03-22T23:00:00.000Z" << "2026-03-29T21:59:59.999Z" << "2026-03-29T22:00:00.000Z";
        QTest::newRow("Berlin, the week after")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 4, 1), QTime(8, 0)) << QDate(2026, 3, 30)
            << "2026-03-29T22:00:00.000Z" << "2026-04-05T21:59:59.999Z" << "2026-04-05T22:00:00.000Z";
    }
    void weekOfAMoment() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, moment);
        QFETCH(QDate, monday);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, nextFrom);
        _zone(zone.constData());
        // Built again in the zone: the table's times were made before it was set.
        const QDateTime local(moment.date(), moment.time());
        const QDateTime week = mondayOf(local);
        QCOMPARE(week.date(), monday);
        QCOMPARE(week.time(), QTime(0, 0));
        const WeekRange range = weekRange(week);
        QCOMPARE(range.from, from);
        QCOMPARE(range.to, to);
        const QDateTime next = weekAfter(week, 1);
        // A step of 7 times 24 hours would land at 01:00 after the Berlin change, so the step must
        // go by calendar days.
        QCOMPARE(next.time(), QTime(0, 0));
        QCOMPARE(weekRange(next).from, nextFrom);
        QCOMPARE(weekAfter(next, -1), week);
    }

    // Sunday at 23:30 belongs to the week; the next Monday at midnight does not.
    void theWeeksLastMoment() {
        const QDateTime week = mondayOf(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
        // In Tashkent these are Sunday the 20th at 23:30 and Monday the 21st at 00:00.
        const WeekPlan plan = planWeek({_json(R"({"deliveryDate": "2026-12-20T18:30:00.000Z"})"),
                                        _json(R"({"deliveryDate": "2026-12-20T19:00:00.000Z"})")},
                                       week);
        // Days count from Monday as 0, so 6 is Sunday.
        QCOMPARE(plan.dayCounts[6], 1);
        // Summing over the whole grid shows that the Monday order was not put into some other
        // cell.
        int placed = 0;
        for (const auto& row : plan.cells)
            for (const auto& cell : row) placed += int(cell.size());
        QCOMPARE(placed, 1);
        // A day's orders: the one without an hour before the one at 9.
        const QList<QJsonObject> day = ofDay({_json(R"({"id": "a", "deliveryDate": "2026-12-16T04:30:00.000Z"})"),
                                              _json(R"({"id": "b", "deliveryDate": "2026-12-15T19:00:00.000Z"})")},
                                             QDate(2026, 12, 16));
        QCOMPARE(day.size(), 2);
        // Order b falls on local midnight and so has no hour, while a is at 09:30. They are passed
        // in as a, b, so the result shows the sorting.
        QCOMPARE(day.first().value("id").toString(), QStringLiteral("b"));
        // With nothing given the rows run from 9 to 19. The extra parentheses keep the commas in
        // the braces from splitting the macro's arguments.
        QCOMPARE(hourRows({}), (QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    }

    void cardLines_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("dateLine");
        QTest::addColumn<QString>("rowTitle");
        // The slot is trimmed and cut at the dash. The date is the 16th, the day the lines are
        // made for, so dateLine leaves it out.
        QTest::newRow("a slot with spaces")
            << QByteArray(R"({"number": "1042", "deliveryTimeSlot": " 10:00 - 12:00 ", "deliveryDate": "2026-12-16T05:00:00.000Z"})")
            << "10:00" << "10:00" << "1042" << "10:00  1042";
        QTest::newRow("a slot without a dash, another day")
            << QByteArray(R"({"number": "1043", "deliveryTimeSlot": "утром", "deliveryDate": "2026-03-05T05:00:00.000Z"})")
            << "утром" << "утром" << "05.03 · 1043" << "утром  1043";
        // timeLabel falls back to the date's local time, 10:20 UTC plus five hours; rowTitle uses
        // the slot alone and shows no time.
        QTest::newRow("a time without a slot")
            << QByteArray(R"({"number": "1044", "deliveryDate": "2026-12-16T10:20:00.000Z"})")
            << "" << "15:20" << "1044" << "1044";
        // Midnight hides the time but not the day: 19:00 UTC on the 17th is the 18th in Tashkent.
        QTest::newRow("local midnight: no time")
            << QByteArray(R"({"number": "1045", "deliveryDate": "2026-12-17T19:00:00.000Z"})")
            << "" << "" << "18.12 · 1045" << "1045";
        QTest::newRow("no date") << QByteArray(R"({"number": "1046"})") << "" << "" << "1046" << "1046";
    }
    void cardLines() {
        QFETCH(QByteArray, order);
        QFETCH(QString, slot);
        QFETCH(QString, time);
        QFETCH(QString, dateLine);
        QFETCH(QString, rowTitle);
        const QJsonObject o = QJsonDocument::fromJson(order).object();
        QCOMPARE(slotTime(o), slot);
        QCOMPARE(OrderTile::timeLabel(o), time);
        QCOMPARE(OrderTile::dateLine(o, QDate(2026, 12, 16)), dateLine);
        QCOMPARE(DayOrders::rowTitle(o), rowTitle);
    }

    void leftToPay_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<double>("left");
        // 300 less 100 would leave 200; the paid status overrides the sum.
        QTest::newRow("paid hides it whatever was paid")
            << QByteArray(R"({"total": 300, "paymentStatus": "paid", "payments": [{"amount": 100}]})") << 0.0;
        QTest::newRow("refunded and failed pay nothing")
            << QByteArray(R"({"total": 300, "payments": [{"amount": 100, "status": "completed"},
                 {"amount": 50, "status": "refunded"}, {"amount": 30, "status": "failed"}]})")
            << 200.0;
        // 100 less 150 stops at 0. The payment has no status and still counts.
        QTest::newRow("more than the total") << QByteArray(R"({"total": 100, "payments": [{"amount": 150}]})") << 0.0;
        // The total comes as a string here and is read as a number.
        QTest::newRow("no payments, not paid") << QByteArray(R"({"total": "80", "paymentStatus": "unpaid"})") << 80.0;
    }
    void leftToPay() {
        QFETCH(QByteArray, order);
        QFETCH(double, left);
        QCOMPARE(OrderTile::leftToPay(QJsonDocument::fromJson(order).object()), left);
    }
};

int main(int argc, char** argv) {
    // A _data slot runs before init, so the zone has to be set before the first table is built.
    _zone("Asia/Tashkent");
    // The tests call free and static functions and make no widgets, so a core application is
    // enough.
    QCoreApplication app(argc, argv);
    TestOrderDates test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderdates.moc"
