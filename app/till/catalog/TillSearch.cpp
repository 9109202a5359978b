/*
 * Turns typed or scanned text into items for the cart. The free functions normalise a query, match
 * items and ask the service about a code; TillSearch keeps the query, the category and recent
 * results on top of them. submit() tries Store's barcodes first, then the filtered list, and
 * starts lookupOnline() when both come up empty. positions() underlies shown(), which filtered()
 * and submit() use, and its kept results are valid for one state of the items and one category.
 */
#include "till/catalog/TillSearch.h"

#include "trade/TillShop.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace kestrova {

namespace tillsearch {

namespace {

// Hands out a reference to one function object, so that setClickForTests() and playClick() work on
// the same one. It starts empty, which playClick() takes as the default beep.
std::function<void()>& _click() {
    static std::function<void()> fn;
    return fn;
}

} // namespace

QString normalizedQuery(const QString& text) {
    return text.trimmed().toLower();
}

QList<Item> filterItems(const QList<Item>& items, const QString& query, const std::optional<QString>& category) {
    const QList<qsizetype> hits = matchPositions(items, query, category);
    QList<Item> out;
    out.reserve(hits.size());
    for (qsizetype i : hits)
        out.append(items[i]);
    return out;
}

QStringList categoriesOf(const QList<Item>& items) {
    return categoryIndexOf(items).names;
}

// The comparison is exact, case included, and a full pass comes before the fallback. Two items of
// which neither carries the code give nothing, while a single item is taken even if its codes
// differ.
std::optional<Item> chooseForCode(const QList<Item>& items, const QString& code) {
    for (const Item& item : items)
        if (item.barcode == code || item.sku == code) return item;
    if (items.size() == 1) return items.first();
    return std::nullopt;
}

QCoro::Task<std::optional<Item>> lookupCode(QString code) {
    const QJsonObject query{{QStringLiteral("barcode"), code}};
    auto request = Api::instance().get(QStringLiteral("/products"), query, false);
    const QJsonValue answer = co_await std::move(request);
    // Both a bare array and an object with the rows under "data" are accepted. Another shape
    // becomes an empty array and ends as nullopt.
    const QJsonArray rows = answer.isArray() ? answer.toArray() : answer.toObject().value("data").toArray();
    QList<Item> items;
    for (const QJsonValue& row : rows)
        items.append(itemsFromProduct(row.toObject()));
    std::optional<Item> chosen = chooseForCode(items, code);
    co_return chosen;
}

void playClick() {
    if (_click())
        _click()();
    else
        QApplication::beep();
}

void setClickForTests(std::function<void()> click) {
    _click() = std::move(click);
}

} // namespace tillsearch

TillSearch::TillSearch(AddFn add) : _add(std::move(add)) {}

QList<qsizetype> TillSearch::positions() const {
    const ItemsStamp stamp = tillsearch::storeItemsStamp();
    // The query is not part of this check because each kept result carries its own; a new stamp or
    // category makes all of them useless at once.
    if (stamp != _stamp || _category != _resultsCategory) {
        _results.clear();
        _stamp = stamp;
        _resultsCategory = _category;
    }
    const QString q = tillsearch::normalizedQuery(_query);
    for (qsizetype i = 0; i < _results.size(); ++i) {
        if (_results[i].query != q) continue;
        // A reused result moves to the end, so the removal at the front below drops the one unused
        // for longest.
        _results.move(i, _results.size() - 1);
        return _results.last().positions;
    }
    // The narrowest earlier result of a query that this one contains holds every item this one
    // can select: typing on only tries those, and a backspace finds its result above.
    const Result* narrowest = nullptr;
    for (const Result& r : _results)
        if (q.contains(r.query) && (!narrowest || r.positions.size() < narrowest->positions.size())) narrowest = &r;
    const QList<Item>& items = Store::instance().items();
    // The joined search texts only when many items are to be tried (built once per change of
    // the items, not for an empty query or a narrow result).
    const bool many = !q.isEmpty() && (!narrowest || narrowest->positions.size() * 4 > items.size());
    // `narrowest` points into _results, so matching must finish before the removal and the append
    // below. With 1000 items, an earlier result of 300 positions (300 * 4 > 1000) brings in the
    // joined texts, one of 250 does not.
    Result r{q, tillsearch::matchPositions(items, q, _category, narrowest ? &narrowest->positions : nullptr,
                                           many ? &tillsearch::storeSearchBlock() : nullptr)};
    if (_results.size() >= keptResults) _results.removeFirst();
    _results.append(std::move(r));
    return _results.last().positions;
}

ShownItems TillSearch::shown() const {
    return ShownItems::ofStore(positions());
}

QList<Item> TillSearch::filtered() const {
    return shown().toList();
}

QStringList TillSearch::categories() {
    return tillsearch::storeCategories().names;
}

TillSearch::Submitted TillSearch::submit(const QString& text, QWidget* context) {
    const QString code = text.trimmed();
    Submitted what = Submitted::Nothing;
    if (const std::optional<Item> match = Store::instance().byBarcode(code)) {
        _add(*match, 1);
        tillsearch::playClick();
        what = Submitted::Code;
    } else {
        // The list follows the stored query and category, not `text`, so the query must still be
        // in place here and is cleared at the end.
        const ShownItems list = shown();
        if (list.size() == 1) {
            _add(list.value(0), 1);
            what = Submitted::Single;
        } else if (list.isEmpty() && !code.isEmpty()) {
            // The lookup gets its own copy of _add, since it may outlive this object.
            spawn(lookupOnline(code, _add, QPointer<QWidget>(context)), QStringLiteral("barcode lookup"));
            what = Submitted::Lookup;
        }
    }
    _query.clear();
    return what;
}

QCoro::Task<> TillSearch::lookupOnline(QString code, AddFn add, QPointer<QWidget> context) {
    // The code was scanned in this shop: an answer that comes after a switch to another shop (or a
    // sign-out) belongs to no cart of the next one.
    const tillshop::Key shop = tillshop::current();
    std::optional<Item> found;
    try {
        auto lookup = tillsearch::lookupCode(code);
        found = co_await std::move(lookup);
    } catch (const ApiException&) {
        // A failed request ends like an unknown code: with the toast.
        found.reset();
    }
    if (!tillshop::live(shop)) co_return;
    if (found) {
        add(*found, 1);
        spawn(Store::instance().sync(), QStringLiteral("store sync after a barcode lookup"));
        co_return;
    }
    if (context) toast(context, kestrova::tr("not_found") + QStringLiteral(": ") + code, true);
}

} // namespace kestrova
