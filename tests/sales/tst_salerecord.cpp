// What the sales screens read of a sale record: the status marks, the payment label, the sale's
// time, the returned group and total, the buyer's name; and what of a sale can still be returned
// and what has been returned, line by line.
#include "core/Tr.h"
#include "sales/ReturnLines.h"
#include "sales/SaleRecord.h"
#include "shell/kit/Pill.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace kestrova;

namespace {

// Stops the whole test program through qFatal when the text is no JSON object, so a typo in a row
// cannot pass as an empty sale. An array or broken JSON ends the same way.
QJsonObject _sale(const QByteArray& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject()) qFatal("not a JSON object: %s", text.constData());
    return doc.object();
}

// One returnable line as a comparable text: id, variant, title, max, unit price.
QString _line(const ReturnableLine& l) {
    // The price is printed with 17 significant digits, enough to tell any two doubles apart, so a
    // rounded unit price shows as a mismatch; 12000 still prints as 12000. Titles in the rows must
    // hold no place marker such as %1, because the later arg calls would fill it with the maximum
    // or the price.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(l.orderItemId(), l.variantId(), l.title())
        .arg(l.max())
        .arg(l.unitPrice(), 0, 'g', 17);
}

} // namespace

// Runs the reading functions on small sale records written as JSON text, with no server involved.
// QtTest calls each test once for every row of the slot with the same name plus _data, and the
// row's columns hold both the input and the expected reading. Numbers as text, nulls and missing
// fields are rows of their own, because the readers have to accept them all.
class TestSaleRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void status_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("key");
        // The tone travels as an int, and status() casts the tones it gets the same way before
        // comparing.
        QTest::addColumn<int>("tone");
        QTest::newRow("completed") << "completed"
                                   << "home_st_completed" << int(Tone::success);
        // Two statuses share one key and tone here, so the mark alone does not tell which one the
        // record holds.
        QTest::newRow("delivered is completed") << "delivered"
                                                << "home_st_completed" << int(Tone::success);
        QTest::newRow("returned") << "returned"
                                  << "home_st_returned" << int(Tone::danger);
        QTest::newRow("partial_return") << "partial_return"
                                        << "home_st_partial_return" << int(Tone::warning);
        QTest::newRow("canceled") << "canceled"
                                  << "home_st_canceled" << int(Tone::neutral);
        // Both spellings must end in the one key, which is written with a single l.
        QTest::newRow("cancelled, the other spelling") << "cancelled"
                                                       << "home_st_canceled" << int(Tone::neutral);
        QTest::newRow("draft") << "draft"
                               << "home_st_draft" << int(Tone::neutral);
        QTest::newRow("pending") << "pending"
                                 << "home_st_pending" << int(Tone::info);
        // A status without a mark of its own falls back to pending instead of showing its raw name
        // or nothing.
        QTest::newRow("open, unknown") << "open"
                                       << "home_st_pending" << int(Tone::info);
        // The empty text becomes a record with no status field at all in the last check of
        // status().
        QTest::newRow("absent") << ""
                                << "home_st_pending" << int(Tone::info);
    }
    void status() {
        QFETCH(QString, status);
        QFETCH(QString, key);
        QFETCH(int, tone);
        QCOMPARE(saleStatusKey(status), key);
        QCOMPARE(int(saleStatusTone(status)), tone);
        // The test owns the pill it is handed, and the unique_ptr frees it at the end of each row,
        // also when a comparison leaves the function early.
        std::unique_ptr<Pill> pill(saleStatusPill(status));
        // The expected text is the translated key, not a literal, so the row does not depend on
        // the language in use.
        QCOMPARE(pill->text(), kestrova::tr(key));
        QCOMPARE(int(pill->tone()), tone);
        // A zero character means no icon: the mark is made of text and tone only.
        QCOMPARE(pill->icon(), char16_t(0));
        // The record's own status, absent included, reads the same way.
        const QJsonObject sale = status.isEmpty() ? QJsonObject() : QJsonObject{{"status", status}};
        QCOMPARE(saleStatusKey(saleStatusOf(sale)), key);
    }

    void paymentLabel_data() {
        // The record stays raw JSON so that a missing field and an explicit null can be told apart
        // as input.
        QTest::addColumn<QByteArray>("sale");
        QTest::addColumn<QString>("key");  // a translation key, or empty
        QTest::addColumn<QString>("text"); // the label when it is no translation
        QTest::newRow("no payments") << QByteArray("{}") << ""
                                     << "";
        QTest::newRow("payments null") << QByteArray(R"({"payments": null})") << ""
                                       << "";
        // The number of payments decides, not their methods: two cash payments still read as
        // mixed.
        QTest::newRow("two by the same method")
            << QByteArray(
                   R"({"payments": [{"paymentMethod": {"type": "cash"}}, {"paymentMethod": {"type": "cash"}}]})")
            << "pm_mixed"
            << "";
        // Cash has a translated label, which wins over the name stored with the method.
        QTest::newRow("cash")
            << QByteArray(R"({"payments": [{"paymentMethod": {"type": "cash", "name": "Касса"}}]})")
            << "pm_cash"
            << "";
        QTest::newRow("card") << QByteArray(R"({"payments": [{"paymentMethod": {"type": "card"}}]})")
                              << "pm_card"
                              << "";
        QTest::newRow("transfer with a name")
            << QByteArray(R"({"payments": [{"paymentMethod": {"type": "transfer", "name": "Click"}}]})")
            << "pm_transfer"
            << "";
        // This type has no translated label, so the stored name is shown as it stands. The key
        // column is empty and the text column holds what is expected.
        QTest::newRow("qr by its name")
            << QByteArray(R"({"payments": [{"paymentMethod": {"type": "qr", "name": "Payme QR"}}]})") << ""
            << "Payme QR";
        // Without a name the label stays empty; the raw type is not shown in its place.
        QTest::newRow("qr without a name")
            << QByteArray(R"({"payments": [{"paymentMethod": {"type": "qr"}}]})") << ""
            << "";
        QTest::newRow("loyalty by its name")
            << QByteArray(R"({"payments": [{"paymentMethod": {"type": "loyalty", "name": "Баллы"}}]})") << ""
            << "Баллы";
        // A single payment whose method is missing is neither mixed nor an error, it simply has no
        // label.
        QTest::newRow("one payment without its method")
            << QByteArray(R"({"payments": [{"amount": 100}]})") << ""
            << "";
    }
    void paymentLabel() {
        QFETCH(QByteArray, sale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // An empty key means the text column is compared as it is. With both columns empty, the
        // label itself must be empty.
        QCOMPARE(salePaymentLabel(_sale(sale)), key.isEmpty() ? text : kestrova::tr(key));
    }

    void readings_data() {
        QTest::addColumn<QByteArray>("sale");
        QTest::addColumn<QString>("time"); // ISO in UTC, empty: none
        QTest::addColumn<double>("returned");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("returnedGroup");
        // Each reading has two sources here and the preferred one must win: closedAt over
        // createdAt, and the nested customer name over customerName. Without a returns field the
        // returned total is 0.
        QTest::newRow("closed: its closing time, the customer's name")
            << QByteArray(
                   R"({"status": "completed", "createdAt": "2026-03-05T09:00:00Z", "closedAt": "2026-03-05T09:05:00Z",
                             "customer": {"name": "Анна"}, "customerName": "Другая"})")
            << "2026-03-05T09:05:00Z" << 0.0 << "Анна" << false;
        // The total is 12000 read from text, plus 500, plus 0 for the text that is no number:
        // 12500. A null closedAt or customer must fall through to the second source just as a
        // missing one would.
        QTest::newRow("closedAt null: the creation time; returns as text and number")
            << QByteArray(
                   R"({"status": "partial_return", "createdAt": "2026-03-05T09:00:00Z", "closedAt": null,
                             "customer": null, "customerName": "Тимур",
                             "returns": [{"total": "12000"}, {"total": 500}, {"total": "abc"}]})")
            << "2026-03-05T09:00:00Z" << 12500.0 << "Тимур" << true;
        // The sale is in the returned group although it lists no returns, so the group cannot
        // depend on that list. A record without times gives an empty optional, not an invalid
        // date.
        QTest::newRow("nothing: no time, no name")
            << QByteArray(R"({"status": "returned", "returns": null})") << "" << 0.0 << "" << true;
    }
    void readings() {
        QFETCH(QByteArray, sale);
        QFETCH(QString, time);
        QFETCH(double, returned);
        QFETCH(QString, customer);
        QFETCH(bool, returnedGroup);
        const QJsonObject record = _sale(sale);
        const std::optional<QDateTime> at = saleTime(record);
        // Presence is compared first, so a time that is missing or unexpected fails here, and the
        // next line only reads a value that exists.
        QCOMPARE(at.has_value(), !time.isEmpty());
        // The expected text ends in Z and is parsed as UTC. QDateTime compares moments, so a
        // result held in local time would still be equal.
        if (at) QCOMPARE(*at, QDateTime::fromString(time, Qt::ISODate));
        // QCOMPARE allows doubles a tiny relative difference, but against an expected 0 the value
        // has to be exactly 0.
        QCOMPARE(returnedTotal(record), returned);
        QCOMPARE(saleCustomerName(record), customer);
        QCOMPARE(inReturnedGroup(record), returnedGroup);
    }

    void returnable_data() {
        QTest::addColumn<QByteArray>("sale");
        QTest::addColumn<QStringList>("lines");
        // The common part of a sold line, spliced in after its id; each row closes the brace
        // itself. 3 pieces for 36000 make a unit price of 12000.
        const QByteArray rose =
            R"("productName": "Роза", "variantName": "40 см", "variantId": "v1", "quantity": 3, "total": 36000)";
        // Quantities add up across separate returns: 3 - (1 + 2) = 0, and a line with nothing left
        // is dropped, not listed with 0.
        QTest::newRow("sold 3, returned 1 and 2: nothing left")
            << QByteArray(R"({"items": [{"id": "a", )" + rose + R"(}], "returns": [
                              {"items": [{"orderItemId": "a", "quantity": 1}]},
                              {"items": [{"orderItemId": "a", "quantity": 2}]}]})")
            << QStringList();
        // What is left is 3 - 1 = 2, at 36000 / 3 = 12000 each. The title joins the product and
        // variant names with a comma.
        QTest::newRow("sold 3, returned 1: 2 left")
            << QByteArray(R"({"items": [{"id": "a", )" + rose + R"(}], "returns": [
                              {"items": [{"orderItemId": "a", "quantity": 1}]}]})")
            << QStringList{"a|v1|Роза, 40 см|2|12000"};
        // Each quantity is cut before the subtraction: 3 - 1 = 2 for line b, where cutting 3 - 1.7
        // = 1.3 afterwards would give 1. The price divides by the uncut quantity, 5000 / 2.5 =
        // 2000, and numbers written as text count too.
        QTest::newRow("fractions cut toward zero: 2.5 sold, 1.7 returned")
            << QByteArray(
                   R"({"items": [{"id": "a", "productName": "Лента", "variantId": "v2", "quantity": 2.5, "total": 5000},
                                        {"id": "b", "productName": "Плёнка", "variantId": "v3", "quantity": "3", "total": "900"}],
                              "returns": [{"items": [{"orderItemId": "b", "quantity": 1.7}]}]})")
            << QStringList{"a|v2|Лента|2|2000", "b|v3|Плёнка|2|300"};
        // A missing and a null variantId both keep a line out, and so does a quantity of 0, which
        // would also leave no divisor for the price. A total of 0 does not: the free line stays,
        // with a unit price of 0.
        QTest::newRow("no variant, never returnable; a line of 0 pieces; a free line")
            << QByteArray(R"({"items": [{"id": "a", "productName": "Букет", "quantity": 1, "total": 250000},
                                        {"id": "b", "productName": "Букет 2", "variantId": null, "quantity": 4, "total": 1},
                                        {"id": "c", "productName": "Нуль", "variantId": "v4", "quantity": 0, "total": 10},
                                        {"id": "d", "productName": "Подарок", "variantId": "v5", "quantity": 2, "total": 0}]})")
            << QStringList{"d|v5|Подарок|2|0"};
        // The names come from the nested product and variant objects here. As both are the same,
        // the title holds the name once. The expected price is formatted exactly as _line() does
        // it, so 100 / 3 has to match in full.
        QTest::newRow("returns missing: every line in full, the unit price unrounded")
            << QByteArray(
                   R"({"items": [{"id": "a", "product": {"name": "Эустома"}, "variant": {"name": "Эустома"},
                                         "variantId": "v6", "quantity": 3, "total": 100}]})")
            << QStringList{"a|v6|Эустома|3|" + QString::number(100.0 / 3, 'g', 17)};
        // An empty variant name must not leave a trailing comma in the title.
        QTest::newRow("returns null; an empty variant name")
            << QByteArray(
                   R"({"items": [{"id": "a", "productName": "Тюльпан", "variantName": "", "variantId": "v7",
                                         "quantity": 1, "total": 9000}], "returns": null})")
            << QStringList{"a|v7|Тюльпан|1|9000"};
        QTest::newRow("ids as numbers and as texts are one line; strangers ignored")
            << QByteArray(
                   R"({"items": [{"id": 17, "productName": "Роза", "variantId": 42, "quantity": 5, "total": 50}],
                              "returns": [{"items": [{"orderItemId": "17", "quantity": 2},
                                                     {"orderItemId": 99, "quantity": 4}]}]})")
            << QStringList{"17|42|Роза|3|10"};
        // 3 - 5 is below 0, and the line is dropped just as at 0; no negative maximum may reach
        // the screens.
        QTest::newRow("returned beyond what was sold yields nothing")
            << QByteArray(R"({"items": [{"id": "a", )" + rose + R"(}], "returns": [
                              {"items": [{"orderItemId": "a", "quantity": 5}]}]})")
            << QStringList();
    }
    void returnable() {
        QFETCH(QByteArray, sale);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const ReturnableLine& l : returnableLines(_sale(sale)))
            got << _line(l);
        // The lists are compared in order, so the lines must also follow the order of the sale's
        // items.
        QCOMPARE(got, lines);
    }

    void returned_data() {
        QTest::addColumn<QByteArray>("sale");
        QTest::addColumn<QStringList>("lines"); // id|title|returned
        // The pieces of both returns are summed into one line, 1 + 1 = 2. The tulips were sold but
        // never returned, so they have no line.
        QTest::newRow("two returns of one piece: one line of 2")
            << QByteArray(R"({"items": [{"id": "a", "productName": "Роза", "variantId": "v1", "quantity": 5},
                                        {"id": "b", "productName": "Тюльпан", "variantId": "v2", "quantity": 5}],
                              "returns": [{"items": [{"orderItemId": "a", "quantity": 1}]},
                                          {"items": [{"orderItemId": "a", "quantity": 1}]}]})")
            << QStringList{"a|Роза|2"};
        // Unlike the returnable lines, a line without a variant does appear here, since this list
        // tells what has come back. Line b keeps its 3 although only 1 was sold.
        QTest::newRow("1.5 is 1; a line without a variant; strangers left out; not capped by the sale")
            << QByteArray(R"({"items": [{"id": 7, "productName": "Букет", "quantity": 1},
                                        {"id": "b", "productName": "Лента", "variantId": "v2", "quantity": 1}],
                              "returns": [{"items": [{"orderItemId": "7", "quantity": 1.5},
                                                     {"orderItemId": "b", "quantity": 3},
                                                     {"orderItemId": "zz", "quantity": 2}]}]})")
            << QStringList{"7|Букет|1", "b|Лента|3"};
        QTest::newRow("no returns")
            << QByteArray(R"({"items": [{"id": "a", "productName": "Роза", "quantity": 1}]})")
            << QStringList();
    }
    void returned() {
        QFETCH(QByteArray, sale);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const ReturnedLine& l : returnedLines(_sale(sale)))
            got << QStringLiteral("%1|%2|%3").arg(l.orderItemId, l.title).arg(l.returned);
        QCOMPARE(got, lines);
    }
};

// The moc include that follows is needed because the Q_OBJECT class lives in this .cpp; without it
// the class's meta-object code would be missing at link time.
QTEST_MAIN(TestSaleRecord)
#include "tst_salerecord.moc"
