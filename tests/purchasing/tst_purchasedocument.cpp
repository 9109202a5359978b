// What the purchase-order page computes without widgets: the quantity still open and its suffix,
// the receive body from typed texts (quantities and the margin), the spreadsheet's name and the
// rate's text.
#include "core/Language.h"
#include "purchasing/detail/PurchaseDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;

namespace {

// Feeds small JSON lines and typed texts to the purchase page's free functions and compares the
// returned texts and bodies, with no server or window. The tests are table-driven: a _data() slot
// lists inputs with expected results, and the slot of the same name runs once per row. The lines
// and expected bodies are parsed from JSON here, so key order does not matter. Text that fails to
// parse becomes an empty object, so a typing slip in a literal shows up as a mismatch or as a line
// without quantities.
QJsonObject _line(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestPurchaseDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    // The prefill stops at 0 while the suffix keeps the true difference: 5 ordered and 7 received
    // give "0" and "/ -2". The prefill is also ungrouped, "1000" beside "/ 1 000". Missing
    // quantities count as 0.
    void remaining_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("prefill");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("nothing received") << QByteArray(R"({"quantityOrdered": 1000})") << "1000"
                                          << "/ 1 000";
        QTest::newRow("partly") << QByteArray(R"({"quantityOrdered": 10, "quantityReceived": 4})") << "6"
                                << "/ 6";
        QTest::newRow("in full") << QByteArray(R"({"quantityOrdered": 5, "quantityReceived": 5})") << "0"
                                 << "/ 0";
        QTest::newRow("over-received")
            << QByteArray(R"({"quantityOrdered": 5, "quantityReceived": 7})") << "0"
            << "/ -2";
        QTest::newRow("fraction") << QByteArray(R"({"quantityOrdered": 2.5, "quantityReceived": 0.25})")
                                  << "2.25"
                                  << "/ 2.25";
        QTest::newRow("numeric texts")
            << QByteArray(R"({"quantityOrdered": "12", "quantityReceived": "2"})") << "10"
            << "/ 10";
        QTest::newRow("missing") << QByteArray("{}") << "0"
                                 << "/ 0";
    }
    void remaining() {
        QFETCH(QByteArray, line);
        QFETCH(QString, prefill);
        QFETCH(QString, suffix);
        QCOMPARE(remainingText(_line(line)), prefill);
        QCOMPARE(remainingSuffix(_line(line)), suffix);
    }

    // The typed percentage is sent as a fraction, so 25 becomes 0.25. Blank, zero and negative
    // margins leave the key out without refusing the body. Exponents, "inf" and "nan" are refused,
    // although a plain number parser could accept them.
    void margin_data() {
        QTest::addColumn<QString>("margin");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QJsonValue>("sent"); // undefined: no "marginPct"
        QTest::newRow("empty") << "" << false << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("blanks") << "  " << false << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("zero") << "0" << false << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("negative") << "-5" << false << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("whole") << "25" << false << QJsonValue(0.25);
        QTest::newRow("point") << "12.5" << false << QJsonValue(0.125);
        QTest::newRow("comma") << "12,5" << false << QJsonValue(0.125);
        QTest::newRow("exponent") << "1e3" << true << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("infinity") << "inf" << true << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("not a number") << "nan" << true << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("letters") << "ten" << true << QJsonValue(QJsonValue::Undefined);
    }
    void margin() {
        QFETCH(QString, margin);
        QFETCH(bool, refused);
        QFETCH(QJsonValue, sent);
        // The one line is valid, so nothing but the margin can hold the body back.
        const ReceiveBody r = receiveBody({{"l1", "3"}}, margin);
        QCOMPARE(r.badMargin, refused);
        QCOMPARE(r.body.has_value(), !refused);
        // value() gives Undefined for a key that is not there, which is what the rows without a
        // margin expect.
        if (r.body) QCOMPARE(r.body->value("marginPct"), sent);
    }

    // Every line goes, in line order; a text that is not a whole number of 0 or more keeps the
    // body back and names its field.
    void quantities() {
        const ReceiveBody ok = receiveBody({{"a", " 3 "}, {"b", ""}, {"c", "1000"}}, QString());
        QVERIFY(ok.body);
        QCOMPARE(*ok.body, _line(R"({"items": [{"itemId": "a", "quantityReceived": 3},
                                               {"itemId": "b", "quantityReceived": 0},
                                               {"itemId": "c", "quantityReceived": 1000}]})"));
        // badLines holds positions in the list, not item ids: only "2" at index 1 is good, so 0,
        // 2, 3, 4 and 5 are named. The valid margin of 10 must not be blamed with them.
        const ReceiveBody bad = receiveBody(
            {{"a", "2a"}, {"b", "2"}, {"c", "1e3"}, {"d", "nan"}, {"e", "1.5"}, {"f", "-1"}}, "10");
        QVERIFY(!bad.body);
        QCOMPARE(bad.badLines, (QList<int>{0, 2, 3, 4, 5}));
        QVERIFY(!bad.badMargin);
        QCOMPARE(*receiveBody({}, QString()).body, _line(R"({"items": []})"));
    }

    // A run of characters outside the allowed set becomes one underscore, so "../../etc" gives
    // "_etc". An underscore already in the number is kept and does not join the run: the five
    // letters of "Заказ_7" become one, its own follows, and the result is "__7". Without any
    // number the name is "purchase".
    void fileName_data() {
        QTest::addColumn<QJsonValue>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("number") << QJsonValue("PO-0012") << "PO-0012";
        QTest::newRow("blanks and slash") << QJsonValue("PO 12/3  b") << "PO_12_3_b";
        QTest::newRow("dots cannot climb") << QJsonValue("../../etc") << "_etc";
        QTest::newRow("letters beyond A-Z") << QJsonValue("Заказ_7") << "__7";
        QTest::newRow("a number") << QJsonValue(42) << "42";
        QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << "purchase";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "purchase";
        QTest::newRow("empty") << QJsonValue("") << "purchase";
    }
    void fileName() {
        QFETCH(QJsonValue, number);
        QFETCH(QString, name);
        QCOMPARE(exportFileName(number), name);
    }

    // A whole rate has no decimals; any other is written with four, so 12650.5 ends in ",5000".
    void rate_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12650.0 << "12 650";
        QTest::newRow("small") << 0.0125 << "0,0125";
        QTest::newRow("fraction") << 12650.5 << "12 650,5000";
    }
    void rate() {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QCOMPARE(poRateText(rate), text);
    }
};

QTEST_GUILESS_MAIN(TestPurchaseDocument)

#include "tst_purchasedocument.moc"
