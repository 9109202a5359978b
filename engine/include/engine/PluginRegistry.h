#pragma once

#include "engine/Export.h"
#include "engine/MethodChannel.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace kestrova::engine {

class PluginRegistry;

// What one plug-in registers itself through: it opens the channels it answers on.
class KESTROVA_ENGINE_EXPORT PluginRegistrar {
public:
    PluginRegistrar(PluginRegistry* registry, QString pluginName);
    const QString& pluginName() const { return _pluginName; }
    MethodChannel* channel(const QString& channelName);

private:
    PluginRegistry* _registry;
    QString _pluginName;
};

// Holds the registrars of the plug-ins (in the order they were asked for) and every named channel.
// The host's view controller is one; tests make their own and register doubles on it.
class KESTROVA_ENGINE_EXPORT PluginRegistry {
public:
    PluginRegistry();
    virtual ~PluginRegistry();
    PluginRegistry(const PluginRegistry&) = delete;
    PluginRegistry& operator=(const PluginRegistry&) = delete;

    PluginRegistrar* registrarForPlugin(const QString& pluginName);
    QStringList registeredPlugins() const;

    // The channel of this name, created on first use by either side.
    MethodChannel* channel(const QString& channelName);

private:
    std::vector<std::unique_ptr<PluginRegistrar>> _registrars;
    QObject _channelOwner;
    QHash<QString, MethodChannel*> _channels;
};

} // namespace kestrova::engine
