#include "till/catalog/TillSearch.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>

namespace kestrova {

namespace tillsearch {

namespace {

std::function<void()>& _click() {
    static std::function<void()> fn;
    return fn;
}

} // namespace

QString normalizedQuery(const QString& text) {
    return text.trimmed().toLower();
}

QList<Item> filterItems(const QList<Item>& items, const QString& query, const std::optional<QString>& category) {
    const QString q = normalizedQuery(query);
    // One matcher for the whole walk: QString::contains would build its skip table again for
    // every item.
    const QStringMatcher matcher(q, Qt::CaseSensitive);
    // The matches are gathered as positions first and the items copied once into a list of the
    // exact size: growing a list of items step by step copies every item again at each step.
    QList<qsizetype> hits;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (category && item.category != *category) continue;
        if (!q.isEmpty() && matcher.indexIn(item._haystack()) < 0) continue;
        hits.append(i);
    }
    QList<Item> out;
    out.reserve(hits.size());
    for (qsizetype i : hits)
        out.append(items[i]);
    return out;
}

QStringList categoriesOf(const QList<Item>& items) {
    QSet<QString> seen;
    QStringList out;
    for (const Item& item : items) {
        if (item.category.isEmpty() || seen.contains(item.category)) continue;
        seen.insert(item.category);
        out.append(item.category);
    }
    // QString's operator< compares UTF-16 code units: plain character-code order.
    std::sort(out.begin(), out.end());
    return out;
}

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

QList<Item> TillSearch::filtered() const {
    return tillsearch::filterItems(Store::instance().items(), _query, _category);
}

QStringList TillSearch::categories() {
    return tillsearch::categoriesOf(Store::instance().items());
}

TillSearch::Submitted TillSearch::submit(const QString& text, QWidget* context) {
    const QString code = text.trimmed();
    Submitted what = Submitted::Nothing;
    if (const std::optional<Item> match = Store::instance().byBarcode(code)) {
        _add(*match, 1);
        tillsearch::playClick();
        what = Submitted::Code;
    } else {
        const QList<Item> list = filtered();
        if (list.size() == 1) {
            _add(list.first(), 1);
            what = Submitted::Single;
        } else if (list.isEmpty() && !code.isEmpty()) {
            spawn(lookupOnline(code, _add, QPointer<QWidget>(context)), QStringLiteral("barcode lookup"));
            what = Submitted::Lookup;
        }
    }
    _query.clear();
    return what;
}

QCoro::Task<> TillSearch::lookupOnline(QString code, AddFn add, QPointer<QWidget> context) {
    std::optional<Item> found;
    try {
        auto lookup = tillsearch::lookupCode(code);
        found = co_await std::move(lookup);
    } catch (const ApiException&) {
        found.reset();
    }
    if (found) {
        add(*found, 1);
        spawn(Store::instance().sync(), QStringLiteral("store sync after a barcode lookup"));
        co_return;
    }
    if (context) toast(context, kestrova::tr("not_found") + QStringLiteral(": ") + code, true);
}

} // namespace kestrova
