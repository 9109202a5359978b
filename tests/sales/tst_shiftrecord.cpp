// The shift record's readers, the texts at the end of the list's rows and of the shift screen's
// difference row, and what the money dialog makes of typed texts.
#include "core/Format.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/shifts/MoneyDialog.h"
#include "sales/shifts/ShiftRecord.h"
#include "sales/shifts/ShiftScreen.h"
#include "sales/shifts/ShiftsList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;

namespace {

// Text that fails to parse, or whose top level is not an object, becomes an empty object. A typo
// in a row's JSON therefore shows up as missing fields, not as a parse error.
QJsonObject _json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

const QString _uzs = QStringLiteral("UZS");

} // namespace

// QTest columns hold their values through the meta-type system, so both optionals are declared
// here, at global scope and ahead of the addColumn and QFETCH calls that use them.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestShiftRecord : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the data functions, which already call tr and formatMoney while
    // building their rows, so expected and actual texts come out in the same language.
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    // The difference is counted minus expected: 500 against 2000 gives -1500. An empty optional
    // means that one side is unknown, which must stay distinct from a difference of 0.
    void difference_data() {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<std::optional<double>>("difference");
        // The value is wrapped explicitly because QTest checks that its type matches the column's;
        // a bare 1500 would be an int.
        QTest::newRow("over") << R"({"countedCash": 3500, "expectedCash": 2000})"
                              << std::optional<double>(1500);
        QTest::newRow("short, as texts")
            << R"({"countedCash": "500", "expectedCash": "2000"})" << std::optional<double>(-1500);
        QTest::newRow("exact") << R"({"countedCash": 0, "expectedCash": 0})" << std::optional<double>(0);
        QTest::newRow("counted null")
            << R"({"countedCash": null, "expectedCash": 2000})" << std::optional<double>();
        QTest::newRow("expected missing") << R"({"countedCash": 2000})" << std::optional<double>();
    }
    void difference() {
        QFETCH(QString, shift);
        QFETCH(std::optional<double>, difference);
        QCOMPARE(shiftDifference(_json(shift.toUtf8().constData())), difference);
    }

    // When both keys are present the first one wins, so "700" is taken over 1. A null total counts
    // as absent and falls through to the second key, giving 40.
    void readers() {
        const QJsonObject detail = _json(R"({"cashSalesTotal": "700", "cashSales": 1, "expenses": 40,
                                            "expensesTotal": null, "orders": [{}, {}, {}], "status": "closed"})");
        QCOMPARE(shiftMoney(detail, "cashSalesTotal", "cashSales"), std::optional<double>(700));
        QCOMPARE(shiftMoney(detail, "expensesTotal", "expenses"), std::optional<double>(40));
        QCOMPARE(shiftMoney(detail, "supplierPaymentsTotal", "supplierPayments"), std::optional<double>());
        QCOMPARE(shiftOrdersCount(detail), 3);
        // A stated ordersCount, even as text, goes before the length of the orders array: 2 here,
        // although the array holds one entry.
        QCOMPARE(shiftOrdersCount(_json(R"({"ordersCount": "2", "orders": [{}]})")), 2);
        QCOMPARE(shiftOrdersCount(QJsonObject()), 0);
        QVERIFY(!shiftOpen(detail));
        // A record without a status counts as not open; the "no status: closed" row of the list
        // relies on the same rule.
        QVERIFY(!shiftOpen(QJsonObject()));
        QVERIFY(shiftOpen(_json(R"({"status": "open"})")));
        QCOMPARE(shiftPerson(_json(R"({"openedBy": {"name": "Aziz"}})"), "openedBy"),
                 std::optional<QString>("Aziz"));
        // The person is read from the nested object's name; a plain string in its place gives no
        // name.
        QCOMPARE(shiftPerson(_json(R"({"openedBy": "Aziz"})"), "openedBy"), std::optional<QString>());
    }

    // The end of a list row: the open mark, the signed difference in its colour, or nothing.
    void listRowEnd_data() {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Both amounts are present and differ by 4, yet the open mark wins over the difference.
        // The qualified kestrova::tr is needed because plain tr would find QObject::tr inside this
        // class.
        QTest::newRow("open") << R"({"status": "open", "countedCash": 5, "expectedCash": 1})"
                              << kestrova::tr("shift_open") << shiftColors().open;
        QTest::newRow("exact: grey, no sign")
            << R"({"status": "closed", "countedCash": 2000, "expectedCash": 2000})" << formatMoney(0.0, _uzs)
            << theme().colors.textSecondary;
        // The list shows a surplus in the colour of an open shift, while the shift screen uses its
        // separate colour for over.
        QTest::newRow("1500 over") << R"({"status": "closed", "countedCash": 3500, "expectedCash": 2000})"
                                   << withPlus(formatMoney(1500.0, _uzs)) << shiftColors().open;
        // A negative amount brings its own minus from formatMoney, so withPlus is applied to
        // surpluses alone.
        QTest::newRow("1500 short") << R"({"status": "closed", "countedCash": 500, "expectedCash": 2000})"
                                    << formatMoney(-1500.0, _uzs) << shiftColors().under;
        QTest::newRow("no status: closed") << R"({"countedCash": 1, "expectedCash": 1})"
                                           << formatMoney(0.0, _uzs) << theme().colors.textSecondary;
        // With no difference to show, the text is empty and the colour stays a default, invalid
        // QColor.
        QTest::newRow("counted missing")
            << R"({"status": "closed", "expectedCash": 2000})" << QString() << QColor();
        QTest::newRow("expected null")
            << R"({"status": "closed", "countedCash": 1, "expectedCash": null})" << QString() << QColor();
    }
    void listRowEnd() {
        QFETCH(QString, shift);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const ShiftRowEnd end = shiftRowEnd(_json(shift.toUtf8().constData()), _uzs);
        QCOMPARE(end.text, text);
        QCOMPARE(end.color, color);
    }

    // The shift screen's difference row: exact in green with its word, over in orange, short in red.
    void screenDifference_data() {
        QTest::addColumn<double>("difference");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Unlike the list, which shows an exact count in grey without a word, this row adds the
        // word and uses the open colour.
        QTest::newRow("exact") << 0.0
                               << formatMoney(0.0, _uzs) + QString::fromUtf8(" · ") +
                                      kestrova::tr("st_shift_exact")
                               << shiftColors().open;
        QTest::newRow("2000 over") << 2000.0 << withPlus(formatMoney(2000.0, _uzs)) << shiftColors().over;
        QTest::newRow("2000 short") << -2000.0 << formatMoney(-2000.0, _uzs) << shiftColors().under;
    }
    void screenDifference() {
        QFETCH(double, difference);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const auto [shown, shownColor] = ShiftScreen::differenceText(difference, _uzs);
        QCOMPARE(shown, text);
        QCOMPARE(shownColor, color);
    }

    // What "save" of the desktop dialog makes of the field's text.
    void desktopText_data() {
        using Kind = MoneyReading::Kind;
        QTest::addColumn<QString>("text");
        // The kind travels as an int, which QTest can store and print without the enum being
        // registered.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("amount");
        QTest::newRow("empty") << "" << int(Kind::nothing) << qint64(0);
        QTest::newRow("spaces") << "   " << int(Kind::nothing) << qint64(0);
        // A typed 0 is a real amount, unlike an empty field, though both rows carry the amount 0;
        // the kind tells them apart.
        QTest::newRow("0 closes with 0") << "0" << int(Kind::amount) << qint64(0);
        QTest::newRow("grouped") << " 1 234 567 " << int(Kind::amount) << qint64(1234567);
        QTest::newRow("a point") << "12.5" << int(Kind::refused) << qint64(0);
        QTest::newRow("a comma") << "12,5" << int(Kind::refused) << qint64(0);
        // Letters among digits are refused, not stripped, so "1e3" can become neither 13 nor 1000.
        // Text without a digit, such as "abc", reads as nothing.
        QTest::newRow("an exponent") << "1e3" << int(Kind::refused) << qint64(0);
        QTest::newRow("a minus") << "-500" << int(Kind::refused) << qint64(0);
        QTest::newRow("letters only: as empty") << "abc" << int(Kind::nothing) << qint64(0);
        // The qint64 maximum itself is still accepted; the next row's extra digit overflows and
        // must be reported as too large, not wrapped or cut.
        QTest::newRow("the largest amount")
            << "9223372036854775807" << int(Kind::amount) << std::numeric_limits<qint64>::max();
        QTest::newRow("one digit more") << "92233720368547758070" << int(Kind::tooLarge) << qint64(0);
    }
    void desktopText() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(qint64, amount);
        const MoneyReading reading = readMoneyText(text);
        QCOMPARE(int(reading.kind), kind);
        QCOMPARE(reading.amount, amount);
    }

    // The phone field after an edit: regrouped, empty for 0, the edit undone past the largest amount.
    void phoneText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("shown");
        QTest::newRow("letters dropped") << "12a3" << std::optional<QString>("123");
        QTest::newRow("grouped") << "1234567" << std::optional<QString>("1 234 567");
        // The phone field drops the point and keeps the digits, so 12.5 turns into 125, where the
        // desktop reading refuses the same text.
        QTest::newRow("a point dropped") << "12.5" << std::optional<QString>("125");
        QTest::newRow("0 empties") << "0" << std::optional<QString>("");
        QTest::newRow("000 empties") << "000" << std::optional<QString>("");
        // An empty optional asks for the edit to be undone, while an empty string, as for 0,
        // clears the field. Twenty nines exceed the qint64 range.
        QTest::newRow("too large") << "99999999999999999999" << std::optional<QString>();
    }
    void phoneText() {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, shown);
        QCOMPARE(regroupMoneyText(typed), shown);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its meta-object code compiled in the same unit.
QTEST_MAIN(TestShiftRecord)
#include "tst_shiftrecord.moc"
