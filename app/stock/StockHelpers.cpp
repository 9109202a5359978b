/*
 * Stateless helpers that turn service errors, stock variants and quantities into display text, and
 * typed text into a quantity.
 */
#include "stock/StockHelpers.h"

#include "core/Format.h"
#include "core/Plural.h"
#include "core/Tr.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace kestrova {

QString _err(const ApiException& error) {
    if (error.status() != 0) return error.message();
    return kestrova::tr(QStringLiteral("need_online"));
}

// The comma is replaced first, so it is a decimal sign and never a thousands separator: "1,5"
// gives 1.5, while "1,234.5" becomes "1.234.5" and is refused. "5." and ".5" pass.
std::optional<double> parseQty(const QString& text) {
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    s = plainFigure(s);
    // No exponent, no grouping: only what a person types as a count.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = s.toDouble(&ok);
    // Digits alone can still overflow a double; that also counts as no quantity.
    if (!ok) return std::nullopt;
    return value;
}

QString _name(const QJsonObject& variant) {
    const QJsonValue product = variant.value(QStringLiteral("product"));
    const QString productName =
        product.isObject() ? product.toObject().value(QStringLiteral("name")).toVariant().toString() : QString();
    const QJsonValue own = variant.value(QStringLiteral("name"));
    const QString name = own.isString() || own.isDouble() ? own.toVariant().toString() : QString();
    if (!name.isEmpty()) return productName + QStringLiteral(", ") + name;
    return productName;
}

QString pcsText(double quantity) {
    // A fraction takes the form of many.
    const bool whole =
        std::isfinite(quantity) && quantity == std::floor(quantity) && std::abs(quantity) < 1e15;
    return kestrova::trCount("pcs", whole ? qint64(quantity) : 5, formatQty(quantity));
}

} // namespace kestrova
