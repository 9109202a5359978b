/*
 * Turns the service's JSON and typed text into figures and verdicts for the stock screens. The
 * desktop verdicts build on one another: stockFree() feeds stockIsOut() and both feed
 * stockIsLow(), so a row is never out and low at once, while phoneIsLow() stands apart and looks
 * at the plain quantity. StockGuard has to be built before a request is awaited and tested after
 * it.
 */
#include "stock/StockRecord.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Tr.h"

namespace kestrova {

double stockQuantity(const QJsonObject& row) { return asNum(row.value(QStringLiteral("quantity"))); }
double stockReserved(const QJsonObject& row) { return asNum(row.value(QStringLiteral("reserved"))); }
double stockThreshold(const QJsonObject& row) { return asNum(row.value(QStringLiteral("lowStockThreshold"))); }

// Reserved units play no part here, and a row with nothing left is low too: quantity 0 with
// threshold 0 gives true.
bool phoneIsLow(const QJsonObject& row) { return stockQuantity(row) <= stockThreshold(row); }

double stockFree(const QJsonObject& row) {
    const QJsonValue available = row.value(QStringLiteral("available"));
    // A given 0 must win, so the test is for presence and not for value. Without the field,
    // quantity 10 less reserved 4 gives 6.
    if (!available.isUndefined() && !available.isNull()) return asNum(available);
    return stockQuantity(row) - stockReserved(row);
}

bool stockIsOut(const QJsonObject& row) { return stockFree(row) <= 0; }

bool stockIsLow(const QJsonObject& row) {
    if (stockIsOut(row)) return false;
    const double threshold = stockThreshold(row);
    // With threshold 3 a free figure of 4 is not low; with threshold 0 the 5 applies and 4 is low.
    return stockFree(row) <= (threshold > 0 ? threshold : 5);
}

std::optional<qint64> parseWhole(const QString& text) {
    const QString s = plainFigure(text.trimmed());
    // Fifteen digits fit qint64 and are also exact in the double that the stock writes send.
    if (s.isEmpty() || s.size() > 15) return std::nullopt;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return std::nullopt;
    return s.toLongLong();
}

const QStringList& movementTypes() {
    static const QStringList types{"purchase",     "sale",         "return_in",  "return_out",
                                   "transfer_in", "transfer_out", "adjustment", "write_off"};
    return types;
}

QString movementLabel(const QString& type) {
    // Spelled out so that every label is a key the translation check sees.
    if (type == u"purchase") return kestrova::tr("mv_purchase");
    if (type == u"sale") return kestrova::tr("mv_sale");
    if (type == u"return_in") return kestrova::tr("mv_return_in");
    if (type == u"return_out") return kestrova::tr("mv_return_out");
    if (type == u"transfer_in") return kestrova::tr("mv_transfer_in");
    if (type == u"transfer_out") return kestrova::tr("mv_transfer_out");
    if (type == u"adjustment") return kestrova::tr("mv_adjustment");
    if (type == u"write_off") return kestrova::tr("mv_write_off");
    return QStringLiteral("mv_") + type;
}

bool movementIsIn(const QJsonObject& movement) {
    const QString type = movement.value(QStringLiteral("type")).toString();
    if (type == u"purchase" || type == u"return_in" || type == u"transfer_in") return true;
    // A change from 10 to 7 goes out; an unchanged 10 to 10 counts as in.
    if (type == u"adjustment")
        return asNum(movement.value(QStringLiteral("quantityAfter"))) >=
               asNum(movement.value(QStringLiteral("quantityBefore")));
    return false;
}

StockGuard::StockGuard(const QWidget* view) : _view(view), _generation(Session::instance().generation()) {}

StockGuard::operator bool() const { return bool(_view) && Session::instance().generation() == _generation; }

} // namespace kestrova
