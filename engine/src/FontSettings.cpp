#include "engine/FontSettings.h"

#include <QFontDatabase>
#include <QStringList>

#include <future>
#include <mutex>

#if KESTROVA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kestrova::engine {

namespace {

std::mutex _mutex;
std::shared_future<void> _reading;

#if KESTROVA_FONTCONFIG
// The configuration read from the settings' files, with its fonts listed; null where that failed or
// where it names no folder for the font cache (fontconfig then adds one of its own, with a warning).
FcConfig* _readConfig() {
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    bool usable = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (usable) {
        FcStrList* cacheDirs = FcConfigGetCacheDirs(config);
        usable = cacheDirs && FcStrListNext(cacheDirs);
        if (cacheDirs) FcStrListDone(cacheDirs);
    }
    if (usable) usable = FcConfigBuildFonts(config);
    if (!usable) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}
#endif

void _read() {
#if KESTROVA_FONTCONFIG
    // Nothing has read fonts yet (see startReadingFonts), so this becomes fontconfig's first
    // configuration rather than replacing one in use.
    if (FcConfig* config = _readConfig()) {
        FcConfigSetCurrent(config); // which holds a reference of its own
        FcConfigDestroy(config);
    }
#endif
    (void)QFontDatabase::families();
}

} // namespace

void startReadingFonts() {
    const std::lock_guard lock(_mutex);
    if (!_reading.valid()) _reading = std::async(std::launch::async, _read).share();
}

void waitForFonts() {
    std::shared_future<void> reading;
    {
        const std::lock_guard lock(_mutex);
        reading = _reading;
    }
    if (reading.valid()) reading.wait();
}

} // namespace kestrova::engine
