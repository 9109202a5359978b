#pragma once

// One order of the demo flower shop opened against the development server, as staff reach it: in
// the 460-pixel pane beside a list on a desktop window, or as a page. The editor that the detail
// opens goes on the stack that holds the pane's own, as it does in the orders tab.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/Session.h"
#include "core/Store.h"
#include "orders/OrderFormViews.h"
#include "orders/detail/OrderDetailScreen.h"
#include "orders/edit/OrderEditScreen.h"
#include "till/HeldSales.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/DropdownField.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <memory>

namespace kestrova::testing {

namespace ut = kestrova::ui::testing;

enum class Place { Pane, Page, WidePage };

struct OrderDetailFixture {
    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ut::TestWindow> win;
    ui::Navigator* outer = nullptr;
    ui::Navigator* pane = nullptr;

    // Signed in as the demo owner of the flower shop, its catalog and payment methods synced.
    bool start() {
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
        return true;
    }

    ~OrderDetailFixture() {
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

    static double price(const QString& variantId) {
        const std::optional<Item> it = Store::instance().byVariant(variantId);
        if (!it) qFatal("no demo variant %s", qPrintable(variantId));
        return it->price;
    }

    static int widthOf(Place place) { return place == Place::Page ? 800 : 1280; }

    // Opens the order and waits until it is shown (or its load failed).
    OrderDetailScreen* open(const QString& id, Place place, bool waitForOrder = true) {
        win = std::make_unique<ut::TestWindow>(widthOf(place), 900);
        auto build = [id] { return new OrderDetailScreen(id); };
        if (place == Place::Pane) {
            // A list beside a 460-pixel pane with a stack of its own, as the orders tab lays it out.
            outer = new ui::Navigator(new ui::AppRoute([this, build] {
                auto* split = new QWidget;
                auto* row = new QHBoxLayout(split);
                row->setContentsMargins(0, 0, 0, 0);
                row->addWidget(new QWidget, 1);
                pane = new ui::Navigator(new ui::AppRoute(build));
                pane->setFixedWidth(460);
                row->addWidget(pane);
                return split;
            }));
        } else {
            pane = nullptr;
            outer = new ui::Navigator(new ui::AppRoute(build));
        }
        win->setContent(outer);
        win->show();
        ut::settle();
        OrderDetailScreen* d = detail();
        if (!d) return nullptr;
        if (waitForOrder && !ut::waitUntil([d] { return d->order().has_value() || d->error().has_value(); }))
            return nullptr;
        ut::settle();
        return d;
    }

    QWidget* find(const QString& name) const {
        QWidget* w = ut::findByName(win.get(), name);
        return w && w->isVisible() ? w : nullptr;
    }
    OrderDetailScreen* detail() const {
        return static_cast<OrderDetailScreen*>(ut::findByName(win.get(), QStringLiteral("orderDetail")));
    }
    OrderEditScreen* editor() const { return static_cast<OrderEditScreen*>(find(QStringLiteral("orderEdit"))); }
    ui::ToastArea* toasts() const { return ui::ToastArea::of(win.get()); }
    QString toast() const { return toasts()->text(); }

    // Scrolls `w` into view, as the user would, and clicks it.
    static bool tap(QWidget* w) {
        if (!w) return false;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 8, 8);
        ut::settle();
        return ut::click(w);
    }
    bool tap(const QString& name) const { return tap(find(name)); }

    // The status menu's entry with this text, as the user picks it.
    bool menu(const QString& entry) const {
        if (!ut::click(find(QStringLiteral("orderDetailMenu")))) return false;
        ui::Navigator* stack = ui::Navigator::of(find(QStringLiteral("orderDetailMenu")));
        if (!ut::waitUntil([stack] { return stack->top() && stack->top()->kind() == ui::Route::Kind::Modal; }))
            return false;
        QWidget* row = ut::findByText(stack->top()->content(), entry);
        return row && ut::click(row);
    }
    // The entries the status menu offers, then closes it.
    QStringList menuEntries(const QStringList& candidates) const {
        QStringList out;
        if (!ut::click(find(QStringLiteral("orderDetailMenu")))) return out;
        ui::Navigator* stack = ui::Navigator::of(find(QStringLiteral("orderDetailMenu")));
        if (!ut::waitUntil([stack] { return stack->top() && stack->top()->kind() == ui::Route::Kind::Modal; }))
            return out;
        for (const QString& c : candidates)
            if (ut::findByText(stack->top()->content(), c)) out << c;
        stack->top()->close();
        ut::waitUntil([stack] { return stack->top()->kind() == ui::Route::Kind::Page; });
        return out;
    }
    // Opens a drop-down and takes the entry with this text.
    bool choose(const QString& field, const QString& entry) const {
        auto* dropdown = ut::findByName<ui::DropdownField>(win.get(), field);
        if (!dropdown || !tap(dropdown)) return false;
        if (!ut::waitUntil([dropdown] { return dropdown->isOpen(); })) return false;
        ui::Navigator* menuStack = ui::Navigator::of(dropdown);
        QWidget* row = ut::findByText(menuStack->top()->content(), entry);
        return row && ut::click(row) && ut::waitUntil([dropdown] { return !dropdown->isOpen(); });
    }
    // Replaces the text of a form input as typed.
    void type(const QString& field, const QString& text) const {
        auto* input = ut::findByName<FormInput>(win.get(), field);
        if (!input) qFatal("no input %s", qPrintable(field));
        if (QLineEdit* line = input->lineEdit()) {
            line->clear();
            if (!text.isEmpty()) ut::type(line, text);
        } else {
            input->textEdit()->clear();
            if (!text.isEmpty()) ut::type(input->textEdit(), text);
        }
    }

    QList<dev::LoggedRequest> patches(const QString& id) const { return app->server().log("PATCH", "/orders/" + id); }
    int gets(const QString& id) const { return int(app->server().log("GET", "/orders/" + id).size()); }
    QJsonObject stored(const QString& id) {
        return app->server().withData([id](dev::DevServer& s) { return s.get("org1", "orders", id).value_or(QJsonObject{}); });
    }
    // Changes a stored order before it is opened.
    template <typename F> void change(const QString& id, F&& edit) {
        app->server().withData([&](dev::DevServer& s) {
            QJsonObject row = *s.get("org1", "orders", id);
            edit(row);
            return s.put("org1", "orders", row);
        });
    }
};

} // namespace kestrova::testing
