#pragma once

// The purchase order being composed, as the texts of its fields: the arithmetic of the form (the
// goods total, the extra costs, the rate and the converted total), which fields hold text that
// cannot be sent, and the create body. No widgets: the form writes every keystroke into it and
// shows what it computes.

#include "core/Item.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// A line for a catalog variant.
struct PurchaseLine {
    Item item;
    QString qty;
    QString cost;
};

// A line for a product not yet in the catalog.
struct PurchaseNewLine {
    QString name;
    QString sku;
    QString price;
    QString qty;
    QString cost;
};

// An extra cost spread by the service over the lines by quantity ("by_quantity") or by goods value
// ("by_value").
struct PurchaseExtra {
    QString label;
    QString amount;
    QString mode = QStringLiteral("by_quantity");
};

// Why a save is refused; none when the body can go.
enum class PurchaseProblem { none, noItems, badFields, rateRequired };

// A field whose text cannot be sent.
struct PurchaseField {
    enum class List { line, newLine, extra };
    enum class Key { qty, cost, price, amount };
    List list;
    int index;
    Key key;
    bool operator==(const PurchaseField&) const = default;
};

// A typed quantity: blanks around it ignored, an optional "+" and digits; an empty text is 0.
// Nothing for any other text ("2.5", "-3", "1e3", a blank between digits) and for more digits
// than a count holds exactly.
std::optional<qint64> readPurchaseQty(const QString& text);

// A typed price or amount: blanks (grouping) dropped, then digits with an optional "." and
// decimals ("1.20" is 1.2); an empty text is 0. Nothing for anything else ("1,5", "1e3", "nan",
// "inf", a sign) and for more than 15 significant digits, which a price cannot hold exactly.
std::optional<double> readPurchaseMoney(const QString& text);

// The cost field's text after an edit: the whole part's digits grouped by three with spaces, the
// point and the decimals kept as typed (a point without whole digits after a "0"); empty when it
// is a bare 0. A text that is no price stays as it is.
QString regroupPurchaseCost(const QString& text);

// A rate fetched from the service as the rate field shows it: a whole number as its digits, a
// fraction as its shortest decimal text with a point; empty without a rate.
QString purchaseRateText(std::optional<double> rate);

// An amount of the order's currency as the form shows it: with at least the decimals of the
// currency's record (formatMoneyPrecise; whole amounts of the sum as formatMoney writes them), and
// a fraction with all the decimals it needs (two to six) after a decimal comma.
QString purchaseMoneyText(double amount, const QString& currency);

class PurchaseDraft {
public:
    QString base;       // the shop's currency
    QString locationId; // the working location
    std::optional<QString> supplier;
    QString currency;
    QList<PurchaseLine> lines;
    QList<PurchaseNewLine> newLines;
    QList<PurchaseExtra> extras;
    QString notes;
    std::optional<QDate> expectedAt;
    QString rate = QStringLiteral("1");

    bool foreign() const { return currency != base; }
    // The rate field read with "," as the point and blanks dropped; 0 when it does not parse.
    double rateValue() const;
    // Quantity times cost over every line, also those a save would leave out; text that does not
    // read counts as 0.
    double total() const;
    double extraTotal() const;
    double grandTotal() const { return _clean(total() + extraTotal()); }
    // "= …" of the form: the grand total in the shop's currency when the order is foreign and the
    // rate is above 0, rounded to the shop currency's decimals (whole units of the sum); nothing
    // otherwise.
    std::optional<double> convertedTotal() const;
    // The grand total in the shop's currency (times the rate when foreign, else times 1), rounded
    // as convertedTotal: what the line of other currencies converts.
    double shopTotal() const;
    // "1 USD = 12 650 UZS" under the rate field; "?" for an empty rate.
    QString rateHelp() const;

    // Adds a line for the item unless one holds its variant already; true when added.
    bool addItem(const Item& item, const QString& qty = QStringLiteral("1"));
    // The currency chosen. The rate field becomes 1 for the shop's currency, else the suggested
    // rate (units of the shop's currency one unit of `code` is worth; a rate across the sum cut
    // to six significant digits), empty without one. False when nothing changed.
    bool chooseCurrency(const QString& code, std::optional<double> suggestedRate);

    // The lines of "items" and "extraCosts" that qualify.
    QJsonArray items() const;
    QJsonArray extraCosts() const;
    // The fields whose text cannot be sent, in the order of the page.
    QList<PurchaseField> badFields() const;
    // What a save would refuse first: no qualifying line (unless a line's quantity cannot be read,
    // which is a field to fix), then fields that cannot be sent, then a foreign currency without a
    // rate above 0.
    PurchaseProblem problem() const;
    // The create body, keys as the service reads them.
    QJsonObject body() const;

private:
    static double _clean(double v);
};

} // namespace kestrova
