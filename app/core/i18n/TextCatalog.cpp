/*
 * Indexes translation tables by key and answers text lookups through a fixed fallback chain. The
 * constructor fills one hash per full table and one per partial language, noting repeated keys on
 * the way, and nothing changes them afterwards. A lookup resolves the key to a row, tries the
 * wanted language there, then that language's own table, then the row's English or Russian. The
 * hashes hold pointers and views into the tables instead of copies, so the tables must outlive the
 * catalog and stay where they are.
 */
#include "core/i18n/TextCatalog.h"

namespace kestrova::i18n {

namespace {

// The first row of a key wins and each later one is only reported: with two "save" rows in the
// primary table, the index keeps the first and the list gains "primary: save".
void _index(QHash<QStringView, const TextEntry*>& index, std::span<const TextEntry> table,
            const QString& tableName, QStringList& duplicates) {
    index.reserve(qsizetype(table.size()));
    // The loop variable has to be a reference: the index stores its address, and the address of a
    // loop copy would dangle after the iteration.
    for (const TextEntry& e : table) {
        if (index.contains(e.key))
            duplicates << tableName + QStringLiteral(": ") + e.key.toString();
        else
            index.insert(e.key, &e);
    }
}

// The text of the entry in one of its three languages; null for any other language and for an
// empty text, so that the lookup goes on to the next step.
QStringView _textOf(const TextEntry& e, QStringView lang) {
    QStringView text;
    if (lang == u"ru")
        text = e.ru;
    else if (lang == u"uz")
        text = e.uz;
    else if (lang == u"en")
        text = e.en;
    // An empty cell becomes a null view because find() tests isNull(); an empty but non-null view
    // would end the lookup there and show a blank text.
    return text.isEmpty() ? QStringView() : text;
}

} // namespace

TextCatalog::TextCatalog(std::span<const TextEntry> primary, std::span<const TextEntry> secondary,
                         std::span<const LanguageTable> languages) {
    // Both full tables and the partial languages report into one list, told apart by the prefix. A
    // key present in both full tables is no duplicate here; inBothTables() answers that.
    _index(_primary, primary, QStringLiteral("primary"), _duplicates);
    _index(_secondary, secondary, QStringLiteral("secondary"), _duplicates);
    for (const LanguageTable& table : languages) {
        // operator[] creates the language's hash when it is missing, so two tables with the same
        // code merge into one, and a key they share is reported as a duplicate.
        QHash<QStringView, QStringView>& texts = _languages[table.code];
        texts.reserve(qsizetype(table.texts.size()));
        for (const LanguageText& t : table.texts) {
            if (texts.contains(t.key))
                _duplicates << table.code.toString() + QStringLiteral(": ") + t.key.toString();
            else
                texts.insert(t.key, t.text);
        }
    }
}

const TextCatalog& TextCatalog::builtIn() {
    // The static is initialised on the first call, and that call also fixes which section rows the
    // primary table holds. Concurrent first calls wait for one initialisation.
    static const TextCatalog catalog(primaryTexts(), secondaryTexts(), languageTexts());
    return catalog;
}

const TextEntry* TextCatalog::entry(QStringView key) const {
    // value() gives a null pointer for a missing key. A primary row hides the secondary one
    // completely: its empty cells are not filled from the secondary row.
    if (const TextEntry* e = _primary.value(key)) return e;
    return _secondary.value(key);
}

bool TextCatalog::inBothTables(QStringView key) const {
    return _primary.contains(key) && _secondary.contains(key);
}

// The keys come in the hash's order, which is unspecified, so a caller that needs a stable order
// has to sort them.
QList<QStringView> TextCatalog::languageKeys(QStringView lang) const {
    const auto it = _languages.constFind(lang);
    return it == _languages.cend() ? QList<QStringView>() : it->keys();
}

// For "save" in "uz" the row answers "Saqlash" at once. In "es" the row has no such column, so the
// "es" table is asked; if it lacks the key too, the result is "Save" with fellBack set to true.
QStringView TextCatalog::find(QStringView key, QStringView lang, bool* fellBack) const {
    // Cleared first so that the early returns below, which all give the wanted language's text or
    // none, leave it false.
    if (fellBack) *fellBack = false;
    const TextEntry* e = entry(key);
    if (e) {
        const QStringView text = _textOf(*e, lang);
        if (!text.isNull()) return text;
    }
    // The language's own table is asked even for a key without an entry.
    const auto it = _languages.constFind(lang);
    if (it != _languages.cend()) {
        const auto t = it->constFind(key);
        if (t != it->cend() && !t->isEmpty()) return *t;
    }
    // Without a row there is no other language to offer: the result is null and fellBack stays
    // false.
    if (!e) return {};
    // Uzbek is not a fallback: a row with only an Uzbek text gives null for "es".
    const QStringView other = !e->en.isEmpty() ? e->en : e->ru;
    // Here the wanted language has already turned out to have no text, so a non-empty result must
    // be another language's. For "en" with an empty English cell it is the Russian text, and
    // fellBack is true.
    if (fellBack) *fellBack = !other.isEmpty();
    return other.isEmpty() ? QStringView() : other;
}

} // namespace kestrova::i18n
