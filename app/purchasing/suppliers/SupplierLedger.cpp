/*
 * Turns the ledger's JSON entries into titles, amounts, sentences and list rows, and builds the
 * queries and the payment body around them. ledgerWithQueued merges waiting writes into the
 * entries and marks them "_queued", which the subtitle and the removal test then read. LedgerModel
 * stores the entries in reverse and calls the same text functions when a view asks for a role, so
 * rows and shared text agree on titles and amounts. An entry that is not a purchase is worded and
 * signed as a payment.
 */
#include "purchasing/suppliers/SupplierLedger.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"

#include <QSet>
#include <QUrl>

#include <cmath>

namespace kestrova {

namespace {

const QString _ledgerPurchase = QStringLiteral("purchase");
const QString _ledgerPayment = QStringLiteral("payment");

QString _ledgerType(const QJsonObject& entry) {
    return jsonValueText(entry.value(QStringLiteral("type")));
}

// U+202A opens a left-to-right embedding and U+202C closes it. Both are removed together, since
// one left alone would be an unmatched mark in the plain text.
QString _ledgerStrip(QString text) {
    text.remove(QChar(0x202A));
    text.remove(QChar(0x202C));
    return text;
}

} // namespace

QString supplierLedgerPath(const QString& supplierId) {
    return QStringLiteral("/suppliers/") + pathSegment(supplierId) + QStringLiteral("/ledger");
}

QJsonObject ledgerQuery(const QDate& from, const QDate& to) {
    return {{QStringLiteral("from"), _iso(from)}, {QStringLiteral("to"), _iso(to) + QStringLiteral("T23:59:59")}};
}

QJsonObject supplierDebtQuery(const QDate& today) {
    return ledgerQuery(QDate(2020, 1, 1), today);
}

// An unknown code comes back untranslated, so a row still shows something for it. A code added to
// paymentMethods() needs a branch here too, or the raw code is displayed.
QString methodName(const QString& code) {
    if (code == QLatin1String("cash")) return kestrova::tr("pm_cash");
    if (code == QLatin1String("card")) return kestrova::tr("pm_card");
    if (code == QLatin1String("transfer")) return kestrova::tr("pm_transfer");
    if (code == QLatin1String("qr")) return kestrova::tr("pmt_qr");
    return code;
}

const QList<QString>& paymentMethods() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<QString> codes{QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("transfer"),
                                      QStringLiteral("qr")};
    return codes;
}

// "label" has two meanings: for a purchase it is printed as it stands, for other types it is a
// method code. A payment labelled "cash" therefore reads as the word for payment, ": " and the
// translation of "pm_cash".
QString ledgerEntryTitle(const QJsonObject& entry) {
    const QString label = jsonValueText(entry.value(QStringLiteral("label")));
    if (_ledgerType(entry) == _ledgerPurchase) return kestrova::tr("purchase") + QLatin1Char(' ') + label;
    return kestrova::tr("payment") + QStringLiteral(": ") + methodName(label);
}

// The type picks both the sign and the field: a purchase reads "debit", the rest read "credit".
// Queued payments fit in because ledgerWithQueued stores their amount under "credit".
QString ledgerSignedAmount(const QJsonObject& entry, const QString& currency) {
    if (_ledgerType(entry) == _ledgerPurchase)
        return withPlus(formatMoneyPrecise(asNum(entry.value(QStringLiteral("debit"))), currency));
    return withSign(u'-', formatMoneyPrecise(asNum(entry.value(QStringLiteral("credit"))), currency));
}

QString ledgerEntryDay(const QJsonObject& entry) {
    return poDay(entry.value(QStringLiteral("date")));
}

// The parts are appended in a fixed order: day, note, then state or balance. A payment whose
// removal waits also takes the queued branch, so its balance is hidden although the entry may
// still carry one.
QString ledgerEntrySubtitle(const QJsonObject& entry, const QString& currency) {
    QString text = ledgerEntryDay(entry);
    const QJsonValue note = entry.value(QStringLiteral("note"));
    // Only a null (or missing) note is left out: an empty one still shows its separator.
    if (!note.isNull() && !note.isUndefined()) text += QStringLiteral(" · ") + jsonValueText(note);
    // A write still in the queue has no balance of the service's yet.
    if (entry.value(QStringLiteral("_queued")).toBool())
        text += QStringLiteral(" · ") + kestrova::tr("po_queued");
    else
        text += QStringLiteral(" · ") + kestrova::tr("cu_sp_balance") + QStringLiteral(": ") +
                formatMoneyPrecise(asNum(entry.value(QStringLiteral("balance"))), currency);
    return text;
}

// Both kinds of queued payment are excluded: one whose removal already waits, and one that has not
// been sent yet.
bool ledgerEntryRemovable(const QJsonObject& entry) {
    return _ledgerType(entry) == _ledgerPayment && !entry.value(QStringLiteral("_queued")).toBool();
}

// Works in two passes. The queue is read first, to collect the ids being removed and to build
// entries for unsent payments; then the entries are copied and marked. The set of ids must be
// complete before the second pass starts. Balances are left as they came, so they do not include
// the queued writes.
QJsonArray ledgerWithQueued(const QJsonArray& entries, const QString& supplierId, const QDate& from,
                            const QDate& to, const QList<QJsonObject>& queue) {
    // The id must be encoded in the same way as in the queued paths, because these are compared as
    // plain text.
    const QString payments =
        QStringLiteral("/suppliers/") + pathSegment(supplierId) + QStringLiteral("/payments");
    QSet<QString> removing;
    QJsonArray made;
    for (const QJsonObject& write : queue) {
        const QString method = write.value(QStringLiteral("method")).toString();
        const QString path = write.value(QStringLiteral("path")).toString();
        // The added slash demands an id after the collection path, so "/suppliers/s1/payments"
        // itself does not match as a removal.
        if (method == QLatin1String("DELETE") && path.startsWith(payments + QLatin1Char('/'))) {
            // Cuts off the prefix and its slash, then undoes the percent encoding, because entry
            // ids are compared undecorated. With "/suppliers/s1/payments" (22 characters),
            // "/suppliers/s1/payments/p%2F7" is cut at 23 to "p%2F7" and decoded to "p/7".
            removing.insert(QUrl::fromPercentEncoding(path.mid(payments.size() + 1).toUtf8()));
        } else if (method == QLatin1String("POST") && path == payments) {
            const QJsonObject body = write.value(QStringLiteral("body")).toObject();
            const QDate day =
                QDate::fromString(jsonValueText(body.value(QStringLiteral("paidAt"))), Qt::ISODate);
            // Both bounds are inclusive: for 1 to 31 March a payment of 31 March stays and one of
            // 1 April is skipped. A date that does not parse is kept, so the waiting payment is
            // not hidden.
            if (day.isValid() && (day < from || day > to)) continue;
            // The body's keys are renamed to those of a ledger entry ("method" to "label",
            // "amount" to "credit"), so the title and amount functions need no special case.
            // Having a "shiftId" at all is what sets "fromShift".
            QJsonObject entry{{QStringLiteral("id"), write.value(QStringLiteral("localId"))},
                              {QStringLiteral("type"), _ledgerPayment},
                              {QStringLiteral("date"), body.value(QStringLiteral("paidAt"))},
                              {QStringLiteral("label"), body.value(QStringLiteral("method"))},
                              {QStringLiteral("credit"), body.value(QStringLiteral("amount"))},
                              {QStringLiteral("fromShift"), body.contains(QStringLiteral("shiftId"))},
                              {QStringLiteral("_queued"), true}};
            // Without a note the key stays absent, and ledgerEntrySubtitle then leaves out the
            // separator as well.
            if (body.contains(QStringLiteral("note")))
                entry.insert(QStringLiteral("note"), body.value(QStringLiteral("note")));
            made.append(entry);
        }
    }
    QJsonArray out;
    for (const QJsonValue& v : entries) {
        QJsonObject entry = v.toObject();
        // The type is tested along with the id, so a purchase that happens to share an id with a
        // removed payment is not marked.
        if (_ledgerType(entry) == _ledgerPayment &&
            removing.contains(idText(entry.value(QStringLiteral("id")))))
            entry.insert(QStringLiteral("_queued"), true);
        out.append(entry);
    }
    // Unsent payments go last in the act's order, which puts them at the top once LedgerModel
    // reverses the list.
    for (const QJsonValue& v : made)
        out.append(v);
    return out;
}

// The sign chooses the sentence and the amount is printed without it: -1500 picks "cu_sp_overpaid"
// and shows 1500. Named placeholders let each translation put date, supplier and amount in its own
// order.
QString ledgerSentence(double balance, const QString& supplierName, const QDate& to, const QString& currency) {
    const char* key = balance > 0 ? "cu_sp_owe" : balance < 0 ? "cu_sp_overpaid" : "cu_sp_settled";
    QString text = kestrova::tr(key);
    text.replace(QStringLiteral("{date}"), poDayText(to));
    text.replace(QStringLiteral("{supplier}"), supplierName);
    text.replace(QStringLiteral("{amount}"), formatMoneyPrecise(std::abs(balance), currency));
    return text;
}

QString ledgerShareText(const QJsonObject& ledger, const QString& supplierName, const QDate& from,
                        const QDate& to, const QString& currency) {
    QString text;
    const auto line = [&text](const QString& s) { text += s + QLatin1Char('\n'); };
    line(kestrova::tr("cu_sp_act"));
    line(supplierName + QStringLiteral(", ") + poDayText(from) + QStringLiteral(" - ") + poDayText(to));
    line(QString());
    line(kestrova::tr("cu_sp_opening") + QStringLiteral(": ") +
         formatMoneyPrecise(asNum(ledger.value(QStringLiteral("openingBalance"))), currency));
    // Entries are written in the order given, the opposite of the on-screen rows, so each running
    // balance follows from the line above it.
    for (const QJsonObject& entry : objectsOf(ledger.value(QStringLiteral("entries"))))
        line(ledgerEntryDay(entry) + QStringLiteral("  ") + ledgerEntryTitle(entry) + QStringLiteral("  ") +
             ledgerSignedAmount(entry, currency) + QStringLiteral("  = ") +
             formatMoneyPrecise(asNum(entry.value(QStringLiteral("balance"))), currency));
    const double closing = asNum(ledger.value(QStringLiteral("closingBalance")));
    line(kestrova::tr("cu_sp_closing") + QStringLiteral(": ") + formatMoneyPrecise(closing, currency));
    line(QString());
    line(ledgerSentence(closing, supplierName, to, currency));
    // Stripping once at the end covers the amounts of all lines, including the one inside the
    // closing sentence.
    return _ledgerStrip(text);
}

// Optional keys are left out instead of being sent empty. A shift passed with "card" is dropped,
// since only cash carries "shiftId". ledgerWithQueued reads these same key names from queued
// payments, so a renamed key has to change there too.
QJsonObject supplierPaymentBody(qint64 amount, const QString& method, const QDate& paidAt, const QString& note,
                                const std::optional<QString>& shiftId) {
    QJsonObject body{{QStringLiteral("amount"), amount},
                     {QStringLiteral("method"), method},
                     {QStringLiteral("paidAt"), _iso(paidAt)}};
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty()) body.insert(QStringLiteral("note"), trimmed);
    if (method == QLatin1String("cash") && shiftId && !shiftId->isEmpty())
        body.insert(QStringLiteral("shiftId"), *shiftId);
    return body;
}

// The two empty-looking results differ: no value means the edit is rejected, while an empty string
// is a valid result that clears the field for 0. An input of 1234567 comes back with its digits
// grouped as 1, 234 and 567.
std::optional<QString> regroupPaymentAmount(const QString& typed) {
    const std::optional<qint64> value = parseMoneyInput(typed);
    if (!value) return std::nullopt;
    return *value == 0 ? QString() : groupDigits(*value);
}

// Replaces all rows inside a model reset, so indexes and row numbers held from before are no
// longer valid. The reset also makes views read the roles again, so a new currency should be set
// before this call.
void LedgerModel::setEntries(const QJsonArray& entries) {
    beginResetModel();
    _rows.clear();
    _rows.reserve(entries.size());
    // Runs backwards with a signed index: entries A, B, C become rows C, B, A, and an empty array
    // starts at -1 and skips the loop. Values that are not objects are dropped, so a row number
    // cannot be converted directly into an array position.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QJsonValue v = entries.at(i);
        if (v.isObject()) _rows.append(v.toObject());
    }
    endResetModel();
}

int LedgerModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant LedgerModel::data(const QModelIndex& index, int role) const {
    // The invalid index and a row past the end both give an empty variant; with three rows, row 3
    // is already outside.
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const QJsonObject& entry = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        QString title = ledgerEntryTitle(entry);
        // Only a JSON true adds the shift remark, not a 1 or the text "true", and a purchase does
        // not get it even when the flag is set.
        if (entry.value(QStringLiteral("fromShift")) == QJsonValue(true) && _ledgerType(entry) != _ledgerPurchase)
            title += QStringLiteral(" (") + kestrova::tr("cu_sp_from_shift") + QLatin1Char(')');
        return title;
    }
    case EntryRole: return entry;
    case SubtitleRole: return ledgerEntrySubtitle(entry, _currency);
    case AmountRole: return ledgerSignedAmount(entry, _currency);
    case PurchaseRole: return _ledgerType(entry) == _ledgerPurchase;
    case RemovableRole: return ledgerEntryRemovable(entry);
    default: return {};
    }
}

} // namespace kestrova
