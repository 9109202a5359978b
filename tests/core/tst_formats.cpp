/*
 * Checks the functions that turn numbers, money, quantities and dates into text for the user, and
 * those that read typed text and JSON values back. Most tests are tables: a slot ending in _data
 * fills rows, and the slot of the same name runs once per row. Two pieces of global state shape
 * the results: the time zone, fixed at UTC+5 before main() starts, and the language, which decides
 * currency words and the direction marks around figures. A test that needs another language sets
 * it, and cleanup() returns to Russian, which the tables without a language column rely on.
 */
#include "core/Format.h"
#include "core/Language.h"

#include <QJsonValue>
#include <QtTest>

#include <ctime>
#include <limits>

using namespace kestrova;

namespace {

// Local time is fixed before anything reads it: five hours ahead of UTC all year, written as a
// POSIX rule so that no zone database is needed.
[[maybe_unused]] const bool _zoneSet = [] {
    // POSIX counts the offset westward, so "-5" means five hours ahead of UTC. The angle brackets
    // allow a zone name made of a sign and digits, and with no summer-time part the offset stays
    // constant.
    qputenv("TZ", "<+05>-5");
    // Makes the C library take up the new TZ value.
    tzset();
    // The value itself is of no interest: initialising a namespace-scope constant is what makes
    // the block run before main().
    return true;
}();

// Builds a time on the fixed UTC+5 clock; the parts left out are zero, so a bare date means local
// midnight.
QDateTime _local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Builds the same clock reading in UTC, which the formats show five hours later: 04:07 becomes
// 09:07.
QDateTime _utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// U+202A opens a left-to-right embedding and U+202C closes it. Expected money texts are wrapped in
// this pair in every language, unlike the isolates, which appear only in right-to-left text.
const QString _lre = QString(QChar(0x202A));
const QString _pdf = QString(QChar(0x202C));
// Month names in the form humanDate() takes them: one comma-separated string in calendar order, so
// March is the third piece.
const QString _months = QStringLiteral("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec");

} // namespace

// Several slots bear the name of the function they test, so calls are written with kestrova::, as
// a plain name inside the class would find the slot instead.
class TestFormats : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Guards every expected text below: they assume UTC+5.
        QCOMPARE(_utc(2026, 3, 5, 4, 7).toLocalTime().time(), QTime(9, 7));
    }
    // Runs after each row, also a failed one, so an Arabic row cannot put direction marks into the
    // plain texts expected by the next test.
    void cleanup() { setLanguage(QStringLiteral("ru")); }

    void groupDigits_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("999") << 999.0 << "999";
        QTest::newRow("1000") << 1000.0 << "1 000";
        QTest::newRow("1234567") << 1234567.0 << "1 234 567";
        QTest::newRow("-1234") << -1234.0 << "-1 234";
        // Ties go away from zero on both sides: 1234.5 gives 1 235 and -1234.5 gives -1 235.
        QTest::newRow("half up") << 1234.5 << "1 235";
        QTest::newRow("negative half away from zero") << -1234.5 << "-1 235";
        QTest::newRow("0.4") << 0.4 << "0";
        // The sign is decided after rounding: -0.4 rounds to zero and must not show as "-0", while
        // -0.5 becomes -1.
        QTest::newRow("-0.4 has no sign") << -0.4 << "0";
        QTest::newRow("-0.5") << -0.5 << "-1";
        QTest::newRow("2.5 away from zero, not to even") << 2.5 << "3";
        // 1e20 is larger than any 64-bit integer (about 1.8e19 unsigned), so the digits cannot
        // come from a cast to one.
        QTest::newRow("beyond 64 bits") << 1e20 << "100 000 000 000 000 000 000";
        // Values that are not finite are shown as zero, not as a word.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
    }
    void groupDigits() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::groupDigits(value), expected);
    }

    void groupDigitsIntegers_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1500000") << qint64(1500000) << "1 500 000";
        QTest::newRow("-300") << qint64(-300) << "-300";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9 223 372 036 854 775 807";
        // The magnitude 9 223 372 036 854 775 808 is one more than qint64 can hold, so simply
        // negating the value would overflow.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-9 223 372 036 854 775 808";
    }
    void groupDigitsIntegers() {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::groupDigits(value), expected);
    }

    // Calls with other integer types must compile without ambiguity and keep their value.
    // 4000000000u would turn negative in a 32-bit signed type, and the largest quint64 would do so
    // in qint64.
    void groupDigitsOtherIntegerTypes() {
        QCOMPARE(kestrova::groupDigits(12345), QStringLiteral("12 345"));
        QCOMPARE(kestrova::groupDigits(-12345L), QStringLiteral("-12 345"));
        QCOMPARE(kestrova::groupDigits(4000000000u), QStringLiteral("4 000 000 000"));
        QCOMPARE(kestrova::groupDigits(std::numeric_limits<quint64>::max()),
                 QStringLiteral("18 446 744 073 709 551 615"));
        QCOMPARE(kestrova::groupDigits(qsizetype(-7)), QStringLiteral("-7"));
    }

    void currencyUnit_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Only UZS has a word of its own, and only in Russian and Uzbek; the other languages
        // listed and the other currencies show the code unchanged.
        QTest::newRow("ru") << "ru"
                            << "UZS"
                            << "сум";
        QTest::newRow("uz") << "uz"
                            << "UZS"
                            << "so\u02BBm";
        for (const char* lang : {"en", "es", "pt", "tr", "ar", "id", "vi", "fr"})
            QTest::newRow(lang) << lang << "UZS"
                                << "UZS";
        QTest::newRow("other code in ru") << "ru"
                                          << "USD"
                                          << "USD";
        QTest::newRow("other code in uz") << "uz"
                                          << "EUR"
                                          << "EUR";
    }
    void currencyUnit() {
        QFETCH(QString, lang);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        setLanguage(lang);
        QCOMPARE(kestrova::currencyUnit(code), expected);
    }

    void formatMoney_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ru") << "ru" << 1500000.0 << "UZS" << _lre + "1 500 000 сум" + _pdf;
        QTest::newRow("uz") << "uz" << 1500000.0 << "UZS" << _lre + "1 500 000 so\u02BBm" + _pdf;
        QTest::newRow("en") << "en" << 1500000.0 << "UZS" << _lre + "1 500 000 UZS" + _pdf;
        // In Arabic the figure inside the embedding carries no isolate of its own, although
        // groupDigits() alone would add one.
        QTest::newRow("ar") << "ar" << 1500000.0 << "UZS" << _lre + "1 500 000 UZS" + _pdf;
        QTest::newRow("usd") << "ru" << 25.0 << "USD" << _lre + "25 USD" + _pdf;
        // Money is shown in whole units, with ties away from zero: 99.5 becomes 100.
        QTest::newRow("fraction rounded away") << "ru" << 99.5 << "UZS" << _lre + "100 сум" + _pdf;
        QTest::newRow("negative") << "ru" << -1234.5 << "UZS" << _lre + "-1 235 сум" + _pdf;
    }
    void formatMoney() {
        QFETCH(QString, lang);
        QFETCH(double, amount);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        setLanguage(lang);
        QCOMPARE(kestrova::formatMoney(amount, currency), expected);
    }

    void formatMoneyIntegers() {
        setLanguage(QStringLiteral("en"));
        QCOMPARE(kestrova::formatMoney(1500000, QStringLiteral("UZS")), _lre + "1 500 000 UZS" + _pdf);
        // Whole amounts past 2^53 keep every digit.
        QCOMPARE(kestrova::formatMoney(qint64(9007199254740993), QStringLiteral("UZS")),
                 _lre + "9 007 199 254 740 993 UZS" + _pdf);
    }

    // The minus inside the amount's embedding: right-to-left text keeps it before the figure.
    void formatMinusMoney() {
        setLanguage(QStringLiteral("ar"));
        // The amount is given as a positive number and the sign is added. It is the true minus
        // U+2212, whereas formatMoney() writes a negative amount with a plain hyphen.
        QCOMPARE(kestrova::formatMinusMoney(14650, QStringLiteral("UZS")), _lre + "\u221214 650 UZS" + _pdf);
    }

    void fixedMoney_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // The number of decimals is fixed, so zeros are filled in, and the decimal mark is a
        // comma; formatQty() uses a point and drops trailing zeros.
        QTest::newRow("two decimals") << 1234.5 << 2 << "1 234,50";
        QTest::newRow("negative rounded") << -1234.567 << 2 << "-1 234,57";
        QTest::newRow("no decimals") << 5.0 << 0 << "5";
        // The number of decimals is held within 0 to 6: 9 is taken as 6, and -1 in the next row as
        // 0, where 1234.5 then rounds to 1 235.
        QTest::newRow("clamped to six") << 1.5 << 9 << "1,500000";
        QTest::newRow("clamped to zero") << 1234.5 << -1 << "1 235";
        // Here the sign survives rounding to zero, unlike in groupDigits() and formatQty(), so the
        // functions cannot stand in for one another.
        QTest::newRow("negative rounded to zero keeps sign") << -0.001 << 2 << "-0,00";
        // 0.125 is exact in binary, so this is a true tie: rounding to even would give 0,12.
        QTest::newRow("half away from zero") << 0.125 << 2 << "0,13";
        QTest::newRow("negative half away from zero") << -0.125 << 2 << "-0,13";
        QTest::newRow("grouped whole part") << 1234567.891 << 3 << "1 234 567,891";
        QTest::newRow("rate") << 12650.0 << 2 << "12 650,00";
        // Infinity counts as zero but still gets the decimals asked for.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "0,00";
    }
    void fixedMoney() {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::fixedMoney(amount, decimals), expected);
    }

    void formatQty_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3") << 3.0 << "3";
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("0.125") << 0.125 << "0.125";
        QTest::newRow("1.2") << 1.2 << "1.2";
        // A quantity is rounded to three decimals and then loses its trailing zeros: 2.0004
        // becomes 2.000 and is shown as 2.
        QTest::newRow("2.0004 cut to whole") << 2.0004 << "2";
        QTest::newRow("0.0005 half away from zero") << 0.0005 << "0.001";
        QTest::newRow("-0.0005 half away from zero") << -0.0005 << "-0.001";
        QTest::newRow("1500 grouped") << 1500.0 << "1 500";
        // Only whole quantities are grouped: 1500 gives "1 500", but 1500.25 has no space.
        QTest::newRow("fraction not grouped") << 1500.25 << "1500.25";
        QTest::newRow("1234.5") << 1234.5 << "1234.5";
        QTest::newRow("-1.25") << -1.25 << "-1.25";
        // Rounds to zero at three decimals, and the sign goes with it.
        QTest::newRow("-0.0004 is zero without sign") << -0.0004 << "0";
        // Scaling this value by 1000 to round it would pass the largest double (about 1.8e308) and
        // give infinity. The expected text is therefore that of groupDigits() for the unscaled
        // value.
        QTest::newRow("huge") << 1e306 << kestrova::groupDigits(1e306);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
    }
    void formatQty() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::formatQty(value), expected);
    }

    void parseMoneyInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("expected");
        // Text without digits counts as the amount 0, not as a failure; "nothing" is kept for
        // amounts that do not fit.
        QTest::newRow("empty") << "" << true << qint64(0);
        QTest::newRow("letters") << "abc" << true << qint64(0);
        QTest::newRow("grouped") << "1 500" << true << qint64(1500);
        QTest::newRow("millions") << "1 500 000" << true << qint64(1500000);
        // Every character but the digits 0 to 9 is dropped, the decimal mark included, so "12.50"
        // reads as 1250.
        QTest::newRow("point dropped") << "12.50" << true << qint64(1250);
        QTest::newRow("comma dropped") << "12,50" << true << qint64(1250);
        QTest::newRow("sign dropped") << "-300" << true << qint64(300);
        QTest::newRow("mixed") << "a1b2 c3 сум" << true << qint64(123);
        // Arabic-Indic digits are skipped like letters, which leaves no digits and so 0.
        QTest::newRow("non-ASCII digits ignored") << "\u0661\u0662\u0663" << true << qint64(0);
        QTest::newRow("largest that fits")
            << "9 223 372 036 854 775 807" << true << std::numeric_limits<qint64>::max();
        // The value decides whether an amount fits, not the count of digits: these 28 digits are
        // just 42.
        QTest::newRow("leading zeros fit") << "0000000000000000000000000042" << true << qint64(42);
        QTest::newRow("one past the largest") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("long run of digits") << QString(40, QLatin1Char('9')) << false << qint64(0);
        // The limit applies to the joined digits: 92233720368547758 followed by 10 makes
        // 9223372036854775810, three past the largest qint64.
        QTest::newRow("digits spread over text") << "92233720368547758 and 10" << false << qint64(0);
    }
    void parseMoneyInput() {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QFETCH(qint64, expected);
        const std::optional<qint64> got = kestrova::parseMoneyInput(text);
        QCOMPARE(got.has_value(), fits);
        // Rows that do not fit carry a 0 merely to fill the column, so it is not compared.
        if (fits) QCOMPARE(*got, expected);
    }

    void parseQtyInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("expected");
        // Comma and point both serve as the decimal mark, but just one mark may occur: "1,234.5"
        // and "1.2.3" below give nothing.
        QTest::newRow("decimal comma") << "1,5" << true << 1.5;
        QTest::newRow("decimal point") << "1.5" << true << 1.5;
        QTest::newRow("spaces around") << "   3  " << true << 3.0;
        QTest::newRow("white space around") << "\t3\n" << true << 3.0;
        // Spaces between digits are accepted, so a grouped figure such as "2 500" can be typed or
        // pasted as shown.
        QTest::newRow("spaces inside") << "2 500" << true << 2500.0;
        QTest::newRow("negative") << "-0,25" << true << -0.25;
        QTest::newRow("plus sign") << "+4" << true << 4.0;
        // Exponents are refused in typed quantities, although asNum() accepts them in JSON text.
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("exponent with a comma") << "1,5E2" << false << 0.0;
        QTest::newRow("leading point") << ",5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("negative exponent") << "1e-999" << false << 0.0;
        // Unlike parseMoneyInput(), empty or unreadable text gives no value, so a caller can tell
        // it from a typed zero.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("only spaces") << "   " << false << 0.0;
        QTest::newRow("letter") << "x" << false << 0.0;
        QTest::newRow("comma and point") << "1,234.5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("lone sign") << "-" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("-inf") << "-inf" << false << 0.0;
        QTest::newRow("Infinity") << "Infinity" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("NaN") << "NaN" << false << 0.0;
        QTest::newRow("overflow") << "1e999" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        // One character that does not belong makes the whole text unreadable; nothing is skipped
        // to rescue the rest.
        QTest::newRow("non-ASCII digits") << "\u0663" << false << 0.0;
        QTest::newRow("unit after") << "3 kg" << false << 0.0;
    }
    void parseQtyInput() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, expected);
        const std::optional<double> got = kestrova::parseQtyInput(text);
        QCOMPARE(got.has_value(), isNumber);
        if (isNumber) QCOMPARE(*got, expected);
    }

    // Where text is laid out, digit groups are held together by no-break spaces: "11 823 500" never
    // breaks across lines; other spaces stay breakable.
    void figuresAreKeptTogether() {
        // Only spaces with a digit on both sides change: those after the word and before the
        // currency stay ordinary and may break.
        QCOMPARE(kestrova::keepFiguresTogether(QStringLiteral("Итого 11 823 500 сум")),
                 QStringLiteral("Итого 11\u00A0823\u00A0500 сум"));
        // A phone number is held together in the same way, because its groups are digits separated
        // by spaces.
        QCOMPARE(kestrova::keepFiguresTogether(QStringLiteral("+998 90 123")),
                 QStringLiteral("+998\u00A090\u00A0123"));
        QCOMPARE(kestrova::keepFiguresTogether(QStringLiteral("5 шт")), QStringLiteral("5 шт"));
        QCOMPARE(kestrova::keepFiguresTogether(QString()), QString());
    }

    // What the formats show reads back as the number it shows, in either direction of text.
    void shownFiguresReadBack_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("ru") << "ru";
        QTest::newRow("ar") << "ar";
    }
    void shownFiguresReadBack() {
        QFETCH(QString, lang);
        setLanguage(lang);
        // Comparing the optional with a plain number also fails when nothing was read. In Arabic
        // the text carries isolate marks, which the parser has to pass over.
        QCOMPARE(kestrova::parseQtyInput(kestrova::formatQty(1500)), 1500.0);
        // Here the group separator is a no-break space, which must be accepted just like an
        // ordinary one.
        QCOMPARE(kestrova::parseQtyInput(kestrova::keepFiguresTogether(kestrova::formatQty(1500))), 1500.0);
        QCOMPARE(kestrova::parseQtyInput(kestrova::formatQty(-1.25)), -1.25);
        QCOMPARE(kestrova::parseMoneyInput(kestrova::groupDigits(2251)), qint64(2251));
    }

    // In right-to-left text numbers, times and identifiers come as left-to-right isolates, so that
    // 2 251 does not read "251 2" nor a phone number "998 ... +"; other languages get them bare.
    void valuesAreBareInLeftToRightText_data() {
        // The formats are called while the table is filled, not in the test body, so the language
        // in force at that moment decides the texts.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("bare");
        QTest::newRow("figure") << kestrova::groupDigits(2251) << "2 251";
        QTest::newRow("negative figure") << kestrova::groupDigits(-2251) << "-2 251";
        QTest::newRow("quantity") << kestrova::formatQty(1.25) << "1.25";
        QTest::newRow("date and time")
            << kestrova::formatDateTime(_local(2026, 3, 5, 9, 7)) << "05.03.2026 09:07";
        // The second argument is "now", one day later, so the date is shown beside the time.
        QTest::newRow("short date and time")
            << kestrova::formatShortDateTime(_local(2026, 3, 4, 9, 7), _local(2026, 3, 5, 12, 0))
            << "04.03 09:07";
        QTest::newRow("time") << kestrova::formatTime(_local(2026, 3, 5, 9, 7)) << "09:07";
        QTest::newRow("phone") << kestrova::ltrValue(QStringLiteral("+998 90 123 45 67"))
                               << "+998 90 123 45 67";
        // Applying the function twice must be harmless, since a value may already have been
        // prepared by another format.
        QTest::newRow("isolated once")
            << kestrova::ltrValue(kestrova::ltrValue(QStringLiteral("PO-0142"))) << "PO-0142";
    }
    void valuesAreBareInLeftToRightText() {
        QFETCH(QString, shown);
        QFETCH(QString, bare);
        // The data rows were made in Russian: bare.
        QCOMPARE(shown, bare);
    }
    void rightToLeftValuesAreIsolatedInArabic_data() {
        // The rows carry only an index: _data runs before the test body switches to Arabic, so
        // texts made there would have no marks.
        QTest::addColumn<int>("which");
        // The bound must equal the number of entries in values[] below: a larger one would read
        // past the array, a smaller one would leave entries untested.
        for (int i = 0; i < 6; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void rightToLeftValuesAreIsolatedInArabic() {
        QFETCH(int, which);
        setLanguage(QStringLiteral("ar"));
        QVERIFY(kestrova::rightToLeft());
        // All the texts are built for each row, after the language is set, and the row's index
        // picks the one to check.
        const QString values[] = {
            kestrova::groupDigits(2251),
            kestrova::formatQty(1.25),
            kestrova::formatDateTime(_local(2026, 3, 5, 9, 7)),
            kestrova::formatShortDateTime(_local(2026, 3, 4, 9, 7), _local(2026, 3, 5, 12, 0)),
            kestrova::formatTime(_local(2026, 3, 5, 9, 7)),
            kestrova::ltrValue(kestrova::ltrValue(QStringLiteral("+998 90 123 45 67"))),
        };
        const QString& v = values[which];
        // U+2066 opens a left-to-right isolate and U+2069 closes it; the pair must enclose the
        // whole value.
        QVERIFY2(v.startsWith(QChar(0x2066)) && v.endsWith(QChar(0x2069)), qPrintable(v));
        // Exactly one opening mark: a value wrapped twice, or a date and time isolated separately,
        // would have more.
        QCOMPARE(v.count(QChar(0x2066)), 1);
        // The time inside a human date is set apart from the month's name.
        QVERIFY(kestrova::humanDate(_local(2026, 3, 7, 9, 5), true, false, _months)
                    .endsWith(QStringLiteral("\u206609:05\u2069")));
    }

    // A sign stays in front of its figure in right-to-left text: inside the figure's isolate or
    // embedding, or in one of its own; bare in left-to-right text.
    void signsStayInFrontOfTheirFigure_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("percent");
        QTest::newRow("ru") << "ru"
                            << "+1 250" << _lre + "+1 500 сум" + _pdf << "\u22125%";
        // The plus sign goes behind the opening mark that the text already has. The bare "5%" has
        // no marks, so in Arabic withSign() has to add an isolate around sign and figure.
        QTest::newRow("ar") << "ar"
                            << "\u2066+1 250\u2069" << _lre + "+1 500 UZS" + _pdf << "\u2066\u22125%\u2069";
    }
    void signsStayInFrontOfTheirFigure() {
        QFETCH(QString, lang);
        setLanguage(lang);
        QFETCH(QString, quantity);
        QFETCH(QString, money);
        QFETCH(QString, percent);
        // The sign is added to finished text, so withPlus() has to cope with bare, isolated and
        // embedded figures.
        QCOMPARE(kestrova::withPlus(kestrova::formatQty(1250)), quantity);
        QCOMPARE(kestrova::withPlus(kestrova::formatMoney(1500.0, QStringLiteral("UZS"))), money);
        QCOMPARE(kestrova::withSign(QChar(0x2212), QStringLiteral("5%")), percent);
    }

    void asNum_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QJsonValue(7) << 7.0;
        QTest::newRow("real number") << QJsonValue(-2.75) << -2.75;
        // 2^52 is a whole number that a double holds exactly, so nothing may be lost on the way
        // through JSON.
        QTest::newRow("large integer") << QJsonValue(qint64(1) << 52) << double(qint64(1) << 52);
        QTest::newRow("decimal text") << QJsonValue("12.5") << 12.5;
        QTest::newRow("integer text") << QJsonValue("300") << 300.0;
        QTest::newRow("negative text") << QJsonValue("-3") << -3.0;
        // Blanks around the number are ignored.
        QTest::newRow("text with blanks") << QJsonValue(" 42 ") << 42.0;
        QTest::newRow("exponent text") << QJsonValue("1.5e3") << 1500.0;
        QTest::newRow("letters") << QJsonValue("abc") << 0.0;
        QTest::newRow("empty text") << QJsonValue("") << 0.0;
        // JSON text is read with a decimal point only, unlike typed quantities, where "1,5" is one
        // and a half.
        QTest::newRow("decimal comma is no number") << QJsonValue("1,5") << 0.0;
        QTest::newRow("inf") << QJsonValue("inf") << 0.0;
        QTest::newRow("Infinity") << QJsonValue("Infinity") << 0.0;
        QTest::newRow("nan") << QJsonValue("nan") << 0.0;
        // Text too large for a double gives 0, not infinity, so a sum built on the result stays
        // finite.
        QTest::newRow("overflowing text") << QJsonValue("1e999") << 0.0;
        QTest::newRow("hexadecimal") << QJsonValue("0x1F") << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
        // Types other than number and text count as 0; true does not become 1.
        QTest::newRow("bool") << QJsonValue(true) << 0.0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"n", 1}}) << 0.0;
        QTest::newRow("list") << QJsonValue(QJsonArray{1}) << 0.0;
    }
    void asNum() {
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        QCOMPARE(kestrova::asNum(value), expected);
    }

    void formatDateTime_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local") << _local(2026, 3, 5, 9, 7) << "05.03.2026 09:07";
        QTest::newRow("UTC shown in local time") << _utc(2026, 3, 5, 4, 7) << "05.03.2026 09:07";
        QTest::newRow("first minute of a year") << _local(2026, 1, 1, 0, 0) << "01.01.2026 00:00";
        // 19:00 UTC plus five hours is midnight, so day, month and year all move on.
        QTest::newRow("UTC evening is the next local day") << _utc(2025, 12, 31, 19, 0) << "01.01.2026 00:00";
        // Seconds are cut off, not rounded: 23:59:59.999 stays 23:59 on the same day.
        QTest::newRow("last minute of a day") << _local(2026, 12, 31, 23, 59, 59, 999) << "31.12.2026 23:59";
        // 09:07 at UTC+3 is 06:07 UTC and so 11:07 on the local clock.
        QTest::newRow("offset converted")
            << QDateTime(QDate(2026, 3, 5), QTime(9, 7), Qt::OffsetFromUTC, 3 * 3600) << "05.03.2026 11:07";
        // A time that is not valid gives empty text, as in the other date formats below.
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void formatDateTime() {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::formatDateTime(time), expected);
    }

    void formatShortDateTime_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime now = _local(2026, 3, 5, 15, 30);
        // The date is left out only when the time falls on the same local calendar day as "now".
        QTest::newRow("earlier today") << _local(2026, 3, 5, 9, 7) << now << "09:07";
        // Exactly 24 hours earlier: the calendar day counts, not the time elapsed.
        QTest::newRow("same clock time yesterday") << _local(2026, 3, 4, 15, 30) << now << "04.03 15:30";
        QTest::newRow("UTC time today") << _utc(2026, 3, 5, 4, 7) << now << "09:07";
        // 19:30 UTC on the 4th is 00:30 on the 5th locally, which is today; the next row, 18:59
        // UTC, is still yesterday at 23:59.
        QTest::newRow("UTC of the previous day that is today locally")
            << _utc(2026, 3, 4, 19, 30) << now << "00:30";
        QTest::newRow("last local minute of yesterday") << _utc(2026, 3, 4, 18, 59) << now << "04.03 23:59";
        // The year takes part in the comparison although it is not shown, so this is not mistaken
        // for today.
        QTest::newRow("same day of another year") << _local(2025, 3, 5, 9, 7) << now << "05.03 09:07";
        QTest::newRow("tomorrow") << _local(2026, 3, 6, 8, 0) << now << "06.03 08:00";
        // "now" is converted to local time too: 20:00 UTC on the 4th is 01:00 on the 5th, the day
        // of the time shown.
        QTest::newRow("now given in UTC") << _local(2026, 3, 5, 1, 0) << _utc(2026, 3, 4, 20, 0) << "01:00";
        QTest::newRow("invalid") << QDateTime() << now << "";
    }
    void formatShortDateTime() {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::formatShortDateTime(time, now), expected);
    }

    void formatTime_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << _local(2026, 3, 5, 9, 7) << "09:07";
        QTest::newRow("midnight") << _local(2026, 3, 5) << "00:00";
        QTest::newRow("UTC") << _utc(2026, 3, 5, 18, 59) << "23:59";
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void formatTime() {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::formatTime(time), expected);
    }

    void parseDate_data() {
        QTest::addColumn<QJsonValue>("value");
        // An invalid QDateTime in this column stands for "no value expected".
        QTest::addColumn<QDateTime>("expected"); // invalid: nothing
        QTest::addColumn<int>("timeSpec");
        // Text without a zone is taken as local time, so the day a bare date names does not shift
        // when it is shown.
        QTest::newRow("bare date is local midnight")
            << QJsonValue("2026-03-05") << _local(2026, 3, 5) << int(Qt::LocalTime);
        QTest::newRow("Z is UTC") << QJsonValue("2026-03-05T09:07:00.000Z") << _utc(2026, 3, 5, 9, 7)
                                  << int(Qt::UTC);
        QTest::newRow("Z without milliseconds")
            << QJsonValue("2026-03-04T19:00:00Z") << _utc(2026, 3, 4, 19) << int(Qt::UTC);
        QTest::newRow("milliseconds kept")
            << QJsonValue("2026-03-05T09:07:00.123Z") << _utc(2026, 3, 5, 9, 7, 0, 123) << int(Qt::UTC);
        // The offset is applied and not kept: 09:07 at +03:00 becomes 06:07 with the UTC time
        // spec.
        QTest::newRow("offset becomes UTC")
            << QJsonValue("2026-03-05T09:07:00+03:00") << _utc(2026, 3, 5, 6, 7) << int(Qt::UTC);
        QTest::newRow("no zone is local")
            << QJsonValue("2026-03-05T09:07:00") << _local(2026, 3, 5, 9, 7) << int(Qt::LocalTime);
        QTest::newRow("space separator")
            << QJsonValue("2026-03-05 09:07:00") << _local(2026, 3, 5, 9, 7) << int(Qt::LocalTime);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QDateTime() << 0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QDateTime() << 0;
        QTest::newRow("empty text") << QJsonValue("") << QDateTime() << 0;
        QTest::newRow("unreadable text") << QJsonValue("yesterday") << QDateTime() << 0;
        // A well-formed date that is not in the calendar is refused, not carried over into March.
        QTest::newRow("no such day") << QJsonValue("2026-02-30") << QDateTime() << 0;
        QTest::newRow("number") << QJsonValue(42) << QDateTime() << 0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"date", "2026-03-05"}}) << QDateTime() << 0;
    }
    void parseDate() {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        QFETCH(int, timeSpec);
        const std::optional<QDateTime> got = kestrova::parseDate(value);
        QCOMPARE(got.has_value(), expected.isValid());
        // Rows that expect nothing end here; the comparison above has already confirmed that both
        // sides agree.
        if (!got) return;
        QCOMPARE(*got, expected);
        // QDateTime compares moments, so 09:07 local equals 04:07 UTC; the time spec needs this
        // check of its own.
        QCOMPARE(int(got->timeSpec()), timeSpec);
    }

    void humanDate_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("year");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("expected");
        const QDateTime d = _local(2026, 3, 7, 9, 5);
        QTest::newRow("day and month") << d << false << false << _months << "7 Mar";
        QTest::newRow("with time") << d << true << false << _months << "7 Mar 09:05";
        QTest::newRow("with year") << d << false << true << _months << "7 Mar 2026";
        QTest::newRow("year before time") << d << true << true << _months << "7 Mar 2026 09:05";
        QTest::newRow("last day of january") << _local(2026, 1, 31) << false << false << _months << "31 Jan";
        QTest::newRow("december") << _local(2026, 12, 1) << false << false << _months << "1 Dec";
        // 23:30 UTC on 6 March is 04:30 on the 7th locally, and the day shown has to follow.
        QTest::newRow("UTC before midnight is the next local day")
            << _utc(2026, 3, 6, 23, 30) << true << false << _months << "7 Mar 04:30";
        // Names are used exactly as split at the commas: the third piece is " c", which gives two
        // spaces after the 7.
        QTest::newRow("names kept untrimmed") << d << false << false << "a, b, c,d,e,f,g,h,i,j,k,l"
                                              << "7  c";
        // Without exactly twelve names no month can be matched reliably, so the two-digit number
        // stands in, even though a third name exists here.
        QTest::newRow("eleven names give the number")
            << d << false << false << "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov"
            << "7 03";
        // A single word without commas, such as a text key left untranslated, is handled the same
        // way and does not appear in the date.
        QTest::newRow("one piece gives the number") << d << true << true << "home_months"
                                                    << "7 03 2026 09:05";
        QTest::newRow("invalid") << QDateTime() << true << true << _months << "";
    }
    void humanDate() {
        QFETCH(QDateTime, date);
        QFETCH(bool, time);
        QFETCH(bool, year);
        QFETCH(QString, months);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::humanDate(date, time, year, months), expected);
    }

    void iso_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded month and day") << QDate(2026, 3, 5) << "2026-03-05";
        QTest::newRow("last day") << QDate(2026, 12, 31) << "2026-12-31";
        // Month and day are padded to two digits but the year is not, so text order matches date
        // order only among years of equal length.
        QTest::newRow("year unpadded") << QDate(987, 1, 2) << "987-01-02";
        QTest::newRow("invalid") << QDate() << "";
    }
    void iso() {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::_iso(date), expected);
    }

    void isoOfDateTimeUsesLocalDay() {
        // Local midnight of 5 March is still 4 March in UTC.
        QCOMPARE(kestrova::_iso(_utc(2026, 3, 4, 19, 0)), QStringLiteral("2026-03-05"));
        // The first and the last millisecond of a local day must both give that day.
        QCOMPARE(kestrova::_iso(_local(2026, 3, 5)), QStringLiteral("2026-03-05"));
        QCOMPARE(kestrova::_iso(_local(2026, 3, 5, 23, 59, 59, 999)), QStringLiteral("2026-03-05"));
        QCOMPARE(kestrova::_iso(QDateTime()), QString());
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
