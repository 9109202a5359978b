#include "FontMatch.h"

#include <cstring>
#include <initializer_list>

namespace kestrova::host {

FcPattern* matchPinnedFont(FcConfig* config, FcPattern* pattern) {
    FcChar8* wanted = nullptr;
    if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &wanted) != FcResultMatch || !wanted) return nullptr;
    // A match ranks the file above everything else: a font with that file beats every font
    // without it. A font with no file at all would tie with it, so none may be missing one.
    FcPattern* found = nullptr;
    for (const FcSetName setName : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(config, setName);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) return nullptr;
            if (std::strcmp(reinterpret_cast<const char*>(file), reinterpret_cast<const char*>(wanted)) != 0)
                continue;
            if (found) return nullptr; // several faces of one file: the rest of the pattern decides
            found = set->fonts[i];
        }
    }
    return found ? FcFontRenderPrepare(config, pattern, found) : nullptr;
}

} // namespace kestrova::host
