// The analytics reads behind the overview's in-depth cards and desktop top, computed from the demo
// shop's generated history (AnalyticsDemo): customer segments with their customers, ABC classes,
// channels, products bought together, districts, the concentration of revenue, the store's
// insights, inquiry figures and profit; a few fixed AI reports; and the holiday calendar of a
// flower shop: a fixed list per language merged with the shop's own holidays, each with the days
// left on the server's clock. The shop's holidays are added with POST /analytics/custom-holidays
// (an empty name, a month outside 1–12 or a day outside 1–31: 422) and deleted by id (a holiday
// that is not the shop's own: 404).
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"
#include "routes/Common.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kestrova::dev::analytics {

namespace {

// The calendar reads this collection, and the add and delete routes change it. All three must use
// the same name to see the same rows.
const QString _deepHolidays = QStringLiteral("custom-holidays");

using DeepAnswer =
    std::function<QJsonValue(DevServer&, const Demo&, const Window&, const Request&, const Context&)>;

// Both end days are whole days in the demo's time zone, so 30 days back plus today covers 31
// calendar dates.
Window _deepLastDays(const Demo& d, int days) {
    return {d.today.addDays(-days).startOfDay(d.zone).toMSecsSinceEpoch(),
            d.today.endOfDay(d.zone).toMSecsSinceEpoch()};
}

// Turns an answer function into a route handler, so that the windowed reads share one way of
// parsing the window, refusing a bad one with 400 and falling back to the last 30 days when none
// is given.
Handler _deepWindowed(DeepAnswer answer) {
    return [answer](DevServer& s, const Request& r, const Context& c) {
        const WindowRead read = readWindow(r);
        if (!read.error.isEmpty()) return Response::error(400, read.error);
        // Holding the shared pointer here keeps the history alive while the answer works with
        // pointers to its sales.
        const std::shared_ptr<const Demo> d = demoOf(s, c.orgId);
        return Response::json(answer(s, *d, read.window.value_or(_deepLastDays(*d, 30)), r, c));
    };
}

// Rounds to one decimal, halves away from zero: 12.34 gives 12.3 and 0.25 gives 0.3.
double _deepOne(double v) {
    return std::round(v * 10.0) / 10.0;
}

// Only the shop's own customers have records the client can open; the demo's regulars have none.
QJsonValue _deepCustomerId(const Demo& d, int customer, DevServer& s, const QString& orgId) {
    // The test is on the position, so it relies on the shop's own customers coming first in
    // customerIds. With 5 stored customers, index 4 gets its id and index 5 gets null.
    return customer < int(s.collection(orgId, "customers").size()) ? QJsonValue(d.customerIds.at(customer))
                                                                   : QJsonValue();
}

// A fixed mixing of bits that spreads neighbouring inputs far apart. It holds no state, so the
// same sale falls into the same channel or district on every request. Overflow in the
// multiplications wraps, as unsigned arithmetic defines.
quint64 _deepMix(quint64 z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Sorts each buyer of the whole history into at most one segment by days since the last purchase,
// number of orders and money spent. It takes no window, because recency is counted back from the
// demo's today.
QJsonValue _deepRfm(DevServer& s, const Demo& d, const Context& c) {
    const int today = int(d.first.daysTo(d.today));
    std::vector<int> last(d.customerIds.size(), -1), first(d.customerIds.size(), -1),
        orders(d.customerIds.size(), 0);
    std::vector<double> spent(d.customerIds.size(), 0);
    for (const Sale& sale : d.sales) {
        if (sale.customer < 0 || sale.returned) continue;
        const std::size_t i = std::size_t(sale.customer);
        // The first sale met sets the first day and each later one overwrites the last day, so
        // this depends on d.sales being in day order.
        if (first[i] < 0) first[i] = sale.day;
        last[i] = sale.day;
        ++orders[i];
        spent[i] += sale.total;
    }
    const QStringList keys{"champions", "loyal", "atRisk", "newCustomers", "hibernating"};
    QMap<QString, QList<int>> members;
    for (std::size_t i = 0; i < std::size_t(d.customerIds.size()); ++i) {
        if (orders[i] == 0) continue;
        const int recency = today - last[i];
        QString key;
        // The order of the tests decides, since the conditions overlap. A customer who first
        // bought 20 days ago and has 2 orders is new. One with 10 orders, the last 90 days ago, is
        // at risk, but at 200 days the same customer falls through to hibernating.
        if (today - first[i] <= 30 && orders[i] <= 2)
            key = "newCustomers";
        else if (recency <= 30 && orders[i] >= 8)
            key = "champions";
        else if (recency <= 60 && orders[i] >= 4)
            key = "loyal";
        else if (recency > 60 && recency <= 180 && orders[i] >= 3)
            key = "atRisk";
        else if (recency > 60)
            key = "hibernating";
        // Some buyers fit no segment and appear in no list or count, for example one with 3
        // orders, the first 100 days ago and the last 10 days ago.
        if (!key.isEmpty()) members[key] << int(i);
    }
    QJsonObject counts, out;
    // Going through the fixed keys rather than the map gives a segment without members a count of
    // 0 and an empty list.
    for (const QString& key : keys) {
        QList<int> list = members.value(key);
        // Counted before the list is cut to 50 rows, so a count can be larger than the number of
        // customers sent.
        counts.insert(key, int(list.size()));
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return spent[a] > spent[b]; });
        QJsonArray rows;
        for (int i : list.mid(0, 50))
            rows.append(QJsonObject{{"customerId", _deepCustomerId(d, i, s, c.orgId)},
                                    {"name", d.customerNames.at(i)},
                                    {"phone", QStringLiteral("+998 90 %1 %2 %3")
                                                  .arg(100 + i % 900)
                                                  .arg(10 + i % 90)
                                                  .arg(10 + (i * 7) % 90)},
                                    {"frequency", orders[i]},
                                    {"recencyDays", today - last[i]},
                                    {"monetary", spent[i]}});
        out.insert(key, rows);
    }
    out.insert("counts", counts);
    return out;
}

// Puts products into classes by the share of revenue already covered by those before them. The
// running sum gives meaningful classes only when productSalesIn delivers the best sellers first,
// as nothing is sorted here.
QJsonValue _deepAbc(DevServer&, const Demo& d, const Window& w, const Request&, const Context&) {
    const QList<ProductSales> products = productSalesIn(d, w, {});
    double total = 0;
    for (const ProductSales& p : products)
        total += p.revenue;
    int a = 0, b = 0, c = 0;
    double cum = 0;
    QJsonArray topA;
    for (const ProductSales& p : products) {
        // The class depends on the sum before this product, so the product that crosses a limit
        // still belongs to the higher class. Revenues of 70, 20, 6 and 4 have 0, 70, 90 and 96
        // percent before them and become A, A, B and C.
        const double before = cum;
        cum += p.revenue;
        const double share = total > 0 ? p.revenue / total * 100 : 0;
        // With no revenue at all, both tests fail before dividing by zero and every product counts
        // as C.
        if (total > 0 && before / total < 0.8) {
            ++a;
            topA.append(QJsonObject{
                {"productId", p.id}, {"name", p.name}, {"revenue", p.revenue}, {"share", _deepOne(share)}});
        } else if (total > 0 && before / total < 0.95) {
            ++b;
        } else {
            ++c;
        }
    }
    return QJsonObject{{"a", a}, {"b", b}, {"c", c}, {"topA", topA}};
}

// A sale's channel: mostly the till, some online and manual orders, a few imported.
QString _deepChannel(const Sale& s) {
    // The channel is derived from the sale's time, as a number from 0 to 99. The limits below give
    // 72 percent to the till, 16 to online, 9 to manual and 3 to imports.
    const quint64 h = _deepMix(quint64(s.at) ^ 0x5bd1e995ULL) % 100;
    return h < 72   ? QStringLiteral("pos")
           : h < 88 ? QStringLiteral("online")
           : h < 97 ? QStringLiteral("manual")
                    : QStringLiteral("import");
}

QJsonValue _deepChannels(DevServer&, const Demo& d, const Window& w, const Request&, const Context&) {
    // Holds the number of sales first and their revenue second. A channel without sales in the
    // window gets no entry and is missing from the answer.
    QMap<QString, std::pair<int, double>> by;
    for (const Sale* s : salesIn(d, w, {})) {
        if (s->returned) continue;
        auto& v = by[_deepChannel(*s)];
        ++v.first;
        v.second += s->total;
    }
    QList<QString> keys = by.keys();
    // Largest revenue first. The map gives its keys in alphabetical order and the sort is stable,
    // so equal channels stay alphabetical.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const QString& a, const QString& b) { return by[a].second > by[b].second; });
    QJsonArray out;
    for (const QString& k : keys)
        out.append(QJsonObject{{"channel", k},
                               {"count", by[k].first},
                               {"aov", std::round(by[k].second / std::max(1, by[k].first))},
                               {"revenue", by[k].second}});
    return out;
}

// Counts in how many sales each two products occur together and gives the ten most frequent pairs.
QJsonValue _deepBasket(DevServer&, const Demo& d, const Window& w, const Request&, const Context&) {
    QMap<std::pair<QString, QString>, int> pairs;
    for (const Sale* s : salesIn(d, w, {})) {
        if (s->returned || s->lineCount < 2) continue;
        QStringList names;
        for (int i = 0; i < s->lineCount; ++i)
            names << d.variants[std::size_t(d.lines[std::size_t(s->firstLine + i)].variant)].name;
        // Sorting gives a pair one spelling whichever product was rung up first. Removing
        // duplicates then keeps two variants of one product from pairing with each other. A sale
        // of Tulip, Rose and Rose adds one to the pair Rose and Tulip, and three different
        // products add three pairs.
        names.sort();
        names.removeDuplicates();
        for (int i = 0; i < names.size(); ++i)
            for (int j = i + 1; j < names.size(); ++j)
                ++pairs[{names.at(i), names.at(j)}];
    }
    QList<std::pair<QString, QString>> keys = pairs.keys();
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const auto& a, const auto& b) { return pairs[a] > pairs[b]; });
    QJsonArray out;
    for (const auto& k : keys.mid(0, 10))
        out.append(QJsonObject{{"a", k.first}, {"b", k.second}, {"count", pairs[k]}});
    return out;
}

// The sales carry no address here, so a district is assigned by hash and the figures are invented
// but repeatable.
QJsonValue _deepGeo(DevServer&, const Demo& d, const Window& w, const Request&, const Context&) {
    static const QStringList districts{"Chilonzor",    "Yunusobod", "Mirzo Ulugʻbek", "Yakkasaroy",
                                       "Shayxontohur", "Olmazor",   "Mirobod",        "Sergeli",
                                       "Uchtepa",      "Bektemir"};
    QMap<QString, std::pair<int, double>> by;
    for (const Sale* s : salesIn(d, w, {})) {
        // Sales with a customer and a delivery: about one in three.
        if (s->returned || s->customer < 0 || _deepMix(quint64(s->at)) % 3 != 0) continue;
        // The district is drawn from the customer and not from the sale, so all of a customer's
        // deliveries land in the same one.
        auto& v = by[districts.at(int(_deepMix(quint64(s->customer) + 17) % quint64(districts.size())))];
        ++v.first;
        v.second += s->total;
    }
    QList<QString> keys = by.keys();
    // Ordered by number of deliveries, unlike the channels, which go by revenue.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const QString& a, const QString& b) { return by[a].first > by[b].first; });
    QJsonArray out;
    for (const QString& k : keys)
        out.append(QJsonObject{{"district", k}, {"count", by[k].first}, {"revenue", by[k].second}});
    return out;
}

// Measures how much of the window's revenue comes from its ten biggest customers.
QJsonValue _deepConcentration(DevServer& s, const Demo& d, const Window& w, const Request&,
                              const Context& c) {
    std::vector<double> spent(d.customerIds.size(), 0);
    double total = 0;
    for (const Sale* sale : salesIn(d, w, {})) {
        if (sale->returned) continue;
        // Sales without a customer count in the total too, so the shares are of all revenue. If
        // the window brought 1000 and the top ten spent 500 of it, "topShare" is 50, however much
        // was sold anonymously.
        total += sale->total;
        if (sale->customer >= 0) spent[std::size_t(sale->customer)] += sale->total;
    }
    QList<int> order;
    // Customers who spent nothing in the window are left out, so the list may be shorter than ten.
    for (int i = 0; i < int(spent.size()); ++i)
        if (spent[std::size_t(i)] > 0) order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return spent[std::size_t(a)] > spent[std::size_t(b)]; });
    QJsonArray top;
    double topSum = 0;
    for (int i : order.mid(0, 10)) {
        topSum += spent[std::size_t(i)];
        top.append(QJsonObject{{"customerId", _deepCustomerId(d, i, s, c.orgId)},
                               {"name", d.customerNames.at(i)},
                               {"revenue", spent[std::size_t(i)]},
                               {"share", total > 0 ? _deepOne(spent[std::size_t(i)] / total * 100) : 0.0}});
    }
    return QJsonObject{{"topShare", total > 0 ? _deepOne(topSum / total * 100) : 0.0}, {"top", top}};
}

QJsonValue _deepInquiries(DevServer& s, const Demo&, const Window& w, const Request&, const Context& c) {
    int total = 0, resolved = 0, sold = 0;
    for (const QJsonValue& v : s.collection(c.orgId, "inquiries")) {
        const QJsonObject row = v.toObject();
        // Spam is dropped before anything is counted, so it does not lower the conversion rate.
        if (row.value("status").toString() == QStringLiteral("spam")) continue;
        const QDateTime at = QDateTime::fromString(row.value("createdAt").toString(), Qt::ISODateWithMs);
        // Both ends of the window are included. A row whose "createdAt" cannot be read is counted
        // in every window.
        if (at.isValid() && (at.toMSecsSinceEpoch() < w.from || at.toMSecsSinceEpoch() > w.to)) continue;
        ++total;
        // Status and outcome are counted independently, so one inquiry can add to both figures.
        // With 3 sold out of 8, the rate is 37.5.
        resolved += row.value("status").toString() == QStringLiteral("resolved") ? 1 : 0;
        sold += row.value("outcome").toString() == QStringLiteral("sold") ? 1 : 0;
    }
    return QJsonObject{{"total", total},
                       {"resolved", resolved},
                       {"sold", sold},
                       {"conversionRate", total > 0 ? _deepOne(sold * 100.0 / total) : 0.0}};
}

// Builds all its lists from one reading of the product sales, so the totals, the rankings and the
// categories agree with each other. An absent "locationId" is passed on as an empty string.
QJsonValue _deepProfit(DevServer&, const Demo& d, const Window& w, const Request& r, const Context&) {
    QList<ProductSales> products = productSalesIn(d, w, r.query.value("locationId"));
    double revenue = 0, cost = 0;
    // Revenue is kept first and cost second, and the category rows below rely on that order.
    QMap<QString, std::pair<double, double>> byCategory;
    for (const ProductSales& p : products) {
        revenue += p.revenue;
        cost += p.cost;
        byCategory[p.category].first += p.revenue;
        byCategory[p.category].second += p.cost;
    }
    // Margin as a percentage of revenue: 200 sold at a cost of 130 gives 35. Without revenue it is
    // 0, which avoids the division.
    const auto margin = [](double r, double c) { return r > 0 ? _deepOne((r - c) / r * 100) : 0.0; };
    // Sends at most ten products of a list that is already in its final order. The gross profit is
    // added only for the two rankings.
    const auto rows = [&](const QList<ProductSales>& list, bool withProfit) {
        QJsonArray out;
        for (const ProductSales& p : list.mid(0, 10)) {
            QJsonObject row{{"productId", p.id}, {"name", p.name}, {"margin", margin(p.revenue, p.cost)}};
            if (withProfit) row.insert("grossProfit", p.revenue - p.cost);
            out.append(row);
        }
        return out;
    };
    QList<ProductSales> byProfit = products, byMargin = products, low;
    std::stable_sort(byProfit.begin(), byProfit.end(), [](const ProductSales& a, const ProductSales& b) {
        return a.revenue - a.cost > b.revenue - b.cost;
    });
    // Compares margins rounded to one decimal, so products at 40.01 and 40.04 percent tie and keep
    // the order productSalesIn gave them.
    std::stable_sort(byMargin.begin(), byMargin.end(), [&](const ProductSales& a, const ProductSales& b) {
        return margin(a.revenue, a.cost) > margin(b.revenue, b.cost);
    });
    // A margin of exactly 35 after rounding is not low, while a product without revenue has margin
    // 0 and is.
    for (const ProductSales& p : byMargin)
        if (margin(p.revenue, p.cost) < 35) low << p;
    QJsonArray categories;
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it)
        categories.append(QJsonObject{{"name", it.key()},
                                      {"revenue", it->first},
                                      {"grossProfit", it->first - it->second},
                                      {"margin", margin(it->first, it->second)}});
    return QJsonObject{{"totals", QJsonObject{{"revenue", revenue},
                                              {"grossProfit", revenue - cost},
                                              {"margin", margin(revenue, cost)}}},
                       {"topByProfit", rows(byProfit, true)},
                       {"topByMargin", rows(byMargin, true)},
                       {"lowMargin", rows(low, false)},
                       {"byCategory", categories}};
}

// Lists the places where a product is nearly out of stock. It looks at the stock as it stands, so
// it takes no window.
QJsonValue _deepInsights(DevServer& s, const Demo& d, const Context& c) {
    QMap<QString, QString> names;
    // The ids are turned into text because the stock is keyed by text ids. A location that is not
    // found here gets an empty name.
    for (const QJsonValue& v : s.collection(c.orgId, "locations"))
        names.insert(v.toObject().value("id").toVariant().toString(), v.toObject().value("name").toString());
    QJsonArray items;
    for (const Variant& v : d.variants) {
        // Services and variants without a positive weight are left out.
        if (v.service || v.weight <= 0) continue;
        // Each location is judged alone, so a variant can appear several times, and one with
        // plenty elsewhere still shows where it has fewer than 5. The list stops at the first
        // twelve found in variant order, which need not be the lowest.
        for (auto it = v.stock.cbegin(); it != v.stock.cend(); ++it)
            if (*it < 5 && items.size() < 12)
                items.append(
                    QJsonObject{{"name", v.variantName.isEmpty() ? v.name : v.name + " · " + v.variantName},
                                {"location", names.value(it.key())},
                                {"qty", *it}});
    }
    return QJsonObject{{"kind", "low_stock"}, {"items", items}};
}

// ---- the holiday calendar ----

struct DeepHoliday {
    // The day is fixed in the calendar and carries no year; _deepDaysUntil finds the next
    // occurrence.
    int month, day;
    const char *ru, *uz, *en;
};

// Month and day also form the id sent to the client, such as "uz-3-8", so two entries must not
// share a date. Their order here does not matter, since the route sorts by days left.
const DeepHoliday _deepCalendar[] = {
    {1, 1, "Новый год", "Yangi yil", "New Year"},
    {1, 14, "День защитников Родины", "Vatan himoyachilari kuni", "Defenders of the Motherland Day"},
    {2, 14, "День святого Валентина", "Sevishganlar kuni", "Valentine's Day"},
    {3, 8, "Международный женский день", "Xalqaro xotin-qizlar kuni", "International Women's Day"},
    {3, 21, "Навруз", "Navroʻz", "Navruz"},
    {5, 9, "День памяти и почестей", "Xotira va qadrlash kuni", "Day of Remembrance and Honour"},
    {6, 1, "День защиты детей", "Bolalarni himoya qilish kuni", "Children's Day"},
    {9, 1, "День независимости", "Mustaqillik kuni", "Independence Day"},
    {10, 1, "День учителя", "Oʻqituvchilar kuni", "Teachers' Day"},
    {12, 8, "День Конституции", "Konstitutsiya kuni", "Constitution Day"},
};

// The date is taken in the shop's own time zone because it may differ from the server's: at 20:00
// UTC, a shop five hours ahead is already in the next day. A missing or unknown zone falls back to
// UTC.
QDate _deepToday(DevServer& s, const QString& orgId) {
    const QByteArray tz = organization(s, orgId).value("timezone").toString().toUtf8();
    QTimeZone zone = tz.isEmpty() ? QTimeZone::utc() : QTimeZone(tz);
    if (!zone.isValid()) zone = QTimeZone::utc();
    return serverNow(s).toTimeZone(zone).date();
}

// Days to the next occurrence, with 0 on the day itself. On 10 March, a holiday of 8 March has
// passed this year, so next year's is taken, 363 days away when no 29 February lies between.
int _deepDaysUntil(int month, int day, const QDate& today) {
    // Counting on from the first of the month keeps the date valid when the month is too short:
    // day 31 of April becomes 1 May, and 29 February becomes 1 March outside leap years.
    const auto on = [&](int year) { return QDate(year, month, 1).addDays(day - 1); };
    QDate d = on(today.year());
    if (d < today) d = on(today.year() + 1);
    return int(today.daysTo(d));
}

// Works on its own copy of the row, so the days left go into the answer and not into the
// collection, where they would be out of date the next day.
QJsonObject _deepCustomRow(QJsonObject row, const QDate& today) {
    row.insert("custom", true);
    row.insert("daysUntil", _deepDaysUntil(row.value("month").toInt(), row.value("day").toInt(), today));
    return row;
}

// A whole number of a JSON value within [lo, hi].
bool _deepWhole(const QJsonValue& v, int lo, int hi) {
    // A number sent as text is refused. 5 and 5.0 both pass, and 5.5 does not.
    if (!v.isDouble()) return false;
    const double n = v.toDouble();
    return n == std::floor(n) && n >= lo && n <= hi;
}

void _deepRegister(DevServer& s) {
    // This route and the store insights skip the window wrapper, so window parameters have no
    // effect on them and cannot cause a 400.
    s.route("GET", "/analytics/rfm", [](DevServer& s, const Request&, const Context& c) {
        return Response::json(_deepRfm(s, *demoOf(s, c.orgId), c));
    });
    s.route("GET", "/analytics/abc", _deepWindowed(_deepAbc));
    s.route("GET", "/analytics/channels", _deepWindowed(_deepChannels));
    s.route("GET", "/analytics/basket", _deepWindowed(_deepBasket));
    s.route("GET", "/analytics/geo", _deepWindowed(_deepGeo));
    s.route("GET", "/analytics/concentration", _deepWindowed(_deepConcentration));
    s.route("GET", "/analytics/inquiries", _deepWindowed(_deepInquiries));
    s.route("GET", "/analytics/profit", _deepWindowed(_deepProfit));
    s.route("GET", "/analytics/store-insights", [](DevServer& s, const Request&, const Context& c) {
        return Response::json(_deepInsights(s, *demoOf(s, c.orgId), c));
    });
    // The AI reports are the dashboards module's.

    s.route("GET", "/analytics/uz-calendar", [](DevServer& s, const Request& r, const Context& c) {
        const QDate today = _deepToday(s, c.orgId);
        // The language comes from the "lang" query parameter, and a missing or unknown one gives
        // the Russian names. The shop's own holidays keep the name they were saved with.
        const QString lang = r.query.value("lang");
        QList<QJsonObject> rows;
        for (const DeepHoliday& h : _deepCalendar)
            rows << QJsonObject{{"id", QStringLiteral("uz-%1-%2").arg(h.month).arg(h.day)},
                                {"name", QString::fromUtf8(lang == "uz"   ? h.uz
                                                           : lang == "en" ? h.en
                                                                          : h.ru)},
                                {"custom", false},
                                {"daysUntil", _deepDaysUntil(h.month, h.day, today)}};
        for (const QJsonValue& v : s.collection(c.orgId, _deepHolidays))
            rows << _deepCustomRow(v.toObject(), today);
        // The sort is stable and the fixed holidays were added first, so on a shared day they come
        // before the shop's own.
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("daysUntil").toInt() < b.value("daysUntil").toInt();
        });
        QJsonArray out;
        for (const QJsonObject& row : rows)
            out.append(row);
        return Response::json(out);
    });
    s.route("POST", "/analytics/custom-holidays", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        // A missing name, or one that is not text, becomes empty here and is refused like a blank
        // one.
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        if (!_deepWhole(body.value("month"), 1, 12))
            return Response::error(422, "month must be a whole number from 1 to 12");
        if (!_deepWhole(body.value("day"), 1, 31))
            return Response::error(422, "day must be a whole number from 1 to 31");
        QJsonObject row{{"id", s.nextId("hol")},
                        {"name", name},
                        {"month", body.value("month").toInt()},
                        {"day", body.value("day").toInt()}};
        // A blank note is not stored, so the row then has no "note" key at all.
        const QString note = body.value("note").toString().trimmed();
        if (!note.isEmpty()) row.insert("note", note);
        // The plain row is stored, and the answer adds "custom" and "daysUntil" to a copy, so the
        // client receives the same shape as from the calendar.
        s.collection(c.orgId, _deepHolidays).append(row);
        return Response::json(_deepCustomRow(row, _deepToday(s, c.orgId)), 201);
    });
    s.route("DELETE", "/analytics/custom-holidays/:id", [](DevServer& s, const Request&, const Context& c) {
        // The search covers only this shop's collection. The id of another shop's holiday gives
        // 404, and so does that of a fixed one such as "uz-3-8", which is not stored there.
        if (!s.remove(c.orgId, _deepHolidays, c.params.value(0)))
            return Response::error(404, "Holiday not found");
        return Response::json(QJsonObject{{"ok", true}});
    });
}

// Passes _deepRegister on during static initialization, under a name of its own beside the other
// analytics modules.
ModuleRegistration _deepReg("analytics-deep", _deepRegister);

} // namespace

} // namespace kestrova::dev::analytics
