#include "FontMatch.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QtTest>

#include <PatternText.h>

using kestrova::host::matchPinnedFont;

using kestrova::testing::patternText;

namespace {

// The toolkit's request when it opens a font at a size: the family, the font's file and face, the
// size, then the configuration's rules.
FcPattern* request(FcPattern* font, double pixelSize) {
    FcPattern* pattern = FcPatternCreate();
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &value) == FcResultMatch) FcPatternAddString(pattern, FC_FAMILY, value);
    if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch) FcPatternAddString(pattern, FC_FILE, value);
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternAddInteger(pattern, FC_INDEX, index);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// An installed font: the one the build embeds Inter Bold from.
const char* const _installedInter = KESTROVA_INTER_DIR "/Inter-Bold.otf";

} // namespace

class TestFontMatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // One font registered from memory as well, as the application registers its own.
        QFile file(_installedInter);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QFontDatabase::addApplicationFontFromData(file.readAll()) >= 0);
    }

    // For every known font, the toolkit's request gives what a full match gives.
    void pinnedRequestsMatchAsAFullMatch() {
        QHash<QByteArray, int> fontsOfFile;
        QList<FcPattern*> fonts;
        for (const FcSetName setName : {FcSetSystem, FcSetApplication}) {
            const FcFontSet* set = FcConfigGetFonts(nullptr, setName);
            QVERIFY(set && set->nfont > 0);
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                QCOMPARE(FcPatternGetString(set->fonts[i], FC_FILE, 0, &file), FcResultMatch);
                ++fontsOfFile[QByteArray(reinterpret_cast<const char*>(file))];
                fonts << set->fonts[i];
            }
        }
        int pinnedCount = 0;
        for (FcPattern* font : fonts) {
            FcPattern* pattern = request(font, 16);
            FcChar8* file = nullptr;
            FcPatternGetString(pattern, FC_FILE, 0, &file);
            FcPattern* pinned = matchPinnedFont(nullptr, pattern);
            if (fontsOfFile.value(QByteArray(reinterpret_cast<const char*>(file))) > 1) {
                QVERIFY(!pinned); // faces of one file: the rest of the request decides
            } else {
                FcResult result = FcResultNoMatch;
                FcPattern* full = FcFontMatch(nullptr, pattern, &result);
                QVERIFY2(pinned, patternText(pattern).constData());
                QCOMPARE(patternText(pinned), patternText(full));
                FcPatternDestroy(pinned);
                FcPatternDestroy(full);
                ++pinnedCount;
            }
            FcPatternDestroy(pattern);
        }
        QVERIFY(pinnedCount > 1);
    }

    // A request that names no file, an unknown file, or a file that holds more than one known font
    // is left to the full match.
    void otherRequestsAreLeftToTheFullMatch() {
        FcPattern* byFamily = FcNameParse(reinterpret_cast<const FcChar8*>("Inter:weight=200"));
        QVERIFY(!matchPinnedFont(nullptr, byFamily));
        FcPatternAddString(byFamily, FC_FILE, reinterpret_cast<const FcChar8*>("/no/such/font.otf"));
        QVERIFY(!matchPinnedFont(nullptr, byFamily));
        FcPatternDestroy(byFamily);

        FcPattern* twice = FcPatternCreate();
        FcPatternAddString(twice, FC_FILE, reinterpret_cast<const FcChar8*>(_installedInter));
        FcPattern* once = matchPinnedFont(nullptr, twice);
        QVERIFY(once);
        FcPatternDestroy(once);
        QVERIFY(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(_installedInter)));
        QVERIFY(!matchPinnedFont(nullptr, twice));
        FcPatternDestroy(twice);
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestFontMatch test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fontmatch.moc"
