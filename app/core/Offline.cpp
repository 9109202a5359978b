// Offline: the single load of its files, the write queue's entries and reachability. The
// response cache is in OfflineCache.cpp.
#include "core/Offline.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <QtDebug>
#include <algorithm>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _mutations = u"mutations"_s;
const QString _mutationsRejected = u"mutations_rejected"_s;
const QString _cacheIndex = u"api_cache_index"_s;
const QString _mutationIds = u"mutations_ids"_s;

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

Offline::Offline() {
    // What the cache's thread still has to write reaches the disk before the process ends.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [] { finishCacheWrites(); });
}

Offline& Offline::instance() {
    // Never destroyed: answers and replays may still complete while the process winds down.
    static Offline* one = new Offline();
    return *one;
}

void Offline::resetForTests() {
    Offline& o = instance();
    // The files asked for belong to the folder of the state that ends here.
    finishCacheWrites();
    o._writing.clear();
    ++o._epoch;
    ++o._generation;
    o._loading.reset();
    o._index.clear();
    o._answers.clear();
    o._order = 0;
    o._indexWrittenAt = 0;
    o._lastWarmUp.reset();
    o._queue.clear();
    ++o._queueRevision;
    o._ids.clear();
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
    return ofShop(write, Session::instance().orgId());
}

bool Offline::ofShop(const QJsonObject& write, const QString& orgId) {
    const QJsonValue org = write.value(u"orgId"_s);
    if (!org.isString() || org.toString().isEmpty()) return true; // queued before writes named their shop
    return org.toString() == orgId;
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
    const QJsonValue ids = co_await Disk::read(_mutationIds);
    if (epoch != _epoch) co_return;
    _readIds(ids);
    _rejected = objectsOf(rejected);
    // A write in both lists was refused and set aside, and the run ended before the queue
    // without it was written (or a retry ended before the rejected list was): it stays
    // set aside, neither sent a second time nor lost.
    QSet<QString> setAside;
    for (const QJsonObject& w : std::as_const(_rejected))
        setAside.insert(w.value(u"id"_s).toString());
    _queue.clear();
    ++_queueRevision;
    bool both = false;
    for (const QJsonObject& w : objectsOf(queue)) {
        if (setAside.contains(w.value(u"id"_s).toString()))
            both = true;
        else
            _queue << w;
    }
    ++_queueRevision;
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
    ++_queueRevision;
    try {
        co_await _writeQueue();
    } catch (const DiskError&) {
        // A write that is not in the file is not queued: the caller hears that it failed.
        QList<QJsonObject> without;
        for (const QJsonObject& w : std::as_const(_queue))
            if (w.value(u"id"_s).toString() != id) without << w;
        _queue = without;
        ++_queueRevision;
        throw;
    }
    _scheduleRetry();
    notify();
}

QCoro::Task<QJsonValue> Offline::enqueue(QString method, QString path, QJsonValue body, QString key) {
    const Expect expect = defaultExpect(method);
    co_return co_await enqueue(std::move(method), std::move(path), std::move(body), std::move(key), expect);
}

QCoro::Task<QJsonValue> Offline::enqueue(QString method, QString path, QJsonValue body, QString key,
                                         Expect expect) {
    const QJsonValue shop = _currentShop(); // where the write was made, before anything can change it
    co_await load();
    // Made from a screen opened before a creation it names was sent: it goes to the service's id.
    path = resolvePath(path);
    body = resolveBody(body);
    const QString localId = method == u"POST"_s ? newLocalId() : QString();
    QJsonObject write{{u"id"_s, key},
                      {u"method"_s, method},
                      {u"path"_s, path},
                      {u"body"_s, body.isObject() ? body : QJsonValue(QJsonValue::Null)},
                      {u"localId"_s, localId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(localId)},
                      {u"at"_s, _localNow()},
                      {u"expect"_s, expectName(expect)}};
    if (!shop.isUndefined()) write.insert(u"orgId"_s, shop);
    co_await _append(write);
    co_return queuedAnswer(write);
}

QJsonObject Offline::queuedAnswer(const QJsonObject& write) {
    QJsonObject answer = write.value(u"body"_s).toObject();
    const QString localId = write.value(u"localId"_s).toString();
    if (!localId.isEmpty()) answer.insert(u"id"_s, localId);
    answer.insert(u"_queued"_s, true);
    return answer;
}

bool Offline::namesQueuedCreation(const QString& path, const QJsonValue& body) const {
    QString bodyText;
    bool bodyRead = false;
    for (const QJsonObject& write : _queue) {
        const QString localId = write.value(u"localId"_s).toString();
        if (localId.isEmpty() || !ofCurrentShop(write)) continue;
        if (path.contains(localId)) return true;
        if (!bodyRead) {
            bodyRead = true;
            if (body.isObject() || body.isArray()) bodyText = QString::fromUtf8(compactJson(body));
        }
        if (!bodyText.isEmpty() && bodyText.contains(localId)) return true;
    }
    return false;
}

std::optional<QJsonObject> Offline::queuedWrite(const QString& key) const {
    for (const QJsonObject& w : _queue)
        if (w.value(u"id"_s).toString() == key) return w;
    return std::nullopt;
}

// ---------- ids of creations sent from the queue ----------

namespace {

constexpr qsizetype _localIdLength = 6 + 36; // "local-" and a client id

// Every "local-…" id in the text, replaced where `serviceId` knows it.
template <typename Lookup> QString _replaceLocalIds(const QString& text, Lookup serviceId) {
    qsizetype at = text.indexOf(u"local-"_s);
    if (at < 0) return text;
    QString out;
    qsizetype from = 0;
    while (at >= 0) {
        const QString localId = text.mid(at, _localIdLength);
        const std::optional<QString> id =
            localId.size() == _localIdLength ? serviceId(localId) : std::nullopt;
        if (id) {
            out += QStringView(text).mid(from, at - from);
            out += *id;
            from = at + _localIdLength;
        }
        at = text.indexOf(u"local-"_s, at + 6);
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

std::optional<QString> Offline::serviceIdOf(const QString& localId) const {
    const auto it = _ids.constFind(localId);
    if (it == _ids.cend()) return std::nullopt;
    return it->serviceId;
}

QString Offline::resolvePath(const QString& path) const {
    if (_ids.isEmpty()) return path;
    return _replaceLocalIds(path, [this](const QString& localId) -> std::optional<QString> {
        const std::optional<QString> id = serviceIdOf(localId);
        return id ? std::optional<QString>(pathSegment(*id)) : std::nullopt;
    });
}

QJsonValue Offline::resolveBody(const QJsonValue& body) const {
    if (_ids.isEmpty() || !(body.isObject() || body.isArray())) return body;
    const QByteArray text = compactJson(body);
    if (!text.contains("local-")) return body;
    // Inside the JSON text an id is a string's content: encoded as such.
    const QString changed =
        _replaceLocalIds(QString::fromUtf8(text), [this](const QString& localId) -> std::optional<QString> {
            const std::optional<QString> id = serviceIdOf(localId);
            if (!id) return std::nullopt;
            const QByteArray quoted = compactJson(QJsonValue(*id));
            return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
        });
    const QJsonValue parsed = parseJson(changed.toUtf8());
    return parsed.isUndefined() ? body : parsed;
}

QJsonObject Offline::resolveQuery(const QJsonObject& query) const {
    if (_ids.isEmpty()) return query;
    QJsonObject out = query;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (!it.value().isString()) continue;
        const QString v = it.value().toString();
        if (!v.contains(u"local-"_s)) continue;
        *it = _replaceLocalIds(v, [this](const QString& localId) { return serviceIdOf(localId); });
    }
    return out;
}

void Offline::_readIds(const QJsonValue& file) {
    _ids.clear();
    const QJsonObject links = file.toObject();
    const qint64 oldest = Clock::msSinceEpoch() - idsKeptForMs;
    for (auto it = links.begin(); it != links.end(); ++it) {
        const QJsonObject link = it.value().toObject();
        const QString id = idText(link.value(u"id"_s));
        const qint64 at = link.value(u"at"_s).toInteger();
        if (!isLocalId(it.key()) || id.isEmpty() || at < oldest) continue;
        _ids.insert(it.key(), Link{id, at});
    }
}

QCoro::Task<> Offline::_writeIds() {
    QJsonObject out;
    for (auto it = _ids.cbegin(); it != _ids.cend(); ++it)
        out.insert(it.key(), QJsonObject{{u"id"_s, it->serviceId}, {u"at"_s, it->at}});
    co_await Disk::write(_mutationIds, out);
}

QCoro::Task<> Offline::_keepServiceId(QString localId, QString serviceId) {
    _ids.insert(localId, Link{serviceId, Clock::msSinceEpoch()});
    if (_ids.size() > idsKeptMax) {
        // The oldest go first: a screen open since then has long been reloaded.
        QList<std::pair<qint64, QString>> byAge;
        for (auto it = _ids.cbegin(); it != _ids.cend(); ++it)
            byAge.append({it->at, it.key()});
        std::sort(byAge.begin(), byAge.end());
        for (qsizetype i = 0; i < byAge.size() - idsKeptMax; ++i)
            _ids.remove(byAge.at(i).second);
    }
    co_await _writeIds();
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
