/*
 * Sets up the process-wide state a stock screen needs and takes it down again, so that each test
 * starts clean. A test builds the fixture, checks ok(), calls signIn and then show; server data
 * must be changed before the screen that reads it loads. Session, Store and TillData are
 * singletons shared with the screens, so two fixtures must not live at once. The request log is
 * emptied at the end of signIn, so log and syncs count only what the test itself caused.
 */
#pragma once

// The stock suites' common ground: the development server in-process, a signed-in owner at
// loc1 with the catalog synced, a test window holding one screen on a page stack, and readers of
// what the service received.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"
#include "TestSupport.h"

#include "routes/StoreRoutes.h"

#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "stock/stocktakes/StocktakeWrites.h"
#include "trade/TillData.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"

#include <QJsonArray>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace kestrova::testing {

class StockFixture {
public:
    StockFixture() {
        app = std::make_unique<AppFixture>();
        plugins = std::make_unique<PluginDoubles>();
        plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
        TillData::resetForTests();
    }
    ~StockFixture() {
        // The window goes first: its screens may still use the singletons that are reset next, and
        // the server goes last.
        win.reset();
        StocktakeCounts::resetForTests();
        TillData::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        plugins.reset();
        app.reset();
    }
    bool ok() const { return app->ok(); }
    dev::DevServer& server() { return app->server(); }

    void signIn(const QString& location = QStringLiteral("loc1")) {
        await(Session::instance().signIn(app->signIn()));
        // The location has to be set before the sync, which loads the data for the signed-in
        // session.
        await(Session::instance().setLocation(location));
        await(Store::instance().sync());
        server().clearLog();
    }

    // Puts the screen `make` builds on a page stack in a window of `width`.
    template <class T> T* show(std::function<T*()> make, int width = 600, int height = 900) {
        win = std::make_unique<ui::testing::TestWindow>(width, height);
        // Shared with the builder, which the route keeps after show returns. The QPointer turns
        // null if the screen is destroyed.
        auto out = std::make_shared<QPointer<T>>();
        nav = new ui::Navigator(new ui::AppRoute([make, out] {
            *out = make();
            return out->data();
        }));
        win->setContent(nav);
        win->show();
        ui::testing::waitUntil([out] { return out->data() && out->data()->isVisible(); });
        return out->data();
    }

    QList<dev::LoggedRequest> log(const QString& method, const QString& route) { return server().log(method, route); }
    int syncs() { return int(server().log("GET", "/payment-methods").size()); }
    QString toastText() const { return win ? ui::ToastArea::of(win.get())->text() : QString(); }
    double stock(const QString& variant, const QString& location) {
        return server().withData([&](dev::DevServer& s) { return dev::stockOf(s, "org1", variant, location); });
    }

    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ui::testing::TestWindow> win;
    ui::Navigator* nav = nullptr;
};

} // namespace kestrova::testing
