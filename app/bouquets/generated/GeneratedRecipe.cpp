/*
 * Keeps the recipe lines as JSON objects beside a price that is in one of two modes. While the
 * price is not edited, each change of the lines ends in _changed(), which writes the rounded cost
 * into the price text; once it is edited, the text stands until resetToCost(). Everything runs
 * synchronously and nothing is signalled, so the owner has to redraw after a call.
 */
#include "bouquets/generated/GeneratedRecipe.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

double _recipeQty(const QJsonObject& line) {
    return asNum(line.value(QStringLiteral("quantity")));
}

// A whole price of a cost; a cost beyond what a price holds is capped rather than wrapped.
qint64 _wholePrice(double value) {
    // NaN and infinity have no whole value, and std::clamp would not turn NaN into one.
    if (!std::isfinite(value)) return 0;
    // Lies below the largest qint64, about 9.22e18, so the cast after rounding stays in range.
    constexpr double cap = 9.0e18;
    return qint64(std::round(std::clamp(value, -cap, cap)));
}

} // namespace

GeneratedRecipe::GeneratedRecipe(const QJsonObject& bouquet) : _lines(objectsOf(bouquet.value(QStringLiteral("recipe")))) {
    const qint64 price = _wholePrice(asNum(bouquet.value(QStringLiteral("priceTotal"))));
    _priceText = groupDigits(price);
    // Prices are whole: a price that is the cost rounded follows the cost.
    _priceEdited = price != roundedSum();
}

double GeneratedRecipe::sum() const {
    double total = 0;
    for (const QJsonObject& line : _lines)
        total += asNum(line.value(QStringLiteral("unitPrice"))) * _recipeQty(line);
    return total;
}

qint64 GeneratedRecipe::roundedSum() const {
    return _wholePrice(sum());
}

qint64 GeneratedRecipe::effective() const {
    // A typed text that does not parse as an amount counts as 0.
    return _priceEdited ? parseMoneyInput(_priceText).value_or(0) : roundedSum();
}

void GeneratedRecipe::_changed() {
    if (!_priceEdited) _priceText = groupDigits(roundedSum());
}

void GeneratedRecipe::decrease(int line) {
    if (line < 0 || line >= _lines.size()) return;
    const double qty = _recipeQty(_lines.at(line));
    // A quantity of 2.5 goes to 1.5, then to 0.5, and stays there, so a decrease never reaches
    // zero.
    if (qty > 1) _lines[line].insert(QStringLiteral("quantity"), qty - 1);
    _changed();
}

void GeneratedRecipe::increase(int line) {
    if (line < 0 || line >= _lines.size()) return;
    _lines[line].insert(QStringLiteral("quantity"), _recipeQty(_lines.at(line)) + 1);
    _changed();
}

void GeneratedRecipe::remove(int line) {
    if (line < 0 || line >= _lines.size()) return;
    _lines.removeAt(line);
    _changed();
}

void GeneratedRecipe::add(const Item& item) {
    // Ids are compared as text, so one stored as a number still matches the picked variant. The
    // first match is raised and the search ends.
    for (QJsonObject& line : _lines)
        if (idText(line.value(QStringLiteral("variantId"))) == item.variantId) {
            line.insert(QStringLiteral("quantity"), _recipeQty(line) + 1);
            _changed();
            return;
        }
    // Uses the keys the editor reads from the service's lines, so a picked stem is drawn and
    // priced like the others.
    _lines.append(QJsonObject{{QStringLiteral("variantId"), item.variantId},
                              {QStringLiteral("productName"), item.name},
                              {QStringLiteral("variantName"), item.variantName},
                              {QStringLiteral("color"), QJsonValue::Null},
                              {QStringLiteral("quantity"), 1},
                              {QStringLiteral("isService"), item.isService},
                              {QStringLiteral("unitPrice"), item.price},
                              {QStringLiteral("imageUrl"), item.imageUrl}});
    _changed();
}

QString GeneratedRecipe::type(const QString& typed) {
    // Set even if the text is refused below: from here on a change of the lines no longer alters
    // the price.
    _priceEdited = true;
    if (const std::optional<qint64> price = parseMoneyInput(typed)) _priceText = groupDigits(*price);
    return _priceText;
}

void GeneratedRecipe::resetToCost() {
    _priceEdited = false;
    _changed();
}

QMap<QString, int> GeneratedRecipe::pickerQuantities() const {
    QMap<QString, int> out;
    for (const QJsonObject& line : _lines) {
        // A quantity of 2.7 becomes 2 and a negative one 0. Clamping comes before the cast because
        // a double outside the range of int has no defined result.
        const double qty = std::trunc(_recipeQty(line));
        out.insert(idText(line.value(QStringLiteral("variantId"))),
                   int(std::clamp(qty, 0.0, double(std::numeric_limits<int>::max()))));
    }
    return out;
}

QJsonObject GeneratedRecipe::saveBody() const {
    QJsonArray components;
    // Names, colours and unit prices stay behind. Unlike the picker's numbers, the quantity keeps
    // its fraction.
    for (const QJsonObject& line : _lines)
        components.append(QJsonObject{{QStringLiteral("variantId"), line.value(QStringLiteral("variantId"))},
                                      {QStringLiteral("quantity"), _recipeQty(line)}});
    return {{QStringLiteral("components"), components}, {QStringLiteral("priceTotal"), effective()}};
}

} // namespace kestrova
