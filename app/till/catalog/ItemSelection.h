#pragma once

// The till's view of Store's items between two changes of them: the items a search selects as
// positions into Store's list (no item is copied per keystroke), the search texts joined into one
// block that a query is matched against in a single pass, and the categories with their counts,
// which no query changes and which are worked out again only when the items change.

#include "core/Item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// Which list a cached result was worked out from: Store's list at its address and size, and the
// number of Store's notifications so far (a rebuilt list may come back at the old address).
struct ItemsStamp {
    const Item* data = nullptr;
    qsizetype size = -1;
    quint64 notices = 0;
    friend bool operator==(const ItemsStamp&, const ItemsStamp&) = default;
};

// The items a view shows: positions into Store's items, or a list of the view's own.
class ShownItems {
public:
    ShownItems() = default;
    explicit ShownItems(QList<Item> own);
    // Positions into Store's items as they are now.
    static ShownItems ofStore(QList<qsizetype> positions);

    qsizetype size() const { return _fromStore ? _positions.size() : _own.size(); }
    bool isEmpty() const { return size() == 0; }
    // The item at i as it was drawn: positions into Store's items read the list they were worked
    // out from, while Store still holds it; none past the end or once that list is gone.
    const Item* at(qsizetype i) const;
    // A copy of the item at i, an empty item when there is none.
    Item value(qsizetype i) const;
    // Up to `count` items from `from`.
    ShownItems mid(qsizetype from, qsizetype count) const;
    QList<Item> toList() const;
    // The same variants in the same order; positions into one unchanged list compare as numbers.
    bool sameRows(const ShownItems& other) const;

private:
    QList<Item> _own;
    bool _fromStore = false;
    quint64 _generation = 0; // of Store's items the positions point into
    ItemsStamp _stamp;
    QList<qsizetype> _positions;
};

namespace tillsearch {

// The stamp of Store's items now.
ItemsStamp storeItemsStamp();

// The search texts of a list of items, joined with a separator no query holds, and where each
// item's text starts.
class SearchBlock {
public:
    SearchBlock() = default;
    explicit SearchBlock(const QList<Item>& items);
    // The positions of the items whose search text contains `q` (normalised, not empty, without
    // the separator), in order.
    QList<qsizetype> find(const QString& q) const;
    static constexpr QChar separator = QChar(u'\0');

private:
    QString _text;
    QList<qsizetype> _starts;
};

// The positions in `items` of the items whose category is `category` when one is chosen and whose
// search text contains the normalised query. `among`, when given, must hold every position the
// query can select (an earlier result of a query that this one contains): only those are tried.
// `block`, when given, is the SearchBlock of `items`, used when many items are to be tried.
QList<qsizetype> matchPositions(const QList<Item>& items, const QString& query, const std::optional<QString>& category,
                                const QList<qsizetype>* among = nullptr, const SearchBlock* block = nullptr);

// The distinct category names (sorted in plain character-code order) and the number of items in
// each; items without a category add nothing.
using CategoryIndex = ItemCategories;
CategoryIndex categoryIndexOf(const QList<Item>& items);

// The same for Store's items (counted with them, away from the UI thread), and their search
// block, kept until the items change.
const CategoryIndex& storeCategories();
const SearchBlock& storeSearchBlock();

} // namespace tillsearch

} // namespace kestrova
