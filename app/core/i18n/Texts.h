#pragma once

// The compiled-in translation tables. Every text the application shows is one row here: a
// lower_snake_case key and its Russian, Uzbek and English texts (TextsPrimary.cpp,
// TextsSecondary.cpp), plus the partial tables of the seven other interface languages
// (TextsPartial.cpp). A new key goes into the section of its screen, one row per key.

#include <QStringView>

#include <span>

namespace kestrova::i18n {

// One key with its texts in the three full languages. Texts may hold "{name}" placeholders that
// the caller fills after the lookup.
struct TextEntry {
    QStringView key;
    QStringView ru;
    QStringView uz;
    QStringView en;
};

// One key of a partial language.
struct LanguageText {
    QStringView key;
    QStringView text;
};

// The texts of one partial language ("es", "pt", "tr", "ar", "id", "vi", "fr").
struct LanguageTable {
    QStringView code;
    std::span<const LanguageText> texts;
};

// Keys built at run time: the prefix followed by each of the values (a value from the service or
// from a constant list). Every value listed here needs a row in the full tables.
struct KeyFamily {
    QStringView prefix;
    std::span<const QStringView> values;
};

// The shell's and the sections' general vocabulary: the core table (TextsPrimary.cpp) followed by
// every section's own table (app/<section>/…Texts.cpp, each registering itself with a static
// SectionTexts), so that sections add their keys without touching each other's files.
std::span<const TextEntry> primaryTexts();

struct SectionTexts {
    SectionTexts(const char* section, std::span<const TextEntry> rows);
};
// Consulted only for keys that the primary table lacks: the dashboard's "home" keys and a few more.
std::span<const TextEntry> secondaryTexts();
// The partial languages; a key that a language lacks shows in English.
std::span<const LanguageTable> languageTexts();
// The run-time key families whose values are known to the application.
std::span<const KeyFamily> keyFamilies();

} // namespace kestrova::i18n
