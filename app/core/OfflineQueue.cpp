// Offline: the replay of the write queue, local ids replaced by the service's, and the rejected
// writes' retry and dismissal.
#include "core/Offline.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"

#include <QJsonDocument>
#include <QtDebug>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _rejectedFile = u"mutations_rejected"_s;

// The bytes of an upload file; none when the file is gone or does not hold them.
std::optional<QByteArray> _uploadBytes(const QJsonValue& content) {
    const QJsonValue b64 = content.toObject().value(u"b64"_s);
    if (!content.isObject() || !b64.isString()) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(b64.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return std::nullopt;
    return decoded.decoded;
}

bool _hasWrite(const QList<QJsonObject>& writes, const QString& id) {
    for (const QJsonObject& w : writes)
        if (w.value(u"id"_s).toString() == id) return true;
    return false;
}

QList<QJsonObject> _without(const QList<QJsonObject>& writes, const QString& id) {
    QList<QJsonObject> out;
    for (const QJsonObject& w : writes)
        if (w.value(u"id"_s).toString() != id) out << w;
    return out;
}

} // namespace

QCoro::Task<> Offline::_writeRejected() {
    co_await Disk::write(_rejectedFile, arrayOf(_rejected));
}

QCoro::Task<> Offline::flush() {
    // A replay begun for another session (the shop left, a sign-out) is not joined: it ends
    // after the write it is sending, and this session's writes get a replay of their own.
    const quint64 session = Session::instance().generation();
    const quint64 epoch = _epoch;
    QCoro::Task<> replay = _replayFlight.runFresh(session, [this, epoch] { return _flush(epoch); });
    co_await std::move(replay);
}

QCoro::Task<> Offline::_replay() {
    const quint64 session = Session::instance().generation();
    const quint64 epoch = _epoch;
    QCoro::Task<> replay = _replayFlight.run(session, [this, epoch] { return _flush(epoch); });
    co_await std::move(replay);
}

QCoro::Task<> Offline::_flush(quint64 epoch) {
    co_await load();
    if (epoch != _epoch) co_return;
    Api& api = Api::instance();
    // The head is the oldest write of the shop signed in; writes of other shops keep their place.
    const auto headAt = [this]() -> qsizetype {
        for (qsizetype i = 0; i < _queue.size(); ++i)
            if (ofCurrentShop(_queue.at(i))) return i;
        return -1;
    };
    if (!api.hasToken() || headAt() < 0) co_return;
    // The service asked to be left alone until then; the retry timer comes back later.
    if (Clock::msSinceEpoch() < _replayNotBefore) co_return;
    const quint64 session = Session::instance().generation();
    const auto sameSession = [session] { return Session::instance().generation() == session; };

    std::exception_ptr failure;
    try {
        while (api.hasToken() && sameSession()) {
            const qsizetype at = headAt();
            if (at < 0) break;
            const QJsonObject head = _queue.at(at);
            const QString id = head.value(u"id"_s).toString();
            const QString method = head.value(u"method"_s).toString();
            // A write queued by an older build, or before its creation's id was known, names the
            // creation's local id: it goes to the service's.
            const QString path = resolvePath(head.value(u"path"_s).toString());
            const QJsonValue body = resolveBody(head.value(u"body"_s));
            Expect expect = Expect::Json;
            const bool expectKnown = expectFromName(head.value(u"expect"_s).toString(), &expect);

            QJsonValue answer;
            QString uploadFile;
            std::optional<ApiException> refusal;
            int status = 0;
            try {
                if (method == u"UPLOAD"_s) {
                    const QJsonObject ref = body.toObject();
                    uploadFile = ref.value(u"file"_s).toString();
                    QJsonValue content;
                    if (Disk::validName(uploadFile)) content = co_await Disk::read(uploadFile);
                    const std::optional<QByteArray> bytes = _uploadBytes(content);
                    if (!bytes) throw ApiException(400, u"photo file lost"_s);
                    answer = co_await api.replayUpload(path, *bytes, ref.value(u"filename"_s).toString(), id,
                                                       &status);
                } else {
                    answer = co_await api.replay(method, path, body, id, Api::defaultTimeoutMs, &status);
                }
                // Only the answer its write expects counts. Writes of older builds name no
                // expectation: for them the service says "no content" with 204, or answers a
                // deletion; an empty 200 to anything else may come from something between the
                // client and the service. Either way the write is sent again later under the same key.
                const bool answered = expectKnown
                                          ? answersAs(expect, status, answer)
                                          : !(answer.isUndefined() && status != 204 && method != u"DELETE"_s);
                if (!answered)
                    throw ApiException(0,
                                       u"The write's answer is not what it expects (HTTP %1)"_s.arg(status));
            } catch (const ApiException& e) {
                refusal = e;
            }
            if (epoch != _epoch) co_return;

            if (refusal) {
                // No answer, an expired session, a busy or failing service, or a key still being
                // worked on: the head waits, and so does everything behind it.
                if (!refusal->refusedForGood()) {
                    if (const auto wait = refusal->retryAfterMs())
                        _replayNotBefore = Clock::msSinceEpoch() + *wait;
                    break;
                }
                // Written to the rejected list first: should the queue's write below not happen,
                // the next load finds the write in both lists and keeps it set aside only.
                if (!_hasWrite(_rejected, id)) {
                    QJsonObject rejected = head;
                    rejected.insert(u"_error"_s, refusal->message());
                    const QList<QJsonObject> before = _rejected;
                    QList<QJsonObject> next = _rejected;
                    next.append(rejected);
                    _rejected = next;
                    try {
                        co_await _writeRejected();
                    } catch (const DiskError&) {
                        // Not in the file, so not set aside: it stays at the head of the queue,
                        // which is the only file that holds it.
                        if (epoch == _epoch) _rejected = before;
                        throw;
                    }
                    if (epoch != _epoch) co_return;
                }
            } else {
                if (!uploadFile.isEmpty()) {
                    try {
                        co_await Disk::remove(uploadFile);
                    } catch (const DiskError& e) {
                        // Delivered all the same; the stray file is only space.
                        qWarning().noquote()
                            << "offline replay: upload file" << uploadFile << "stays:" << e.what();
                    }
                }
                const QString localId = head.value(u"localId"_s).toString();
                if (!localId.isEmpty() && answer.isObject()) {
                    const QString serverId = idText(answer.toObject().value(u"id"_s));
                    if (!serverId.isEmpty()) {
                        // Kept before the creation leaves the queue: should the run end between
                        // the two, the creation is sent again under its key, not forgotten.
                        co_await _keepServiceId(localId, serverId);
                        if (epoch != _epoch) co_return;
                        _remap(localId, serverId);
                    }
                }
            }

            // Drop the head from the queue of this moment: writes queued meanwhile stay behind it.
            QList<QJsonObject> rest;
            bool dropped = false;
            for (const QJsonObject& w : std::as_const(_queue)) {
                if (!dropped && w.value(u"id"_s).toString() == id) {
                    dropped = true;
                    continue;
                }
                rest << w;
            }
            _queue = rest;
            ++_queueRevision;
            co_await _writeQueue();
            if (epoch != _epoch) co_return;
            notify();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (epoch != _epoch) co_return;
    if (_queue.isEmpty()) _cancelRetry();
    notify();
    if (failure) std::rethrow_exception(failure);
}

void Offline::_remap(const QString& localId, const QString& serverId) {
    // In a path the id is one encoded segment; inside the body's JSON text it is a string's content.
    const QString inPath = pathSegment(serverId);
    const QByteArray quoted = compactJson(QJsonValue(serverId));
    const QByteArray inJson = quoted.mid(1, quoted.size() - 2);
    const QByteArray local = localId.toUtf8();
    QList<QJsonObject> next;
    next.reserve(_queue.size());
    for (QJsonObject w : std::as_const(_queue)) {
        const QString path = w.value(u"path"_s).toString();
        if (path.contains(localId)) w.insert(u"path"_s, QString(path).replace(localId, inPath));
        const QJsonValue body = w.value(u"body"_s);
        if (!body.isNull() && !body.isUndefined()) {
            QByteArray text = compactJson(body);
            if (text.contains(local)) {
                const QJsonValue changed = parseJson(text.replace(local, inJson));
                if (!changed.isUndefined()) w.insert(u"body"_s, changed);
            }
        }
        next << w;
    }
    _queue = next;
    ++_queueRevision;
}

QCoro::Task<> Offline::retryRejected(QString id) {
    co_await load();
    const quint64 epoch = _epoch;
    const auto it = std::find_if(_rejected.cbegin(), _rejected.cend(),
                                 [&id](const QJsonObject& w) { return w.value(u"id"_s).toString() == id; });
    if (it == _rejected.cend()) co_return;
    QJsonObject write = *it;
    write.remove(u"_error"_s);
    QList<QJsonObject> queue = _queue;
    queue.append(write);
    _queue = queue;
    ++_queueRevision;
    _rejected = _without(_rejected, id);
    co_await _writeQueue();
    co_await _writeRejected();
    if (epoch != _epoch) co_return;
    // Queued again, so tried again every 20 s like any other queued write.
    _scheduleRetry();
    notify();
    spawn(flush(), u"offline replay"_s);
}

QCoro::Task<> Offline::dismissRejected(QString id) {
    co_await load();
    const quint64 epoch = _epoch;
    const auto it = std::find_if(_rejected.cbegin(), _rejected.cend(),
                                 [&id](const QJsonObject& w) { return w.value(u"id"_s).toString() == id; });
    if (it == _rejected.cend()) co_return;
    if (it->value(u"method"_s).toString() == u"UPLOAD"_s) {
        const QString file = it->value(u"body"_s).toObject().value(u"file"_s).toString();
        if (Disk::validName(file)) co_await Disk::remove(file);
        if (epoch != _epoch) co_return;
    }
    _rejected = _without(_rejected, id);
    co_await _writeRejected();
    if (epoch != _epoch) co_return;
    notify();
}

} // namespace kestrova
