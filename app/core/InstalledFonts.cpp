#include "core/InstalledFonts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

#if KESTROVA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kestrova::installedfonts {

namespace {

// Whether the file holds exactly these bytes. Read in pieces: mapping it, or reading it into one
// buffer of its size, would change the process's mappings, which the start's other threads wait on.
bool _fileHolds(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() != bytes.size()) return false;
    char piece[1 << 16];
    for (qsizetype at = 0; at < bytes.size();) {
        const qint64 n = file.read(piece, std::min<qint64>(sizeof piece, bytes.size() - at));
        if (n <= 0 || std::memcmp(piece, bytes.data() + at, size_t(n)) != 0) return false;
        at += n;
    }
    return true;
}

#if KESTROVA_FONTCONFIG
bool _hasFamily(FcPattern* font, const QByteArray& family) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n)
        if (qstrcmp(reinterpret_cast<const char*>(name), family.constData()) == 0) return true;
    return false;
}

// The toolkit tells slants apart only as upright, italic or oblique.
int _slantKind(int slant) {
    return slant == FC_SLANT_ITALIC ? 1 : slant == FC_SLANT_OBLIQUE ? 2 : 0;
}
#endif

} // namespace

Family::Family(const QString& name) : _name(name) {
#if KESTROVA_FONTCONFIG
    const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetSystem);
    const QByteArray family = name.toUtf8();
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* pattern = set->fonts[i];
        FcChar8* file = nullptr;
        if (!_hasFamily(pattern, family) || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        Font f;
        f.file = QFile::decodeName(reinterpret_cast<const char*>(file));
        f.size = QFileInfo(f.file).size();
        FcPatternGetDouble(pattern, FC_WEIGHT, 0, &f.weight);
        int slant = 0;
        FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
        f.slant = _slantKind(slant);
        FcPatternGetInteger(pattern, FC_WIDTH, 0, &f.width);
        _fonts.push_back(f);
    }
#endif
}

bool Family::drawsStyleFrom(QByteArrayView font) const {
    if (font.isEmpty()) return false;
    // The toolkit's styles: slant, width, and weight on its own scale, to which fontconfig's
    // weights map one step to several; weights closer than one step may land on one of its steps.
    const auto sameStyle = [](const Font& a, const Font& b) {
        return std::abs(a.weight - b.weight) < 1 && a.slant == b.slant && a.width == b.width;
    };
    for (const Font& copy : _fonts) {
        if (copy.size != font.size()) continue;
        // Every installed font in the copy's style must be a copy too; one of another size is not,
        // and then the style may be drawn from it (the bytes decide the style, so no other file that
        // holds them can be in another one).
        const auto inStyle = [&](const Font& f) { return &f != &copy && sameStyle(f, copy); };
        if (std::any_of(_fonts.begin(), _fonts.end(), [&](const Font& f) { return inStyle(f) && f.size != copy.size; }))
            return false;
        if (!_fileHolds(copy.file, font)) continue;
        return std::all_of(_fonts.begin(), _fonts.end(), [&](const Font& f) {
            return !inStyle(f) || f.file == copy.file || _fileHolds(f.file, font);
        });
    }
    return false;
}

} // namespace kestrova::installedfonts
