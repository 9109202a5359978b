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

const Registration _anGalleryOperations(Screen{"analytics-operations", [] { return _anGalleryScreen(5); }, _anGalleryLoaded, 720});
const Registration _anGalleryOffline(Screen{"analytics-overview-offline", [] { return _anGalleryScreen(0); }, _anGalleryLoaded, 600});

} // namespace

} // namespace kestrova::gallery
