#pragma once

// The purchase form of the demo flower shop against the development server: a signed-in owner,
// the catalog synced, and a window whose page stack holds a blank page over which the form is
// pushed as its callers push it.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"
#include "routes/StoreRoutes.h"

#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "purchasing/PurchaseFormScreen.h"
#include "stock/ItemPicker.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <memory>
#include <optional>

namespace kestrova::testing {

namespace ut = kestrova::ui::testing;

struct PurchaseFixture {
    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ut::TestWindow> win;
    ui::Navigator* nav = nullptr;
    QWidget* root = nullptr;
    // The form's result once its page has closed.
    std::optional<bool> result;

    bool start(int width = 1200, int height = 900) {
        app = std::make_unique<AppFixture>();
        if (!app->ok()) return false;
        clearDemoOrders(app->server());
        reset();
        plugins = std::make_unique<PluginDoubles>();
        plugins->install();
        await(Session::instance().signIn(app->signIn()));
        if (Session::instance().locationId().isEmpty())
            await(Session::instance().setLocation(QStringLiteral("loc1")));
        await(Store::instance().sync());
        Store::instance().stop();
        win = std::make_unique<ut::TestWindow>(width, height);
        nav = new ui::Navigator(new ui::AppRoute([this] { return root = new QWidget; }));
        win->setContent(nav);
        win->show();
        ut::settle();
        return root != nullptr;
    }

    ~PurchaseFixture() {
        win.reset();
        reset();
        plugins.reset();
        app.reset();
    }

    // The form's suites start in a shop without purchase orders and without their receipts on the
    // suppliers' ledgers: every order and entry they read is theirs.
    static void clearDemoOrders(dev::DevServer& server) {
        server.withData([](dev::DevServer& s) {
            s.collection(QStringLiteral("org1"), QStringLiteral("purchase_orders")) = QJsonArray();
            s.collection(QStringLiteral("org1"), QStringLiteral("supplier_ledger")) = QJsonArray();
            return true;
        });
    }

    // A row of a supplier's ledger on the server, made `secondsAgo` before now: a purchase received
    // under `number`, or a cash payment of today.
    void addLedgerRow(const QString& supplier, const QString& type, double amount,
                      const QString& number = QStringLiteral("PO"), int secondsAgo = 3600) {
        app->server().withData([&](dev::DevServer& s) {
            s.collection(QStringLiteral("org1"), QStringLiteral("supplier_ledger"))
                .append(QJsonObject{{"id", s.nextId("sl")},
                                    {"supplierId", supplier},
                                    {"type", type},
                                    {"amount", amount},
                                    {"number", number},
                                    {"method", "cash"},
                                    {"paidAt", _iso(Clock::now().date())},
                                    {"createdAt", Clock::now().addSecs(-secondsAgo).toUTC().toString(Qt::ISODate)}});
            return true;
        });
    }

    static void reset() {
        Store::resetForTests();
        CurrencyRates::resetForTests();
        Session::resetForTests();
    }

    // Pushes the form as the desktop callers do and waits for its start-up loads.
    bool open(std::optional<QString> supplierId = std::nullopt, QList<PurchasePrefill> prefill = {}) {
        result.reset();
        spawn(
            [](PurchaseFixture* self, QCoro::Task<bool> pushed) -> QCoro::Task<> {
                const bool saved = co_await std::move(pushed);
                self->result = saved;
            }(this, openPurchaseForm(root, std::move(supplierId), std::move(prefill), 840)),
            QStringLiteral("purchase form under test"));
        return ut::waitUntil(
                   [this] {
                       PurchaseFormScreen* f = form();
                       return f && !f->suppliers().isEmpty() && !f->currencies().isEmpty() &&
                              CurrencyRates::instance().loadedAt().has_value();
                   },
                   15000) && // three start-up loads, slow on a loaded machine
               (ut::settle(), true);
    }

    // The first visible widget of the name that a rebuild has not discarded.
    QWidget* find(const QString& name) const {
        if (!win) return nullptr;
        for (QWidget* w : win->findChildren<QWidget*>(name))
            if (w->isVisible() && !ui::isDiscarded(w)) return w;
        return nullptr;
    }
    PurchaseFormScreen* form() const {
        return static_cast<PurchaseFormScreen*>(find(QStringLiteral("purchaseForm")));
    }
    ui::TextField* field(const QString& name) const { return ut::findByName<ui::TextField>(win.get(), name); }
    ui::ToastArea* toasts() const { return ui::ToastArea::of(win.get()); }

    // Replaces the text of a field as typed.
    void type(const QString& name, const QString& text) const {
        ui::TextField* f = field(name);
        if (!f) qFatal("no field %s", qPrintable(name));
        if (QLineEdit* line = f->lineEdit()) {
            line->clear();
            ut::type(line, text);
        } else {
            f->textEdit()->clear();
            ut::type(f->textEdit(), text);
        }
        ut::settle(1);
    }
    QString text(const QString& name) const {
        ui::TextField* f = field(name);
        return f ? f->text() : QString();
    }
    QString error(const QString& name) const {
        ui::TextField* f = field(name);
        return f ? f->error() : QStringLiteral("<no field>");
    }
    // The text of a visible widget; a head rebuilt just now (the currency rates arrived) shows
    // its new widgets from the event loop, so they are waited for a moment.
    QString label(const QString& name) const {
        QWidget* w = find(name);
        if (!w && ut::waitUntil([&] { return find(name) != nullptr; }, 2000)) w = find(name);
        return w ? ut::textOf(w) : QString();
    }
    // Scrolls the page to the widget, as a user would, and clicks it.
    bool press(const QString& name) const {
        ut::settle(); // the layout of the last change first
        QWidget* w = find(name);
        if (!w) return false;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                scroll->ensureWidgetVisible(w, 0, 0);
                break;
            }
        ut::settle(1);
        return ut::click(w);
    }

    // Opens a drop-down and takes the entry with this text.
    bool choose(const QString& name, const QString& entry) const {
        auto* dropdown = ut::findByName<ui::DropdownField>(win.get(), name);
        if (!dropdown || !ut::click(dropdown)) return false;
        if (!ut::waitUntil([dropdown] { return dropdown->isOpen(); })) return false;
        ui::Navigator* menuStack = ui::Navigator::of(dropdown);
        QWidget* row = ut::findByText(menuStack->top()->content(), entry);
        return row && ut::click(row) && ut::waitUntil([dropdown] { return !dropdown->isOpen(); });
    }

    // The catalog line of a variant, as the item picker adds it.
    bool addItem(const QString& query, int row = 0) const {
        if (!press(QStringLiteral("poAddItem"))) return false;
        if (!ut::waitUntil([this] { return find(QStringLiteral("itemPicker")) != nullptr; })) return false;
        auto* picker = static_cast<ItemPicker*>(find(QStringLiteral("itemPicker")));
        picker->setQuery(query);
        picker->choose(row);
        return ut::waitUntil([this] { return find(QStringLiteral("itemPicker")) == nullptr; }) &&
               (ut::settle(), true);
    }

    // The currency chosen in the sheet.
    bool pickCurrency(const QString& code) const {
        if (!press(QStringLiteral("poCurrency"))) return false;
        if (!ut::waitUntil([this] { return find(QStringLiteral("currencySheet")) != nullptr; })) return false;
        QWidget* row = find(QStringLiteral("currencyRow_") + code);
        return row && ut::click(row) &&
               ut::waitUntil([this] { return find(QStringLiteral("currencySheet")) == nullptr; }) &&
               (ut::settle(), true);
    }

    QList<dev::LoggedRequest> creations() const { return app->server().log("POST", "/purchase-orders"); }
    QJsonArray serverOrders() const {
        return app->server().withData(
            [](dev::DevServer& s) { return s.collection("org1", "purchase_orders"); });
    }
    double stock(const QString& variantId, const QString& locationId = QStringLiteral("loc1")) const {
        return app->server().withData([&](dev::DevServer& s) {
            return dev::stockOf(s, QStringLiteral("org1"), variantId, locationId);
        });
    }
};

} // namespace kestrova::testing
