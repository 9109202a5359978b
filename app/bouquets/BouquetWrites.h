#pragma once

// The writes of the bouquet screens and what follows each of them, whether or not the page that
// started the write is still shown: the till's data synced and the bouquet lists told, and the
// removals of a listing's photos, which go on after its editor is closed.

#include "bouquets/ListingState.h"
#include "core/Writes.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrova {

// Tells the bouquet lists that ready bouquets or listings changed on the service (or wait in the
// queue for it), so that they read again what they show.
class BouquetEvents : public QObject {
    Q_OBJECT
public:
    static BouquetEvents& instance();

    void notifyReady() { emit readyChanged(); }
    void notifyListings() { emit listingsChanged(); }

signals:
    void readyChanged();
    void listingsChanged();

private:
    BouquetEvents() = default;
};

// A write on ready bouquets (restock, price, name, take apart, write off, a new assembly): once
// accepted (done or queued) the till's data is synced and the lists told.
QCoro::Task<WriteOutcome> sendReadyBouquetWrite(WriteIntent intent);

// A listing's save as the editor confirmed it: PATCH of an existing one, or POST of a new one and
// then the uploads of the photos picked for it, in pick order. Once the save is accepted the
// till's data is synced and the listings told, whether or not the editor is still shown.
struct ListingSaved {
    WriteOutcome outcome; // of the PATCH or the POST
    QString madeId;       // the new listing's id, once the service made it
    QStringList images;   // the photos after the last answered upload; empty when none was
    bool uploadFailed = false;
};
QCoro::Task<ListingSaved> saveListing(QString id, QJsonObject body, QList<PendingPick> picks);

// DELETE of a listing; once accepted the till's data is synced and the listings told.
QCoro::Task<WriteOutcome> deleteListing(QString id);

// One photo added to a saved listing; once accepted the listings are told.
QCoro::Task<WriteOutcome> uploadListingPhoto(QString id, QByteArray bytes, QString fileName);

// The photo removals the user confirmed in a listing's editor, sent one after the other in the
// order they were asked for, also once the editor is closed. A photo is named by its address: the
// index sent is its place among the listing's photos as the removals before it left them.
class ListingPhotoRemovals : public QObject {
    Q_OBJECT
public:
    static ListingPhotoRemovals& instance();
    static void resetForTests();

    // Asks to remove `address` from the listing whose photos are `images` now.
    void remove(const QString& listingId, const QStringList& images, const QString& address);
    // Removals of this listing still to send or in flight.
    bool busy(const QString& listingId) const;

signals:
    // The listing's photos after a removal: the service's list, or the shown one less the photo
    // when the removal waits in the queue.
    void imagesChanged(const QString& listingId, const QStringList& images);
    // A removal that was not accepted: the service's message or the missing answer.
    void failed(const QString& listingId, const QString& message);

private:
    ListingPhotoRemovals() = default;
    struct Listing {
        QStringList images;
        QStringList asked; // addresses still to remove
        quint64 generation = 0;
    };
    QCoro::Task<> _drive(QString listingId);

    QHash<QString, Listing> _listings;
};

} // namespace kestrova
