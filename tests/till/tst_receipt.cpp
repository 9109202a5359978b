// The receipt record read from a sale of the service, its fixed-width layout at the printing and
// sharing widths, and the text helpers it is made of.

#include "CartFixtures.h"

#include "core/Clock.h"
#include "core/Language.h"
#include "trade/ReceiptData.h"
#include "trade/ReceiptPrinter.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Blanks for the expected lines, so a gap can be checked by adding up: "Date" + sp(12) +
// "05.03.2026 09:07" is 4 + 12 + 16 = 32 characters.
QString sp(int n) {
    return QString(n, QLatin1Char(' '));
}
QString dashes(int n) {
    return QString(n, QLatin1Char('-'));
}
// An amount as a receipt prints it: formatMoney's text without its direction marks.
QString money(const char* figure) {
    return QString::fromUtf8(figure) + QStringLiteral(" UZS");
}
// The marker is three characters long, and toLinesFull relies on that when it drops them with
// mid(3). It is written as two literals because a hex escape takes in as many hex digits as follow
// it: in "\x01B:" the B would become part of the escape.
QString bold(const QString& line) {
    return QStringLiteral("\x01") + QStringLiteral("B:") + line;
}

// Built without a time zone, so it is local time and prints as 09:07 wherever the test runs. The
// one-digit day, month, hour and minute show that the layout pads with zeros: 05.03.2026 09:07.
const QDateTime _when(QDate(2026, 3, 5), QTime(9, 7));

// Everything a receipt can show: a number, cashier and customer, a title that wraps, a fraction
// and a grouped quantity, a discount, cash with change, card, and a return.
ReceiptData fullReceipt() {
    ReceiptData r;
    r.shopName = QStringLiteral("Gulzor Flowers");
    r.number = QStringLiteral("A-1042");
    r.date = _when;
    r.cashier = QStringLiteral("Aziza");
    r.customer = QStringLiteral("Dilnoza");
    // Title, quantity, unit price, line total. The figures agree with each other: 5 × 15 000 = 75
    // 000, 1.5 × 2 000 = 3 000 and 1 000 × 50 = 50 000, which add up to the subtotal of 128 000.
    // Keep them in step with the three tables of toLinesFull_data when changing one.
    r.lines = {{QStringLiteral("Red rose, 60 cm"), 5, 15000, 75000},
               {QStringLiteral("Wrapping paper with a very long name indeed"), 1.5, 2000, 3000},
               {QStringLiteral("Vase"), 1000, 50, 50000}};
    r.subtotal = 128000;
    r.discount = 8000;
    r.total = 120000;
    // Name, amount paid, amount handed over. The two amounts make up the total, 100 000 + 20 000 =
    // 120 000. For cash the layout prints the 150 000 handed over and then 150 000 - 100 000 = 50
    // 000 as change; the card has nothing handed over and prints its amount alone.
    r.payments = {{QStringLiteral("Cash"), 100000, 150000}, {QStringLiteral("Card"), 20000, std::nullopt}};
    // Shown as a row of its own with a minus sign; the printed total stays at 120 000.
    r.returned = 30000;
    return r;
}

} // namespace

// Most checks here come in pairs: Qt Test calls the slot ending in _data once to fill a table,
// then runs the slot of the same name once for each row. QFETCH finds a column by its name and
// type, so both slots of a pair must be changed together.
class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    // The expected lines hold English labels such as "Cashier" and "Payment", so the language is
    // fixed before the first test.
    void initTestCase() { setLanguage(QStringLiteral("en")); }
    // Qt Test calls this after each test function and each data row, also when a check has failed
    // and left the test early. The pinned clock and the Russian labels therefore can't leak into
    // the next test, and no test has to undo them itself.
    void cleanup() {
        Clock::reset();
        setLanguage(QStringLiteral("en"));
    }

    // ---- text helpers ----

    void wrap_data() {
        // A plain literal streamed into a row is stored as a QString, so it matches a QString
        // column. A value of another type than its column, such as a double under an int, stops
        // the test run.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // No two neighbours fit together: "abc defgh" would take 3 + 1 + 5 = 9 characters, one
        // more than the width.
        QTest::newRow("words of 3, 5 and 7 at 8")
            << "abc defgh ijklmno" << 8 << QStringList{"abc", "defgh", "ijklmno"};
        // A word longer than the line is cut into full pieces and a rest: 20 = 8 + 8 + 4.
        QTest::newRow("a word of 20 at 8")
            << QString(20, 'w') << 8 << QStringList{QString(8, 'w'), QString(8, 'w'), QString(4, 'w')};
        QTest::newRow("words that fit share a line") << "ab cd ef" << 5 << QStringList{"ab cd", "ef"};
        // The limit is inclusive: 4 + 1 + 3 = 8 characters still share a line of 8.
        QTest::newRow("exactly the width") << "abcd efg" << 8 << QStringList{"abcd efg"};
        QTest::newRow("runs of white space") << "  ab \t\n cd  " << 10 << QStringList{"ab cd"};
        // The long word starts on a fresh line instead of filling up the one that holds "ab", and
        // is then cut as 4 + 4 + 1.
        QTest::newRow("a long word after a short one")
            << "ab cdefghijk" << 4 << QStringList{"ab", "cdef", "ghij", "k"};
        // Blank text gives no line at all, not one empty line. toLinesMinimal expects the same of
        // an item whose title is blank: its quantity row stands without a title row.
        QTest::newRow("blank") << " \t " << 8 << QStringList{};
        QTest::newRow("empty") << "" << 8 << QStringList{};
        // A width that leaves no room must not loop for ever: one character a line.
        QTest::newRow("width 0") << "ab c" << 0 << QStringList{"a", "b", "c"};
    }
    void wrap() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(ReceiptData::wrap(text, width), lines);
    }

    void pair_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("line");
        // clang-format off
        QTest::newRow("4 and 3 at 10") << "Cash" << "abc" << 10 << "Cash   abc";
        // The left text gives way, and one blank is kept between the two: 10 - 3 - 1 = 6 letters
        // remain.
        QTest::newRow("left of 15 cut to 6") << "abcdefghijklmno" << "xyz" << 10 << "abcdef xyz";
        QTest::newRow("right of 10 is the line") << "Cash" << "0123456789" << 10 << "0123456789";
        // With 9 of 10 characters taken, the one left over would be the blank, so no letter of the
        // left text fits. The result is then the right text alone, 9 characters without padding.
        QTest::newRow("right of width - 1 is alone") << "Cash" << "012345678" << 10 << "012345678";
        // The right text is kept whole even when it is too long, so the line comes out at 12
        // characters for a width of 10. Callers that need the limit must see to it themselves;
        // toLinesFull checks it for the whole receipt.
        QTest::newRow("right longer than the width") << "Cash" << "0123456789AB" << 10 << "0123456789AB";
        // The smallest case in which both sides appear: 10 - 8 - 1 = 1 letter.
        QTest::newRow("right of width - 2 keeps one letter") << "Cash" << "01234567" << 10 << "C 01234567";
        QTest::newRow("empty left") << "" << "abc" << 6 << "   abc";
        // clang-format on
        QTest::newRow("amount at the right edge") << "Total" << money("5") << 13 << "Total   " + money("5");
    }
    void pair() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, width);
        QFETCH(QString, line);
        QCOMPARE(ReceiptData::pair(left, right, width), line);
    }

    void center_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("line");
        // Half of the free room goes in front, rounded down: (32 - 7) / 2 = 12. Nothing is added
        // behind the text, so a centered line is shorter than the width.
        QTest::newRow("7 in 32") << "Kestrov" << 32 << sp(12) + "Kestrov";
        QTest::newRow("odd room rounds down") << "abcd" << 9 << "  abcd";
        QTest::newRow("the width") << "abcd" << 4 << "abcd";
        // Too long a text loses its end and isn't wrapped. toLinesMinimal shows the same for the
        // shop name.
        QTest::newRow("longer is cut") << "abcdefgh" << 5 << "abcde";
        // Empty text still gets its padding, 6 / 2 = 3 blanks, so the result is not an empty
        // string.
        QTest::newRow("empty") << "" << 6 << sp(3);
    }
    void center() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, line);
        QCOMPARE(ReceiptData::center(text, width), line);
    }

    // ---- sold item titles ----

    void saleItemTitle_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("name and variant") << "{'productName': 'Rose', 'variantName': 'Red'}"
                                          << "Rose, Red";
        // A variant that only repeats the product's name is dropped, so the receipt doesn't print
        // "Vase, Vase". fromSaleReadsEveryField covers the same rule for names that come from the
        // maps.
        QTest::newRow("variant equal to the name") << "{'productName': 'Vase', 'variantName': 'Vase'}"
                                                   << "Vase";
        QTest::newRow("empty variant") << "{'productName': 'Vase', 'variantName': ''}"
                                       << "Vase";
        QTest::newRow("maps of product and variant")
            << "{'product': {'name': 'Tulip'}, 'variant': {'name': 'Yellow'}}"
            << "Tulip, Yellow";
        QTest::newRow("flat names win over the maps") << "{'productName': 'Rose', 'product': {'name': 'X'}, "
                                                         "'variantName': 'Red', 'variant': {'name': 'Y'}}"
                                                      << "Rose, Red";
        // A JSON null counts as missing here, so the lookup goes on to the nested map just as if
        // the key were not there.
        QTest::newRow("null names fall back to the maps")
            << "{'productName': null, 'product': {'name': 'Tulip'}, 'variantName': null, 'variant': {'name': "
               "'Pink'}}"
            << "Tulip, Pink";
        QTest::newRow("numbers as text") << "{'productName': 42, 'variantName': 7}"
                                         << "42, 7";
        QTest::newRow("no name") << "{'variantName': 'Red'}"
                                 << ", Red";
        QTest::newRow("nothing") << "{}"
                                 << "";
    }
    void saleItemTitle() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        // The qualifier is needed: inside this class the plain name finds the test slot, which
        // takes no arguments and hides the function under test.
        QCOMPARE(kestrova::saleItemTitle(json(item.toUtf8().constData()).toObject()), title);
    }

    // ---- reading a sale record ----

    void fromSaleReadsEveryField() {
        // Numbers and numeric strings are mixed on purpose of the check: quantity '5', total
        // '75000', tenderedAmount '150000' and the second return must all read like plain numbers,
        // while the number 1042 must turn into text.
        const QJsonObject sale =
            json("{'number': 1042, 'closedAt': '2026-03-05T04:07:00Z',"
                 " 'createdAt': '2026-03-01T00:00:00Z',"
                 " 'cashier': {'name': 'Aziza'}, 'customer': null, 'customerName': 'Dilnoza',"
                 " 'items': [{'productName': 'Rose', 'variantName': 'Red', 'quantity': '5',"
                 "            'unitPrice': 15000, 'total': '75000'},"
                 "           {'product': {'name': 'Vase'}, 'variant': {'name': 'Vase'},"
                 "            'quantity': 1.5, 'unitPrice': 'x', 'total': 50000}],"
                 " 'subtotal': '128000', 'discount': 8000, 'total': 120000,"
                 " 'payments': [{'paymentMethod': {'name': 'Cash'}, 'amount': 100000,"
                 "               'tenderedAmount': '150000'},"
                 "              {'amount': '20000', 'tenderedAmount': null}],"
                 " 'returns': [{'total': 30000}, {'total': '20000'}]}")
                .toObject();
        ReceiptData want;
        want.shopName = QStringLiteral("Gulzor Flowers");
        want.number = QStringLiteral("1042");
        // closedAt is taken although createdAt is there too. The Z in the record means UTC, so the
        // expected value is given in UTC as well and the check holds in any local time zone.
        want.date = QDateTime(QDate(2026, 3, 5), QTime(4, 7), Qt::UTC);
        want.cashier = QStringLiteral("Aziza");
        want.customer = QStringLiteral("Dilnoza");
        // In the second line the unit price 'x' can't be read and becomes 0, yet the total stays
        // at 50 000: it is taken from the record, not worked out as 1.5 × 0.
        want.lines = {{QStringLiteral("Rose, Red"), 5, 15000, 75000},
                      {QStringLiteral("Vase"), 1.5, 0, 50000}};
        want.subtotal = 128000;
        want.discount = 8000;
        want.total = 120000;
        // The second payment has no method and gets the general label "Payment". Its null
        // tenderedAmount stays unset and doesn't turn into 0, which would mean that nothing was
        // handed over.
        want.payments = {{QStringLiteral("Cash"), 100000, 150000},
                         {QStringLiteral("Payment"), 20000, std::nullopt}};
        // All returns of the sale are summed, 30 000 + 20 000, with the second one given as a
        // string.
        want.returned = 50000;
        QCOMPARE(ReceiptData::fromSale(sale, QStringLiteral("Gulzor Flowers")), want);
    }

    void fromSaleOfAnEmptyRecord() {
        // An empty sale carries no date, so the receipt takes the current time from Clock. Pinning
        // it makes that time comparable; cleanup() releases it.
        Clock::setForTests(_when);
        const ReceiptData r = ReceiptData::fromSale({}, QStringLiteral("Kestrova"));
        QCOMPARE(r.shopName, QStringLiteral("Kestrova"));
        QCOMPARE(r.date, _when);
        // Missing texts stay unset instead of becoming empty strings.
        QVERIFY(!r.number && !r.cashier && !r.customer);
        QVERIFY(r.lines.isEmpty() && r.payments.isEmpty());
        QCOMPARE(r.total, 0.0);
        QCOMPARE(r.returned, 0.0);
    }

    void fromSaleDateAndNames_data() {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("customer"); // "-" for none
        QTest::addColumn<QString>("payment");
        const QDateTime created(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        // The name inside the customer map wins over customerName, so 'X' must not show up.
        QTest::newRow("createdAt without closedAt")
            << "{'createdAt': '2026-03-01T08:00:00Z', 'customer': {'name': 'Lola'}, 'customerName': 'X',"
               " 'payments': [{'paymentMethod': {'name': 'Card'}, 'amount': 1}]}"
            << created << "Lola"
            << "Card";
        // Each source that is present but unusable passes on to the next one: an unreadable
        // closedAt to createdAt, an empty name in the customer map to customerName, and a method
        // without a name to "Payment".
        QTest::newRow("closedAt unreadable")
            << "{'closedAt': 'soon', 'createdAt': '2026-03-01T08:00:00Z', 'customer': {'name': ''},"
               " 'customerName': 'Olim', 'payments': [{'paymentMethod': {}, 'amount': 1}]}"
            << created << "Olim"
            << "Payment";
        // The end of each chain: with no readable date the pinned clock is used, and an empty
        // customerName counts as no customer.
        QTest::newRow("neither date reads") << "{'closedAt': null, 'createdAt': 'later', 'customerName': '', "
                                               "'payments': [{'paymentMethod': null}]}"
                                            << _when << "-"
                                            << "Payment";
    }
    void fromSaleDateAndNames() {
        QFETCH(QString, sale);
        QFETCH(QDateTime, date);
        QFETCH(QString, customer);
        QFETCH(QString, payment);
        Clock::setForTests(_when);
        const ReceiptData r = ReceiptData::fromSale(json(sale.toUtf8().constData()).toObject(), "S");
        QCOMPARE(r.date, date);
        QCOMPARE(r.customer.value_or("-"), customer);
        // value(0) of an empty list gives a default record, so a lost payment fails this
        // comparison instead of reading past the end.
        QCOMPARE(r.payments.value(0).name, payment);
    }

    // ---- layout ----

    void toLinesFull_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // The bold marker takes no room on the paper: the shop name is centered by its own 14
        // characters, (32 - 14) / 2 = 9 blanks. The long title breaks after "long" because the
        // first six words take 31 characters and " name" would make 36.
        QTest::newRow("58 mm, 32 characters") << 32
                                              << QStringList{
                                                     bold(sp(9) + "Gulzor Flowers"),
                                                     dashes(32),
                                                     "№" + sp(25) + "A-1042",
                                                     "Date" + sp(12) + "05.03.2026 09:07",
                                                     "Cashier" + sp(20) + "Aziza",
                                                     "Customer" + sp(17) + "Dilnoza",
                                                     dashes(32),
                                                     "Red rose, 60 cm",
                                                     "  5 × 15 000" + sp(10) + money("75 000"),
                                                     "Wrapping paper with a very long",
                                                     "name indeed",
                                                     "  1.5 × 2 000" + sp(10) + money("3 000"),
                                                     "Vase",
                                                     "  1 000 × 50" + sp(10) + money("50 000"),
                                                     dashes(32),
                                                     "Subtotal" + sp(13) + money("128 000"),
                                                     "Discount" + sp(14) + "-" + money("8 000"),
                                                     bold("TOTAL" + sp(16) + money("120 000")),
                                                     "Cash" + sp(17) + money("150 000"),
                                                     "Change" + sp(16) + money("50 000"),
                                                     "Card" + sp(18) + money("20 000"),
                                                     "Returned" + sp(13) + "-" + money("30 000"),
                                                     dashes(32),
                                                     sp(2) + "Thank you for your purchase!",
                                                     sp(6) + "Not a fiscal receipt",
                                                 };
        // The 8 extra characters go into the gaps, so the amounts stay at the right edge: 10
        // blanks before 75 000 UZS become 18. The long title now holds "name" at 36 characters,
        // but " indeed" would make 43.
        QTest::newRow("sharing, 40 characters") << 40
                                                << QStringList{
                                                       bold(sp(13) + "Gulzor Flowers"),
                                                       dashes(40),
                                                       "№" + sp(33) + "A-1042",
                                                       "Date" + sp(20) + "05.03.2026 09:07",
                                                       "Cashier" + sp(28) + "Aziza",
                                                       "Customer" + sp(25) + "Dilnoza",
                                                       dashes(40),
                                                       "Red rose, 60 cm",
                                                       "  5 × 15 000" + sp(18) + money("75 000"),
                                                       "Wrapping paper with a very long name",
                                                       "indeed",
                                                       "  1.5 × 2 000" + sp(18) + money("3 000"),
                                                       "Vase",
                                                       "  1 000 × 50" + sp(18) + money("50 000"),
                                                       dashes(40),
                                                       "Subtotal" + sp(21) + money("128 000"),
                                                       "Discount" + sp(22) + "-" + money("8 000"),
                                                       bold("TOTAL" + sp(24) + money("120 000")),
                                                       "Cash" + sp(25) + money("150 000"),
                                                       "Change" + sp(24) + money("50 000"),
                                                       "Card" + sp(26) + money("20 000"),
                                                       "Returned" + sp(21) + "-" + money("30 000"),
                                                       dashes(40),
                                                       sp(6) + "Thank you for your purchase!",
                                                       sp(10) + "Not a fiscal receipt",
                                                   };
        // Here the title of 43 characters fits on one line, so this table is one row shorter than
        // the other two.
        QTest::newRow("80 mm, 48 characters") << 48
                                              << QStringList{
                                                     bold(sp(17) + "Gulzor Flowers"),
                                                     dashes(48),
                                                     "№" + sp(41) + "A-1042",
                                                     "Date" + sp(28) + "05.03.2026 09:07",
                                                     "Cashier" + sp(36) + "Aziza",
                                                     "Customer" + sp(33) + "Dilnoza",
                                                     dashes(48),
                                                     "Red rose, 60 cm",
                                                     "  5 × 15 000" + sp(26) + money("75 000"),
                                                     "Wrapping paper with a very long name indeed",
                                                     "  1.5 × 2 000" + sp(26) + money("3 000"),
                                                     "Vase",
                                                     "  1 000 × 50" + sp(26) + money("50 000"),
                                                     dashes(48),
                                                     "Subtotal" + sp(29) + money("128 000"),
                                                     "Discount" + sp(30) + "-" + money("8 000"),
                                                     bold("TOTAL" + sp(32) + money("120 000")),
                                                     "Cash" + sp(33) + money("150 000"),
                                                     "Change" + sp(32) + money("50 000"),
                                                     "Card" + sp(34) + money("20 000"),
                                                     "Returned" + sp(29) + "-" + money("30 000"),
                                                     dashes(48),
                                                     sp(10) + "Thank you for your purchase!",
                                                     sp(14) + "Not a fiscal receipt",
                                                 };
    }
    void toLinesFull() {
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        const QStringList got = fullReceipt().toLines(width, QStringLiteral("UZS"));
        QCOMPARE(got, lines);
        // A failed QCOMPARE leaves the function, so this loop sees lines equal to the table. It
        // guards the table itself: a row added there that is wider than the paper fails here, with
        // the three marker characters left out of the count.
        for (const QString& line : got) {
            const QString text = line.startsWith(ReceiptPrinter::boldMarker) ? line.mid(3) : line;
            QVERIFY2(text.size() <= width, qPrintable(line));
        }
    }

    // Without number, cashier, customer, discount or return: only what is there, and a shop name
    // too long for the paper is cut, not wrapped.
    void toLinesMinimal() {
        ReceiptData r;
        r.shopName = QStringLiteral("A very long shop name that exceeds the paper width");
        r.date = _when;
        r.cashier = QString(); // given but empty
        // A blank title gives no title row, so the item shows up as its quantity row alone.
        r.lines = {{QStringLiteral("   "), 2, 100, 200}};
        // Equal to the total and without a discount: the expected lines then have no Subtotal row.
        r.subtotal = 200;
        r.total = 200;
        // Exactly the amount was handed over, so there is no Change row.
        r.payments = {{QStringLiteral("Cash"), 200, 200}};
        const QStringList want{
            bold("A very long shop name that excee"),
            dashes(32),
            "Date" + sp(12) + "05.03.2026 09:07",
            dashes(32),
            "  2 × 100" + sp(16) + money("200"),
            dashes(32),
            bold("TOTAL" + sp(20) + money("200")),
            "Cash" + sp(21) + money("200"),
            dashes(32),
            sp(2) + "Thank you for your purchase!",
            sp(6) + "Not a fiscal receipt",
        };
        QCOMPARE(r.toLines(32, QStringLiteral("UZS")), want);
    }

    // The labels are translated and the total's label is upper-cased; the sum has its own name.
    void toLinesInRussian() {
        setLanguage(QStringLiteral("ru"));
        ReceiptData r;
        r.shopName = QStringLiteral("Гулзор");
        r.date = _when;
        // With neither items nor payments the rows move up, which fixes the positions checked
        // below: the date at 2, the total at 5 and the thanks at 7.
        r.total = 5000;
        const QStringList lines = r.toLines(32, QStringLiteral("UZS"));
        const QString sum = QStringLiteral("5 000 сум");
        QCOMPARE(lines.value(2), "Дата" + sp(12) + "05.03.2026 09:07");
        // The gap is worked out from the length of the sum: 32 - 5 - 9 = 18 blanks. value() gives
        // an empty string for a missing row, so a shorter receipt fails the check and doesn't
        // crash.
        QCOMPARE(lines.value(5), bold("ИТОГО" + sp(32 - 5 - int(sum.size())) + sum));
        QCOMPARE(lines.value(7), ReceiptData::center(QStringLiteral("Спасибо за покупку!"), 32));
    }
};

// Runs on QCoreApplication, without a GUI, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(TestReceipt)
#include "tst_receipt.moc"
