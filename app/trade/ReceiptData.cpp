/*
 * Builds a receipt value from a sale's JSON record and lays such a value out as lines of fixed
 * width. fromSale copies the recorded figures and settles the fallbacks for names and dates, so
 * toLines only has to decide which lines to show. toLines then goes from header to footer through
 * wrap, pair and center, which share no state and measure plain text. Amounts must therefore lose
 * their direction marks before they are measured, and the bold marker must go on after a line is
 * laid out.
 */
#include "trade/ReceiptData.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "trade/ReceiptPrinter.h"
#include "trade/SalePayload.h"

#include <QJsonArray>

#include <algorithm>

namespace kestrova {

namespace {

// Absent and null count alike as missing. An empty string or 0 counts as given, so it stops the
// fallbacks that use this test.
bool _isGiven(const QJsonValue& v) {
    return !v.isUndefined() && !v.isNull();
}

// The maps of a list of the record; anything else in it, or a missing list, gives nothing.
QList<QJsonObject> _maps(const QJsonObject& record, const QString& key) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : record.value(key).toArray())
        if (v.isObject()) out << v.toObject();
    return out;
}

// The "name" of the map under `key`; nothing when there is no such map.
std::optional<QString> _nameOf(const QJsonObject& record, const QString& key) {
    const QJsonValue map = record.value(key);
    if (!map.isObject()) return std::nullopt;
    // A map without a name still gives a filled optional, so whoever uses the result has to test
    // for empty text too.
    return jsonText(map.toObject().value(QStringLiteral("name")));
}

QString _dashes(int width) {
    return QString(std::max(width, 0), QLatin1Char('-'));
}

} // namespace

QString saleItemTitle(const QJsonObject& item) {
    QJsonValue name = item.value(QStringLiteral("productName"));
    // toObject() on anything but an object gives an empty one, so a missing "product" ends as an
    // undefined name, not a failure.
    if (!_isGiven(name)) name = item.value(QStringLiteral("product")).toObject().value(QStringLiteral("name"));
    QJsonValue variant = item.value(QStringLiteral("variantName"));
    if (!_isGiven(variant))
        variant = item.value(QStringLiteral("variant")).toObject().value(QStringLiteral("name"));

    const QString title = jsonText(name);
    const QString variantText = jsonText(variant);
    // Product "Rose" with variant "Red" gives "Rose, Red"; with a variant also called "Rose" it
    // stays "Rose".
    if (!variantText.isEmpty() && variantText != title) return title + QStringLiteral(", ") + variantText;
    return title;
}

ReceiptData ReceiptData::fromSale(const QJsonObject& sale, const QString& shopName) {
    ReceiptData r;
    r.shopName = shopName;

    const QJsonValue number = sale.value(QStringLiteral("number"));
    // An absent or null number leaves the field unset, and toLines then prints no number line.
    if (_isGiven(number)) r.number = jsonText(number);

    std::optional<QDateTime> date = parseDate(sale.value(QStringLiteral("closedAt")));
    if (!date) date = parseDate(sale.value(QStringLiteral("createdAt")));
    r.date = date ? *date : Clock::now();

    r.cashier = _nameOf(sale, QStringLiteral("cashier"));
    const std::optional<QString> customer = _nameOf(sale, QStringLiteral("customer"));
    // The linked customer's name wins. When it is missing or empty, the "customerName" of the sale
    // itself is tried, and with both empty the receipt has no customer.
    if (customer && !customer->isEmpty()) {
        r.customer = customer;
    } else {
        const QString name = jsonText(sale.value(QStringLiteral("customerName")));
        if (!name.isEmpty()) r.customer = name;
    }

    for (const QJsonObject& item : _maps(sale, QStringLiteral("items"))) {
        // The line amount is the recorded one, not quantity times price, so a reprint shows what
        // the sale was stored with.
        r.lines << ReceiptLine{saleItemTitle(item), asNum(item.value(QStringLiteral("quantity"))),
                               asNum(item.value(QStringLiteral("unitPrice"))),
                               asNum(item.value(QStringLiteral("total")))};
    }

    r.subtotal = asNum(sale.value(QStringLiteral("subtotal")));
    r.discount = asNum(sale.value(QStringLiteral("discount")));
    r.total = asNum(sale.value(QStringLiteral("total")));

    for (const QJsonObject& p : _maps(sale, QStringLiteral("payments"))) {
        ReceiptPayment payment;
        const QJsonValue method = p.value(QStringLiteral("paymentMethod"));
        const QJsonValue methodName = method.toObject().value(QStringLiteral("name"));
        // A payment whose method is not an object, or has no name, still gets a line, under the
        // general word for a payment.
        payment.name = method.isObject() && _isGiven(methodName) ? jsonText(methodName) : tr("payment");
        payment.amount = asNum(p.value(QStringLiteral("amount")));
        const QJsonValue tendered = p.value(QStringLiteral("tenderedAmount"));
        // Left unset when nothing was recorded: toLines tells by this whether to show the cash
        // handed over or the amount covered.
        if (_isGiven(tendered)) payment.tenderedAmount = asNum(tendered);
        r.payments << payment;
    }

    // Several returns add up: 10 and 5 give 15. The total stays as sold, and toLines shows the
    // returned sum on a line of its own.
    for (const QJsonObject& ret : _maps(sale, QStringLiteral("returns")))
        r.returned += asNum(ret.value(QStringLiteral("total")));
    return r;
}

QStringList ReceiptData::toLines(int width, const QString& currency) const {
    const int w = width;
    // A receipt is plain monospaced text: the direction marks that keep amounts whole on screen
    // would only take columns here, and the spaces that hold figures together are plain spaces.
    const auto plain = [](QString text) {
        text.replace(QChar(0x00A0), QLatin1Char(' '));
        text.removeIf([](QChar c) { return isDirectionMark(c.unicode()); });
        return text;
    };
    const auto money = [&](double amount) { return plain(formatMoney(amount, currency)); };
    QStringList out;

    // The marker goes on after centering; added earlier, it would count as text and shift the
    // name.
    out << ReceiptPrinter::bold(center(shopName, w));
    out << _dashes(w);
    if (number) out << pair(QStringLiteral("№"), *number, w);
    out << pair(tr("date"), plain(formatDateTime(date)), w);
    if (cashier && !cashier->isEmpty()) out << pair(tr("cashier"), *cashier, w);
    if (customer && !customer->isEmpty()) out << pair(tr("customer"), *customer, w);
    out << _dashes(w);

    for (const ReceiptLine& line : lines) {
        // The title takes as many lines as it needs, and the figures follow on a separate indented
        // line, so a long title never squeezes the amount.
        out << wrap(line.title, w);
        out << pair(QStringLiteral("  ") + plain(formatQty(line.qty)) + QStringLiteral(" \u00D7 ") +
                        plain(groupDigits(line.unitPrice)),
                    money(line.total), w);
    }
    out << _dashes(w);

    if (discount > 0) {
        out << pair(tr("subtotal"), money(subtotal), w);
        out << pair(tr("discount"), QLatin1Char('-') + money(discount), w);
    }
    out << ReceiptPrinter::bold(pair(tr("total").toUpper(), money(total), w));

    for (const ReceiptPayment& p : payments) {
        // With an amount of 80 and 100 handed over, this line shows 100 and the next one shows
        // change of 20. Without a recorded tender the amount itself is shown.
        out << pair(p.name, money(p.tenderedAmount ? *p.tenderedAmount : p.amount), w);
        if (p.tenderedAmount && *p.tenderedAmount > p.amount)
            out << pair(tr("change"), money(*p.tenderedAmount - p.amount), w);
    }
    if (returned > 0) out << pair(tr("returned"), QLatin1Char('-') + money(returned), w);

    out << _dashes(w);
    out << center(tr("thanks"), w);
    out << center(tr("non_fiscal"), w);
    return out;
}

QStringList ReceiptData::wrap(const QString& text, int width) {
    // A width below one character would never let the hard cut below finish.
    const qsizetype w = std::max(width, 1);
    QStringList out;
    QString current;
    const auto addWord = [&](const QString& word) {
        if (current.isEmpty()) {
            current = word;
        } else if (current.size() + 1 + word.size() > w) {
            out << current;
            current = word;
        } else {
            current += QLatin1Char(' ') + word;
        }
        // A word of 10 characters at width 4 puts out two pieces of 4 and keeps the last 2 in
        // `current`, where the next word may still join them.
        while (current.size() > w) {
            out << current.left(w);
            current.remove(0, w);
        }
    };

    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty()) addWord(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The loop hands over a word only at a space, so a text that ends in a word needs this last
    // call.
    if (!word.isEmpty()) addWord(word);
    if (!current.isEmpty()) out << current;
    return out;
}

QString ReceiptData::pair(const QString& left, const QString& right, int width) {
    // The 1 is the space kept between the two. With width 32 and a right side of 10, the left may
    // take 21; a left of 5 is followed by 17 spaces.
    const qsizetype room = width - right.size() - 1;
    // The right side is never cut, so an amount is not printed with digits missing; one longer
    // than the width makes the line too long instead.
    if (room <= 0) return right;
    const QString l = left.size() > room ? left.left(room) : left;
    const qsizetype gap = std::max<qsizetype>(width - l.size() - right.size(), 1);
    return l + QString(gap, QLatin1Char(' ')) + right;
}

QString ReceiptData::center(const QString& text, int width) {
    // left() returns the whole string for a negative count, so the clamp is what makes a negative
    // width give an empty text.
    if (text.size() >= width) return text.left(std::max(width, 0));
    // Only the front is padded: 9 characters at width 32 get 23 / 2 = 11 spaces.
    return QString((width - text.size()) / 2, QLatin1Char(' ')) + text;
}

} // namespace kestrova
