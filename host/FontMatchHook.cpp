// Linked into the application only, which exports it: the toolkit's calls to fontconfig's
// FcFontMatch come here first (see FontMatch.h), and go on to fontconfig's own where the shortcut
// does not apply.
#include "FontMatch.h"

#include <dlfcn.h>

extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
    using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
    static const Match next = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    if (FcPattern* prepared = kestrova::host::matchPinnedFont(config, pattern)) {
        if (result) *result = FcResultMatch;
        return prepared;
    }
    if (!next) {
        if (result) *result = FcResultNoMatch;
        return nullptr;
    }
    return next(config, pattern, result);
}
