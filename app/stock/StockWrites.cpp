#include "stock/StockWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"

#include <QJsonArray>

namespace kestrova {

namespace {

// The follow-ups of an accepted stock write, for the shop it was made in only: after a switch
// the outcome is dropped.
void _stockFollowUps(quint64 generation, const QStringList& rowIds) {
    if (Session::instance().generation() != generation) return;
    spawn(Store::instance().sync(), QStringLiteral("store sync after a stock write"));
    StockEvents::instance().notifyStock(rowIds);
}

// Queued wins over done: the user is told that part of it waits.
WriteOutcome _joined(const WriteOutcome& first, const WriteOutcome& second) {
    return first.queued() ? first : second;
}

} // namespace

StockEvents& StockEvents::instance() {
    // Never destroyed: a write may end while the process winds down.
    static StockEvents* one = new StockEvents();
    return *one;
}

StockEvents::StockEvents() {
    // A stock write that waited in the offline queue has been sent (or refused) once the queue
    // holds fewer of them: the views read again what the service now has.
    connect(&Offline::instance(), &Offline::changed, this, [this] {
        const int waiting = _queuedStockWrites();
        const bool sent = waiting < _waiting;
        _waiting = waiting;
        if (sent) emit stockChanged({});
    });
    _waiting = _queuedStockWrites();
}

int StockEvents::_queuedStockWrites() {
    int n = 0;
    for (const QJsonObject& write : Offline::instance().queue())
        if (Offline::ofCurrentShop(write) &&
            write.value(QStringLiteral("path")).toString().startsWith(u"/inventory"))
            ++n;
    return n;
}

QString stockWriteError(const WriteOutcome& out) {
    if (out.noAnswer() && out.status == 0) return kestrova::tr("need_online");
    return out.text();
}

bool waitsFor(const QJsonObject& row, const QString& action) {
    return row.value(QStringLiteral("_queuedActions")).toArray().contains(action);
}

QCoro::Task<WriteOutcome> saveStockAdjustment(StockAdjustment adjustment) {
    const quint64 generation = Session::instance().generation();
    Writes& writes = Writes::instance();
    std::optional<WriteOutcome> threshold;
    if (adjustment.threshold) {
        auto sending = writes.send(WriteIntent::patch(
            QStringLiteral("/inventory/") + pathSegment(adjustment.rowId),
            QJsonObject{{QStringLiteral("lowStockThreshold"), double(*adjustment.threshold)}}));
        WriteOutcome out = co_await std::move(sending);
        if (!out.accepted()) co_return out;
        threshold = out;
    }
    if (adjustment.batch) {
        auto sending = writes.send(WriteIntent::patch(QStringLiteral("/inventory"), *adjustment.batch));
        WriteOutcome out = co_await std::move(sending);
        // A threshold saved before a refused batch is saved all the same: its views follow.
        if (threshold || out.accepted()) _stockFollowUps(generation, {adjustment.rowId});
        if (!out.accepted() || !threshold) co_return out;
        WriteOutcome both = _joined(*threshold, out);
        co_return both;
    }
    if (threshold) _stockFollowUps(generation, {adjustment.rowId});
    WriteOutcome out = threshold.value_or(WriteOutcome{});
    co_return out;
}

QCoro::Task<WriteOutcome> sendTransfer(QJsonObject body) {
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(WriteIntent::post(QStringLiteral("/inventory/transfer"), body));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted()) _stockFollowUps(generation, {});
    co_return out;
}

QCoro::Task<WriteOutcome> correctWriteOff(QString movementId, qint64 quantity) {
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(WriteIntent::patch(
        QStringLiteral("/inventory/movements/") + pathSegment(movementId) + QStringLiteral("/writeoff"),
        QJsonObject{{QStringLiteral("quantity"), double(quantity)}}));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted()) _stockFollowUps(generation, {});
    co_return out;
}

} // namespace kestrova
