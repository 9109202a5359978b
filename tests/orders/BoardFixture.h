#pragma once

// The board and the calendars of the demo flower shop against the development server, in a test
// host window: a page stack whose first page holds the view, and the orders of the shop replaced
// by each case's own. Opening an order pushes its detail page, as the orders tab will.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/Session.h"
#include "core/Store.h"
#include "orders/detail/OrderDetailScreen.h"
#include "till/HeldSales.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"

#include <QJsonArray>

#include <functional>
#include <memory>

namespace kestrova::testing {

namespace ut = kestrova::ui::testing;

struct BoardFixture {
    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ut::TestWindow> win;
    ui::Navigator* nav = nullptr;
    QList<QJsonObject> opened; // what the view asked to open

    bool start(const QJsonArray& orders) {
        app = std::make_unique<AppFixture>();
        if (!app->ok()) return false;
        app->server().withData([&orders](dev::DevServer& s) {
            s.collection("org1", "orders") = orders;
            return true;
        });
        reset();
        plugins = std::make_unique<PluginDoubles>();
        plugins->install();
        await(Session::instance().signIn(app->signIn()));
        if (Session::instance().locationId().isEmpty())
            await(Session::instance().setLocation(QStringLiteral("loc1")));
        return true;
    }

    ~BoardFixture() {
        win.reset();
        reset();
        plugins.reset();
        app.reset();
    }

    static void reset() {
        tillcart::resetForTests();
        TillData::resetForTests();
        HeldSales::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
    }

    // The view built by `make` in a window of this size; `onOpen` of the view records the order
    // and pushes its detail.
    template <typename V> V* show(int width, std::function<V*()> make, int height = 800) {
        win = std::make_unique<ut::TestWindow>(width, height);
        nav = new ui::Navigator(new ui::AppRoute([make] { return make(); }));
        win->setContent(nav);
        win->show();
        ut::settle();
        return static_cast<V*>(nav->first()->content());
    }
    std::function<void(const QJsonObject&)> opener() {
        return [this](const QJsonObject& order) {
            opened.append(order);
            const QString id = order.value("id").toString();
            auto pushing = nav->push(new ui::AppRoute([id] { return new OrderDetailScreen(id); }, 840));
            ui::spawn(std::move(pushing));
        };
    }

    ui::ToastArea* toasts() const { return ui::ToastArea::of(win.get()); }
    QList<dev::LoggedRequest> gets() const { return app->server().log("GET", "/orders"); }
    QList<dev::LoggedRequest> patches(const QString& id) const {
        return app->server().log("PATCH", "/orders/" + id);
    }
    OrderDetailScreen* detail() const {
        auto* d = ut::findByName<OrderDetailScreen>(win.get(), QStringLiteral("orderDetail"));
        return d && d->isVisible() ? d : nullptr;
    }
};

// An order of the shop: its id, number, status, delivery time (ISO text, or empty for none) and
// the rest given.
inline QJsonObject order(const QString& id, const QString& status, const QString& due = {}, QJsonObject more = {}) {
    QJsonObject o{{"id", id}, {"number", "ORD-" + id}, {"status", status}, {"total", 100000},
                  {"paymentStatus", "paid"}, {"locationId", "loc1"}, {"items", QJsonArray{}}, {"payments", QJsonArray{}}};
    if (!due.isEmpty()) o.insert("deliveryDate", due);
    for (auto it = more.begin(); it != more.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

} // namespace kestrova::testing
