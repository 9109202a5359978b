#include "core/Platform.h"

#include <engine/PluginRegistry.h>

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

} // namespace kestrova::platform
