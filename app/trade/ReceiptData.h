#pragma once

// The receipt of a sale as a small record, and its layout as fixed-width lines of text: 32 or 48
// characters for the receipt printer, 40 for sharing. Lengths are counted in UTF-16 code units,
// the invisible direction marks of money texts included.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// One sold line: its title, quantity (may have a fraction), the price of one and the line's amount.
struct ReceiptLine {
    QString title;
    double qty = 0;
    double unitPrice = 0;
    double total = 0;

    bool operator==(const ReceiptLine&) const = default;
};

// One payment: the method's name, the part of the total it covers and, when one was recorded,
// the cash handed over.
struct ReceiptPayment {
    QString name;
    double amount = 0;
    std::optional<double> tenderedAmount;

    bool operator==(const ReceiptPayment&) const = default;
};

// A value: built by the till's checkout from the cart, or by fromSale from a sale record.
struct ReceiptData {
    QString shopName;
    std::optional<QString> number; // none for a sale just made at the till
    QDateTime date;
    std::optional<QString> cashier;
    std::optional<QString> customer;
    QList<ReceiptLine> lines;
    double subtotal = 0;
    double discount = 0; // 0 when none
    double total = 0;
    QList<ReceiptPayment> payments;
    double returned = 0; // paid back by later returns, 0 when none

    // The receipt of a sale record of the service, for reprints. Missing lists count as empty; a
    // sale dated neither by "closedAt" nor by "createdAt" is dated now.
    static ReceiptData fromSale(const QJsonObject& sale, const QString& shopName);

    // The lines for `width` characters, amounts in `currency`. The shop name and the total line
    // carry the printer's bold marker (ReceiptPrinter::bold), which does not count toward the width.
    QStringList toLines(int width, const QString& currency) const;

    // Words of the text filled into lines of at most `width` characters; a word longer than the
    // width is cut into pieces of the width. A blank text gives no lines.
    static QStringList wrap(const QString& text, int width);
    // `left` and `right` at the two ends of a line of exactly `width` characters, `left` cut to
    // leave at least one space; `right` alone when it leaves no room for anything on its left.
    static QString pair(const QString& left, const QString& right, int width);
    // The text with half the free room (rounded down) in front; cut to the width when it is wider.
    static QString center(const QString& text, int width);

    bool operator==(const ReceiptData&) const = default;
};

// The title of a sold or ordered item (a sale or order item of the service): the product's name,
// then ", " and the variant's name when that is not empty and differs from the product's name.
QString saleItemTitle(const QJsonObject& item);

} // namespace kestrova
