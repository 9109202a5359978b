#pragma once

#include "core/i18n/Texts.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

namespace kestrova::i18n {

// The lookup over a set of tables, indexed once by key. The built-in catalog serves `tr`; tests
// build their own from small tables.
class TextCatalog {
public:
    TextCatalog(std::span<const TextEntry> primary, std::span<const TextEntry> secondary,
                std::span<const LanguageTable> languages);

    // The catalog of the compiled-in tables, built on first use.
    static const TextCatalog& builtIn();

    // The text of `key` in `lang`: the key's entry (primary table first) in that language, else the
    // language's own table, else the entry's English, else its Russian text. A null view when
    // nothing has a text; the views point into the tables and live as long as they do.
    // `fellBack`, when given, tells whether the text is another language's (the entry's English or
    // Russian for a language that lacks the key).
    QStringView find(QStringView key, QStringView lang, bool* fellBack = nullptr) const;

    // The entry of a key, primary table first; null when neither table has it.
    const TextEntry* entry(QStringView key) const;
    // Whether the secondary table also holds a key of the primary table.
    bool inBothTables(QStringView key) const;
    // The keys of one partial language; empty for a language without a table.
    QList<QStringView> languageKeys(QStringView lang) const;

    // Keys listed twice within one table, as "table: key", for the checks of the tables.
    const QStringList& duplicates() const { return _duplicates; }

private:
    QHash<QStringView, const TextEntry*> _primary;
    QHash<QStringView, const TextEntry*> _secondary;
    QHash<QStringView, QHash<QStringView, QStringView>> _languages;
    QStringList _duplicates;
};

} // namespace kestrova::i18n
