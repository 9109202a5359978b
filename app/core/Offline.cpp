// Offline: the single load of its files, the write queue's entries and reachability. The
// response cache is in OfflineCache.cpp.
#include "core/Offline.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"

#include <QSet>
#include <QTimer>
#include <QtDebug>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _mutations = u"mutations"_s;
const QString _mutationsRejected = u"mutations_rejected"_s;
const QString _cacheIndex = u"api_cache_index"_s;

QString _localNow() {
    return Clock::now().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

// The online payment providers' settings carry their secret keys: no road of the client keeps
// them on disk, neither as a cached answer nor as a queued write.
const QString _paymentSettingsPath = u"/organizations/me/payment-settings"_s;

const QStringList& _neverQueuedOrCached() {
    static const QStringList prefixes{"/auth",    "/ai/",   "/export",
                                      "/web-push", "/admin", "/devices",
                                      "/generated-bouquets", _paymentSettingsPath};
    return prefixes;
}

bool _hasPrefix(const QString& path) {
    for (const QString& p : _neverQueuedOrCached())
        if (path.startsWith(p)) return true;
    return false;
}

// Whether an address can be one that is never cached: it holds one of the never-kept paths or a
// workbook anywhere. Most cannot, and are then not parsed at all.
bool _mayBeUncacheable(const QString& url) {
    if (url.contains(u".xlsx"_s)) return true;
    for (const QString& p : _neverQueuedOrCached())
        if (url.contains(p)) return true;
    return false;
}

int& _retryOverride() {
    static int ms = 0;
    return ms;
}

// The shop a write is made in; none before a shop is chosen.
QJsonValue _currentShop() {
    const QString org = Session::instance().orgId();
    return org.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(org);
}

} // namespace

Offline& Offline::instance() {
    // Never destroyed: answers and replays may still complete while the process winds down.
    static Offline* one = new Offline();
    return *one;
}

void Offline::resetForTests() {
    Offline& o = instance();
    ++o._epoch;
    ++o._generation;
    o._loading.reset();
    o._index.clear();
    o._answers.clear();
    o._order = 0;
    o._indexWrittenAt = 0;
    o._lastWarmUp.reset();
    o._queue.clear();
    o._rejected.clear();
    o._reachable = true;
    o._cancelRetry();
    // A replay still running belongs to the old epoch and stops at its next step.
    o._replayFlight.reset();
    o._replayNotBefore = 0;
    o._warming = false;
    _retryOverride() = 0;
}

void Offline::setRetryIntervalForTests(int ms) {
    _retryOverride() = ms;
}

bool Offline::ofCurrentShop(const QJsonObject& write) {
    const QJsonValue org = write.value(u"orgId"_s);
    if (!org.isString() || org.toString().isEmpty()) return true; // queued before writes named their shop
    return org.toString() == Session::instance().orgId();
}

void Offline::_scheduleRetry() {
    if (_retryTimer) return;
    _retryTimer = new QTimer(this);
    _retryTimer->setInterval(_retryOverride() > 0 ? _retryOverride() : retryIntervalMs);
    connect(_retryTimer, &QTimer::timeout, this, [this] { spawn(_replay(), u"offline replay"_s); });
    _retryTimer->start();
}

void Offline::_cancelRetry() {
    if (!_retryTimer) return;
    _retryTimer->stop();
    _retryTimer->deleteLater();
    _retryTimer = nullptr;
}

bool Offline::cacheable(const QString& path) {
    return !_hasPrefix(path) && !path.contains(u".xlsx"_s);
}

bool Offline::queueable(const QString& path) {
    return !_hasPrefix(path);
}

QCoro::Task<> Offline::load() {
    const quint64 epoch = _epoch;
    QCoro::Task<> once = _loading.run([this, epoch] { return _load(epoch); });
    co_await std::move(once);
}

QCoro::Task<> Offline::_load(quint64 epoch) {
    const QJsonValue queue = co_await Disk::read(_mutations);
    const QJsonValue rejected = co_await Disk::read(_mutationsRejected);
    const QJsonValue index = co_await Disk::read(_cacheIndex);
    if (epoch != _epoch) co_return;
    _rejected = objectsOf(rejected);
    // A write in both lists was refused and set aside, and the run ended before the queue
    // without it was written (or a retry ended before the rejected list was): it stays
    // set aside, neither sent a second time nor lost.
    QSet<QString> setAside;
    for (const QJsonObject& w : std::as_const(_rejected))
        setAside.insert(w.value(u"id"_s).toString());
    _queue.clear();
    bool both = false;
    for (const QJsonObject& w : objectsOf(queue)) {
        if (setAside.contains(w.value(u"id"_s).toString()))
            both = true;
        else
            _queue << w;
    }
    if (both) {
        try {
            Disk::writeNow(_mutations, arrayOf(_queue));
        } catch (const DiskError& e) {
            // Held in memory all the same; the next change writes the file.
            qWarning().noquote() << "offline load: the queue file stays as it was:" << e.what();
        }
    }
    _readIndex(index);
    co_await _dropUncacheable();
    if (epoch != _epoch) co_return;
    if (!_queue.isEmpty()) _scheduleRetry();
    notify();
}

// Answers that this build never caches but an older one may have (the payment settings, with
// their secret keys): their files go, and the index without them is written before anything else
// can read it.
QCoro::Task<> Offline::_dropUncacheable() {
    const QString base = QUrl(config::baseUrl()).path(QUrl::FullyEncoded);
    QStringList gone;
    for (auto it = _index.cbegin(); it != _index.cend(); ++it) {
        if (it->url.isEmpty() || !_mayBeUncacheable(QUrl::fromPercentEncoding(it->url.toUtf8()))) continue;
        const QString path = QUrl(it->url).path(QUrl::FullyEncoded);
        if (!path.startsWith(base)) continue;
        if (!cacheable(QUrl::fromPercentEncoding(path.mid(base.size()).toUtf8()))) gone << it.key();
    }
    if (gone.isEmpty()) co_return;
    for (const QString& key : std::as_const(gone)) {
        _index.remove(key);
        _answers.remove(key);
    }
    try {
        co_await _writeIndex();
        for (const QString& key : std::as_const(gone))
            co_await Disk::remove(key);
    } catch (const DiskError& e) {
        // Out of the index already, so never served; the next start tries the files again.
        qWarning().noquote() << "offline load: an answer that is never cached stays on disk:" << e.what();
    }
}

QCoro::Task<> Offline::_writeQueue() {
    co_await Disk::write(_mutations, arrayOf(_queue));
}

QCoro::Task<> Offline::_append(QJsonObject write) {
    const QString id = write.value(u"id"_s).toString();
    QList<QJsonObject> next = _queue;
    next.append(write);
    _queue = next;
    try {
        co_await _writeQueue();
    } catch (const DiskError&) {
        // A write that is not in the file is not queued: the caller hears that it failed.
        QList<QJsonObject> without;
        for (const QJsonObject& w : std::as_const(_queue))
            if (w.value(u"id"_s).toString() != id) without << w;
        _queue = without;
        throw;
    }
    _scheduleRetry();
    notify();
}

QCoro::Task<QJsonValue> Offline::enqueue(QString method, QString path, QJsonValue body, QString key) {
    const QJsonValue shop = _currentShop(); // where the write was made, before anything can change it
    co_await load();
    const QString localId = method == u"POST"_s ? newLocalId() : QString();
    QJsonObject write{{u"id"_s, key},
                      {u"method"_s, method},
                      {u"path"_s, path},
                      {u"body"_s, body.isObject() ? body : QJsonValue(QJsonValue::Null)},
                      {u"localId"_s, localId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(localId)},
                      {u"at"_s, _localNow()}};
    if (!shop.isUndefined()) write.insert(u"orgId"_s, shop);
    co_await _append(write);
    QJsonObject answer = body.toObject();
    if (!localId.isEmpty()) answer.insert("id", localId);
    answer.insert("_queued", true);
    co_return answer;
}

QCoro::Task<QJsonValue> Offline::enqueueUpload(QString path, QByteArray bytes, QString filename,
                                               QString key) {
    const QJsonValue shop = _currentShop();
    const QString file = u"upl_"_s + key;
    const QJsonObject content{{u"b64"_s, QString::fromLatin1(bytes.toBase64())}, {u"filename"_s, filename}};
    co_await Disk::write(file, content);
    co_await load();
    QJsonObject write{{u"id"_s, key},
                      {u"method"_s, "UPLOAD"},
                      {u"path"_s, path},
                      {u"body"_s, QJsonObject{{u"file"_s, file}, {u"filename"_s, filename}}},
                      {u"at"_s, _localNow()}};
    if (!shop.isUndefined()) write.insert(u"orgId"_s, shop);
    try {
        co_await _append(write);
    } catch (const DiskError&) {
        // Not queued: the file of its bytes goes too, if it can.
        try {
            Disk::removeNow(file);
        } catch (const DiskError&) {
        }
        throw;
    }
    co_return QJsonObject{{u"_queued"_s, true}};
}

void Offline::markReachable(bool flag) {
    if (flag == _reachable) return;
    _reachable = flag;
    // Back online: the next sync warms the cache at once.
    if (flag) _lastWarmUp.reset();
    notify();
    if (flag && !_queue.isEmpty()) spawn(_replay(), u"offline replay"_s);
}

} // namespace kestrova
