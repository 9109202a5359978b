#pragma once
// The signed-in shop the analytics suites run against, the answers they script and the queries
// the server was asked with.
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace kestrova::testing {

// Starts the development server in process and the plug-in doubles, keeps the token in memory,
// sets the app's and the server's clocks to `now`, lets `seed` change the server's data, signs the
// demo owner in at "loc1", runs `afterSignIn`, syncs the catalog and switches the texts to English.
// False when the server did not start.
bool startSignedIn(std::unique_ptr<AppFixture>& app, std::unique_ptr<PluginDoubles>& plugins,
                   const QDateTime& now, const std::function<void(dev::DevServer&)>& seed = {},
                   const std::function<void()>& afterSignIn = {});

// Undoes startSignedIn; nothing when it was not started.
void stopSignedIn(std::unique_ptr<AppFixture>& app, std::unique_ptr<PluginDoubles>& plugins);

// `status` and `body` instead of the route, `delayMs` late, for `times` requests (-1: until
// cleared).
dev::Script answer(int status, QJsonValue body, int delayMs = 0, int times = -1);

// The query of a logged request as a JSON object.
QJsonObject queryOf(const dev::LoggedRequest& request);
// The query of the last `GET route` the server logged; empty when there is none.
QJsonObject lastQuery(const dev::DevServer& server, const QString& route);

} // namespace kestrova::testing
