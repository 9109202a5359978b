#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QSettings>
#include <QVariantMap>

#include <limits>

namespace kestrova::host {

namespace {

// The settings file holds every value as text, so a flag written as true comes back from a later
// process as the text "true". Each value's type is kept beside it under this group and restored on
// reading. Values written by an older build have no type and are handed back as stored.
const QString typesGroup = QStringLiteral("_types/");

QVariant typed(const QVariant& stored, const QString& type) {
    if (type == QLatin1String("bool")) {
        if (stored.typeId() == QMetaType::Bool) return stored;
        return stored.toString() == QLatin1String("true");
    }
    if (type == QLatin1String("int")) {
        bool ok = false;
        const qlonglong n = stored.toLongLong(&ok);
        if (!ok) return QVariant();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return int(n);
        return n;
    }
    if (type == QLatin1String("string")) return stored.toString();
    return stored;
}

} // namespace

void registerPreferences(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::preferences)
        ->setMethodCallHandler([](const engine::MethodCall& call, engine::MethodResult result) {
            QSettings settings;
            const QVariantMap args = call.arguments.toMap();
            const QString key = args.value("key").toString();
            if (key.isEmpty() && call.method != "clear") return result.error("bad_args", "A key is required");
            if (key.startsWith(typesGroup)) return result.error("bad_args", "That key is reserved");
            if (call.method == "get") {
                if (!settings.contains(key)) return result.success(QVariant());
                return result.success(typed(settings.value(key), settings.value(typesGroup + key).toString()));
            }
            if (call.method == "set") {
                const QVariant value = args.value("value");
                QString type;
                switch (value.typeId()) {
                case QMetaType::QString: type = QStringLiteral("string"); break;
                case QMetaType::Int:
                case QMetaType::LongLong: type = QStringLiteral("int"); break;
                case QMetaType::Bool: type = QStringLiteral("bool"); break;
                default: return result.error("bad_args", "Only texts, integers and flags are stored");
                }
                settings.setValue(key, value);
                settings.setValue(typesGroup + key, type);
                settings.sync();
                return result.success(settings.status() == QSettings::NoError);
            }
            if (call.method == "remove") {
                settings.remove(key);
                settings.remove(typesGroup + key);
                settings.sync();
                return result.success(settings.status() == QSettings::NoError);
            }
            result.notImplemented();
        });
}

} // namespace kestrova::host
