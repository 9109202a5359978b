// Store: the shop data, its document "catalog" and the sync. The outboxes are in StoreOutbox.cpp.
#include "core/Ids.h"
#include "core/Store.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/MemoryTrim.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Worker.h"

#include <QMetaObject>
#include <QSet>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _catalog = u"catalog"_s;

QString _localTime(const QDateTime& t) {
    return t.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

// The catalog document's text: the rest of it with the products' text spliced in as they are.
QByteArray _catalogJson(const QJsonObject& rest, const QByteArray& products) {
    QByteArray out = compactJson(rest);
    const QByteArray head = "\"products\":" + (products.isEmpty() ? QByteArray("[]") : products);
    out.insert(1, rest.isEmpty() ? head : head + ',');
    return out;
}

// What the worker reads from the document at start.
struct StoreLoaded {
    bool present = false;
    QByteArray products;
    QJsonObject rest;
    // Taken apart from `rest` on the worker too: twenty thousand customers are not nothing.
    QList<QJsonObject> paymentMethods, locations, customers, bouquets;
};

} // namespace

Store::Store() {
    // After a good sync the working set is prefetched for offline use (at most once in 300 s).
    afterSync = [] {
        if (!Offline::instance().warmUpDue()) return;
        spawn(Offline::instance().warmUp(Session::instance().isFlowerShop(), Session::instance().locationId()),
              u"cache warm-up"_s);
    };
    _timer.setInterval(syncIntervalMs);
    connect(&_timer, &QTimer::timeout, this, [this] { spawn(_kickSync(), u"store sync"_s); });
    connect(&Offline::instance(), &Offline::changed, this, [this] { _onReachability(); });
}

void Store::_onReachability() {
    const bool reachable = Offline::instance().reachable();
    if (reachable == _reachableSeen) return;
    _reachableSeen = reachable;
    if (!reachable) return;
    // The service answers again: what waited for the network is sent now rather than at the next
    // sync, and its success takes the offline mark away.
    if (Api::instance().hasToken() && (!_outbox.isEmpty() || !_customerOutbox.isEmpty()))
        spawn(_kick(), u"store flush"_s);
}

Store& Store::instance() {
    // Never destroyed: syncs and flushes may still complete while the process winds down.
    static Store* one = new Store();
    return *one;
}

void Store::resetForTests() {
    Store& s = instance();
    // A document write still under way belongs to the old state's folder.
    _worker().waitForDone();
    s._timer.stop();
    ++s._shopGeneration;
    ++s._epoch;
    ++s._syncRun;
    s._syncFlight.reset();
    s._flushFlight.reset();
    s._outboxLoad.reset();
    s._shiftKeys.clear();
    s._sendNotBefore = 0;
    s._productRows.clear();
    s._productsParsed.reset();
    s._items.clear();
    s._previousItems.clear();
    s._previousHeld = false;
    ++s._itemsGeneration;
    s._itemOfVariant.clear();
    s._categories = {};
    s._itemsExact = false;
    s._paymentMethods.clear();
    s._locations.clear();
    s._customers.clear();
    s._bouquets.clear();
    s._orgSettings = {};
    s._shift.reset();
    s._syncedAt.reset();
    s._loading = false;
    s._online = true;
    s._reachableSeen = Offline::instance().reachable();
    s._syncing = false;
    s._authExpired = false;
    s._outbox.clear();
    s._rejected.clear();
    s._customerOutbox.clear();
    s._sentSales.clear();
    s._outboxFile.clear();
    s._outboxFileCount = -1;
    s._clearHooks.clear();
    s.afterSync = nullptr;
}

// ---------- small helpers ----------

QThreadPool& Store::_worker() {
    // One thread: the document's reads and writes run in the order they were asked for.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

void Store::_notifySoon() {
    if (_notifyPosted) return;
    _notifyPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _notifyPosted = false;
            notify();
        },
        Qt::QueuedConnection);
}

const QList<QJsonObject>& Store::products() const {
    if (!_productsParsed) _productsParsed = objectsOf(parseJson(_productRows.isEmpty() ? QByteArray("[]") : _productRows));
    return *_productsParsed;
}

Store::ShopKey Store::_key() const {
    return ShopKey{Session::instance().generation(), _shopGeneration};
}

QString Store::_utcNow() {
    return Clock::nowUtc().toString(Qt::ISODateWithMs);
}

void Store::clearAuthExpired() {
    if (!_authExpired) return;
    _authExpired = false;
    notify();
}

// ---------- lookups ----------

std::optional<Item> Store::byVariant(const QString& variantId) const {
    const auto it = _itemOfVariant.constFind(variantId);
    if (it == _itemOfVariant.constEnd()) return std::nullopt;
    return _items.at(*it);
}

std::optional<Item> Store::byBarcode(const QString& code) const {
    const QString c = code.trimmed();
    if (c.isEmpty()) return std::nullopt;
    for (const Item& item : _items)
        if (item.barcode == c || item.sku == c) return item;
    return std::nullopt;
}

QList<QJsonObject> Store::activePaymentMethods() const {
    QList<QJsonObject> out;
    for (const QJsonObject& m : _paymentMethods)
        if (m.value("isActive") != QJsonValue(false)) out << m;
    return out;
}

// ---------- items ----------

Store::BuiltItems Store::_buildItems(const QJsonArray& products) {
    QList<Item> all;
    for (const QJsonValue& p : products)
        if (p.isObject()) all.append(itemsFromProduct(p.toObject()));
    // Sorted by the lower-case title, compared code unit by code unit; the keys are made once.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i)
        keys.emplace_back(all.at(i).title().toLower(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    BuiltItems out;
    out.items.reserve(all.size());
    for (const auto& k : keys)
        out.items.append(std::move(all[k.second]));

    out.ofVariant.reserve(out.items.size());
    // Backwards, so that the first item of a variant is the one kept.
    for (qsizetype i = out.items.size() - 1; i >= 0; --i)
        out.ofVariant.insert(out.items.at(i).variantId, i);
    out.categories = itemCategoriesOf(out.items);
    return out;
}

namespace {

// Freeing twenty thousand items is work of its own: the worker does it, and hands the pages back,
// so that the process does not keep the size of both catalogs after a change.
template <typename T> void _freeOn(QThreadPool& worker, T old, qsizetype items) {
    worker.start([old = std::move(old), items]() mutable {
        old = {};
#ifdef __GLIBC__
        if (items > 1000) malloc_trim(0);
#else
        (void)items;
#endif
    });
}

} // namespace

void Store::_setItems(BuiltItems built) {
    std::swap(_items, built.items);
    std::swap(_itemOfVariant, built.ofVariant);
    std::swap(_categories, built.categories);
    // What the till drew from the old items stays readable until its views have rebuilt from the
    // new ones (they do on the notice that follows): a tap meanwhile is the item it was drawn as.
    // The turn after, the old items go to the worker to be freed.
    ++_itemsGeneration;
    if (!_previousItems.isEmpty()) _freeOn(_worker(), std::move(_previousItems), 0);
    _previousItems = built.items;
    _previousHeld = true;
    QMetaObject::invokeMethod(
        this,
        [this, generation = _itemsGeneration] {
            if (generation != _itemsGeneration) return; // replaced again meanwhile: that one frees them
            _previousHeld = false;
            if (_previousItems.isEmpty()) return;
            const qsizetype count = _previousItems.size();
            _freeOn(_worker(), std::exchange(_previousItems, {}), count);
        },
        Qt::QueuedConnection);
    _freeOn(_worker(), std::move(built.ofVariant), 0);
    _freeOn(_worker(), std::move(built.categories), 0);
    _itemsExact = true;
    // The sales still waiting for the service already left the local stock; another shop's
    // sales do not touch this shop's stock.
    for (const QJsonObject& entry : std::as_const(_outbox))
        if (ofSignedInShop(entry)) _applySale(entry);
}

void Store::_applySale(const QJsonObject& sale) {
    const QJsonValue lines = sale.value("items");
    if (!lines.isArray()) return;
    const QString location = idText(sale.value("locationId"));
    for (const QJsonValue& lv : lines.toArray()) {
        const QJsonObject line = lv.toObject();
        const auto it = _itemOfVariant.constFind(idText(line.value("variantId")));
        if (it == _itemOfVariant.constEnd()) continue;
        Item& item = _items[*it];
        if (item.isService) continue;
        item.stock.insert(location, item.stock.value(location, 0) - asNum(line.value("quantity")));
    }
}

// ---------- the catalog document ----------

namespace {

// The shop's lists as they are at one moment; they share their data with Store's until it changes
// them, so that the document is made from them on the worker.
struct CatalogRest {
    QList<QJsonObject> paymentMethods, locations, customers, bouquets;
    QJsonObject orgSettings;
    QJsonValue shift, syncedAt;

    QJsonObject json() const {
        return QJsonObject{
            {u"paymentMethods"_s, arrayOf(paymentMethods)},
            {u"locations"_s, arrayOf(locations)},
            {u"customers"_s, arrayOf(customers)},
            {u"bouquets"_s, arrayOf(bouquets)},
            {u"orgSettings"_s, orgSettings},
            {u"shift"_s, shift},
            {u"syncedAt"_s, syncedAt},
        };
    }
};

} // namespace

QCoro::Task<> Store::_writeCatalog() {
    // Twenty thousand customers are a document of their own: it is made and written on the worker.
    CatalogRest rest{_paymentMethods,
                     _locations,
                     _customers,
                     _bouquets,
                     _orgSettings,
                     _shift ? QJsonValue(*_shift) : QJsonValue(QJsonValue::Null),
                     _syncedAt ? QJsonValue(_localTime(*_syncedAt)) : QJsonValue(QJsonValue::Null)};
    // Made apart from the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    auto writing = onWorker(_worker(), [rest = std::move(rest), products = _productRows] {
        Disk::writeJsonNow(_catalog, _catalogJson(rest.json(), products));
    });
    co_await std::move(writing);
}

QCoro::Task<> Store::_load() {
    const quint64 epoch = _epoch;
    const ShopKey key = _key();
    // Read, parsed and built on the worker: the till paints meanwhile and fills in on the notice.
    auto reading = onWorker(_worker(), [] {
        std::pair<StoreLoaded, BuiltItems> out;
        const QJsonValue file = Disk::readNow(_catalog);
        if (!file.isObject()) return out;
        QJsonObject doc = file.toObject();
        const QJsonArray products = doc.value("products").toArray();
        doc.remove(u"products"_s);
        out.first.present = true;
        out.first.products = compactJson(products);
        out.first.paymentMethods = objectsOf(doc.value("paymentMethods"));
        out.first.locations = objectsOf(doc.value("locations"));
        out.first.customers = objectsOf(doc.value("customers"));
        out.first.bouquets = objectsOf(doc.value("bouquets"));
        doc.remove(u"customers"_s);
        out.first.rest = doc;
        out.second = _buildItems(products);
        return out;
    });
    auto [loaded, built] = co_await std::move(reading);
    // Reset meanwhile: this load belongs to a state that is gone.
    if (epoch != _epoch) co_return;
    const bool haveCatalog = loaded.present && _current(key);
    if (haveCatalog) {
        const QJsonObject& doc = loaded.rest;
        _productRows = std::move(loaded.products);
        _productsParsed.reset();
        _paymentMethods = std::move(loaded.paymentMethods);
        _locations = std::move(loaded.locations);
        _freeOn(_worker(), std::exchange(_customers, std::move(loaded.customers)), 0);
        _bouquets = std::move(loaded.bouquets);
        _orgSettings = doc.value("orgSettings").toObject();
        if (doc.value("shift").isObject())
            _shift = doc.value("shift").toObject();
        else
            _shift.reset();
        _syncedAt = parseDate(doc.value("syncedAt"));
    }
    co_await _outboxesRead();
    if (epoch != _epoch) co_return;
    if (haveCatalog) _setItems(std::move(built));
    _loading = false;
    notify();
}

QCoro::Task<> Store::_saveShift() {
    // On the worker, after any write of the document asked for before.
    auto writing = onWorker(_worker(), [shift = _shift ? QJsonValue(*_shift) : QJsonValue(QJsonValue::Null)] {
        const QJsonValue file = Disk::readNow(_catalog);
        // Without a catalog the shift lives in memory until the next sync writes the document.
        if (!file.isObject()) return;
        QJsonObject doc = file.toObject();
        doc.insert(u"shift"_s, shift);
        Disk::writeNow(_catalog, doc);
    });
    co_await std::move(writing);
}

// ---------- life cycle ----------

QCoro::Task<> Store::start() {
    const quint64 epoch = _epoch;
    // Set before the first await: the till built right after this call shows that it loads.
    _loading = true;
    struct Loaded {
        Store* store;
        quint64 epoch;
        ~Loaded() {
            if (epoch != store->_epoch || !store->_loading) return;
            store->_loading = false;
            store->_notifySoon();
        }
    } loaded{this, epoch};
    // The write queue and the document are read side by side: the items do not wait for the cache.
    QCoro::Task<> offline = Offline::instance().load();
    QCoro::Task<> document = _load();
    co_await std::move(document);
    co_await std::move(offline);
    if (epoch != _epoch) co_return;
    _timer.start(syncIntervalMs);
    spawn(_kickSync(), u"store sync"_s);
}

void Store::stop() {
    _timer.stop();
}

QCoro::Task<> Store::sync() {
    // A sync still running for a shop that has been left is not joined: it ends without
    // effect, and the new shop gets a sync of its own.
    auto run = _syncFlight.runFresh(_key(), [this] { return _sync(); });
    co_await std::move(run);
}

QCoro::Task<> Store::_kickSync() {
    auto run = _syncFlight.run(_key(), [this] { return _sync(); });
    co_await std::move(run);
}

void Store::_endSync(quint64 run) {
    // Only the latest sync clears the flag: an older one left behind by a change of shop
    // must not hide the one that runs now.
    if (run != _syncRun) return;
    _syncing = false;
    notify();
    // The lists the sync replaced have been freed: their memory goes back once things are quiet.
    MemoryTrim::instance().settled();
}

QCoro::Task<> Store::_sync() {
    Api& api = Api::instance();
    if (!api.hasToken()) co_return;
    const ShopKey key = _key();
    const quint64 run = ++_syncRun;
    _syncing = true;
    notify();
    try {
        co_await flush();
        if (!_current(key)) {
            _endSync(run);
            co_return;
        }

        // The five lists side by side, past the cache; bouquet listings only for flower shops.
        const bool flowers = Session::instance().isFlowerShop();
        QCoro::Task<QJsonArray> products = api.all(u"/products"_s, false);
        QCoro::Task<QJsonArray> methods = api.all(u"/payment-methods"_s, false);
        QCoro::Task<QJsonArray> locations = api.all(u"/locations"_s, false);
        QCoro::Task<QJsonArray> customers = api.all(u"/customers"_s, false);
        std::optional<QCoro::Task<QJsonArray>> listings;
        if (flowers) listings.emplace(api.all(u"/bouquet-listings"_s, false));
        QJsonArray productRows = co_await products;
        const QJsonArray methodRows = co_await methods;
        const QJsonArray locationRows = co_await locations;
        QJsonArray customerRows = co_await customers;
        QJsonArray listingRows;
        if (listings) listingRows = co_await *listings;
        if (!_current(key)) {
            _endSync(run);
            co_return;
        }

        QList<QJsonObject> active;
        for (const QJsonObject& l : objectsOf(listingRows))
            if (l.value("isActive") != QJsonValue(false)) active << l;
        _bouquets = active;

        const QJsonValue org = co_await api.get(u"/organizations/me"_s);
        if (!_current(key)) {
            _endSync(run);
            co_return;
        }
        // No record of the shop is no answer; its empty settings would replace the real ones.
        if (!org.isObject()) throw ApiException(0, u"The shop's record could not be read"_s);
        const QJsonValue settings = org.toObject().value("settings");
        _orgSettings = settings.isObject() ? settings.toObject() : QJsonObject();

        _paymentMethods = objectsOf(methodRows);
        _locations = objectsOf(locationRows);

        co_await _ensureLocation(key);
        if (_current(key)) co_await _loadShift(key);
        if (!_current(key)) {
            _endSync(run);
            co_return;
        }

        // The products' text and, unless the products are the ones the items were built from,
        // new items: made on the worker, swapped in below in one step.
        // The customers too: the ones made at the till and not sent yet first, then the service's.
        QList<QJsonObject> localCustomers;
        for (const QJsonObject& c : _customerOutbox) {
            if (!ofSignedInShop(c)) continue;
            QJsonObject local{{u"id"_s, c.value("clientId")}, {u"name"_s, c.value("name")}};
            if (c.contains("phone")) local.insert(u"phone"_s, c.value("phone"));
            local.insert(u"_local"_s, true);
            localCustomers << local;
        }
        struct Fresh {
            QByteArray products;
            std::optional<BuiltItems> built;
            QList<QJsonObject> customers;
        };
        auto building = onWorker(_worker(), [rows = std::move(productRows), previous = _productRows,
                                             exact = _itemsExact, customers = std::move(customerRows),
                                             local = std::move(localCustomers)]() mutable {
            Fresh out;
            out.products = compactJson(rows);
            if (!exact || out.products != previous) out.built = _buildItems(rows);
            rows = {};
            out.customers = std::move(local);
            out.customers.reserve(out.customers.size() + customers.size());
            for (const QJsonValue& c : std::as_const(customers))
                if (c.isObject()) out.customers << c.toObject();
            customers = {};
            return out;
        });
        Fresh fresh = co_await std::move(building);
        if (!_current(key)) {
            _freeOn(_worker(), std::move(fresh), 0);
            _endSync(run);
            co_return;
        }

        // The old list is freed on the worker.
        _freeOn(_worker(), std::exchange(_customers, std::move(fresh.customers)), 0);

        _syncedAt = Clock::now();
        _online = true;
        _authExpired = false;
        if (fresh.built) {
            // The old text and its parsed rows are freed on the worker: a free of that size on the
            // UI thread first sweeps the heap's small free chunks together.
            _freeOn(_worker(), std::exchange(_productRows, std::move(fresh.products)), 0);
            _freeOn(_worker(), std::exchange(_productsParsed, std::nullopt), 0);
            _setItems(std::move(*fresh.built));
            // At once: the views rebuild from the new items before any tap is read against them.
            notify();
        }
        // The rest (the same text again when the rows did not change) goes the same way.
        _freeOn(_worker(), std::move(fresh), 0);
        co_await _writeCatalog();
        // Left while the document was written: the warm-up would fill the next shop's cache.
        if (!_current(key)) {
            _endSync(run);
            co_return;
        }
        if (afterSync) afterSync();
        _endSync(run);
    } catch (const ApiException& e) {
        // Answers for a shop that has been left change nothing of the new one.
        if (_current(key)) {
            _online = e.status() != 0;
            if (e.status() == 401) _authExpired = true;
        }
        _endSync(run);
    } catch (...) {
        _endSync(run);
        throw;
    }
}

QCoro::Task<> Store::_ensureLocation(ShopKey key) {
    const QString current = Session::instance().locationId();
    for (const QJsonObject& l : _locations)
        if (!current.isEmpty() && idText(l.value("id")) == current) co_return;
    std::optional<QJsonObject> chosen;
    for (const QJsonObject& l : _locations) {
        if (l.value("isActive") == QJsonValue(false)) continue;
        if (l.value("isDefault") == QJsonValue(true)) {
            chosen = l;
            break;
        }
        if (!chosen) chosen = l;
    }
    if (!chosen || !_current(key)) co_return;
    co_await Session::instance().setLocation(idText(chosen->value("id")));
}

QCoro::Task<> Store::_loadShift(ShopKey key) {
    const QString location = Session::instance().locationId();
    if (_orgSettings.value("shiftsEnabled") != QJsonValue(true) || location.isEmpty()) {
        _shift.reset();
        co_return;
    }
    const QJsonObject query{{u"locationId"_s, location}};
    const QJsonValue answer = co_await Api::instance().get(u"/shifts/current"_s, query);
    if (!_current(key)) co_return;
    // The service answers without a shift record (no "id") when none is open there.
    if (answer.isObject() && !idText(answer.toObject().value("id")).isEmpty())
        _shift = answer.toObject();
    else
        _shift.reset();
}

QCoro::Task<> Store::reloadShift() {
    const ShopKey key = _key();
    try {
        co_await _loadShift(key);
        if (!_current(key)) co_return;
        co_await _saveShift();
    } catch (const ApiException&) {
        if (!_current(key)) co_return;
        _shift.reset();
    }
    notify();
}

QCoro::Task<> Store::clearCatalog() {
    // From here on, answers to what was asked for this shop are not applied anywhere: the till's
    // hooks below clear its data, and a request still running must not fill it again.
    Session::instance().nextGeneration();
    // A copy: a hook may register another one. Every hook runs, and the shop's data below goes
    // whatever they do: a hook that fails must not leave this shop's catalog and cache in place
    // for the next one. Its failure then reaches the caller, who does not go on into the next shop.
    const QList<ClearHook> hooks = _clearHooks;
    std::exception_ptr failure;
    for (const ClearHook& hook : hooks) {
        try {
            co_await hook();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    stop();
    // What is still running for this shop writes nothing back from now on.
    ++_shopGeneration;
    ++_syncRun;
    _syncing = false;
    _productRows.clear();
    _productsParsed.reset();
    _setItems({});
    _itemsExact = false;
    _paymentMethods.clear();
    _locations.clear();
    _customers.clear();
    _bouquets.clear();
    _syncedAt.reset();
    // After any write of the document still on the worker.
    try {
        auto removing = onWorker(_worker(), [] { Disk::removeNow(_catalog); });
        co_await std::move(removing);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    try {
        co_await Offline::instance().clearCache();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    notify();
    if (failure) std::rethrow_exception(failure);
}

} // namespace kestrova
