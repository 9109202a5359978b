// The AI insights of the stock and purchasing screens, written from the demo shop's generated
// history (AnalyticsDemo) as the service's AI would: a few paragraphs and the variants that run
// low, the sales of the last 30 days giving the daily demand and the stock now the days left.
//
// GET /ai/inventory-forecast (optional "locationId": that location's stock and sales, else the
// shop's) answers {"forecast", "items": [{"name", "quantity", "daysLeft", "suggestedReorder"}]};
// GET /ai/purchase-recommendations answers {"recommendations", "items": [{"name",
// "currentStock", "daysLeft", "suggestedQty"}]} over all locations. Every third item sends its
// days left as a text ("2"), as the service's AI sometimes does; the others as numbers with one
// decimal (1.5). An unknown "locationId" is refused with 404 {"message", "statusCode"}.
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova::dev::analytics {

namespace {

constexpr int _aiLookbackDays = 30;
constexpr double _aiLowWithinDays = 14; // what runs out within two weeks is listed
constexpr int _aiItemsAtMost = 8;
constexpr double _aiCoverDays = 21; // an order covers three weeks of demand

struct AiLow {
    QString name;
    double stock = 0;
    double perDay = 0;
    double daysLeft = 0;
    double suggested = 0;
};

QString _aiTitle(const Variant& v) {
    if (v.variantName.trimmed().isEmpty() ||
        v.variantName.trimmed().compare(v.name.trimmed(), Qt::CaseInsensitive) == 0)
        return v.name;
    return v.name + QStringLiteral(" · ") + v.variantName;
}

// The variants that sold in the last 30 days and run out within two weeks, soonest first.
std::vector<AiLow> _aiLowStock(const Demo& d, const QString& location) {
    const QDate first = d.today.addDays(-_aiLookbackDays);
    const Window w{first.startOfDay(d.zone).toMSecsSinceEpoch(), d.today.endOfDay(d.zone).toMSecsSinceEpoch()};
    std::vector<double> sold(d.variants.size(), 0);
    for (const Sale* s : salesIn(d, w, location)) {
        if (s->returned) continue;
        for (int i = 0; i < s->lineCount; ++i) {
            const Line& line = d.lines[std::size_t(s->firstLine + i)];
            sold[std::size_t(line.variant)] += line.qty;
        }
    }
    std::vector<AiLow> out;
    for (std::size_t i = 0; i < d.variants.size(); ++i) {
        const Variant& v = d.variants[i];
        if (v.service || sold[i] <= 0) continue;
        double stock = 0;
        if (location.isEmpty())
            for (double q : v.stock)
                stock += q;
        else
            stock = v.stock.value(location);
        stock = std::max(0.0, stock);
        const double perDay = sold[i] / (_aiLookbackDays + 1);
        const double days = std::round(stock / perDay * 10.0) / 10.0;
        if (days >= _aiLowWithinDays) continue;
        out.push_back({_aiTitle(v), stock, perDay, days, std::max(1.0, std::ceil(perDay * _aiCoverDays - stock))});
    }
    std::stable_sort(out.begin(), out.end(), [](const AiLow& a, const AiLow& b) { return a.daysLeft < b.daysLeft; });
    if (out.size() > std::size_t(_aiItemsAtMost)) out.resize(std::size_t(_aiItemsAtMost));
    return out;
}

QJsonValue _aiDays(const AiLow& low, int index) {
    if (index % 3 == 2) return QString::number(qint64(std::floor(low.daysLeft)));
    return low.daysLeft;
}

QString _aiNames(const std::vector<AiLow>& low, std::size_t count) {
    QStringList names;
    for (std::size_t i = 0; i < low.size() && i < count; ++i)
        names << low[i].name;
    return names.join(QStringLiteral(", "));
}

Response _aiForecast(DevServer& s, const Request& r, const Context& c) {
    const std::shared_ptr<const Demo> d = demoOf(s, c.orgId);
    const QString location = r.query.value(QStringLiteral("locationId"));
    if (!location.isEmpty() && !d->locations.contains(location)) return Response::error(404, "Location not found");
    const std::vector<AiLow> low = _aiLowStock(*d, location);
    QJsonArray items;
    for (std::size_t i = 0; i < low.size(); ++i)
        items.append(QJsonObject{{"name", low[i].name},
                                 {"quantity", low[i].stock},
                                 {"daysLeft", _aiDays(low[i], int(i))},
                                 {"suggestedReorder", low[i].suggested}});
    QString text;
    if (low.empty()) {
        text = QStringLiteral("Запасов хватает: за последние 30 дней ни один товар не приближается к нулю.\n\n"
                              "Проверьте остатки снова перед выходными.");
    } else {
        text = QStringLiteral("По продажам последних 30 дней %1 товаров закончатся в ближайшие две недели.\n\n"
                              "Первыми закончатся: %2.\nЗакажите их в первую очередь.\n\n\n"
                              "Остальные позиции в норме.")
                   .arg(low.size())
                   .arg(_aiNames(low, 3));
    }
    return Response::json(QJsonObject{{"forecast", text}, {"items", items}});
}

Response _aiPurchases(DevServer& s, const Request&, const Context& c) {
    const std::shared_ptr<const Demo> d = demoOf(s, c.orgId);
    const std::vector<AiLow> low = _aiLowStock(*d, {});
    QJsonArray items;
    double units = 0;
    for (std::size_t i = 0; i < low.size(); ++i) {
        units += low[i].suggested;
        items.append(QJsonObject{{"name", low[i].name},
                                 {"currentStock", low[i].stock},
                                 {"daysLeft", _aiDays(low[i], int(i))},
                                 {"suggestedQty", low[i].suggested}});
    }
    QString text;
    if (low.empty()) {
        text = QStringLiteral("Сейчас закупать ничего не нужно: запасов хватит больше чем на две недели.");
    } else {
        text = QStringLiteral("Рекомендуем заказать %1 позиций, всего около %2 шт., чтобы покрыть три недели продаж.\n\n"
                              "Срочно: %3.\n\n"
                              "Объедините заказ у одного поставщика, чтобы сэкономить на доставке.")
                   .arg(low.size())
                   .arg(qint64(units))
                   .arg(_aiNames(low, 2));
    }
    return Response::json(QJsonObject{{"recommendations", text}, {"items", items}});
}

void _aiRegister(DevServer& s) {
    s.route("GET", "/ai/inventory-forecast", _aiForecast);
    s.route("GET", "/ai/purchase-recommendations", _aiPurchases);
}

ModuleRegistration _aiReg("ai-insights", _aiRegister);

} // namespace

} // namespace kestrova::dev::analytics
