/*
 * Looks up host plug-in channels by name through one shared registry pointer, with an empty
 * registry in its place while none is set. Opening a link builds on that lookup: a spawned
 * coroutine asks the launcher channel, and a toast reports failure. The registry must be set
 * before a lookup can reach a real plug-in.
 */
#include "core/Platform.h"

#include "core/Async.h"
#include "core/Toast.h"
#include "core/Tr.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>
#include <engine/PluginRegistry.h>

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace kestrova::platform {

namespace {
engine::PluginRegistry* _registry = nullptr;

// Stands in when no registry was given, so callers still get a channel that answers with an error.
engine::PluginRegistry& _fallback() {
    static engine::PluginRegistry fallback;
    return fallback;
}
} // namespace

void setRegistry(engine::PluginRegistry* registry) { _registry = registry; }
engine::PluginRegistry* registry() { return _registry; }

engine::MethodChannel* channel(const char* name) {
    return (_registry ? *_registry : _fallback()).channel(QString::fromLatin1(name));
}

void openLink(const QWidget* context, const QString& url) {
    // The values are passed as parameters because those live in the coroutine's frame, while
    // captures would die with this temporary lambda. The QPointer turns null if the widget is
    // destroyed during the wait.
    spawn(
        [](QPointer<const QWidget> context, QString url) -> QCoro::Task<> {
            bool opened = false;
            try {
                auto launch = channel(engine::channels::urlLauncher)
                                  ->invokeMethod(QStringLiteral("launch"), QVariantMap{{QStringLiteral("url"), url}});
                opened = (co_await std::move(launch)).toBool();
            } catch (...) {
                opened = false;
            }
            if (!opened) toast(context, kestrova::tr("link_open_failed").replace(QStringLiteral("{url}"), url), true);
        }(QPointer<const QWidget>(context), url),
        QStringLiteral("open link"));
}

} // namespace kestrova::platform
