/*
 * Passes a URL from a channel call to the desktop's handler and answers whether it was accepted;
 * text that is unusable as an absolute URL answers false, not an error.
 */
#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>

namespace kestrova::host {

void registerUrlLauncher(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::urlLauncher)
        ->setMethodCallHandler([](const engine::MethodCall& call, engine::MethodResult result) {
            if (call.method != "launch") return result.notImplemented();
            const QUrl url(call.arguments.toMap().value("url").toString(), QUrl::StrictMode);
            // A relative text such as "shop/list" is a valid QUrl, so the scheme needs its own
            // check.
            if (!url.isValid() || url.scheme().isEmpty()) return result.success(false);
            result.success(QDesktopServices::openUrl(url));
        });
}

} // namespace kestrova::host
