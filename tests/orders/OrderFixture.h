/*
 * Builds the whole environment in start(), then presses the same widgets a cashier would and reads
 * the outcome from the server's log and collections. start() must have returned true before the
 * helpers are used, since they go through the window, the server and the Store that it sets up.
 * Session, catalog, cart and held sales live in process-wide singletons, so they are reset both
 * before a run and after it. Interaction helpers report failure as false or a null pointer, while
 * a missing demo record or a missing input in type() ends the process through qFatal.
 */
#pragma once

// The till of the demo flower shop against the development server, with the order form that its
// order button opens: a signed-in owner, the catalog synced, and a window of a chosen width whose
// page stack holds the till screen.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/Session.h"
#include "core/Store.h"
#include "orders/OrderFormScreen.h"
#include "orders/OrderFormViews.h"
#include "till/HeldSales.h"
#include "till/TillScreen.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/DropdownField.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

namespace kestrova::testing {

namespace ut = kestrova::ui::testing;

// The three unique pointers are released in a fixed order by the destructor. nav is a plain
// pointer to the page stack given to the window, and it must not be used once win is gone.
struct OrderFixture {
    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ut::TestWindow> win;
    ui::Navigator* nav = nullptr;

    bool start(int width = 1280, int height = 900) {
        app = std::make_unique<AppFixture>();
        // Nothing else exists yet at this point; the destructor copes, because resetting an empty
        // unique_ptr does nothing.
        if (!app->ok()) return false;
        // The form's cases count the orders they make: the shop starts without the demo's.
        app->server().withData([](dev::DevServer& s) {
            s.collection("org1", "orders") = QJsonArray{};
            s.collection("org1", "order_events") = QJsonArray{};
        });
        // Drops what an earlier fixture in the same process left in the singletons, before the
        // sign-in and the sync fill them again.
        reset();
        plugins = std::make_unique<PluginDoubles>();
        plugins->install();
        await(Session::instance().signIn(app->signIn()));
        // A location is chosen only when the sign-in left none.
        if (Session::instance().locationId().isEmpty())
            await(Session::instance().setLocation(QStringLiteral("loc1")));
        // Awaited, so that item() and listing() find the catalog as soon as start() returns.
        await(Store::instance().sync());
        Store::instance().stop();
        win = std::make_unique<ut::TestWindow>(width, height);
        nav = new ui::Navigator(new ui::AppRoute([] { return new TillScreen; }));
        win->setContent(nav);
        win->show();
        ut::settle();
        return ut::findByName(win.get(), "tillScreen") != nullptr;
    }

    // The widgets go while the singletons and the server still exist, and the server goes last.
    // Default member destruction would keep that order but leave no place for reset() between the
    // window and the server.
    ~OrderFixture() {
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

    static Item item(const QString& variantId) {
        const std::optional<Item> it = Store::instance().byVariant(variantId);
        if (!it) qFatal("no demo variant %s", qPrintable(variantId));
        return *it;
    }
    // Scans the bouquets one by one. No return follows the loop because qFatal does not come back.
    static QJsonObject listing(const QString& id) {
        for (const QJsonObject& l : Store::instance().bouquets())
            if (l.value("id").toString() == id) return l;
        qFatal("no demo listing %s", qPrintable(id));
    }

    // A hidden widget counts as missing, so form() is null while the form exists but is not
    // visible.
    QWidget* find(const QString& name) const {
        QWidget* w = ut::findByName(win.get(), name);
        return w && w->isVisible() ? w : nullptr;
    }
    // The cast is unchecked: the object name alone vouches for the type.
    OrderFormScreen* form() const { return static_cast<OrderFormScreen*>(find(QStringLiteral("orderForm"))); }
    ui::ToastArea* toasts() const { return ui::ToastArea::of(win.get()); }

    // The till's order button, as a cashier presses it; on narrow windows through the receipt page.
    bool openForm() const {
        if (!find(QStringLiteral("tillOrder"))) {
            if (!ut::click(find(QStringLiteral("tillOpenReceipt")))) return false;
            if (!ut::waitUntil([this] { return find(QStringLiteral("tillOrder")) != nullptr; })) return false;
        }
        if (!ut::click(find(QStringLiteral("tillOrder")))) return false;
        // The comma expression lets the layout settle only after the form has appeared, and then
        // yields true.
        return ut::waitUntil([this] { return form() != nullptr; }) && (ut::settle(), true);
    }

    // Replaces the text of a form input as typed.
    void type(const QString& field, const QString& text) const {
        auto* input = ut::findByName<FormInput>(win.get(), field);
        if (!input) qFatal("no input %s", qPrintable(field));
        // A single-line input has a line edit; when that is null the input is the multi-line kind
        // and its text edit is used.
        if (QLineEdit* line = input->lineEdit()) {
            line->clear();
            ut::type(line, text);
        } else {
            input->textEdit()->clear();
            ut::type(input->textEdit(), text);
        }
    }
    // A missing input reads as an empty string, just like a blank one.
    QString text(const QString& field) const {
        auto* input = ut::findByName<FormInput>(win.get(), field);
        return input ? input->text() : QString();
    }
    // Opens a drop-down of the form and takes the entry with this text.
    bool choose(const QString& field, const QString& entry) const {
        auto* dropdown = ut::findByName<ui::DropdownField>(win.get(), field);
        if (!dropdown || !ut::click(dropdown)) return false;
        if (!ut::waitUntil([dropdown] { return dropdown->isOpen(); })) return false;
        // The open menu is the top page of the stack the drop-down sits in, so the entry is looked
        // up there and not in the whole window, where the same text may also appear.
        ui::Navigator* menuStack = ui::Navigator::of(dropdown);
        QWidget* row = ut::findByText(menuStack->top()->content(), entry);
        return row && ut::click(row) && ut::waitUntil([dropdown] { return !dropdown->isOpen(); });
    }
    // Does not wait for an answer; a caller waits on posts() or serverOrders().
    bool create() const { return ut::click(find(QStringLiteral("createOrder"))); }

    // Counts requests, including refused ones, whereas serverOrders() counts what was stored.
    QList<dev::LoggedRequest> posts() const { return app->server().log("POST", "/orders"); }
    int serverOrders() const {
        return app->server().withData(
            [](dev::DevServer& s) { return int(s.collection("org1", "orders").size()); });
    }
};

} // namespace kestrova::testing
