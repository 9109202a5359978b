// The sales tab of the demo flower shop: the list (the table beside the pane when wide), the list
// with a queued and a refused sale, one sale as a page (the phone page when narrow, the document
// page when wide) and as the pane's card, and the desktop return page. The sales come from the
// response cache of a folder of the gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <core/Theme.h>
#include <sales/detail/SaleDetailScreen.h>
#include <sales/detail/SaleReturnPage.h>
#include <shell/SectionPages.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The demo sales of the development server (oldest first, as it keeps them).
const char* _galleryDemoSales =
    R"json([{"id":"sale-d1","number":"1001","status":"completed","createdAt":"2026-12-09T08:40:00.000Z","closedAt":"2026-)json"
    R"json(12-09T08:41:00.000Z","saleDate":"2026-12-09T08:41:00.000Z","locationId":"loc1","location":{"id":"loc1","name":)json"
    R"json("Chilonzor"},"cashier":{"id":"u1","name":"Dilnoza Karimova"},"customerId":null,"customer":null,"customerName":)json"
    R"json(null,"items":[{"id":"si-d1","variantId":"v1001","productName":"Роза Red Naomi","variantName":"40 см","product")json"
    R"json(:{"id":"p101","name":"Роза Red Naomi","productType":"physical","imageUrl":null},"variant":{"name":"40 см"},"sk)json"
    R"json(u":"RS-RN-01","quantity":5,"unitPrice":12000,"total":60000},{"id":"si-d2","variantId":"v1017","productName":"Т)json"
    R"json(юльпан Strong Gold","variantName":"Штука","product":{"id":"p109","name":"Тюльпан Strong Gold","productType":"p)json"
    R"json(hysical","imageUrl":null},"variant":{"name":"Штука"},"sku":"TL-SG-01","quantity":3,"unitPrice":9000,"total":27)json"
    R"json(000}],"payments":[{"paymentMethodId":"pm1","paymentMethod":{"type":"cash","name":"Наличные"},"amount":87000,"t)json"
    R"json(enderedAmount":100000}],"returns":[],"subtotal":87000,"discount":0,"total":87000,"notes":null},{"id":"sale-d2")json"
    R"json(,"number":"1002","status":"partial_return","createdAt":"2026-12-10T11:05:00.000Z","closedAt":"2026-12-10T11:06)json"
    R"json(:00.000Z","saleDate":"2026-12-10T11:06:00.000Z","locationId":"loc1","location":{"id":"loc1","name":"Chilonzor")json"
    R"json(},"cashier":{"id":"u2","name":"Aziz Rakhimov"},"customerId":"cu1","customer":{"id":"cu1","name":"Дилноза Юсупо)json"
    R"json(ва","phone":"+998901112233"},"customerName":"Дилноза Юсупова","items":[{"id":"si-d3","variantId":"v1005","prod)json"
    R"json(uctName":"Роза Avalanche","variantName":"50 см","product":{"id":"p102","name":"Роза Avalanche","productType":")json"
    R"json(physical","imageUrl":null},"variant":{"name":"50 см"},"sku":"RS-AV-01","quantity":10,"unitPrice":16000,"total")json"
    R"json(:160000},{"id":"si-d4","variantId":"v1010","productName":"Роза кустовая Lydia","variantName":"Ветка","product")json"
    R"json(:{"id":"p104","name":"Роза кустовая Lydia","productType":"physical","imageUrl":null},"variant":{"name":"Ветка")json"
    R"json(},"sku":"RS-LY-01","quantity":2,"unitPrice":25000,"total":50000}],"payments":[{"paymentMethodId":"pm2","paymen)json"
    R"json(tMethod":{"type":"card","name":"Карта (Uzcard/Humo)"},"amount":210000}],"returns":[{"id":"ret-d1","createdAt":)json"
    R"json("2026-12-11T09:30:00.000Z","total":32000,"reason":"defective","refundMethodId":"pm2","items":[{"orderItemId":")json"
    R"json(si-d3","variantId":"v1005","quantity":2}]}],"subtotal":210000,"discount":0,"total":210000,"notes":null},{"id":)json"
    R"json("sale-d3","number":"1003","status":"returned","createdAt":"2026-12-12T15:20:00.000Z","closedAt":"2026-12-12T15)json"
    R"json(:21:00.000Z","saleDate":"2026-12-12T15:21:00.000Z","locationId":"loc1","location":{"id":"loc1","name":"Chilonz)json"
    R"json(or"},"cashier":{"id":"u1","name":"Dilnoza Karimova"},"customerId":null,"customer":null,"customerName":"Шахло А)json"
    R"json(хмедова","customerPhone":"+998935554411","items":[{"id":"si-d5","variantId":"v1017","productName":"Тюльпан Str)json"
    R"json(ong Gold","variantName":"Штука","product":{"id":"p109","name":"Тюльпан Strong Gold","productType":"physical",")json"
    R"json(imageUrl":null},"variant":{"name":"Штука"},"sku":"TL-SG-01","quantity":7,"unitPrice":9000,"total":63000}],"pay)json"
    R"json(ments":[{"paymentMethodId":"pm1","paymentMethod":{"type":"cash","name":"Наличные"},"amount":63000}],"returns":)json"
    R"json([{"id":"ret-d2","createdAt":"2026-12-13T10:02:00.000Z","total":63000,"reason":"not_satisfied","refundMethodId")json"
    R"json(:"pm1","items":[{"orderItemId":"si-d5","variantId":"v1017","quantity":7}]}],"subtotal":63000,"discount":0,"tot)json"
    R"json(al":63000,"notes":null},{"id":"sale-d4","number":"1004","status":"completed","createdAt":"2026-12-14T12:10:00.)json"
    R"json(000Z","closedAt":"2026-12-14T12:12:00.000Z","saleDate":"2026-12-14T12:12:00.000Z","locationId":"loc1","locatio)json"
    R"json(n":{"id":"loc1","name":"Chilonzor"},"cashier":{"id":"u2","name":"Aziz Rakhimov"},"customerId":"cu1","customer")json"
    R"json(:{"id":"cu1","name":"Дилноза Юсупова","phone":"+998901112233"},"customerName":"Дилноза Юсупова","items":[{"id")json"
    R"json(:"si-d6","variantId":"v-bq1","productName":"Букет «Нежность»","variantName":null,"product":{"id":"p-bq1","name)json"
    R"json(":"Букет «Нежность»","productType":"composite","imageUrl":null},"variant":null,"sku":null,"quantity":1,"unitPr)json"
    R"json(ice":185000,"total":175000,"composition":[{"variantId":"v1005","name":"Роза Avalanche, 50 см","quantity":7,"un)json"
    R"json(itPrice":16000},{"variantId":"v1010","name":"Роза кустовая Lydia, Ветка","quantity":3,"unitPrice":25000}]},{"i)json"
    R"json(d":"si-d7","variantId":"v1001","productName":"Роза Red Naomi","variantName":"40 см","product":{"id":"p101","na)json"
    R"json(me":"Роза Red Naomi","productType":"physical","imageUrl":null},"variant":{"name":"40 см"},"sku":"RS-RN-01","qu)json"
    R"json(antity":2,"unitPrice":12000,"total":24000}],"payments":[{"paymentMethodId":"pm1","paymentMethod":{"type":"cash)json"
    R"json(","name":"Наличные"},"amount":199000,"tenderedAmount":200000}],"returns":[],"subtotal":209000,"discount":10000)json"
    R"json(,"total":199000,"notes":null}])json";

// Newest first, as the service lists them.
QJsonArray _gallerySales() {
    // The array is parsed anew at each call, so callers get a list of their own. Text that does
    // not parse gives an empty list and no error.
    const QJsonArray demo = QJsonDocument::fromJson(QByteArray(_galleryDemoSales)).array();
    QJsonArray out;
    // The index is signed, so the loop ends at -1 and does not run at all for an empty list. With
    // four sales it goes from 3 down to 0, which puts sale-d4 first and sale-d1 last.
    for (qsizetype i = demo.size() - 1; i >= 0; --i)
        out.append(demo.at(i));
    return out;
}

// Searches the same list that fills the cache, so a page given this object and a page that loads
// the sale by its id show the same data. The object returned is a copy and outlives the list. An
// unknown id gives an empty object.
QJsonObject _gallerySale(const QString& id) {
    for (const QJsonValue& v : _gallerySales())
        if (v.toObject().value("id").toString() == id) return v.toObject();
    return {};
}

// The shop, the cached answers and, when asked, a queued and a refused sale; done at every build,
// since other pages of the gallery change the same singletons.
void _prepareSales(bool outbox) {
    // One folder serves all builds and lasts until the program ends, so files of the build before
    // are still in it. For this reason each file below is written every time, also when it has
    // nothing to hold.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // Set before the cached answers are filed, because api.url builds their keys and a later
    // change would leave them under another address.
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // The ids pm1 and pm2 are the ones that the payments and refunds of the demo sales refer to.
    const QJsonArray methods{
        QJsonObject{{"id", "pm1"}, {"name", "Наличные"}, {"type", "cash"}, {"isActive", true}},
        QJsonObject{{"id", "pm2"}, {"name", "Карта (Uzcard/Humo)"}, {"type", "card"}, {"isActive", true}}};
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", QJsonArray{}}, {"paymentMethods", methods}});
    // Serves both the queued and the refused sale. The total agrees with the line: 2 roses at
    // 12000 make 24000.
    const QJsonObject meta{{"total", 24000}, {"lines", QJsonArray{"Роза Red Naomi, 40 см × 2"}}};
    // The outbox gets two entries but only one sale: the second is marked close_shift and has
    // neither a time nor _meta. Without the outbox an empty array is written, or the entries of an
    // earlier build would stay in the folder and turn up in the plain list.
    Disk::writeNow(QStringLiteral("outbox"),
                   outbox ? QJsonArray{QJsonObject{{"clientId", "c-1"},
                                                   {"occurredAt", "2026-12-15T10:20:00.000Z"},
                                                   {"_meta", meta}},
                                       QJsonObject{{"_kind", "close_shift"}, {"clientId", "c-2"}}}
                          : QJsonArray{});
    // A refused sale has the same shape as a queued one, with the reason added under _error. It
    // too is replaced by an empty array when not asked for.
    Disk::writeNow(QStringLiteral("rejected"),
                   outbox ? QJsonArray{QJsonObject{{"clientId", "c-3"},
                                                   {"occurredAt", "2026-12-15T09:05:00.000Z"},
                                                   {"_meta", meta},
                                                   {"_error", "Недостаточно товара на складе"}}}
                          : QJsonArray{});
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    // Everything the store may read from the folder is written by now. The session is signed in
    // before the store starts, and each step is waited for, so the builders that call this
    // function find both ready.
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // The store of the page before is dropped first, so that start works on the files just
    // written.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    const QJsonArray sales = _gallerySales();
    // The list is filed under its full query. The location in it is the one of the sign-in answer,
    // and a change to the limit or location on one side only would leave the sales tab without its
    // list.
    QCoro::waitFor(offline.remember(api.url("/sales", QJsonObject{{"limit", 50}, {"locationId", "loc1"}}),
                                    QJsonObject{{"data", sales}}));
    // Each sale is filed a second time under its own address, so that a detail screen that knows
    // only the id can load it offline. The entry in the list does not serve for that, as its key
    // is another one.
    for (const QJsonValue& v : sales)
        QCoro::waitFor(offline.remember(api.url("/sales/" + v.toObject().value("id").toString()), v));
    // Russian is the language each build starts from; _returnPage changes it afterwards when it
    // needs another.
    setLanguage(QStringLiteral("ru"));
}

// The data is prepared before the page is made, as the page may start to load as soon as it
// exists. The factory is copied into the route, which can call it after this function has
// returned, and the callback it gets ignores its text.
QWidget* _salesTab(bool outbox) {
    _prepareSales(outbox);
    const SectionPageFactory factory = sectionPage(QStringLiteral("sales"));
    return new ui::Navigator(new ui::AppRoute([factory] { return factory([](QString) {}); }));
}

// A list beside a 460-pixel pane, as the sales tab lays it out from 1,000.
QWidget* _saleInPane() {
    _prepareSales(false);
    return new ui::Navigator(new ui::AppRoute([]() -> QWidget* {
        auto* split = new QWidget;
        auto* row = new QHBoxLayout(split);
        // With no margins and no spacing the empty part and the pane share the full width: a
        // window of 1000 leaves 540 beside the 460 of the pane.
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The stretch of 1 lets the empty part take all the width that the fixed pane leaves.
        row->addWidget(new QWidget, 1);
        // The pane has a Navigator of its own inside the outer one. Its sale has a bouquet with
        // its composition and a discount: 185000 + 24000 = 209000, less 10000 is 199000. The
        // 200000 handed over in cash leaves 1000 change.
        auto* pane = new ui::Navigator(
            new ui::AppRoute([] { return new SaleDetailScreen(QStringLiteral("sale-d4")); }));
        pane->setFixedWidth(460);
        row->addWidget(pane);
        return split;
    }));
}

// The sale shown is partly returned: of 10 roses at 16000 each 2 came back, which makes the refund
// of 32000 out of 210000.
QWidget* _saleAsPage() {
    _prepareSales(false);
    return new ui::Navigator(
        new ui::AppRoute([] { return new SaleDetailScreen(QStringLiteral("sale-d2")); }));
}

QWidget* _returnPage(const QString& lang) {
    _prepareSales(false);
    // Has to come after _prepareSales, which ends by setting Russian, and before the page is made,
    // so that its texts are in the language asked for.
    setLanguage(lang);
    // The page gets the whole sale and not an id, so it has nothing to wait for. Of its roses 10
    // were sold and 2 are already back, which leaves 8 to return.
    auto* nav = new ui::Navigator(
        new ui::AppRoute([] { return new SaleReturnPage(_gallerySale(QStringLiteral("sale-d2"))); }));
    // The next page is drawn in Russian.
    QObject::connect(nav, &QObject::destroyed, [] { setLanguage(QStringLiteral("ru")); });
    return nav;
}

// The screen can be there before its sale is, so the wait is for the sale itself. In a window with
// no saleDetail the condition stays false, and the function goes on when the time is up.
void _waitForSale(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            // The cast is unchecked: the name saleDetail has to stay with a SaleDetailScreen.
            auto* d =
                static_cast<SaleDetailScreen*>(window->findChild<QWidget*>(QStringLiteral("saleDetail")));
            return d && d->sale().has_value();
        },
        3000);
    ui::testing::settle();
}

// Picks the rose line si-d3 of sale-d2 and lowers its quantity by one step. The names of the
// controls end in the id of the sale's item, so another sale needs other names here.
void _returnPicks(QWidget* window) {
    ui::testing::settle();
    if (QWidget* tick = window->findChild<QWidget*>(QStringLiteral("returnPageTick_si-d3")))
        ui::testing::click(tick);
    // Looked up only after the click on the tick, so that it is found in the page as the tick has
    // left it. A missing control is passed over.
    if (QWidget* minus = window->findChild<QWidget*>(QStringLiteral("returnPageMinus_si-d3")))
        ui::testing::click(minus);
    ui::testing::settle();
}

const Registration _salesList(Screen{"sales-list", [] { return _salesTab(false); }, _waitForSale, 900});
// Has no step after the build, unlike the plain list, which waits for the sale in its pane.
const Registration _salesQueued(Screen{"sales-list-queued", [] { return _salesTab(true); }, {}, 900});
const Registration _salePage(Screen{"sales-detail-page", _saleAsPage, _waitForSale, 1100});
const Registration _saleCard(Screen{"sales-detail-card", _saleInPane, _waitForSale, 900});
// Both return pages take the same steps and differ only in the language, so the two pictures can
// be compared side by side.
const Registration _saleReturn(Screen{"sales-return-page", [] { return _returnPage(QStringLiteral("ru")); },
                                      _returnPicks, 900});
// The outlined back box in English.
const Registration _saleReturnEn(Screen{"sales-return-page-en",
                                        [] { return _returnPage(QStringLiteral("en")); }, _returnPicks, 900});

} // namespace
