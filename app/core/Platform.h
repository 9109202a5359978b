#pragma once

#include <QString>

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

} // namespace kestrova::platform
