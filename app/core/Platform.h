#pragma once

#include <QString>

class QWidget;

namespace kestrova::engine {
class MethodChannel;
class PluginRegistry;
} // namespace kestrova::engine

namespace kestrova::platform {

// The plug-in registry the engine handed to the App (or a test's own registry with doubles).
void setRegistry(engine::PluginRegistry* registry);
engine::PluginRegistry* registry();

// The channel of a host plug-in by name. Without a registry every call fails as "missing_plugin".
engine::MethodChannel* channel(const char* name);

// Opens `url` with the desktop's browser (or what is registered for its scheme). When nothing
// opens it (no browser, no handler), a message over `context`'s window says so and gives the
// link, so that it can be typed elsewhere.
void openLink(const QWidget* context, const QString& url);

} // namespace kestrova::platform
