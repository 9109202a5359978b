/*
 * Hands out registrars and channels by name, creating each on first request and returning the same
 * object afterwards. A registrar passes channel requests on to its registry, so both sides using
 * one name meet on one MethodChannel.
 */
#include "engine/PluginRegistry.h"

namespace kestrova::engine {

PluginRegistrar::PluginRegistrar(PluginRegistry* registry, QString pluginName)
    : _registry(registry), _pluginName(std::move(pluginName)) {}

MethodChannel* PluginRegistrar::channel(const QString& channelName) { return _registry->channel(channelName); }

PluginRegistry::PluginRegistry() = default;
PluginRegistry::~PluginRegistry() = default;

PluginRegistrar* PluginRegistry::registrarForPlugin(const QString& pluginName) {
    for (const auto& r : _registrars) {
        if (r->pluginName() == pluginName) return r.get();
    }
    // Held by unique_ptr so that pointers handed out earlier survive the vector's growth.
    _registrars.push_back(std::make_unique<PluginRegistrar>(this, pluginName));
    return _registrars.back().get();
}

QStringList PluginRegistry::registeredPlugins() const {
    QStringList names;
    for (const auto& r : _registrars) names << r->pluginName();
    return names;
}

MethodChannel* PluginRegistry::channel(const QString& channelName) {
    auto it = _channels.find(channelName);
    if (it != _channels.end()) return it.value();
    // _channelOwner deletes the channel along with the registry; the hash holds plain pointers.
    auto* ch = new MethodChannel(channelName, &_channelOwner);
    _channels.insert(channelName, ch);
    return ch;
}

} // namespace kestrova::engine
