#pragma once

namespace kestrova::engine {
class PluginRegistry;
class PluginRegistrar;
} // namespace kestrova::engine

namespace kestrova::host {

// Registers the native plug-ins with the registry, in a fixed order.
void RegisterGeneratedPlugins(engine::PluginRegistry* registry);

void registerImagePicker(engine::PluginRegistrar* registrar);
void registerBarcodeScanner(engine::PluginRegistrar* registrar);
void registerPackageInfo(engine::PluginRegistrar* registrar);
void registerShare(engine::PluginRegistrar* registrar);
void registerPreferences(engine::PluginRegistrar* registrar);
void registerUrlLauncher(engine::PluginRegistrar* registrar);

} // namespace kestrova::host
