// The analytics section's readers and texts: compact figures (the unit chosen before rounding),
// month labels, one-decimal rounding of halves, lenient reading of the service's answers, and the
// change texts of the phone and desktop figure cards.

#include "analytics/AnHelpers.h"
#include "analytics/kit/AnCards.h"
#include "core/Language.h"

#include <QJsonArray>
#include <QtTest>

namespace kestrova {

// Checks the helpers row by row: Qt Test runs each slot once for every row its _data twin adds,
// and QFETCH reads the columns by name and exact type. The language is set around each row, so the
// expected English words hold in whatever order the tests run.
class TestAnHelpers : public QObject {
    Q_OBJECT
private slots:
    void init() { setLanguage(QStringLiteral("en")); }
    // Qt Test calls this after a failed row too, so a failure does not leave English set.
    void cleanup() { setLanguage(QStringLiteral("ru")); }

    void shortNum_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << 999.0 << "999";
        // 999.5 is below 1000, so no unit is chosen, and rounding then gives 1000. Rounding first
        // would give "1K".
        QTest::newRow("999.5 rounds without a unit") << 999.5 << "1000";
        QTest::newRow("1000") << 1000.0 << "1K";
        QTest::newRow("1500") << 1500.0 << "1.5K";
        // 999950 / 1000 = 999.95, which rounds to 1000.0 and loses its ".0". The unit stays K
        // although the figure has reached a million.
        QTest::newRow("999 950: unit before rounding") << 999950.0 << "1000K";
        QTest::newRow("1 260 000") << 1260000.0 << "1.3M";
        // 1.25 is exact in binary, so this is a true tie. Rounding half to even would give 1.2M.
        QTest::newRow("1 250 000: half up") << 1250000.0 << "1.3M";
        QTest::newRow("2 000 000") << 2000000.0 << "2M";
        QTest::newRow("-2500") << -2500.0 << "-2.5K";
        // The value rounds to zero and must lose its minus: "0", not "-0".
        QTest::newRow("-0.4") << -0.4 << "0";
        QTest::newRow("0") << 0.0 << "0";
    }
    void shortNum() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The qualified name is needed: inside the class a plain shortNum means this slot, which
        // hides the function. The same holds for the other slots named after their helper.
        QCOMPARE(kestrova::shortNum(value), text);
    }

    void monthLabel_data() {
        QTest::addColumn<QString>("ym");
        QTest::addColumn<QString>("label");
        QTest::newRow("2024-03") << "2024-03"
                                 << "Mar 24";
        QTest::newRow("a date") << "2024-03-15"
                                << "Mar 24";
        QTest::newRow("no dash") << "2024"
                                 << "2024";
        // A month that cannot be read falls back to January, while the year is still used.
        QTest::newRow("junk month") << "2024-xx"
                                    << "Jan 24";
        // A three-digit year stays whole and is not cut to its last two digits.
        QTest::newRow("three-digit year") << "124-05"
                                          << "May 124";
        QTest::newRow("December") << "2023-12"
                                  << "Dec 23";
    }
    void monthLabel() {
        QFETCH(QString, ym);
        QFETCH(QString, label);
        QCOMPARE(kestrova::monthLabel(ym), label);
    }

    void oneDecimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The double nearest to 4.05 lies just below it, so rounding the binary value would give
        // 4.0. The expected text follows the decimal digits as written.
        QTest::newRow("4.05 as written rounds up") << 4.05 << "4.1";
        QTest::newRow("-4.05 away from zero") << -4.05 << "-4.1";
        QTest::newRow("0.15") << 0.15 << "0.2";
        QTest::newRow("12.345") << 12.345 << "12.3";
        QTest::newRow("9.95 carries") << 9.95 << "10.0";
        QTest::newRow("99.96") << 99.96 << "100.0";
        QTest::newRow("-4") << -4.0 << "-4.0";
        QTest::newRow("0") << 0.0 << "0.0";
        // 1e20 exceeds the range of a 64-bit integer (about 9.2e18), so rounding by way of one
        // would overflow. The text must not turn to exponent form either.
        QTest::newRow("1e20") << 1e20 << "100000000000000000000.0";
    }
    void oneDecimal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(kestrova::oneDecimal(value), text);
    }

    void smallTexts() {
        QCOMPARE(two(0), QString("00"));
        QCOMPARE(two(7), QString("07"));
        // Two digits are a minimum width; a longer number is not cut.
        QCOMPARE(two(123), QString("123"));
        QCOMPARE(hourLabel(0), QString("00:00"));
        QCOMPARE(hourLabel(9), QString("09:00"));
        QCOMPARE(dowLabel(1), QString("Mon"));
        QCOMPARE(dowLabel(7), QString("Sun"));
        const QDateTime d(QDate(2024, 3, 5), QTime(10, 0));
        QCOMPARE(dayMonth(d), QString("05.03"));
        QCOMPARE(fullDate(d), QString("05.03.2024"));
        // Status 0 replaces the exception's own message with a fixed text, while 422 shows the
        // message as it came.
        QCOMPARE(errorText(ApiException(0, "whatever")), QString("No internet connection"));
        QCOMPARE(errorText(ApiException(422, "Refused")), QString("Refused"));
    }

    void readers() {
        QVERIFY(!asMap(QJsonArray{1}));
        QVERIFY(!asMap(QJsonValue("text")));
        QVERIFY(!asMap(QJsonValue()));
        QCOMPARE(asMap(QJsonObject{{"a", 1}})->value("a").toInt(), 1);
        QVERIFY(asList(QJsonValue()).isEmpty());
        QVERIFY(asList(QJsonObject{{"a", 1}}).isEmpty()); // a non-list is empty
        // The local list hides the function two() in this slot. The bare 5 is skipped, not turned
        // into an empty object, so the second entry is the one with n = 2.
        const QList<QJsonObject> two = asList(QJsonArray{QJsonObject{{"n", 1}}, 5, QJsonObject{{"n", 2}}});
        QCOMPARE(two.size(), 2);
        QCOMPARE(two.at(1).value("n").toInt(), 2);
        QVERIFY(isJsonNumber(QJsonValue(5)));
        QVERIFY(!isJsonNumber(QJsonValue("5")));
        QVERIFY(isTrue(QJsonValue(true)));
        QVERIFY(!isTrue(QJsonValue("true")));
        QVERIFY(!isTrue(QJsonValue(1)));
        QVERIFY(hasNoSales(QJsonValue::Null));
        QVERIFY(!hasNoSales(QJsonValue(0)));
    }

    void productRowTitle_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("title");
        QTest::newRow("variant") << QJsonObject{{"name", "Rose"}, {"variantName", "50 cm"}} << "Rose · 50 cm";
        // Both names are trimmed and compared without case, but the title keeps the product name
        // as it came, trailing space included.
        QTest::newRow("same name ignoring case")
            << QJsonObject{{"name", "Rose "}, {"variantName", " rose"}} << "Rose ";
        QTest::newRow("blank variant") << QJsonObject{{"name", "Rose"}, {"variantName", "  "}} << "Rose";
        QTest::newRow("null variant")
            << QJsonObject{{"name", "Rose"}, {"variantName", QJsonValue()}} << "Rose";
    }
    void productRowTitle() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, title);
        QCOMPARE(kestrova::productRowTitle(row), title);
    }

    // The phone tile's change line and the desktop card's, with the half case of the rounding.
    void changeTexts_data() {
        QTest::addColumn<QJsonValue>("change");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("desktop"); // empty: no change line
        // Without a number the phone shows a bare "0%", unlike a real zero, which gives "+0.0%".
        QTest::newRow("null") << QJsonValue() << "0%"
                              << "";
        QTest::newRow("text is no number") << QJsonValue("5") << "0%"
                                           << "";
        QTest::newRow("12.345") << QJsonValue(12.345) << "+12.3%"
                                << "+12,3% ";
        // The phone text uses the ASCII hyphen and a point; the desktop text uses the minus sign
        // U+2212, a comma and a trailing space.
        QTest::newRow("-4") << QJsonValue(-4) << "-4.0%" << QString(QChar(0x2212)) + "4,0% ";
        QTest::newRow("-4.26") << QJsonValue(-4.26) << "-4.3%" << QString(QChar(0x2212)) + "4,3% ";
        QTest::newRow("0") << QJsonValue(0) << "+0.0%"
                           << "+0,0% ";
        QTest::newRow("half 4.05") << QJsonValue(4.05) << "+4.1%"
                                   << "+4,1% ";
        QTest::newRow("half -0.25") << QJsonValue(-0.25) << "-0.3%" << QString(QChar(0x2212)) + "0,3% ";
    }
    void changeTexts() {
        QFETCH(QJsonValue, change);
        QFETCH(QString, phone);
        QFETCH(QString, desktop);
        QCOMPARE(kpiChangeText(change), phone);
        QCOMPARE(kpiCardChangeText(change).value_or(QString()), desktop);
    }
};

} // namespace kestrova

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included below for its
// slots to be known.
QTEST_MAIN(kestrova::TestAnHelpers)
#include "tst_an_helpers.moc"
