/*
 * Answers getAll with a map of four texts describing the application, of which only the version is
 * taken from the build settings.
 */
#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>
#include <kestrova/BuildSettings.h>

#include <QVariantMap>

namespace kestrova::host {

void registerPackageInfo(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::packageInfo)
        ->setMethodCallHandler([](const engine::MethodCall& call, engine::MethodResult result) {
            if (call.method != "getAll") return result.notImplemented();
            // The build number is a text like the others, so a caller that needs a number has to
            // convert it.
            result.success(QVariantMap{{"appName", "Kestrova"},
                                       {"packageName", "app.kestrova.desktop"},
                                       {"version", QString::fromLatin1(build::version)},
                                       {"buildNumber", "1"}});
        });
}

} // namespace kestrova::host
