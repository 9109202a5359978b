/*
 * Reads the typed texts of a purchase order as numbers, works out its totals and the conversion
 * into the shop's currency, and builds the JSON that creates the order. The readers give 0 for an
 * empty text and nothing for one they refuse; the totals count a refused text as 0, while
 * badFields() reports it. items() and extraCosts() silently leave out entries that do not qualify,
 * so problem() has to return none before body() is worth sending. No result is stored: the totals
 * and the body are worked out from the texts on each call.
 */
#include "purchasing/PurchaseDraft.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "purchasing/PurchaseOrder.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// More digits than this and a double no longer holds every value exactly.
constexpr int _exactDigits = 15;

// An empty text passes, so the callers decide what no digits means. The range check is narrower
// than QChar::isDigit(), which also accepts the digits of other scripts.
bool _asciiDigits(QStringView s) {
    for (const QChar ch : s)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

QString _withoutBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (!ch.isSpace()) out += ch;
    return out;
}

// The whole part and the decimals of a typed price; nothing when it is no plain decimal number.
struct MoneyParts {
    QString whole;
    QString decimals;
    // Keeps "12." apart from "12": both have empty decimals, but regroupPurchaseCost() must not
    // swallow a point just typed.
    bool point = false;
};

// Splits at the first point; a second one stays in the decimals and fails the digit check, so
// "1.2.3" is refused. A lone "." is refused too, while an empty text gives empty parts, which the
// callers treat as they need.
std::optional<MoneyParts> _moneyParts(const QString& text) {
    const QString s = _withoutBlanks(text);
    const qsizetype point = s.indexOf(u'.');
    MoneyParts parts;
    parts.point = point >= 0;
    parts.whole = parts.point ? s.left(point) : s;
    parts.decimals = parts.point ? s.mid(point + 1) : QString();
    if (!_asciiDigits(parts.whole) || !_asciiDigits(parts.decimals)) return std::nullopt;
    if (parts.point && parts.whole.isEmpty() && parts.decimals.isEmpty()) return std::nullopt;
    return parts;
}

// A space goes before a digit when the count of digits from it to the end is a multiple of three:
// in "1234567" at indexes 1 (six left) and 4 (three left), giving "1 234 567". The test on i keeps
// "123" from starting with a space.
QString _group(const QString& digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u' ';
        out += digits.at(i);
    }
    return out;
}

QString _trimmedText(const QString& text) {
    return text.trimmed();
}

} // namespace

std::optional<qint64> readPurchaseQty(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    if (t.startsWith(u'+')) t.remove(0, 1);
    if (t.isEmpty() || !_asciiDigits(t)) return std::nullopt;
    // Leading zeros go before the length is checked, so "+007" reads as 7 and a long run of zeros
    // is not refused. Fifteen digits always fit a qint64, so the conversion below cannot overflow.
    while (t.size() > 1 && t.startsWith(u'0'))
        t.remove(0, 1);
    if (t.size() > _exactDigits) return std::nullopt;
    return t.toLongLong();
}

std::optional<double> readPurchaseMoney(const QString& text) {
    const std::optional<MoneyParts> parts = _moneyParts(text);
    if (!parts) return std::nullopt;
    QString whole = parts->whole;
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    QString decimals = parts->decimals;
    // Trailing zeros carry no value and must not use up the digit limit: "0.050" leaves an empty
    // whole part and "05", which is put together as "0.05".
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    if (whole.size() + decimals.size() > _exactDigits) return std::nullopt;
    if (whole.isEmpty() && decimals.isEmpty()) return 0.0;
    // The C locale reads the point; the digits were checked above.
    const QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          (decimals.isEmpty() ? QString() : QStringLiteral(".") + decimals);
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString regroupPurchaseCost(const QString& text) {
    if (_withoutBlanks(text) == u".") return QStringLiteral("0.");
    const std::optional<MoneyParts> parts = _moneyParts(text);
    // A blank text yields empty parts rather than nothing, so it is caught here and returned
    // untouched.
    if (!parts || _withoutBlanks(text).isEmpty()) return text;
    QString whole = parts->whole;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Without a point a bare 0 empties the field, so "0" and "000" give an empty text and "0012"
    // gives "12". With a point the zero stays: "0.5" is kept and ".5" becomes "0.5".
    if (!parts->point) return whole == u"0" ? QString() : _group(whole);
    // A point typed into the emptied field of a 0 starts "0.", so that "0.85" can be typed.
    return (whole.isEmpty() ? QStringLiteral("0") : _group(whole)) + u'.' + parts->decimals;
}

QString purchaseRateText(std::optional<double> rate) {
    if (!rate || !std::isfinite(*rate) || *rate <= 0) return {};
    // The bound keeps the cast to qint64 in range; a larger whole rate is written by the line
    // below, also without an exponent.
    if (std::floor(*rate) == *rate && std::abs(*rate) < 1e15) return QString::number(qint64(*rate));
    return QString::number(*rate, 'f', QLocale::FloatingPointShortest);
}

QString purchaseMoneyText(double amount, const QString& currency) {
    if (!std::isfinite(amount)) amount = 0;
    const int precision = CurrencyRates::instance().precisionOf(currency).value_or(0);
    const double whole = std::round(amount);
    // An amount within half a millionth of a whole number counts as whole, so binary noise does
    // not bring decimals into the text.
    if (std::abs(amount - whole) < 5e-7)
        return precision > 0 ? formatMoneyPrecise(whole, currency) : formatMoney(whole, currency);
    // A typed cost may hold more decimals than the currency shows: none of them is rounded away.
    int decimals = std::max(2, precision);
    // Looks for the fewest decimals that show the amount to within a millionth. 12.345 fails at
    // two, where 1234.5 is half a unit off its rounding, and fits at three. The search ends at six
    // even when nothing fits.
    while (decimals < 6) {
        const double scale = std::pow(10.0, decimals);
        if (std::abs(std::round(amount * scale) - amount * scale) < 1e-6 * scale) break;
        ++decimals;
    }
    // U+202A and U+202C enclose the text as a left-to-right run, so that number and unit keep
    // their order inside right-to-left text.
    return QChar(0x202A) + fixedMoney(amount, decimals) + u' ' + currencyUnit(currency) + QChar(0x202C);
}

double PurchaseDraft::_clean(double v) {
    // Sums of decimal prices carry binary noise (0.1 + 0.2); a millionth is far below any price.
    return std::round(v * 1e6) / 1e6;
}

// Callers take 0 as no usable rate, since a text that does not parse ends up there as well.
double PurchaseDraft::rateValue() const {
    const std::optional<double> r = parseQtyInput(rate);
    return r ? *r : 0;
}

double PurchaseDraft::total() const {
    double sum = 0;
    for (const PurchaseLine& l : lines)
        sum += double(readPurchaseQty(l.qty).value_or(0)) * readPurchaseMoney(l.cost).value_or(0);
    // The cost counts here, not the price: the price of a new product is sent with its line but is
    // part of no total.
    for (const PurchaseNewLine& l : newLines)
        sum += double(readPurchaseQty(l.qty).value_or(0)) * readPurchaseMoney(l.cost).value_or(0);
    return _clean(sum);
}

double PurchaseDraft::extraTotal() const {
    double sum = 0;
    for (const PurchaseExtra& e : extras)
        sum += readPurchaseMoney(e.amount).value_or(0);
    return _clean(sum);
}

std::optional<double> PurchaseDraft::convertedTotal() const {
    const double r = rateValue();
    if (!foreign() || !(r > 0)) return std::nullopt;
    // The product is cleaned before the currency rounding, so noise cannot tip a value lying on a
    // half. A grand total of 100.5 at a rate of 12650 gives 1271325.
    return poRoundIn(_clean(grandTotal() * r), base);
}

// In the shop's own currency the rate text is ignored; in a foreign one without a readable rate
// the result is 0, where convertedTotal() gives nothing.
double PurchaseDraft::shopTotal() const {
    return poRoundIn(_clean(grandTotal() * (foreign() ? rateValue() : 1.0)), base);
}

QString PurchaseDraft::rateHelp() const {
    const QString typed = rate.trimmed();
    return QStringLiteral("1 ") + currency + QStringLiteral(" = ") +
           (typed.isEmpty() ? QStringLiteral("?") : typed) + u' ' + base;
}

// A second line for the same variant is refused and the existing one keeps its quantity. The cost
// starts empty, which reads as 0.
bool PurchaseDraft::addItem(const Item& item, const QString& qty) {
    for (const PurchaseLine& l : lines)
        if (l.item.variantId == item.variantId) return false;
    lines.append(PurchaseLine{item, qty, QString()});
    return true;
}

bool PurchaseDraft::chooseCurrency(const QString& code, std::optional<double> suggestedRate) {
    if (code.isEmpty() || code == currency) return false;
    currency = code;
    if (code == base) {
        rate = QStringLiteral("1");
    } else if (base == u"UZS" || !suggestedRate || !(*suggestedRate > 0) || !std::isfinite(*suggestedRate)) {
        rate = purchaseRateText(suggestedRate);
    } else {
        // A rate across the sum (one quotient of two rates) to six significant digits: what a
        // person types, never a sixteen-digit remainder of the division.
        const int decimals = std::clamp(5 - int(std::floor(std::log10(*suggestedRate))), 0, 12);
        const double scale = std::pow(10.0, decimals);
        rate = purchaseRateText(std::round(*suggestedRate * scale) / scale);
    }
    return true;
}

QJsonArray PurchaseDraft::items() const {
    QJsonArray out;
    for (const PurchaseLine& l : lines) {
        const std::optional<qint64> qty = readPurchaseQty(l.qty);
        // Unreadable and zero quantities are both skipped. A cost that cannot be read would go out
        // as 0, which is why problem() reports it as a bad field first.
        if (!qty || *qty < 1) continue;
        out.append(QJsonObject{{QStringLiteral("variantId"), l.item.variantId},
                               {QStringLiteral("quantityOrdered"), *qty},
                               {QStringLiteral("costPrice"), readPurchaseMoney(l.cost).value_or(0)}});
    }
    for (const PurchaseNewLine& l : newLines) {
        const std::optional<qint64> qty = readPurchaseQty(l.qty);
        const QString name = _trimmedText(l.name);
        // A new product needs a name as well as a quantity; a missing SKU leaves its key out, and
        // an empty price goes as 0.
        if (!qty || *qty < 1 || name.isEmpty()) continue;
        QJsonObject line{{QStringLiteral("newProductName"), name}};
        const QString sku = _trimmedText(l.sku);
        if (!sku.isEmpty()) line.insert(QStringLiteral("newProductSku"), sku);
        line.insert(QStringLiteral("newProductPrice"), readPurchaseMoney(l.price).value_or(0));
        line.insert(QStringLiteral("quantityOrdered"), *qty);
        line.insert(QStringLiteral("costPrice"), readPurchaseMoney(l.cost).value_or(0));
        out.append(line);
    }
    return out;
}

QJsonArray PurchaseDraft::extraCosts() const {
    QJsonArray out;
    for (const PurchaseExtra& e : extras) {
        const QString label = _trimmedText(e.label);
        const std::optional<double> amount = readPurchaseMoney(e.amount);
        if (label.isEmpty() || !amount || !(*amount > 0)) continue;
        out.append(QJsonObject{{QStringLiteral("label"), label},
                               {QStringLiteral("amount"), *amount},
                               {QStringLiteral("mode"), e.mode}});
    }
    return out;
}

// Each index counts within its own list, and the form finds the field to mark by it. Empty fields
// are not bad, because the readers take them as 0.
QList<PurchaseField> PurchaseDraft::badFields() const {
    using L = PurchaseField::List;
    using K = PurchaseField::Key;
    QList<PurchaseField> out;
    for (int i = 0; i < lines.size(); ++i) {
        if (!readPurchaseQty(lines[i].qty)) out.append({L::line, i, K::qty});
        if (!readPurchaseMoney(lines[i].cost)) out.append({L::line, i, K::cost});
    }
    for (int i = 0; i < newLines.size(); ++i) {
        if (!readPurchaseMoney(newLines[i].price)) out.append({L::newLine, i, K::price});
        if (!readPurchaseQty(newLines[i].qty)) out.append({L::newLine, i, K::qty});
        if (!readPurchaseMoney(newLines[i].cost)) out.append({L::newLine, i, K::cost});
    }
    for (int i = 0; i < extras.size(); ++i)
        if (!readPurchaseMoney(extras[i].amount)) out.append({L::extra, i, K::amount});
    return out;
}

PurchaseProblem PurchaseDraft::problem() const {
    const QList<PurchaseField> bad = badFields();
    // A line on screen whose quantity cannot be read is marked there, not taken for no line.
    const bool badQty = std::any_of(bad.cbegin(), bad.cend(),
                                    [](const PurchaseField& f) { return f.key == PurchaseField::Key::qty; });
    // A single line with quantity "0" gives noItems. With "2.5" items() is just as empty, but the
    // answer is badFields, so the user is led to the field.
    if (items().isEmpty() && !badQty) return PurchaseProblem::noItems;
    if (!bad.isEmpty()) return PurchaseProblem::badFields;
    if (foreign() && !(rateValue() > 0)) return PurchaseProblem::rateRequired;
    return PurchaseProblem::none;
}

// Does no checking of its own. Optional keys are left out rather than sent empty, and the exchange
// rate goes along for a foreign currency alone.
QJsonObject PurchaseDraft::body() const {
    QJsonObject body{{QStringLiteral("locationId"), locationId}};
    if (supplier && !supplier->isEmpty()) body.insert(QStringLiteral("supplierId"), *supplier);
    const QString note = notes.trimmed();
    if (!note.isEmpty()) body.insert(QStringLiteral("notes"), note);
    if (expectedAt && expectedAt->isValid())
        body.insert(QStringLiteral("expectedAt"),
                    expectedAt->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000"));
    body.insert(QStringLiteral("currency"), currency);
    if (foreign()) body.insert(QStringLiteral("exchangeRate"), rateValue());
    body.insert(QStringLiteral("items"), items());
    const QJsonArray extra = extraCosts();
    if (!extra.isEmpty()) body.insert(QStringLiteral("extraCosts"), extra);
    return body;
}

} // namespace kestrova
