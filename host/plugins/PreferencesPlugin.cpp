#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QSettings>
#include <QVariantMap>

namespace kestrova::host {

void registerPreferences(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::preferences)
        ->setMethodCallHandler([](const engine::MethodCall& call, engine::MethodResult result) {
            QSettings settings;
            const QVariantMap args = call.arguments.toMap();
            const QString key = args.value("key").toString();
            if (key.isEmpty() && call.method != "clear") return result.error("bad_args", "A key is required");
            if (call.method == "get") {
                return result.success(settings.contains(key) ? settings.value(key) : QVariant());
            }
            if (call.method == "set") {
                const QVariant value = args.value("value");
                const auto type = value.typeId();
                if (type != QMetaType::QString && type != QMetaType::Int && type != QMetaType::LongLong &&
                    type != QMetaType::Bool)
                    return result.error("bad_args", "Only texts, integers and flags are stored");
                settings.setValue(key, value);
                settings.sync();
                return result.success(settings.status() == QSettings::NoError);
            }
            if (call.method == "remove") {
                settings.remove(key);
                settings.sync();
                return result.success(true);
            }
            result.notImplemented();
        });
}

} // namespace kestrova::host
