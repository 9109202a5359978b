#pragma once

#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Item.h"
#include "core/Notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>

class QThreadPool;

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrova {

// What the till needs to sell without the network, and the outboxes through which its sales,
// cash-shift operations and new customers reach the service.
//
// Shop data: the products as sellable items with their stock per location, the payment methods,
// the locations, the customers (those made at the till and not yet sent first), the bouquet
// listings of a flower shop, the shop settings and the current cash shift. Kept in the document
// "catalog", refreshed from the service every 120 seconds and on request.
//
// Outboxes: "outbox" (sales and shift operations, oldest first), "rejected" (sales the service
// refused for good) and "customer_outbox". A sale takes effect locally at once and is posted to
// "/sales" later with the same "clientId" at every attempt. Every entry records the shop it was
// made in ("_orgId") and is sent only while that shop is signed in; the entries stay when the
// user leaves the shop.
//
// Leaving a shop moves the shop generation on, and the session generation with it before the
// till's clear hooks run: a sync or a shift request still running for the shop just left writes
// nothing back into Store or into "catalog", and a flush begun for it is not joined by the next
// shop.
//
// A refused sale is written to "rejected" before it leaves "outbox"; a sale found in both at the
// load (the run ended between the two writes, or between those of a retry) stays rejected only.
//
// Notifies after every load, sync, outbox change and change of its flags; after a sale from the
// event loop, so that no screen refreshes inside the till's call.
//
// The catalog is kept once, compactly: the products as the compact JSON text the document holds
// and the items built from them. Reading the document, building the items and writing the
// document happen on Store's worker thread; the UI thread only swaps the results in, after the
// shop checks above.
class Store : public Notifier {
    Q_OBJECT
public:
    // An asynchronous callback that forgets a piece of shop data kept outside Store.
    using ClearHook = std::function<QCoro::Task<>()>;
    // A bouquet listing to assemble and the number of copies wanted.
    using BouquetPair = std::pair<QString, int>;

    static constexpr int syncIntervalMs = 120000;
    static constexpr int saleTimeoutMs = 45000;

    static Store& instance();
    // Back to the start values: no data, no outboxes in memory, no hooks, no timer; work still
    // running for the old state no longer touches the new one.
    static void resetForTests();

    // ---- shop data ----
    // Parsed from the kept text when asked for (the screens read the items).
    const QList<QJsonObject>& products() const;
    const QList<Item>& items() const { return _items; } // sorted by lower-case title
    // Which list of items is current: moves on each time the items are replaced (a change of a
    // stock figure in place keeps it).
    quint64 itemsGeneration() const { return _itemsGeneration; }
    // The items of that generation, while Store holds them: the items now, or the ones they
    // replaced, which views may still be drawn from until the turn after; else none.
    const QList<Item>* itemsOf(quint64 generation) const {
        if (generation == _itemsGeneration) return &_items;
        if (generation + 1 == _itemsGeneration && _previousHeld) return &_previousItems;
        return nullptr;
    }
    // The categories of the items and how many items each holds; counted with the items, so a
    // change of a stock figure keeps them.
    const ItemCategories& itemCategories() const { return _categories; }
    const QList<QJsonObject>& paymentMethods() const { return _paymentMethods; }
    const QList<QJsonObject>& locations() const { return _locations; }
    const QList<QJsonObject>& customers() const { return _customers; }
    const QList<QJsonObject>& bouquets() const { return _bouquets; }
    const QJsonObject& orgSettings() const { return _orgSettings; }
    const std::optional<QJsonObject>& shift() const { return _shift; }
    const std::optional<QDateTime>& syncedAt() const { return _syncedAt; }

    // A start is reading the document: what the catalog holds is not known yet, so an empty list
    // of items is no empty catalog.
    bool loading() const { return _loading; }
    bool online() const { return _online; }
    bool syncing() const { return _syncing; }
    // A sync is under way, one begun for a shop since left included (it ends without effect;
    // `syncing` is false for it).
    bool syncRunning() const { return _syncFlight.running(); }
    bool authExpired() const { return _authExpired; }
    // The home shell has reacted to an expired session.
    void clearAuthExpired();

    // The first item of that variant; the first whose barcode or SKU equals the trimmed code.
    std::optional<Item> byVariant(const QString& variantId) const;
    std::optional<Item> byBarcode(const QString& code) const;
    // The payment methods whose "isActive" is not false, in their order.
    QList<QJsonObject> activePaymentMethods() const;

    // ---- outboxes ----
    const QList<QJsonObject>& outbox() const { return _outbox; }
    const QList<QJsonObject>& rejected() const { return _rejected; }
    const QList<QJsonObject>& customerOutbox() const { return _customerOutbox; }
    // The service's record of a sale this process sent from the outbox, by its client id (the
    // newest few): what a receipt still on screen learns its number from.
    std::optional<QJsonObject> sentSale(const QString& clientId) const;
    // Whether an outbox entry belongs to the shop signed in now (entries of older builds carry
    // no shop and belong to any).
    static bool ofSignedInShop(const QJsonObject& entry);

    // ---- life cycle ----
    // Loads "catalog" and the outboxes, (re)starts the 120-second sync and starts a sync.
    QCoro::Task<> start();
    void stop();
    bool syncScheduled() const { return _timer.isActive(); }
    // Single flight per shop: sends the outboxes, then reloads the shop data. A call while a sync
    // of the same shop runs waits for it and then for a sync begun after the call, so that a write
    // made meanwhile is in what it reads; the timer and the start join the running one instead.
    // ApiExceptions are recorded (online, authExpired), not raised.
    QCoro::Task<> sync();
    // Reloads the current shift of the working location; no current shift when that fails.
    QCoro::Task<> reloadShift();
    // Leaving a shop: the clear hooks in their order, the sync stopped, the shop lists emptied,
    // "catalog" deleted and the response cache cleared. Outboxes, shop settings and the current
    // shift stay until the next shop's data is loaded.
    QCoro::Task<> clearCatalog();
    void addClearHook(ClearHook hook) { _clearHooks.append(std::move(hook)); }
    int clearHookCount() const { return int(_clearHooks.size()); }

    // Run after every successful sync that is still current: the cache warm-up (tests reset it to
    // nothing); not awaited.
    std::function<void()> afterSync;

    // ---- outbox operations ----
    // Queues the till's sale payload with a new "clientId", "occurredAt" and the summary as
    // "_meta"; takes its quantities out of the local stock. Returns the client id once "outbox"
    // is written; when it cannot be written the sale is not kept and the DiskError is raised.
    QCoro::Task<QString> addSale(QJsonObject payload, QJsonObject meta);
    // A customer made at the till: first in customers, sent before the sales. An empty phone
    // leaves "phone" out. Returns the local row {"id", "name", "phone"?, "_local": true}.
    QCoro::Task<QJsonObject> addCustomer(QString name, QString phone);
    // Opened directly when nothing of this shop waits in the outbox and the service answers;
    // otherwise a local shift becomes current and its opening is queued. A refusal of a direct
    // opening raises its ApiException and changes nothing.
    QCoro::Task<> openShift(double openingCash);
    // Closes the current shift (std::logic_error without one). Returns the service's record or
    // {"_queued": true}.
    QCoro::Task<QJsonObject> closeShift(double countedCash);
    // Single flight per session: the customer outbox, then the write queue's replay (not
    // awaited), then the outbox head first. A sale leaves the outbox only with an answer that
    // carries its record; after a 429 or 503 with "Retry-After" nothing is sent before that time.
    // A customer refused for good is dropped, and the sales naming it go without "customerId".
    // A call while a pass runs waits for it and then for a pass begun after the call; what queues
    // an entry joins the running pass instead, which sends it when it gets there.
    QCoro::Task<> flush();
    QCoro::Task<> retryRejected(QString clientId);
    QCoro::Task<> dismissRejected(QString clientId);
    // Assembles the ready bouquets of a sale on the service (never queued). Returns listing id ->
    // variant id of the ready bouquet; on a failure undoes what it made and raises the failure.
    QCoro::Task<QMap<QString, QString>> assembleBouquets(QList<BouquetPair> pairs, QString locationId);
    // What one assembly made: listing id -> variant id of its ready bouquet, and the products of
    // those ready bouquets, which a later failure takes apart again.
    struct BouquetAssembly {
        QHash<QString, QString> variants;
        QStringList products;
    };
    // The same for a sale that can be given up on the way (the till's checkout): once `live` says
    // no, nothing more is made, and what was made is returned for the caller to judge. A failure
    // is undone and raised as above.
    QCoro::Task<BouquetAssembly> assembleBouquets(QList<BouquetPair> pairs, QString locationId,
                                                  std::function<bool()> live);
    // Takes ready bouquets apart (their stems go back to stock) while `token`, the one they were
    // made with, is still the signed-in one and `live` says the shop they were made in is still
    // the one in use; failures are ignored. A shop switch moves the service's session before this
    // device takes up the next token, so the token alone does not say which shop a request reaches.
    static QCoro::Task<> disassembleBouquets(QStringList products, QString token, std::function<bool()> live);

private:
    Store();

    // Who the shop data belongs to: the session and the shop generation at the start of a
    // request. An answer for another key is not applied.
    struct ShopKey {
        quint64 session = 0;
        quint64 shop = 0;
        bool operator==(const ShopKey&) const = default;
    };
    ShopKey _key() const;
    // An id the service may send as a text or a number, as text.
    static QString _utcNow();
    bool _current(const ShopKey& key) const { return key == _key(); }

    // The items of a products list, sorted, with the index of their variants.
    struct BuiltItems {
        QList<Item> items;
        QHash<QString, qsizetype> ofVariant;
        ItemCategories categories;
    };
    static BuiltItems _buildItems(const QJsonArray& products);
    // Swaps built items in (the old ones are freed on the worker) and applies the signed-in
    // shop's queued sales to them.
    void _setItems(BuiltItems built);
    static QThreadPool& _worker();

    // sync and load
    QCoro::Task<> _sync();
    QCoro::Task<> _kickSync(); // the running sync joined, or a new one
    QCoro::Task<> _load();
    QCoro::Task<> _writeCatalog();
    void _applySale(const QJsonObject& sale);
    QCoro::Task<> _ensureLocation(ShopKey key);
    QCoro::Task<> _loadShift(ShopKey key);
    QCoro::Task<> _saveShift();
    void _notifySoon();
    void _onReachability();
    void _endSync(quint64 run);

    // outboxes
    QCoro::Task<> _flush();
    // The outbox, rejected and customer outbox files read once (awaited by everything that changes
    // them), so that nothing writes them from memory before they were read.
    QCoro::Task<> _outboxesRead();
    // The key of a shift opening or closing the user asked for, kept from its first direct try
    // until it is done, refused or queued under it.
    QString _shiftKey(const QString& intent, const std::function<QString()>& draw);
    QHash<QString, QString> _shiftKeys;
    QCoro::Task<> _readOutboxes();
    QCoro::Task<> _kick(); // the running pass joined, or a new one
    QCoro::Task<> _flushCustomers();
    QCoro::Task<> _sendShift(QJsonObject entry, quint64 session);
    QCoro::Task<> _queueShift(QJsonObject operation, std::optional<QJsonObject> shiftBefore);
    QCoro::Task<> _writeOutbox();
    QCoro::Task<> _appendToOutbox(const QJsonObject& entry); // `entry` is the last of _outbox
    QCoro::Task<> _writeRejected();
    QCoro::Task<> _writeCustomerOutbox();
    bool _hasOwnOutbox() const;
    bool _customerPending(const QString& clientId) const;
    void _noteRetryAfter(const ApiException& e);

    QByteArray _productRows; // the "products" list as compact JSON, as the document holds it
    mutable std::optional<QList<QJsonObject>> _productsParsed;
    QList<Item> _items;
    QList<Item> _previousItems; // until the turn after they were replaced
    bool _previousHeld = false;
    quint64 _itemsGeneration = 0;
    // The items are those of _productRows with the signed-in shop's queued sales applied (false
    // once a sent sale has left the outbox: the service's stock has it, the next rows tell).
    bool _itemsExact = false;
    QHash<QString, qsizetype> _itemOfVariant; // variant id -> index of its first item
    ItemCategories _categories;
    QList<QJsonObject> _paymentMethods;
    QList<QJsonObject> _locations;
    QList<QJsonObject> _customers;
    QList<QJsonObject> _bouquets;
    QJsonObject _orgSettings;
    std::optional<QJsonObject> _shift;
    std::optional<QDateTime> _syncedAt;
    bool _loading = false;
    bool _online = true;
    bool _reachableSeen = true; // Offline.reachable as last seen here
    bool _syncing = false;
    bool _authExpired = false;

    QList<QJsonObject> _outbox;
    QList<QJsonObject> _rejected;
    QList<QJsonObject> _customerOutbox;
    QList<std::pair<QString, QJsonObject>> _sentSales; // newest last
    // The text "outbox" was last written with and how many entries it holds (-1: unknown), so
    // that a sale appended to it is encoded alone.
    QByteArray _outboxFile;
    qsizetype _outboxFileCount = -1;
    bool _notifyPosted = false;

    QList<ClearHook> _clearHooks;
    QTimer _timer;

    quint64 _shopGeneration = 1; // moved on by clearCatalog and the test reset
    quint64 _epoch = 1;          // moved on by the test reset only
    quint64 _syncRun = 0;        // the sync whose end clears `syncing`
    SingleFlight<void, ShopKey> _syncFlight; // keyed by the session and shop it was begun for
    SingleFlight<void, quint64> _flushFlight; // keyed by the session generation it was begun in
    LoadOnce<> _outboxLoad;
    qint64 _sendNotBefore = 0; // epoch ms: the service asked to wait until then (Retry-After)
};

} // namespace kestrova
