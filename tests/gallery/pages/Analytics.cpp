// The analytics screen and its kit: the cards, figure tiles and legend samples as a board; the
// width-dependent views (figure grid, pair, table, chips, period menu) on a page of the window's
// width; and the screen itself with the phone tab bar or the desktop tab row, on the operations
// tab with its answers in the response cache, and on the overview without a service (the offline
// text under the bar).

#include "Gallery.h"

#include <analytics/AnRequests.h>
#include <analytics/AnTab.h>
#include <analytics/AnalyticsScreen.h>
#include <analytics/kit/AnCards.h>
#include <analytics/kit/AnTable.h>
#include <analytics/kit/AnViews.h>
#include <analytics/kit/PeriodMenu.h>
#include <analytics/tabs/OverviewTab.h>
#include <core/Language.h>
#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Format.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <core/Theme.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/Icons.h>
#include <ui/controls/ScrollColumn.h>

#include <QBoxLayout>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cmath>

namespace kestrova::gallery {

namespace {

namespace icons = kestrova::ui::icons;
namespace ant = kestrova::ui::testing;

// The currency is fixed here rather than taken from a signed-in shop, because the boards below
// build their tiles without calling _anGalleryPrepareShop.
QString _anGallerySum(qint64 v) {
    return formatMoney(v, QStringLiteral("UZS"));
}

// Customer segments, each with a few customers.
QJsonObject _anGalleryRfm() {
    // These five names set the limit for the loop below: names.at(i) needs i below 5, which
    // std::min(count, 5) keeps. Raising that cap means adding names too.
    const QStringList names{"Малика Юсупова", "Дилшод Каримов", "Нодира Ахмедова", "Шахзод Рашидов", "Гость"};
    QJsonObject rfm, counts;
    // Each number is the segment's full size, not the length of its list: champions reports 42 but
    // lists five customers. A size of 0, as for hibernating, gives an empty list while its key
    // stays in both objects.
    const QList<std::pair<const char*, int>> segments{
        {"champions", 42}, {"loyal", 118}, {"atRisk", 37}, {"newCustomers", 64}, {"hibernating", 0}};
    for (const auto& [key, count] : segments) {
        QJsonArray list;
        // Rows fall off in step. The first customer has frequency 14, recency 3 and 6,400,000
        // spent; the fifth has 6, 23 and 2,800,000. Only the fifth has a null customerId, so each
        // non-empty segment also holds one row that cannot be tied to a customer record.
        for (int i = 0; i < std::min(count, 5); ++i)
            list.append(QJsonObject{
                {"customerId", i < 4 ? QJsonValue(QStringLiteral("cu%1").arg(i + 1)) : QJsonValue()},
                {"name", names.at(i)},
                {"phone", QStringLiteral("+998 90 12%1 45 6%1").arg(i)},
                {"frequency", 14 - i * 2},
                {"recencyDays", 3 + i * 5},
                {"monetary", 6'400'000 - i * 900'000}});
        rfm.insert(key, list);
        counts.insert(key, count);
    }
    // The sizes sit beside the segment lists in the same object, so "counts" is a reserved key
    // here: a segment of that name would be overwritten by this insert.
    rfm.insert("counts", counts);
    return rfm;
}

// A year of a flower shop's trade as the overview's cards read it: daily revenue with a weekly
// rhythm and the March peak, products, categories, seven payment methods, the funnel and hours.
QJsonObject _anGalleryYear(const AnWindow& window) {
    // The value for index i is the base times 1, plus a slow sine of at most 0.25, plus 0.4 on the
    // sixth index and each seventh after it, plus a small growth of i / 1200. Index 0 gives the
    // base itself; index 5 with a base of 2,300,000 gives 1.6145 times as much, 3,713,429. The
    // seven-day beat counts from the start of the window, not from a weekday.
    const auto wave = [](int i, double base) {
        return std::round(base * (1 + 0.25 * std::sin(i / 5.0) + (i % 7 == 5 ? 0.4 : 0) + i / 1200.0));
    };
    QJsonArray chart, prev;
    // The window is cut to calendar dates and both ends are included, so the day of window.to gets
    // a point as well. Stepping by date rather than by 24 hours keeps one point a day when clocks
    // change.
    const QDate first = window.from.date(), last = window.to.date();
    int i = 0;
    for (QDate d = first; d <= last; d = d.addDays(1), ++i) {
        // 6, 7 and 8 March are multiplied by four, in the current year alone. The earlier year
        // keeps its plain wave, so the peak stands out in the comparison.
        const double peak = d.month() == 3 && d.day() >= 6 && d.day() <= 8 ? 4.0 : 1.0;
        // The order count is 24 plus a remainder of 0 to 18, so it stays within 24 to 42 and does
        // not follow revenue: index 3 gives 21 % 19 = 2, hence 26 orders.
        chart.append(QJsonObject{{"date", d.toString(Qt::ISODate)}, {"revenue", wave(i, 2'300'000) * peak},
                                 {"count", 24 + (i * 7) % 19}});
        // Appended in the same pass as the current day, so chart and chartPrev have equal lengths
        // and pair up by index. Going back 366 days turns 8 March 2024 into 8 March 2023, across
        // the leap day; from 8 March 2025 it lands on 7 March 2024. The shift of nine in the wave
        // keeps the two lines from having the same shape.
        prev.append(QJsonObject{{"date", d.addDays(-366).toString(Qt::ISODate)}, {"revenue", wave(i + 9, 1'900'000)},
                                {"count", 20 + i % 17}});
    }
    const QStringList names{"Роза Red Naomi", "Тюльпан Strong Gold", "Хризантема кустовая", "Гипсофила",
                            "Эустома", "Пион Sarah Bernhardt", "Ранункулюс", "Упаковка крафт", "Открытка",
                            "Ваза керамическая", "Лента атласная", "Букет «Весна»"};
    QJsonArray products;
    // Revenue is 180,000,000 divided by the rank in whole numbers, so the list is already in
    // falling order: the seventh product gets 25,714,285. Quantity runs from left to right,
    // remainder first: k = 1 gives 37 % 11 = 4, times 150, plus 300, which is 900. It therefore
    // does not rise and fall with revenue. The first two products carry a variant name, the rest a
    // null.
    for (int k = 0; k < names.size(); ++k)
        products.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(k)},
                                    {"name", names.at(k)},
                                    {"variantName", k < 2 ? QJsonValue("50 см") : QJsonValue()},
                                    {"quantity", (k * 37) % 11 * 150 + 300},
                                    {"revenue", 180'000'000 / (k + 1)}});
    QJsonArray categories;
    const QStringList cats{"Срезанные цветы", "Букеты", "Упаковка", "Горшечные", "Подарки"};
    // The same falling division as for the products, from 320,000,000 down to 64,000,000 for the
    // fifth category.
    for (int k = 0; k < cats.size(); ++k)
        categories.append(QJsonObject{{"name", cats.at(k)}, {"revenue", 320'000'000 / (k + 1)}});
    QJsonArray payments;
    const QList<std::pair<const char*, const char*>> methods{{"cash", "Наличные"}, {"card", "Карта"},
                                                             {"transfer", "Перевод"}, {"payme", "Payme"},
                                                             {"click", "Click"},      {"uzum", "Uzum"},
                                                             {"humo", "Humo"}};
    // Dividing by the square of the rank makes the tail thin: 400,000,000 for cash, 100,000,000
    // for the card, and 8,163,265 for the seventh method. That tests small shares next to a very
    // large one.
    for (int k = 0; k < methods.size(); ++k)
        payments.append(QJsonObject{{"type", methods.at(k).first}, {"name", methods.at(k).second},
                                    {"amount", 400'000'000 / ((k + 1) * (k + 1))}});
    QJsonArray hourly;
    // Fourteen hours, 8 to 21; the other hours are left out rather than sent as zero. The wave is
    // read at h * 3, so its extra 0.4 falls on 11 and 18 o'clock, and 18 also lies in the evening
    // stretch multiplied by 1.8. Counts rise evenly from 460 to 720.
    for (int h = 8; h <= 21; ++h)
        hourly.append(QJsonObject{{"hour", h}, {"revenue", wave(h * 3, 40'000'000) * (h >= 17 && h <= 19 ? 1.8 : 1)},
                                  {"count", 300 + h * 20}});
    // The top-level keys must equal the names of the overview's requests, since
    // _anGalleryPrepareShop looks answers up by them. Several fixed figures belong together and
    // should be changed together: channel counts add up to the 10,214 orders, frozen sums to
    // 3,280,000, 58 of 146 inquiries is 39.7 percent, and 180,000,000 of 912,450,000 is the first
    // product's share of 19.7. They are not summed from the daily chart. The changes include
    // rises, a fall and a zero, and some rows lack an id on purpose, next to rows that have one.
    return QJsonObject{
        {"overview", QJsonObject{{"revenue", 912'450'000},
                                 {"orderCount", 10'214},
                                 {"unitsSold", 24'870},
                                 {"newCustomers", 734},
                                 {"aov", 89'330},
                                 {"returnCount", 27},
                                 {"changes", QJsonObject{{"revenue", 18.4},
                                                         {"orderCount", 11.2},
                                                         {"unitsSold", -2.35},
                                                         {"newCustomers", 0},
                                                         {"aov", 6.4}}}}},
        {"chart", chart},
        {"chartPrev", prev},
        {"products", products},
        {"categories", categories},
        {"payments", payments},
        {"funnel", QJsonObject{{"total", 2480}, {"activePeriod", 1312}, {"repeatAll", 705}, {"loyal", 214}}},
        {"hourly", hourly},
        {"rfm", _anGalleryRfm()},
        {"dead", QJsonObject{{"items", QJsonArray{QJsonObject{{"productId", "p20"},
                                                              {"name", "Ваза стеклянная высокая"},
                                                              {"qty", 14},
                                                              {"frozenSum", 2'380'000}},
                                                  QJsonObject{{"name", "Корзина плетёная"},
                                                              {"qty", 6},
                                                              {"frozenSum", 540'000}},
                                                  QJsonObject{{"productId", "p22"},
                                                              {"name", "Открытка «Спасибо»"},
                                                              {"qty", 120},
                                                              {"frozenSum", 360'000}}}},
                             {"totalFrozen", 3'280'000}}},
        {"calendar",
         QJsonArray{QJsonObject{{"id", "uz-3-21"}, {"name", "Навруз"}, {"daysUntil", 6}},
                    QJsonObject{{"id", "hol1"},
                                {"name", "День рождения магазина"},
                                {"custom", true},
                                {"note", "Скидка 10% на букеты"},
                                {"daysUntil", 24}},
                    QJsonObject{{"id", "uz-5-9"}, {"name", "День памяти и почестей"}, {"daysUntil", 55}},
                    QJsonObject{{"id", "uz-6-1"}, {"name", "День защиты детей"}, {"daysUntil", 78}}}},
        {"channels",
         QJsonArray{
             QJsonObject{{"channel", "pos"}, {"count", 7412}, {"aov", 86'000}, {"revenue", 637'000'000}},
             QJsonObject{{"channel", "online"}, {"count", 1620}, {"aov", 112'000}, {"revenue", 181'000'000}},
             QJsonObject{{"channel", "manual"}, {"count", 902}, {"aov", 91'000}, {"revenue", 82'000'000}},
             QJsonObject{{"channel", "telegram"}, {"count", 280}, {"aov", 44'000}, {"revenue", 12'300'000}}}},
        {"basket",
         QJsonArray{QJsonObject{{"a", "Роза Red Naomi"}, {"b", "Упаковка крафт"}, {"count", 812}},
                    QJsonObject{{"a", "Тюльпан Strong Gold"}, {"b", "Лента атласная"}, {"count", 433}},
                    QJsonObject{{"a", "Эустома"}, {"b", "Гипсофила"}, {"count", 207}}}},
        {"geo",
         QJsonArray{QJsonObject{{"district", "Chilonzor"}, {"count", 412}, {"revenue", 48'000'000}},
                    QJsonObject{{"district", "Yunusobod"}, {"count", 318}, {"revenue", 39'500'000}},
                    QJsonObject{{"district", "Mirzo Ulugʻbek"}, {"count", 201}, {"revenue", 24'100'000}},
                    QJsonObject{{"district", "Sergeli"}, {"count", 96}, {"revenue", 9'800'000}}}},
        {"abc", QJsonObject{{"a", 18},
                            {"b", 27},
                            {"c", 64},
                            {"topA", QJsonArray{QJsonObject{{"productId", "p0"},
                                                            {"name", "Роза Red Naomi"},
                                                            {"revenue", 180'000'000},
                                                            {"share", 19.7}},
                                                QJsonObject{{"productId", "p1"},
                                                            {"name", "Тюльпан Strong Gold"},
                                                            {"revenue", 90'000'000},
                                                            {"share", 9.9}},
                                                QJsonObject{{"name", "Букет «Весна»"},
                                                            {"revenue", 61'000'000},
                                                            {"share", 6.7}}}}}},
        {"concentration", QJsonObject{{"topShare", 23.4},
                                      {"top", QJsonArray{QJsonObject{{"customerId", "cu1"},
                                                                     {"name", "Малика Юсупова"},
                                                                     {"revenue", 48'000'000},
                                                                     {"share", 5.3}},
                                                         QJsonObject{{"customerId", "cu2"},
                                                                     {"name", "ООО «Цветочный двор»"},
                                                                     {"revenue", 41'200'000},
                                                                     {"share", 4.5}},
                                                         QJsonObject{{"name", "Гость без карты"},
                                                                     {"revenue", 22'000'000},
                                                                     {"share", 2.4}}}}}},
        {"inquiries", QJsonObject{{"total", 146}, {"resolved", 112}, {"sold", 58}, {"conversionRate", 39.7}}},
        {"profit", QJsonObject{{"totals", QJsonObject{{"revenue", 912'450'000},
                                                      {"grossProfit", 318'900'000},
                                                      {"margin", 34.9}}}}},
        {"aiReports",
         QJsonArray{QJsonObject{{"status", "pending"}},
                    QJsonObject{{"status", "completed"},
                                {"content",
                                 "## Итоги\n- Выручка\nВыручка выросла на **18%** — в основном за счёт "
                                 "[роз](https://example.invalid). К 8 Марта закажите тюльпаны заранее."}}}},
    };
}

// A signed-in flower shop with two points of sale, its operations and finance answers in the
// cache; the service's address is a closed local port.
void _anGalleryPrepareShop() {
    // Session, store, disk folder and cache are shared by the whole process, so the preparation
    // runs once, and later screens reuse what the first one set up.
    static bool done = false;
    if (done) return;
    done = true;
    // Static, because QTemporaryDir removes its folder when destroyed; a plain local would take
    // the files away as soon as this function returned. The folder is set before the first write
    // below.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // Set ahead of the sign-in and of the url() calls further down, so that they all work with
    // this one address.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    // The catalog goes to disk before the store is started. Its first location, loc1, is the one
    // the sign-in answer names as current, so the two ids have to stay equal.
    Disk::writeNow(
        QStringLiteral("catalog"),
        QJsonObject{{"locations", QJsonArray{QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}},
                                             QJsonObject{{"id", "loc2"}, {"name", "Yunusobod"}}}}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    // The order matters: the store starts when there is already a session and a catalog on disk,
    // and it is stopped once its start has run to the end.
    runToEnd(Session::instance().signIn(answer));
    runToEnd(Store::instance().start());
    Store::instance().stop();
    // One reading of the clock serves all the requests and the year's window, so the dates inside
    // the answers and those in the queries belong to the same moment, even if midnight passes
    // during the preparation.
    const QDateTime now = Clock::now();
    // Both settings of the flag are prepared for operations over 90 days and for finance over 180,
    // so either form of the request has an answer. Each of these answers is an empty object: the
    // pages are drawn from answers that exist but hold no figures.
    AnRequests cached = operationsRequests(90, {}, false, now) + operationsRequests(90, {}, true, now);
    cached += financeRequests(180, {}, false, now) + financeRequests(180, {}, true, now);
    for (const AnRequest& r : cached)
        runToEnd(Offline::instance().remember(Api::instance().url(r.path, r.query), QJsonObject{}));
    // A year of the overview, narrow and wide.
    const OverviewPeriod year{QStringLiteral("1y"), {}};
    // The window comes from the same period and the same moment as the requests below, so the
    // generated days cover exactly the range that is asked for.
    const QJsonObject answers = _anGalleryYear(overviewWindow(year, now));
    AnRequests overview = overviewRequests(year, true, true, apiLang(), now);
    for (const AnRequest& r : overview) {
        // A request whose name has no generated data is still answered, with an empty object, so a
        // new overview request needs no entry in _anGalleryYear to get something from the cache.
        // The value may be an array, as for the chart, or an object. Inside the loop this name
        // hides the sign-in answer above.
        const QJsonValue answer = answers.contains(r.name) ? answers.value(r.name) : QJsonValue(QJsonObject{});
        // A list read page by page is kept as its first page.
        const QJsonObject query = r.all ? QJsonObject{{"page", 1}, {"limit", 200}} : r.query;
        // The address is built from query, not r.query, because the two differ for a list read in
        // pages: the stored address must be that of its first page.
        runToEnd(Offline::instance().remember(Api::instance().url(r.path, query), answer));
    }
}

// Puts the views one under another in the order given. The column is built at once and the route's
// builder hands out that same widget, so calling the builder again would not give a fresh page,
// unlike the builders that create an AnalyticsScreen inside the lambda.
QWidget* _anGalleryColumn(QList<QWidget*> views) {
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 32);
    for (QWidget* v : views)
        scroll->addWidget(v);
    return new ui::Navigator(new ui::AppRoute([scroll] { return scroll; }));
}

// The change is a JSON value so that a caller can pass a number, zero or null through one
// parameter. The final true asks for the change to be shown, which keeps a null change distinct
// from a tile that has none.
QWidget* _anGalleryKpi(const QString& label, const QString& value, QJsonValue change) {
    return new Kpi(label, value, change, true);
}

// Each row has four cells, to match the four headings of the table in _anGalleryLayouts; a column
// added there needs a cell here. The rows differ on purpose: the first two have an action, the
// other two none, and the third joins a long name with a colour for the row.
QList<AnRow> _anGalleryRows() {
    return {
        AnRow{{"Роза Red Naomi · 50 см", 128, _anGallerySum(1920000), badge("A", analyticsColors().good)}, [] {}, {}},
        AnRow{{"Тюльпан Strong Gold", 64, _anGallerySum(512000), badge("B", analyticsColors().warn)}, [] {}, {}},
        AnRow{{"Ваза керамическая большая с очень длинным названием", 2, _anGallerySum(190000),
               badge("C", analyticsColors().bad)},
              {},
              analyticsColors().bad},
        AnRow{{"Гипсофила", 31, _anGallerySum(217000), badge("B", analyticsColors().warn)}, {}, {}}};
}

// Registrations are built during static initialisation, before a QApplication exists, and widgets
// cannot be created then. That is why each cell holds a function that makes its widget later, and
// why colours and badges are read inside those functions.
const Registration _anGalleryCards(Board{
    "analytics-cards",
    {
        Section{"AnCard",
                {Cell{"title and trailing",
                      [] {
                          return new AnCard("Продажи по дням", badge("+12%", analyticsColors().good),
                                            emptyLine("Нет данных"));
                      }},
                 Cell{"title only",
                      [] {
                          return new AnCard("Способы оплаты", nullptr,
                                            sectionTitle("Наличные", "58 % выручки"));
                      }},
                 Cell{"child only",
                      [] {
                          return new AnCard({}, nullptr,
                                            emptyLine("Нет продаж за период", analyticsColors().warn));
                      }}},
                true},
        Section{"Kpi (phone tile, 112 high in grids)",
                {Cell{"rise", [] { return _anGalleryKpi("Выручка", _anGallerySum(12450000), 12.345); }},
                 Cell{"fall", [] { return _anGalleryKpi("Средний чек", _anGallerySum(86500), -4); }},
                 Cell{"zero", [] { return _anGalleryKpi("Заказы", "144", 0); }},
                 Cell{"no number", [] { return _anGalleryKpi("Новые клиенты", "12", QJsonValue()); }},
                 Cell{"no change, colour, sub",
                      [] {
                          // Built directly, since the helper passes true for the change and takes
                          // neither a colour nor a line of text below the value.
                          return new Kpi("Заморожено в остатках", _anGallerySum(3400000), {}, false,
                                         analyticsColors().warn, "18 товаров");
                      }}},
                true},
        Section{
            "KpiCard (desktop overview)",
            {Cell{"up", [] { return new KpiCard(icons::payments, "Выручка", _anGallerySum(12450000), 4.05); }},
             Cell{"down", [] { return new KpiCard(icons::receipt, "Заказы", "144", -4.26); }},
             Cell{"no change",
                  [] { return new KpiCard(icons::people, "Средний чек", _anGallerySum(86500), QJsonValue("5")); }}},
            true},
        Section{"KpiTile (desktop products), legend",
                {Cell{"with trailing",
                      [] {
                          return new KpiTile(icons::inventory, "Продано, шт", "1 284",
                                             badge("+8%", analyticsColors().good));
                      }},
                 Cell{"bare", [] { return new KpiTile(icons::barChart, "Возвраты", "6"); }},
                 Cell{"legend",
                      [] {
                          // The layout is installed on the box, which makes both legend keys
                          // children of the box; returning it hands over the whole sample.
                          auto* box = new QWidget;
                          auto* row = new QHBoxLayout(box);
                          row->addWidget(legendKey(new LegendLine(false), "Факт"));
                          row->addSpacing(16);
                          row->addWidget(legendKey(new LegendLine(true), "Прогноз"));
                          return box;
                      }}},
                true},
    }});

const Registration _anGalleryLayouts(Screen{
    "analytics-kit-layouts",
    [] {
        // Five tiles, so each column count in the heading below can be told apart: by its figures
        // they make one row of five, then three and two, then two, two and one. Their changes
        // cover a rise, a fall, a zero and a null.
        QList<QWidget*> tiles{_anGalleryKpi("Выручка", _anGallerySum(12450000), 12.3), _anGalleryKpi("Заказы", "144", -3.1),
                              _anGalleryKpi("Продано", "1 284", 0), _anGalleryKpi("Средний чек", _anGallerySum(86500), QJsonValue()),
                              _anGalleryKpi("Новые клиенты", "12", 25)};
        // The selected values, 90 for the chips and 30d for the menu, are each among the options
        // passed with them. The handlers are empty or do nothing, as this page shows layout and
        // not behaviour.
        return _anGalleryColumn(
            {sectionTitle("Ключевые показатели", "Сетка: 5 колонок от 1100, 3 от 700, 2 ниже"),
             kpiGrid(tiles, 5),
             pair(new AnCard("Левая карточка", nullptr, emptyLine("Рядом от 900 пикселей")),
                  new AnCard("Правая карточка", nullptr, emptyLine("Иначе одна под другой"))),
             new AnCard("Товары", nullptr, new AnTable({"Товар", "Кол-во", "Выручка", "ABC"}, _anGalleryRows(), {4})),
             chipRow({{30, "30 дней"}, {90, "90 дней"}, {365, "Год"}}, 90, {}),
             new PeriodMenu({{QString("30d"), "30 дней"}}, QString("30d"), "Период: 30 дней", {}, [] {},
                            {})});
    },
    {},
    1100});

// The shop is prepared before the navigator is made, so the session and the cache are in place
// when the screen is built. The tab number is captured by value because the builder can run after
// this function has returned.
QWidget* _anGalleryScreen(int tab) {
    _anGalleryPrepareShop();
    return new ui::Navigator(new ui::AppRoute([tab] {
        auto* s = new AnalyticsScreen;
        s->setIndex(tab);
        return s;
    }));
}

// Waits up to 8,000 for the current tab to finish loading. The screen is looked up anew at each
// check, and a screen or tab that is not there yet counts as still loading, so the wait can begin
// before the route has been built.
void _anGalleryLoaded(QWidget* window) {
    ant::waitUntil(
        [window] {
            auto* s = dynamic_cast<AnalyticsScreen*>(window->findChild<QWidget*>("analyticsScreen"));
            AnTab* tab = s ? s->tab(s->index()) : nullptr;
            return tab && !tab->loading();
        },
        8000);
    ant::settle(5);
}

// The overview over the generated year: the phone cards below 1,000 pixels, the desktop's from 1,000.
const Registration _anGalleryOverviewYear(Screen{"analytics-overview-year",
                                                 [] {
                                                     // The year's answers must be in the cache before the
                                                     // tab picks its preset below, since that pick asks
                                                     // for them.
                                                     _anGalleryPrepareShop();
                                                     return new ui::Navigator(new ui::AppRoute([] {
                                                         auto* s = new AnalyticsScreen;
                                                         s->setIndex(0);
                                                         // choosePreset belongs to the overview's own class,
                                                         // hence the cast. "1y" has to be the same preset
                                                         // that _anGalleryPrepareShop stored answers for;
                                                         // another one would lead to requests that were not
                                                         // remembered there.
                                                         if (auto* tab = dynamic_cast<AnalyticsOverviewTab*>(s->tab(0)))
                                                             tab->choosePreset(QStringLiteral("1y"), false);
                                                         return s;
                                                     }));
                                                 },
                                                 [](QWidget* window) {
                                                     // The general wait comes first but is not enough: it
                                                     // is also satisfied by a tab that has finished
                                                     // loading some other period.
                                                     _anGalleryLoaded(window);
                                                     ant::waitUntil(
                                                         [window] {
                                                             auto* tab = dynamic_cast<AnalyticsOverviewTab*>(
                                                                 window->findChild<QWidget*>("anTab_overview"));
                                                             // All of this must hold at once: nothing loading,
                                                             // the period being the chosen year, and the chart
                                                             // present in the data. The last part rules out a
                                                             // load that ended without the year's figures.
                                                             return tab && !tab->loading() && tab->period() == "1y" &&
                                                                    tab->data().contains("chart");
                                                         },
                                                         8000);
                                                     ant::settle(5);
                                                 },
                                                 6400});

// The overview of the year, then a step of the user: the add-holiday dialog, or the sheet of a
// customer segment.
QWidget* _anGalleryYearScreen() {
    // The same construction as the year screen above, kept as a function because two registrations
    // share it and differ only in the step that follows.
    _anGalleryPrepareShop();
    return new ui::Navigator(new ui::AppRoute([] {
        auto* s = new AnalyticsScreen;
        s->setIndex(0);
        if (auto* tab = dynamic_cast<AnalyticsOverviewTab*>(s->tab(0)))
            tab->choosePreset(QStringLiteral("1y"), false);
        return s;
    }));
}

// Waits for the year's overview, finds the widget whose object name is given in button, scrolls to
// it and clicks it. Both users of this function wait for the champions tile, even the holiday
// dialog, which does not click it.
void _anGalleryYearThen(QWidget* window, const char* button) {
    ant::waitUntil(
        [window] {
            auto* tab = dynamic_cast<AnalyticsOverviewTab*>(window->findChild<QWidget*>("anTab_overview"));
            // Having the rfm data is not taken as proof that the cards exist, so the tile itself
            // is looked for as well. Without that, the search below could run before the cards had
            // been built.
            return tab && !tab->loading() && tab->period() == "1y" && tab->data().contains("rfm") &&
                   window->findChild<QWidget*>("anRfmTile_champions");
        },
        8000);
    ant::settle(5);
    // Found again after the settling, as the pointer used in the wait was local to it. A null is
    // allowed for: it only skips the scrolling.
    auto* tab = dynamic_cast<AnalyticsOverviewTab*>(window->findChild<QWidget*>("anTab_overview"));
    // More than one widget may carry the name, and hidden ones are passed over. The loop stops at
    // the first visible match, so there is one click at most; going on could click behind the
    // opened dialog and walk over widgets the click has replaced.
    for (QWidget* w : window->findChildren<QWidget*>(QString::fromUtf8(button)))
        if (w->isVisible()) {
            // The page is much taller than the window, so the widget is brought into view and the
            // window settles before the click, which then meets the widget at its final place.
            if (tab && tab->scroll()) tab->scroll()->ensureWidgetVisible(w, 0, 200);
            ant::settle(5);
            ant::click(w);
            break;
        }
    // A longer settling than the earlier ones, to let the dialog or sheet open. It also runs when
    // no visible match was found, and then the overview is left as it was.
    ant::settle(20);
}

// The string must equal the object name of the add button in the overview, since the widget is
// found by that name alone.
const Registration _anGalleryHolidayDialog(Screen{
    "analytics-holiday-dialog", _anGalleryYearScreen,
    [](QWidget* window) { _anGalleryYearThen(window, "anHolidayAdd"); }, 720});
// Here the clicked tile is the one the wait already looked for. Its segment reports 42 customers
// but lists five, the last without an id, so the sheet is opened on both kinds of row.
const Registration _anGallerySegmentSheet(Screen{
    "analytics-segment-sheet", _anGalleryYearScreen,
    [](QWidget* window) { _anGalleryYearThen(window, "anRfmTile_champions"); }, 720});

// Tab 5 is the operations tab, so this number depends on the order of tabs in AnalyticsScreen. Its
// prepared answers are the empty objects remembered for 90 days.
const Registration _anGalleryOperations(Screen{"analytics-operations", [] { return _anGalleryScreen(5); }, _anGalleryLoaded, 720});
// Unlike the year screens, this one chooses no preset, so the overview asks for its own starting
// period, while the prepared overview answers are those of the year. The wait ends when loading
// does, whether or not data came.
const Registration _anGalleryOffline(Screen{"analytics-overview-offline", [] { return _anGalleryScreen(0); }, _anGalleryLoaded, 600});

} // namespace

} // namespace kestrova::gallery
