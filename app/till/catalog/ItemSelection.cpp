#include "till/catalog/ItemSelection.h"

#include "core/Store.h"

#include <QStringMatcher>

#include <algorithm>
#include <numeric>

namespace kestrova {

// ---- ShownItems ----

ShownItems::ShownItems(QList<Item> own) : _own(std::move(own)) {}

ShownItems ShownItems::ofStore(QList<qsizetype> positions) {
    ShownItems out;
    out._fromStore = true;
    out._generation = Store::instance().itemsGeneration();
    out._stamp = tillsearch::storeItemsStamp();
    out._positions = std::move(positions);
    return out;
}

const Item* ShownItems::at(qsizetype i) const {
    if (i < 0 || i >= size()) return nullptr;
    if (!_fromStore) return &_own[i];
    // Replaced by a sync and freed since: nothing rather than whatever stands there now.
    const QList<Item>* base = Store::instance().itemsOf(_generation);
    if (!base) return nullptr;
    const qsizetype p = _positions[i];
    return p >= 0 && p < base->size() ? &(*base)[p] : nullptr;
}

Item ShownItems::value(qsizetype i) const {
    const Item* item = at(i);
    return item ? *item : Item();
}

ShownItems ShownItems::mid(qsizetype from, qsizetype count) const {
    ShownItems out;
    out._fromStore = _fromStore;
    out._generation = _generation;
    out._stamp = _stamp;
    if (_fromStore)
        out._positions = _positions.mid(from, count);
    else
        out._own = _own.mid(from, count);
    return out;
}

QList<Item> ShownItems::toList() const {
    if (!_fromStore) return _own;
    QList<Item> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        if (const Item* item = at(i)) out.append(*item);
    return out;
}

bool ShownItems::sameRows(const ShownItems& other) const {
    if (size() != other.size()) return false;
    if (_fromStore && other._fromStore && _generation == other._generation && _stamp == other._stamp)
        return _positions == other._positions;
    for (qsizetype i = 0; i < size(); ++i) {
        const Item* a = at(i);
        const Item* b = other.at(i);
        if (!a || !b || a->variantId != b->variantId) return false;
    }
    return true;
}

namespace tillsearch {

ItemsStamp storeItemsStamp() {
    static quint64 notices = 0;
    static const bool counting = [] {
        QObject::connect(&Store::instance(), &Notifier::changed, [] { ++notices; });
        return true;
    }();
    (void)counting;
    const QList<Item>& items = Store::instance().items();
    return {items.constData(), items.size(), notices};
}

// ---- SearchBlock ----

SearchBlock::SearchBlock(const QList<Item>& items) {
    qsizetype length = 0;
    for (const Item& item : items) length += item._haystack().size() + 1;
    _text.reserve(length);
    _starts.reserve(items.size());
    for (const Item& item : items) {
        _starts.append(_text.size());
        _text += item._haystack();
        _text += separator;
    }
}

QList<qsizetype> SearchBlock::find(const QString& q) const {
    QList<qsizetype> out;
    const QStringMatcher matcher(q, Qt::CaseSensitive);
    qsizetype from = 0;
    auto first = _starts.cbegin();
    while (from < _text.size()) {
        const qsizetype at = matcher.indexIn(_text, from);
        if (at < 0) break;
        // The item whose text holds the match: the last one starting at or before it. A match
        // never crosses the separator, so it lies wholly inside that item's text.
        first = std::upper_bound(first, _starts.cend(), at);
        const qsizetype item = (first - _starts.cbegin()) - 1;
        out.append(item);
        from = first == _starts.cend() ? _text.size() : *first;
    }
    return out;
}

// ---- matching ----

QList<qsizetype> matchPositions(const QList<Item>& items, const QString& query, const std::optional<QString>& category,
                                const QList<qsizetype>* among, const SearchBlock* block) {
    const QString q = query.trimmed().toLower();
    auto inCategory = [&](qsizetype i) { return !category || items[i].category == *category; };
    QList<qsizetype> out;
    // No query and no category: every item, as after each sync rebuilt the items. One list of
    // every position is shared by all such results (the UI thread's alone): a fresh one of a
    // hundred thousand positions each time cost milliseconds of page faults.
    if (q.isEmpty() && !category && !among) {
        static QList<qsizetype> every;
        if (every.size() != items.size()) {
            every = QList<qsizetype>(items.size());
            std::iota(every.begin(), every.end(), qsizetype(0));
        }
        return every;
    }
    // The block is matched in one pass over contiguous text; it beats trying the items one by one
    // unless few are left to try.
    const bool wholeBlock = block && !q.isEmpty() && !q.contains(SearchBlock::separator) &&
                            (!among || among->size() * 4 > items.size());
    if (wholeBlock) {
        for (qsizetype i : block->find(q))
            if (i < items.size() && inCategory(i)) out.append(i);
        return out;
    }
    const QStringMatcher matcher(q, Qt::CaseSensitive);
    auto take = [&](qsizetype i) {
        if (i < 0 || i >= items.size() || !inCategory(i)) return;
        if (!q.isEmpty() && matcher.indexIn(items[i]._haystack()) < 0) return;
        out.append(i);
    };
    if (among) {
        out.reserve(among->size());
        for (qsizetype i : *among) take(i);
    } else {
        for (qsizetype i = 0; i < items.size(); ++i) take(i);
    }
    return out;
}

CategoryIndex categoryIndexOf(const QList<Item>& items) {
    return itemCategoriesOf(items);
}

const CategoryIndex& storeCategories() {
    return Store::instance().itemCategories();
}

const SearchBlock& storeSearchBlock() {
    static ItemsStamp stamp;
    static SearchBlock block;
    const ItemsStamp now = storeItemsStamp();
    if (now != stamp) {
        block = SearchBlock(Store::instance().items());
        stamp = now;
    }
    return block;
}

} // namespace tillsearch

} // namespace kestrova
