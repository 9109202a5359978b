#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace kestrova::dev {

struct Request {
    QString method;                      // "GET", "POST", ...
    QString path;                        // decoded path without the query, e.g. "/api/v1/products/7"
    QString route;                       // the path below "/api/v1" ("/products/7"); empty outside it
    QMap<QString, QString> query;        // decoded query parameters
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QString bearer() const;              // the token of "Authorization: Bearer …", or empty
    QJsonValue json() const;             // the body parsed as JSON (undefined when it is not)
    QJsonObject object() const { return json().toObject(); }
};

struct Response {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QMap<QByteArray, QByteArray> headers;  // further headers of the answer ("Retry-After")

    static Response json(const QJsonValue& value, int status = 200);
    static Response error(int status, const QString& message);
    static Response empty(int status = 204);
    static Response raw(QByteArray body, QByteArray contentType, int status = 200);
    QJsonValue parsed() const;
};

// What a route handler sees besides the request: its path parameters and the signed-in caller.
struct Context {
    QStringList params;      // the values of the pattern's ":name" segments, in order
    QString userId;          // empty on public routes
    QString orgId;           // the caller's active shop
    QString token;
};

class DevServer;
using Handler = std::function<Response(DevServer& server, const Request& request, const Context& context)>;

// A scripted answer for the next requests matching a method and a path.
struct Script {
    enum class Action {
        Answer,          // answer `status` and `body` instead of the route
        Drop,            // close the connection without answering; the route does not run
        HandleThenDrop,  // run the route (its effects stay), then close without answering
        Delay,           // wait `delayMs`, then let the route answer
        HandleThenAnswer,  // run the route (its effects stay), then answer `status` and `body` instead
        // Run the route (its effects stay), then answer what `reshape` makes of its JSON.
        HandleThenReshape,
    };
    Action action = Action::Answer;
    int status = 200;
    QJsonValue body;
    int delayMs = 0;     // also applies before Answer, Drop and HandleThenDrop
    int times = -1;      // how many requests it applies to; -1 = until cleared
    // HandleThenReshape: the answer's body from the route's (a 2xx only; refusals go out as they are).
    std::function<QJsonValue(const QJsonValue& routeAnswer)> reshape{};
    // Answer and HandleThenAnswer: bytes sent as they are in place of `body` (a portal's HTML
    // page, a document cut off halfway), under `contentType`.
    std::optional<QByteArray> rawBody;
    QByteArray contentType = "application/json";
    QMap<QByteArray, QByteArray> headers;  // further headers of a scripted answer ("Retry-After")
};

struct LoggedRequest {
    QString method;
    QString route;   // below "/api/v1", or the full path outside it
    QMap<QString, QString> query;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    int status = 0;  // what was answered; 0 when the connection was dropped
    bool dropped = false;

    QJsonValue json() const;
    QJsonObject object() const { return json().toObject(); }
};

// The development server: answers the client's API under "/api/v1" with in-memory demo data,
// on 127.0.0.1, in a thread of its own. Tests script it and read its request log; every public
// member is safe to call from any thread.
class DevServer {
public:
    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one). False when the port cannot be had.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    QString origin() const;   // "http://127.0.0.1:<port>"
    QString baseUrl() const;  // origin + "/api/v1"

    // Routes. The pattern is below "/api/v1" with ":name" segments ("/products/:id").
    // Routes are private unless registered public: a private route needs a valid bearer token.
    void route(const QString& method, const QString& pattern, Handler handler, bool isPublic = false);

    // Scripting.
    void script(const QString& method, const QString& route, Script script);
    void clearScripts();
    // A dropped request's silent re-send by Qt's client may still come (and would be dropped as
    // well): until that twin arrives or 1.5 s after the drop.
    bool expectsResend() const;

    // The request log (API requests only; static files are not logged).
    QList<LoggedRequest> log() const;
    QList<LoggedRequest> log(const QString& method, const QString& route) const;
    void clearLog();

    // Demo data: collections of JSON objects per shop ("" for data that belongs to no shop).
    // Handlers run with the data locked; tests use withData to read or change several rows at once.
    template <typename F>
    auto withData(F&& fn) {
        QMutexLocker lock(&_mutex);
        return fn(*this);
    }
    // Opens the collection (empty at first). The reference stays good while other collections
    // are opened, until the demo data is loaded again.
    QJsonArray& collection(const QString& orgId, const QString& name);
    std::optional<QJsonObject> get(const QString& orgId, const QString& name, const QString& id);
    // Replaces the row with the same "id"; false when there is none.
    bool put(const QString& orgId, const QString& name, const QJsonObject& row);
    QJsonObject insert(const QString& orgId, const QString& name, QJsonObject row);  // assigns "id" when absent
    bool remove(const QString& orgId, const QString& name, const QString& id);
    QString nextId(const QString& prefix);

    // Sessions: issue a token for a user in a shop, look one up.
    QString issueToken(const QString& userId, const QString& orgId);
    void setActiveOrg(const QString& token, const QString& orgId);
    void revokeToken(const QString& token);
    std::optional<std::pair<QString, QString>> tokenOwner(const QString& token) const;  // (userId, orgId)

    // Reloads the demo data from the embedded files (and forgets sessions, scripts, log and keys).
    void resetDemo();

    // Folder of static files served outside "/api/v1" (images); the embedded demo files by default.
    void setStaticRoot(const QString& dir);

    struct Impl;

private:
    friend struct Impl;
    mutable QRecursiveMutex _mutex{};
    std::unique_ptr<Impl> _impl;
};

// A group of routes registered by a source file of its own, so that each family of paths lives
// beside its demo data. Every module registers itself with a static ModuleRegistration.
using RouteModule = void (*)(DevServer& server);
struct ModuleRegistration {
    ModuleRegistration(const char* name, RouteModule module);
};

// Paging helper of list routes: slices `rows` by "page" and "limit" (default limit 20 when a
// page is asked) and answers {"data": [...], "total": n, "page": p, "limit": l}; without a page
// the whole list goes out in "data".
Response paged(const Request& request, const QJsonArray& rows);

} // namespace kestrova::dev
