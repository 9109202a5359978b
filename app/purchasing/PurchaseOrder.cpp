/*
 * Answers what a view needs to show from a purchase order's JSON, keeping no order state of its
 * own. The money helpers build on one another: poCurrency picks the code, poIsForeign also asks
 * for a positive rate, and poConvertedTotal multiplies the grand total by that rate and rounds it
 * with poRoundIn. Rounding reads the shared currency records, so an amount can change once they
 * load, which is why poFollowCurrencies ties a redraw to them. For a creation still waiting
 * offline, poListRow computes the missing sums and names so that the same helpers can read it.
 */
#include "purchasing/PurchaseOrder.h"

#include "core/Async.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"

#include <cmath>

namespace kestrova {

namespace {

// The rate is how much of the shop's currency one unit of the order's currency is worth: 100 at a
// rate of 12.5 converts to 1250.
double _rateOf(const QJsonObject& order) {
    return asNum(order.value(QStringLiteral("exchangeRate")));
}

} // namespace

const QStringList& poStatuses() {
    static const QStringList statuses{QStringLiteral("draft"), QStringLiteral("sent"),
                                      QStringLiteral("partial"), QStringLiteral("received"),
                                      QStringLiteral("canceled")};
    return statuses;
}

QString poStatusLabel(const QString& status) {
    return kestrova::tr(QStringLiteral("po_") + status);
}

Tone poStatusTone(const QString& status) {
    if (status == u"sent") return Tone::info;
    if (status == u"partial") return Tone::warning;
    if (status == u"received") return Tone::success;
    if (status == u"canceled") return Tone::danger;
    // "draft" ends here too, together with unknown values.
    return Tone::neutral;
}

QColor poStatusColor(const QString& status) {
    const PurchaseColors& c = purchaseColors();
    if (status == u"received") return c.received;
    if (status == u"partial") return c.partial;
    if (status == u"canceled") return c.canceled;
    return c.otherStatus;
}

QString poActionKey(PoAction action) {
    switch (action) {
    case PoAction::receive:
        return QStringLiteral("receive_goods");
    case PoAction::cancel:
        return QStringLiteral("cancel_po");
    case PoAction::remove:
        return QStringLiteral("delete");
    case PoAction::unpost:
        return QStringLiteral("unpost");
    }
    return {};
}

// The comparison is exact, letter case included. A partly received order can still be received or
// cancelled, but only a draft can be removed.
QList<PoAction> poActions(const QString& status) {
    if (status == u"draft") return {PoAction::receive, PoAction::cancel, PoAction::remove};
    if (status == u"sent" || status == u"partial") return {PoAction::receive, PoAction::cancel};
    if (status == u"received") return {PoAction::unpost};
    return {};
}

QString poDay(const QJsonValue& value) {
    // Whatever its kind, the value is read as the text it is.
    const QString text = jsonValueText(value).trimmed();
    if (text.isEmpty()) return {};
    const std::optional<QDateTime> at = parseDate(QJsonValue(text));
    if (!at) return {};
    // Midnight of its own offset names a calendar day (a payment's day sent as a date and stored
    // as a time): that day as written, not the local day of the instant, which may be the one
    // before.
    const QDateTime written = QDateTime::fromString(text, Qt::ISODateWithMs);
    // With a local zone of -05:00, "2024-03-05T00:00:00Z" is the evening of 4 March, yet
    // 05.03.2024 is shown.
    if (written.isValid() && written.time() == QTime(0, 0)) return poDayText(written.date());
    // Any other time moves to the local day: "2024-03-05T22:30:00Z" at +03:00 gives 06.03.2024.
    return poDayText(at->toLocalTime().date());
}

QString poDayText(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.")) + QString::number(day.year());
}

QString poLineName(const QJsonObject& line) {
    const QJsonValue variant = line.value(QStringLiteral("variant"));
    // A null variant counts as none, just like a missing one.
    if (!variant.isObject()) return jsonValueText(line.value(QStringLiteral("newProductName")));
    const QJsonObject v = variant.toObject();
    QString name = jsonValueText(v.value(QStringLiteral("product")).toObject().value(QStringLiteral("name")));
    const QString own = jsonValueText(v.value(QStringLiteral("name")));
    if (!own.isEmpty()) name += QStringLiteral(", ") + own;
    return name;
}

QString poCurrency(const QJsonObject& order, const QString& base) {
    const QString code = jsonValueText(order.value(QStringLiteral("currency"))).trimmed();
    return code.isEmpty() ? base : code;
}

bool poIsForeign(const QJsonObject& order, const QString& base) {
    // An order in another currency without a positive rate counts as not foreign, so no converted
    // total appears instead of a misleading zero.
    return poCurrency(order, base) != base && _rateOf(order) > 0;
}

double poGrandTotal(const QJsonObject& order) {
    return asNum(order.value(QStringLiteral("total"))) +
           asNum(order.value(QStringLiteral("extraCostsTotal")));
}

double poRoundIn(double amount, const QString& currency) {
    // With 2 decimals the scale is 100, so 12.346 becomes 1234.6, then 1235, then 12.35. Without a
    // record the scale is 1, and 12.5 becomes 13.
    const double scale = std::pow(10.0, CurrencyRates::instance().precisionOf(currency).value_or(0));
    return std::round(amount * scale) / scale;
}

std::optional<double> poConvertedTotal(const QJsonObject& order, const QString& base) {
    if (!poIsForeign(order, base)) return std::nullopt;
    // Rounded once, after the sum: 100.25 plus 20.25 at 1.5 is 180.75, so 181 in whole units,
    // while rounding each part first would give 180.
    return poRoundIn(poGrandTotal(order) * _rateOf(order), base);
}

bool poIsQueued(const QJsonObject& order) {
    // The flag alone is not enough, since it also marks an existing order that a queued write acts
    // on; the local id tells a creation apart.
    return poShowsQueued(order) && isLocalId(jsonValueText(order.value(QStringLiteral("id"))));
}

bool poShowsQueued(const QJsonObject& order) {
    return order.value(QStringLiteral("_queued")).toBool();
}

// Asks the live queue, not the row's "_queued" flag, which may be older than the queue.
bool poStillQueued(const QJsonObject& order) {
    const QString id = jsonValueText(order.value(QStringLiteral("id")));
    const QString own = QStringLiteral("/purchase-orders/") + pathSegment(id);
    for (const QJsonObject& write : Offline::instance().queue()) {
        if (!Offline::ofCurrentShop(write)) continue;
        const QString path = write.value(QStringLiteral("path")).toString();
        // A creation goes to the collection path, which carries no order id, so it is matched by
        // its local id.
        if (write.value(QStringLiteral("localId")).toString() == id &&
            path == QLatin1String("/purchase-orders"))
            return true;
        // The added slash keeps order 12 from matching "/purchase-orders/123" while still matching
        // "/purchase-orders/12/receive".
        if (path == own || path.startsWith(own + QLatin1Char('/'))) return true;
    }
    return false;
}

QString poRowStatusLabel(const QJsonObject& order) {
    return poShowsQueued(order) ? kestrova::tr("po_queued")
                                : poStatusLabel(jsonValueText(order.value(QStringLiteral("status"))));
}

Tone poRowStatusTone(const QJsonObject& order) {
    return poShowsQueued(order) ? Tone::warning
                                : poStatusTone(jsonValueText(order.value(QStringLiteral("status"))));
}

QJsonObject poListRow(const QJsonObject& order, const QHash<QString, QString>& supplierNames) {
    if (!poIsQueued(order)) return order;
    QJsonObject row = order;
    const QString supplierId = jsonValueText(order.value(QStringLiteral("supplierId")));
    // A supplier object already present is kept; an id absent from `supplierNames` gets an empty
    // name.
    if (!supplierId.isEmpty() && !order.value(QStringLiteral("supplier")).isObject())
        row.insert(QStringLiteral("supplier"),
                   QJsonObject{{QStringLiteral("id"), supplierId},
                               {QStringLiteral("name"), supplierNames.value(supplierId)}});
    double units = 0, total = 0, extras = 0;
    QJsonArray lines;
    for (const QJsonValue& v : order.value(QStringLiteral("items")).toArray()) {
        QJsonObject line = v.toObject();
        const double qty = asNum(line.value(QStringLiteral("quantityOrdered")));
        // Lines of 3 at 2.5 and 2 at 4 add up to 5 units and a total of 15.5.
        const double lineTotal = qty * asNum(line.value(QStringLiteral("costPrice")));
        units += qty;
        total += lineTotal;
        // The body names a catalog line by its variant only: its names come from the till's items.
        if (!line.contains(QStringLiteral("total"))) line.insert(QStringLiteral("total"), lineTotal);
        const QString variantId = jsonValueText(line.value(QStringLiteral("variantId")));
        if (!line.value(QStringLiteral("variant")).isObject() && !variantId.isEmpty())
            if (const std::optional<Item> item = Store::instance().byVariant(variantId))
                line.insert(QStringLiteral("variant"),
                            QJsonObject{{QStringLiteral("name"), item->variantName},
                                        {QStringLiteral("product"),
                                         QJsonObject{{QStringLiteral("name"), item->name}}}});
        lines.append(line);
    }
    // Each line was edited as a copy, so the array must be put back for the changes to show.
    row.insert(QStringLiteral("items"), lines);
    for (const QJsonValue& v : order.value(QStringLiteral("extraCosts")).toArray())
        extras += asNum(v.toObject().value(QStringLiteral("amount")));
    if (!order.contains(QStringLiteral("unitsCount"))) row.insert(QStringLiteral("unitsCount"), units);
    if (!order.contains(QStringLiteral("total"))) row.insert(QStringLiteral("total"), total);
    // Extra costs stay out of "total" because poGrandTotal adds the two; including them there
    // would count them twice.
    if (!order.contains(QStringLiteral("extraCostsTotal")))
        row.insert(QStringLiteral("extraCostsTotal"), extras);
    return row;
}

void poFollowCurrencies(QObject* context, std::function<void()> redraw) {
    // Connected before the load starts, so a change it announces is not missed. With `context` as
    // receiver, the connection ends when that object is destroyed.
    QObject::connect(&CurrencyRates::instance(), &Notifier::changed, context, std::move(redraw));
    spawn(CurrencyRates::instance().load(), QStringLiteral("currency rates"));
}

} // namespace kestrova
