#pragma once

#include "core/ApiException.h"
#include "core/Expect.h"
#include "core/Notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kestrova {

struct WriteIntent;

// The one client of the service. Every request goes through it: it builds the envelope (JSON
// content type, "x-lang", the bearer token, an idempotency key on writes, a time-out over the
// whole exchange), turns every failure into ApiException, serves cacheable reads from Offline's
// cache and asks again in the background, queues writes that got no answer, and tells Offline
// whether the service answered.
//
// Paths are relative to the base URL ("/orders", "/products/" + pathSegment(id)) and carry no
// query text; a path with a "." or ".." segment is refused (status 400) before anything is sent.
// Query values that are null are dropped; the rest go out as their text. A result of none (an
// empty body, or a body that is JSON null) is QJsonValue::Undefined. A 2xx whose body is not JSON
// (a hotspot's sign-in page, a document cut off on the way) is no answer of the service: it
// raises ApiException with status 0, so that reads fall back to the cache and writes are kept
// for later, as without network. A body that is not UTF-8 raises ApiException with the answer's
// status and the message "HTTP <status> (invalid UTF-8)". Uploads count as writes.
//
// Notifies (changed) each time `stale` is raised: a background re-check found that a cached
// answer that was served had changed.
class Api : public Notifier {
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 20000;
    static constexpr int longTimeoutMs = 120000; // uploads and downloads

    static Api& instance();
    // Back to the start values (no token, stale 0, no write yet); requests still running are
    // aborted and their outcome no longer touches Api or Offline.
    static void resetForTests();
    // Tests: no time-out is longer than this (0: as the operation says).
    static void setTimeoutCapForTests(int ms);
    // Tests: requests sent and not yet answered (background re-checks included).
    static int inFlightForTests() { return int(instance()._inFlight.size()); }
    // Requests sent and not yet answered (background re-checks included).
    int inFlight() const { return int(_inFlight.size()); }

    QString baseUrl() const; // "…/api/v1", a setting of the build
    QString origin() const;  // the base URL without its "/api/v1", for image addresses
    const QString& token() const { return _token; }
    bool hasToken() const { return !_token.isEmpty(); }
    void setToken(QString token) { _token = std::move(token); } // empty: none
    QString lang() const; // the UI language; "x-lang" sends apiLang of it
    int stale() const { return _stale; }
    QDateTime staleAt() const { return _staleAt; }
    qint64 lastWriteAt() const { return _lastWriteAt; } // epoch ms of the last 2xx write, 0 before

    // The request URL of a path and query (throws ApiException 400 on a dot segment).
    QUrl url(const QString& path, const QJsonObject& query = {}) const;

    // Reads. `get` overlays the queued writes on every answer, cached, fresh or recalled.
    QCoro::Task<QJsonValue> get(QString path, QJsonObject query = {}, bool cache = true);
    // Every row of a paged list, 200 a page; rows are objects. A page that is neither a list nor
    // an object (an empty answer) raises ApiException 0: no page is not an empty page.
    QCoro::Task<QJsonArray> all(QString path, bool cache = true);

    // Writes, each sent through Writes as one intent (the key kept until a definitive answer; see
    // Writes.h): the answer as `expect` asks for it, or, without an answer, on a queueable path and
    // with queueing allowed, the answer that stands for the queued write: the body with "_queued"
    // (and, for a POST, a "local-" id). A refusal raises its ApiException; no answer raises status 0
    // (or the status of a failing service).
    QCoro::Task<QJsonValue> post(QString path, QJsonObject body, bool queue = true,
                                 int timeoutMs = defaultTimeoutMs, Expect expect = Expect::Json);
    QCoro::Task<QJsonValue> patch(QString path, QJsonObject body, bool queue = true,
                                  Expect expect = Expect::Json);
    QCoro::Task<QJsonValue> put(QString path, QJsonObject body, Expect expect = Expect::Json);
    // `queue` false: without an answer the delete fails with status 0 and nothing is queued (a
    // deletion that must be decided by the service, such as the shop's own).
    QCoro::Task<QJsonValue> deleteResource(QString path, bool queue = true);
    QCoro::Task<QJsonValue> deleteWithBody(QString path, QJsonObject body);
    // One write with the given key (the queue's replays); never queues. A 2xx moves lastWriteAt.
    // `status`, when given, receives the status of an answer that did not raise.
    QCoro::Task<QJsonValue> replay(QString method, QString path, QJsonValue body, QString key,
                                   int timeoutMs = defaultTimeoutMs, int* status = nullptr);

    // A multipart POST of one file part "file"; queued as an upload without an answer.
    QCoro::Task<QJsonValue> upload(QString path, QByteArray bytes, QString filename);
    QCoro::Task<QJsonValue> replayUpload(QString path, QByteArray bytes, QString filename, QString key,
                                         int* status = nullptr);

    // The bytes of a 200 answer (spreadsheets); no cache, no queue, no reachability report.
    QCoro::Task<QByteArray> download(QString path, QJsonObject query = {});

    // One warm-up read: always asks, stores the answer in the cache and tells whether it is new
    // or differs from the cached copy. No overlay; every ApiException reaches the caller.
    QCoro::Task<bool> fetchFresh(QString path, QJsonObject query = {});

private:
    Api();

    struct Outgoing {
        QByteArray method;
        QUrl url;
        QByteArray key;                 // "Idempotency-Key"; empty for reads
        std::optional<QByteArray> json; // the body's JSON text
        bool multipart = false;
        QByteArray fileBytes;
        QString filename;
        int timeoutMs = defaultTimeoutMs;
    };
    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray retryAfter; // the "Retry-After" header
    };

    // The exchange itself: an answer of any status, or ApiException 0 without one.
    QCoro::Task<Answer> _transfer(Outgoing out);
    // The common sending: reachability, the answer's decoding and its status.
    QCoro::Task<QJsonValue> _send(Outgoing out, bool isWrite, int* status = nullptr);
    QCoro::Task<QJsonValue> _write(WriteIntent intent);
    QCoro::Task<> _revalidate(QUrl url, QJsonValue cached);
    Outgoing _read(const QUrl& url, int timeoutMs = defaultTimeoutMs) const;

    QNetworkAccessManager* _nam = nullptr;
    QSet<QNetworkReply*> _inFlight;
    QString _token;
    int _stale = 0;
    QDateTime _staleAt;
    qint64 _lastWriteAt = 0;
    quint64 _epoch = 1;
};

} // namespace kestrova
