/*
 * Sends each preference request as a map of arguments over the host's preferences channel and
 * awaits the reply. Nothing is cached here, so every read asks the host again. A ChannelError ends
 * as a logged warning and a plain return value; other exceptions reach the awaiting caller.
 */
#include "core/Preferences.h"

#include "core/Platform.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QVariantMap>
#include <QtDebug>

namespace kestrova {

QCoro::Task<QVariant> Preferences::get(QString key) {
    try {
        QVariantMap args;
        args.insert("key", key);
        co_return co_await platform::channel(engine::channels::preferences)->invokeMethod("get", args);
    } catch (const engine::ChannelError& e) {
        qWarning().noquote() << "preferences: cannot read" << key << ":" << e.message();
        // For "lang", Session::load turns this into an empty text, which matches no known
        // language, so "ru" is used.
        co_return QVariant();
    }
}

QCoro::Task<bool> Preferences::set(QString key, QVariant value) {
    try {
        QVariantMap args;
        args.insert("key", key);
        args.insert("value", value);
        const QVariant ok = co_await platform::channel(engine::channels::preferences)->invokeMethod("set", args);
        // An invalid QVariant as the reply converts to false, so it counts as a failed write.
        co_return ok.toBool();
    } catch (const engine::ChannelError& e) {
        qWarning().noquote() << "preferences: cannot write" << key << ":" << e.message();
        co_return false;
    }
}

QCoro::Task<bool> Preferences::remove(QString key) {
    try {
        QVariantMap args;
        args.insert("key", key);
        const QVariant ok = co_await platform::channel(engine::channels::preferences)->invokeMethod("remove", args);
        co_return ok.toBool();
    } catch (const engine::ChannelError& e) {
        qWarning().noquote() << "preferences: cannot remove" << key << ":" << e.message();
        co_return false;
    }
}

} // namespace kestrova
