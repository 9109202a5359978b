#include <engine/FontSettings.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QtTest>

#include <PatternText.h>

#include <fontconfig/fontconfig.h>

using namespace kestrova;

using kestrova::testing::patternText;

namespace {

// What a configuration makes of a request: the pattern after its rules, the best font, and the
// files of the fallback list, in order.
QByteArrayList answers(FcConfig* config, const char* request) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    QByteArrayList out{patternText(pattern)};
    FcResult result = FcResultNoMatch;
    FcPattern* best = FcFontMatch(config, pattern, &result);
    out << patternText(best);
    if (best) FcPatternDestroy(best);
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                out << QByteArray(reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return out;
}

} // namespace

// Its own process: the start's reading must be the first thing here to read fonts.
class TestFontSettings : public QObject {
    Q_OBJECT
private slots:
    void readsTheSettingsAsFontconfigItselfDoes() {
        engine::waitForFonts(); // nothing started: returns at once
        engine::startReadingFonts();
        engine::startReadingFonts(); // once
        engine::waitForFonts();
        QVERIFY(QFontDatabase::families().contains("Inter"));

        FcConfig* ours = FcConfigGetCurrent();
        FcConfig* own = FcInitLoadConfigAndFonts(); // fontconfig's own first reading
        QVERIFY(ours && own && ours != own);
        const FcFontSet* a = FcConfigGetFonts(ours, FcSetSystem);
        const FcFontSet* b = FcConfigGetFonts(own, FcSetSystem);
        QVERIFY(a && b && a->nfont > 0);
        QCOMPARE(a->nfont, b->nfont);
        for (int i = 0; i < a->nfont; ++i)
            QCOMPARE(patternText(a->fonts[i]), patternText(b->fonts[i]));
        for (const char* request : {"sans-serif", "serif", "monospace", "Inter:weight=200:pixelsize=44",
                                    "DejaVu Sans:italic", "Arial", ":lang=ar", ":lang=ja", "Material Icons"})
            QCOMPARE(answers(ours, request), answers(own, request));
        FcConfigDestroy(own);
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestFontSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fontsettings.moc"
