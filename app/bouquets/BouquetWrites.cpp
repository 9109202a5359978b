/*
 * Sends the writes of the bouquets section and, once one is accepted, tells the rest of the app
 * through BouquetEvents, for most of them with a store sync as well. Nothing here holds a widget,
 * so a write and what follows it outlive the screen that began it. Each function notes the
 * session's generation before sending; if the shop has been switched by the time the answer comes,
 * the follow-ups are skipped. Photo removals run as one queue per listing, because the service
 * addresses photos by index.
 */
#include "bouquets/BouquetWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kestrova {

namespace {

QStringList _removalImagesOf(const QJsonValue& answer) {
    QStringList out;
    for (const QJsonValue& v : answer.toObject().value(QStringLiteral("images")).toArray())
        out.append(v.isString() ? v.toString() : idText(v));
    return out;
}

} // namespace

BouquetEvents& BouquetEvents::instance() {
    // Never destroyed: a write may end while the process winds down.
    static BouquetEvents* one = new BouquetEvents();
    return *one;
}

QCoro::Task<WriteOutcome> sendReadyBouquetWrite(WriteIntent intent) {
    // Read before the write is sent; read after the wait, it would match even when the shop had
    // changed. The caller gets the outcome either way, and just the sync and the notice depend on
    // the match.
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(std::move(intent));
    WriteOutcome out = co_await std::move(sending);
    // After a shop switch the outcome is dropped: the other shop's views are not this one's.
    if (out.accepted() && Session::instance().generation() == generation) {
        // Started without waiting, so the caller has its outcome before the sync ends.
        spawn(Store::instance().sync(), QStringLiteral("sync after a ready bouquet"));
        BouquetEvents::instance().notifyReady();
    }
    co_return out;
}

namespace {

QString _listingWritePath(const QString& id) {
    return QStringLiteral("/bouquet-listings/") + pathSegment(id);
}

// What follows an accepted listing write, in the shop it was made in only.
void _listingFollowUps(quint64 generation) {
    if (Session::instance().generation() != generation) return;
    spawn(Store::instance().sync(), QStringLiteral("sync after a listing"));
    BouquetEvents::instance().notifyListings();
}

} // namespace

// Changes the listing when there is an id, without looking at the picks; otherwise creates it and
// then uploads the picks one by one.
QCoro::Task<ListingSaved> saveListing(QString id, QJsonObject body, QList<PendingPick> picks) {
    const quint64 generation = Session::instance().generation();
    ListingSaved saved;
    Writes& writes = Writes::instance();
    if (!id.isEmpty()) {
        auto patching = writes.send(WriteIntent::patch(_listingWritePath(id), body));
        saved.outcome = co_await std::move(patching);
        if (saved.outcome.accepted()) _listingFollowUps(generation);
        co_return saved;
    }
    // The record is asked for because its id forms the path of the uploads below.
    auto posting = writes.send(WriteIntent::post(QStringLiteral("/bouquet-listings"), body, Expect::Record));
    saved.outcome = co_await std::move(posting);
    // Queued: the picks cannot follow a creation that waits in the queue.
    if (!saved.outcome.done()) {
        if (saved.outcome.queued()) _listingFollowUps(generation);
        co_return saved;
    }
    saved.madeId = idText(saved.outcome.record.toObject().value(QStringLiteral("id")));
    for (const PendingPick& pick : picks) {
        // After a shop switch the remaining photos are left out, since they would be sent in the
        // other shop.
        if (Session::instance().generation() != generation) break;
        auto uploading = writes.send(WriteIntent::upload(
            _listingWritePath(saved.madeId) + QStringLiteral("/image"), pick.bytes, pick.fileName));
        const WriteOutcome uploaded = co_await std::move(uploading);
        // A failed photo does not stop the rest. With three picks and the second refused, the
        // first and third are still sent, uploadFailed is set, and the list comes from the third
        // answer. A queued upload counts as neither failed nor listed.
        if (!uploaded.accepted())
            saved.uploadFailed = true;
        else if (uploaded.done() && uploaded.record.isObject())
            saved.images = _removalImagesOf(uploaded.record);
    }
    // Once, after the photos, so that the listings reload with them.
    _listingFollowUps(generation);
    co_return saved;
}

QCoro::Task<WriteOutcome> deleteListing(QString id) {
    const quint64 generation = Session::instance().generation();
    auto deleting = Writes::instance().send(WriteIntent::remove(_listingWritePath(id)));
    WriteOutcome out = co_await std::move(deleting);
    if (out.accepted()) _listingFollowUps(generation);
    co_return out;
}

QCoro::Task<WriteOutcome> uploadListingPhoto(QString id, QByteArray bytes, QString fileName) {
    const quint64 generation = Session::instance().generation();
    auto uploading = Writes::instance().send(
        WriteIntent::upload(_listingWritePath(id) + QStringLiteral("/image"), bytes, fileName));
    WriteOutcome out = co_await std::move(uploading);
    if (out.accepted() && Session::instance().generation() == generation)
        BouquetEvents::instance().notifyListings();
    co_return out;
}

ListingPhotoRemovals& ListingPhotoRemovals::instance() {
    // Never destroyed: a removal may still end while the process winds down.
    static ListingPhotoRemovals* one = new ListingPhotoRemovals();
    return *one;
}

// A removal still waiting for its answer then finds its listing gone and ends without a signal.
void ListingPhotoRemovals::resetForTests() {
    instance()._listings.clear();
}

// The first request for a listing starts a run; later ones join its queue. Their image list is
// ignored, because the run keeps its own up to date.
void ListingPhotoRemovals::remove(const QString& listingId, const QStringList& images,
                                  const QString& address) {
    const bool running = _listings.contains(listingId);
    Listing& listing = _listings[listingId];
    if (!running) {
        listing.images = images;
        listing.generation = Session::instance().generation();
    }
    // Added before the run starts, which would otherwise find nothing asked and end.
    listing.asked.append(address);
    if (!running) spawn(_drive(listingId), QStringLiteral("listing photo removals"));
}

bool ListingPhotoRemovals::busy(const QString& listingId) const {
    return _listings.contains(listingId);
}

// Turns each address into an index just before sending. With photos a, b, c and removals of a and
// b, a goes as index 0, the list becomes b, c, and b goes as index 0 too; its first index, 1,
// would now remove c.
QCoro::Task<> ListingPhotoRemovals::_drive(QString listingId) {
    const QString path =
        QStringLiteral("/bouquet-listings/") + pathSegment(listingId) + QStringLiteral("/images/");
    bool removed = false;
    for (;;) {
        auto it = _listings.find(listingId);
        if (it == _listings.end()) co_return;                          // reset meanwhile
        if (it->generation != Session::instance().generation()) break; // the shop was left
        if (it->asked.isEmpty()) break;
        const QString address = it->asked.takeFirst();
        const qsizetype index = it->images.indexOf(address);
        // A photo asked for twice is gone by the second time and is skipped.
        if (index < 0) continue;
        auto sending = Writes::instance().send(WriteIntent::remove(path + QString::number(index)));
        const WriteOutcome out = co_await std::move(sending);
        // Looked up again after the wait, since other calls may have changed the map and left the
        // old iterator invalid.
        it = _listings.find(listingId);
        if (it == _listings.end()) co_return;
        if (it->generation != Session::instance().generation()) break;
        if (!out.accepted()) {
            emit failed(listingId, out.text());
            // The photo stays in the list and is not tried again; the next one asked for follows.
            continue;
        }
        removed = true;
        if (out.done() && out.record.isObject() && out.record.toObject().contains(QStringLiteral("images"))) {
            it->images = _removalImagesOf(out.record);
        } else {
            // The queue answers without a list: the photo goes here as the replay will take it
            // from the service, so that the indexes of later removals match the replay's.
            it->images.removeAll(address);
        }
        emit imagesChanged(listingId, it->images);
    }
    // Read before the entry is removed, after which value() would give a default one.
    const bool sameShop = _listings.value(listingId).generation == Session::instance().generation();
    _listings.remove(listingId);
    // Once per run, however many photos went.
    if (removed && sameShop) BouquetEvents::instance().notifyListings();
}

} // namespace kestrova
