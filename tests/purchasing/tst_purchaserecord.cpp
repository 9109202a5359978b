// The purchase order as the purchasing views read it: statuses with their labels, tones, colours
// and actions; the day of a time stamp; foreign orders and their totals; the names of lines.
#include "core/Language.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"

#include <QJsonDocument>
#include <QtTest>

#include <ctime>

using namespace kestrova;

// Registers both types with the meta-type system, through which addColumn declares a column's type
// and QFETCH checks it.
Q_DECLARE_METATYPE(Tone)
Q_DECLARE_METATYPE(QList<PoAction>)

class TestPurchaseRecord : public QObject {
    Q_OBJECT
private slots:
    // The expected labels are English text, so the language has to be set before the first row
    // runs.
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    // One row holds the four answers for a status string. The rows from "cancelled, two l" on pin
    // the fallback: the label is "po_" plus the status as given, with the neutral tone,
    // otherStatus and no actions.
    void statuses_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QList<PoAction>>("actions");
        // Taking the expected colours from the palette checks which entry is chosen; the values
        // themselves are pinned in statusOrderAndColours.
        const PurchaseColors& c = purchaseColors();
        using A = PoAction;
        // QTestData stores a bare literal as a QString, so it fits the QString columns. Of these
        // rows, draft alone allows remove.
        QTest::newRow("draft") << "draft"
                               << "Draft" << Tone::neutral << c.otherStatus
                               << QList<A>{A::receive, A::cancel, A::remove};
        QTest::newRow("sent") << "sent"
                              << "Sent" << Tone::info << c.otherStatus << QList<A>{A::receive, A::cancel};
        // Goods have come in part, so the actions are those of sent; the tone and the colour are
        // what set it apart.
        QTest::newRow("partial") << "partial"
                                 << "Partly received" << Tone::warning << c.partial
                                 << QList<A>{A::receive, A::cancel};
        // Once received, an order can neither be received again nor cancelled directly; unpost is
        // the one way on.
        QTest::newRow("received") << "received"
                                  << "Received" << Tone::success << c.received << QList<A>{A::unpost};
        // The empty list here belongs to a known status: the label and the danger tone tell it
        // from the fallback.
        QTest::newRow("canceled") << "canceled"
                                  << "Cancelled" << Tone::danger << c.canceled << QList<A>{};
        // The spelling of stocktakes and customer orders is not a purchase order's.
        QTest::newRow("cancelled, two l") << "cancelled"
                                          << "po_cancelled" << Tone::neutral << c.otherStatus << QList<A>{};
        // Statuses are matched with their case, so "Draft" is as unknown as "archived".
        QTest::newRow("capitalised") << "Draft"
                                     << "po_Draft" << Tone::neutral << c.otherStatus << QList<A>{};
        QTest::newRow("unknown") << "archived"
                                 << "po_archived" << Tone::neutral << c.otherStatus << QList<A>{};
        // An empty status gets no special treatment, which leaves the bare prefix as its label.
        QTest::newRow("empty") << ""
                               << "po_" << Tone::neutral << c.otherStatus << QList<A>{};
    }
    void statuses() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(Tone, tone);
        QFETCH(QColor, color);
        QFETCH(QList<PoAction>, actions);
        QCOMPARE(poStatusLabel(status), label);
        QCOMPARE(poStatusTone(status), tone);
        QCOMPARE(poStatusColor(status), color);
        // List comparison covers the order too, so swapping two actions in poActions fails here
        // even if the set is the same.
        QCOMPARE(poActions(status), actions);
    }

    void statusOrderAndColours() {
        // The sequence is part of the contract, not just the contents.
        QCOMPARE(poStatuses(), (QStringList{"draft", "sent", "partial", "received", "canceled"}));
        const PurchaseColors& c = purchaseColors();
        QCOMPARE(c.received, QColor("#388E3C"));
        QCOMPARE(c.partial, QColor("#EF6C00"));
        QCOMPARE(c.canceled, QColor("#D32F2F"));
        QCOMPARE(c.otherStatus, QColor("#667085"));
        // The key differs from the enumerator's name: remove maps to "delete" and receive to
        // "receive_goods".
        QCOMPARE(poActionKey(PoAction::remove), QStringLiteral("delete"));
        QCOMPARE(poActionKey(PoAction::receive), QStringLiteral("receive_goods"));
    }

    // The expected days hold only in the time zone that main sets, UTC+5. The first row shows it:
    // 22:30 UTC is 03:30 on the 6th there.
    void day_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("day");
        QTest::newRow("UTC evening is the next local day")
            << QJsonValue("2024-03-05T22:30:00Z") << "06.03.2024";
        // 23:30 at -01:00 is 00:30 UTC on the 6th, and 05:30 local time on the same day.
        QTest::newRow("offset") << QJsonValue("2024-03-05T23:30:00-01:00") << "06.03.2024";
        // This is 23:59:59.999 local time, the last millisecond of the year; a millisecond more
        // would give 01.01.2025.
        QTest::newRow("milliseconds") << QJsonValue("2024-12-31T18:59:59.999Z") << "31.12.2024";
        QTest::newRow("no zone is local time") << QJsonValue("2024-03-05T22:30:00") << "05.03.2024";
        QTest::newRow("date only") << QJsonValue("2024-03-05") << "05.03.2024";
        // Converted, this moment would be 20:00 local time on the 4th. A time of exactly midnight
        // is taken as a plain date, so the day stays as written.
        QTest::newRow("a day as midnight of another zone keeps its day")
            << QJsonValue("2024-03-05T00:00:00+09:00") << "05.03.2024";
        QTest::newRow("a day as midnight UTC") << QJsonValue("2024-03-05T00:00:00.000Z") << "05.03.2024";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("empty") << QJsonValue("") << "";
        QTest::newRow("junk") << QJsonValue("yesterday") << "";
        // The digits look like a date, but a JSON number is not read as one.
        QTest::newRow("a number") << QJsonValue(20240305) << "";
        // February 2024 has 29 days; the 30th gives an empty text and does not roll over into
        // March.
        QTest::newRow("impossible day") << QJsonValue("2024-02-30") << "";
    }
    void day() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, day);
        QCOMPARE(poDay(value), day);
    }

    // The four functions are checked on the same order, so a row also shows that they agree on
    // when an order is foreign.
    void foreign_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<double>("grand");
        QTest::addColumn<double>("converted"); // -1: none
        // A missing currency reads as the shop's own, passed as the second argument, and the rate
        // is then ignored.
        QTest::newRow("no currency, whatever the rate")
            << QByteArray(R"({"total": 100, "exchangeRate": 12650})") << "UZS" << false << 100.0 << -1.0;
        QTest::newRow("the shop's currency")
            << QByteArray(R"({"currency": "UZS", "total": 100, "exchangeRate": 2})") << "UZS" << false
            << 100.0 << -1.0;
        // Extra costs join the total before conversion: (100.5 + 20) × 12650 = 1524325.
        QTest::newRow("foreign with a rate")
            << QByteArray(
                   R"({"currency": "USD", "total": 100.5, "extraCostsTotal": 20, "exchangeRate": 12650})")
            << "USD" << true << 120.5 << 1524325.0;
        // Numbers sent as text count like numbers: 10 × 12650.5 = 126505.
        QTest::newRow("rate as text")
            << QByteArray(R"({"currency": "USD", "total": "10", "exchangeRate": "12650.5"})") << "USD" << true
            << 10.0 << 126505.0;
        // 1 × 2.5 = 2.5 becomes 3; rounding halves to even would give 2.
        QTest::newRow("halves away from zero")
            << QByteArray(R"({"currency": "EUR", "total": 1, "exchangeRate": 2.5})") << "EUR" << true << 1.0
            << 3.0;
        // Without a positive rate the currency still reads USD, yet the order is not foreign and
        // has no converted total. The next three rows reach the same result by other ways.
        QTest::newRow("rate 0") << QByteArray(R"({"currency": "USD", "total": 10, "exchangeRate": 0})")
                                << "USD" << false << 10.0 << -1.0;
        QTest::newRow("rate missing")
            << QByteArray(R"({"currency": "USD", "total": 10})") << "USD" << false << 10.0 << -1.0;
        QTest::newRow("rate not a number")
            << QByteArray(R"({"currency": "USD", "total": 10, "exchangeRate": "abc"})") << "USD" << false
            << 10.0 << -1.0;
        QTest::newRow("negative rate")
            << QByteArray(R"({"currency": "USD", "total": 10, "exchangeRate": -3})") << "USD" << false << 10.0
            << -1.0;
        // A part that cannot be read as a number counts as 0 and does not spoil the sum.
        QTest::newRow("totals as junk")
            << QByteArray(R"({"total": "x", "extraCostsTotal": null})") << "UZS" << false << 0.0 << -1.0;
    }
    void foreign() {
        QFETCH(QByteArray, order);
        QFETCH(QString, currency);
        QFETCH(bool, foreign);
        QFETCH(double, grand);
        QFETCH(double, converted);
        const QJsonObject o = QJsonDocument::fromJson(order).object();
        QCOMPARE(poCurrency(o, "UZS"), currency);
        QCOMPARE(poIsForeign(o, "UZS"), foreign);
        QCOMPARE(poGrandTotal(o), grand);
        const std::optional<double> got = poConvertedTotal(o, "UZS");
        // A negative expectation stands for an empty optional, which works because no row expects
        // a negative total.
        QCOMPARE(got.has_value(), converted >= 0);
        if (got) QCOMPARE(*got, converted);
    }

    void lineNames_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("variant with a name")
            << QByteArray(R"({"variant": {"name": "40 см", "product": {"name": "Роза Red Naomi"}}})")
            << "Роза Red Naomi, 40 см";
        QTest::newRow("variant without a name")
            << QByteArray(R"({"variant": {"name": null, "product": {"name": "Гипсофила"}}})") << "Гипсофила";
        QTest::newRow("variant with an empty name")
            << QByteArray(R"({"variant": {"name": "", "product": {"name": "Гипсофила"}}})") << "Гипсофила";
        // The separator stays even when there is no product name to put before it.
        QTest::newRow("variant without a product") << QByteArray(R"({"variant": {"name": "XL"}})") << ", XL";
        QTest::newRow("new product") << QByteArray(R"({"variant": null, "newProductName": "Пион Sarah"})")
                                     << "Пион Sarah";
        QTest::newRow("new product, no variant key")
            << QByteArray(R"({"newProductName": "Пион Sarah"})") << "Пион Sarah";
        // newProductName is read only when the line has no variant; here the "x" is ignored.
        QTest::newRow("a variant wins over a new name")
            << QByteArray(R"({"variant": {"product": {"name": "Тюльпан"}}, "newProductName": "x"})")
            << "Тюльпан";
        QTest::newRow("nothing") << QByteArray("{}") << "";
    }
    void lineNames() {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QCOMPARE(poLineName(QJsonDocument::fromJson(line).object()), name);
    }
};

// Written out in place of a QTEST macro so that the zone is set before Qt or the C library first
// reads local time.
int main(int argc, char** argv) {
    // Five hours ahead of UTC, all year round.
    qputenv("TZ", "Asia/Tashkent");
    // Makes the C library read TZ again after the change.
    tzset();
    // QColor is a plain value, so no GUI application is needed.
    QCoreApplication app(argc, argv);
    TestPurchaseRecord test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_purchaserecord.moc"
