#pragma once

// The supplier's ledger ("act") as the ledger page, the shared text and the payment dialog read it:
// the paths and queries of the ledger, the titles and signed amounts of its entries, the sentence
// that says who owes whom, the act as plain text, the payment body, and the model that the page's
// rows are drawn from. The ledger stays the service's JSON; the service computes every balance.

#include <QAbstractListModel>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// "/suppliers/<id>/ledger".
QString supplierLedgerPath(const QString& supplierId);
// "from" the first day and "to" the last day followed by "T23:59:59", both local dates without a
// zone: the end of the period always reaches the end of its last day.
QJsonObject ledgerQuery(const QDate& from, const QDate& to);
// The query of a supplier's debt: from "2020-01-01" to the end of `today`.
QJsonObject supplierDebtQuery(const QDate& today);

// The label of a payment method code: "cash", "card", "transfer", "qr", else the value itself.
QString methodName(const QString& code);
// The codes in the order the payment dialog offers them.
const QList<QString>& paymentMethods();

// "Purchase <label>" for a purchase entry, "Payment: <method>" for any other type.
QString ledgerEntryTitle(const QJsonObject& entry);
// "+" and the debit for a purchase, "-" and the credit for any other type, in the shop's money.
QString ledgerSignedAmount(const QJsonObject& entry, const QString& currency);
// The entry's local day as dd.MM.yyyy, empty when its "date" does not parse.
QString ledgerEntryDay(const QJsonObject& entry);
// The subtitle of an entry's row: its day, " · " and the note when the note is not null, then
// " · balance: " and the running balance, or " · " and "waiting to be sent" for a queued entry.
QString ledgerEntrySubtitle(const QJsonObject& entry, const QString& currency);
// The entry is a payment the page can remove (not one whose removal waits in the queue).
bool ledgerEntryRemovable(const QJsonObject& entry);

// The act's entries (in the act's order) with what the offline queue `queue` holds for the
// supplier: a payment whose removal waits is marked "_queued"; a payment that waits to be sent
// follows the last entry as an entry of its own (its day inside the period from `from` to `to`),
// marked "_queued" and without a balance, which only the service can tell.
QJsonArray ledgerWithQueued(const QJsonArray& entries, const QString& supplierId, const QDate& from,
                            const QDate& to, const QList<QJsonObject>& queue);

// The sentence under the closing balance: who owes whom how much on `to`.
QString ledgerSentence(double balance, const QString& supplierName, const QDate& to, const QString& currency);
// The act as shared: heading, supplier and period, opening balance, one line per entry in the
// ledger's order, closing balance and the sentence, every line ended by a line feed, without the
// direction marks that the money format wraps around amounts.
QString ledgerShareText(const QJsonObject& ledger, const QString& supplierName, const QDate& from,
                        const QDate& to, const QString& currency);

// The body of a supplier payment, keys in the service's order: "amount", "method", "paidAt", then
// "note" when it is not blank and "shiftId" only for cash with a shift chosen.
QJsonObject supplierPaymentBody(qint64 amount, const QString& method, const QDate& paidAt, const QString& note,
                                const std::optional<QString>& shiftId);

// What the amount field shows after an edit: its digits grouped by three, empty for 0; nothing
// when the digits pass the largest amount (the edit is then undone).
std::optional<QString> regroupPaymentAmount(const QString& typed);

// The rows of the act under the closing row: the ledger's entries, the last one first. Titles and
// amounts are made when a row is drawn, so that a long ledger goes in at once.
class LedgerModel : public QAbstractListModel {
public:
    enum Role { EntryRole = Qt::UserRole + 1, SubtitleRole, AmountRole, PurchaseRole, RemovableRole };

    using QAbstractListModel::QAbstractListModel;

    // Takes the ledger's "entries" (a missing list is empty), shown in reverse.
    void setEntries(const QJsonArray& entries);
    void setCurrency(const QString& currency) { _currency = currency; }
    const QJsonObject& entry(int row) const { return _rows.at(row); }
    const QList<QJsonObject>& rows() const { return _rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QJsonObject> _rows;
    QString _currency = QStringLiteral("UZS");
};

} // namespace kestrova
