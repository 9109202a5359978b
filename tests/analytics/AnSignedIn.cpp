/*
 * Sets up and tears down a signed-in application for tests, and offers small helpers for scripted
 * answers and logged queries. Setup order matters: the fixture comes first, then the doubles and
 * the reset singletons, then the server's data, and only after that the requests that use them.
 * The caller owns the fixture and the doubles through the two pointers, and teardown takes the
 * same pair.
 */
#include "AnSignedIn.h"

#include "TestSupport.h"

#include "core/Clock.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kestrova::testing {

bool startSignedIn(std::unique_ptr<AppFixture>& app, std::unique_ptr<PluginDoubles>& plugins,
                   const QDateTime& now, const std::function<void(dev::DevServer&)>& seed,
                   const std::function<void()>& afterSignIn) {
    app = std::make_unique<AppFixture>();
    // The fixture stays in the caller's pointer on failure, so stopSignedIn still cleans it up.
    if (!app->ok()) return false;
    plugins = std::make_unique<PluginDoubles>();
    plugins->install();
    SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
    Session::resetForTests();
    Store::resetForTests();
    Clock::setForTests(now);
    app->server().withData([&](dev::DevServer& s) {
        s.collection("", "dev_clock") =
            QJsonArray{QJsonObject{{"id", "now"}, {"at", now.toUTC().toString(Qt::ISODateWithMs)}}};
        // Runs after the clock entry is written, so a seed can replace that too, and before
        // sign-in, so every request below meets the seeded data.
        if (seed) seed(s);
        return 0;
    });
    // Each await finishes before the next step, since the location is set on the signed-in session
    // and the sync follows both.
    await(Session::instance().signIn(app->signIn()));
    await(Session::instance().setLocation("loc1"));
    if (afterSignIn) afterSignIn();
    Offline::instance().setLastWarmUp(Clock::now());
    await(Store::instance().sync());
    setLanguage("en");
    return true;
}

void stopSignedIn(std::unique_ptr<AppFixture>& app, std::unique_ptr<PluginDoubles>& plugins) {
    if (!app) return;
    // The singletons are reset while the server and the doubles still exist; the fixture goes
    // last.
    Store::resetForTests();
    Session::resetForTests();
    SecureStore::setInstanceForTests(nullptr);
    plugins.reset();
    app.reset();
}

dev::Script answer(int status, QJsonValue body, int delayMs, int times) {
    dev::Script s = answerScript(status, std::move(body), times);
    s.delayMs = delayMs;
    return s;
}

QJsonObject queryOf(const dev::LoggedRequest& request) {
    QJsonObject q;
    for (auto it = request.query.cbegin(); it != request.query.cend(); ++it)
        q.insert(it.key(), it.value());
    return q;
}

QJsonObject lastQuery(const dev::DevServer& server, const QString& route) {
    const QList<dev::LoggedRequest> log = server.log(QStringLiteral("GET"), route);
    return log.isEmpty() ? QJsonObject() : queryOf(log.last());
}

} // namespace kestrova::testing
