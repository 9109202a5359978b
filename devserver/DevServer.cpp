/*
 * Runs a small HTTP/1.1 server on the local host, in a thread of its own, that answers API routes
 * from JSON collections in memory and other paths from static files. Route modules register during
 * static initialisation and the constructor applies them, so the routes exist before start(). A
 * request goes from onReadable() through _parse(), process() and finish() to dispatch() and its
 * handler, and write() sends the answer and picks up the connection's next request. Scripts queued
 * by a caller can delay, replace, reshape or drop answers on the way. The owner's _mutex guards
 * routes, data, tokens, scripts and log and has to be recursive, because methods that hold it call
 * others that take it again; _connsMutex guards the connection buffers.
 */
#include "DevServer.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <unordered_map>
#include <vector>

namespace kestrova::dev {

// ---------- requests and responses ----------

QString Request::bearer() const {
    const QByteArray auth = header("authorization");
    // The scheme is matched with its exact case and one space; anything else yields an empty
    // token, which dispatch() answers with 401 on a route that is not public.
    if (!auth.startsWith("Bearer ")) return {};
    return QString::fromUtf8(auth.mid(7)).trimmed();
}

// Yields Undefined for a body that is not exactly one JSON value. An empty body becomes "[]" with
// no element and "1,2" becomes an array of two, so both are refused by the size check, while "5"
// becomes "[5]" and gives 5.
QJsonValue Request::json() const {
    QJsonParseError err;
    // Wrapped so that top-level scalars parse too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return QJsonValue::Undefined;
    return doc.array().at(0);
}

// Goes through Request::json() so that a logged body is read by the same rules as a live one.
QJsonValue LoggedRequest::json() const {
    Request r;
    r.body = body;
    return r.json();
}

Response Response::json(const QJsonValue& value, int status) {
    Response r;
    r.status = status;
    if (value.isObject()) r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray()) r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // QJsonDocument holds only an object or an array, so a scalar is written inside an array
        // and the two brackets are cut off: true becomes "[true]" and then "true". An undefined
        // value comes out as "null".
        QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return r;
}

Response Response::error(int status, const QString& message) {
    return json(QJsonObject{{"message", message}, {"statusCode", status}}, status);
}

Response Response::empty(int status) {
    Response r;
    r.status = status;
    // Without a content type write() leaves the Content-Type header out.
    r.contentType.clear();
    return r;
}

Response Response::raw(QByteArray body, QByteArray contentType, int status) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

QJsonValue Response::parsed() const {
    Request r;
    r.body = body;
    return r.json();
}

// Cuts one page out of the rows only when the query has "page"; otherwise the whole list goes out,
// without the page and limit fields. The total counts all rows in both cases.
Response paged(const Request& request, const QJsonArray& rows) {
    if (!request.query.contains("page")) {
        return Response::json(QJsonObject{{"data", rows}, {"total", rows.size()}});
    }
    // Text that is no number converts to 0, so a bad or negative page becomes page 1, and a bad or
    // non-positive limit becomes 20 below.
    const int page = qMax(1, request.query.value("page").toInt());
    int limit = request.query.value("limit", "20").toInt();
    if (limit <= 0) limit = 20;
    QJsonArray slice;
    // Pages count from 1: page 3 with limit 20 starts at row 40 and ends at row 59. The product is
    // taken in qsizetype so that a large page does not overflow int, and a start past the end
    // gives an empty slice.
    const qsizetype from = qsizetype(page - 1) * limit;
    for (qsizetype i = from; i < rows.size() && i < from + limit; ++i) slice.append(rows.at(i));
    return Response::json(QJsonObject{{"data", slice}, {"total", rows.size()}, {"page", page}, {"limit", limit}});
}

// ---------- modules ----------

namespace {

// The list is a local static because ModuleRegistration objects in other translation units may be
// constructed first; it comes into being at the first registration, whatever the order of static
// initialisation.
std::vector<std::pair<const char*, RouteModule>>& _modules() {
    static std::vector<std::pair<const char*, RouteModule>> modules;
    return modules;
}

// The text only fills the status line; a code that is not listed still gets a well-formed line, as
// 405 goes out with "Status".
QString _reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Only these methods take part in the idempotency handling of process() and finish(); a key sent
// with a GET is ignored there.
bool _isWrite(const QString& method) { return method != "GET" && method != "HEAD" && method != "OPTIONS"; }

} // namespace

ModuleRegistration::ModuleRegistration(const char* name, RouteModule module) { _modules().emplace_back(name, module); }

// ---------- the server's inner state ----------

struct RouteEntry {
    QString method;
    // The pattern split at '/', empty parts skipped. A segment that starts with ':' accepts any
    // text and becomes a parameter.
    QStringList segments;
    Handler handler;
    bool isPublic = false;
};

struct ScriptEntry {
    // Upper-cased by DevServer::script(); "*" stands for every method.
    QString method;
    // Compared as a whole with the request's route, so it is a concrete "/orders/7" and not a
    // pattern such as "/orders/:id".
    QString route;
    Script script;
};

// The state of one idempotency key: reserved while its request is pending, then holding the answer
// that a repeated key receives.
struct IdempotencyEntry {
    bool done = false;
    quint64 owner = 0;  // the request handling this key while it is not done
    Response response;
};

struct DevServer::Impl {
    DevServer* owner = nullptr;
    QThread* thread = nullptr;
    QTcpServer* server = nullptr;  // lives in `thread`
    quint16 port = 0;
    QString staticRoot = ":/devserver/static";

    std::vector<RouteEntry> routes;
    std::vector<ScriptEntry> scripts;
    QList<LoggedRequest> log;
    // Keyed by the idempotency key alone, without method or route, so one key stands for one write
    // across the whole server.
    QHash<QString, IdempotencyEntry> idempotency;
    QHash<QByteArray, qint64> droppedFingerprints;  // fingerprint -> until (ms since start)
    QElapsedTimer clock;

    // "<orgId>/<collection>". A map whose values stay where they are when another collection is
    // opened for the first time: a route may hold one collection while it reads another.
    std::unordered_map<QString, QJsonArray> data;
    // Token -> (user id, active organisation id). dispatch() looks it up on each request that
    // needs a token, so a change of organisation or a revocation takes effect with the next
    // request.
    QHash<QString, std::pair<QString, QString>> tokens;
    quint64 idCounter = 1000;
    // Numbers the API requests so that finish() can tell whether a reserved key belongs to the
    // request it is finishing.
    quint64 requestSerial = 0;

    void loadDemo();
    void accept(QTcpSocket* socket);
    void onReadable(QTcpSocket* socket);
    void process(QTcpSocket* socket, Request request);
    void finish(QTcpSocket* socket, const Request& request, int logIndex, quint64 serial, const Script* script,
                bool dropAfter);
    Response dispatch(const Request& request);
    Response serveStatic(const Request& request);
    void write(QTcpSocket* socket, const Response& response, bool keepAlive);
};

namespace {

// Per-connection parse state, kept as a property-free side table keyed by socket.
struct Conn {
    // Bytes received and not yet parsed; it may hold part of a request or several in a row.
    QByteArray buffer;
    bool busy = false;  // a request of this connection is being handled (e.g. delayed)
};
QHash<QTcpSocket*, Conn>& _conns() {
    static QHash<QTcpSocket*, Conn> conns;  // touched only on server threads
    return conns;
}
QMutex _connsMutex;

// Takes one complete request off the front of the buffer. With nullopt the buffer is normally left
// as it is, to be tried again when more bytes arrive; only an unusable request line empties it.
std::optional<Request> _parse(QByteArray& buffer) {
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    if (lines.isEmpty()) return std::nullopt;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() < 2) {
        buffer.clear();
        return std::nullopt;
    }
    Request r;
    r.method = QString::fromLatin1(first.at(0)).toUpper();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) continue;
        // Names are stored in lower case, which is why the lookups in this file use names such as
        // "content-length".
        r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line that ends the headers: with headerEnd at 50 and a body of 10 bytes,
    // the request is complete at 64 bytes. Until then nothing is consumed.
    if (buffer.size() < headerEnd + 4 + length) return std::nullopt;
    r.body = buffer.mid(headerEnd + 4, length);
    // Only this request's bytes go; what follows is the start of the next one, which write()
    // parses after the answer.
    buffer.remove(0, headerEnd + 4 + length);

    const QUrl url(QString::fromLatin1(first.at(1)));
    r.path = url.path(QUrl::FullyDecoded);
    const QUrlQuery q(url.query(QUrl::FullyEncoded));
    // Pairs are split while still encoded, so an encoded '&' or '=' inside a value does not cut
    // it.
    for (const auto& [k, v] : q.queryItems(QUrl::FullyEncoded)) {
        auto decode = [](QString s) {
            // The plus signs are replaced before percent-decoding, so that an encoded plus
            // survives: "a+b%2Bc" becomes "a b+c".
            s.replace('+', ' ');
            return QUrl::fromPercentEncoding(s.toLatin1());
        };
        r.query.insert(decode(k), decode(v));
    }
    // The route is the path after the seven characters of "/api/v1": "/api/v1/orders/7" gives
    // "/orders/7" and the bare prefix gives "/". It stays empty for other paths, "/api/v10" among
    // them, and process() then serves a static file.
    if (r.path == "/api/v1" || r.path.startsWith("/api/v1/")) r.route = r.path.mid(7).isEmpty() ? "/" : r.path.mid(7);
    return r;
}

// Identifies a re-sent request by what it asks for. The idempotency key is the only header that
// counts, so two otherwise equal writes with different keys are told apart.
QByteArray _fingerprint(const Request& r) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(r.method.toUtf8());
    h.addData(r.path.toUtf8());
    for (auto it = r.query.begin(); it != r.query.end(); ++it) h.addData((it.key() + "=" + it.value() + "&").toUtf8());
    h.addData(r.header("idempotency-key"));
    h.addData(r.body);
    return h.result();
}

} // namespace

// Rebuilds every collection from the demo files. References handed out earlier by collection() do
// not survive the clear().
void DevServer::Impl::loadDemo() {
    data.clear();
    QDirIterator it(":/devserver/demo", {"*.json"}, QDir::Files);
    QStringList files;
    while (it.hasNext()) files << it.next();
    // Several files may add rows to one collection, so the sorted file order fixes the order of
    // the rows.
    files.sort();
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonObject global = doc.value("global").toObject();
        for (auto c = global.begin(); c != global.end(); ++c) {
            // Global collections are stored under an empty organisation id, so collection("",
            // name) finds them.
            QJsonArray& rows = data["/" + c.key()];
            for (const QJsonValue& v : c.value().toArray()) rows.append(v);
        }
        const QJsonObject orgs = doc.value("orgs").toObject();
        for (auto o = orgs.begin(); o != orgs.end(); ++o) {
            const QJsonObject colls = o.value().toObject();
            for (auto c = colls.begin(); c != colls.end(); ++c) {
                QJsonArray& rows = data[o.key() + "/" + c.key()];
                for (const QJsonValue& v : c.value().toArray()) rows.append(v);
            }
        }
    }
}

void DevServer::Impl::accept(QTcpSocket* socket) {
    {
        QMutexLocker l(&_connsMutex);
        _conns().insert(socket, Conn{});
    }
    // The socket is the context object, so the slots run in its thread and end with it.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadable(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket] {
        {
            QMutexLocker l(&_connsMutex);
            _conns().remove(socket);
        }
        // Deleted later because this slot runs while the socket is still emitting its signal.
        socket->deleteLater();
    });
}

void DevServer::Impl::onReadable(QTcpSocket* socket) {
    std::optional<Request> request;
    {
        QMutexLocker l(&_connsMutex);
        auto it = _conns().find(socket);
        if (it == _conns().end()) return;
        it->buffer.append(socket->readAll());
        if (it->busy) return;  // one request at a time per connection; the rest waits in the buffer
        request = _parse(it->buffer);
        if (!request) return;
        it->busy = true;
    }
    // Called after the lock is released: the request may be answered or dropped at once, and
    // write() and the disconnected slot both take _connsMutex again.
    process(socket, std::move(*request));
}

// Decides the fate of an API request under one lock: it is logged, checked against recent drops,
// given its script and has its key reserved. The answer is then produced by finish(), at once or
// after the script's delay. Static files are served before any of this, so they are neither logged
// nor scripted.
void DevServer::Impl::process(QTcpSocket* socket, Request request) {
    if (request.route.isEmpty()) {
        write(socket, serveStatic(request), true);
        return;
    }

    int logIndex = -1;
    quint64 serial = 0;
    std::optional<Script> script;
    bool resend = false;
    {
        QMutexLocker lock(&owner->_mutex);
        // Logged on arrival with status 0; finish() fills in the outcome, so a delayed request is
        // already visible in the log.
        LoggedRequest entry{request.method, request.route, request.query, request.headers, request.body, 0, false};
        log.append(entry);
        logIndex = int(log.size()) - 1;
        serial = ++requestSerial;

        // Qt silently re-sends a request once when a kept-alive connection closes without an
        // answer; a dropped request's twin arriving right after is dropped as well.
        const QByteArray fp = _fingerprint(request);
        const qint64 now = clock.elapsed();
        auto dropped = droppedFingerprints.find(fp);
        if (dropped != droppedFingerprints.end() && dropped.value() >= now) {
            resend = true;
            // The entry is used up by one twin, so a third equal request is handled normally.
            droppedFingerprints.erase(dropped);
        } else {
            for (auto it = scripts.begin(); it != scripts.end(); ++it) {
                if ((it->method == "*" || it->method == request.method) && it->route == request.route) {
                    script = it->script;
                    // The script was copied above, so the entry can go. With times = 2 it serves
                    // two requests and is erased on the second; with times = 0 the count is never
                    // touched and it serves until clearScripts() or resetDemo(). Among several
                    // matches the one queued first is used.
                    if (it->script.times > 0 && --it->script.times == 0) scripts.erase(it);
                    break;
                }
            }
            if (script && (script->action == Script::Action::Drop || script->action == Script::Action::HandleThenDrop))
                droppedFingerprints.insert(fp, now + 1500);
        }
        // A write with a key still being handled elsewhere must not run twice.
        const QString key = QString::fromUtf8(request.header("idempotency-key"));
        // Answer and Drop scripts never reach the handler, so they reserve nothing.
        if (!resend && _isWrite(request.method) && !key.isEmpty() &&
            !(script && (script->action == Script::Action::Answer || script->action == Script::Action::Drop))) {
            // Reserved already here, and not only in finish(), so that a second request with the
            // key that arrives during a scripted delay finds an owner other than itself and gets
            // 409. An existing entry keeps its owner or its stored answer.
            if (!idempotency.contains(key)) idempotency.insert(key, IdempotencyEntry{false, serial, {}});
        }
    }

    if (resend) {
        QMutexLocker lock(&owner->_mutex);
        log[logIndex].dropped = true;
        lock.unlock();
        socket->abort();
        return;
    }

    const int delay = script ? script->delayMs : 0;
    // Captures copies, since process() may return before a delayed call. The script pointer given
    // to finish() points into the lambda's own copy and holds only for that call.
    auto go = [this, socket, request, logIndex, serial, script]() {
        const Script* s = script ? &*script : nullptr;
        finish(socket, request, logIndex, serial, s, s && s->action == Script::Action::HandleThenDrop);
    };
    if (delay > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(delay, socket, [guard, go] {
            if (guard) go();
        });
    } else {
        go();
    }
}

// Settles the answer under the owner's lock, which is also held while the route's handler runs, so
// handlers run one at a time and do not interleave with other calls that take this lock. Only
// after it is released is the socket written or aborted.
void DevServer::Impl::finish(QTcpSocket* socket, const Request& request, int logIndex, quint64 serial,
                             const Script* script, bool dropAfter) {
    Response response;
    bool drop = dropAfter;
    {
        QMutexLocker lock(&owner->_mutex);
        const QString key = QString::fromUtf8(request.header("idempotency-key"));
        const bool keyed = _isWrite(request.method) && !key.isEmpty();
        const auto scripted = [script] {
            Response r;
            if (script->rawBody) {
                r = Response::raw(*script->rawBody, script->contentType, script->status);
            } else {
                r = Response::json(script->body, script->status);
                if (script->body.isUndefined() || script->body.isNull()) {
                    r.body.clear();
                    r.contentType.clear();
                }
            }
            r.headers = script->headers;
            return r;
        };
        // The order of the cases matters: a script that replaces or drops the request wins over a
        // stored answer, and a stored answer wins over running the handler, so a repeated key does
        // not repeat the write.
        if (script && script->action == Script::Action::Answer) {
            response = scripted();
        } else if (script && script->action == Script::Action::Drop) {
            drop = true;
        } else if (keyed && idempotency.value(key).done) {
            response = idempotency.value(key).response;  // a repeated key gets the stored answer
        } else if (keyed && idempotency.contains(key) && idempotency.value(key).owner != serial) {
            response = localRefusal(
                Response::json(QJsonObject{{"code", "IDEMPOTENCY_IN_PROGRESS"},
                                           {"message", "A request with this key is in progress"}},
                               409),
                answerLang(request));
        } else {
            // Claims the key again because the reservation may be gone: resetDemo() may have
            // emptied the table during a delay, or another request that held the key was refused
            // and gave it up.
            if (keyed) idempotency[key] = IdempotencyEntry{false, serial, {}};
            // Refusals speak the request's language; scripted answers go out as the test wrote them.
            response = localRefusal(dispatch(request), answerLang(request));
            // Only successful answers are reshaped, and this happens before the answer is stored,
            // so a repeated key gets the reshaped form.
            if (script && script->action == Script::Action::HandleThenReshape && script->reshape &&
                response.status >= 200 && response.status < 300)
                response = Response::json(script->reshape(response.parsed()), response.status);
            if (keyed) {
                // After a refusal the key is free again, so the client can repeat the request with
                // the same key and have it handled anew. With HandleThenDrop the success is stored
                // although the client never sees it.
                if (response.status >= 200 && response.status < 300) idempotency[key] = IdempotencyEntry{true, serial, response};
                else idempotency.remove(key);  // refusals are not stored
            }
            // The route's answer is what a repeated key gets; this request sees the scripted one.
            if (script && script->action == Script::Action::HandleThenAnswer) response = scripted();
        }
        // The log can be cleared while a request is delayed, so the index is checked before it is
        // used.
        if (logIndex >= 0 && logIndex < log.size()) {
            log[logIndex].status = drop ? 0 : response.status;
            log[logIndex].dropped = drop;
        }
    }
    if (drop) {
        socket->abort();
        return;
    }
    write(socket, response, request.header("connection").toLower() != "close");
}

// Walks the routes in order of registration and runs the first whose path and method both fit. A
// path that fits only under other methods gives 405, an unknown path 404. The token is checked
// after the method, so 401 comes only from an existing route.
Response DevServer::Impl::dispatch(const Request& request) {
    const QStringList segments = request.route.split('/', Qt::SkipEmptyParts);
    bool pathKnown = false;
    for (const RouteEntry& r : routes) {
        if (r.segments.size() != segments.size()) continue;
        QStringList params;
        bool match = true;
        for (int i = 0; i < segments.size() && match; ++i) {
            // Parameters are collected by position: "/orders/:id/lines/:line" against
            // "/orders/7/lines/2" gives "7" and "2".
            if (r.segments.at(i).startsWith(':')) params << segments.at(i);
            else match = r.segments.at(i) == segments.at(i);
        }
        if (!match) continue;
        pathKnown = true;
        if (r.method != request.method) continue;
        Context ctx;
        ctx.params = params;
        if (!r.isPublic) {
            ctx.token = request.bearer();
            auto owner = tokens.find(ctx.token);
            if (ctx.token.isEmpty() || owner == tokens.end()) return Response::error(401, "Unauthorized");
            ctx.userId = owner->first;
            ctx.orgId = owner->second;
        }
        return r.handler(*this->owner, request, ctx);
    }
    return pathKnown ? Response::error(405, "Method not allowed") : Response::error(404, "Not found");
}

Response DevServer::Impl::serveStatic(const Request& request) {
    // Only files inside the root: the path is cleaned before it is joined, so ".." cannot climb out.
    const QString clean = QDir::cleanPath("/" + request.path);
    if (clean.contains("..")) return Response::error(404, "Not found");
    const QString full = staticRoot + clean;
    QFile f(full);
    // A directory is not a file, so "/" gives 404 and no index page is looked up.
    if (!QFileInfo(full).isFile() || !f.open(QIODevice::ReadOnly)) return Response::error(404, "Not found");
    // The type is taken from the file name's extension; the contents are not examined.
    const QByteArray mime = QMimeDatabase().mimeTypeForFile(full, QMimeDatabase::MatchExtension).name().toLatin1();
    return Response::raw(f.readAll(), mime);
}

void DevServer::Impl::write(QTcpSocket* socket, const Response& response, bool keepAlive) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " + _reason(response.status).toLatin1() +
                     "\r\n";
    if (!response.contentType.isEmpty()) {
        out += "Content-Type: " + response.contentType;
        if (response.contentType.startsWith("application/json") || response.contentType.startsWith("text/"))
            out += "; charset=utf-8";
        out += "\r\n";
    }
    for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it)
        out += it.key() + ": " + it.value() + "\r\n";
    // Always sent, also for an empty body: on a connection that stays open it is how the client
    // knows where the answer ends.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    socket->write(out);
    if (!keepAlive) {
        // disconnectFromHost() still sends the bytes that are waiting. The connection stays marked
        // busy, so requests left in its buffer are not started.
        socket->disconnectFromHost();
        return;
    }
    std::optional<Request> next;
    {
        QMutexLocker l(&_connsMutex);
        auto it = _conns().find(socket);
        if (it == _conns().end()) return;
        it->busy = false;
        // A request that arrived while this one was handled raises no further readyRead, so the
        // buffer has to be tried here. The busy mark is set again under the same lock, before
        // onReadable() could take another request.
        next = _parse(it->buffer);
        if (next) it->busy = true;
    }
    if (next) {
        // The next request of a kept-alive connection, after this answer.
        QTimer::singleShot(0, socket, [this, socket, r = std::move(*next)]() mutable { process(socket, std::move(r)); });
    }
}

// ---------- DevServer ----------

DevServer::DevServer() : _impl(std::make_unique<Impl>()) {
    // The owner, the clock and the demo data come before the modules, which call back into this
    // object and may use them while registering.
    _impl->owner = this;
    _impl->clock.start();
    _impl->loadDemo();
    for (const auto& [name, module] : _modules()) module(*this);
}

DevServer::~DevServer() { stop(); }

// Starts the thread and returns once the listener is up or has failed. On a running server it
// returns true and ignores the port. Port 0 lets the system choose a free one, which port() then
// reports.
bool DevServer::start(quint16 port) {
    if (_impl->thread) return true;
    _impl->thread = new QThread();
    _impl->thread->setObjectName("devserver");
    _impl->thread->start();
    // The listener is created inside the server's thread; the caller waits for it.
    bool ok = false;
    auto* anchor = new QObject();
    anchor->moveToThread(_impl->thread);
    QMetaObject::invokeMethod(
        anchor,
        [this, port, &ok, anchor] {
            auto* server = new QTcpServer();
            // Created in this thread so that the listener and its sockets have their events
            // handled here. The reference to ok stays valid because the blocking call keeps
            // start() waiting.
            if (server->listen(QHostAddress::LocalHost, port)) {
                QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
                    while (QTcpSocket* s = server->nextPendingConnection()) _impl->accept(s);
                });
                _impl->server = server;
                _impl->port = server->serverPort();
                ok = true;
            } else {
                delete server;
            }
            delete anchor;
        },
        Qt::BlockingQueuedConnection);
    // On failure the server pointer is still null, so stop() only ends the thread, and start() can
    // be tried again.
    if (!ok) stop();
    return ok;
}

// Does nothing when the server is not running, so the destructor may follow an explicit stop(). It
// must not be called from the server's own thread, where the blocking call would wait for itself.
void DevServer::stop() {
    if (!_impl->thread) return;
    if (_impl->server) {
        QTcpServer* server = _impl->server;
        QMetaObject::invokeMethod(
            server,
            [server] {
                // Sockets and listener belong to the server's thread and are ended there, while
                // its event loop still runs; quitting first would leave the blocking call without
                // an answer.
                for (QTcpSocket* s : server->findChildren<QTcpSocket*>()) s->abort();
                delete server;
            },
            Qt::BlockingQueuedConnection);
        _impl->server = nullptr;
    }
    _impl->thread->quit();
    _impl->thread->wait();
    delete _impl->thread;
    _impl->thread = nullptr;
    QMutexLocker l(&_connsMutex);
    _conns().clear();
}

quint16 DevServer::port() const { return _impl->port; }
QString DevServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(_impl->port); }
QString DevServer::baseUrl() const { return origin() + "/api/v1"; }

void DevServer::route(const QString& method, const QString& pattern, Handler handler, bool isPublic) {
    QMutexLocker lock(&_mutex);
    const QStringList parts = pattern.split('/', Qt::SkipEmptyParts);
    // The first matching route answers, and modules register in no fixed order: two modules
    // serving one path would make the answer depend on the link order.
    const auto sameShape = [&parts](const QStringList& other) {
        if (other.size() != parts.size()) return false;
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (parts[i] != other[i] && !(parts[i].startsWith(':') && other[i].startsWith(':'))) return false;
        return true;
    };
    // Two parameters count as equal whatever their names, so "/orders/:id" clashes with
    // "/orders/:code". A parameter beside a fixed word, as in "/orders/new", is allowed, and the
    // one registered first then answers. A clash ends the process.
    for (const RouteEntry& r : _impl->routes)
        if (r.method == method.toUpper() && sameShape(r.segments))
            qFatal("development server: %s %s is registered twice", qPrintable(method), qPrintable(pattern));
    _impl->routes.push_back(RouteEntry{method.toUpper(), parts, std::move(handler), isPublic});
}

void DevServer::script(const QString& method, const QString& route, Script script) {
    QMutexLocker lock(&_mutex);
    // Scripts for the same route queue up: the next one serves when the one before it has used up
    // its times.
    _impl->scripts.push_back(ScriptEntry{method.toUpper(), route, std::move(script)});
}

void DevServer::clearScripts() {
    QMutexLocker lock(&_mutex);
    _impl->scripts.clear();
    _impl->droppedFingerprints.clear();
}

bool DevServer::expectsResend() const {
    QMutexLocker lock(&_mutex);
    const qint64 now = _impl->clock.elapsed();
    // Entries past their time are not removed here, so each one is compared with the clock.
    for (const qint64 until : std::as_const(_impl->droppedFingerprints))
        if (until >= now) return true;
    return false;
}

QList<LoggedRequest> DevServer::log() const {
    QMutexLocker lock(&_mutex);
    return _impl->log;
}

QList<LoggedRequest> DevServer::log(const QString& method, const QString& route) const {
    QMutexLocker lock(&_mutex);
    QList<LoggedRequest> out;
    for (const LoggedRequest& r : _impl->log)
        if ((method.isEmpty() || r.method == method.toUpper()) && r.route == route) out << r;
    return out;
}

void DevServer::clearLog() {
    QMutexLocker lock(&_mutex);
    _impl->log.clear();
}

// Opens an empty collection when there is none by that name, and returns a reference to the stored
// array, so changes made through it are changes to the data. Inside a route, finish() already
// holds the mutex for the whole call.
QJsonArray& DevServer::collection(const QString& orgId, const QString& name) {
    QMutexLocker lock(&_mutex);
    return _impl->data[orgId + "/" + name];
}

namespace {
qsizetype _indexOf(const QJsonArray& rows, const QString& id) {
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).toObject().value("id").toVariant().toString() == id) return i;
    return -1;
}
} // namespace

std::optional<QJsonObject> DevServer::get(const QString& orgId, const QString& name, const QString& id) {
    QMutexLocker lock(&_mutex);
    const QJsonArray& rows = collection(orgId, name);
    const qsizetype i = _indexOf(rows, id);
    if (i < 0) return std::nullopt;
    return rows.at(i).toObject();
}

bool DevServer::put(const QString& orgId, const QString& name, const QJsonObject& row) {
    QMutexLocker lock(&_mutex);
    QJsonArray& rows = collection(orgId, name);
    const qsizetype i = _indexOf(rows, row.value("id").toVariant().toString());
    if (i < 0) return false;
    // The row is replaced as a whole: fields missing from the new one are lost, so callers pass
    // the complete object.
    rows.replace(i, row);
    return true;
}

QJsonObject DevServer::insert(const QString& orgId, const QString& name, QJsonObject row) {
    QMutexLocker lock(&_mutex);
    // The prefix is the start of the collection's name: the first row added to "orders" on a new
    // server gets "ord1001". An id that the row brings along is kept, without a check for
    // duplicates.
    if (!row.contains("id")) row.insert("id", nextId(name.left(3)));
    collection(orgId, name).append(row);
    return row;
}

bool DevServer::remove(const QString& orgId, const QString& name, const QString& id) {
    QMutexLocker lock(&_mutex);
    QJsonArray& rows = collection(orgId, name);
    const qsizetype i = _indexOf(rows, id);
    if (i < 0) return false;
    rows.removeAt(i);
    return true;
}

QString DevServer::nextId(const QString& prefix) {
    QMutexLocker lock(&_mutex);
    // One counter serves all prefixes, and resetDemo() does not turn it back, so a number is not
    // handed out twice by the same server.
    return prefix + QString::number(++_impl->idCounter);
}

QString DevServer::issueToken(const QString& userId, const QString& orgId) {
    QMutexLocker lock(&_mutex);
    const QString token = "dev-" + QString::number(QRandomGenerator::system()->generate64(), 16) +
                          QString::number(QRandomGenerator::system()->generate64(), 16);
    _impl->tokens.insert(token, {userId, orgId});
    return token;
}

void DevServer::setActiveOrg(const QString& token, const QString& orgId) {
    QMutexLocker lock(&_mutex);
    auto it = _impl->tokens.find(token);
    // An unknown token is ignored; no entry is created for it.
    if (it != _impl->tokens.end()) it->second = orgId;
}

void DevServer::revokeToken(const QString& token) {
    QMutexLocker lock(&_mutex);
    _impl->tokens.remove(token);
}

std::optional<std::pair<QString, QString>> DevServer::tokenOwner(const QString& token) const {
    QMutexLocker lock(&_mutex);
    auto it = _impl->tokens.find(token);
    if (it == _impl->tokens.end()) return std::nullopt;
    return *it;
}

// Returns data, tokens, scripts, log and stored answers to the state of a new server, while
// routes, static root and the id counter stay. Tokens issued before are no longer known, so their
// holders get 401 until they have a new one.
void DevServer::resetDemo() {
    QMutexLocker lock(&_mutex);
    _impl->loadDemo();
    _impl->tokens.clear();
    _impl->scripts.clear();
    _impl->log.clear();
    _impl->idempotency.clear();
    _impl->droppedFingerprints.clear();
}

void DevServer::setStaticRoot(const QString& dir) {
    QMutexLocker lock(&_mutex);
    _impl->staticRoot = dir;
}

} // namespace kestrova::dev
