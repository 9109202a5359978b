#pragma once

// The writes of the stock screens and what follows each of them: the till's data synced and the
// stock views told, whether or not the screen that started the write is still shown. A screen
// holds while it awaits one of these and only shows the outcome.

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// Tells the stock views that something changed on the service or waits in the queue for it, so
// that they read again what they show.
class StockEvents : public QObject {
    Q_OBJECT
public:
    static StockEvents& instance();

    void notifyStock(const QStringList& rowIds) { emit stockChanged(rowIds); }
    void notifyStocktake(const QString& id) { emit stocktakeChanged(id); }

signals:
    // Stock rows changed; `rowIds` are those whose recent moves are stale (empty: any may be,
    // as after queued writes were sent).
    void stockChanged(const QStringList& rowIds);
    // A stocktake was created, posted or cancelled.
    void stocktakeChanged(const QString& id);

private:
    StockEvents();
    static int _queuedStockWrites();
    int _waiting = 0; // stock writes of the shop in the offline queue, at its last change
};

// The text of a write that was not accepted, as the stock screens say it: the service's refusal,
// or tr("need_online") when no answer came.
QString stockWriteError(const WriteOutcome& out);

// Whether a row (or record) carries a queued write that does `action` ("adjust", "transfer",
// "edit"...): the offline layer's mark of a write not yet sent.
bool waitsFor(const QJsonObject& row, const QString& action);

// What the adjustment sheet confirmed: the threshold when it changed, the batch when a quantity
// was given.
struct StockAdjustment {
    QString rowId;
    std::optional<qint64> threshold;
    std::optional<QJsonObject> batch;
};

// The threshold first, then the batch; the first that is not accepted ends it. Once anything was
// accepted the till's data is synced and the row's views told.
QCoro::Task<WriteOutcome> saveStockAdjustment(StockAdjustment adjustment);

// POST "/inventory/transfer"; once accepted the till's data is synced and the views told.
QCoro::Task<WriteOutcome> sendTransfer(QJsonObject body);

// The correction of a write-off movement (0 gives the goods back); once accepted the till's data
// is synced and the views told.
QCoro::Task<WriteOutcome> correctWriteOff(QString movementId, qint64 quantity);

} // namespace kestrova
