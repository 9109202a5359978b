/*
 * Sends the writes made on a shift and announces the accepted ones. Each write notes the shop
 * first, awaits its answer, gives none if the session has moved to another shop by then, and
 * otherwise notifies ShiftChanges before it returns its outcome. The opening, and the closing of
 * the till's own shift, run through Store, whose exceptions are turned into outcomes here; other
 * closings and cash-outs run through Writes, which hands back an outcome itself.
 */
#include "sales/shifts/ShiftWrites.h"

#include "core/ApiException.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"

#include <QJsonObject>

namespace kestrova {

namespace {

// The shop the write was made for; a write that ends in another is dropped.
struct ShopSnapshot {
    // Both values are read when the struct is built, so it has to be declared before the first
    // co_await; built after it, the new shop would be compared with itself and would pass.
    quint64 generation = Session::instance().generation();
    QString org = Session::instance().orgId();
    bool same() const {
        const Session& s = Session::instance();
        return s.generation() == generation && s.orgId() == org;
    }
};

// Made up on the spot, with no request sent. The refused kind is what lets shiftWriteFailure give
// this message instead of "need_online".
WriteOutcome _shiftWaiting() {
    WriteOutcome out;
    out.kind = WriteOutcome::Kind::refused;
    out.message = kestrova::tr("write_waiting");
    return out;
}

// Store reports its shift writes as the API layer's errors.
WriteOutcome _shiftFailed(const ApiException& e) {
    // A failure that is not a rejection becomes noAnswer but keeps its status and message, which
    // shiftWriteFailure still looks at.
    WriteOutcome out;
    out.kind = e.rejected() ? WriteOutcome::Kind::refused : WriteOutcome::Kind::noAnswer;
    out.status = e.status();
    out.message = e.message();
    out.errorBody = e.body();
    return out;
}

} // namespace

ShiftChanges& ShiftChanges::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static ShiftChanges* one = new ShiftChanges();
    return *one;
}

bool shiftCloseWaiting(const QString& shiftId) {
    // An entry of another kind for the same shift does not count; both the kind and the id have to
    // match.
    for (const QJsonObject& entry : Store::instance().outbox())
        if (entry.value(QStringLiteral("_kind")).toString() == u"shift_close" &&
            idText(entry.value(QStringLiteral("shiftId"))) == shiftId)
            return true;
    return false;
}

QCoro::Task<std::optional<WriteOutcome>> openShift(qint64 openingCash) {
    std::optional<WriteOutcome> out;
    const ShopSnapshot shop;
    Store& store = Store::instance();
    // This reference is used only before the first co_await; after the opening the shift is asked
    // of Store again.
    if (const std::optional<QJsonObject>& current = store.shift()) {
        // Opened meanwhile, at the till or by an opening still in the outbox: not a second time.
        const QString id = idText(current->value(QStringLiteral("id")));
        if (isLocalId(id)) {
            out = _shiftWaiting();
            co_return out;
        }
        // No request is made here, yet the notice still goes out, so that a list without this
        // shift is read again.
        WriteOutcome opened;
        opened.kind = WriteOutcome::Kind::done;
        opened.record = *current;
        ShiftChanges::instance().notify(id);
        out = opened;
        co_return out;
    }
    std::optional<ApiException> failure;
    try {
        auto opening = store.openShift(double(openingCash));
        co_await std::move(opening);
    } catch (const ApiException& e) {
        // Kept past the catch so that the shop check comes first: a failure from a shop already
        // left is dropped just as a success is.
        failure = e;
    }
    // Has to stand before the shift is read below, which could by now be another shop's. The
    // outcome is still empty, so the caller gets none.
    if (!shop.same()) co_return out;
    if (failure) {
        out = _shiftFailed(*failure);
        co_return out;
    }
    WriteOutcome opened;
    const std::optional<QJsonObject>& shift = store.shift();
    const QString id = shift ? idText(shift->value(QStringLiteral("id"))) : QString();
    // Behind unsent sales or without network the opening waits in the outbox under a local id.
    opened.kind = isLocalId(id) ? WriteOutcome::Kind::queued : WriteOutcome::Kind::done;
    if (shift) opened.record = *shift;
    if (isLocalId(id)) opened.localId = id;
    ShiftChanges::instance().notify(id);
    out = opened;
    co_return out;
}

QCoro::Task<std::optional<WriteOutcome>> closeShift(QString shiftId, qint64 countedCash) {
    std::optional<WriteOutcome> out;
    const ShopSnapshot shop;
    // Asked before the way is chosen, so it holds for the till's shift and for any other.
    if (shiftCloseWaiting(shiftId)) {
        out = _shiftWaiting();
        co_return out;
    }
    Store& store = Store::instance();
    WriteOutcome outcome;
    if (store.shift() && idText(store.shift()->value(QStringLiteral("id"))) == shiftId) {
        try {
            auto closing = store.closeShift(double(countedCash));
            const QJsonObject answer = co_await std::move(closing);
            // Without the "_queued" mark toBool() gives false, and the closing counts as done.
            const bool queued = answer.value(QStringLiteral("_queued")).toBool();
            outcome.kind = queued ? WriteOutcome::Kind::queued : WriteOutcome::Kind::done;
            outcome.record = answer;
        } catch (const ApiException& e) {
            outcome = _shiftFailed(e);
        }
    } else {
        // Not the till's shift: decided now, never left waiting in the queue.
        const QJsonObject body{{QStringLiteral("countedCash"), countedCash}};
        auto sending = Writes::instance().send(
            WriteIntent::post(QStringLiteral("/shifts/") + pathSegment(shiftId) + QStringLiteral("/close"),
                              body, Expect::Object)
                .online());
        outcome = co_await std::move(sending);
    }
    if (!shop.same()) co_return out;
    if (outcome.accepted()) ShiftChanges::instance().notify(shiftId);
    out = outcome;
    co_return out;
}

QCoro::Task<std::optional<WriteOutcome>> takeCashOut(QString shiftId, qint64 amount, QString category) {
    std::optional<WriteOutcome> out;
    const ShopSnapshot shop;
    QJsonObject body{{QStringLiteral("amount"), amount}};
    const QString trimmed = category.trimmed();
    if (!trimmed.isEmpty()) body.insert(QStringLiteral("category"), trimmed);
    auto sending = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/shifts/") + pathSegment(shiftId) + QStringLiteral("/expense"),
                          body, Expect::Object));
    const WriteOutcome outcome = co_await std::move(sending);
    if (!shop.same()) co_return out;
    if (outcome.accepted()) {
        // The service answers with the updated shift; an answer for another shift is not this one.
        const QJsonObject record = outcome.record.toObject();
        // A queued cash-out is not done, so it is announced without a record. A record that is no
        // object becomes an empty one, whose id does not match either.
        const bool whole = outcome.done() && idText(record.value(QStringLiteral("id"))) == shiftId;
        ShiftChanges::instance().notify(shiftId,
                                        whole ? QJsonValue(record) : QJsonValue(QJsonValue::Undefined));
    }
    out = outcome;
    co_return out;
}

// The order matters: a refusal gives its own text, then an answer with a status and a message
// gives that message. Status 503 with a message shows the message; 503 without one, or status 0,
// shows "need_online".
QString shiftWriteFailure(const WriteOutcome& outcome) {
    if (outcome.refused()) return outcome.text();
    if (outcome.status != 0 && !outcome.message.isEmpty()) return outcome.message;
    return kestrova::tr("need_online");
}

} // namespace kestrova
