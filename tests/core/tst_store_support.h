#pragma once

// The fixture of the Store suites: the development server in-process, a fresh data folder, the
// plug-in doubles, an in-memory secure store, and Session and Store back at their start.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace kestrova::testing {

class StoreFixture {
public:
    StoreFixture() : _app(std::make_unique<AppFixture>()), _plugins(std::make_unique<PluginDoubles>()) {
        _plugins->install();
        SecureStore::setInstanceForTests(_secure);
        Session::resetForTests();
        Store::resetForTests();
    }
    ~StoreFixture() {
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    bool ok() const { return _app->ok(); }
    AppFixture& app() { return *_app; }
    dev::DevServer& server() { return _app->server(); }

    // Signs a demo user into a shop the way the shell does (the answer adopted by Session).
    QJsonObject signIn(const QString& orgId = {},
                       const QString& email = QStringLiteral("demo@kestrova.app")) {
        const QJsonObject answer = _app->signIn(email, orgId);
        await(Session::instance().signIn(answer));
        return answer;
    }

    // Leaving the shop for another one, as the shop switcher does.
    void switchTo(const QString& orgId) {
        await(Store::instance().clearCatalog());
        await(Session::instance().setLocation({}));
        signIn(orgId);
    }

    // The service goes away and comes back at the same address with the same data.
    void serverDown() {
        _port = server().port();
        server().stop();
    }
    bool serverUp() { return server().start(_port); }

    QJsonValue file(const QString& name) const {
        QFile f(_app->filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return QJsonValue::Undefined;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }

    // Runs the event loop until no flush or sync of Store is left running.
    static void settle() {
        await(Store::instance().flush());
        QTest::qWait(5);
    }

private:
    std::unique_ptr<AppFixture> _app;
    std::unique_ptr<PluginDoubles> _plugins;
    std::shared_ptr<MemorySecureStore> _secure = std::make_shared<MemorySecureStore>();
    quint16 _port = 0;
};

inline dev::Script answer(int status, QJsonValue body = QJsonValue::Undefined, int times = -1) {
    dev::Script s;
    s.action = dev::Script::Action::Answer;
    s.status = status;
    s.body = std::move(body);
    s.times = times;
    return s;
}

inline dev::Script drop(int times = -1) {
    dev::Script s;
    s.action = dev::Script::Action::Drop;
    s.times = times;
    return s;
}

inline dev::Script handleThenDrop(int times = 1) {
    dev::Script s;
    s.action = dev::Script::Action::HandleThenDrop;
    s.times = times;
    return s;
}

inline dev::Script delay(int ms, int times = 1) {
    dev::Script s;
    s.action = dev::Script::Action::Delay;
    s.delayMs = ms;
    s.times = times;
    return s;
}

// The item of a variant in Store, or a default item when it has none.
inline Item itemOf(const QString& variantId) {
    return Store::instance().byVariant(variantId).value_or(Item());
}

// A sale payload of the till: one line per (variant, quantity) at a location.
inline QJsonObject salePayload(const QString& locationId, const QList<std::pair<QString, double>>& lines,
                               const QString& customerId = {}) {
    QJsonArray items;
    for (const auto& [variant, quantity] : lines)
        items.append(QJsonObject{
            {"variantId", variant}, {"quantity", quantity}, {"unitPrice", 15000}, {"discount", 0}});
    QJsonObject p{{"locationId", locationId},
                  {"items", items},
                  {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 15000}}}}};
    if (!customerId.isEmpty()) p.insert("customerId", customerId);
    return p;
}

inline QJsonObject saleMeta() {
    return QJsonObject{{"total", 15000}, {"lines", QJsonArray{"Роза Red Naomi, 50 см × 1"}}};
}

} // namespace kestrova::testing
