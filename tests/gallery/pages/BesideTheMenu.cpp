// Screens as the home shell shows them on a desktop window, beside the expanded side menu, in
// Russian and in English: the analytics overview's first rows (figure cards against the previous
// period, categories by revenue), the planning tab's inputs with a shop of two points of sale, the
// catalog group of the settings hub with its row of tabs, and the loyalty form after a save whose
// redeem rate was no number and whose limits were left empty. Render at 1280 and 1400 pixels.

#include "Gallery.h"

#include <analytics/AnTab.h>
#include <analytics/AnalyticsScreen.h>
#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <settings/SettingsScreen.h>
#include <settings/loyalty/Loyalty.h>
#include <shell/SideMenu.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/Icons.h>
#include <ui/controls/TextField.h>

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>

namespace kestrova::gallery {

namespace {

namespace bt = kestrova::ui::testing;

// A flower shop with two points of sale, signed in against a closed local port; the loyalty
// programme is in the response cache.
void _btPrepare() {
    // Each page in this group goes through here on its way to being built, so the flag keeps the
    // set-up to the first of them. Later calls return at once and find the same folder, sign-in
    // and cached loyalty answer.
    static bool done = false;
    if (done) return;
    done = true;
    // Static because a QTemporaryDir deletes its folder when it is destroyed, and Disk is given
    // only the path. A local object would take the folder away as soon as the set-up returned.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    // Written after the folder is set and before the store starts below, so the catalog is on disk
    // by then. The products stay empty; what matters here is the pair of locations, which gives
    // the shop its two points of sale.
    Disk::writeNow(
        QStringLiteral("catalog"),
        QJsonObject{{"products", QJsonArray{}},
                    {"locations", QJsonArray{QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}},
                                             QJsonObject{{"id", "loc2"}, {"name", "Yunusobod"}}}}});
    // The sign-in answer names loc1 as its location, the first of the two in the catalog just
    // written. Keep the ids in step when either changes.
    const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
                             {"org", QJsonObject{{"id", "org1"},
                                                 {"name", "Gulzor Flowers"},
                                                 {"storeType", "flowers"},
                                                 {"currency", "UZS"}}},
                             {"location", QJsonObject{{"id", "loc1"}}}};
    // The order counts: sign-in first, then the store, and the store is stopped only after its
    // start has run to its end.
    runToEnd(Session::instance().signIn(answer));
    runToEnd(Store::instance().start());
    Store::instance().stop();
    // The key is the address Api builds for this path, taken after the base address was overridden
    // above. The redeem rate of 1 and the limits of 1000 and 50000 are what the form holds until
    // _btLoyaltySaved replaces them.
    runToEnd(Offline::instance().remember(Api::instance().url("/loyalty/program"),
                                          QJsonObject{{"name", "Gulzor Club"},
                                                      {"earnRate", 2.5},
                                                      {"redeemRate", 1},
                                                      {"minRedeem", 1000},
                                                      {"maxRedeem", 50000},
                                                      {"maxRedeemPercent", 50}}));
}

// `content` at the right of the expanded side menu, in `lang`; the next page is drawn in Russian.
QWidget* _btBesideMenu(const QString& lang, const std::function<QWidget*()>& content) {
    // The shop has to be ready and the language set before content() runs, since a widget may read
    // its texts and data while it is being constructed.
    _btPrepare();
    setLanguage(lang);
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QList<MenuTab> tabs{{"till", ui::icons::pointOfSale},
                              {"analytics", ui::icons::barChart},
                              {"settings", ui::icons::settings}};
    // Both callbacks are empty, so choosing an entry in this menu does not change the page beside
    // it.
    row->addWidget(new SideMenu(
        true, false, [] {}, tabs, 1, [](int) {}, w));
    // The page is built once, here, and the route below only hands back this same pointer. That
    // suits a route that is built a single time; to build it again, content() would have to be
    // called inside the lambda.
    QWidget* page = content();
    // The stretch of 1 against the menu's default of 0 gives the navigator all the width the menu
    // does not need.
    row->addWidget(new ui::Navigator(new ui::AppRoute([page] { return page; })), 1);
    // The language is shared by the whole process, so it must stay as set for as long as this
    // widget may still be drawn. Tying the reset to its destruction does that, where a reset
    // before the return would reach the page too early.
    QObject::connect(w, &QObject::destroyed, [] { setLanguage(QStringLiteral("ru")); });
    return w;
}

// A month of trade for the overview's first rows.
QJsonObject _btOverview() {
    QJsonArray chart, prev;
    // Thirty days with today as the last: i = 0 is 29 days ago and i = 29 is today. The previous
    // series is shifted by 30 days, from 59 days ago to 30 days ago, so the two periods meet
    // without sharing a day.
    const QDate first = Clock::now().date().addDays(-29);
    for (int i = 0; i < 30; ++i) {
        // A seven-day saw on a slow rise. Day 6 gives 2,000,000 + 6 * 310,000 + 6 * 20,000 =
        // 3,980,000, and day 7 drops back to 2,140,000 as the remainder returns to 0.
        chart.append(QJsonObject{{"date", first.addDays(i).toString(Qt::ISODate)},
                                 {"revenue", 2'000'000 + (i % 7) * 310'000 + i * 20'000}});
        // The same saw without the rise and three days out of step, so the two lines do not peak
        // together: this one peaks at i = 3 (1,800,000 + 6 * 280,000 = 3,480,000), the current one
        // at i = 6.
        prev.append(QJsonObject{{"date", first.addDays(i - 30).toString(Qt::ISODate)},
                                {"revenue", 1'800'000 + ((i + 3) % 7) * 280'000}});
    }
    QJsonArray categories;
    const QStringList cats{"Срезанные цветы",    "Букеты",  "Упаковка",
                           "Горшечные растения", "Подарки", "Открытки"};
    // One figure for each name in cats, in the same order; the loop runs to cats.size() and at()
    // needs a valid index, so both lists must grow together. The six add up to 87,900,000, the
    // revenue of the overview below.
    const QList<double> revenues{41'000'000, 26'500'000, 9'800'000, 6'100'000, 3'300'000, 1'200'000};
    for (qsizetype k = 0; k < cats.size(); ++k)
        categories.append(QJsonObject{{"name", cats.at(k)}, {"revenue", revenues.at(k)}});
    QJsonArray products;
    const QStringList names{"Роза Red Naomi", "Тюльпан Strong Gold", "Эустома", "Гипсофила",
                            "Упаковка крафт"};
    // Quantity and revenue both fall down the list: the first product has 400 and 18,000,000, the
    // fifth 400 - 4 * 60 = 160 and 18,000,000 / 5 = 3,600,000. The division is on integers, and
    // with five names it leaves no remainder.
    for (qsizetype k = 0; k < names.size(); ++k)
        products.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(k)},
                                    {"name", names.at(k)},
                                    {"quantity", 400 - k * 60},
                                    {"revenue", 18'000'000 / (k + 1)}});
    // The changes cover a rise, a fall and no change at all, one for each figure. The average
    // order agrees with the other two: 87,900,000 / 1,012 is about 86,858, given here as 86,860.
    // The report's 18% likewise follows the 18.4 of revenue.
    return QJsonObject{
        {"overview",
         QJsonObject{{"revenue", 87'900'000},
                     {"orderCount", 1'012},
                     {"aov", 86'860},
                     {"changes", QJsonObject{{"revenue", 18.4}, {"orderCount", -3.2}, {"aov", 0}}}}},
        {"profit", QJsonObject{{"totals", QJsonObject{{"grossProfit", 31'400'000}}}}},
        {"chart", chart},
        {"chartPrev", prev},
        {"categories", categories},
        {"products", products},
        {"aiReports", QJsonArray{QJsonObject{{"status", "completed"},
                                             {"content", "Выручка выросла на 18% — в основном за счёт роз. "
                                                         "К 8 Марта закажите тюльпаны заранее."}}}},
    };
}

// Planning data in which the summary has to agree with the rows: four items, two of them flagged
// below the reorder point, one with no stock. Nothing computes these counts, so a new row means
// changing the summary by hand.
QJsonObject _btPlan() {
    QJsonArray items;
    // The days are a QJsonValue so that a row can hold null as well as a number, as the last one
    // does. The others follow from stock at 2 sales a day: 4 / 2 = 2, 0 / 2 = 0, 26 / 2 = 13. The
    // flag is true where the stock, 4 or 0, is under the reorder point of 8, and only those rows
    // suggest a quantity.
    const QList<std::tuple<const char*, const char*, double, QJsonValue, bool, double>> rows{
        {"v1001", "Роза Red Naomi", 4, 2, true, 12},
        {"v1002", "Тюльпан Strong Gold", 0, 0, true, 30},
        {"v1003", "Эустома", 26, 13, false, 0},
        {"v1004", "Упаковка крафт", 120, QJsonValue(), false, 0}};
    for (const auto& [variant, name, stock, days, below, suggested] : rows)
        items.append(QJsonObject{{"productId", "p1"},
                                 {"variantId", variant},
                                 {"name", name},
                                 {"stock", stock},
                                 {"avgDailySales", 2},
                                 {"daysUntilStockout", days},
                                 {"reorderPoint", 8},
                                 {"suggestedQty", suggested},
                                 {"belowReorder", below}});
    return QJsonObject{
        {"plan",
         QJsonObject{{"summary", QJsonObject{{"totalSkus", 4}, {"belowReorder", 2}, {"outOfStock", 1}}},
                     {"params", QJsonObject{{"leadTimeDays", 3}, {"leadTimeSource", "history"}}},
                     {"items", items}}}};
}

// The tab is chosen while the screen is being built, so _btShow can later ask the screen for its
// current index instead of being told which tab it fills.
QWidget* _btAnalytics(const QString& lang, int tab) {
    return _btBesideMenu(lang, [tab] {
        auto* s = new AnalyticsScreen;
        s->setIndex(tab);
        return s;
    });
}

// The tab's own load (no service, nothing cached) ends first; then it is given `data`.
void _btShow(QWidget* window, QJsonObject data) {
    // Gives the window a chance to build its page, since the screen is looked up right after.
    bt::settle(5);
    // A dynamic_cast of null is null, so a screen that is not found and a widget of another type
    // both end in the early return below.
    auto* screen = dynamic_cast<AnalyticsScreen*>(window->findChild<QWidget*>("analyticsScreen"));
    AnTab* tab = screen ? screen->tab(screen->index()) : nullptr;
    if (!tab) return;
    // Data given while the load is still running could be replaced when that load ends, so the
    // wait has to come before showDataForTests().
    bt::waitUntil([tab] { return !tab->loading(); }, 8000);
    bt::settle(5);
    tab->showDataForTests(std::move(data));
    bt::settle(20);
}

QWidget* _btSettings(const QString& lang) {
    return _btBesideMenu(lang, [] { return new SettingsScreen; });
}

void _btCatalogGroup(QWidget* window) {
    bt::settle(3);
    // The row is looked up by its object name. If it is not there the click is skipped and the
    // window is drawn as it stands.
    if (QWidget* row = bt::findByName(window, "settingsGroupRow_sg_catalog")) bt::click(row);
    bt::settle(10);
}

QWidget* _btLoyalty(const QString& lang) {
    return _btBesideMenu(lang, [] {
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(16, 16, 16, 16);
        auto* tab = new LoyaltyTab;
        // The form is capped at 760 pixels and aligned left, so on a wider window the spare width
        // stays empty at its right instead of stretching the fields.
        tab->setMaximumWidth(760);
        box->addWidget(tab, 1, Qt::AlignLeft);
        return holder;
    });
}

// A redeem rate that is no number and both limits left empty, then Save.
void _btLoyaltySaved(QWidget* window) {
    auto* tab = dynamic_cast<LoyaltyTab*>(bt::findByName(window, "loyaltyTab"));
    if (!tab) return;
    // Typing has to wait for the load: the cached programme fills the form, and arriving late it
    // could overwrite what was typed.
    bt::waitUntil([tab] { return !tab->isLoading(); }, 8000);
    bt::settle(3);
    // Clears the field before typing, so the loaded value does not stay in front of the new text.
    // With an empty text only the clearing has an effect, which is how both limits are emptied. A
    // field that is not found is passed over.
    const auto retype = [window](const char* name, const QString& text) {
        if (auto* f = bt::findByName<ui::TextField>(window, QString::fromUtf8(name))) {
            f->lineEdit()->clear();
            bt::type(f->lineEdit(), text);
        }
    };
    // The decimal comma is what makes this text no number; with a point it would be one.
    retype("loyaltyRedeem", QStringLiteral("1,5"));
    retype("loyaltyMin", {});
    retype("loyaltyMax", {});
    if (QWidget* save = bt::findByName(window, "loyaltySave")) bt::click(save);
    // Waits for the end of a save, and ends at once if none is under way, as when a form turns the
    // input down before saving. The settling after it lets the outcome be drawn.
    bt::waitUntil([tab] { return !tab->isSaving(); }, 8000);
    bt::settle(10);
}

// The builder and the step after it are lambdas, so constructing this object at program start only
// stores them. The shop, the language and the widgets wait until the page is asked for.
const Registration _btOverviewRu(Screen{"beside-menu-analytics-overview-ru",
                                        [] { return _btAnalytics("ru", 0); },
                                        [](QWidget* w) { _btShow(w, _btOverview()); }, 1000});
const Registration _btOverviewEn(Screen{"beside-menu-analytics-overview-en",
                                        [] { return _btAnalytics("en", 0); },
                                        [](QWidget* w) { _btShow(w, _btOverview()); }, 1000});
// Index 2 is the planning tab and takes the data of _btPlan(); the overview pages above use index
// 0 with _btOverview(). The index and the data must be changed together.
const Registration _btPlanningRu(Screen{"beside-menu-analytics-planning-ru",
                                        [] { return _btAnalytics("ru", 2); },
                                        [](QWidget* w) { _btShow(w, _btPlan()); }, 640});
const Registration _btPlanningEn(Screen{"beside-menu-analytics-planning-en",
                                        [] { return _btAnalytics("en", 2); },
                                        [](QWidget* w) { _btShow(w, _btPlan()); }, 640});
const Registration _btCatalogRu(Screen{"beside-menu-settings-catalog-ru", [] { return _btSettings("ru"); },
                                       _btCatalogGroup, 480});
const Registration _btCatalogEn(Screen{"beside-menu-settings-catalog-en", [] { return _btSettings("en"); },
                                       _btCatalogGroup, 480});
const Registration _btLoyaltyRu(Screen{"beside-menu-settings-loyalty-ru", [] { return _btLoyalty("ru"); },
                                       _btLoyaltySaved, 1000});
const Registration _btLoyaltyEn(Screen{"beside-menu-settings-loyalty-en", [] { return _btLoyalty("en"); },
                                       _btLoyaltySaved, 1000});

} // namespace

} // namespace kestrova::gallery
