/*
 * Sends the writes of stocktakes and keeps them in order. set() stores the newest count of a line
 * and starts one _drive() for it, which sends until nothing is pending; when a document's last
 * line ends, the coroutines waiting in settled() go on. postStocktake() builds on that: counts in
 * flight first, then the offline queue, then the post. A result that arrives after the session
 * generation has changed is not announced.
 */
#include "stock/stocktakes/StocktakeWrites.h"

#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "stock/StockWrites.h"

namespace kestrova {

StocktakeCounts& StocktakeCounts::instance() {
    // Never destroyed: a count may still end while the process winds down.
    static StocktakeCounts* one = new StocktakeCounts();
    return *one;
}

void StocktakeCounts::resetForTests() {
    StocktakeCounts& c = instance();
    c._lines.clear();
    for (const QList<Completer<void>>& waiting : std::as_const(c._waiting))
        for (const Completer<void>& w : waiting)
            w.complete();
    c._waiting.clear();
}

// Calls made while a send is under way only replace `pending`: while 5 is in flight, clicks to 6
// and then 7 send just 7. An empty `quantity` is still something to send, a count to be cleared,
// and differs from `pending` itself being empty.
void StocktakeCounts::set(const QString& stocktakeId, const QString& lineId, std::optional<double> quantity) {
    Line& line = _lines[stocktakeId][lineId];
    line.pending = quantity;
    line.generation = Session::instance().generation();
    if (line.sending) return; // the one in flight takes it next
    // Set before _drive() is called, because a QCoro task runs at once up to its first suspension
    // and may already remove the line; `line` must not be used after that call.
    line.sending = true;
    spawn(_drive(stocktakeId, lineId), QStringLiteral("stocktake count"));
}

bool StocktakeCounts::busy(const QString& stocktakeId) const {
    return _lines.contains(stocktakeId);
}

// Counts set while waiting prolong the wait. Its end says nothing of success: a refused count ends
// its line too.
QCoro::Task<> StocktakeCounts::settled(QString stocktakeId) {
    if (!busy(stocktakeId)) co_return;
    Completer<void> done;
    _waiting[stocktakeId].append(done);
    co_await done.wait();
}

QCoro::Task<> StocktakeCounts::_drive(QString stocktakeId, QString lineId) {
    const QString path = stocktakePath(stocktakeId, QStringLiteral("/items/") + pathSegment(lineId));
    for (;;) {
        // Looked up again on each pass: during an await set() or a reset may change the maps, and
        // an iterator kept across it could be invalid.
        auto st = _lines.find(stocktakeId);
        if (st == _lines.end()) co_return; // reset meanwhile
        auto ln = st->find(lineId);
        if (ln == st->end()) co_return;
        if (!ln->pending) break;
        const std::optional<double> quantity = *ln->pending;
        const quint64 generation = ln->generation;
        // Emptied before the send, so that a value found here on the next pass was set meanwhile.
        ln->pending.reset();
        // Set in the shop left since: it is not this shop's to send.
        if (generation != Session::instance().generation()) continue;
        // A count of this line waiting offline goes first, or the newer one would be overwritten
        // by its replay; without network this one then queues behind it.
        if (queuedBelow(path)) {
            auto replay = Offline::instance().flush();
            co_await std::move(replay);
        }
        WriteIntent intent = WriteIntent::patch(
            path, QJsonObject{{QStringLiteral("countedQty"),
                               quantity ? QJsonValue(*quantity) : QJsonValue(QJsonValue::Null)}});
        // Every click is its own count: a later click back to an earlier value is a new write,
        // not the earlier one answered again.
        intent.key = newClientId();
        auto sending = Writes::instance().send(intent);
        const WriteOutcome out = co_await std::move(sending);
        if (generation != Session::instance().generation()) continue;
        if (!out.accepted()) {
            // The page reloads what the service holds; the clicks after this one go with it.
            auto again = _lines.find(stocktakeId);
            if (again != _lines.end() && again->contains(lineId)) (*again)[lineId].pending.reset();
            emit failed(stocktakeId, lineId, stockWriteError(out));
            break;
        }
    }
    // When the loop ended with nothing pending, no suspension lies between that test and this
    // removal, so a set() cannot slip in and lose its count.
    auto st = _lines.find(stocktakeId);
    if (st == _lines.end()) co_return;
    st->remove(lineId);
    if (st->isEmpty()) _ended(stocktakeId);
}

// The document leaves _lines and the waiters leave _waiting before any of them completes, so a
// resumed coroutine finds busy() false and can call settled() again without changing the list
// being walked.
void StocktakeCounts::_ended(const QString& stocktakeId) {
    _lines.remove(stocktakeId);
    const QList<Completer<void>> waiting = _waiting.take(stocktakeId);
    for (const Completer<void>& w : waiting)
        w.complete();
}

QString stocktakePath(const QString& id, const QString& suffix) {
    return QStringLiteral("/stocktakes/") + pathSegment(id) + suffix;
}

// Matches whole path segments: "/stocktakes/7" finds itself and "/stocktakes/7/items/3" but not
// "/stocktakes/71". With a closing slash it finds only what lies below, not the path itself.
bool queuedBelow(const QString& path) {
    for (const QJsonObject& write : Offline::instance().queue()) {
        if (!Offline::ofCurrentShop(write)) continue;
        const QString queued = write.value(QStringLiteral("path")).toString();
        if (queued == path ||
            queued.startsWith(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/')))
            return true;
    }
    return false;
}

QCoro::Task<WriteOutcome> sendStocktakeWrite(QString stocktakeId, WriteIntent intent, bool tellsList) {
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(std::move(intent));
    WriteOutcome out = co_await std::move(sending);
    if (tellsList && out.accepted() && Session::instance().generation() == generation)
        StockEvents::instance().notifyStocktake(stocktakeId);
    co_return out;
}

QCoro::Task<WriteOutcome> postStocktake(QString stocktakeId, bool zeroUncounted) {
    const quint64 generation = Session::instance().generation();
    // Counts in flight come first, since one that finds no network ends up in the queue checked
    // below.
    auto counted = StocktakeCounts::instance().settled(stocktakeId);
    co_await std::move(counted);
    const QString below = stocktakePath(stocktakeId, QStringLiteral("/"));
    if (queuedBelow(below)) {
        auto replay = Offline::instance().flush();
        co_await std::move(replay);
    }
    // The shop may have been left during the waits above; then nothing is posted and a default
    // outcome is returned.
    if (Session::instance().generation() != generation) co_return WriteOutcome{};
    if (queuedBelow(below)) {
        // Posted now, the service would book the stocktake without the counts still queued.
        WriteOutcome waits;
        waits.kind = WriteOutcome::Kind::refused;
        waits.message = kestrova::tr("st_counts_waiting");
        co_return waits;
    }
    auto sending = Writes::instance().send(
        WriteIntent::post(stocktakePath(stocktakeId, QStringLiteral("/post")),
                          QJsonObject{{QStringLiteral("zeroUncounted"), zeroUncounted}})
            .online());
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted() && Session::instance().generation() == generation) {
        spawn(Store::instance().sync(), QStringLiteral("store sync after a stocktake"));
        StockEvents::instance().notifyStocktake(stocktakeId);
    }
    co_return out;
}

bool stocktakeCreationWaits(const QString& locationId) {
    for (const QJsonObject& write : Offline::instance().queue()) {
        if (!Offline::ofCurrentShop(write)) continue;
        if (write.value(QStringLiteral("method")).toString() != u"POST" ||
            write.value(QStringLiteral("path")).toString() != u"/stocktakes")
            continue;
        if (jsonValueText(
                write.value(QStringLiteral("body")).toObject().value(QStringLiteral("locationId"))) ==
            locationId)
            return true;
    }
    return false;
}

QCoro::Task<WriteOutcome> createStocktake(QJsonObject body) {
    const quint64 generation = Session::instance().generation();
    // A second creation for a location whose first still waits in the queue would add another
    // document once that one is replayed, so it is refused here.
    if (stocktakeCreationWaits(jsonValueText(body.value(QStringLiteral("locationId"))))) {
        WriteOutcome waits;
        waits.kind = WriteOutcome::Kind::refused;
        waits.message = kestrova::tr("write_waiting");
        co_return waits;
    }
    auto sending =
        Writes::instance().send(WriteIntent::post(QStringLiteral("/stocktakes"), body, Expect::Record));
    WriteOutcome out = co_await std::move(sending);
    // A queued creation has no record from the service yet, so it is announced under its local id.
    if (out.accepted() && Session::instance().generation() == generation)
        StockEvents::instance().notifyStocktake(
            out.queued() ? out.localId : idText(out.record.toObject().value(QStringLiteral("id"))));
    co_return out;
}

} // namespace kestrova
