// The purchase form's arithmetic and body without widgets: how typed quantities, prices and the
// rate read, which lines and extra costs qualify, what a save refuses first, the totals and the
// conversion into the shop's currency, and the rate suggested for a chosen currency.
#include "core/Format.h"
#include "core/Language.h"
#include "purchasing/PurchaseDraft.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;

// Builds PurchaseDraft values by hand, with fields holding text as a user would type it, and
// checks what they compute. The reading functions come first, since the draft's checks, totals and
// body depend on how a text reads; then come the order in which problems are reported, the request
// body, the conversion and the choice of currency. Each test makes its own draft, so none depends
// on another. In the tables, a sentinel such as -1 or 0 stands for "no value", as the comment on
// its column says.
Q_DECLARE_METATYPE(PurchaseProblem)

namespace {

Item _item(const QString& variantId, const QString& name, const QString& variantName = {}) {
    Item it;
    it.variantId = variantId;
    it.productId = QStringLiteral("p-") + variantId;
    it.name = name;
    it.variantName = variantName;
    return it;
}

// Expected bodies are compared as parsed objects, so key order and spacing are free, but a key too
// many or too few fails the test.
QJsonObject _json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// The currency starts equal to the base, so the draft is not foreign and needs no rate. Tests of
// conversion set another currency themselves.
PurchaseDraft _draft(const QString& base = QStringLiteral("UZS")) {
    PurchaseDraft d;
    d.base = base;
    d.currency = base;
    d.locationId = QStringLiteral("loc1");
    return d;
}

} // namespace

class TestPurchaseDraft : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    void quantities_data() {
        QTest::addColumn<QString>("text");
        // -1 can mark a refusal because no accepted quantity is negative. A blank text is accepted
        // and reads as 0, which is different from being refused.
        QTest::addColumn<qint64>("value"); // -1: refused
        QTest::newRow("digits") << "7" << qint64(7);
        QTest::newRow("blanks around") << " 7 " << qint64(7);
        QTest::newRow("plus") << "+3" << qint64(3);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("only blanks") << "   " << qint64(0);
        QTest::newRow("zero") << "0" << qint64(0);
        // The longest accepted quantity; one digit more is refused in the sixteen-digit row below.
        QTest::newRow("fifteen digits") << "999999999999999" << qint64(999999999999999);
        QTest::newRow("decimal point") << "2.5" << qint64(-1);
        QTest::newRow("decimal comma") << "2,5" << qint64(-1);
        QTest::newRow("negative") << "-3" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("blank between digits") << "1 200" << qint64(-1);
        QTest::newRow("letters") << "abc" << qint64(-1);
        QTest::newRow("lone plus") << "+" << qint64(-1);
        QTest::newRow("sixteen digits") << "1000000000000000" << qint64(-1);
        QTest::newRow("non-ASCII digits") << "\u0663" << qint64(-1);
    }
    void quantities() {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const std::optional<qint64> got = readPurchaseQty(text);
        QCOMPARE(got.has_value(), value >= 0);
        if (got) QCOMPARE(*got, value);
    }

    // Prices are looser than quantities about blanks, so "1 500" reads as 1500, but a comma is
    // refused. At most fifteen significant digits pass, the number a double can hold and give back
    // unchanged: 1234567890123.45 has 13 + 2 and is read, 12345678901234.56 has 14 + 2 and is
    // refused. Trailing zeros after the point are not counted, so the long form of 1.5 passes.
    void prices_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // -1: refused
        QTest::newRow("whole") << "1500" << 1500.0;
        QTest::newRow("grouped") << "1 500" << 1500.0;
        QTest::newRow("decimals keep their point") << "1.20" << 1.2;
        QTest::newRow("grouped with decimals") << "12 650.75" << 12650.75;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("fifteen digits") << "1234567890123.45" << 1234567890123.45;
        QTest::newRow("trailing zeros do not count") << "1.500000000000000000" << 1.5;
        QTest::newRow("sixteen digits") << "12345678901234.56" << -1.0;
        QTest::newRow("exponent") << "1e3" << -1.0;
        QTest::newRow("nan") << "nan" << -1.0;
        QTest::newRow("inf") << "inf" << -1.0;
        QTest::newRow("comma") << "1,5" << -1.0;
        QTest::newRow("two points") << "1.2.3" << -1.0;
        QTest::newRow("lone point") << "." << -1.0;
        QTest::newRow("negative") << "-5" << -1.0;
        QTest::newRow("currency after") << "1500 сум" << -1.0;
    }
    void prices() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> got = readPurchaseMoney(text);
        QCOMPARE(got.has_value(), value >= 0);
        if (got) QCOMPARE(*got, value);
    }

    // The result replaces what was typed, so it has to work in the middle of typing. Entering 0.85
    // shows why a lone point is completed: the 0 empties the field, the point then stands alone
    // and becomes "0.", and the digits follow it. A text that is no price comes back unchanged, so
    // the user can correct it.
    void costRegrouping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thousands") << "1500"
                                   << "1 500";
        QTest::newRow("regrouped after an edit") << "1 5000"
                                                 << "15 000";
        QTest::newRow("zero empties the field") << "0"
                                                << "";
        QTest::newRow("zeros empty the field") << "00"
                                               << "";
        QTest::newRow("leading zeros go") << "0012"
                                          << "12";
        QTest::newRow("a point being typed stays") << "1500."
                                                   << "1 500.";
        QTest::newRow("decimals stay") << "1500.25"
                                       << "1 500.25";
        QTest::newRow("zero before a point stays") << "0."
                                                   << "0.";
        QTest::newRow("small decimals") << "0.05"
                                        << "0.05";
        QTest::newRow("a point after an emptied 0") << "."
                                                    << "0.";
        QTest::newRow("leading point gets its 0") << ".85"
                                                  << "0.85";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("not a price: as typed") << "1,5"
                                               << "1,5";
        QTest::newRow("exponent: as typed") << "1e3"
                                            << "1e3";
    }
    void costRegrouping() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(regroupPurchaseCost(typed), shown);
    }

    // The text has a point and no grouping, unlike the grouped amounts shown elsewhere. No rate
    // gives an empty text and not "0".
    void rateText_data() {
        QTest::addColumn<double>("rate"); // 0: none
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12650.0 << "12650";
        QTest::newRow("fraction") << 14385.7 << "14385.7";
        QTest::newRow("small fraction") << 0.0125 << "0.0125";
        QTest::newRow("none") << 0.0 << "";
    }
    void rateText() {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QCOMPARE(purchaseRateText(rate > 0 ? std::optional<double>(rate) : std::nullopt), text);
    }

    // Which lines make the body, and what a save refuses first.
    void qualification_data() {
        // Each entry is the quantity of one catalog line. items is the number of lines that
        // qualify, which can be above 0 even when problem says the draft cannot be saved.
        QTest::addColumn<QStringList>("catalogQty"); // one catalog line per entry
        QTest::addColumn<QStringList>("newLine");    // name, qty; empty: no new line
        QTest::addColumn<QString>("cost");           // of every line
        QTest::addColumn<PurchaseProblem>("problem");
        QTest::addColumn<int>("items");
        using P = PurchaseProblem;
        QTest::newRow("one line") << QStringList{" 7 "} << QStringList{} << "" << P::none << 1;
        // Only the "3" is ordered. Zero and empty quantities drop their lines quietly, so there is
        // one item and no problem.
        QTest::newRow("zero and empty leave lines out")
            << QStringList{"0", "", "3"} << QStringList{} << "" << P::none << 1;
        QTest::newRow("only zero and empty")
            << QStringList{"0", ""} << QStringList{} << "" << P::noItems << 0;
        // A line on screen whose quantity is no whole number is a field to fix, not "no items".
        QTest::newRow("only a decimal") << QStringList{"2.5"} << QStringList{} << "" << P::badFields << 0;
        QTest::newRow("a decimal beside a good line")
            << QStringList{"2.5", "1"} << QStringList{} << "" << P::badFields << 1;
        QTest::newRow("a negative beside a good line")
            << QStringList{"-3", "1"} << QStringList{} << "" << P::badFields << 1;
        QTest::newRow("an exponent beside a good line")
            << QStringList{"1e3", "1"} << QStringList{} << "" << P::badFields << 1;
        QTest::newRow("a bad price") << QStringList{"1"} << QStringList{} << "1e3" << P::badFields << 1;
        // The quantity 4 is fine, but a name of blanks makes the line count as not filled in, and
        // with no other line the save finds nothing to order.
        QTest::newRow("a new product without a name")
            << QStringList{} << QStringList{"  ", "4"} << "" << P::noItems << 0;
        QTest::newRow("a new product") << QStringList{} << QStringList{" Пион ", "4"} << "" << P::none << 1;
        QTest::newRow("no lines at all") << QStringList{} << QStringList{} << "" << P::noItems << 0;
    }
    void qualification() {
        QFETCH(QStringList, catalogQty);
        QFETCH(QStringList, newLine);
        QFETCH(QString, cost);
        QFETCH(PurchaseProblem, problem);
        QFETCH(int, items);
        PurchaseDraft d = _draft();
        // The index serves as the variant id, which keeps the lines distinct although they share a
        // name.
        for (int i = 0; i < catalogQty.size(); ++i)
            d.lines.append({_item(QString::number(i), "Роза"), catalogQty[i], cost});
        if (!newLine.isEmpty()) d.newLines.append({newLine[0], {}, {}, newLine[1], cost});
        QCOMPARE(d.problem(), problem);
        QCOMPARE(d.items().size(), items);
    }

    // The rate, unlike a price, may have a decimal comma. rateValue() and problem() are checked
    // separately, because "-1" does read as -1 and is still no usable rate, while unreadable texts
    // read as 0. A foreign draft needs a rate above 0.
    void foreignNeedsARate_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<PurchaseProblem>("problem");
        QTest::addColumn<double>("value");
        QTest::newRow("blank and comma") << "12 650,5" << PurchaseProblem::none << 12650.5;
        QTest::newRow("empty") << "" << PurchaseProblem::rateRequired << 0.0;
        QTest::newRow("zero") << "0" << PurchaseProblem::rateRequired << 0.0;
        QTest::newRow("negative") << "-1" << PurchaseProblem::rateRequired << -1.0;
        QTest::newRow("exponent") << "1e4" << PurchaseProblem::rateRequired << 0.0;
        QTest::newRow("text") << "abc" << PurchaseProblem::rateRequired << 0.0;
    }
    void foreignNeedsARate() {
        QFETCH(QString, rate);
        QFETCH(PurchaseProblem, problem);
        QFETCH(double, value);
        PurchaseDraft d = _draft();
        d.currency = QStringLiteral("USD");
        d.rate = rate;
        d.lines.append({_item("v1", "Роза"), "1", "2"});
        QCOMPARE(d.rateValue(), value);
        QCOMPARE(d.problem(), problem);
    }

    void body() {
        PurchaseDraft d = _draft();
        d.supplier = QStringLiteral("sup1");
        d.currency = QStringLiteral("USD");
        d.rate = QStringLiteral(" 12 650,5 ");
        d.notes = QStringLiteral("  до пятницы  ");
        d.expectedAt = QDate(2026, 3, 14);
        d.lines.append({_item("v1001", "Роза Red Naomi", "40 см"), "10", "1.20"});
        // Left out of the body for its quantity of 0, and it adds 0 x 5 = 0 to the total.
        d.lines.append({_item("v1002", "Роза Red Naomi", "50 см"), "0", "5"});
        d.newLines.append({" Пион Sarah ", "  ", "3.5", "4", "2"});
        d.newLines.append({"Гортензия", " HY-1 ", "", "2", ""});
        // Without a name this line is not sent, although its other fields are filled in. The
        // extras below are dropped in the same way when the label is empty or the amount is empty
        // or 0.
        d.newLines.append({"", "x", "1", "9", "9"});
        d.extras.append({" Доставка ", "30", "by_quantity"});
        d.extras.append({"Таможня", "12.5", "by_value"});
        d.extras.append({"", "100", "by_value"});
        d.extras.append({"Упаковка", "", "by_quantity"});
        d.extras.append({"Скидка", "0", "by_quantity"});
        // Texts are trimmed, and a SKU of blanks leaves its key out. An empty price or cost of a
        // new product is still sent, as 0, so those two keys are present for both new products.
        const QJsonObject expected = _json(R"({
            "locationId": "loc1", "supplierId": "sup1", "notes": "до пятницы",
            "expectedAt": "2026-03-14T00:00:00.000", "currency": "USD", "exchangeRate": 12650.5,
            "items": [
              {"variantId": "v1001", "quantityOrdered": 10, "costPrice": 1.2},
              {"newProductName": "Пион Sarah", "newProductPrice": 3.5, "quantityOrdered": 4, "costPrice": 2},
              {"newProductName": "Гортензия", "newProductSku": "HY-1", "newProductPrice": 0, "quantityOrdered": 2,
               "costPrice": 0}],
            "extraCosts": [{"label": "Доставка", "amount": 30, "mode": "by_quantity"},
                           {"label": "Таможня", "amount": 12.5, "mode": "by_value"}]})");
        QCOMPARE(d.body(), expected);
        // Every line counts in the total, also the one a save leaves out (9 x 9).
        QCOMPARE(d.total(), 12.0 + 8.0 + 81.0);
        // The unlabelled 100 counts here although extraCosts leaves it out, just as the nameless
        // line counts in total().
        QCOMPARE(d.extraTotal(), 30.0 + 12.5 + 100.0);
        QCOMPARE(d.grandTotal(), 243.5);
        // The goods come to 101 and the extras to 142.5, so 243.5 x 12650.5 = 3080396.75, which is
        // rounded to a whole sum.
        QCOMPARE(d.convertedTotal(), std::optional<double>(3080397.0)); // 3 080 396.75 rounded
    }

    void bodyOfAShopCurrencyOrder() {
        PurchaseDraft d = _draft();
        d.lines.append({_item("v1", "Роза"), "3", "1 500"});
        // A rate left in the field has no effect on an order in the shop's own currency: no
        // exchangeRate is sent, there is no converted total, and shopTotal() is just 3 x 1500.
        // Empty supplier, notes, date and extras leave out their keys as well.
        d.rate = QStringLiteral("7");
        QCOMPARE(d.body(), _json(R"({"locationId": "loc1", "currency": "UZS",
                                     "items": [{"variantId": "v1", "quantityOrdered": 3, "costPrice": 1500}]})"));
        QCOMPARE(d.convertedTotal(), std::nullopt);
        QCOMPARE(d.shopTotal(), 4500.0);
    }

    // In binary floating point 0.1 + 0.2 comes out slightly above 0.3. The total must read as 0.3
    // and, at a rate of 10, as 3 in the shop's currency.
    void decimalSumsCarryNoNoise() {
        PurchaseDraft d = _draft();
        d.currency = QStringLiteral("USD");
        d.rate = QStringLiteral("10");
        d.lines.append({_item("v1", "a"), "1", "0.1"});
        d.lines.append({_item("v2", "b"), "1", "0.2"});
        QCOMPARE(d.grandTotal(), 0.3);
        QCOMPARE(d.shopTotal(), 3.0);
        // U+202A and U+202C enclose the amount so that number and code keep their left-to-right
        // order inside right-to-left text. At least two decimals are shown and a longer fraction
        // is kept, so 0.3 gives "0,30" and 0.125 gives "0,125".
        QCOMPARE(purchaseMoneyText(d.grandTotal(), "USD"),
                 QString(QChar(0x202A)) + "0,30 USD" + QChar(0x202C));
        QCOMPARE(purchaseMoneyText(1234.5, "USD"), QString(QChar(0x202A)) + "1 234,50 USD" + QChar(0x202C));
        QCOMPARE(purchaseMoneyText(0.125, "USD"), QString(QChar(0x202A)) + "0,125 USD" + QChar(0x202C));
        QCOMPARE(purchaseMoneyText(1500, "UZS"), formatMoney(1500.0, "UZS"));
    }

    void halvesRoundAwayFromZero() {
        PurchaseDraft d = _draft();
        d.currency = QStringLiteral("USD");
        d.rate = QStringLiteral("0,5");
        d.lines.append({_item("v1", "a"), "1", "3"});
        // 1 x 3 at a rate of 0.5 is 1.5, which rounds up to 2; cutting off the fraction would give
        // 1.
        QCOMPARE(d.convertedTotal(), std::optional<double>(2.0));
    }

    // Choosing a currency replaces the rate text: with the suggested rate, with nothing when none
    // is known, or with "1" for the shop's own currency. The cross rate 1.0972345678 keeps six
    // significant digits and becomes "1.09723".
    void chosenCurrencySuggestsItsRate_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("suggested"); // 0: no rate known
        QTest::addColumn<QString>("rate");
        QTest::newRow("a sum shop takes the known rate") << "UZS"
                                                         << "USD" << 12650.0 << "12650";
        QTest::newRow("a fraction keeps its point") << "UZS"
                                                    << "EUR" << 14385.7 << "14385.7";
        QTest::newRow("no known rate: empty") << "UZS"
                                              << "KZT" << 0.0 << "";
        QTest::newRow("back to the shop's currency") << "UZS"
                                                     << "UZS" << 0.0 << "1";
        // Another shop's currency takes the rate across the sum, cut to six significant digits.
        QTest::newRow("another shop's currency takes the cross rate") << "USD"
                                                                      << "EUR" << 1.0972345678 << "1.09723";
        QTest::newRow("another shop's currency without a rate: empty") << "USD"
                                                                       << "EUR" << 0.0 << "";
    }
    void chosenCurrencySuggestsItsRate() {
        QFETCH(QString, base);
        QFETCH(QString, code);
        QFETCH(double, suggested);
        QFETCH(QString, rate);
        PurchaseDraft d = _draft(base);
        // The draft must start in a currency other than code, or chooseCurrency() would see no
        // change and return false. The old rate of 99 shows that the previous text is replaced
        // even when no new rate is known.
        d.currency = code == base ? QStringLiteral("TRY") : base;
        d.rate = QStringLiteral("99");
        QVERIFY(d.chooseCurrency(code, suggested > 0 ? std::optional<double>(suggested) : std::nullopt));
        QCOMPARE(d.currency, code);
        QCOMPARE(d.rate, rate);
        QCOMPARE(d.foreign(), code != base);
        QVERIFY(!d.chooseCurrency(code, 1.0)); // the same code again changes nothing
        QCOMPARE(d.rate, rate);
    }

    // The rate is shown as typed apart from the outer blanks, so its grouping stays. A blank rate
    // becomes a question mark.
    void rateHelp() {
        PurchaseDraft d = _draft();
        d.currency = QStringLiteral("USD");
        d.rate = QStringLiteral(" 12 650 ");
        QCOMPARE(d.rateHelp(), QStringLiteral("1 USD = 12 650 UZS"));
        d.rate = QStringLiteral("  ");
        QCOMPARE(d.rateHelp(), QStringLiteral("1 USD = ? UZS"));
    }

    // Lines are told apart by variant id and not by name: v2 has the same name and is still added.
    // A repeated variant returns false and leaves the first line as it was, with quantity "1" and
    // no cost.
    void sameVariantTwiceIsOneLine() {
        PurchaseDraft d = _draft();
        QVERIFY(d.addItem(_item("v1", "Роза")));
        QVERIFY(!d.addItem(_item("v1", "Роза")));
        QVERIFY(d.addItem(_item("v2", "Роза")));
        QCOMPARE(d.lines.size(), 2);
        QCOMPARE(d.lines.first().qty, QStringLiteral("1"));
        QCOMPARE(d.lines.first().cost, QString());
    }

    // Follows the fields as they stand on the page: catalog lines, then new products, then extras.
    // A new product's price comes before its quantity and cost. The number in each entry is the
    // row within its own list, so it starts again at 0 for each of the three.
    void badFieldsInPageOrder() {
        PurchaseDraft d = _draft();
        d.lines.append({_item("v1", "a"), "1.5", "x"});
        d.newLines.append({"n", "", "inf", "-1", "1,2"});
        d.extras.append({"e", "1e3", "by_value"});
        using F = PurchaseField;
        QCOMPARE(d.badFields(), (QList<F>{{F::List::line, 0, F::Key::qty},
                                          {F::List::line, 0, F::Key::cost},
                                          {F::List::newLine, 0, F::Key::price},
                                          {F::List::newLine, 0, F::Key::qty},
                                          {F::List::newLine, 0, F::Key::cost},
                                          {F::List::extra, 0, F::Key::amount}}));
    }
};

QTEST_GUILESS_MAIN(TestPurchaseDraft)

#include "tst_purchasedraft.moc"
