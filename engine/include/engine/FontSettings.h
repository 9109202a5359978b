#pragma once

#include "engine/Export.h"

namespace kestrova::engine {

// Starts reading the installed fonts on a worker: first the system's font settings (fontconfig's
// configuration and its list of fonts), then the toolkit's own list made from them. Returns at
// once. Call it once, on the thread that made the application object, before anything reads fonts.
//
// The settings are read as fontconfig reads them on its first use, except that it would also parse
// every template in its folder of unused ones, only to describe them to its configuration tools: a
// third of its start. Where they cannot be read that way (no configuration file, or no folder named
// for the font cache), fontconfig's first use reads them as before. Where fonts are not read
// through fontconfig, only the toolkit's list is read.
KESTROVA_ENGINE_EXPORT void startReadingFonts();

// Waits until the reading started above has finished; returns at once when none was started. Code
// that reads fonts from another thread during the start calls it first.
KESTROVA_ENGINE_EXPORT void waitForFonts();

} // namespace kestrova::engine
