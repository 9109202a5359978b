// The pure rules of the AI views: the insights of the desktop AI tab built from the plan, the two
// weeks of product sales and the dead stock; the figure texts; the week before; the paragraphs
// and the days-left colours of the AI insight dialog.
#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "dashboards/ai/AiDialog.h"
#include "dashboards/ai/AiRules.h"
#include "shell/kit/Tone.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;

namespace {

// Turns the inline JSON of a test row into an object. Malformed text parses to a null document
// whose object() is empty, so a typo in a row shows up as missing insights, not as a parse error.
QJsonObject _obj(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QList<QJsonObject> _rows(const char* json) {
    return asList(QJsonDocument::fromJson(QByteArray(json)).array());
}

// Names the icon with a word so that the expected lines stay readable. No expected line holds a
// question mark, so an icon outside these four makes the comparison fail.
QString _icon(char16_t icon) {
    if (icon == InsightIcons::urgent()) return QStringLiteral("urgent");
    if (icon == InsightIcons::stockLow()) return QStringLiteral("low");
    if (icon == InsightIcons::growth()) return QStringLiteral("growth");
    if (icon == InsightIcons::idle()) return QStringLiteral("idle");
    return QStringLiteral("?");
}

// One line per insight: tone, icon, title, the evidence values, the advice and the tab.
QString _line(const Insight& in) {
    // Only the values are joined here; the labels paired with them are compared in
    // textsOfTheRules.
    QStringList values;
    for (const auto& pair : in.evidence)
        values << pair.second;
    // mid(5) cuts the first five characters off the tone's name, which leaves the bare word the
    // expected lines begin with, such as "danger" or "info".
    return toneName(in.tone).mid(5) + QLatin1Char(' ') + _icon(in.icon) + QStringLiteral(" | ") + in.title +
           QStringLiteral(" | ") + values.join(QStringLiteral("; ")) + QStringLiteral(" | ") + in.advice +
           QStringLiteral(" | ") + in.tab;
}

} // namespace

class TestAiRules : public QObject {
    Q_OBJECT
private slots:
    // Titles, advice and labels are compared as English text below, so the language has to be set
    // before the first test runs.
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    // Every input is JSON text. An empty plan or dead text stands for a service that did not
    // answer, while the two weeks are lists throughout and use "[]" for no rows. The expected
    // lines are in the order in which the insights must come.
    void buildInsights_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("thisWeek");
        QTest::addColumn<QString>("lastWeek");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<QStringList>("expected");
        // The advice for an item that runs out when suggestedQty is missing or 0; a positive
        // quantity gives the "Order 12 pcs" sentence instead.
        const QString watch = QStringLiteral("Watch the stock and order when it reaches the reorder point.");
        const QString grow = QStringLiteral("Check the stock and the price: demand may keep growing.");
        const QString idle = QStringLiteral("Offer a discount, make a bundle or move it to another location.");

        QTest::newRow("nothing answered") << "" << "[]" << "[]" << "" << QStringList{};
        // The item is below its reorder point with one day left, yet an average of 0 sales a day
        // keeps it out.
        QTest::newRow("below the reorder point without sales") << R"({"items": [ {"name": "A", "avgDailySales": 0, "belowReorder": true, "daysUntilStockout": 1}]})"
                                                                 << "[]" << "[]" << "" << QStringList{};
        // The limit of seven days is inclusive: A at 7 stays, B at 7.5 goes. A has no
        // reorderPoint, which reads as 0 pcs in the third value.
        QTest::newRow("seven days is kept, 7.5 is not") << R"({"items": [ {"name": "A", "avgDailySales": 0.1, "belowReorder": false, "daysUntilStockout": 7, "stock": 1}, {"name": "B", "avgDailySales": 0.1, "belowReorder": false, "daysUntilStockout": 7.5}]})"
            << "[]" << "[]" << ""
            << QStringList{"warning low | Running out: A | 1 pcs; 0.1 pcs; 0 pcs; ≈ 7 | " + watch + " | inventory"};
        // B comes first although it is listed second, because 2 days are fewer than 2.5. Its
        // numbers arrive as text ("1.5", "3") and still count. The reorder point of 6.25 is shown
        // with one decimal as 6.3.
        QTest::newRow("at 2 urgent, at 2.5 not") << R"({"items": [ {"name": "A", "avgDailySales": 2, "daysUntilStockout": 2.5, "stock": 5, "reorderPoint": 6.25, "suggestedQty": 12}, {"name": "B", "avgDailySales": "1.5", "daysUntilStockout": 2, "stock": "3", "suggestedQty": 0}]})"
            << "[]" << "[]" << ""
            << QStringList{"danger urgent | Running out: B | 3 pcs; 1.5 pcs; 0 pcs; ≈ 2 | " + watch + " | inventory",
                           "warning low | Running out: A | 5 pcs; 2 pcs; 6.3 pcs; ≈ 2.5 | Order 12 pcs so that it "
                           "does not run out. | inventory"};
        // A null day count on an item below its reorder point is taken as 0 days, so M passes N,
        // which has 1 day left and is listed before it.
        QTest::newRow("below the reorder point without a day count ranks first") << R"({"items": [ {"name": "N", "avgDailySales": 1, "daysUntilStockout": 1}, {"name": "M", "avgDailySales": 1, "belowReorder": true, "daysUntilStockout": null}]})"
            << "[]" << "[]" << ""
            << QStringList{"danger urgent | Running out: M | 0 pcs; 1 pcs; 0 pcs; ≈ 0 | " + watch + " | inventory",
                           "danger urgent | Running out: N | 0 pcs; 1 pcs; 0 pcs; ≈ 1 | " + watch + " | inventory"};
        // The days are 5, 1, 3, 6 and 3. Sorted, that is P2, then P3 and P5 with 3 each, and P1
        // and P4 are cut. P3 stays ahead of P5 only if equal days keep their incoming order. The
        // entry that is not an object is passed over.
        QTest::newRow("five qualify: the three soonest, ties in the service's order") << R"({"items": [ {"name": "P1", "avgDailySales": 1, "daysUntilStockout": 5}, {"name": "P2", "avgDailySales": 1, "daysUntilStockout": 1}, {"name": "P3", "avgDailySales": 1, "daysUntilStockout": 3}, {"name": "P4", "avgDailySales": 1, "daysUntilStockout": 6}, {"name": "P5", "avgDailySales": 1, "daysUntilStockout": 3}, "not an item"]})"
            << "[]" << "[]" << ""
            << QStringList{"danger urgent | Running out: P2 | 0 pcs; 1 pcs; 0 pcs; ≈ 1 | " + watch + " | inventory",
                           "warning low | Running out: P3 | 0 pcs; 1 pcs; 0 pcs; ≈ 3 | " + watch + " | inventory",
                           "warning low | Running out: P5 | 0 pcs; 1 pcs; 0 pcs; ≈ 3 | " + watch + " | inventory"};

        // A grows from 8 to 10, 25 %, and D from 5 to 6, exactly 20 %, so the limit is inclusive.
        // B reaches 12.5 %. C goes from 500 to 598, 19.6 %, which would pass if it were rounded to
        // 20 before the comparison.
        QTest::newRow("growth of 20 % on the unrounded figure") << "" << R"([ {"productId": "a", "name": "A", "quantity": 10}, {"productId": "b", "name": "B", "quantity": 9}, {"productId": "c", "name": "C", "quantity": 598}, {"productId": "d", "name": "D", "quantity": 6}])"
            << R"([{"productId": "a", "quantity": 8}, {"productId": "b", "quantity": 8}, {"productId": "c", "quantity": 500}, {"productId": "d", "quantity": 5}])"
            << ""
            << QStringList{"success growth | Demand grows: A | 10 pcs; 8 pcs; +25% | " + grow + " | products",
                           "success growth | Demand grows: D | 6 pcs; 5 pcs; +20% | " + grow + " | products"};
        // X has no row last week and Y had 0, so neither has a base to grow from; W stays at 1. Z
        // goes from 1 to 2, and its productId is the number 7 in one list and the text "7" in the
        // other, so ids have to match across both forms.
        QTest::newRow("new this week, sold once, sold as before") << "" << R"([ {"productId": "x", "name": "X", "quantity": 5}, {"productId": "y", "name": "Y", "quantity": 1}, {"productId": "w", "name": "W", "quantity": 1}, {"productId": 7, "name": "Z", "quantity": 2}])"
            << R"([{"productId": "y", "quantity": 0}, {"productId": "w", "quantity": 1}, {"productId": "7", "quantity": 1}])"
            << ""
            << QStringList{"success growth | Demand grows: Z | 2 pcs; 1 pcs; +100% | " + grow + " | products"};
        // The second row of "a" counts, so A goes from 2 to 3, +50 %; with the first row's 9 it
        // would have fallen. C grows by 30 % and is cut as the third: the rank follows the
        // percentage, not the quantity, where C leads with 13.
        QTest::newRow("three grow: the two fastest; a later row of last week replaces an earlier one") << "" << R"([ {"productId": "a", "name": "A", "quantity": 3}, {"productId": "b", "name": "B", "quantity": 4}, {"productId": "c", "name": "C", "quantity": 13}])"
            << R"([{"productId": "a", "quantity": 9}, {"productId": "a", "quantity": 2}, {"productId": "b", "quantity": 2}, {"productId": "c", "quantity": 10}])"
            << ""
            << QStringList{"success growth | Demand grows: B | 4 pcs; 2 pcs; +100% | " + grow + " | products",
                           "success growth | Demand grows: A | 3 pcs; 2 pcs; +50% | " + grow + " | products"};

        // Z has the largest sum, 900, but nothing in stock. Of the rest C with 700 and A with 500
        // are kept and D with 100 is cut. C has no daysIdle, so its line has two values where A's
        // has three.
        QTest::newRow("dead stock: none in stock skipped, the two largest sums") << "" << "[]" << "[]" << R"({"items": [ {"name": "Z", "qty": 0, "frozenSum": 900, "daysIdle": 200}, {"name": "A", "qty": 3, "frozenSum": 500, "daysIdle": 90}, {"name": "D", "qty": "4", "frozenSum": 100, "daysIdle": null}, {"name": "C", "qty": 1, "frozenSum": 700}]})"
            << QStringList{"info idle | Not selling: C | 1 pcs; " + money(700) + " | " + idle + " | products",
                           "info idle | Not selling: A | 3 pcs; " + money(500) + "; 90 | " + idle + " | products"};
        // A frozen sum of 0 leaves the money value out altogether, so only the quantity and the 40
        // idle days remain.
        QTest::newRow("dead stock without frozen money") << "" << "[]" << "[]"
            << R"({"items": [{"name": "B", "qty": 2, "frozenSum": 0, "daysIdle": 40}]})"
            << QStringList{"info idle | Not selling: B | 2 pcs; 40 | " + idle + " | products"};

        // One insight of each rule fixes the order of the groups. The idle item has neither frozen
        // money nor a day count, so its quantity is the only evidence left.
        QTest::newRow("the order: runs out, grows, idle") << R"({"items": [ {"name": "S", "avgDailySales": 1, "daysUntilStockout": 4}]})"
            << R"([{"productId": "g", "name": "G", "quantity": 4}])" << R"([{"productId": "g", "quantity": 2}])"
            << R"({"items": [{"name": "I", "qty": 1, "frozenSum": 0}]})"
            << QStringList{"warning low | Running out: S | 0 pcs; 1 pcs; 0 pcs; ≈ 4 | " + watch + " | inventory",
                           "success growth | Demand grows: G | 4 pcs; 2 pcs; +100% | " + grow + " | products",
                           "info idle | Not selling: I | 1 pcs | " + idle + " | products"};
    }
    void buildInsights() {
        QFETCH(QString, plan);
        QFETCH(QString, thisWeek);
        QFETCH(QString, lastWeek);
        QFETCH(QString, dead);
        QFETCH(QStringList, expected);
        // Keeps "no answer" apart from an empty answer: empty text becomes nullopt, any other text
        // an object.
        const auto map = [](const QString& json) -> std::optional<QJsonObject> {
            if (json.isEmpty()) return std::nullopt;
            return _obj(json.toUtf8().constData());
        };
        // The namespace has to be written out, because inside the class the plain name finds the
        // test slot buildInsights and hides the function under test.
        const QList<Insight> insights = kestrova::buildInsights(map(plan), _rows(thisWeek.toUtf8().constData()),
                                                                _rows(lastWeek.toUtf8().constData()), map(dead));
        QStringList lines;
        for (const Insight& in : insights)
            lines << _line(in);
        // Comparing whole lists checks the number and the order of the insights along with their
        // texts.
        QCOMPARE(lines, expected);
    }

    // The evidence labels and the sentence of each rule.
    void textsOfTheRules() {
        // The inputs need rounding on purpose: 2.46 days must read as 2.5, and growth from 3 to 4,
        // 33.3 %, as 33 %.
        const QList<Insight> insights = kestrova::buildInsights(
            _obj(R"({"items": [{"name": "S", "avgDailySales": 1, "daysUntilStockout": 2.46}]})"),
            _rows(R"([{"productId": "g", "name": "G", "quantity": 4}])"), _rows(R"([{"productId": "g", "quantity": 3}])"),
            _obj(R"({"items": [{"name": "I", "qty": 1, "frozenSum": 5, "daysIdle": 61}]})"));
        // QCOMPARE leaves the test when it fails, so a shorter list never reaches the index reads
        // below.
        QCOMPARE(insights.size(), 3);
        QCOMPARE(insights[0].text, QString("At the current sales the stock lasts about 2.5 days."));
        QCOMPARE(insights[0].actionLabel, QString("Open stock"));
        QCOMPARE(insights[0].evidence.at(0).first, QString("In stock"));
        QCOMPARE(insights[0].evidence.at(3).first, QString("Days left"));
        QCOMPARE(insights[1].text, QString("33% more sold this week than the week before."));
        QCOMPARE(insights[1].evidence.at(2), qMakePair(QString("Growth"), QString("+33%")));
        QCOMPARE(insights[2].evidence.at(1).first, QString("Tied up"));
        QCOMPARE(insights[2].evidence.at(2).first, QString("Days without sales"));
        QCOMPARE(insights[2].actionLabel, QString("Open products"));
    }

    // A whole value is written without decimals, any other value with exactly one.
    void figureText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("twelve point zero") << 12.0 << "12";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("rounded to one decimal") << 2.46 << "2.5";
        QTest::newRow("one decimal") << 2.5 << "2.5";
        QTest::newRow("a half of a tenth, away from zero") << 1.05 << "1.1";
        // Whether decimals are dropped depends on the value before rounding: 7.96 is not whole, so
        // it keeps its decimal and reads 8.0, not 8.
        QTest::newRow("rounds up to a whole") << 7.96 << "8.0";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("large") << 1234567.0 << "1234567";
    }
    void figureText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(kestrova::figureText(value), text);
    }

    // The week before ends at 23:59:59 of the day before this week's range begins.
    void prevWeekTouchesThisWeek() {
        // The moment is passed in, so the result does not depend on the day the test runs. Seven
        // days back from 31 March is 24 March, where this week begins; the week before covers the
        // seven days from 17 to 23 March.
        const QDateTime now(QDate(2026, 3, 31), QTime(10, 0));
        const QJsonObject before = prevWeek(now);
        const QJsonObject week = lastDays(7, {}, now);
        // The ranges are written in UTC; turning them back into local time lets the expected
        // values be plain local midnights.
        const auto local = [](const QJsonValue& v) {
            return QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toLocalTime();
        };
        QCOMPARE(local(before.value("from")), QDateTime(QDate(2026, 3, 17), QTime(0, 0)));
        QCOMPARE(local(before.value("to")), QDateTime(QDate(2026, 3, 23), QTime(23, 59, 59)));
        // The end is a whole second with its milliseconds at zero.
        QVERIFY(before.value("to").toString().endsWith(".000Z"));
        QCOMPARE(local(week.value("from")), QDateTime(QDate(2026, 3, 24), QTime(0, 0)));
        // QJsonObject keeps its keys sorted, so this checks that there is nothing besides the two
        // ends, whatever order they were set in.
        QCOMPARE(before.keys(), (QStringList{"from", "to"}));
    }

    void paragraphs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // Two or more line feeds in a row separate pieces, a single one stays inside its piece.
        // The piece of three blanks is empty after trimming and is dropped.
        QTest::newRow("runs of line feeds and a blank piece")
            << "first\n\n\nsecond\nthird\n\n   \n\n" << QStringList{"first", "second\nthird"};
        QTest::newRow("one line feed stays inside") << "one\ntwo" << QStringList{"one\ntwo"};
        QTest::newRow("pieces trimmed") << "  a  \n\nb " << QStringList{"a", "b"};
        // Empty text gives no piece at all, not one empty piece.
        QTest::newRow("empty") << "" << QStringList{};
    }
    void paragraphs() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(AiDialog::paragraphs(text), pieces);
    }

    // Inventory is bad below 3 days, a warning from 3 to just under 7 and plain ink from 7.
    // Purchases are stricter: bad below 7 and still a warning at 7. The kind travels as an int and
    // is cast back in the test.
    void daysLeftColor_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("days");
        QTest::addColumn<QColor>("color");
        const AnalyticsColors& c = analyticsColors();
        const int inventory = int(AiInsight::inventory), purchases = int(AiInsight::purchases);
        QTest::newRow("inventory 2.9") << inventory << 2.9 << c.bad;
        QTest::newRow("inventory 3") << inventory << 3.0 << c.warn;
        QTest::newRow("inventory 6.99") << inventory << 6.99 << c.warn;
        QTest::newRow("inventory 7") << inventory << 7.0 << c.ink;
        QTest::newRow("purchases 6.9") << purchases << 6.9 << c.bad;
        QTest::newRow("purchases 7") << purchases << 7.0 << c.warn;
    }
    void daysLeftColor() {
        QFETCH(int, kind);
        QFETCH(double, days);
        QFETCH(QColor, color);
        QCOMPARE(AiDialog::daysLeftColor(AiInsight(kind), days), color);
    }

    // The location goes into the query only for the inventory forecast and only when one is given;
    // without one the key is left out instead of being sent empty. Purchases drop it even when it
    // is set.
    void requestOfEachKind() {
        QCOMPARE(AiDialog::path(AiInsight::inventory), QString("/ai/inventory-forecast"));
        QCOMPARE(AiDialog::path(AiInsight::purchases), QString("/ai/purchase-recommendations"));
        QCOMPARE(AiDialog::query(AiInsight::inventory, "loc2"), (QJsonObject{{"locationId", "loc2"}}));
        QCOMPARE(AiDialog::query(AiInsight::inventory, {}), QJsonObject());
        QCOMPARE(AiDialog::query(AiInsight::purchases, "loc2"), QJsonObject());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it.
QTEST_MAIN(TestAiRules)
#include "tst_ai_rules.moc"
