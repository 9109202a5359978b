#include "core/Api.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/Worker.h"
#include "core/Writes.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

#include <tuple>
#include <utility>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

int& _timeoutCap() {
    static int cap = 0;
    return cap;
}

// The text a query value is sent as; null as "null".
QString _queryText(const QJsonValue& v) {
    return v.isNull() || v.isUndefined() ? u"null"_s : jsonValueText(v);
}

// Every character but the unreserved ones is percent-encoded, "+" included: QUrlQuery would
// leave it as is and the service reads a bare "+" as a blank ("+998…" would lose its plus).
QString _queryPart(const QString& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// The file name inside the quoted parameter of a multipart header: a quote or a line break
// must not end the parameter or the header, so they (and other control characters) are
// percent-encoded as browsers do.
QByteArray _quotedFileName(const QString& name) {
    QByteArray out;
    for (const char c : name.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || u < 0x20 || u == 0x7f)
            out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

enum class Decoded { Json, Text, NotUtf8 };

// Answers from this size on (a page of products or customers) are decoded away from the UI
// thread, which would otherwise wait a few milliseconds for each.
constexpr qsizetype _decodeAwayFrom = 16 * 1024;

QThreadPool& _decoders() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

// The decoded body: none when empty, JSON when it parses (a scalar alone too), else its text.
Decoded _decode(const QByteArray& bytes, QJsonValue* out) {
    if (bytes.isEmpty()) {
        *out = QJsonValue::Undefined;
        return Decoded::Json;
    }
    // JSON that parses is valid UTF-8: the bytes are read as they are, without a text copy.
    if (const QJsonValue v = parseJson(bytes); !v.isUndefined()) {
        *out = v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
        return Decoded::Json;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return Decoded::NotUtf8;
    const QJsonValue v = parseJson(text.toUtf8());
    if (!v.isUndefined()) {
        *out = v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
        return Decoded::Json;
    }
    *out = text;
    return Decoded::Text;
}

// "Retry-After" as a wait in ms: a number of seconds, or an HTTP date; none when it is neither.
std::optional<qint64> _retryAfterMs(const QByteArray& header) {
    const QByteArray value = header.trimmed();
    if (value.isEmpty()) return std::nullopt;
    bool isNumber = false;
    const qint64 seconds = value.toLongLong(&isNumber);
    if (isNumber) return seconds >= 0 ? std::optional<qint64>(seconds * 1000) : std::nullopt;
    QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(value), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s);
    if (!at.isValid()) return std::nullopt;
    at.setTimeSpec(Qt::UTC);
    return qMax<qint64>(0, at.toMSecsSinceEpoch() - Clock::msSinceEpoch());
}

int _capped(int ms) {
    return _timeoutCap() > 0 ? qMin(ms, _timeoutCap()) : ms;
}

} // namespace

Api::Api() : _nam(new QNetworkAccessManager(this)), _staleAt(QDateTime::fromMSecsSinceEpoch(0)) {}

Api& Api::instance() {
    // Never destroyed: background re-checks may still be running when the process ends.
    static Api* one = new Api();
    return *one;
}

void Api::resetForTests() {
    Api& a = instance();
    ++a._epoch;
    const QSet<QNetworkReply*> running = a._inFlight;
    for (QNetworkReply* r : running)
        if (r->isRunning()) r->abort();
    a._nam->clearConnectionCache();
    a._token.clear();
    a._stale = 0;
    a._staleAt = QDateTime::fromMSecsSinceEpoch(0);
    a._lastWriteAt = 0;
    _timeoutCap() = 0;
}

void Api::setTimeoutCapForTests(int ms) {
    _timeoutCap() = ms;
}

QString Api::baseUrl() const {
    return config::baseUrl();
}

QString Api::origin() const {
    QString base = baseUrl();
    if (base.endsWith(u"/api/v1/"_s))
        base.chop(8);
    else if (base.endsWith(u"/api/v1"_s))
        base.chop(7);
    return base;
}

QString Api::lang() const {
    return language();
}

QUrl Api::url(const QString& path, const QJsonObject& query) const {
    // QUrl would decode "%2E" and resolve the segment, leaving the intended resource.
    if (hasDotSegment(path)) throw ApiException(400, u"Invalid request path"_s);
    QUrl u(baseUrl() + path);
    QStringList parts;
    for (auto it = query.begin(); it != query.end(); ++it) {
        if (it.value().isNull() || it.value().isUndefined()) continue;
        parts << _queryPart(it.key()) + QLatin1Char('=') + _queryPart(_queryText(it.value()));
    }
    if (!parts.isEmpty()) u.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return u;
}

Api::Outgoing Api::_read(const QUrl& url, int timeoutMs) const {
    Outgoing o;
    o.method = "GET";
    o.url = url;
    o.timeoutMs = timeoutMs;
    return o;
}

// ---------- sending ----------

QCoro::Task<Api::Answer> Api::_transfer(Outgoing out) {
    QNetworkRequest req(out.url);
    if (!out.multipart) req.setRawHeader("Content-Type", "application/json");
    req.setRawHeader("x-lang", apiLang(lang()).toUtf8());
    if (!_token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + _token.toUtf8());
    if (!out.key.isEmpty()) req.setRawHeader("Idempotency-Key", out.key);

    QNetworkReply* reply = nullptr;
    if (out.multipart) {
        auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart file;
        file.setRawHeader("Content-Disposition",
                          "form-data; name=\"file\"; filename=\"" + _quotedFileName(out.filename) + "\"");
        file.setRawHeader("Content-Type", "application/octet-stream");
        file.setBody(out.fileBytes);
        parts->append(file);
        reply = _nam->post(req, parts);
        parts->setParent(reply);
    } else if (out.method == "GET") {
        reply = _nam->get(req);
    } else if (!out.json) {
        reply = _nam->sendCustomRequest(req, out.method);
    } else {
        reply = _nam->sendCustomRequest(req, out.method, *out.json);
    }
    _inFlight.insert(reply);

    // The time-out covers the whole exchange; the client's transfer time-out would only notice
    // a silent connection.
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    timer.start(_capped(out.timeoutMs));
    co_await reply;
    timer.stop();
    _inFlight.remove(reply);
    reply->deleteLater();

    if (timedOut) throw ApiException(0, u"timeout"_s);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Connection and proxy failures (codes below 200) mean the answer did not arrive whole.
    if (!status.isValid() || (error != QNetworkReply::NoError && int(error) < 200))
        throw ApiException(0, reply->errorString());
    // The whole body is buffered by now: read in one piece, not grown chunk by chunk (a page of
    // products grown that way was milliseconds of copying on the UI thread).
    const qint64 size = reply->bytesAvailable();
    QByteArray body = size > 0 ? reply->read(size) : QByteArray();
    if (reply->bytesAvailable() > 0) body += reply->readAll();
    co_return Answer{status.toInt(), std::move(body), reply->rawHeader("Retry-After")};
}

QCoro::Task<QJsonValue> Api::_send(Outgoing out, bool isWrite, int* status) {
    const quint64 epoch = _epoch;
    Offline& offline = Offline::instance();
    Answer answer;
    try {
        answer = co_await _transfer(std::move(out));
    } catch (const ApiException&) {
        if (epoch == _epoch) offline.markReachable(false);
        throw;
    }
    const bool ok = answer.status >= 200 && answer.status <= 299;
    // A write may have taken effect even when its answer turns out unreadable below.
    if (ok && isWrite && epoch == _epoch) _lastWriteAt = Clock::msSinceEpoch();

    QJsonValue body;
    Decoded decoded = Decoded::Json;
    if (answer.body.size() >= _decodeAwayFrom) {
        auto decoding = onWorker(_decoders(), [bytes = std::exchange(answer.body, {})] {
            QJsonValue value;
            const Decoded how = _decode(bytes, &value);
            return std::pair<Decoded, QJsonValue>(how, value);
        });
        std::tie(decoded, body) = co_await std::move(decoding);
    } else {
        decoded = _decode(answer.body, &body);
    }
    if (ok && decoded == Decoded::Text) {
        // Not the service speaking (a hotspot's sign-in page, a document cut off on the way):
        // nothing is taken as done, and what was asked is kept for later as without network.
        if (epoch == _epoch) offline.markReachable(false);
        throw ApiException(0, u"The answer could not be read (HTTP %1)"_s.arg(answer.status));
    }
    if (epoch == _epoch) offline.markReachable(true);
    if (decoded == Decoded::NotUtf8) {
        // The service answered, but with bytes that are no text: not a result, and no body to
        // show; the status tells the caller what kind of answer it was.
        throw ApiException(answer.status, u"HTTP %1 (invalid UTF-8)"_s.arg(answer.status));
    }
    if (!ok) {
        ApiException e(answer.status, ApiException::messageOf(answer.status, body), body);
        if (answer.status == 429 || answer.status == 503) e.setRetryAfterMs(_retryAfterMs(answer.retryAfter));
        throw e;
    }
    if (status) *status = answer.status;
    co_return body;
}

// ---------- reads ----------

QCoro::Task<QJsonValue> Api::get(QString path, QJsonObject query, bool cache) {
    Offline& offline = Offline::instance();
    // A creation made offline and since sent: its local id reads as the service's record.
    if (path.contains(u"local-"_s) || compactJson(query).contains("local-")) {
        co_await offline.load();
        path = offline.resolvePath(path);
        query = offline.resolveQuery(query);
    }
    const QUrl u = url(path, query);
    const bool useCache = cache && Offline::cacheable(path);

    if (useCache && hasToken()) {
        const std::optional<Offline::Cached> cached = co_await offline.peek(u);
        // Served without asking only while no write has succeeded since it was saved.
        if (cached && cached->savedAt > _lastWriteAt) {
            spawn(_revalidate(u, cached->answer), u"re-check of "_s + path);
            co_return offline.overlay(path, query, cached->answer);
        }
    }

    // Noted before the request goes out: the answer is cached under the time it was asked, and
    // only for the shop and session it was asked in.
    const Offline::Stamp stamp = offline.stamp();
    std::optional<ApiException> failure;
    try {
        const QJsonValue answer = co_await _send(_read(u), false);
        if (useCache) spawn(offline.remember(u, answer, stamp), u"cache of "_s + path);
        co_return offline.overlay(path, query, answer);
    } catch (const ApiException& e) {
        if (e.status() != 0 || !useCache) throw;
        failure = e;
    }
    const QJsonValue recalled = co_await offline.recall(u);
    if (recalled.isUndefined()) throw *failure;
    co_return offline.overlay(path, query, recalled);
}

QCoro::Task<> Api::_revalidate(QUrl url, QJsonValue cached) {
    const QDateTime startedAt = Clock::now();
    const quint64 epoch = _epoch;
    Offline& offline = Offline::instance();
    const Offline::Stamp stamp = offline.stamp();
    try {
        const QJsonValue fresh = co_await _send(_read(url), false);
        co_await offline.remember(url, fresh, stamp);
        // After a reset or a change of shop the comparison means nothing to the screens.
        if (epoch != _epoch || !offline.current(stamp)) co_return;
        if (compactJson(fresh) != compactJson(cached)) {
            _staleAt = startedAt;
            ++_stale;
            notify();
        }
    } catch (const ApiException&) {
        // A background re-check has nobody to tell; reachability was reported by the send.
    } catch (const DiskError& e) {
        // The answer was good; only keeping it failed, and the next read asks again.
        qWarning().noquote() << "cache: could not keep" << url.path() << ":" << e.what();
    }
}

QCoro::Task<QJsonArray> Api::all(QString path, bool cache) {
    // The pages as they came, joined into one list at the end. Twenty thousand rows are joined
    // (and the pages freed) by a decoder thread: on the UI thread the growing list's copies held
    // the screen for milliseconds at a time.
    QList<QJsonArray> pages;
    qsizetype count = 0;
    for (int page = 1;; ++page) {
        // Built apart from the co_await: GCC 12 cannot keep an initializer list across one.
        const QJsonObject query{{u"page"_s, page}, {u"limit"_s, 200}};
        const QJsonValue answer = co_await get(path, query, cache);
        // An empty answer is not a page: taking it as one would empty the caller's list.
        if (!answer.isArray() && !answer.isObject())
            throw ApiException(0, u"A page of %1 could not be read"_s.arg(path));
        if (answer.isArray()) {
            pages.append(answer.toArray());
            count += pages.last().size();
            break;
        }
        // A page is a list or an object with its "data" list; anything else is not the service's
        // answer, and would empty the caller's list.
        const QJsonValue dataValue = answer.toObject().value(u"data"_s);
        if (!dataValue.isArray()) throw ApiException(0, u"A page of %1 could not be read"_s.arg(path));
        pages.append(dataValue.toArray());
        count += pages.last().size();
        if (pages.last().size() < 200) break;
    }
    auto join = [](QList<QJsonArray>& from) {
        QJsonArray rows;
        for (const QJsonArray& data : std::as_const(from))
            for (const QJsonValue& row : data)
                rows.append(row.toObject());
        from = {};
        return rows;
    };
    if (count <= 200) co_return join(pages);
    auto joining = onWorker(_decoders(), [pages = std::move(pages), join]() mutable { return join(pages); });
    co_return co_await std::move(joining);
}

QCoro::Task<bool> Api::fetchFresh(QString path, QJsonObject query) {
    const QUrl u = url(path, query);
    Offline& offline = Offline::instance();
    const std::optional<Offline::Cached> cached = co_await offline.peek(u);
    const Offline::Stamp stamp = offline.stamp();
    const QJsonValue answer = co_await _send(_read(u), false);
    try {
        co_await offline.remember(u, answer, stamp);
    } catch (const std::exception& e) {
        // The answer stands; only its copy on disk failed, and the API raises nothing else.
        qWarning().noquote() << "cache write of" << path << "failed:" << e.what();
    }
    if (!cached) co_return true;
    co_return compactJson(cached->answer) != compactJson(answer);
}

QCoro::Task<QByteArray> Api::download(QString path, QJsonObject query) {
    const Answer answer = co_await _transfer(_read(url(path, query), longTimeoutMs));
    // Only 200 carries a file; 204 or any other status is a failure.
    if (answer.status != 200) throw ApiException(answer.status, u"HTTP %1"_s.arg(answer.status));
    co_return answer.body;
}

// ---------- writes ----------

QCoro::Task<QJsonValue> Api::replay(QString method, QString path, QJsonValue body, QString key, int timeoutMs,
                                    int* status) {
    Outgoing o;
    o.method = method.toLatin1();
    o.url = url(path);
    o.key = key.toUtf8();
    if (!body.isUndefined() && !body.isNull()) o.json = compactJson(body);
    o.timeoutMs = timeoutMs;
    co_return co_await _send(std::move(o), true, status);
}

QCoro::Task<QJsonValue> Api::_write(WriteIntent intent) {
    const WriteOutcome outcome = co_await Writes::instance().send(std::move(intent));
    if (!outcome.accepted()) throw outcome.error();
    co_return outcome.record;
}

QCoro::Task<QJsonValue> Api::post(QString path, QJsonObject body, bool queue, int timeoutMs, Expect expect) {
    WriteIntent w = WriteIntent::post(std::move(path), std::move(body), expect);
    w.mayQueue = queue;
    w.timeoutMs = timeoutMs;
    co_return co_await _write(std::move(w));
}

QCoro::Task<QJsonValue> Api::patch(QString path, QJsonObject body, bool queue, Expect expect) {
    WriteIntent w = WriteIntent::patch(std::move(path), std::move(body), expect);
    w.mayQueue = queue;
    co_return co_await _write(std::move(w));
}

QCoro::Task<QJsonValue> Api::put(QString path, QJsonObject body, Expect expect) {
    co_return co_await _write(WriteIntent::put(std::move(path), std::move(body), expect));
}

QCoro::Task<QJsonValue> Api::deleteResource(QString path, bool queue) {
    WriteIntent w = WriteIntent::remove(std::move(path));
    w.mayQueue = queue;
    co_return co_await _write(std::move(w));
}

QCoro::Task<QJsonValue> Api::deleteWithBody(QString path, QJsonObject body) {
    co_return co_await _write(WriteIntent::remove(std::move(path), std::move(body)));
}

QCoro::Task<QJsonValue> Api::upload(QString path, QByteArray bytes, QString filename) {
    co_return co_await _write(WriteIntent::upload(std::move(path), std::move(bytes), std::move(filename)));
}

QCoro::Task<QJsonValue> Api::replayUpload(QString path, QByteArray bytes, QString filename, QString key,
                                          int* status) {
    Outgoing o;
    o.method = "POST";
    o.url = url(path);
    o.key = key.toUtf8();
    o.multipart = true;
    o.fileBytes = std::move(bytes);
    o.filename = std::move(filename);
    o.timeoutMs = longTimeoutMs;
    // A photo or a file changes what later reads answer, like any other write.
    co_return co_await _send(std::move(o), true, status);
}

} // namespace kestrova
