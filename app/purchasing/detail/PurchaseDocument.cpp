/*
 * Turns an order's JSON and the texts typed for it into strings to show or a body to send, keeping
 * nothing between calls. The two remaining-quantity functions share one subtraction, but only the
 * prefill stops it at zero. The receive body is all or nothing: the quantities and the margin are
 * checked first, and a body is set only when none of them was bad.
 */
#include "purchasing/detail/PurchaseDocument.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "purchasing/PurchaseDraft.h"
#include "stock/StockHelpers.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace kestrova {

namespace {

double _docOpen(const QJsonObject& line) {
    return asNum(line.value(QStringLiteral("quantityOrdered"))) -
           asNum(line.value(QStringLiteral("quantityReceived")));
}

} // namespace

QString remainingText(const QJsonObject& line) {
    // The argument order matters: std::max(0.0, NaN) is 0.0, so of the non-finite values only
    // infinity reaches the next test.
    const double open = std::max(0.0, _docOpen(line));
    if (!std::isfinite(open)) return QStringLiteral("0");
    const double rounded = std::round(open * 1000) / 1000;
    // 2.9996 has rounded to 3 and is written "3"; the bound keeps the cast within qint64.
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 1e15) return QString::number(qint64(rounded));
    // formatQty groups only whole numbers: a fraction comes out as digits, a point and decimals.
    return formatQty(open);
}

QString remainingSuffix(const QJsonObject& line) {
    return QStringLiteral("/ ") + formatQty(_docOpen(line));
}

ReceiveBody receiveBody(const QList<ReceiveField>& fields, const QString& margin) {
    ReceiveBody out;
    QJsonArray items;
    for (int i = 0; i < fields.size(); ++i) {
        const ReceiveField& f = fields.at(i);
        const std::optional<qint64> qty = readPurchaseQty(f.text);
        if (!qty) {
            out.badLines.append(i);
            // Going on collects every bad position, not just the first.
            continue;
        }
        items.append(QJsonObject{{QStringLiteral("itemId"), f.lineId},
                                 {QStringLiteral("quantityReceived"), double(*qty)}});
    }
    std::optional<double> pct;
    if (!margin.trimmed().isEmpty()) {
        pct = parseQty(margin);
        if (!pct || !std::isfinite(*pct)) out.badMargin = true;
    }
    if (!out.badLines.isEmpty() || out.badMargin) return out;
    QJsonObject body{{QStringLiteral("items"), items}};
    // "12,5" is sent as 0.125; "-5" passes the check above but is left out here.
    if (pct && *pct > 0) body.insert(QStringLiteral("marginPct"), *pct / 100);
    out.body = body;
    return out;
}

QString exportFileName(const QJsonValue& number) {
    const QString text = jsonValueText(number);
    if (text.isEmpty()) return QStringLiteral("purchase");
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString name = text;
    // "PO/12 7" becomes "PO_12_7": with no slash left, the name cannot lead into another folder.
    name.replace(others, QStringLiteral("_"));
    return name;
}

QString poRateText(double rate) {
    return fixedMoney(rate, rate == std::trunc(rate) ? 0 : 4);
}

} // namespace kestrova
