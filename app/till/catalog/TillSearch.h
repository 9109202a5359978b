#pragma once

// The till's search and barcode entry: which items the catalog pane shows for the typed text and
// the chosen category, and what Enter in the search field does (a scanner types the code and
// ends it with Enter, so a scan arrives here too).

#include "core/Item.h"
#include "till/catalog/ItemSelection.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

namespace tillsearch {

// The text as the search compares it: trimmed and lower-cased, nothing else folded.
QString normalizedQuery(const QString& text);

// The items in their order whose category is `category` (exact, case-sensitive) when one is
// chosen, and whose search text contains the normalised query (all of them for an empty one).
// Services are included and there is no limit.
QList<Item> filterItems(const QList<Item>& items, const QString& query, const std::optional<QString>& category);

// The distinct category names of the items (those without one add nothing), in plain
// character-code order.
QStringList categoriesOf(const QList<Item>& items);

// Of the items a code lookup answered: the first whose barcode or SKU equals the code, else the
// only one when there is exactly one.
std::optional<Item> chooseForCode(const QList<Item>& items, const QString& code);

// Asks the service for the products that carry `code` (GET "/products" with "barcode", past the
// cache: without an answer it fails at once with status 0) and chooses among their items.
// Raises ApiException.
QCoro::Task<std::optional<Item>> lookupCode(QString code);

// The system's click that confirms a scanned code. Tests replace it to observe it; an empty
// function restores the default.
void playClick();
void setClickForTests(std::function<void()> click);

} // namespace tillsearch

// The search state of the till screen: the stored query, the chosen category, and the submit of
// the search field. `add` puts an item into the cart (the till passes Cart.add of the till's
// cart); it is also called when an online lookup ends after the screen has gone, so it must not
// refer to the screen.
class TillSearch {
public:
    using AddFn = std::function<void(const Item&, double)>;

    enum class Submitted {
        Code,    // a catalog barcode or SKU: added, with the click
        Single,  // the only item of the filtered list: added
        Lookup,  // nothing here: the service is asked (not awaited)
        Nothing, // several items, or an empty field with no single item
    };

    explicit TillSearch(AddFn add);

    const QString& query() const { return _query; }
    void setQuery(const QString& text) { _query = text; }
    const std::optional<QString>& category() const { return _category; }
    void setCategory(std::optional<QString> category) { _category = std::move(category); }

    // Store's items filtered by the stored query and category: their positions in Store's items,
    // the same as items to show, and a copy of them. The results of the last few queries are
    // kept until the items or the category change.
    QList<qsizetype> positions() const;
    ShownItems shown() const;
    QList<Item> filtered() const;
    // The category names of all of Store's items, kept until the items change.
    static QStringList categories();

    // Enter in the search field with `text`: a code match, else the single filtered item, else an
    // online lookup when nothing matches and the text is not blank. The stored query becomes
    // empty; the pane empties and refocuses the field. The red toast of a failed lookup goes to
    // `context` and only while it exists.
    Submitted submit(const QString& text, QWidget* context);

    // The online lookup of a code nothing local matched: the item found is added and Store syncs
    // (not awaited) so that it learns the product; otherwise the toast "not_found: code".
    static QCoro::Task<> lookupOnline(QString code, AddFn add, QPointer<QWidget> context);

private:
    struct Result {
        QString query; // normalised
        QList<qsizetype> positions;
    };
    static constexpr qsizetype keptResults = 32;

    AddFn _add;
    QString _query;
    std::optional<QString> _category;
    // What earlier queries selected from the items of `_stamp` in `_resultsCategory`, the most
    // recent last.
    mutable ItemsStamp _stamp;
    mutable std::optional<QString> _resultsCategory;
    mutable QList<Result> _results;
};

} // namespace kestrova
