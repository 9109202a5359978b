// Today's sales of the demo shop's generated history as sale records: the analytics answers count
// the generated history, so the sales list, a sale's detail and the dashboard's summary show the
// same sales of today. Each is brought in once, when a sales or dashboard answer is first asked
// for after it was made; its lines, payment and customer are those the history gave it.
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"
#include "routes/SalesDemo.h"

#include <QSet>

namespace kestrova::dev {

namespace {

// The time is written in UTC with milliseconds and a closing "Z": 1500 ms after the epoch ends in
// "00:00:01.500Z". The zone is named so that the text does not depend on the machine's own.
QString _genIso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(Qt::ISODateWithMs);
}

// Turns one sale of the history into the record shape that _create in SalesRoutes.cpp makes, so
// lists, details and returns can treat both alike. It only builds the record: no stock is moved
// and no shift is changed.
QJsonObject _genSale(DevServer& s, const QString& orgId, const analytics::Demo& d, const analytics::Sale& g,
                     const QString& id, int number, const QJsonValue& cashier) {
    const QString at = _genIso(g.at);
    QJsonArray items;
    // A sale does not hold its lines but a range in the history's common list: a first line of 40
    // and a count of 3 mean 40, 41 and 42. Each line points to its variant by index in the same
    // way.
    for (int i = 0; i < g.lineCount; ++i) {
        const analytics::Line& l = d.lines[std::size_t(g.firstLine + i)];
        const analytics::Variant& v = d.variants[std::size_t(l.variant)];
        items.append(
            QJsonObject{{"id", id + QStringLiteral("-") + QString::number(i + 1)},
                        {"variantId", v.variantId},
                        {"productName", v.name},
                        {"variantName", v.variantName.isEmpty() ? QJsonValue() : QJsonValue(v.variantName)},
                        {"product", QJsonObject{{"id", v.productId},
                                                {"name", v.name},
                                                {"productType", v.service ? "service" : "physical"},
                                                {"imageUrl", QJsonValue()}}},
                        {"variant", QJsonObject{{"name", v.variantName}}},
                        {"quantity", l.qty},
                        {"unitPrice", v.price},
                        {"total", l.revenue}});
    }
    const QJsonArray methods = s.collection(orgId, "payment-methods");
    // The index is held to the shop's last method, in case the history knows more methods than the
    // shop has.
    const QJsonObject method = methods.at(std::min<qsizetype>(g.method, methods.size() - 1)).toObject();
    const QJsonObject payment{{"paymentMethodId", method.value("id")},
                              {"paymentMethod", d.methods.value(g.method)},
                              {"amount", g.total},
                              {"tenderedAmount", g.total}};
    // Only the shop's own customer records have a card to open; the history's regulars buy as
    // walk-ins here.
    const qsizetype own = s.collection(orgId, "customers").size();
    const bool known = g.customer >= 0 && g.customer < own;
    const QString location = d.locations.value(g.location);
    QJsonArray returns;
    // A returned sale gets one return with every line in full, dated 20 minutes after the sale (20
    // * 60,000 ms), which agrees with its status "returned".
    if (g.returned) {
        QJsonArray back;
        for (const QJsonValue& v : items) {
            const QJsonObject item = v.toObject();
            back.append(QJsonObject{{"orderItemId", item.value("id")},
                                    {"variantId", item.value("variantId")},
                                    {"quantity", item.value("quantity")}});
        }
        returns.append(QJsonObject{{"id", id + QStringLiteral("-ret")},
                                   {"createdAt", _genIso(g.at + 20 * 60'000)},
                                   {"total", g.total},
                                   {"items", back}});
    }
    return QJsonObject{{"id", id},
                       {"number", QString::number(number)},
                       {"status", g.returned ? "returned" : "completed"},
                       {"createdAt", at},
                       {"closedAt", at},
                       {"saleDate", at},
                       {"locationId", location},
                       {"location", QJsonObject{{"id", location}}},
                       {"cashier", cashier},
                       {"customerId", known ? QJsonValue(d.customerIds.at(g.customer)) : QJsonValue()},
                       {"customer", known ? QJsonValue(QJsonObject{{"id", d.customerIds.at(g.customer)},
                                                                   {"name", d.customerNames.at(g.customer)}})
                                          : QJsonValue()},
                       {"customerName", known ? QJsonValue(d.customerNames.at(g.customer)) : QJsonValue()},
                       {"items", items},
                       {"payments", QJsonArray{payment}},
                       {"returns", returns},
                       {"subtotal", g.total},
                       {"discount", 0},
                       {"total", g.total},
                       {"notes", QJsonValue()}};
}

} // namespace

void useGeneratedSalesToday(DevServer& s, const QString& orgId) {
    // The shared pointer has to live to the end of the function, since the sales walked through
    // below are plain pointers into the history.
    const std::shared_ptr<const analytics::Demo> demo = analytics::demoOf(s, orgId);
    const analytics::Demo& d = *demo;
    // The ids already brought in are kept in a collection of their own, so each call adds only
    // what is new since the last one.
    QJsonArray& brought = s.collection(orgId, "_demo-sales-generated");
    QSet<QString> have;
    for (const QJsonValue& v : std::as_const(brought))
        have.insert(v.toString());
    QJsonArray& sales = s.collection(orgId, "sales");
    // The generated sales carry the cashier of the first sale that has one. If there is none the
    // value stays null.
    QJsonValue cashier;
    for (const QJsonValue& v : std::as_const(sales))
        if (v.toObject().value("cashier").isObject()) {
            cashier = v.toObject().value("cashier");
            break;
        }
    // From midnight in the history's own time zone up to its present moment. Asked again later in
    // the day, the window reaches further and yields the sales made in between.
    const analytics::Window today{d.today.startOfDay(d.zone).toMSecsSinceEpoch(), d.now.toMSecsSinceEpoch()};
    for (const analytics::Sale* g : analytics::salesIn(d, today, QString())) {
        // Time and location together make the id, so it comes out the same on each call. A second
        // sale at the same millisecond and location would count as already brought in.
        const QString id = QStringLiteral("gen-%1-%2").arg(g->at).arg(g->location);
        if (have.contains(id)) continue;
        have.insert(id);
        brought.append(id);
        // Numbered as _create does it: with 4 sales in the collection the next is 1005. The size
        // is read before the append.
        sales.append(_genSale(s, orgId, d, *g, id, int(sales.size()) + 1001, cashier));
    }
}

} // namespace kestrova::dev
