// The supplier rules apart from their screens: the act's entry titles, signed amounts and
// subtitles, the closing sentence, the shared text, the payment body, the amount field's
// regrouping, the supplier search, the desktop order and debt filter, orders grouped by supplier,
// the recent orders, sums per currency, the editor's bodies and the desktop purchase periods.
#include "core/Format.h"
#include "core/Language.h"
#include "core/Tr.h"
#include "purchasing/list/PurchasesPc.h"
#include "purchasing/suppliers/SupplierLedger.h"
#include "purchasing/suppliers/SupplierLists.h"

#include <QJsonDocument>
#include <QtTest>

using namespace kestrova;

namespace {

// Text that does not parse gives an empty object without an error, so a slip in a literal shows up
// as a failed comparison and not as a parse failure.
QJsonObject _obj(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Keeps the order of the array, which the tests of sorting and searching rely on. An element that
// is not an object would become an empty one.
QList<QJsonObject> _list(const char* text) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text)).array())
        out.append(v.toObject());
    return out;
}

// Reduces rows to their ids so that one comparison covers both which rows are left and their
// order. An id must be a string here; a number would read as empty.
QStringList _ids(const QList<QJsonObject>& rows) {
    QStringList out;
    for (const QJsonObject& r : rows)
        out.append(r.value("id").toString());
    return out;
}

} // namespace

// Calls the rules as plain functions, with JSON literals for input and no server or window.
// Expected bodies are compared as whole JSON objects, so a key too many fails as surely as one
// missing, while the order of keys does not matter.
class TestSupplierRecord : public QObject {
    Q_OBJECT
private slots:
    // Titles, sentences and labels below are written out in English, so the language must be set
    // before the first of them is asked for.
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    void entries_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("removable");
        // A purchase raises the debt: its debit is shown with a plus. The expected amount is built
        // with formatMoney, so the row tests the sign and the choice of field, not the grouping of
        // digits.
        QTest::newRow("purchase") << QByteArray(
                                         R"({"type": "purchase", "label": "PO-0101", "debit": 1070000})")
                                  << "Purchase PO-0101" << withPlus(formatMoney(1070000.0, "UZS")) << false;
        // The credit is a string here and must read as the number 2500. The label holds the code
        // of the payment method, which the title turns into its name.
        QTest::newRow("payment") << QByteArray(R"({"type": "payment", "label": "qr", "credit": "2500"})")
                                 << "Payment: QR code" << withSign(u'-', formatMoney(2500.0, "UZS")) << true;
        // A code without a known name is shown as it came, so a new method still gives a readable
        // title.
        QTest::newRow("unknown method")
            << QByteArray(R"({"type": "payment", "label": "barter", "credit": 10})") << "Payment: barter"
            << withSign(u'-', formatMoney(10.0, "UZS")) << true;
        // Any other type reads as a payment but cannot be removed.
        QTest::newRow("other type") << QByteArray(R"({"type": "refund", "label": "cash", "credit": 300})")
                                    << "Payment: Cash" << withSign(u'-', formatMoney(300.0, "UZS")) << false;
    }
    // Checks title, signed amount and removability on the same entry, since the three are decided
    // from its type and must agree on how they read it.
    void entries() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, title);
        QFETCH(QString, amount);
        QFETCH(bool, removable);
        const QJsonObject e = QJsonDocument::fromJson(entry).object();
        QCOMPARE(ledgerEntryTitle(e), title);
        QCOMPARE(ledgerSignedAmount(e, "UZS"), amount);
        QCOMPARE(ledgerEntryRemovable(e), removable);
    }

    void subtitles_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("subtitle");
        // The separator belongs to this tail, so the rows below show exactly which part before it
        // is missing.
        const QString balance = " · Balance: " + formatMoney(500.0, "UZS");
        QTest::newRow("with a note") << QByteArray(R"({"date": "2026-12-05T09:00:00", "note": "Inv 7", "balance": 500})")
                                     << "05.12.2026 · Inv 7" + balance;
        // An empty note keeps its separator; a null note has none.
        QTest::newRow("empty note") << QByteArray(R"({"date": "2026-12-05T09:00:00", "note": "", "balance": 500})")
                                    << "05.12.2026 · " + balance;
        QTest::newRow("null note") << QByteArray(R"({"date": "2026-12-05T09:00:00", "note": null, "balance": 500})")
                                   << "05.12.2026" + balance;
        // A date that cannot be read leaves an empty string, not the raw text, and the subtitle
        // then begins with the balance's separator.
        QTest::newRow("bad date") << QByteArray(R"({"date": "soon", "note": null, "balance": 500})") << balance;
    }
    void subtitles() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, subtitle);
        QCOMPARE(ledgerEntrySubtitle(QJsonDocument::fromJson(entry).object(), "UZS"), subtitle);
    }

    // The sign of the closing balance picks the sentence: above 0 we owe the supplier, below 0 the
    // supplier owes us, and 0 is settled. The amount is shown without its sign, so -700 reads as
    // 700.
    void sentences() {
        const QDate to(2026, 12, 17);
        QCOMPARE(ledgerSentence(1500, "Flora", to, "UZS"), "On 17.12.2026 we owe Flora " + formatMoney(1500.0, "UZS"));
        QCOMPARE(ledgerSentence(-700, "Flora", to, "UZS"), "On 17.12.2026 Flora owes us " + formatMoney(700.0, "UZS"));
        QCOMPARE(ledgerSentence(0, "Flora", to, "UZS"), QString("On 17.12.2026 we and Flora are settled"));
    }

    // The act as shared, to the character: no direction marks, every line ended by a line feed.
    void shareText() {
        // The balances follow from each other: 100000 plus the purchase of 450000 is 550000, and
        // less the payment of 200000 it is 350000, the closing balance. The payment is marked as
        // made from a shift, yet the shared line must not mention it, unlike the row on screen.
        const QJsonObject ledger = _obj(R"({ "openingBalance": 100000, "closingBalance": 350000, "entries": [ {"type": "purchase", "label": "PO-0107", "date": "2026-12-03T10:00:00", "debit": 450000, "balance": 550000}, {"type": "payment", "label": "cash", "date": "2026-12-09T10:00:00", "credit": 200000, "balance": 350000, "fromShift": true} ]})");
        const QString text = ledgerShareText(ledger, "Gulbog Agro", QDate(2026, 12, 1), QDate(2026, 12, 17), "UZS");
        QCOMPARE(text, QString("Reconciliation statement\n"
                               "Gulbog Agro, 01.12.2026 - 17.12.2026\n"
                               "\n"
                               "Opening balance: 100 000 UZS\n"
                               "03.12.2026  Purchase PO-0107  +450 000 UZS  = 550 000 UZS\n"
                               "09.12.2026  Payment: Cash  -200 000 UZS  = 350 000 UZS\n"
                               "Closing balance: 350 000 UZS\n"
                               "\n"
                               "On 17.12.2026 we owe Gulbog Agro 350 000 UZS\n"));
        // Without entries the opening line is followed by the closing one.
        const QString empty = ledgerShareText(_obj(R"({"openingBalance": 0, "closingBalance": 0})"), "X",
                                              QDate(2026, 12, 1), QDate(2026, 12, 1), "UZS");
        QVERIFY(empty.contains("Opening balance: 0 UZS\nClosing balance: 0 UZS\n"));
        // These are the Unicode characters that open and close a left-to-right run. They are
        // invisible, so a stray one would be hard to notice in shared text; the full comparison
        // above covers the text with entries, and this one the text without.
        QVERIFY(!empty.contains(QChar(0x202A)) && !empty.contains(QChar(0x202C)));
    }

    void paymentBody() {
        const QDate day(2026, 12, 17);
        // The note is trimmed at both ends and the day goes out as a plain date without a time.
        QCOMPARE(supplierPaymentBody(1500, "cash", day, "  till 2 ", QString("sh1")),
                 _obj(R"({"amount": 1500, "method": "cash", "paidAt": "2026-12-17", "note": "till 2", "shiftId": "sh1"})"));
        // A shift goes with cash only; a blank note is left out.
        QCOMPARE(supplierPaymentBody(1500, "card", day, "   ", QString("sh1")),
                 _obj(R"({"amount": 1500, "method": "card", "paidAt": "2026-12-17"})"));
        // A cash payment without an open shift leaves the key out; it is not sent as null.
        QCOMPARE(supplierPaymentBody(7, "cash", day, QString(), std::nullopt),
                 _obj(R"({"amount": 7, "method": "cash", "paidAt": "2026-12-17"})"));
    }

    // The field is rewritten from its digits alone: old spaces and other characters are dropped,
    // then groups of three are formed again from the right. So 1 2345 becomes 12345 and is shown
    // as 12 345.
    void regrouping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a letter among digits") << "12a3" << "123";
        QTest::newRow("grouped") << "1234567" << "1 234 567";
        QTest::newRow("regrouped after an insertion") << "1 2345" << "12 345";
        QTest::newRow("zero clears") << "0" << "";
        QTest::newRow("no digits") << "abc" << "";
    }
    // Compared as an optional: an empty text is a valid answer that clears the field, and differs
    // from no answer, which means refusal.
    void regrouping() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(regroupPaymentAmount(typed), std::optional<QString>(shown));
    }
    // Twenty nines are beyond a 64-bit integer. The answer must be no value and not an empty text,
    // so that the caller can tell a refused edit from a cleared field.
    void regroupingRefusesTooLarge() { QVERIFY(!regroupPaymentAmount("99999999999999999999")); }

    void ledgerQueries() {
        // The end reaches the last second of its day; with a bare date on both sides, a period of
        // one day could miss what happened later that day.
        QCOMPARE(ledgerQuery(QDate(2026, 12, 5), QDate(2026, 12, 5)),
                 _obj(R"({"from": "2026-12-05", "to": "2026-12-05T23:59:59"})"));
        QCOMPARE(supplierDebtQuery(QDate(2026, 12, 17)), _obj(R"({"from": "2020-01-01", "to": "2026-12-17T23:59:59"})"));
        // The id is percent-encoded, since a slash left in it would split the path into one
        // segment more.
        QCOMPARE(supplierLedgerPath("a/b"), QString("/suppliers/a%2Fb/ledger"));
    }

    // The query is trimmed and compared without regard to case, against the name and the phone.
    // The phone matches as written, spaces included, so 123 45 is found inside +998 90 123 45 67;
    // a null phone simply does not match. A blank query keeps the whole list in its order.
    void search() {
        const QList<QJsonObject> all = _list(R"([ {"id": "1", "name": "Gulbog Agro", "phone": "+998 90 123 45 67"}, {"id": "2", "name": "Flora Import", "phone": null}, {"id": "3", "name": "agro-Lux"}])");
        QCOMPARE(_ids(filterSuppliers(all, "  AGRO ")), QStringList({"1", "3"}));
        QCOMPARE(_ids(filterSuppliers(all, "123 45")), QStringList({"1"}));
        QCOMPARE(_ids(filterSuppliers(all, "   ")), QStringList({"1", "2", "3"}));
    }

    // Sorted by lower-case name; the debt filter keeps only a debt above 0, a missing one reading 0.
    void desktopOrder() {
        // Lower-casing matters here: compared by raw characters, Delta would come before beta, as
        // capitals sort first. With the debt filter on, b at -5, c at 0 and d without an entry
        // drop out, which leaves a at 10.
        const QList<QJsonObject> all = _list(R"([ {"id": "a", "name": "zeta"}, {"id": "b", "name": "Alpha"}, {"id": "c", "name": "beta"}, {"id": "d", "name": "Delta"}])");
        const QHash<QString, double> debts{{"a", 10}, {"b", -5}, {"c", 0}};
        QCOMPARE(_ids(sortedSuppliersPc(all, {}, false, debts)), QStringList({"b", "c", "d", "a"}));
        QCOMPARE(_ids(sortedSuppliersPc(all, {}, true, debts)), QStringList({"a"}));
    }

    void ordersBySupplier() {
        // Order 2 is left out as canceled and orders 3 and 4 for want of a supplier, which leaves
        // two groups. Order 5 has a number for its supplier, filed under the text 7.
        const QList<QJsonObject> orders = _list(R"([ {"id": "1", "supplierId": "s1", "status": "draft", "total": 100, "createdAt": "2026-12-01"}, {"id": "2", "supplierId": "s1", "status": "canceled", "total": 900}, {"id": "3", "supplierId": null, "status": "draft", "total": 50}, {"id": "4", "status": "draft", "total": 50}, {"id": "5", "supplierId": 7, "status": "received", "total": "30", "createdAt": "2026-12-09"}, {"id": "6", "supplierId": "s1", "status": "received", "total": 10, "currency": "USD", "createdAt": "2026-12-05"}])");
        const QHash<QString, QList<QJsonObject>> grouped = groupOrdersBySupplier(orders);
        QCOMPARE(grouped.size(), 2);
        QCOMPARE(_ids(grouped.value("s1")), QStringList({"1", "6"}));
        QCOMPARE(_ids(grouped.value("7")), QStringList({"5"}));
        // Newest first by creation time: order 6 of 5 December comes before order 1 of 1 December,
        // the reverse of the order they came in.
        QCOMPARE(_ids(recentOrders(grouped.value("s1"))), QStringList({"6", "1"}));
        // A foreign order is summed in its own currency, never into the shop's.
        QCOMPARE(orderSumsText(grouped.value("s1"), "UZS"), formatMoney(100.0, "UZS") + " + " + formatMoney(10.0, "USD"));
        // With no orders the sum is a zero in the shop's currency, not an empty text.
        QCOMPARE(orderSumsText({}, "UZS"), formatMoney(0.0, "UZS"));
    }

    // The orders come in oldest first, so cutting the list before sorting would leave 1 to 6.
    // Keeping 8 down to 3 proves that the sort comes first.
    void recentKeepsSix() {
        QList<QJsonObject> orders;
        for (int i = 1; i <= 8; ++i)
            orders.append(QJsonObject{{"id", QString::number(i)}, {"createdAt", QString("2026-12-0%1").arg(i)}});
        QCOMPARE(_ids(recentOrders(orders, 6)), QStringList({"8", "7", "6", "5", "4", "3"}));
    }

    void editorBodies() {
        // Creation leaves blank fields out, after trimming.
        QCOMPARE(supplierCreateBody(" Flora ", "", "  ", ""), _obj(R"({"name": "Flora"})"));
        QCOMPARE(supplierCreateBody("Flora", " +998 ", "a@b.uz", "n"),
                 _obj(R"({"name": "Flora", "phone": "+998", "email": "a@b.uz", "notes": "n"})"));
        // An update sends blank fields as empty strings instead: a key left out would not tell the
        // service to clear the old value. The active flag is part of the update as well.
        QCOMPARE(supplierUpdateBody("Flora", "", "", " ", false),
                 _obj(R"({"name": "Flora", "phone": "", "email": "", "notes": "", "isActive": false})"));
    }

    // An empty text in the from and to columns stands for a side without a limit.
    void periods_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const QDate dec(2026, 12, 17), jan(2027, 1, 9), mar(2028, 3, 31);
        QTest::newRow("month") << dec << int(PoPeriod::month) << "2026-12-01" << "";
        // The previous month ends at the last second of its last day, while the periods that run
        // up to today have no end.
        QTest::newRow("previous") << dec << int(PoPeriod::prev) << "2026-11-01" << "2026-11-30T23:59:59";
        QTest::newRow("quarter") << dec << int(PoPeriod::quarter) << "2026-10-01" << "";
        QTest::newRow("all") << dec << int(PoPeriod::all) << "" << "";
        QTest::newRow("January, previous") << jan << int(PoPeriod::prev) << "2026-12-01" << "2026-12-31T23:59:59";
        // The quarter is the current month and the two before it, not a calendar quarter: from
        // January 2027 it goes back over the year's end to 1 November 2026, and from December to 1
        // October.
        QTest::newRow("January, quarter") << jan << int(PoPeriod::quarter) << "2026-11-01" << "";
        // Taken on the 31st, a day February does not have, so stepping back a month must not slip
        // in days. In the leap year 2028 the end is the 29th.
        QTest::newRow("leap February") << mar << int(PoPeriod::prev) << "2028-02-01" << "2028-02-29T23:59:59";
    }
    void periods() {
        QFETCH(QDate, today);
        QFETCH(int, period);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const auto range = poPeriodRange(PoPeriod(period), today);
        // The fallback makes a missing limit look like an empty one, so the last two checks tell
        // them apart: an open side must have no value at all.
        QCOMPARE(range.first.value_or(QString()), from);
        QCOMPARE(range.second.value_or(QString()), to);
        QCOMPARE(range.first.has_value(), !from.isEmpty());
        QCOMPARE(range.second.has_value(), !to.isEmpty());
    }

    // The act's rows: the newest entry first, the cash-shift mark on payments only.
    void model() {
        LedgerModel m;
        // Given oldest first, so row 0 has to be e2. Both entries carry the shift flag, which
        // shows that the purchase ignores it.
        m.setEntries(QJsonDocument::fromJson(R"([ {"id": "e1", "type": "purchase", "label": "PO-1", "fromShift": true, "debit": 5}, {"id": "e2", "type": "payment", "label": "cash", "fromShift": true, "credit": 5}])")
                         .array());
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.index(0).data(Qt::DisplayRole).toString(), QString("Payment: Cash (from the till)"));
        QCOMPARE(m.index(1).data(Qt::DisplayRole).toString(), QString("Purchase PO-1"));
        QVERIFY(m.index(0).data(LedgerModel::RemovableRole).toBool());
        // Setting entries replaces the earlier ones, so an empty array must leave no rows.
        m.setEntries({});
        QCOMPARE(m.rowCount(), 0);
    }
};

QTEST_MAIN(TestSupplierRecord)

#include "tst_supplierrecord.moc"
