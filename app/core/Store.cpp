// Store: the shop data, its document "catalog" and the sync. The outboxes are in StoreOutbox.cpp.
#include "core/Ids.h"
#include "core/Store.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Session.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <vector>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _catalog = u"catalog"_s;

QString _localTime(const QDateTime& t) {
    return t.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

} // namespace

Store::Store() {
    // After a good sync the working set is prefetched for offline use (at most once in 300 s).
    afterSync = [] {
        if (!Offline::instance().warmUpDue()) return;
        spawn(Offline::instance().warmUp(Session::instance().isFlowerShop(), Session::instance().locationId()),
              u"cache warm-up"_s);
    };
    _timer.setInterval(syncIntervalMs);
    connect(&_timer, &QTimer::timeout, this, [this] { spawn(sync(), u"store sync"_s); });
}

Store& Store::instance() {
    // Never destroyed: syncs and flushes may still complete while the process winds down.
    static Store* one = new Store();
    return *one;
}

void Store::resetForTests() {
    Store& s = instance();
    s._timer.stop();
    ++s._shopGeneration;
    ++s._epoch;
    ++s._syncRun;
    s._syncFlight.reset();
    s._flushFlight.reset();
    s._sendNotBefore = 0;
    s._products.clear();
    s._items.clear();
    s._itemOfVariant.clear();
    s._paymentMethods.clear();
    s._locations.clear();
    s._customers.clear();
    s._bouquets.clear();
    s._orgSettings = {};
    s._shift.reset();
    s._syncedAt.reset();
    s._online = true;
    s._syncing = false;
    s._authExpired = false;
    s._outbox.clear();
    s._rejected.clear();
    s._customerOutbox.clear();
    s._clearHooks.clear();
    s.afterSync = nullptr;
}

// ---------- small helpers ----------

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

void Store::_rebuildItems() {
    QList<Item> all;
    for (const QJsonObject& p : _products)
        all.append(itemsFromProduct(p));
    // Sorted by the lower-case title, compared code unit by code unit; the keys are made once.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i)
        keys.emplace_back(all.at(i).title().toLower(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Item> sorted;
    sorted.reserve(all.size());
    for (const auto& k : keys)
        sorted.append(std::move(all[k.second]));
    _items = std::move(sorted);

    _itemOfVariant.clear();
    _itemOfVariant.reserve(_items.size());
    // Backwards, so that the first item of a variant is the one kept.
    for (qsizetype i = _items.size() - 1; i >= 0; --i)
        _itemOfVariant.insert(_items.at(i).variantId, i);

    // The sales still waiting for the service already left the local stock; another shop's
    // sales do not touch this shop's stock.
    for (const QJsonObject& entry : _outbox)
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

QJsonObject Store::_catalogDocument() const {
    return QJsonObject{
        {u"products"_s, arrayOf(_products)},
        {u"paymentMethods"_s, arrayOf(_paymentMethods)},
        {u"locations"_s, arrayOf(_locations)},
        {u"customers"_s, arrayOf(_customers)},
        {u"bouquets"_s, arrayOf(_bouquets)},
        {u"orgSettings"_s, _orgSettings},
        {u"shift"_s, _shift ? QJsonValue(*_shift) : QJsonValue(QJsonValue::Null)},
        {u"syncedAt"_s, _syncedAt ? QJsonValue(_localTime(*_syncedAt)) : QJsonValue(QJsonValue::Null)},
    };
}

QCoro::Task<> Store::_load() {
    const QJsonValue file = co_await Disk::read(_catalog);
    const bool haveCatalog = file.isObject();
    if (haveCatalog) {
        const QJsonObject doc = file.toObject();
        _products = objectsOf(doc.value("products"));
        _paymentMethods = objectsOf(doc.value("paymentMethods"));
        _locations = objectsOf(doc.value("locations"));
        _customers = objectsOf(doc.value("customers"));
        _bouquets = objectsOf(doc.value("bouquets"));
        _orgSettings = doc.value("orgSettings").toObject();
        if (doc.value("shift").isObject())
            _shift = doc.value("shift").toObject();
        else
            _shift.reset();
        _syncedAt = parseDate(doc.value("syncedAt"));
    }
    const QList<QJsonObject> outbox = objectsOf(co_await Disk::read(u"outbox"_s));
    _rejected = objectsOf(co_await Disk::read(u"rejected"_s));
    // A sale in both was refused and set aside, and the run ended before "outbox" was written
    // without it (or a retry ended before "rejected" was): it stays set aside, neither sent a
    // second time nor lost.
    QSet<QString> setAside;
    for (const QJsonObject& r : std::as_const(_rejected))
        setAside.insert(r.value("clientId").toString());
    _outbox.clear();
    bool both = false;
    for (const QJsonObject& e : outbox) {
        if (!e.contains("_kind") && setAside.contains(e.value("clientId").toString()))
            both = true;
        else
            _outbox << e;
    }
    if (both) {
        try {
            co_await _writeOutbox();
        } catch (const DiskError& e) {
            // Held in memory all the same; the next change writes the file.
            qWarning().noquote() << "store load: the outbox file stays as it was:" << e.what();
        }
    }
    _customerOutbox = objectsOf(co_await Disk::read(u"customer_outbox"_s));
    if (haveCatalog) _rebuildItems();
    notify();
}

QCoro::Task<> Store::_saveShift() {
    const QJsonValue file = co_await Disk::read(_catalog);
    // Without a catalog the shift lives in memory until the next sync writes the document.
    if (!file.isObject()) co_return;
    QJsonObject doc = file.toObject();
    doc.insert(u"shift"_s, _shift ? QJsonValue(*_shift) : QJsonValue(QJsonValue::Null));
    co_await Disk::write(_catalog, doc);
}

// ---------- life cycle ----------

QCoro::Task<> Store::start() {
    co_await Offline::instance().load();
    co_await _load();
    _timer.start(syncIntervalMs);
    spawn(sync(), u"store sync"_s);
}

void Store::stop() {
    _timer.stop();
}

QCoro::Task<> Store::sync() {
    // A sync still running for a shop that has been left is not joined: it ends without
    // effect, and the new shop gets a sync of its own.
    auto run = _syncFlight.run(_key(), [this] { return _sync(); });
    co_await std::move(run);
}

void Store::_endSync(quint64 run) {
    // Only the latest sync clears the flag: an older one left behind by a change of shop
    // must not hide the one that runs now.
    if (run != _syncRun) return;
    _syncing = false;
    notify();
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
        const QJsonArray productRows = co_await products;
        const QJsonArray methodRows = co_await methods;
        const QJsonArray locationRows = co_await locations;
        const QJsonArray customerRows = co_await customers;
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

        _products = objectsOf(productRows);
        _paymentMethods = objectsOf(methodRows);
        _locations = objectsOf(locationRows);

        co_await _ensureLocation(key);
        if (_current(key)) co_await _loadShift(key);
        if (!_current(key)) {
            _endSync(run);
            co_return;
        }

        QList<QJsonObject> rows;
        for (const QJsonObject& c : _customerOutbox) {
            if (!ofSignedInShop(c)) continue;
            QJsonObject local{{u"id"_s, c.value("clientId")}, {u"name"_s, c.value("name")}};
            if (c.contains("phone")) local.insert(u"phone"_s, c.value("phone"));
            local.insert(u"_local"_s, true);
            rows << local;
        }
        rows.append(objectsOf(customerRows));
        _customers = rows;

        _syncedAt = Clock::now();
        _online = true;
        _authExpired = false;
        _rebuildItems();
        co_await Disk::write(_catalog, _catalogDocument());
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
    // A copy: a hook may register another one.
    const QList<ClearHook> hooks = _clearHooks;
    for (const ClearHook& hook : hooks)
        co_await hook();
    stop();
    // What is still running for this shop writes nothing back from now on.
    ++_shopGeneration;
    ++_syncRun;
    _syncing = false;
    _products.clear();
    _items.clear();
    _itemOfVariant.clear();
    _paymentMethods.clear();
    _locations.clear();
    _customers.clear();
    _bouquets.clear();
    _syncedAt.reset();
    co_await Disk::remove(_catalog);
    co_await Offline::instance().clearCache();
    notify();
}

} // namespace kestrova
