/*
 * Asks the registry for a separate registrar under each plug-in's name and hands it to the
 * matching register function. The registry is dereferenced at once, so it must not be null.
 */
#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

namespace kestrova::host {

void RegisterGeneratedPlugins(engine::PluginRegistry* registry) {
    namespace ch = engine::channels;
    registerImagePicker(registry->registrarForPlugin(ch::imagePickerPlugin));
    registerBarcodeScanner(registry->registrarForPlugin(ch::barcodeScannerPlugin));
    registerPackageInfo(registry->registrarForPlugin(ch::packageInfoPlugin));
    registerShare(registry->registrarForPlugin(ch::sharePlugin));
    registerPreferences(registry->registrarForPlugin(ch::preferencesPlugin));
    registerUrlLauncher(registry->registrarForPlugin(ch::urlLauncherPlugin));
}

} // namespace kestrova::host
