// The AI insight dialog thinking (its read held by a server that never answers), answered (the
// purchase advice and the stock forecast) and failed (no network); the desktop AI insights with
// their cards and the selected one's detail, from the response cache of a folder of the
// gallery's own, as after a restart offline.
#include "Gallery.h"

#include <analytics/AnRange.h>
#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <dashboards/ai/AiDialog.h>
#include <dashboards/ai/AiInsightsPc.h>
#include <dashboards/ai/AiRules.h>
#include <ui/Async.h>
#include <ui/Modals.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The numbers agree with the text: 40 + 12 + 6 + 4 gives the 62 pieces it names, for four items.
// daysLeft comes as a fraction, a string and a whole number, so the picture covers each form.
const char* _galleryAiPurchases = R"json({
 "recommendations": "Рекомендуем заказать 4 позиции, всего около 62 шт., чтобы покрыть три недели продаж.\n\nСрочно: Роза Red Naomi 40 см и Тюльпан Strong Gold.\n\nОбъедините заказ у одного поставщика, чтобы сэкономить на доставке.",
 "items": [
  {"name": "Роза Red Naomi · 40 см", "currentStock": 6, "daysLeft": 1.5, "suggestedQty": 40},
  {"name": "Тюльпан Strong Gold", "currentStock": 9, "daysLeft": "4", "suggestedQty": 12},
  {"name": "Эвкалипт Цинерея", "currentStock": 14, "daysLeft": 7, "suggestedQty": 6},
  {"name": "Лента атласная", "currentStock": 20, "daysLeft": 12.5, "suggestedQty": 4}]
})json";

// Unlike the purchase advice, the items here carry quantity and suggestedReorder. The three items
// match the three goods in the text, and their daysLeft of 2, 5.5 and "9" lie within its two
// weeks.
const char* _galleryAiForecast = R"json({
 "forecast": "По продажам последних 30 дней 3 товара закончатся в ближайшие две недели.\n\nПервыми закончатся: Роза Red Naomi, Хризантема кустовая.\nЗакажите их в первую очередь.",
 "items": [
  {"name": "Роза Red Naomi · 40 см", "quantity": 6, "daysLeft": 2, "suggestedReorder": 40},
  {"name": "Хризантема кустовая", "quantity": 8, "daysLeft": 5.5, "suggestedReorder": 20},
  {"name": "Гипсофила", "quantity": 15, "daysLeft": "9", "suggestedReorder": 10}]
})json";

// Each item has another shape: the first is flagged belowReorder; the second has no flag although
// its stock of 8 is under its reorder point of 12; the third has no sales, a null stockout and no
// reorder point, yet is flagged.
const char* _galleryAiPlan = R"json({"items": [
 {"name": "Роза Red Naomi · 40 см", "avgDailySales": 4.2, "daysUntilStockout": 1.5, "stock": 6, "reorderPoint": 30, "suggestedQty": 40, "belowReorder": true},
 {"name": "Хризантема кустовая", "avgDailySales": 1.6, "daysUntilStockout": 5, "stock": 8, "reorderPoint": 12, "suggestedQty": 0},
 {"name": "Гипсофила", "avgDailySales": 0, "daysUntilStockout": null, "stock": 15, "belowReorder": true}]})json";

const char* _galleryAiThisWeek = R"json([
 {"productId": "p1", "name": "Тюльпан Strong Gold", "quantity": 48},
 {"productId": "p2", "name": "Пион Сара Бернар", "quantity": 15},
 {"productId": "p3", "name": "Роза Red Naomi", "quantity": 60}])json";

// The same product ids as in the list above, so the weeks can be compared: 30 to 48 is a rise of
// 60%, 10 to 15 of 50%, and 58 to 60 of about 3%. Change the two lists together.
const char* _galleryAiLastWeek = R"json([
 {"productId": "p1", "name": "Тюльпан Strong Gold", "quantity": 30},
 {"productId": "p2", "name": "Пион Сара Бернар", "quantity": 10},
 {"productId": "p3", "name": "Роза Red Naomi", "quantity": 58}])json";

// The second item leaves out daysIdle, so the page is also drawn with that field absent.
const char* _galleryAiDead = R"json({"items": [
 {"name": "Ваза стеклянная высокая", "qty": 12, "frozenSum": 960000, "daysIdle": 94},
 {"name": "Открытка «С днём рождения»", "qty": 140, "frozenSum": 280000}]})json";

QJsonValue _galleryAiJson(const char* text) {
    // Accepts either kind of top-level JSON. Text that does not parse gives a null document, which
    // is not an array, so the result is an empty object.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// A port that takes connections and never answers: a read sent there stays on its way.
QString _galleryAiSilentUrl() {
    // Created on the first call and kept for the rest of the process, so the port stays the same
    // for each width and page. No port is given to listen, so the system picks a free one.
    static QTcpServer* server = [] {
        auto* s = new QTcpServer;
        s->listen(QHostAddress::LocalHost);
        return s;
    }();
    return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(server->serverPort());
}

void _galleryAiSignIn(const QString& baseUrl) {
    static QTemporaryDir dir;
    // The folder is switched before anything is written, so the files below and the session land
    // in the temporary one. Being static, it is shared by the pages of this file and lasts until
    // the process exits.
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(baseUrl);
    Disk::writeNow(QStringLiteral("catalog"), QJsonObject{{"products", QJsonArray{}}});
    Disk::writeNow(QStringLiteral("outbox"), QJsonArray{});
    Disk::writeNow(QStringLiteral("rejected"), QJsonArray{});
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    // waitFor runs an event loop until the coroutine ends, so the sign-in is complete before the
    // token is set and the Store starts. The answer above holds no token, which is why the Api is
    // given one by hand.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The order matters: a fresh Store is started after the files and the session are in place,
    // and stopped once its start has finished.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    setLanguage(QStringLiteral("ru"));
}

QWidget* _galleryAiPage() {
    return new ui::Navigator(new ui::AppRoute([] {
        auto* page = new QWidget;
        // _galleryAiOpen looks the page up by this name to open the dialog over it, so the two
        // strings must stay equal.
        page->setObjectName(QStringLiteral("galleryAiPage"));
        return page;
    }));
}

enum class GalleryAiState { thinking, purchases, inventory, failed };

QWidget* _galleryAiDialogWindow(GalleryAiState state) {
    // Runs while the window is being built, before the dialog exists, so the dialog's read goes to
    // the address chosen here. Only the thinking state needs the server that holds its read open.
    _galleryAiSignIn(state == GalleryAiState::thinking ? _galleryAiSilentUrl() : QStringLiteral("http://127.0.0.1:9"));
    return _galleryAiPage();
}

void _galleryAiOpen(QWidget* window, GalleryAiState state) {
    auto* page = window->findChild<QWidget*>(QStringLiteral("galleryAiPage"));
    // The thinking and failed states use the purchases kind too.
    const AiInsight kind = state == GalleryAiState::inventory ? AiInsight::inventory : AiInsight::purchases;
    // Spawned and not waited for, because the dialog has to stay open while the picture is taken.
    ui::spawn(ui::showDialog(page, [kind]() -> QWidget* { return new AiDialog(kind, QStringLiteral("loc1")); }));
    AiDialog* dialog = nullptr;
    // The predicate also stores the dialog it finds. If none appears within three seconds the
    // function returns, and the picture shows the bare page.
    ui::testing::waitUntil([&] { return (dialog = dynamic_cast<AiDialog*>(window->findChild<QWidget*>(QStringLiteral("aiDialog")))) != nullptr; }, 3000);
    if (!dialog) return;
    // Lets the dialog's own read end first, so that its outcome does not arrive after the prepared
    // answer shown below. The failed state gets no answer and keeps what that read left.
    if (state != GalleryAiState::thinking)
        ui::testing::waitUntil([dialog] { return dialog->state() != AiDialog::State::thinking; }, 3000);
    if (state == GalleryAiState::purchases) dialog->showAnswer(_galleryAiJson(_galleryAiPurchases));
    if (state == GalleryAiState::inventory) dialog->showAnswer(_galleryAiJson(_galleryAiForecast));
    ui::testing::settle(6);
}

QWidget* _galleryAiInsights() {
    // Comes before the answers are stored, since it sets the base address and the folder.
    _galleryAiSignIn(QStringLiteral("http://127.0.0.1:9"));
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    // Answers are stored under the full address, query included, so the path and parameters here
    // must equal those the tab asks for; a different lookbackDays would be another entry. Each
    // store is waited for, so the four are in place before the tab is built.
    QCoro::waitFor(offline.remember(api.url("/analytics/inventory-planning", QJsonObject{{"lookbackDays", 30}}),
                                    _galleryAiJson(_galleryAiPlan)));
    QCoro::waitFor(offline.remember(api.url("/analytics/products", lastDays(7)), _galleryAiJson(_galleryAiThisWeek)));
    QCoro::waitFor(offline.remember(api.url("/analytics/products", prevWeek()), _galleryAiJson(_galleryAiLastWeek)));
    QCoro::waitFor(offline.remember(api.url("/analytics/dead-stock"), _galleryAiJson(_galleryAiDead)));
    return new ui::Navigator(new ui::AppRoute([] { return new AiInsightsPc([](QWidget*, QString) {}); }));
}

void _galleryAiWaitInsights(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* tab = dynamic_cast<AiInsightsPc*>(window->findChild<QWidget*>(QStringLiteral("aiInsightsPc")));
            // Finding the tab is not enough: it must also have finished a load, or the picture
            // could catch it before its cards. After three seconds the picture is taken
            // regardless.
            return tab && tab->loadsEnded() > 0;
        },
        3000);
    ui::testing::settle(6);
}

// The state is passed twice and must match: the build function picks the server address by it, the
// prepare function the dialog's kind and answer. Both run again for each width, so each picture
// starts with a new sign-in.
const Registration _galleryAiThinking(Screen{"ai-dialog-thinking",
                                             [] { return _galleryAiDialogWindow(GalleryAiState::thinking); },
                                             [](QWidget* w) { _galleryAiOpen(w, GalleryAiState::thinking); }, 720});
const Registration _galleryAiPurchasesShot(Screen{"ai-dialog-purchases",
                                                  [] { return _galleryAiDialogWindow(GalleryAiState::purchases); },
                                                  [](QWidget* w) { _galleryAiOpen(w, GalleryAiState::purchases); },
                                                  720});
const Registration _galleryAiForecastShot(Screen{"ai-dialog-inventory",
                                                 [] { return _galleryAiDialogWindow(GalleryAiState::inventory); },
                                                 [](QWidget* w) { _galleryAiOpen(w, GalleryAiState::inventory); },
                                                 720});
const Registration _galleryAiFailed(Screen{"ai-dialog-failed",
                                           [] { return _galleryAiDialogWindow(GalleryAiState::failed); },
                                           [](QWidget* w) { _galleryAiOpen(w, GalleryAiState::failed); }, 720});
// Taller than the 720 of the dialog screens. Here the prepare step opens nothing and just waits
// for the tab's load.
const Registration _galleryAiTab(Screen{"ai-insights", _galleryAiInsights, _galleryAiWaitInsights, 900});

} // namespace
