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
#include <core/Async.h>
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
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

namespace kestrova::gallery {

namespace {

namespace icons = kestrova::ui::icons;
namespace ant = kestrova::ui::testing;

QString _anGallerySum(qint64 v) {
    return formatMoney(v, QStringLiteral("UZS"));
}

void _anGalleryRun(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    spawn([](QCoro::Task<> t, bool* d, QEventLoop* l) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
        l->quit();
    }(std::move(task), &done, &loop));
    if (!done) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A year of a flower shop's trade as the overview's cards read it: daily revenue with a weekly
// rhythm and the March peak, products, categories, seven payment methods, the funnel and hours.
QJsonObject _anGalleryYear(const AnWindow& window) {
    const auto wave = [](int i, double base) {
        return std::round(base * (1 + 0.25 * std::sin(i / 5.0) + (i % 7 == 5 ? 0.4 : 0) + i / 1200.0));
    };
    QJsonArray chart, prev;
    const QDate first = window.from.date(), last = window.to.date();
    int i = 0;
    for (QDate d = first; d <= last; d = d.addDays(1), ++i) {
        const double peak = d.month() == 3 && d.day() >= 6 && d.day() <= 8 ? 4.0 : 1.0;
        chart.append(QJsonObject{{"date", d.toString(Qt::ISODate)}, {"revenue", wave(i, 2'300'000) * peak},
                                 {"count", 24 + (i * 7) % 19}});
        prev.append(QJsonObject{{"date", d.addDays(-366).toString(Qt::ISODate)}, {"revenue", wave(i + 9, 1'900'000)},
                                {"count", 20 + i % 17}});
    }
    const QStringList names{"Роза Red Naomi", "Тюльпан Strong Gold", "Хризантема кустовая", "Гипсофила",
                            "Эустома", "Пион Sarah Bernhardt", "Ранункулюс", "Упаковка крафт", "Открытка",
                            "Ваза керамическая", "Лента атласная", "Букет «Весна»"};
    QJsonArray products;
    for (int k = 0; k < names.size(); ++k)
        products.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(k)},
                                    {"name", names.at(k)},
                                    {"variantName", k < 2 ? QJsonValue("50 см") : QJsonValue()},
                                    {"quantity", (k * 37) % 11 * 150 + 300},
                                    {"revenue", 180'000'000 / (k + 1)}});
    QJsonArray categories;
    const QStringList cats{"Срезанные цветы", "Букеты", "Упаковка", "Горшечные", "Подарки"};
    for (int k = 0; k < cats.size(); ++k)
        categories.append(QJsonObject{{"name", cats.at(k)}, {"revenue", 320'000'000 / (k + 1)}});
    QJsonArray payments;
    const QList<std::pair<const char*, const char*>> methods{{"cash", "Наличные"}, {"card", "Карта"},
                                                             {"transfer", "Перевод"}, {"payme", "Payme"},
                                                             {"click", "Click"},      {"uzum", "Uzum"},
                                                             {"humo", "Humo"}};
    for (int k = 0; k < methods.size(); ++k)
        payments.append(QJsonObject{{"type", methods.at(k).first}, {"name", methods.at(k).second},
                                    {"amount", 400'000'000 / ((k + 1) * (k + 1))}});
    QJsonArray hourly;
    for (int h = 8; h <= 21; ++h)
        hourly.append(QJsonObject{{"hour", h}, {"revenue", wave(h * 3, 40'000'000) * (h >= 17 && h <= 19 ? 1.8 : 1)},
                                  {"count", 300 + h * 20}});
    return QJsonObject{
        {"overview", QJsonObject{{"revenue", 912'450'000}, {"orderCount", 10'214}, {"unitsSold", 24'870},
                                 {"newCustomers", 734}, {"aov", 89'330}, {"returnCount", 27},
                                 {"changes", QJsonObject{{"revenue", 18.4}, {"orderCount", 11.2}, {"unitsSold", -2.35},
                                                         {"newCustomers", 0}, {"aov", 6.4}}}}},
        {"chart", chart},
        {"chartPrev", prev},
        {"products", products},
        {"categories", categories},
        {"payments", payments},
        {"funnel", QJsonObject{{"total", 2480}, {"activePeriod", 1312}, {"repeatAll", 705}, {"loyal", 214}}},
        {"hourly", hourly},
        {"rfm", QJsonObject{}},
        {"dead", QJsonObject{}},
        {"calendar", QJsonArray{}},
        {"channels", QJsonArray{}},
        {"basket", QJsonArray{}},
        {"geo", QJsonArray{}},
    };
}

// A signed-in flower shop with two points of sale, its operations and finance answers in the
// cache; the service's address is a closed local port.
void _anGalleryPrepareShop() {
    static bool done = false;
    if (done) return;
    done = true;
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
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
    _anGalleryRun(Session::instance().signIn(answer));
    _anGalleryRun(Store::instance().start());
    Store::instance().stop();
    const QDateTime now = Clock::now();
    AnRequests cached = operationsRequests(90, {}, false, now) + operationsRequests(90, {}, true, now);
    cached += financeRequests(180, {}, false, now) + financeRequests(180, {}, true, now);
    for (const AnRequest& r : cached)
        _anGalleryRun(Offline::instance().remember(Api::instance().url(r.path, r.query), QJsonObject{}));
    // A year of the overview, narrow and wide.
    const OverviewPeriod year{QStringLiteral("1y"), {}};
    const QJsonObject answers = _anGalleryYear(overviewWindow(year, now));
    AnRequests overview = overviewRequests(year, true, true, apiLang(), now);
    for (const AnRequest& r : overview) {
        if (r.all) continue;
        const QJsonValue answer = answers.contains(r.name) ? answers.value(r.name) : QJsonValue(QJsonObject{});
        _anGalleryRun(Offline::instance().remember(Api::instance().url(r.path, r.query), answer));
    }
}

QWidget* _anGalleryColumn(QList<QWidget*> views) {
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 32);
    for (QWidget* v : views)
        scroll->addWidget(v);
    return new ui::Navigator(new ui::AppRoute([scroll] { return scroll; }));
}

QWidget* _anGalleryKpi(const QString& label, const QString& value, QJsonValue change) {
    return new Kpi(label, value, change, true);
}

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
        QList<QWidget*> tiles{_anGalleryKpi("Выручка", _anGallerySum(12450000), 12.3), _anGalleryKpi("Заказы", "144", -3.1),
                              _anGalleryKpi("Продано", "1 284", 0), _anGalleryKpi("Средний чек", _anGallerySum(86500), QJsonValue()),
                              _anGalleryKpi("Новые клиенты", "12", 25)};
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

QWidget* _anGalleryScreen(int tab) {
    _anGalleryPrepareShop();
    return new ui::Navigator(new ui::AppRoute([tab] {
        auto* s = new AnalyticsScreen;
        s->setIndex(tab);
        return s;
    }));
}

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
                                                     _anGalleryPrepareShop();
                                                     return new ui::Navigator(new ui::AppRoute([] {
                                                         auto* s = new AnalyticsScreen;
                                                         s->setIndex(0);
                                                         if (auto* tab = dynamic_cast<AnalyticsOverviewTab*>(s->tab(0)))
                                                             tab->choosePreset(QStringLiteral("1y"), false);
                                                         return s;
                                                     }));
                                                 },
                                                 [](QWidget* window) {
                                                     _anGalleryLoaded(window);
                                                     ant::waitUntil(
                                                         [window] {
                                                             auto* tab = dynamic_cast<AnalyticsOverviewTab*>(
                                                                 window->findChild<QWidget*>("anTab_overview"));
                                                             return tab && !tab->loading() && tab->period() == "1y" &&
                                                                    tab->data().contains("chart");
                                                         },
                                                         8000);
                                                     ant::settle(5);
                                                 },
                                                 2600});

const Registration _anGalleryOperations(Screen{"analytics-operations", [] { return _anGalleryScreen(5); }, _anGalleryLoaded, 720});
const Registration _anGalleryOffline(Screen{"analytics-overview-offline", [] { return _anGalleryScreen(0); }, _anGalleryLoaded, 600});

} // namespace

} // namespace kestrova::gallery
