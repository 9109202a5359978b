#pragma once

// The fixture of suites that talk to the service: the development server in-process on
// loopback with the client pointed at it, a fresh data folder for Disk, and the client's
// singletons, clock and language back at their start values. Create one per test (init) and
// drop it in cleanup.
//
//   std::unique_ptr<AppFixture> _app;
//   void init() { _app = std::make_unique<AppFixture>(); QVERIFY(_app->ok()); _app->signIn(); }
//   void cleanup() { _app.reset(); }

#include "DevServer.h"
#include "routes/Common.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Language.h"
#include "core/Offline.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace kestrova::testing {

class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    bool ok() const { return _ok; }
    dev::DevServer& server() { return *_server; }
    QString dataDir() const { return _dir.path(); }
    QString filePath(const QString& diskName) const { return _dir.filePath(diskName + ".json"); }

    // Signs a demo user in as the service would at "/auth/login" (without a request, so the log
    // and Api.lastWriteAt stay untouched) and gives Api the token. Returns the sign-in answer
    // {"token", "user", "org", "location"?}; empty when the user is unknown.
    QJsonObject signIn(const QString& email = QStringLiteral("demo@kestrova.app"), const QString& orgId = {});

    // Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`. For work
    // that runs on without being awaited (background re-checks, cache writes).
    static bool settle(const std::function<bool()>& done, int timeoutMs = 15000);

private:
    static void _reset();

    std::unique_ptr<dev::DevServer> _server;
    QTemporaryDir _dir;
    bool _ok = false;
};

} // namespace kestrova::testing
