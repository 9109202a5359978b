#pragma once

// The writes of the stocktake screens that must not depend on the page that started them: the
// counts set by the desktop's steppers and check boxes, which are still sent (the newest of each
// line) after the page is left; the posting, which waits for every count first; and the creation
// of a stocktake, which the list shows as queued while it waits offline.

#include "core/Async.h"
#include "core/Writes.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrova {

// The counts of stocktake lines on their way to the service. Per line one PATCH at a time: a count
// set while one is in flight waits and goes with the newest value, so the service never ends on
// an older click. A shop switch drops what has not gone yet.
class StocktakeCounts : public QObject {
    Q_OBJECT
public:
    static StocktakeCounts& instance();
    static void resetForTests();

    // Sends "countedQty" (null: not counted) of the line, now or after the one in flight.
    void set(const QString& stocktakeId, const QString& lineId, std::optional<double> quantity);
    // Counts of this stocktake still to send or in flight.
    bool busy(const QString& stocktakeId) const;
    // Completes once no count of this stocktake is pending or in flight.
    QCoro::Task<> settled(QString stocktakeId);

signals:
    // A count that was not accepted; later counts of that line set before it ended are dropped.
    void failed(const QString& stocktakeId, const QString& lineId, const QString& message);

private:
    StocktakeCounts() = default;
    struct Line {
        std::optional<std::optional<double>> pending; // the newest count not sent yet
        quint64 generation = 0;                       // the session it was set in
        bool sending = false;
    };
    QCoro::Task<> _drive(QString stocktakeId, QString lineId);
    void _ended(const QString& stocktakeId);

    QHash<QString, QHash<QString, Line>> _lines; // by stocktake, then by line
    QHash<QString, QList<Completer<void>>> _waiting;
};

// The path of a stocktake and of what lies below it.
QString stocktakePath(const QString& id, const QString& suffix = {});

// Whether the offline queue of this shop holds a write below `path` ("/stocktakes/7/").
bool queuedBelow(const QString& path);

// A write of the stocktake page whose follow-up is the page's own reload; a cancel also tells the
// stocktake list.
QCoro::Task<WriteOutcome> sendStocktakeWrite(QString stocktakeId, WriteIntent intent, bool tellsList = false);

// Posts the stocktake once every count of it has gone: the ones set and in flight, then the ones
// waiting in the offline queue (replayed first). While any is still queued the post is refused
// with a message and not sent. Once posted the till's data is synced and the list told.
QCoro::Task<WriteOutcome> postStocktake(QString stocktakeId, bool zeroUncounted);

// A stocktake of this shop and location waiting in the offline queue to be created.
bool stocktakeCreationWaits(const QString& locationId);

// POST "/stocktakes"; an accepted one (made, or queued with its "local-" id) tells the list.
QCoro::Task<WriteOutcome> createStocktake(QJsonObject body);

} // namespace kestrova
