// The analytics planning and products tabs over a generated year: the plan of a flower shop's
// variants (below the reorder point, to order, out of stock, without sales) with the selected
// variant's sales of the last fourteen days read from the offline cache; the products' profit,
// ABC classes and turnover with the window before. The tabs stand alone in a page stack and are
// given their answers as a finished load.

#include "Gallery.h"

#include <analytics/AnRange.h>
#include <analytics/AnTab.h>
#include <analytics/tabs/PlanningModel.h>
#include <analytics/tabs/PlanningTab.h>
#include <analytics/tabs/ProductsTab.h>
#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>

namespace kestrova::gallery {

namespace {

namespace ant = kestrova::ui::testing;

// Derives the planning and products answers from one table of variants and shows them in tabs that
// run signed in, over a temporary disk folder and the offline cache. Building a screen signs in
// first, then stores one variant's movements under their request URL, then makes the page stack;
// the show step waits for the tab's own load to end and hands over the finished answers. In the
// table, cost is a fraction of revenue and not an amount, while avg is in units a day.
struct PpGalleryItem {
    const char* productId;
    const char* variantId;
    const char* name;
    const char* variant;
    double stock, avg;
    double revenue, cost;
};

// Keep the rows in falling order of revenue, because the ABC classes accumulate in this order; the
// total is 226'000'000. v1002, with stock 0, is the variant whose movements are cached below. The
// last two rows have no sales, and one of them has negative stock. An empty variant becomes null
// in the plan, but the pointer itself must not be null, since its first character is read.
const PpGalleryItem _ppGalleryItems[] = {
    {"p101", "v1001", "Роза Red Naomi", "40 см", 6, 4.2, 48'600'000, 0.52},
    {"p101", "v1002", "Роза Red Naomi", "50 см", 0, 3.1, 41'200'000, 0.55},
    {"p102", "v1005", "Роза Avalanche", "50 см", 14, 2.6, 36'900'000, 0.5},
    {"p103", "v1007", "Роза Pink Floyd", "50 см", 22, 1.9, 27'400'000, 0.58},
    {"p104", "v1010", "Роза кустовая Lydia", "Ветка", 35, 1.6, 22'100'000, 0.47},
    {"p105", "v1011", "Роза Explorer", "60 см", 9, 0.8, 15'800'000, 0.61},
    {"p106", "v1013", "Роза Freedom", "60 см", 48, 0.9, 12'300'000, 0.49},
    {"p107", "v1020", "Тюльпан микс", "", 120, 6.4, 9'900'000, 0.44},
    {"p108", "v1024", "Хризантема Бакарди", "", 4, 0.4, 6'700'000, 0.57},
    {"p109", "v1030", "Эвкалипт Цинерея", "", 18, 0.3, 3'100'000, 0.38},
    {"p110", "v1035", "Упаковка крафт", "", 260, 0, 1'400'000, 0.3},
    {"p111", "v1040", "Открытка «С любовью»", "", -2, 0, 600'000, 0.25},
};

QJsonObject _ppGalleryPlan() {
    QJsonArray items;
    int below = 0, critical = 0, out = 0;
    const double lead = 5, safety = 3;
    for (const PpGalleryItem& g : _ppGalleryItems) {
        // Units sold over the lead time plus the safety days, rounded up: 4.2 * 8 = 33.6 gives 34
        // for the first row. The comparison below is strict, so v1024, with stock 4 and a reorder
        // point of 4, isn't below it.
        const double reorder = std::ceil(g.avg * (lead + safety));
        const bool isBelow = g.avg > 0 && g.stock < reorder;
        // Orders enough for lead time, safety and 14 more days, less what is in stock: the first
        // row needs ceil(4.2 * 22) = 93, minus 6 makes 87. Negative stock counts as 0 and so
        // doesn't enlarge the order.
        const double suggested = isBelow ? std::ceil(g.avg * (lead + safety + 14)) - std::max(0.0, g.stock) : 0;
        QJsonValue days;
        // Stays null without sales, where the division would have a zero divisor. The first row
        // gets 6 / 4.2, shown as 1.4 days.
        if (g.avg > 0) days = std::round(std::max(0.0, g.stock) / g.avg * 10) / 10;
        below += isBelow;
        out += g.stock <= 0;
        // Critical means selling and either out of stock or running out within the lead time.
        // Stock 14 at 2.6 a day lasts 5.4 days, so v1005 is below its reorder point yet not
        // critical. A variant without sales can be out of stock but is never critical.
        critical += g.avg > 0 && (g.stock <= 0 || std::max(0.0, g.stock) / g.avg < lead);
        items.append(QJsonObject{{"productId", g.productId},
                                 {"variantId", g.variantId},
                                 {"name", g.name},
                                 {"variantName", *g.variant ? QJsonValue(g.variant) : QJsonValue()},
                                 {"stock", g.stock},
                                 {"avgDailySales", g.avg},
                                 {"daysUntilStockout", days},
                                 {"reorderPoint", reorder},
                                 {"suggestedQty", suggested},
                                 {"belowReorder", isBelow}});
    }
    return QJsonObject{
        {"plan", QJsonObject{{"summary", QJsonObject{{"totalSkus", int(items.size())},
                                                     {"belowReorder", below},
                                                     {"critical", critical},
                                                     {"outOfStock", out}}},
                             {"params", QJsonObject{{"leadTimeDays", lead}, {"leadTimeSource", "history"}}},
                             {"items", items}}}};
}

QJsonObject _ppGalleryProducts() {
    // The totals need a pass of their own, because the shares in the second pass divide by the
    // finished total.
    double total = 0, cost = 0;
    for (const PpGalleryItem& g : _ppGalleryItems) {
        total += g.revenue;
        cost += g.revenue * g.cost;
    }
    QJsonArray abcItems, prevItems, turnItems, topProfit, topMargin, low;
    QList<QJsonObject> byMargin;
    double cum = 0;
    int counts[3] = {0, 0, 0};
    double shares[3] = {0, 0, 0};
    int i = 0;
    for (const PpGalleryItem& g : _ppGalleryItems) {
        // The class depends on the share reached before this row, so the row that crosses a limit
        // still belongs to the higher class. v1011 starts at 176.2 of 226 million, or 0.78, and is
        // an A although it ends at 0.85; the next row starts there and is a B. The result is six
        // A, three B and three C.
        const double before = cum / total;
        cum += g.revenue;
        const int cls = before < 0.8 ? 0 : before < 0.95 ? 1 : 2;
        ++counts[cls];
        shares[cls] += g.revenue / total * 100;
        const double qty = std::round(g.revenue / 95'000);
        abcItems.append(QJsonObject{{"productId", g.productId}, {"name", g.name}, {"abcClass", QString(QChar('A' + cls))},
                                    {"revenue", g.revenue}, {"share", std::round(g.revenue / total * 1000) / 10},
                                    {"cumShare", std::round(cum / total * 1000) / 10}, {"qty", qty}});
        // Row 2 is left out, so one product has no earlier quantity; totalSkus in prevAbc is one
        // lower to match. The factor grows from 0.8 to 1.57, so the first rows sold less in the
        // window before and the rows from i = 3 on sold slightly to clearly more.
        if (i != 2) prevItems.append(QJsonObject{{"productId", g.productId}, {"qty", std::round(qty * (0.8 + 0.07 * i))}});
        const double margin = std::round((1 - g.cost) * 1000) / 10;
        const QJsonObject row{{"productId", g.productId}, {"name", g.name}, {"grossProfit", g.revenue * (1 - g.cost)}, {"margin", margin}};
        if (i < 6) topProfit.append(row);
        byMargin << row;
        // Rounded to one decimal before the test, so a cost of 0.55 gives exactly 45 and isn't
        // low; costs of 0.57, 0.58 and 0.61 are.
        if (margin < 45) low.append(row);
        const double sold = g.avg * 90;
        QJsonValue turn;
        // Days the stock lasts at the average daily rate, null without sales: 35 / 1.6 gives 21.9.
        if (sold > 0) turn = std::round(std::max(0.0, g.stock) / (sold / 90) * 10) / 10;
        const QString bucket = sold <= 0 ? "dead" : turn.toDouble() <= 14 ? "fast" : turn.toDouble() <= 45 ? "normal" : "slow";
        turnItems.append(QJsonObject{{"productId", g.productId}, {"name", g.name}, {"stock", std::max(0.0, g.stock)},
                                     {"sold", sold}, {"turnoverDays", turn}, {"bucket", bucket}});
        ++i;
    }
    // Highest margin first, which puts 75, 70, 62, 56, 53 and 51 into the six rows taken below.
    std::stable_sort(byMargin.begin(), byMargin.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("margin").toDouble() > b.value("margin").toDouble();
    });
    for (const QJsonObject& row : byMargin.mid(0, 6))
        topMargin.append(row);
    // Used after the loop, when counts and shares are complete. Class A comes to 192 of 226
    // million, given as 85 percent.
    const auto cls = [&](int k) { return QJsonObject{{"count", counts[k]}, {"revenueShare", std::round(shares[k] * 10) / 10}}; };
    // The categories are written by hand. Their revenues add up to the table's 226'000'000, so a
    // changed revenue above needs a change here too.
    return QJsonObject{
        {"profit", QJsonObject{{"totals", QJsonObject{{"revenue", total}, {"grossProfit", total - cost},
                                                      {"margin", std::round((total - cost) / total * 1000) / 10}}},
                               {"topByProfit", topProfit},
                               {"topByMargin", topMargin},
                               {"lowMargin", low},
                               {"byCategory", QJsonArray{QJsonObject{{"name", "Розы"}, {"revenue", 204'300'000}, {"grossProfit", 95'100'000}, {"margin", 46.5}},
                                                         QJsonObject{{"name", "Цветы"}, {"revenue", 16'600'000}, {"grossProfit", 8'200'000}, {"margin", 49.4}},
                                                         QJsonObject{{"name", "Зелень"}, {"revenue", 3'100'000}, {"grossProfit", 1'900'000}, {"margin", 61.3}},
                                                         QJsonObject{{"name", "Упаковка"}, {"revenue", 2'000'000}, {"grossProfit", 1'450'000}, {"margin", 72.5}}}}}},
        {"abc", QJsonObject{{"total", total}, {"totalSkus", int(abcItems.size())},
                            {"classes", QJsonObject{{"A", cls(0)}, {"B", cls(1)}, {"C", cls(2)}}}, {"items", abcItems}}},
        {"prevAbc", QJsonObject{{"total", total * 0.9}, {"totalSkus", int(abcItems.size()) - 1}, {"items", prevItems}}},
        {"turnover", QJsonObject{{"summary", QJsonObject{{"fast", 5}, {"normal", 3}, {"slow", 2}, {"dead", 2}, {"frozenInSlowDead", 4'350'000}}},
                                 {"items", turnItems}}},
        {"overview", QJsonObject{{"revenue", total}, {"unitsSold", 2'386}, {"returnCount", 14}}},
        {"prevOverview", QJsonObject{{"revenue", total * 0.9}, {"unitsSold", 2'104}, {"returnCount", 11}}},
    };
}

// Signed in at "loc1" against a closed local port: reads come from the offline cache.
void _ppGallerySignIn() {
    // Static, because QTemporaryDir deletes its folder when destroyed and the files are needed
    // after this function returns. Both screens share the one folder, and its files are written
    // again at each build.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", QJsonArray{}}});
    Disk::writeNow(QStringLiteral("outbox"), QJsonArray{});
    Disk::writeNow(QStringLiteral("rejected"), QJsonArray{});
    const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                             {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
                             {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The reset comes before the start, so a store left by an earlier page isn't carried over.
    // waitFor runs the event loop until the start has finished, and the store is stopped after
    // that.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    setLanguage(QStringLiteral("ru"));
}

template <class Tab> QWidget* _ppGalleryScreen() {
    _ppGallerySignIn();
    // The most urgent variant's sales of the last fourteen days.
    const QDateTime now = Clock::now();
    // The days have 4, 1, 2 and 3 movements in turn, starting ten hours into the day and half an
    // hour apart. Quantities are negative because a sale takes stock away: the first day has -1,
    // -2, -3 and -1, seven units in all.
    QJsonArray moves;
    for (int d = 0; d < 14; ++d)
        for (int k = 0; k < 1 + (d * 5 + 3) % 4; ++k)
            moves.append(QJsonObject{{"createdAt", soldWindowStart(now).addSecs(d * 86400 + 36000 + k * 1800).toUTC().toString(Qt::ISODateWithMs)},
                                     {"quantity", -(1 + (d + k) % 3)}});
    // The cached answer is found again through its URL, so variant, time window and location have
    // to match the tab's request; loc1 is the location signed in above. The same now serves the
    // movements and the query.
    QCoro::waitFor(Offline::instance().remember(
        Api::instance().url("/inventory/movements", soldMovementsQuery("v1002", now, "loc1")), QJsonObject{{"data", moves}}));
    return new ui::Navigator(new ui::AppRoute([] { return new Tab; }));
}

void _ppGalleryShow(QWidget* window, QJsonObject data) {
    ant::settle(5);
    auto* tab = window->findChild<AnTab*>();
    if (!tab) return;
    // Waits on narrow windows too. A load that ended after the answers were shown could replace
    // them.
    ant::waitUntil([tab] { return !tab->loading(); }, 8000);
    tab->showDataForTests(std::move(data));
    ant::settle(20);
}

// The cached movements belong to this tab's selected variant; the builder stores them for the
// products tab as well.
const Registration _ppPlanningYear(Screen{"analytics-planning-year",
                                          [] { return _ppGalleryScreen<InventoryPlanningTab>(); },
                                          [](QWidget* w) { _ppGalleryShow(w, _ppGalleryPlan()); }, 1500});
const Registration _ppProductsYear(Screen{"analytics-products-year",
                                          [] { return _ppGalleryScreen<ProductAnalyticsTab>(); },
                                          [](QWidget* w) { _ppGalleryShow(w, _ppGalleryProducts()); }, 2800});

} // namespace

} // namespace kestrova::gallery
