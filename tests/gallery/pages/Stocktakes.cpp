// The stocktakes tab with a draft and a posted stocktake of the demo flower shop: the list (from
// 1,000 pixels the table with its side card), the document (the phone page, or the desktop
// layout with its stepper and side card), the count dialog and the new-stocktake sheet. The
// service's answers are cached answers in a data folder of this page's own; no request leaves the
// machine (the service's address is a closed local port).
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <stock/stocktakes/NewStocktakeSheet.h>
#include <stock/stocktakes/StocktakeScreen.h>
#include <stock/stocktakes/StocktakesScreen.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

QJsonObject _stLine(const char* id, const char* name, const char* sku, QJsonValue expected,
                    QJsonValue counted, QJsonValue reason = QJsonValue::Null) {
    QJsonValue diff = QJsonValue::Null, value = QJsonValue::Null;
    if (!expected.isNull() && !counted.isNull()) {
        diff = counted.toDouble() - expected.toDouble();
        value = diff.toDouble() * 12000;
    }
    return {{"id", id},
            {"name", name},
            {"sku", sku},
            {"barcode", QStringLiteral("4780123") + id},
            {"imageUrl", QJsonValue::Null},
            {"expectedQty", expected},
            {"countedQty", counted},
            {"difference", diff},
            {"differenceValue", value},
            {"reason", reason}};
}

QJsonObject _stDraft() {
    const QJsonArray items{_stLine("001", "Роза Red Naomi, 40 см", "RS-RN-01", 50, 50),
                           _stLine("002", "Роза Red Naomi, 50 см", "RS-RN-02", 80, 78, "spoilage"),
                           _stLine("005", "Роза Avalanche, 50 см", "RS-AV-01", 60, QJsonValue::Null),
                           _stLine("006", "Роза Avalanche, 60 см", "RS-AV-02", 60, 61),
                           _stLine("017", "Тюльпан Strong Gold", "TL-SG-01", 60, QJsonValue::Null),
                           _stLine("028", "Гипсофила, Ветка", "GR-GY-01", 12.5, 12.5),
                           _stLine("050", "Ваза керамическая, Белая", "VS-CE-01", QJsonValue::Null, 3)};
    return {{"id", "st-2"},
            {"number", 2},
            {"status", "draft"},
            {"createdAt", "2026-03-06T07:45:00.000Z"},
            {"createdBy", QJsonObject{{"name", "Dilnoza Karimova"}}},
            {"location", QJsonObject{{"name", "Chilonzor"}}},
            {"blind", false},
            {"hideExpected", false},
            {"itemsCount", items.size()},
            {"countedCount", 5},
            {"items", items}};
}

QJsonArray _stRows() {
    QJsonObject draft = _stDraft();
    draft.remove("items");
    const QJsonObject posted{{"id", "st-1"},
                             {"number", 1},
                             {"note", "Плановая"},
                             {"status", "posted"},
                             {"createdAt", "2026-03-01T08:30:00.000Z"},
                             {"createdBy", QJsonObject{{"name", "Dilnoza Karimova"}}},
                             {"location", QJsonObject{{"name", "Chilonzor"}}},
                             {"itemsCount", 3},
                             {"countedCount", 3},
                             {"surplusQty", 3},
                             {"shortageQty", 5}};
    const QJsonObject cancelled{{"id", "st-0"},
                                {"number", 0},
                                {"status", "cancelled"},
                                {"createdBy", QJsonObject{{"name", "Malika Yusupova"}}},
                                {"location", QJsonObject{{"name", "Chilonzor"}}},
                                {"itemsCount", 0},
                                {"countedCount", 0}};
    return {draft, posted, cancelled};
}

// The list with a stocktake created offline on top, as the queue lays it over the cached answer.
QJsonArray _stRowsQueued() {
    QJsonArray rows = _stRows();
    rows.prepend(QJsonObject{{"id", "local-gallery"},
                             {"_queued", true},
                             {"locationId", "loc1"},
                             {"fill", "in_stock"},
                             {"blind", false}});
    return rows;
}

// The shop and the cached answers; done at every build, since other pages of the gallery change
// the same singletons.
void _stPrepare(const QJsonArray& rows) {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", QJsonArray{}}});
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    QCoro::waitFor(offline.remember(api.url("/stocktakes", {{"limit", 50}, {"locationId", "loc1"}}),
                                    QJsonObject{{"items", rows}}));
    QCoro::waitFor(offline.remember(api.url("/stocktakes/st-2"), _stDraft()));
}

QWidget* _stPage(std::function<QWidget*()> make, const QJsonArray& rows = _stRows()) {
    _stPrepare(rows);
    return new ui::Navigator(new ui::AppRoute(std::move(make)));
}

void _stSettle(QWidget*) {
    t::settle(30);
}

// A page drawn in `lang` (right to left in Arabic); the next page is drawn in Russian, left to right.
QWidget* _stIn(const QString& lang, std::function<QWidget*()> make, const QJsonArray& rows = _stRows()) {
    QWidget* page = _stPage(std::move(make), rows);
    setLanguage(lang);
    QApplication::setLayoutDirection(lang == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
    QObject::connect(page, &QObject::destroyed, [] {
        setLanguage(QStringLiteral("ru"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    });
    return page;
}

QWidget* _stList() {
    return new StocktakesScreen;
}

QWidget* _stDoc() {
    return new StocktakeScreen(QStringLiteral("st-2"));
}

const Registration _stocktakesList(Screen{"stocktakes-list", [] { return _stPage(_stList); }, _stSettle,
                                          760});
// The phone list with its room above the first row and below the last, in English and in Arabic.
const Registration _stocktakesListEn(Screen{
    "stocktakes-list-en", [] { return _stIn(QStringLiteral("en"), _stList); }, _stSettle, 760});
const Registration _stocktakesListAr(Screen{
    "stocktakes-list-ar", [] { return _stIn(QStringLiteral("ar"), _stList); }, _stSettle, 760});
// A stocktake created offline: its row says it waits, in Russian and in English.
const Registration _stocktakesQueued(Screen{
    "stocktakes-queued", [] { return _stPage(_stList, _stRowsQueued()); }, _stSettle, 760});
const Registration _stocktakesQueuedEn(Screen{
    "stocktakes-queued-en", [] { return _stIn(QStringLiteral("en"), _stList, _stRowsQueued()); }, _stSettle,
    760});
const Registration _stocktakeDoc(Screen{"stocktake-doc", [] { return _stPage(_stDoc); }, _stSettle, 760});
// The document in English and in Arabic: the header's progress beside or below the title, the
// counted lines, their counts read left to right.
const Registration _stocktakeDocEn(Screen{
    "stocktake-doc-en", [] { return _stIn(QStringLiteral("en"), _stDoc); }, _stSettle, 760});
const Registration _stocktakeDocAr(Screen{
    "stocktake-doc-ar", [] { return _stIn(QStringLiteral("ar"), _stDoc); }, _stSettle, 760});
const Registration _stocktakeCount(Screen{
    "stocktake-count", [] { return _stPage([] { return new StocktakeScreen(QStringLiteral("st-2")); }); },
    [](QWidget* window) {
        t::settle(30);
        auto* s = static_cast<StocktakeScreen*>(t::findByName(window, "stocktakeScreen"));
        if (s && s->hasDoc()) ui::spawn(s->_count(s->lines()->lines().at(1)));
        t::settle(30);
    },
    760});
const Registration _stocktakeSheet(Screen{"stocktake-sheet",
                                          [] { return _stPage([] { return new StocktakesScreen; }); },
                                          [](QWidget* window) {
                                              t::settle(30);
                                              if (QWidget* s = t::findByName(window, "stocktakesScreen"))
                                                  ui::spawn(askNewStocktake(s));
                                              t::settle(30);
                                          },
                                          760});

} // namespace
