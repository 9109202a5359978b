#pragma once

// What the bouquets tab reads from its rows: the search over a bouquet's
// name and its stems' names, the pages of 50, the columns of the desktop card grids, and the figures of a listing's
// card (its languages and its photos).

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova {

// A row as the search sees it: the name and the stems' names, in lower case, read once per load
// so that a keystroke only compares texts.
struct BouquetSearchKey {
    QString name;
    QStringList stems;
    // The name and the stems' names joined by a separator no typed text holds, so that a keystroke
    // searches one text per row.
    QString all;
};

// The search text as it is matched: surrounding white space removed, in lower case.
QString bouquetQuery(const QString& typed);
// Whether a row passes `query` (already made by bouquetQuery): an empty query lets every row
// pass, else its name or any stem's name contains it.
bool bouquetMatches(const BouquetSearchKey& key, const QString& query);

// A ready bouquet's key: its "name" and the "name" of each of its "components".
BouquetSearchKey readySearchKey(const QJsonObject& bouquet);
// A listing's key: its "name" and the "productName" of each element of its "recipe".
BouquetSearchKey listingSearchKey(const QJsonObject& listing);

// The rows of `rows` whose key (`keys`, one per row) passes the typed search, in their order.
QList<QJsonObject> matchingRows(const QList<QJsonObject>& rows, const QList<BouquetSearchKey>& keys,
                                const QString& typed);

// The positions of the keys that pass `query` (already made by bouquetQuery), in order; with
// `within`, only those positions are looked at (the matches of a shorter query that this one
// contains, as while typing).
QList<int> matchingIndices(const QList<BouquetSearchKey>& keys, const QString& query,
                           const QList<int>* within = nullptr);

// The pages of `n` rows at 50 a page, kept between 1 and 1000, and a page asked for kept inside them.
inline constexpr int bouquetPageSize = 50;
int bouquetPages(qsizetype n);
int bouquetPageShown(int asked, int pages);

// The columns of a desktop card grid with `width` pixels for its content: ready bouquets take
// 400 pixels each, listings 380, kept between 1 and 6.
int readyGridColumns(int width);
int listingGridColumns(int width);

// Whether a listing has a name in `lang` ("names" holds a text for it that is not blank).
bool listingHasName(const QJsonObject& listing, const QString& lang);
// How many photos a listing has: the length of "images" when it is a list, else 1 with an
// "imageUrl" and 0 without.
int listingPhotoCount(const QJsonObject& listing);

} // namespace kestrova
