// Store: the outboxes of the till (sales, shift operations, customers), their sending and the
// rejected sales. The assembly of bouquets is in StoreBouquets.cpp.
#include "core/Store.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Disk.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Writes.h"

#include <QSet>

#include <QtDebug>

#include <stdexcept>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

const QString _orgKey = u"_orgId"_s;
// Sales sent whose records are kept: more than one till's receipts can be on screen at once.
constexpr qsizetype _sentSalesKept = 20;

QString _idOf(const QJsonObject& entry) {
    return entry.value("clientId").toString();
}

// Removes the first entry with that client id; false when there is none. Entries are found by
// id rather than by place, since new ones are appended while a send is under way.
bool _removeEntry(QList<QJsonObject>& list, const QString& clientId) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (_idOf(list.at(i)) == clientId) {
            list.removeAt(i);
            return true;
        }
    }
    return false;
}

QJsonValue _textOrNull(const QString& s) {
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

// Records the shop an entry is made in, so that it is sent only while that shop is signed in.
void _stampShop(QJsonObject& entry) {
    const QString org = Session::instance().orgId();
    if (!org.isEmpty()) entry.insert(_orgKey, org);
}

bool _hasEntry(const QList<QJsonObject>& list, const QString& clientId) {
    for (const QJsonObject& e : list)
        if (_idOf(e) == clientId) return true;
    return false;
}

// Takes "customerId" out of every entry that names that customer; true when one changed.
bool _withoutCustomer(QList<QJsonObject>& list, const QString& clientId) {
    bool changed = false;
    for (QJsonObject& e : list) {
        if (e.contains("customerId") && idText(e.value("customerId")) == clientId) {
            e.remove(u"customerId"_s);
            changed = true;
        }
    }
    return changed;
}

} // namespace

bool Store::ofSignedInShop(const QJsonObject& entry) {
    const QJsonValue org = entry.value(_orgKey);
    if (org.isUndefined() || org.isNull()) return true;
    return idText(org) == Session::instance().orgId();
}

bool Store::_hasOwnOutbox() const {
    for (const QJsonObject& e : _outbox)
        if (ofSignedInShop(e)) return true;
    return false;
}

std::optional<QJsonObject> Store::sentSale(const QString& clientId) const {
    for (const auto& [id, record] : _sentSales)
        if (id == clientId) return record;
    return std::nullopt;
}

bool Store::_customerPending(const QString& clientId) const {
    if (clientId.isEmpty()) return false;
    for (const QJsonObject& c : _customerOutbox)
        if (_idOf(c) == clientId) return true;
    return false;
}

QCoro::Task<> Store::_writeOutbox() {
    _outboxFileCount = -1; // until the file holds this text
    QByteArray text = compactJson(arrayOf(_outbox));
    Disk::writeJsonNow(u"outbox"_s, text);
    _outboxFile = std::move(text);
    _outboxFileCount = _outbox.size();
    co_return;
}

QCoro::Task<> Store::_appendToOutbox(const QJsonObject& entry) {
    // The file holds every entry but this last one: only the new entry is encoded, and the file
    // is still replaced whole, as every document is.
    if (_outboxFileCount < 0 || _outboxFileCount != _outbox.size() - 1 || !_outboxFile.endsWith(']')) {
        co_await _writeOutbox();
        co_return;
    }
    const QByteArray one = compactJson(entry);
    QByteArray text;
    text.reserve(_outboxFile.size() + one.size() + 1);
    text.append(_outboxFile.constData(), _outboxFile.size() - 1);
    if (_outboxFileCount > 0) text.append(',');
    text.append(one);
    text.append(']');
    Disk::writeJsonNow(u"outbox"_s, text);
    _outboxFile = std::move(text);
    _outboxFileCount = _outbox.size();
}

QCoro::Task<> Store::_writeRejected() {
    co_await Disk::write(u"rejected"_s, arrayOf(_rejected));
}

QCoro::Task<> Store::_writeCustomerOutbox() {
    co_await Disk::write(u"customer_outbox"_s, arrayOf(_customerOutbox));
}

// ---------- queueing ----------

QCoro::Task<> Store::_outboxesRead() {
    // The files are read before anything writes them from memory: a sale or a customer added
    // while the start reads the catalog must not replace what was queued before.
    if (_outboxLoad.done()) co_return;
    QCoro::Task<> reading = _outboxLoad.run([this] { return _readOutboxes(); });
    co_await std::move(reading);
}

QCoro::Task<> Store::_readOutboxes() {
    const quint64 epoch = _epoch;
    const QList<QJsonObject> outbox = objectsOf(co_await Disk::read(u"outbox"_s));
    const QList<QJsonObject> rejected = objectsOf(co_await Disk::read(u"rejected"_s));
    const QList<QJsonObject> customers = objectsOf(co_await Disk::read(u"customer_outbox"_s));
    if (epoch != _epoch) co_return;
    _rejected = rejected;
    // A sale in both was refused and set aside, and the run ended before "outbox" was written
    // without it (or a retry ended before "rejected" was): it stays set aside, neither sent a
    // second time nor lost.
    QSet<QString> setAside;
    for (const QJsonObject& r : std::as_const(_rejected))
        setAside.insert(r.value("clientId").toString());
    _outbox.clear();
    _outboxFileCount = -1;
    bool both = false;
    for (const QJsonObject& e : outbox) {
        if (!e.contains("_kind") && setAside.contains(e.value("clientId").toString()))
            both = true;
        else
            _outbox << e;
    }
    if (both) {
        try {
            co_await _writeOutbox();
        } catch (const DiskError& e) {
            // Held in memory all the same; the next change writes the file.
            qWarning().noquote() << "store load: the outbox file stays as it was:" << e.what();
        }
    }
    _customerOutbox = customers;
}

QCoro::Task<QString> Store::addSale(QJsonObject payload, QJsonObject meta) {
    co_await _outboxesRead();
    const QString id = newClientId();
    QJsonObject entry = payload;
    entry.insert(u"clientId"_s, id);
    entry.insert(u"occurredAt"_s, _utcNow());
    entry.insert(u"_meta"_s, meta);
    _stampShop(entry);
    _outbox.append(entry);
    try {
        co_await _appendToOutbox(entry);
    } catch (...) {
        // Not in the file, so not queued: the till must hear that the sale failed, and a sale
        // kept only in memory would be sent as well once the till tried again.
        _removeEntry(_outbox, id);
        throw;
    }
    _applySale(entry);
    // The screens hear of it from the event loop, after the till has its answer.
    _notifySoon();
    spawn(_kick(), u"store flush"_s);
    co_return id;
}

QCoro::Task<QJsonObject> Store::addCustomer(QString name, QString phone) {
    co_await _outboxesRead();
    const QString id = newClientId();
    QJsonObject row{{u"id"_s, id}, {u"name"_s, name}};
    QJsonObject entry{{u"clientId"_s, id}, {u"name"_s, name}};
    if (!phone.isEmpty()) {
        row.insert(u"phone"_s, phone);
        entry.insert(u"phone"_s, phone);
    }
    row.insert(u"_local"_s, true);
    _stampShop(entry);
    _customers.prepend(row);
    _customerOutbox.append(entry);
    try {
        co_await _writeCustomerOutbox();
    } catch (...) {
        _removeEntry(_customerOutbox, id);
        for (qsizetype i = 0; i < _customers.size(); ++i) {
            if (_customers.at(i).value("id").toString() == id) {
                _customers.removeAt(i);
                break;
            }
        }
        throw;
    }
    notify();
    spawn(_kick(), u"store flush"_s);
    co_return row;
}

QCoro::Task<> Store::openShift(double openingCash) {
    co_await _outboxesRead();
    const QString location = Session::instance().locationId();
    const ShopKey key = _key();
    // The local id is the key of the direct try and of the queued opening alike, and of the next
    // try of the same opening after a failure without a definitive answer: an opening that the
    // service made but whose answer was lost is not made again.
    const QString intent = u"open\n"_s + Session::instance().orgId() + u"\n"_s + location + u"\n"_s +
                           QString::number(openingCash, 'f', 2);
    const QString localId = _shiftKey(intent, [] { return newLocalId(); });
    if (!_hasOwnOutbox()) {
        try {
            const QJsonObject body{{u"locationId"_s, _textOrNull(location)}, {u"openingCash"_s, openingCash}};
            WriteIntent open = WriteIntent::post(u"/shifts/open"_s, body, Expect::Object).online();
            open.key = localId;
            const WriteOutcome outcome = co_await Writes::instance().send(open);
            if (outcome.done() || outcome.refused()) _shiftKeys.remove(intent);
            if (!outcome.done()) throw outcome.error();
            const QJsonValue answer = outcome.record;
            // Opened for a shop that has been left meanwhile: nothing of it belongs here.
            if (!_current(key)) co_return;
            if (answer.isObject() && !idText(answer.toObject().value("id")).isEmpty()) {
                _shift = answer.toObject();
            } else {
                // Opened, but the answer carries no record: the service's current shift tells.
                try {
                    co_await _loadShift(key);
                } catch (const ApiException&) {
                }
                if (!_current(key)) co_return;
            }
            notify();
            co_await _saveShift();
            co_return;
        } catch (const ApiException& e) {
            if (e.status() != 0 || !_current(key)) throw;
        }
    }
    const std::optional<QJsonObject> before = _shift;
    _shift = QJsonObject{{u"id"_s, localId},
                         {u"locationId"_s, _textOrNull(location)},
                         {u"openingCash"_s, openingCash},
                         {u"openedAt"_s, _utcNow()},
                         {u"_local"_s, true}};
    const QJsonObject operation{{u"_kind"_s, u"shift_open"_s},
                                {u"clientId"_s, localId},
                                {u"locationId"_s, _textOrNull(location)},
                                {u"openingCash"_s, openingCash}};
    co_await _queueShift(operation, before);
    _shiftKeys.remove(intent); // the outbox holds it now
}

QCoro::Task<QJsonObject> Store::closeShift(double countedCash) {
    co_await _outboxesRead();
    if (!_shift) throw std::logic_error("closeShift: there is no current shift");
    const QString shiftId = idText(_shift->value("id"));
    const ShopKey key = _key();
    // One key for the direct try, its next tries and the queued closing, as for an opening.
    const QString intent = u"close\n"_s + Session::instance().orgId() + u"\n"_s + shiftId + u"\n"_s +
                           QString::number(countedCash, 'f', 2);
    const QString closingId = _shiftKey(intent, [] { return newClientId(); });
    if (!_hasOwnOutbox() && !isLocalId(shiftId)) {
        try {
            const QJsonObject body{{u"countedCash"_s, countedCash}};
            WriteIntent close =
                WriteIntent::post(u"/shifts/"_s + pathSegment(shiftId) + u"/close"_s, body, Expect::Object)
                    .online();
            close.key = closingId;
            const WriteOutcome outcome = co_await Writes::instance().send(close);
            if (outcome.done() || outcome.refused()) _shiftKeys.remove(intent);
            if (!outcome.done()) throw outcome.error();
            const QJsonValue answer = outcome.record;
            if (_current(key)) {
                _shift.reset();
                notify();
                co_await _saveShift();
            }
            co_return answer.toObject();
        } catch (const ApiException& e) {
            if (e.status() != 0 || !_current(key)) throw;
        }
    }
    const std::optional<QJsonObject> before = _shift;
    _shift.reset();
    const QJsonObject operation{{u"_kind"_s, u"shift_close"_s},
                                {u"clientId"_s, closingId},
                                {u"shiftId"_s, shiftId},
                                {u"countedCash"_s, countedCash}};
    co_await _queueShift(operation, before);
    _shiftKeys.remove(intent); // the outbox holds it now
    co_return QJsonObject{{u"_queued"_s, true}};
}

QString Store::_shiftKey(const QString& intent, const std::function<QString()>& draw) {
    const auto it = _shiftKeys.constFind(intent);
    if (it != _shiftKeys.cend()) return *it;
    const QString key = draw();
    _shiftKeys.insert(intent, key);
    return key;
}

QCoro::Task<> Store::_queueShift(QJsonObject operation, std::optional<QJsonObject> shiftBefore) {
    QJsonObject entry = operation;
    entry.insert(u"occurredAt"_s, _utcNow());
    _stampShop(entry);
    _outbox.append(entry);
    try {
        co_await _writeOutbox();
    } catch (...) {
        // Not queued: the current shift is again what it was, and the caller hears of it.
        _removeEntry(_outbox, _idOf(entry));
        _shift = shiftBefore;
        throw;
    }
    co_await _saveShift();
    notify();
    spawn(_kick(), u"store flush"_s);
}

// ---------- sending ----------

void Store::_noteRetryAfter(const ApiException& e) {
    if (const auto wait = e.retryAfterMs()) _sendNotBefore = Clock::msSinceEpoch() + *wait;
}

QCoro::Task<> Store::flush() {
    // A flush begun before the shop was left (or the user signed out) is not joined: it ends
    // after the entry it is sending, and this session sends its own entries, customers first.
    auto run = _flushFlight.runFresh(Session::instance().generation(), [this] { return _flush(); });
    co_await std::move(run);
}

QCoro::Task<> Store::_kick() {
    auto run = _flushFlight.run(Session::instance().generation(), [this] { return _flush(); });
    co_await std::move(run);
}

QCoro::Task<> Store::_flush() {
    Api& api = Api::instance();
    if (!api.hasToken()) co_return;
    co_await _outboxesRead();
    const quint64 epoch = _epoch;
    const quint64 session = Session::instance().generation();
    const auto sameSession = [session] { return session == Session::instance().generation(); };
    const bool onlineBefore = _online;
    const bool expiredBefore = _authExpired;
    // The service asked to be left alone until then: the next flush after it sends.
    const bool waiting = Clock::msSinceEpoch() < _sendNotBefore;

    if (!waiting) co_await _flushCustomers();
    if (epoch != _epoch) co_return;
    spawn(Offline::instance().flush(), u"offline replay"_s);
    if (waiting) co_return;

    bool sentAny = false;
    while (epoch == _epoch && api.hasToken() && sameSession()) {
        // The head of the signed-in shop's entries; those of other shops wait for their shop.
        std::optional<QJsonObject> head;
        for (const QJsonObject& e : _outbox) {
            if (ofSignedInShop(e)) {
                head = e;
                break;
            }
        }
        if (!head) break;
        const QJsonObject entry = *head;
        const QString id = _idOf(entry);
        const bool isSale = !entry.contains("_kind");
        // Its customer is not at the service yet: the sale would be refused for an unknown
        // customer, so it waits until the customer outbox has been sent.
        if (isSale && _customerPending(idText(entry.value("customerId")))) break;
        sentAny = true;
        std::optional<ApiException> failure;
        try {
            if (isSale) {
                QJsonObject body = entry;
                body.remove(u"_meta"_s);
                body.remove(_orgKey);
                // A new key at every attempt: the sale's client id is what the service knows it by.
                const QJsonValue answer =
                    co_await api.replay(u"POST"_s, u"/sales"_s, body, newClientId(), saleTimeoutMs);
                // Only the sale's record says that the service has it; anything else (an empty
                // answer from something between the till and the service) keeps it for later, and
                // the next attempt with the same client id cannot record it twice.
                if (!answer.isObject() || idText(answer.toObject().value("id")).isEmpty())
                    throw ApiException(0, u"The sale was answered without its record"_s);
                _sentSales.append({id, answer.toObject()});
                if (_sentSales.size() > _sentSalesKept) _sentSales.removeFirst();
            } else {
                co_await _sendShift(entry, session);
            }
        } catch (const ApiException& e) {
            failure = e;
        } catch (...) {
            notify();
            throw;
        }
        if (epoch != _epoch) co_return;
        if (failure) {
            // The flags describe the session that is signed in now, not one that has ended.
            const bool current = sameSession();
            if (failure->status() == 401) {
                if (current) _authExpired = true;
                break;
            }
            if (!failure->refusedForGood()) {
                if (failure->status() == 0 && current) _online = false;
                _noteRetryAfter(*failure);
                // No answer, a server error, 408, 429 or the same write still in progress: the
                // entry stays first and a later flush sends it again.
                break;
            }
            if (isSale) {
                // Written to "rejected" first: should "outbox" not be written below, the next
                // load finds the sale in both and keeps it set aside only.
                if (!_hasEntry(_rejected, id)) {
                    QJsonObject refused = entry;
                    refused.insert(u"_error"_s, failure->message());
                    _rejected.append(refused);
                    try {
                        co_await _writeRejected();
                    } catch (...) {
                        // Not in the file, so not set aside: it stays first in the outbox, the
                        // only file that holds it, and the next pass tries again.
                        if (epoch == _epoch) _removeEntry(_rejected, id);
                        notify();
                        throw;
                    }
                }
                // Its quantities go back to the local stock, when that stock is its shop's.
                if (entry.value("items").isArray() && ofSignedInShop(entry)) {
                    QJsonArray lines;
                    for (const QJsonValue& lv : entry.value("items").toArray()) {
                        QJsonObject line = lv.toObject();
                        line.insert(u"quantity"_s, -asNum(line.value("quantity")));
                        lines.append(line);
                    }
                    QJsonObject giveBack = entry;
                    giveBack.insert(u"items"_s, lines);
                    _applySale(giveBack);
                }
            }
            _removeEntry(_outbox, id);
            co_await _writeOutbox();
            notify();
            continue;
        }
        if (epoch != _epoch) co_return;
        if (sameSession()) _online = true;
        // The items keep its quantities until the service's stock, which has them now, comes.
        if (isSale && ofSignedInShop(entry)) _itemsExact = false;
        _removeEntry(_outbox, id);
        co_await _writeOutbox();
        notify();
    }
    if (sentAny || _online != onlineBefore || _authExpired != expiredBefore) notify();
}

QCoro::Task<> Store::_sendShift(QJsonObject entry, quint64 session) {
    Api& api = Api::instance();
    const QString kind = entry.value("_kind").toString();
    if (kind == u"shift_open"_s) {
        const QString localId = idText(entry.value("clientId"));
        const QJsonObject body{{u"locationId"_s, entry.value("locationId")},
                               {u"openingCash"_s, entry.value("openingCash")}};
        QJsonValue opened;
        std::optional<ApiException> refusal;
        try {
            // The local id is the key of every attempt, so the service opens it only once.
            opened = co_await api.replay(u"POST"_s, u"/shifts/open"_s, body, localId);
        } catch (const ApiException& e) {
            if (!e.rejected()) throw;
            refusal = e;
        }
        const auto hasId = [](const QJsonValue& v) {
            return v.isObject() && !idText(v.toObject().value("id")).isEmpty();
        };
        if (refusal || !hasId(opened)) {
            // Refused (a shift is already open there, say) or answered without a record: the
            // shift the service has open at that location is the one this opening stands for.
            // Asked past the cache: a copy from before the opening would say that none is open,
            // and the opening and its closing would then be dropped.
            const QJsonObject query{{u"locationId"_s, entry.value("locationId")}};
            const QJsonValue current = co_await api.get(u"/shifts/current"_s, query, false);
            if (!hasId(current)) {
                if (refusal) throw *refusal;
                throw ApiException(502, u"The shift opening was answered without a shift"_s);
            }
            opened = current;
        }
        const QString serviceId = idText(opened.toObject().value("id"));
        for (QJsonObject& e : _outbox) {
            if (idText(e.value("shiftId")) == localId) {
                e.insert(u"shiftId"_s, serviceId);
                _outboxFileCount = -1; // the file is written again with the next change
            }
        }
        // The current shift and the catalog file are those of the shop signed in now.
        if (session == Session::instance().generation() && _shift && idText(_shift->value("id")) == localId) {
            _shift = opened.toObject();
            co_await _saveShift();
        }
    } else if (kind == u"shift_close"_s) {
        const QString shiftId = idText(entry.value("shiftId"));
        // The opening of that shift never reached the service: there is nothing to close.
        if (isLocalId(shiftId)) co_return;
        const QJsonObject body{{u"countedCash"_s, entry.value("countedCash")}};
        int status = 0;
        const QJsonValue closed =
            co_await api.replay(u"POST"_s, u"/shifts/"_s + pathSegment(shiftId) + u"/close"_s, body,
                                idText(entry.value("clientId")), Api::defaultTimeoutMs, &status);
        // Only the closed shift's record says that the service closed it; anything else keeps the
        // closing for the next attempt under the same key.
        if (!answersAs(Expect::Object, status, closed))
            throw ApiException(0, u"The shift closing was answered without the shift"_s);
    } else {
        // A kind this build does not know cannot be sent; it must not hold up the sales behind it.
        qWarning().noquote() << "store: dropping an outbox entry of unknown kind" << kind;
    }
}

QCoro::Task<> Store::_flushCustomers() {
    Api& api = Api::instance();
    const quint64 epoch = _epoch;
    const quint64 session = Session::instance().generation();
    while (epoch == _epoch && api.hasToken() && session == Session::instance().generation()) {
        std::optional<QJsonObject> head;
        for (const QJsonObject& c : _customerOutbox) {
            if (ofSignedInShop(c)) {
                head = c;
                break;
            }
        }
        if (!head) break;
        const QJsonObject entry = *head;
        const QString clientId = _idOf(entry);
        QJsonValue answer;
        std::optional<ApiException> failure;
        try {
            QJsonObject body = entry;
            body.remove(_orgKey);
            // A new key at every attempt; the client id in the body is what the service knows it by.
            answer = co_await api.replay(u"POST"_s, u"/customers"_s, body, newClientId());
        } catch (const ApiException& e) {
            failure = e;
        }
        if (epoch != _epoch) co_return;
        if (failure) {
            const bool sameSession = session == Session::instance().generation();
            if (failure->status() == 401) {
                if (sameSession) _authExpired = true;
                break;
            }
            if (!failure->refusedForGood()) {
                if (failure->status() == 0 && sameSession) _online = false;
                _noteRetryAfter(*failure);
                break;
            }
            // Refused for good: the sales made for it go without a customer rather than be
            // refused for one the service does not know, then it is dropped (the sales first, so
            // that an end of the run between the two only sends the customer once more). Its
            // local row stays until the next sync.
            if (_withoutCustomer(_outbox, clientId)) co_await _writeOutbox();
            if (_withoutCustomer(_rejected, clientId)) co_await _writeRejected();
            _removeEntry(_customerOutbox, clientId);
            co_await _writeCustomerOutbox();
            continue;
        }
        if (epoch != _epoch) co_return;
        // Only the customer's record says that the service has it. An empty answer from something
        // between the till and the service keeps the entry for later: the service knows the client
        // id, so the next delivery answers the customer already made instead of a second one.
        if (!answer.isObject() || idText(answer.toObject().value("id")).isEmpty()) {
            if (session == Session::instance().generation()) _online = false;
            break;
        }
        {
            const QJsonObject created = answer.toObject();
            const QString serviceId = idText(created.value("id"));
            if (!serviceId.isEmpty() && serviceId != clientId) {
                bool changed = false;
                for (QJsonObject& e : _outbox) {
                    if (idText(e.value("customerId")) == clientId) {
                        e.insert(u"customerId"_s, serviceId);
                        changed = true;
                    }
                }
                // A sale refused meanwhile is retried with the customer the service knows.
                bool changedRejected = false;
                for (QJsonObject& e : _rejected) {
                    if (idText(e.value("customerId")) == clientId) {
                        e.insert(u"customerId"_s, serviceId);
                        changedRejected = true;
                    }
                }
                if (changed) co_await _writeOutbox();
                if (changedRejected) co_await _writeRejected();
            }
            for (QJsonObject& row : _customers) {
                if (row.value("id").toString() == clientId) {
                    row = created;
                    break;
                }
            }
        }
        _removeEntry(_customerOutbox, clientId);
        co_await _writeCustomerOutbox();
    }
}

// ---------- rejected sales ----------

QCoro::Task<> Store::retryRejected(QString clientId) {
    co_await _outboxesRead();
    std::optional<QJsonObject> found;
    for (const QJsonObject& r : _rejected) {
        if (_idOf(r) == clientId) {
            found = r;
            break;
        }
    }
    if (!found) co_return;
    QJsonObject again = *found;
    again.remove(u"_error"_s);
    _outbox.append(again);
    while (_removeEntry(_rejected, clientId)) {
    }
    co_await _writeOutbox();
    co_await _writeRejected();
    // Another shop's sale changes this shop's stock only once its own shop is loaded again.
    if (ofSignedInShop(again)) _applySale(again);
    notify();
    spawn(_kick(), u"store flush"_s);
}

QCoro::Task<> Store::dismissRejected(QString clientId) {
    co_await _outboxesRead();
    while (_removeEntry(_rejected, clientId)) {
    }
    co_await _writeRejected();
    notify();
}

} // namespace kestrova
