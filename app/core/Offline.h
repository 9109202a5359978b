#pragma once

#include "core/Async.h"
#include "core/Notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrova {

// Everything the client keeps for times without network: the response cache (answers stored
// per request, an index of them, offline answers rebuilt from them, queued writes laid over every
// answer) and the write queue. One instance for the process; it notifies on changes of the
// queue, the rejected writes and reachability.
//
// "None" is QJsonValue::Undefined throughout. Paths are relative to the API base ("/orders");
// URLs are full request URLs with their query.
class Offline : public Notifier {
    Q_OBJECT
public:
    static Offline& instance();
    // Forgets everything held in memory (the next operation loads again from Disk's folder) and
    // makes answers of requests begun before the reset unwelcome in the cache.
    static void resetForTests();

    // ---- response cache ----

    // One line of the cache index: when the answer was saved (epoch ms; a number unless an old
    // file held something else) and the full URL text (empty when the line has none).
    struct IndexLine {
        QJsonValue savedAt;
        QString url;
        quint64 order = 0; // insertion order: ties of savedAt are trimmed oldest insertion first
    };
    struct Cached {
        QJsonValue answer;
        qint64 savedAt = 0;
    };

    static bool cacheable(const QString& path);
    // "c_" and the 63-bit FNV-1a hash (over UTF-16 units) of the path, "?" and the query sorted
    // by name.
    static QString keyOf(const QUrl& url);

    QCoro::Task<std::optional<Cached>> peek(QUrl url);

    // The generation of the cache: clearCache moves it on. A request notes it before it goes out
    // and hands it to remember, so that an answer for the shop just left is not cached after the
    // clear. Without one, remember takes the generation of its own start.
    quint64 cacheGeneration() const { return _generation; }
    QCoro::Task<> remember(QUrl url, QJsonValue answer, std::optional<quint64> generation = std::nullopt);

    // The best answer without network: the exact cached answer, a row of a queued creation, an
    // answer rebuilt from cached sibling queries, or a row of a cached parent list; else none.
    QCoro::Task<QJsonValue> recall(QUrl url);

    // The answer of a GET of `path` with the queued writes applied.
    QJsonValue overlay(const QString& path, const QJsonValue& answer) const;

    // Deletes every cache file (also those whose index line never reached the index file) and
    // empties the index. The queue, the rejected writes and the upload files stay.
    QCoro::Task<> clearCache();

    const QHash<QString, IndexLine>& cacheIndex() const { return _index; }
    qint64 indexWrittenAt() const { return _indexWrittenAt; }
    const std::optional<QDateTime>& lastWarmUp() const { return _lastWarmUp; }
    void setLastWarmUp(std::optional<QDateTime> at) { _lastWarmUp = std::move(at); }

    // The rows of an answer: the answer when it is a list, its "data" when that is a list.
    static std::optional<QJsonArray> rowsOf(const QJsonValue& answer);

    // ---- write queue ----

    static bool queueable(const QString& path);

    // Reads the queue, the rejected writes and the cache index once; every caller awaits the
    // same load.
    QCoro::Task<> load();

    // Appends a write that got no answer and returns what stands for it: a copy of the body with
    // "_queued" and, for a POST, the "local-" id of the row it creates.
    QCoro::Task<QJsonValue> enqueue(QString method, QString path, QJsonValue body, QString key);
    // Keeps the file's bytes in "upl_<key>" and queues the upload; returns {"_queued": true}.
    QCoro::Task<QJsonValue> enqueueUpload(QString path, QByteArray bytes, QString filename, QString key);

    // Replays the queue head first (single-flight; a call during a replay joins it).
    QCoro::Task<> flush();

    // Whether the last request got an answer; notifies on a change.
    void markReachable(bool flag);

    const QList<QJsonObject>& queue() const { return _queue; }
    const QList<QJsonObject>& rejected() const { return _rejected; }
    bool reachable() const { return _reachable; }

private:
    Offline() = default;

    QCoro::Task<> _load(Completer<void> done, quint64 epoch);
    QCoro::Task<> _trim();
    QCoro::Task<> _writeIndex();
    QJsonValue _localRow(const QUrl& url) const;
    QCoro::Task<QJsonValue> _fromSiblings(QUrl url);
    QCoro::Task<QJsonValue> _fromParentList(QUrl url);
    QList<std::pair<QUrl, qint64>> _cachedFor(const QString& fullPath) const;
    void _setLine(const QString& key, QJsonValue savedAt, QString url);
    void _readIndex(const QJsonValue& file);
    QCoro::Task<> _writeQueue();

    // cache
    QHash<QString, IndexLine> _index;
    quint64 _order = 0;
    qint64 _indexWrittenAt = 0;
    std::optional<QDateTime> _lastWarmUp;
    quint64 _generation = 1;

    // queue
    QList<QJsonObject> _queue;
    QList<QJsonObject> _rejected;
    bool _reachable = true;

    // load, once; a reset starts another epoch whose first operation loads again
    std::optional<Completer<void>> _loading;
    quint64 _epoch = 1;
};

} // namespace kestrova
