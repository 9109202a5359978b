#pragma once
// The signed-in shop the analytics suites run against.
#include "AppFixture.h"
#include "PluginDoubles.h"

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

} // namespace kestrova::testing
