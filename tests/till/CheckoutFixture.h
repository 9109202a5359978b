#pragma once

// The till as a cashier meets it: the development server in-process, a signed-in owner of the
// demo flower shop with the catalog synced, plug-in doubles (the printer settings live in their
// preference store), and a window whose page stack holds the till screen.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Tap.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Session.h"
#include "core/Store.h"
#include "till/HeldSales.h"
#include "till/TillScreen.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace kestrova::testing {

namespace ut = kestrova::ui::testing;

struct CheckoutFixture {
    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ut::TestWindow> win;
    ui::Navigator* nav = nullptr;

    // With `header`, a bar above the till holds a button "testHeaderButton" that takes the focus
    // when clicked, as the buttons of the shell's header do.
    bool start(int width = 1200, int height = 800, bool header = false) {
        app = std::make_unique<AppFixture>();
        if (!app->ok()) return false;
        reset();
        plugins = std::make_unique<PluginDoubles>();
        plugins->install();
        await(Session::instance().signIn(app->signIn()));
        if (Session::instance().locationId().isEmpty()) await(Session::instance().setLocation(QStringLiteral("loc1")));
        await(Store::instance().sync());
        win = std::make_unique<ut::TestWindow>(width, height);
        nav = new ui::Navigator(new ui::AppRoute([header]() -> QWidget* {
            auto* till = new TillScreen;
            if (!header) return till;
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            auto* button = new QPushButton(QStringLiteral("Header"));
            button->setObjectName(QStringLiteral("testHeaderButton"));
            column->addWidget(button);
            column->addWidget(till, 1);
            return page;
        }));
        win->setContent(nav);
        win->show();
        // The till asks for its data and the held receipts as it opens, and rebuilds the receipt
        // when they arrive: the test starts once they have.
        if (!ut::waitUntil([] { return Api::inFlightForTests() == 0; }, 10000)) return false;
        ut::settle();
        return till() != nullptr;
    }

    ~CheckoutFixture() {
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

    TillScreen* till() const { return static_cast<TillScreen*>(ut::findByName(win.get(), "tillScreen")); }
    QLineEdit* search() const { return ut::findByName<QLineEdit>(ut::findByName(win.get(), "catalogSearch"), {}); }
    QWidget* find(const QString& name) const {
        QWidget* w = ut::findByName(win.get(), name);
        return w && w->isVisible() ? w : nullptr;
    }
    // Clicks the visible widget of that name as it stands at the moment of the click.
    bool tap(const QString& name) const {
        return testing::tap([this, name] { return find(name); });
    }
    QLineEdit* edit(const QString& fieldName) const {
        QWidget* field = find(fieldName);
        return field ? field->findChild<QLineEdit*>() : nullptr;
    }
    ui::ToastArea* toasts() const { return ui::ToastArea::of(win.get()); }

    static Item item(const QString& variantId) {
        const std::optional<Item> it = Store::instance().byVariant(variantId);
        if (!it) qFatal("no demo variant %s", qPrintable(variantId));
        return *it;
    }
    static QJsonObject listing(const QString& id) {
        for (const QJsonObject& l : Store::instance().bouquets())
            if (l.value("id").toString() == id) return l;
        qFatal("no demo listing %s", qPrintable(id));
    }

    // A checkout key pressed in the search field, as the cashier would.
    void press(int key) const { ut::key(search(), key); }
    bool sheetOpen() const { return find(QStringLiteral("paymentView")) != nullptr; }
    bool waitSheet() const { return ut::waitUntil([this] { return sheetOpen(); }); }
    // Types over the text of a sheet's input.
    void typeInto(const QString& fieldName, const QString& text) const {
        QLineEdit* e = edit(fieldName);
        if (!e) qFatal("no field %s", qPrintable(fieldName));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    bool accept() const { return ut::click(find(QStringLiteral("payAccept"))); }
    bool saleDoneOpen() const { return find(QStringLiteral("saleDone")) != nullptr; }

    QList<dev::LoggedRequest> sales() const { return app->server().log("POST", "/sales"); }
};

} // namespace kestrova::testing
