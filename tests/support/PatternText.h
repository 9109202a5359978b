#pragma once

#include <QByteArray>

#include <fontconfig/fontconfig.h>

namespace kestrova::testing {

// A fontconfig pattern as text, every element of it; "(none)" for none.
inline QByteArray patternText(FcPattern* pattern) {
    if (!pattern) return "(none)";
    FcChar8* text = FcNameUnparse(pattern);
    const QByteArray out(reinterpret_cast<const char*>(text));
    FcStrFree(text);
    return out;
}

} // namespace kestrova::testing
