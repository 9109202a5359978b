#pragma once

// The dashboards' screens against the development server: the demo owner of the flower shop
// signed in (or a user with the permissions a test gives), the dashboards' timers on manual
// ticks, and a window whose page stack holds the screen under test.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Tap.h"
#include "TestSupport.h"

#include "core/Api.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "dashboards/DashTimer.h"
#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"

#include <QJsonArray>

#include <memory>
#include <optional>

namespace kestrova::testing {

namespace ut = kestrova::ui::testing;

struct DashFixture {
    std::unique_ptr<AppFixture> app;
    std::unique_ptr<PluginDoubles> plugins;
    std::unique_ptr<ut::TestWindow> win;
    ui::Navigator* nav = nullptr;
    QStringList openedTabs;

    // Signs in; `permissions` replaces the role's tabs when given.
    bool start(const std::optional<QJsonArray>& permissions = std::nullopt) {
        app = std::make_unique<AppFixture>();
        if (!app->ok()) return false;
        reset();
        DashTimer::setManualForTests(true);
        plugins = std::make_unique<PluginDoubles>();
        plugins->install();
        QJsonObject answer = app->signIn();
        if (permissions) {
            QJsonObject user = answer.value("user").toObject();
            user.insert("permissions", *permissions);
            answer.insert("user", user);
        }
        await(Session::instance().signIn(answer));
        return true;
    }

    ~DashFixture() {
        win.reset();
        reset();
        DashTimer::setManualForTests(false);
        plugins.reset();
        app.reset();
    }

    static void reset() {
        Store::resetForTests();
        Session::resetForTests();
    }

    // A window of `width` whose first page is `page`.
    template <class T> T* show(std::function<T*()> page, int width = 600, int height = 900) {
        win = std::make_unique<ut::TestWindow>(width, height);
        auto built = std::make_shared<T*>(nullptr);
        nav = new ui::Navigator(new ui::AppRoute([built, page] {
            *built = page();
            return *built;
        }));
        win->setContent(nav);
        win->show();
        ut::settle();
        return *built;
    }

    QWidget* find(const QString& name) const { return named(win.get(), name); }
    bool press(const QString& name) const {
        return tap([this, name] { return find(name); });
    }
    QString text(const QString& name) const {
        const QWidget* w = find(name);
        return w ? ut::textOf(w) : QString();
    }
    ui::ToastArea* toasts() const { return ui::ToastArea::of(win.get()); }
    QList<dev::LoggedRequest> log(const QString& method, const QString& route) const {
        return app->server().log(method, route);
    }
    dev::Script answer(int status, const QJsonValue& body, int times = 1) const {
        dev::Script s;
        s.action = dev::Script::Action::Answer;
        s.status = status;
        s.body = body;
        s.times = times;
        return s;
    }
    dev::Script drop() const {
        dev::Script s;
        s.action = dev::Script::Action::Drop;
        s.times = -1;
        return s;
    }
};

} // namespace kestrova::testing
