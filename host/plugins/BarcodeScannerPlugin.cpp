#include "Plugins.h"

#include <engine/Channels.h>
#include <engine/PluginRegistry.h>

namespace kestrova::host {

// Registered so the channel exists; a desktop has no camera scanner (scanners type like keyboards).
void registerBarcodeScanner(engine::PluginRegistrar* registrar) {
    registrar->channel(engine::channels::barcodeScanner)
        ->setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult result) {
            result.error("unavailable", "The camera scanner is not available on this computer");
        });
}

} // namespace kestrova::host
