#include "core/Writes.h"

#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Tr.h"

#include <QCoroTimer>
#include <QCryptographicHash>
#include <QJsonObject>

#include <chrono>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

int& _inProgressWait() {
    static int ms = 0;
    return ms;
}

const QString _clientIdKey = u"clientId"_s;

} // namespace

// ---------- what an answer must be ----------

bool answersAs(Expect expect, int status, const QJsonValue& body) {
    if (expect == Expect::Nothing) return true;
    if (status == 204) return false;
    switch (expect) {
    case Expect::Record:
        return body.isObject() && !idText(body.toObject().value(u"id"_s)).isEmpty();
    case Expect::Object:
        return body.isObject();
    case Expect::List:
        return body.isArray();
    case Expect::Json:
        return body.isObject() || body.isArray();
    case Expect::Nothing:
        break;
    }
    return true;
}

QString expectName(Expect expect) {
    switch (expect) {
    case Expect::Record:
        return u"record"_s;
    case Expect::Object:
        return u"object"_s;
    case Expect::List:
        return u"list"_s;
    case Expect::Json:
        return u"json"_s;
    case Expect::Nothing:
        break;
    }
    return u"nothing"_s;
}

bool expectFromName(const QString& name, Expect* out) {
    for (const Expect e : {Expect::Record, Expect::Object, Expect::List, Expect::Json, Expect::Nothing}) {
        if (expectName(e) == name) {
            *out = e;
            return true;
        }
    }
    return false;
}

// ---------- the intent ----------

WriteIntent WriteIntent::post(QString path, QJsonValue body, Expect expect) {
    WriteIntent w;
    w.path = std::move(path);
    w.body = std::move(body);
    w.expect = expect;
    return w;
}

WriteIntent WriteIntent::patch(QString path, QJsonValue body, Expect expect) {
    WriteIntent w = post(std::move(path), std::move(body), expect);
    w.method = u"PATCH"_s;
    return w;
}

WriteIntent WriteIntent::put(QString path, QJsonValue body, Expect expect) {
    WriteIntent w = post(std::move(path), std::move(body), expect);
    w.method = u"PUT"_s;
    return w;
}

WriteIntent WriteIntent::remove(QString path, QJsonValue body) {
    WriteIntent w = post(std::move(path), std::move(body), Expect::Nothing);
    w.method = u"DELETE"_s;
    return w;
}

WriteIntent WriteIntent::upload(QString path, QByteArray bytes, QString fileName) {
    WriteIntent w = post(std::move(path), QJsonValue::Undefined, Expect::Json);
    w.method = u"UPLOAD"_s;
    w.fileBytes = std::move(bytes);
    w.fileName = std::move(fileName);
    w.timeoutMs = Api::longTimeoutMs;
    return w;
}

ApiException WriteOutcome::error() const {
    return ApiException(refused() || noAnswer() ? status : 0, message, errorBody);
}

QString WriteOutcome::text() const {
    switch (kind) {
    case Kind::done:
        return {};
    case Kind::queued:
        return kestrova::tr(u"write_queued"_s);
    case Kind::refused:
        return message.isEmpty() ? ApiException::messageOf(status, errorBody) : message;
    case Kind::noAnswer:
        break;
    }
    return kestrova::tr(u"write_no_answer"_s);
}

// ---------- sending ----------

Writes& Writes::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static Writes* one = new Writes();
    return *one;
}

void Writes::resetForTests() {
    instance()._kept.clear();
    _inProgressWait() = 0;
}

void Writes::setInProgressWaitForTests(int ms) {
    _inProgressWait() = ms;
}

QString Writes::_identity(const WriteIntent& intent) const {
    // The shop, the request and the body without its client id: a press again after a failure
    // draws a new client id for the same return, which must not make it another write.
    QJsonValue body = intent.body;
    if (body.isObject()) {
        QJsonObject o = body.toObject();
        o.remove(_clientIdKey);
        body = o;
    }
    QByteArray text = Session::instance().orgId().toUtf8() + '\n' + intent.method.toUtf8() + '\n' +
                      intent.path.toUtf8() + '\n' + compactJson(body);
    if (intent.method == u"UPLOAD"_s) text += '\n' + intent.fileName.toUtf8() + '\n' + intent.fileBytes;
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> Writes::keptKey(const WriteIntent& intent) const {
    WriteIntent resolved = intent;
    const Offline& offline = Offline::instance();
    resolved.path = offline.resolvePath(intent.path);
    resolved.body = offline.resolveBody(intent.body);
    const auto it = _kept.constFind(_identity(resolved));
    if (it == _kept.cend()) return std::nullopt;
    return it->key;
}

void Writes::_forget(const QString& identity, const QString& key) {
    const auto it = _kept.find(identity);
    if (it != _kept.end() && it->key == key) _kept.erase(it);
}

QCoro::Task<WriteOutcome> Writes::_queue(WriteIntent intent, QString identity, QString key, QString why) {
    WriteOutcome out;
    out.key = key;
    try {
        Offline& offline = Offline::instance();
        auto enqueue = intent.method == u"UPLOAD"_s
                           ? offline.enqueueUpload(intent.path, intent.fileBytes, intent.fileName, key)
                           : offline.enqueue(intent.method, intent.path, intent.body, key, intent.expect);
        const QJsonValue queued = co_await std::move(enqueue);
        out.kind = WriteOutcome::Kind::queued;
        out.record = queued;
        const QString id = idText(queued.toObject().value(u"id"_s));
        if (intent.method == u"POST"_s && isLocalId(id)) out.localId = id;
    } catch (const DiskError&) {
        // Not written to the queue file, so not queued: the caller hears of the missing answer,
        // and the key stays for its next try.
        out.kind = WriteOutcome::Kind::noAnswer;
        out.message = why;
        co_return out;
    }
    // The queue holds the intent and its key from here on, and the user has seen it kept: the same
    // write made again (a second taxi fare of the same amount) is another intent.
    _forget(identity, key);
    co_return out;
}

QCoro::Task<WriteOutcome> Writes::send(WriteIntent intent) {
    Offline& offline = Offline::instance();
    Api& api = Api::instance();
    co_await offline.load();
    // A creation queued offline and since sent: its local id stands for the service's.
    intent.path = offline.resolvePath(intent.path);
    intent.body = offline.resolveBody(intent.body);
    const bool mayQueue = intent.mayQueue && Offline::queueable(intent.path);
    const QString identity = _identity(intent);

    // One key per intent: the kept one while no definitive answer came, with the client id the
    // body first went out with.
    const qint64 now = Clock::msSinceEpoch();
    for (auto it = _kept.begin(); it != _kept.end();) {
        if (now - it->at > keptForMs)
            it = _kept.erase(it);
        else
            ++it;
    }
    // The caller's own key for an intent it keeps, else the one kept here.
    QString key = intent.key;
    if (key.isEmpty()) {
        const auto kept = _kept.constFind(identity);
        if (kept != _kept.cend()) {
            key = kept->key;
            if (intent.body.isObject() && intent.body.toObject().contains(_clientIdKey) &&
                !kept->clientId.isUndefined()) {
                QJsonObject body = intent.body.toObject();
                body.insert(_clientIdKey, kept->clientId);
                intent.body = body;
            }
        } else {
            key = newClientId();
            const QJsonValue clientId = intent.body.isObject() ? intent.body.toObject().value(_clientIdKey)
                                                               : QJsonValue(QJsonValue::Undefined);
            _kept.insert(identity, Kept{key, clientId, now});
        }
    }

    WriteOutcome out;
    out.key = key;
    if (mayQueue) {
        // An intent with its caller's key already waiting in the queue is not queued twice.
        if (const std::optional<QJsonObject> waiting = offline.queuedWrite(key)) {
            out.kind = WriteOutcome::Kind::queued;
            out.record = Offline::queuedAnswer(*waiting);
            out.localId = waiting->value(u"localId"_s).toString();
            co_return out;
        }
        // A write about a row that exists only in the queue so far waits behind its creation,
        // which gives it the service's id when it is replayed.
        if (offline.namesQueuedCreation(intent.path, intent.body)) {
            auto queue = _queue(std::move(intent), identity, key, u"no answer"_s);
            WriteOutcome queued = co_await std::move(queue);
            co_return queued;
        }
    }

    int wait = _inProgressWait() > 0 ? _inProgressWait() : inProgressWaitMs;
    for (int ask = 1;; ++ask) {
        int status = 0;
        std::optional<ApiException> failure;
        try {
            auto request =
                intent.method == u"UPLOAD"_s
                    ? api.replayUpload(intent.path, intent.fileBytes, intent.fileName, key, &status)
                    : api.replay(intent.method, intent.path, intent.body, key, intent.timeoutMs, &status);
            const QJsonValue answer = co_await std::move(request);
            if (answersAs(intent.expect, status, answer)) {
                _forget(identity, key);
                out.kind = WriteOutcome::Kind::done;
                out.record = answer;
                co_return out;
            }
            // Not the service's answer (an empty body where a record is due, another shape): as
            // without network, whatever took the request may not have passed it on.
            offline.markReachable(false);
            failure = ApiException(0, u"The answer is not what the write expects (HTTP %1)"_s.arg(status));
        } catch (const ApiException& e) {
            failure = e;
        }
        if (failure->inProgress() && ask < 4) {
            // Still working on this key: asked again, with the same key, a little later.
            auto pause = QCoro::sleepFor(std::chrono::milliseconds(wait));
            co_await std::move(pause);
            wait *= 2;
            continue;
        }
        if (failure->rejected()) {
            _forget(identity, key);
            out.kind = WriteOutcome::Kind::refused;
        } else if (failure->status() == 0 && mayQueue) {
            auto queue = _queue(std::move(intent), identity, key, failure->message());
            WriteOutcome queued = co_await std::move(queue);
            co_return queued;
        } else {
            out.kind = WriteOutcome::Kind::noAnswer;
        }
        out.status = failure->status();
        out.message = failure->message();
        out.errorBody = failure->body();
        co_return out;
    }
}

} // namespace kestrova
