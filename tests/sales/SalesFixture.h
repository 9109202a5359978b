#pragma once

// The sales screens against the development server: a signed-in owner of the demo flower shop at
// Chilonzor with the catalog synced, and a window whose page stack holds a host page that keeps a
// sale record and opens the return, exchange and undo screens for it, as the sale detail will.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Tap.h"
#include "TestSupport.h"
#include "routes/SalesDemo.h"
#include "routes/StoreRoutes.h"

#include "core/Api.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/DropdownField.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>
#include <optional>

namespace kestrova::testing {

namespace ut = kestrova::ui::testing;

// What a screen opened from the host closed with.
struct Opened {
    bool done = false;
    std::optional<bool> result;
};

struct SalesFixture {
    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ut::TestWindow> win;
    ui::Navigator* nav = nullptr;
    QWidget* host = nullptr;

    bool start(int width = 1200, int height = 800) {
        app = std::make_unique<AppFixture>();
        if (!app->ok()) return false;
        reset();
        plugins = std::make_unique<PluginDoubles>();
        plugins->install();
        await(Session::instance().signIn(app->signIn()));
        if (Session::instance().locationId().isEmpty())
            await(Session::instance().setLocation(QStringLiteral("loc1")));
        await(Store::instance().sync());
        Store::instance().stop();
        win = std::make_unique<ut::TestWindow>(width, height);
        nav = new ui::Navigator(new ui::AppRoute([this] {
            host = new QWidget;
            host->setObjectName(QStringLiteral("saleHost"));
            return host;
        }));
        win->setContent(nav);
        win->show();
        ut::settle();
        return host != nullptr;
    }

    ~SalesFixture() {
        win.reset();
        reset();
        plugins.reset();
        app.reset();
    }

    static void reset() {
        Store::resetForTests();
        Session::resetForTests();
    }

    // A sale as the till's outbox delivers it, read back as the sale screens get it. `lines`:
    // variant, quantity, unit price and line discount; paid in full with `methodId` (empty: a sale
    // without payments).
    struct Line {
        QString variantId;
        double quantity;
        double unitPrice;
        double discount = 0;
    };
    QJsonObject sell(const QList<Line>& lines, const QString& methodId = QStringLiteral("pm1")) {
        QJsonArray items;
        double total = 0;
        for (const Line& l : lines) {
            QJsonObject item{
                {"variantId", l.variantId}, {"quantity", l.quantity}, {"unitPrice", l.unitPrice}};
            if (l.discount != 0) item.insert("discount", l.discount);
            items.append(item);
            total += l.quantity * l.unitPrice - l.discount;
        }
        QJsonArray payments;
        if (!methodId.isEmpty())
            payments.append(QJsonObject{{"paymentMethodId", methodId}, {"amount", total}});
        const QJsonObject body{
            {"clientId", newClientId()}, {"locationId", "loc1"}, {"items", items}, {"payments", payments}};
        const QJsonObject made = await(Api::instance().post("/sales", body, false)).toObject();
        return serverSale(made.value("id").toString());
    }

    QJsonObject serverSale(const QString& id) const {
        return app->server().withData(
            [&](dev::DevServer& s) { return s.get("org1", "sales", id).value_or(QJsonObject()); });
    }
    double stock(const QString& variantId) const {
        return app->server().withData(
            [&](dev::DevServer& s) { return dev::stockOf(s, "org1", variantId, "loc1"); });
    }
    static QString itemId(const QJsonObject& sale, int index) {
        return sale.value("items").toArray().at(index).toObject().value("id").toString();
    }

    QWidget* find(const QString& name) const { return named(win.get(), name); }
    bool press(const QString& name, int times = 1) const {
        for (int i = 0; i < times; ++i)
            if (!tap([this, name] { return find(name); })) return false;
        return true;
    }
    QString text(const QString& name) const { return ut::textOf(find(name)); }
    ui::ToastArea* toasts() const { return ui::ToastArea::of(win.get()); }

    // Opens a drop-down and takes the entry with this text.
    bool choose(const QString& field, const QString& entry) const {
        auto* dropdown = ut::findByName<ui::DropdownField>(win.get(), field);
        if (!dropdown || !ut::click(dropdown)) return false;
        if (!ut::waitUntil([dropdown] { return dropdown->isOpen(); })) return false;
        ui::Navigator* menuStack = ui::Navigator::of(dropdown);
        QWidget* row = ut::findByText(menuStack->top()->content(), entry);
        return row && ut::click(row) && ut::waitUntil([dropdown] { return !dropdown->isOpen(); });
    }

    // Opens a screen from the host and keeps what it closes with.
    template <typename Open> std::shared_ptr<Opened> open(Open opener, const QJsonObject& sale) {
        auto out = std::make_shared<Opened>();
        ui::spawn(
            [](Open opener, QWidget* host, QJsonObject sale, std::shared_ptr<Opened> out) -> QCoro::Task<> {
                auto task = opener(host, sale);
                out->result = co_await std::move(task);
                out->done = true;
            }(opener, host, sale, out));
        ut::settle();
        return out;
    }

    QList<dev::LoggedRequest> posts(const QString& route) const { return app->server().log("POST", route); }

    // The demo sales history: "sale-d1" completed in cash with more handed over than its total,
    // "sale-d2" partly returned, "sale-d3" returned in full, "sale-d4" a bouquet with its stems.
    void useDemoSales() const {
        app->server().withData([](dev::DevServer& s) { dev::useDemoSales(s, "org1"); });
    }
    // A sale of the service made up by the test.
    void putSale(const QJsonObject& sale) const {
        app->server().withData([&](dev::DevServer& s) { s.collection("org1", "sales").append(sale); });
    }

    // Pushes `page` on the window's stack at most `maxWidth` wide (a page of its own).
    void push(ui::Builder page, qreal maxWidth = ui::AppRoute::unlimited) const {
        ui::spawn([](ui::Navigator* nav, ui::Builder page, qreal maxWidth) -> QCoro::Task<> {
            auto pushed = nav->push(new ui::AppRoute(page, maxWidth));
            co_await std::move(pushed);
        }(nav, std::move(page), maxWidth));
        ut::settle();
    }
};

inline dev::Script oneShot(dev::Script::Action action, int status = 200, QJsonValue body = {}) {
    dev::Script s;
    s.action = action;
    s.status = status;
    s.body = body;
    s.times = 1;
    return s;
}

// The same script for every request until cleared (a drop takes the client's re-send as well).
inline dev::Script always(dev::Script::Action action, int status = 200, QJsonValue body = {}) {
    dev::Script s = oneShot(action, status, body);
    s.times = -1;
    return s;
}

inline QJsonObject json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace kestrova::testing
