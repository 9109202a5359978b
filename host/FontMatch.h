#pragma once

#include <fontconfig/fontconfig.h>

namespace kestrova::host {

// The toolkit asks fontconfig for the best font for a pattern each time it opens a font at a new
// size, only to read how to draw it (hinting, antialiasing, subpixel order), though the pattern
// already names the font's file: a full match scores every installed font, and the sign-in frame
// alone opens seven. When exactly one known font is that file (and every known font has a file),
// a full match could only pick that one; this prepares it the way a match does, without scoring the
// rest. Null when the pattern names no file or the file does not pick one font; the caller then
// matches in full.
FcPattern* matchPinnedFont(FcConfig* config, FcPattern* pattern);

} // namespace kestrova::host
