/*
 * Turns JSON rows into lower-case search keys, filters rows by them, and works out pages, grid
 * columns and a listing's card figures. readySearchKey and listingSearchKey build a key per row,
 * and bouquetMatches tests it against text that has been through bouquetQuery; both sides must be
 * in lower case, as the comparison is case-sensitive. Keys and rows are tied together only by
 * position, so both lists must keep the same order.
 */
#include "bouquets/tab/BouquetRows.h"

#include "core/Json.h"

#include <QJsonArray>

#include <algorithm>

namespace kestrova {

QString bouquetQuery(const QString& typed) {
    return typed.trimmed().toLower();
}

namespace {

constexpr char16_t _rowsSeparator = u'\n';

} // namespace

bool bouquetMatches(const BouquetSearchKey& key, const QString& query) {
    if (query.isEmpty()) return true;
    // A query without the separator can only match inside one of the joined texts.
    if (!key.all.isEmpty() && !query.contains(QChar(_rowsSeparator))) return key.all.contains(query);
    // Reached when the query itself holds a line break, which could match across a joint of the
    // joined text, or when the key has no joined text; each text is then searched alone.
    if (key.name.contains(query)) return true;
    return std::any_of(key.stems.cbegin(), key.stems.cend(),
                       [&](const QString& stem) { return stem.contains(query); });
}

namespace {

BouquetSearchKey _rowsKey(const QJsonObject& row, const QString& lines, const QString& lineName) {
    BouquetSearchKey key{jsonValueText(row.value(QStringLiteral("name"))).toLower(), {}, {}};
    key.all = key.name;
    const QJsonValue list = row.value(lines);
    if (!list.isArray()) return key;
    for (const QJsonValue& line : list.toArray()) {
        key.stems.append(jsonValueText(line.toObject().value(lineName)).toLower());
        // "spring" with the stems "rose" and "tulip" becomes "spring\nrose\ntulip", so "gros"
        // finds nothing across the joint.
        key.all += QChar(_rowsSeparator) + key.stems.last();
    }
    return key;
}

} // namespace

BouquetSearchKey readySearchKey(const QJsonObject& bouquet) {
    return _rowsKey(bouquet, QStringLiteral("components"), QStringLiteral("name"));
}

BouquetSearchKey listingSearchKey(const QJsonObject& listing) {
    return _rowsKey(listing, QStringLiteral("recipe"), QStringLiteral("productName"));
}

QList<QJsonObject> matchingRows(const QList<QJsonObject>& rows, const QList<BouquetSearchKey>& keys,
                                const QString& typed) {
    const QString query = bouquetQuery(typed);
    if (query.isEmpty()) return rows;
    QList<QJsonObject> out;
    for (qsizetype i = 0; i < rows.size() && i < keys.size(); ++i)
        if (bouquetMatches(keys[i], query)) out.append(rows[i]);
    return out;
}

QList<int> matchingIndices(const QList<BouquetSearchKey>& keys, const QString& query, const QList<int>* within) {
    QList<int> out;
    // Null means the whole list; an empty list means no candidates and gives no matches.
    if (within) {
        for (int i : *within)
            if (i >= 0 && i < keys.size() && bouquetMatches(keys[i], query)) out.append(i);
        return out;
    }
    out.reserve(keys.size());
    for (int i = 0; i < int(keys.size()); ++i)
        if (bouquetMatches(keys[i], query)) out.append(i);
    return out;
}

int bouquetPages(qsizetype n) {
    // Rounds up: 101 rows give 150 / 50 = 3 pages. No rows give 49 / 50 = 0, which the clamp lifts
    // to 1.
    const qsizetype pages = (n + bouquetPageSize - 1) / bouquetPageSize;
    return int(std::clamp<qsizetype>(pages, 1, 1000));
}

int bouquetPageShown(int asked, int pages) {
    return std::clamp(asked, 0, std::max(pages, 1) - 1);
}

int readyGridColumns(int width) {
    return std::clamp(width / 400, 1, 6);
}

int listingGridColumns(int width) {
    return std::clamp(width / 380, 1, 6);
}

bool listingHasName(const QJsonObject& listing, const QString& lang) {
    const QJsonValue names = listing.value(QStringLiteral("names"));
    if (!names.isObject()) return false;
    return !jsonValueText(names.toObject().value(lang)).trimmed().isEmpty();
}

int listingPhotoCount(const QJsonObject& listing) {
    const QJsonValue images = listing.value(QStringLiteral("images"));
    if (images.isArray()) return int(images.toArray().size());
    return jsonValueText(listing.value(QStringLiteral("imageUrl"))).isEmpty() ? 0 : 1;
}

} // namespace kestrova
