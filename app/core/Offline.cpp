// Offline: the single load of its files, the write queue's entries and reachability. The
// response cache is in OfflineCache.cpp.
#include "core/Offline.h"

#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Ids.h"

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _mutations = u"mutations"_s;
const QString _mutationsRejected = u"mutations_rejected"_s;
const QString _cacheIndex = u"api_cache_index"_s;

// The application writes only arrays of objects; anything else in such a file is dropped rather
// than replayed as a write nobody made.
QList<QJsonObject> _maps(const QJsonValue& file) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : file.toArray())
        if (v.isObject()) out << v.toObject();
    return out;
}

QJsonArray _array(const QList<QJsonObject>& rows) {
    QJsonArray out;
    for (const QJsonObject& r : rows)
        out.append(r);
    return out;
}

QString _localNow() {
    return Clock::now().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

const QStringList& _neverQueuedOrCached() {
    static const QStringList prefixes{
        "/auth", "/ai/", "/export", "/web-push", "/admin", "/devices", "/generated-bouquets"};
    return prefixes;
}

bool _hasPrefix(const QString& path) {
    for (const QString& p : _neverQueuedOrCached())
        if (path.startsWith(p)) return true;
    return false;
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
    o._order = 0;
    o._indexWrittenAt = 0;
    o._lastWarmUp.reset();
    o._queue.clear();
    o._rejected.clear();
    o._reachable = true;
}

bool Offline::cacheable(const QString& path) {
    return !_hasPrefix(path) && !path.contains(u".xlsx"_s);
}

bool Offline::queueable(const QString& path) {
    return !_hasPrefix(path);
}

QCoro::Task<> Offline::load() {
    if (!_loading) {
        _loading = Completer<void>();
        spawn(_load(*_loading, _epoch), u"offline load"_s);
    }
    const Completer<void> done = *_loading;
    co_await done.wait();
}

QCoro::Task<> Offline::_load(Completer<void> done, quint64 epoch) {
    try {
        const QJsonValue queue = co_await Disk::read(_mutations);
        const QJsonValue rejected = co_await Disk::read(_mutationsRejected);
        const QJsonValue index = co_await Disk::read(_cacheIndex);
        if (epoch == _epoch) {
            _queue = _maps(queue);
            _rejected = _maps(rejected);
            _readIndex(index);
            notify();
        }
        done.complete();
    } catch (...) {
        done.fail(std::current_exception());
    }
}

QCoro::Task<> Offline::_writeQueue() {
    co_await Disk::write(_mutations, _array(_queue));
}

QCoro::Task<QJsonValue> Offline::enqueue(QString method, QString path, QJsonValue body, QString key) {
    co_await load();
    const QString localId = method == u"POST"_s ? newLocalId() : QString();
    const QJsonObject write{
        {u"id"_s, key},
        {u"method"_s, method},
        {u"path"_s, path},
        {u"body"_s, body.isObject() ? body : QJsonValue(QJsonValue::Null)},
        {u"localId"_s, localId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(localId)},
        {u"at"_s, _localNow()}};
    QList<QJsonObject> next = _queue;
    next.append(write);
    _queue = next;
    try {
        co_await _writeQueue();
    } catch (...) {
        // A write that is not in the file is not queued: the caller hears that it failed.
        QList<QJsonObject> without;
        for (const QJsonObject& w : _queue)
            if (w.value("id").toString() != key) without << w;
        _queue = without;
        throw;
    }
    notify();
    QJsonObject answer = body.toObject();
    if (!localId.isEmpty()) answer.insert("id", localId);
    answer.insert("_queued", true);
    co_return answer;
}

QCoro::Task<QJsonValue> Offline::enqueueUpload(QString path, QByteArray bytes, QString filename,
                                               QString key) {
    const QString file = u"upl_"_s + key;
    const QJsonObject content{{u"b64"_s, QString::fromLatin1(bytes.toBase64())}, {u"filename"_s, filename}};
    co_await Disk::write(file, content);
    co_await load();
    const QJsonObject write{{u"id"_s, key},
                            {u"method"_s, "UPLOAD"},
                            {u"path"_s, path},
                            {u"body"_s, QJsonObject{{u"file"_s, file}, {u"filename"_s, filename}}},
                            {u"at"_s, _localNow()}};
    QList<QJsonObject> next = _queue;
    next.append(write);
    _queue = next;
    try {
        co_await _writeQueue();
    } catch (...) {
        QList<QJsonObject> without;
        for (const QJsonObject& w : _queue)
            if (w.value("id").toString() != key) without << w;
        _queue = without;
        try {
            Disk::removeNow(file);
        } catch (...) {
        }
        throw;
    }
    notify();
    co_return QJsonObject{{u"_queued"_s, true}};
}

void Offline::markReachable(bool flag) {
    if (flag == _reachable) return;
    _reachable = flag;
    // Back online: the next sync warms the cache at once.
    if (flag) _lastWarmUp.reset();
    notify();
}

} // namespace kestrova
