/*
 * Answers the plug-in channels from plain fields: a test sets the fields that steer the answers
 * and reads back what App code sent. The constructor attaches the handlers to the object's own
 * registry, but App code reaches them only after install(). The handlers capture this, so the
 * object must stay at its address for as long as the registry can be called.
 */
#include "PluginDoubles.h"

#include "core/Platform.h"

namespace kestrova::testing {

PluginDoubles::PluginDoubles() {
    namespace ch = engine::channels;
    registry.channel(ch::preferences)->setMethodCallHandler([this](const engine::MethodCall& c, engine::MethodResult r) {
        const QVariantMap a = c.arguments.toMap();
        const QString key = a.value("key").toString();
        // A key that was never set answers success with an invalid QVariant, not an error.
        if (c.method == "get") return r.success(preferences.value(key));
        if (c.method == "set") {
            preferences.insert(key, a.value("value"));
            return r.success(true);
        }
        if (c.method == "remove") {
            preferences.remove(key);
            return r.success(true);
        }
        r.notImplemented();
    });
    registry.channel(ch::urlLauncher)->setMethodCallHandler([this](const engine::MethodCall& c, engine::MethodResult r) {
        // Recorded before the answer, so a launch that is told to fail is listed too.
        launchedUrls << c.arguments.toMap().value("url").toString();
        r.success(launchSucceeds);
    });
    registry.channel(ch::share)->setMethodCallHandler([this](const engine::MethodCall& c, engine::MethodResult r) {
        QVariantMap entry = c.arguments.toMap();
        // Overwrites any argument that is itself called "method".
        entry.insert("method", c.method);
        shared << entry;
        r.success(true);
    });
    registry.channel(ch::imagePicker)->setMethodCallHandler([this](const engine::MethodCall&, engine::MethodResult r) {
        // The error wins when both pickError and nextPickedImage are set.
        if (!pickError.isEmpty()) return r.error(pickError, "picking failed");
        r.success(nextPickedImage);
    });
    registry.channel(ch::packageInfo)->setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult r) {
        r.success(QVariantMap{{"appName", "Kestrova"}, {"version", "0.1.0"}, {"buildNumber", "1"}});
    });
}

void PluginDoubles::install() { platform::setRegistry(&registry); }

PluginDoubles::~PluginDoubles() {
    // Clears the registration only while it is still this one, so doubles installed later by
    // another object stay in place.
    if (platform::registry() == &registry) platform::setRegistry(nullptr);
}

} // namespace kestrova::testing
