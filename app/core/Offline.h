#pragma once

#include "core/Async.h"
#include "core/Expect.h"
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

#include <atomic>
#include <memory>
#include <optional>

class QThreadPool;
class QTimer;

namespace kestrova {

// Everything the client keeps for times without network: the response cache (answers stored
// per request, an index of them, offline answers rebuilt from them, queued writes laid over every
// answer), the write queue with its replay, and the warm-up of the cache. One instance for the
// process; it notifies on changes of the queue, the rejected writes and reachability.
//
// A queued write is {"id" (its idempotency key), "method", "path", "body", "localId" (POST only),
// "at", "orgId", "expect"}: "orgId" is the shop signed in when it was queued (absent when none was,
// and in files of older builds), so that it is replayed and overlaid only in that shop; "expect" is
// what its answer must be (Expect's name; absent in files of older builds).
//
// The id the service gave a queued creation is kept beside the queue ("mutations_ids", by its
// "local-" id) for as long as a screen, a cached answer or a later write may still name it: writes
// and reads that name the local id go to the service's.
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

    // What a read notes just before it goes out: the cache's and the session's generation and
    // the time it started. Its answer is cached only while both generations hold (not for the
    // next shop, not after a sign-out), and under that start time, so that a read sent before a
    // write and answered after it does not count as newer than the write; an answer older than
    // the copy already cached does not replace it.
    struct Stamp {
        quint64 cache = 0;
        quint64 session = 0;
        qint64 startedAt = 0;
    };
    Stamp stamp() const;
    bool current(const Stamp& stamp) const;
    QCoro::Task<> remember(QUrl url, QJsonValue answer, Stamp stamp);
    // Answers being written to the cache now. A read does not wait for the copy of its answer;
    // a test that shows an answer is not cached waits for this to come back to 0.
    int cacheWritesRunning() const { return _cacheWrites; }
    // The cache's files are written and removed on a thread of their own, in the order they were
    // asked for; a read of an answer being written gets it from memory. Returns once every file
    // operation asked for so far is done: the process's end waits for it (aboutToQuit).
    static void finishCacheWrites();

    // The best answer without network: the exact cached answer, a row of a queued creation, an
    // answer rebuilt from cached sibling queries, or a row of a cached parent list; else none.
    QCoro::Task<QJsonValue> recall(QUrl url);

    // The answer of a GET of `path` and `query` with the queued writes applied: a queued creation
    // stands at the top of the first page of a list whose query it fits (search text, ranges,
    // other filters by the member of the same name), a queued change is laid on its row, a queued
    // deletion takes it out, and a row (or record) that a queued write acts on ("/orders/7/status",
    // "/purchase-orders/3/receive") carries "_queued" and, in "_queuedActions", what is waiting for
    // it ("status", "receive"; "edit" for a change of the record itself).
    QJsonValue overlay(const QString& path, const QJsonObject& query, const QJsonValue& answer) const;
    QJsonValue overlay(const QString& path, const QJsonValue& answer) const {
        return overlay(path, {}, answer);
    }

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
    // "_queued" and, for a POST, the "local-" id of the row it creates. The path and body are
    // queued with the service's ids in place of the local ids of creations already sent.
    QCoro::Task<QJsonValue> enqueue(QString method, QString path, QJsonValue body, QString key);
    QCoro::Task<QJsonValue> enqueue(QString method, QString path, QJsonValue body, QString key,
                                    Expect expect);
    // Whether `path` or `body` names the "local-" id of a creation still waiting in the queue of
    // the shop signed in now: such a write waits behind its creation.
    bool namesQueuedCreation(const QString& path, const QJsonValue& body) const;
    // The queued write with that idempotency key, and what stands for it (as enqueue returned it).
    std::optional<QJsonObject> queuedWrite(const QString& key) const;
    static QJsonObject queuedAnswer(const QJsonObject& write);

    // ---- ids of creations sent from the queue ----

    // The service's id of a creation queued under `localId` and since sent.
    std::optional<QString> serviceIdOf(const QString& localId) const;
    // Text, a query or a body with every known local id replaced by the service's (in a path, as
    // one encoded segment).
    QString resolvePath(const QString& path) const;
    QJsonValue resolveBody(const QJsonValue& body) const;
    QJsonObject resolveQuery(const QJsonObject& query) const;
    // Kept this long after the creation was sent, and at most this many.
    static constexpr qint64 idsKeptForMs = 30LL * 24 * 3600 * 1000;
    static constexpr int idsKeptMax = 2000;
    // Keeps the file's bytes in "upl_<key>" and queues the upload; returns {"_queued": true}.
    QCoro::Task<QJsonValue> enqueueUpload(QString path, QByteArray bytes, QString filename, QString key);

    // Replays the queue head first (single-flight; a call during a replay of the same session
    // joins it, while one begun before a sign-in, sign-out or change of shop ends after its
    // current write). Only the writes made in the shop now signed in (and those that name no
    // shop) are sent; the others wait for their shop. Delivered writes leave the queue, writes
    // refused for good move to the rejected list, and the first write that cannot be delivered
    // now stops the replay: no answer, an answer that is not the service's (an empty body other
    // than "no content" to anything but a deletion), 401, 408, 429, 5xx. After a 429 or 503
    // with "Retry-After", nothing is sent before that time.
    //
    // A write found both in the queue and in the rejected list when the files are read (the run
    // ended between the two writes of a refusal, or of a retry) stays rejected only.
    //
    // A call while a replay runs waits for it and then for one more, begun after the call: the
    // running one may have met a fault that is gone now. The retry timer and regained
    // reachability join the running replay instead.
    QCoro::Task<> flush();

    // Whether the last request got an answer; notifies on a change. Regaining it resets the
    // warm-up's gate and replays the queue.
    void markReachable(bool flag);

    // A rejected write back at the end of the queue (with its idempotency key), then a replay.
    QCoro::Task<> retryRejected(QString id);
    // A rejected write dropped for good, with its upload file.
    QCoro::Task<> dismissRejected(QString id);

    const QList<QJsonObject>& queue() const { return _queue; }
    const QList<QJsonObject>& rejected() const { return _rejected; }
    bool reachable() const { return _reachable; }

    // The replay timer runs while writes are queued.
    static constexpr int retryIntervalMs = 20000;
    bool retryScheduled() const { return _retryTimer != nullptr; }
    // Tests: another interval for timers started from now on (0: the real one).
    static void setRetryIntervalForTests(int ms);

    // Whether a write was made in the shop signed in now: it names that shop, or none.
    static bool ofCurrentShop(const QJsonObject& write);
    static bool ofShop(const QJsonObject& write, const QString& orgId);

    // ---- warm-up ----

    // After a successful sync: prefetches the working set of the screens (fixed list, full
    // lists, the open orders' details, and fresh copies of the answers cached in the last three
    // days) into the cache, one request at a time. Returns at once unless warmUpDue(). Ends
    // early, with lastWarmUp unchanged, when no answer comes or the shop is left meanwhile.
    QCoro::Task<> warmUp(bool flowerShop, QString locationId);
    // The gate: no warm-up of this shop running, a token set, and none completed in the last
    // 300 s. A warm-up of a shop that has been left does not hold the next shop's back.
    bool warmUpDue() const;
    bool warming() const { return _warming; }
    static constexpr qint64 warmUpGapMs = 300000;

private:
    Offline();

    // The fixed part of a warm-up at `now`: (path, query) pairs in the order they are asked.
    static QList<std::pair<QString, QJsonObject>> _warmUpList(bool flowerShop, const QString& locationId,
                                                              const QDateTime& now);

    QCoro::Task<> _flush(quint64 epoch);
    QCoro::Task<> _keepServiceId(QString localId, QString serviceId);
    QCoro::Task<> _writeIds();
    void _readIds(const QJsonValue& file);
    // The replay running, joined, or a new one (the timer's and reachability's kick).
    QCoro::Task<> _replay();
    void _remap(const QString& localId, const QString& serverId);
    void _scheduleRetry();
    void _cancelRetry();
    QCoro::Task<> _writeRejected();
    QCoro::Task<bool> _warmOne(QString path, QJsonObject query);
    QCoro::Task<> _warmUp(bool flowerShop, QString locationId, quint64 epoch, quint64 generation);

    QCoro::Task<> _load(quint64 epoch);
    QCoro::Task<> _dropUncacheable();
    QCoro::Task<> _trim();
    QCoro::Task<> _writeIndex();
    QJsonObject _indexJson() const;
    // One file of the cache written or removed on the cache's thread. A write asked for before
    // the cache was cleared is skipped there (false).
    static QThreadPool& _cacheFiles();
    QCoro::Task<bool> _writeFile(QString name, QJsonValue value);
    QCoro::Task<> _removeFile(QString name);
    // A held answer, else its file.
    QCoro::Task<QJsonValue> _readAnswer(QString key);
    void _doneWriting(const QString& key);
    QJsonValue _localRow(const QUrl& url) const;
    QCoro::Task<QJsonValue> _fromSiblings(QUrl url);
    QCoro::Task<QJsonValue> _fromParentList(QUrl url);
    QList<std::pair<QUrl, qint64>> _cachedFor(const QString& fullPath) const;
    void _setLine(const QString& key, QJsonValue savedAt, QString url);
    void _readIndex(const QJsonValue& file);
    QCoro::Task<> _writeQueue();
    // Appends a write to the queue and its file; on a failed write it is not queued and the
    // error goes on to the caller.
    QCoro::Task<> _append(QJsonObject write);

    // cache
    QHash<QString, IndexLine> _index;
    // The answers last read or written, by key: a copy of what their files hold (a file is
    // written before its copy is taken, and a copy goes with its file), so that a hit costs no
    // read and no parse. The least recently used go beyond _answersMax.
    struct Held {
        QJsonValue answer;
        quint64 used = 0;
    };
    QHash<QString, Held> _answers;
    quint64 _answerUse = 0;
    void _hold(const QString& key, QJsonValue answer);
    // Keys whose file is being written: their held answer is the newest and stays held.
    QHash<QString, int> _writing;
    // Whether the file operations asked for now still belong to the cache (false once cleared).
    std::shared_ptr<std::atomic<bool>> _filesLive = std::make_shared<std::atomic<bool>>(true);
    quint64 _order = 0;
    qint64 _indexWrittenAt = 0;
    std::optional<QDateTime> _lastWarmUp;
    quint64 _generation = 1;
    int _cacheWrites = 0;

    // queue
    QList<QJsonObject> _queue;
    quint64 _queueRevision = 0; // moves at every change of _queue
    // A queued write as the overlay reads it, parsed once per change of the queue.
    struct OverlayWrite {
        QString org; // empty: queued before writes named their shop
        QString method;
        QString path;   // without its query
        QString parent; // the path without its last segment ("/orders" of "/orders/7")
        QString last;   // that segment, decoded
        QJsonObject body;
        QString at;
        QJsonObject made; // a creation: the row it stands for
        // A record named by its path: its collection ("/orders"), id and what waits for it.
        QString actedCollection;
        QString actedId;
        QString action;
        QList<std::pair<QString, QString>> stock; // stock moves: (variant, location) pairs
        QString stockAction;
    };
    mutable QList<OverlayWrite> _overlayWrites;
    mutable quint64 _overlayRevision = ~quint64(0);
    const QList<OverlayWrite>& _parsedForOverlay() const;
    struct Link {
        QString serviceId;
        qint64 at = 0;
    };
    QHash<QString, Link> _ids; // by local id
    QList<QJsonObject> _rejected;
    bool _reachable = true;
    QTimer* _retryTimer = nullptr;
    SingleFlight<void, quint64> _replayFlight; // keyed by the session generation it was begun in
    qint64 _replayNotBefore = 0; // epoch ms: the service asked to wait until then (Retry-After)

    // warm-up
    bool _warming = false;
    quint64 _warmRun = 0; // the warm-up that clears `warming` at its end

    // load, once; a reset starts another epoch whose first operation loads again
    LoadOnce<> _loading;
    quint64 _epoch = 1;
};

} // namespace kestrova
