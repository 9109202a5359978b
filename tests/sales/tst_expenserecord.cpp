// The readings the expense screens share: the category list answer, a row's second line, the
// amount as typed, and the months of the desktop page.
#include "sales/expenses/ExpenseRecord.h"

#include "core/Language.h"
#include "core/Tr.h"

#include <QJsonArray>
#include <QtTest>

using namespace kestrova;

// Checks the functions that turn JSON answers, typed text and dates into what the expense screens
// show. They are called directly with no server or window, and most tests are tables of an input
// and its exact output. The one state they touch is the interface language, which the month label
// test sets itself.
class TestExpenseRecord : public QObject {
    Q_OBJECT
private slots:
    void categories_data() {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("texts, repeats and order kept")
            << QJsonValue(QJsonArray{"Такси", "Аренда", "Такси"}) << QStringList{"Такси", "Аренда", "Такси"};
        // "category" wins when both keys are present. The object with neither is dropped instead
        // of leaving an empty name, so three objects give two categories.
        QTest::newRow("objects: category, else name, else nothing")
            << QJsonValue(QJsonArray{QJsonObject{{"category", "A"}, {"name", "x"}},
                                     QJsonObject{{"name", "B"}}, QJsonObject{{"id", 1}}})
            << QStringList{"A", "B"};
        // Numbers and booleans become text, also inside an object, while "" and null disappear:
        // five values give three.
        QTest::newRow("other values in their text form, empty ones dropped")
            << QJsonValue(QJsonArray{12, true, "", QJsonValue::Null, QJsonObject{{"category", 7}}})
            << QStringList{"12", "true", "7"};
        // A list wrapped in an object is not unwrapped; the result is empty rather than an error.
        QTest::newRow("not a list") << QJsonValue(QJsonObject{{"data", QJsonArray{"A"}}}) << QStringList{};
    }
    void categories() {
        QFETCH(QJsonValue, answer);
        QFETCH(QStringList, categories);
        QCOMPARE(expenseCategories(answer), categories);
    }

    void subtitle_data() {
        QTest::addColumn<QJsonValue>("date");
        QTest::addColumn<QJsonValue>("notes");
        QTest::addColumn<QString>("text");
        QTest::newRow("notes null: the day only")
            << QJsonValue("2026-03-05") << QJsonValue(QJsonValue::Null) << "05.03.2026";
        // Null and "" differ here: only null leaves out the separator, and with "" its trailing
        // space stays too.
        QTest::newRow("empty notes: the day and the dot")
            << QJsonValue("2026-03-05") << QJsonValue("") << QString::fromUtf8("05.03.2026 · ");
        QTest::newRow("notes") << QJsonValue("2026-11-25") << QJsonValue("Курьер")
                               << QString::fromUtf8("25.11.2026 · Курьер");
        // A date that cannot be read gives an empty day, but the notes still bring their
        // separator.
        QTest::newRow("no day, notes")
            << QJsonValue("soon") << QJsonValue("Курьер") << QString::fromUtf8(" · Курьер");
        QTest::newRow("no day, no notes")
            << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Null) << "";
    }
    void subtitle() {
        QFETCH(QJsonValue, date);
        QFETCH(QJsonValue, notes);
        QFETCH(QString, text);
        QJsonObject row{{"notes", notes}};
        // Undefined stands for a row without the key, so nothing is inserted.
        if (!date.isUndefined()) row.insert("date", date);
        QCOMPARE(expenseSubtitle(row), text);
    }

    void amountText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seven digits") << "1234567"
                                      << "1 234 567";
        QTest::newRow("letters and spaces") << "ab c"
                                            << "";
        QTest::newRow("only zeros") << "000"
                                    << "";
        // Spaces go first and then the leading zeros: "0012 500" becomes 12500 and is shown as "12
        // 500".
        QTest::newRow("leading zeros of a paste") << "0012 500"
                                                  << "12 500";
        // This is "1 234" with a 5 typed at its end; the old space must not fix the new grouping.
        QTest::newRow("regrouped again") << "1 2345"
                                         << "12 345";
        // The grouping works for more digits than an amount may have. Nothing is cut or rounded,
        // so the user sees what was typed until the save refuses it.
        QTest::newRow("past the largest amount, kept") << "99999999999999999999"
                                                       << "99 999 999 999 999 999 999";
    }
    void amountText() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(expenseAmountText(typed), shown);
    }

    void monthEnds_data() {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("last");
        QTest::newRow("31 days") << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("30 days") << QDate(2026, 4, 1) << QDate(2026, 4, 30);
        QTest::newRow("February") << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        // 2024 has a 29 February, so a fixed length per month would fail here.
        QTest::newRow("February of a leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    }
    void monthEnds() {
        QFETCH(QDate, month);
        QFETCH(QDate, last);
        QCOMPARE(expenseMonthEnd(month), last);
    }

    void monthChoicesInMay() {
        // The day within the month does not matter: the 20th still gives the 1st of May as the
        // first choice.
        const QList<QDate> months = expenseMonthChoices(QDate(2026, 5, 20));
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.first(), QDate(2026, 5, 1));
        QCOMPARE(months.at(4), QDate(2026, 1, 1));
        // Newest first, the list steps over the year's end between index 4 and 5 and finishes at
        // index 11, June 2025.
        QCOMPARE(months.at(5), QDate(2025, 12, 1));
        QCOMPARE(months.last(), QDate(2025, 6, 1));
    }

    void monthLabel() {
        setLanguage(QStringLiteral("en"));
        QCOMPARE(expenseMonthLabel(QDate(2026, 1, 1)), QString("January 2026"));
        setLanguage(QStringLiteral("ru"));
        // The month stands alone, so Russian needs the nominative "Декабрь", not the genitive used
        // in full dates.
        QCOMPARE(expenseMonthLabel(QDate(2025, 12, 1)), QString::fromUtf8("Декабрь 2025"));
    }
};

// The moc output is included below because the test class is declared in this .cpp file.
QTEST_MAIN(TestExpenseRecord)
#include "tst_expenserecord.moc"
