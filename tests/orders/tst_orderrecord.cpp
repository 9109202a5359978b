// The order record's helpers, in a shop five hours ahead of UTC (Asia/Tashkent): the status
// vocabulary, the short due text, the customer's name, what lists count as paid, the payment and
// status colours, and the day and month names.
#include "core/Language.h"
#include "core/Tr.h"
#include "orders/OrderColors.h"
#include "orders/OrderDays.h"
#include "orders/OrderRecord.h"
#include "shell/kit/Pill.h"
#include "ui/Testing.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace kestrova;

// Tables of inputs and expected results for plain functions, with no server or till behind them.
// The one state the tests share is the current language: it starts as English, and the tests that
// switch it set it back to English at their end, since the label checks and other rows depend on
// it.
class TestOrderRecord : public QObject {
    Q_OBJECT
private slots:
    // English is set here for all tests.
    void initTestCase() {
        ui::testing::init();
        setLanguage("en");
        // The suite's main set the zone; a wrong one would make every row below meaningless.
        QCOMPARE(QDateTime(QDate(2026, 3, 5), QTime(0, 0)).offsetFromUtc(), 5 * 3600);
    }

    // Times ending in Z are shifted by five hours before they are shown: 04:30 becomes 09:30, and
    // 23:30 on the 4th becomes 04:30 on the 5th. A time that lands on local midnight, such as
    // 19:00 UTC, stands for a day without an hour, so only the date is shown.
    void when_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("when");
        // The slot alone is not enough: without a readable date the whole text is empty, and the
        // slot is not shown by itself.
        QTest::newRow("no date, a slot") << QByteArray(R"({"deliveryTimeSlot": "10:00-12:00"})") << "";
        QTest::newRow("unparsable date")
            << QByteArray(R"({"deliveryDate": "soon", "deliveryTimeSlot": "10:00"})") << "";
        QTest::newRow("local midnight")
            << QByteArray(R"({"deliveryDate": "2026-03-04T19:00:00.000Z"})") << "05.03";
        QTest::newRow("09:30 local") << QByteArray(R"({"deliveryDate": "2026-03-05T04:30:00.000Z"})")
                                     << "05.03 · 09:30";
        QTest::newRow("23:30 UTC is the next local day")
            << QByteArray(R"({"deliveryDate": "2026-03-04T23:30:00Z"})") << "05.03 · 04:30";
        QTest::newRow("a slot wins over the time, trimmed")
            << QByteArray(
                   R"({"deliveryDate": "2026-03-05T04:30:00.000Z", "deliveryTimeSlot": "  16:00 - 17:00 "})")
            << "05.03 · 16:00 - 17:00";
        // Spaces alone do not count as a slot, so the time of the date is used again: 12:05 UTC is
        // 17:05 local.
        QTest::newRow("a blank slot is none")
            << QByteArray(R"({"deliveryDate": "2026-12-31T12:05:00.000Z", "deliveryTimeSlot": "   "})")
            << "31.12 · 17:05";
        // A date without a time is taken as that local day. Read as midnight UTC it would come out
        // as 05:00 local and show an hour nobody entered.
        QTest::newRow("a bare date") << QByteArray(R"({"deliveryDate": "2026-03-05"})") << "05.03";
    }
    void when() {
        QFETCH(QByteArray, order);
        QFETCH(QString, when);
        QCOMPARE(orderWhen(QJsonDocument::fromJson(order).object()), when);
    }

    // The order of preference is the customer's record, then the typed name. What decides is
    // whether the record has a name at all: a missing or null one falls back to the typed name,
    // while an empty text counts as a name and is shown as it is.
    void customer_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("name");
        QTest::newRow("the customer's name first")
            << QByteArray(R"({"customer": {"name": "Dilnoza"}, "customerName": "Typed"})") << "Dilnoza";
        QTest::newRow("no customer: the typed name, trimmed")
            << QByteArray(R"({"customerName": "  Aziz "})") << "Aziz";
        QTest::newRow("a customer without a name")
            << QByteArray(R"({"customer": {"phone": "1"}, "customerName": "Aziz"})") << "Aziz";
        QTest::newRow("a null name falls back")
            << QByteArray(R"({"customer": {"name": null}, "customerName": "Aziz"})") << "Aziz";
        QTest::newRow("an empty name does not")
            << QByteArray(R"({"customer": {"name": ""}, "customerName": "Aziz"})") << "";
        QTest::newRow("none at all") << QByteArray(R"({"customer": null})") << "";
        // A name that arrives as a JSON number is turned into text instead of being dropped.
        QTest::newRow("a number as text") << QByteArray(R"({"customerName": 42})") << "42";
    }
    void customer() {
        QFETCH(QByteArray, order);
        QFETCH(QString, name);
        QCOMPARE(orderCustomer(QJsonDocument::fromJson(order).object()), name);
    }

    // The column is the status's place on the board, counted from 0, and -1 is what indexOf gives
    // for a status that has no column. Returned and draft are such statuses: they still have a
    // label, but a neutral tone and no place among the active ones.
    void statuses_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("column");
        QTest::newRow("pending") << "pending"
                                 << "order_status_pending" << int(Tone::info) << true << 0;
        QTest::newRow("confirmed") << "confirmed"
                                   << "order_status_confirmed" << int(Tone::warning) << true << 1;
        QTest::newRow("in_delivery") << "in_delivery"
                                     << "order_status_in_delivery" << int(Tone::warning) << true << 2;
        QTest::newRow("delivered") << "delivered"
                                   << "order_status_delivered" << int(Tone::success) << false << 3;
        QTest::newRow("cancelled") << "cancelled"
                                   << "order_status_cancelled" << int(Tone::danger) << false << 4;
        QTest::newRow("returned") << "returned"
                                  << "order_status_returned" << int(Tone::neutral) << false << -1;
        QTest::newRow("draft") << "draft"
                               << "order_status_draft" << int(Tone::neutral) << false << -1;
    }
    // Checks one status through all the helpers that know it, so a status added to one of them and
    // forgotten in another shows up here. Tones are compared as int, the type of their column.
    void statuses() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(int, tone);
        QFETCH(bool, active);
        QFETCH(int, column);
        QCOMPARE(orderStatusLabel(status), kestrova::tr(label));
        QVERIFY(orderStatusLabel(status) != label); // the table has a text for it
        QCOMPARE(int(orderStatusTone(status)), tone);
        QCOMPARE(orderActive(status), active);
        QCOMPARE(int(kanbanStatuses().indexOf(status)), column);
        // The pill is made without a parent, so nothing else would delete it; the unique_ptr frees
        // it at the end of the row.
        std::unique_ptr<Pill> pill(orderStatusPill(status));
        QCOMPARE(pill->text(), kestrova::tr(label));
        QCOMPARE(int(pill->tone()), tone);
        QCOMPARE(pill->icon(), char16_t(0));
    }

    // Paid is the sum of the payments that count; left is the total less that sum, held between 0
    // and the total. In the first row 50 refunded and 30 failed are skipped, so 100 of 300 is paid
    // and 200 is left.
    void paid_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("left");
        QTest::newRow("refunded and failed left out")
            << QByteArray(
                   R"({"total": 300, "payments": [{"amount": 100}, {"amount": 50, "status": "refunded"},
                             {"amount": 30, "status": "failed"}]})")
            << 100.0 << 200.0;
        // The order's own status overrides the sum: 100 of 300 would leave 200, but an order
        // marked as paid leaves 0, while the paid figure still reports the 100 actually listed.
        QTest::newRow("paid leaves nothing whatever the sum")
            << QByteArray(R"({"total": 300, "paymentStatus": "paid", "payments": [{"amount": 100}]})")
            << 100.0 << 0.0;
        // Numbers may come as texts: 70 + 0 + 30 = 100, and 500 - 100 = 400. The unreadable amount
        // adds nothing and does not spoil the rest of the sum.
        QTest::newRow("amounts as texts; unparsable as 0")
            << QByteArray(
                   R"({"total": "500", "payments": [{"amount": "70"}, {"amount": "x"}, {"amount": 30, "status": "completed"}]})")
            << 100.0 << 400.0;
        QTest::newRow("overpaid: nothing left")
            << QByteArray(R"({"total": 100, "payments": [{"amount": 150}]})") << 150.0 << 0.0;
        // 100 - (-40) would be 140, but no more than the total can be left to pay, so the result
        // is 100.
        QTest::newRow("a negative amount leaves at most the total")
            << QByteArray(R"({"total": 100, "payments": [{"amount": -40}]})") << -40.0 << 100.0;
        // The lower bound wins here: with a total of -50 nothing is left to pay, not a negative
        // amount.
        QTest::newRow("a negative total") << QByteArray(R"({"total": -50, "payments": []})") << 0.0 << 0.0;
        QTest::newRow("no payments") << QByteArray(R"({"total": 80})") << 0.0 << 80.0;
    }
    void paid() {
        QFETCH(QByteArray, order);
        QFETCH(double, paid);
        QFETCH(double, left);
        const QJsonObject o = QJsonDocument::fromJson(order).object();
        QCOMPARE(orderListPaid(o), paid);
        QCOMPARE(orderLeftToPay(o), left);
    }

    // A payment state has two looks, a label and a badge, with their own texts and colours. They
    // differ for unpaid, where the label is 0xF79009 and the badge 0xF04438, so one cannot be
    // derived from the other. A status outside the known ones gets the unpaid look.
    void paymentLooks_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("labelColor");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("badgeColor");
        QTest::newRow("paid") << "paid"
                              << "pay_status_paid" << QColor(0x12B76A) << "orders_paid" << QColor(0x12B76A);
        QTest::newRow("partial") << "partial"
                                 << "pay_status_partial" << QColor(0xF79009) << "orders_advance"
                                 << QColor(0xF79009);
        QTest::newRow("unpaid") << "unpaid"
                                << "pay_status_unpaid" << QColor(0xF79009) << "orders_unpaid"
                                << QColor(0xF04438);
        QTest::newRow("anything else is unpaid")
            << "refunded"
            << "pay_status_unpaid" << QColor(0xF79009) << "orders_unpaid" << QColor(0xF04438);
    }
    void paymentLooks() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, labelColor);
        QFETCH(QString, badge);
        QFETCH(QColor, badgeColor);
        const OrderPaymentLook look = orderPaymentLook(status);
        QCOMPARE(look.labelKey, label);
        QCOMPARE(look.labelColor, labelColor);
        QCOMPARE(look.badgeKey, badge);
        QCOMPARE(look.badgeColor, badgeColor);
        // The keys are data here, so a misspelt one would compile; a text that differs from its
        // key shows that the language table has an entry for it.
        QVERIFY(kestrova::tr(look.labelKey) != look.labelKey);
        QVERIFY(kestrova::tr(look.badgeKey) != look.badgeKey);
    }

    // Cancelled shares its colour with an empty and an unknown status: 0x667085 is also the
    // fallback, so a status without an entry of its own looks the same as a cancelled order.
    void statusColors_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::newRow("pending") << "pending" << QColor(0xF57C00);
        QTest::newRow("confirmed") << "confirmed" << QColor(0x1976D2);
        QTest::newRow("in_delivery") << "in_delivery" << QColor(0x8E24AA);
        QTest::newRow("delivered") << "delivered" << QColor(0x388E3C);
        QTest::newRow("cancelled") << "cancelled" << QColor(0x667085);
        QTest::newRow("empty") << "" << QColor(0x667085);
        QTest::newRow("unknown") << "returned" << QColor(0x667085);
    }
    void statusColors() {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        QCOMPARE(orderStatusColor(status), color);
    }

    // The dates sit at the ends of the name lists, January and December, Monday and Sunday, where
    // a position that is off by one would miss or run over. The Russian row also expects the month
    // in the form used after a day number.
    void dayNames_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("dayMonth");
        QTest::addColumn<QString>("weekday");
        QTest::newRow("5 March") << "en" << QDate(2026, 3, 5) << "5 March"
                                 << "Thursday";
        QTest::newRow("31 December") << "en" << QDate(2026, 12, 31) << "31 December"
                                     << "Thursday";
        QTest::newRow("a Monday in Russian") << "ru" << QDate(2026, 3, 9) << "9 марта"
                                             << "Понедельник";
        QTest::newRow("a Sunday in Uzbek") << "uz" << QDate(2026, 3, 8) << "8 mart"
                                           << "Yakshanba";
        QTest::newRow("a partial language falls back to English") << "fr" << QDate(2026, 1, 1) << "1 January"
                                                                  << "Thursday";
    }
    // The language is switched for the row and put back to English at the end, as the tests that
    // follow count on it.
    void dayNames() {
        QFETCH(QString, lang);
        QFETCH(QDate, date);
        QFETCH(QString, dayMonth);
        QFETCH(QString, weekday);
        setLanguage(lang);
        QCOMPARE(orders::dayMonth(date), dayMonth);
        QCOMPARE(orders::weekdayName(date), weekday);
        setLanguage("en");
    }

    // A week's headings take the longest form that all its columns hold, one form for all; the
    // columns here are as wide as the widest heading expected.
    void dayHeadingsFitTheirColumns_data() {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("full names with the date")
            << true
            << QStringList{"Понедельник, 14 декабря", "Вторник, 15 декабря", "Среда, 16 декабря", "Четверг, 17 декабря",
                           "Пятница, 18 декабря", "Суббота, 19 декабря", "Воскресенье, 20 декабря"};
        QTest::newRow("short names with the date")
            << true
            << QStringList{"Пн, 14 декабря", "Вт, 15 декабря", "Ср, 16 декабря", "Чт, 17 декабря",
                           "Пт, 18 декабря", "Сб, 19 декабря", "Вс, 20 декабря"};
        QTest::newRow("short names with the day")
            << true << QStringList{"Пн, 14", "Вт, 15", "Ср, 16", "Чт, 17", "Пт, 18", "Сб, 19", "Вс, 20"};
        QTest::newRow("short names") << true << QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
        QTest::newRow("no dates: full names")
            << false
            << QStringList{"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"};
        QTest::newRow("no dates: short names") << false << QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    }
    // 14 December 2026 is a Monday, so seven days in a row give one full week. The dates list
    // stays empty for the undated rows, and that is how the function is told to leave the date
    // out.
    void dayHeadingsFitTheirColumns() {
        QFETCH(bool, dated);
        QFETCH(QStringList, shown);
        setLanguage("ru");
        QList<QDate> days;
        QStringList dates;
        for (int i = 0; i < 7; ++i) {
            days << QDate(2026, 12, 14).addDays(i);
            if (dated) dates << orders::dayMonth(days.last());
        }
        const QFontMetrics metrics(QApplication::font());
        int width = 0;
        // The widest heading sets the width for all columns, measured with the same metrics that
        // are passed on. A different font here would make a form fit, or fail to fit, by a few
        // pixels.
        for (const QString& h : shown) width = std::max(width, metrics.horizontalAdvance(h));
        QCOMPARE(orders::dayHeadings(days, dates, metrics, width), shown);
        setLanguage("en");
    }

    // A translation with too few names gives a number in place of a missing one, never a crash.
    void shortNameListsFallBack_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shown");
        QTest::newRow("present") << "Jan,Feb,Mar" << 3 << "Mar";
        QTest::newRow("beyond the list") << "Jan,Feb" << 12 << "12";
        QTest::newRow("an empty name") << "Jan,,Mar" << 2 << "2";
        QTest::newRow("an empty list") << "" << 1 << "1";
        QTest::newRow("position 0") << "Jan" << 0 << "0";
    }
    void shortNameListsFallBack() {
        QFETCH(QString, names);
        QFETCH(int, position);
        QFETCH(QString, shown);
        // The fallback text is the caller's to choose; the position itself is passed here, which
        // is why the rows expect a number.
        QCOMPARE(orders::nameAt(names, position, QString::number(position)), shown);
    }
};

int main(int argc, char** argv) {
    // The shop's zone for the whole process, before anything reads the local time.
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestOrderRecord test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderrecord.moc"
