// One order of the demo flower shop: its detail in a desktop pane beside a list and as a page, a
// cancelled one with its restore bar, the payments with their failed and refunded marks, and the
// order editor (one page from 900, one column below).
// The order, its history and the couriers come from the response cache of a folder of the
// gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <orders/detail/OrderDetailScreen.h>
#include <orders/edit/OrderEditScreen.h>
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

const char* _galleryOrder = R"json({
 "id": "ord-g1", "number": "1042", "status": "pending", "customer": {"id": "cu1", "name": "Дилноза Юсупова",
 "phone": "+998901112233"}, "recipientName": "Малика Рахимова", "recipientPhone": "+998 97 777 88 99",
 "deliveryAddress": "Ташкент, ул. Амира Темура, 15, кв. 8", "deliveryDate": "2026-12-18T06:00:00.000Z",
 "deliveryTimeSlot": "11:00-12:00", "cardText": "С праздником, мама!", "deliveryNotes": "Позвонить за 30 минут",
 "notes": "Розовую плёнку, без гипсофилы", "courierId": "cr1",
 "courierRef": {"id": "cr1", "name": "Азиз Каримов", "phone": "+998 90 123 45 67"}, "courierCollectsPayment": true,
 "items": [
  {"bouquetListingId": "bl1", "productName": "Букет «Нежность»", "unitPrice": 250000, "quantity": 1,
   "total": 250000, "groupLabel": "Букет", "lineNote": "Лента белая"},
  {"productId": "p101", "variantId": "v1001", "productName": "Роза Red Naomi", "variantName": "40 см",
   "unitPrice": 12000, "quantity": 7, "total": 84000, "product": {"id": "p101", "name": "Роза Red Naomi"}},
  {"productId": "p128", "variantId": "v1042", "productName": "Лента атласная", "variantName": "Красная",
   "unitPrice": 3000, "quantity": 1.5, "total": 4500, "product": {"id": "p128", "name": "Лента атласная"}}],
 "discount": 8500, "total": 330000, "paymentStatus": "partial",
 "payments": [
  {"id": "pay1", "paymentMethod": {"id": "pm1", "name": "Наличные"}, "amount": 100000, "status": "completed",
   "createdAt": "2026-12-11T09:12:00.000Z"},
  {"id": "pay2", "paymentMethod": {"id": "pm2", "name": "Карта (Uzcard/Humo)"}, "amount": 160000,
   "status": "failed", "createdAt": "2026-12-11T09:10:00.000Z"},
  {"id": "pay3", "paymentMethod": {"id": "pm2", "name": "Карта (Uzcard/Humo)"}, "amount": 20000,
   "status": "refunded", "createdAt": "2026-12-11T09:30:00.000Z"}],
 "createdAt": "2026-12-11T09:05:00.000Z"})json";

const char* _galleryEvents = R"json([
 {"eventType": "created", "toStatus": "pending", "createdAt": "2026-12-11T09:05:00.000Z"},
 {"eventType": "courier_assigned", "createdAt": "2026-12-11T09:20:00.000Z", "note": "Азиз Каримов"}])json";

const char* _galleryCouriers = R"json([{"id": "cr1", "name": "Азиз Каримов", "phone": "+998 90 123 45 67"},
  {"id": "cr2", "name": "Дилноза Юсупова", "phone": "+998 93 765 43 21"}, {"id": "cr4", "name": "Бахтиёр",
  "isActive": false}])json";

QJsonObject _galleryOrderJson(const QString& id) {
    QJsonObject order = QJsonDocument::fromJson(QByteArray(_galleryOrder)).object();
    if (id == u"ord-g2") {
        // A cancelled one: the restore bar, the courier as a plain row, the reason in the history.
        order.insert("id", id);
        order.insert("number", "1039");
        order.insert("status", "cancelled");
        order.insert("paymentStatus", "unpaid");
        order.insert("payments", QJsonArray{});
    } else if (id == u"ord-g3") {
        // Confirmed offline: the change waits in the queue and the order says so.
        order.insert("id", id);
        order.insert("status", "confirmed");
        order.insert("_queued", true);
        order.insert("_queuedActions", QJsonArray{"edit"});
    }
    return order;
}

// The shop and the cached answers; done at every build, since other pages of the gallery change
// the same singletons.
void _prepareOrderDetail() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    const QJsonArray methods{
        QJsonObject{{"id", "pm1"}, {"name", "Наличные"}, {"type", "cash"}, {"isActive", true}},
        QJsonObject{{"id", "pm2"}, {"name", "Карта (Uzcard/Humo)"}, {"type", "card"}, {"isActive", true}}};
    Disk::writeNow(QStringLiteral("catalog"),
                   QJsonObject{{"products", QJsonArray{}}, {"paymentMethods", methods}});
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    for (const QString& id : {QStringLiteral("ord-g1"), QStringLiteral("ord-g2"), QStringLiteral("ord-g3")}) {
        QCoro::waitFor(offline.remember(api.url("/orders/" + id), _galleryOrderJson(id)));
        QJsonArray events = QJsonDocument::fromJson(QByteArray(_galleryEvents)).array();
        if (id == u"ord-g2")
            events.append(QJsonObject{{"eventType", "status_changed"},
                                      {"fromStatus", "pending"},
                                      {"toStatus", "cancelled"},
                                      {"note", "Клиент передумал"},
                                      {"createdAt", "2026-12-12T10:00:00.000Z"}});
        QCoro::waitFor(offline.remember(api.url("/orders/" + id + "/events"), events));
    }
    QCoro::waitFor(offline.remember(api.url(QStringLiteral("/couriers")),
                                    QJsonDocument::fromJson(QByteArray(_galleryCouriers)).array()));
    setLanguage(QStringLiteral("ru"));
}

// A list beside a 460-pixel pane from 1,000, as the orders tab lays it out; below, the page.
QWidget* _detailInPane(const QString& id) {
    _prepareOrderDetail();
    return new ui::Navigator(new ui::AppRoute([id]() -> QWidget* {
        auto* split = new QWidget;
        auto* row = new QHBoxLayout(split);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new QWidget, 1);
        auto* pane = new ui::Navigator(new ui::AppRoute([id] { return new OrderDetailScreen(id); }));
        pane->setFixedWidth(460);
        row->addWidget(pane);
        return split;
    }));
}

// The page in `lang`; the next page is drawn in Russian.
QWidget* _inLanguage(QWidget* page, const QString& lang) {
    setLanguage(lang);
    QObject::connect(page, &QObject::destroyed, [] { setLanguage(QStringLiteral("ru")); });
    return page;
}

QWidget* _detailAsPage(const QString& id, const QString& lang = QStringLiteral("ru")) {
    _prepareOrderDetail();
    return _inLanguage(new ui::Navigator(new ui::AppRoute([id] { return new OrderDetailScreen(id); })), lang);
}

QWidget* _editor(const QString& lang = QStringLiteral("ru")) {
    _prepareOrderDetail();
    return _inLanguage(
        new ui::Navigator(new ui::AppRoute([] { return new OrderEditScreen(_galleryOrderJson("ord-g1")); })),
        lang);
}

void _waitForOrder(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* d =
                static_cast<OrderDetailScreen*>(window->findChild<QWidget*>(QStringLiteral("orderDetail")));
            return d && d->order().has_value();
        },
        3000);
    ui::testing::settle();
}

void _waitForCouriers(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* e = static_cast<OrderEditScreen*>(window->findChild<QWidget*>(QStringLiteral("orderEdit")));
            return e && e->couriers().size() == 2;
        },
        3000);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    ui::testing::settle();
}

const Registration _paneDetail(Screen{"order-detail-pane", [] { return _detailInPane("ord-g1"); },
                                      _waitForOrder, 1100});
const Registration _pageDetail(Screen{"order-detail-page", [] { return _detailAsPage("ord-g1"); },
                                      _waitForOrder, 1400});
const Registration _cancelled(Screen{"order-detail-cancelled", [] { return _detailInPane("ord-g2"); },
                                     _waitForOrder, 900});
// A change queued offline: the "queued" mark beside the status, in the pane and as a page in English.
const Registration _queued(Screen{"order-detail-queued", [] { return _detailInPane("ord-g3"); },
                                  _waitForOrder, 1100});
const Registration _queuedEn(Screen{"order-detail-queued-en",
                                    [] { return _detailAsPage("ord-g3", QStringLiteral("en")); },
                                    _waitForOrder, 1400});
const Registration _edit(Screen{"order-edit", [] { return _editor(); }, _waitForCouriers, 1300});
// The payments with their failed and refunded marks, in English.
const Registration _pageDetailEn(Screen{"order-detail-page-en",
                                        [] { return _detailAsPage("ord-g1", QStringLiteral("en")); },
                                        _waitForOrder, 1400});
const Registration _editEn(Screen{"order-edit-en", [] { return _editor(QStringLiteral("en")); },
                                  _waitForCouriers, 1300});

} // namespace
