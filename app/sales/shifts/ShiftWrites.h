#pragma once

// The writes of the shift screens and what follows them, apart from the screens that start them:
// a shift opened, closed or with cash taken out tells every shift screen to read it again, whether
// or not the dialog or page that sent the write is still there.

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrova {

class ShiftChanges : public QObject {
    Q_OBJECT
public:
    static ShiftChanges& instance();
    void notify(const QString& shiftId, const QJsonValue& record = QJsonValue::Undefined) {
        emit changed(shiftId, record);
    }

signals:
    // `record`: the shift as the service answered the write, when it did with the whole record;
    // undefined otherwise (then it is read again).
    void changed(const QString& shiftId, const QJsonValue& record);

private:
    ShiftChanges() = default;
};

// Store's outbox holds the closing of this shift, not sent yet.
bool shiftCloseWaiting(const QString& shiftId);

// Opens a shift at the working location through Store (its outbox, when offline or behind unsent
// sales: queued). An opening still waiting in the outbox takes no second one ("write_waiting"); a
// shift Store holds open already is not opened twice (done, with that shift).
QCoro::Task<std::optional<WriteOutcome>> openShift(qint64 openingCash);

// Closes a shift with the counted cash: Store's current shift through Store (queued when offline),
// any other with a direct write that is never queued. A closing still waiting in Store's outbox
// takes no second one ("write_waiting").
QCoro::Task<std::optional<WriteOutcome>> closeShift(QString shiftId, qint64 countedCash);

// Takes cash out of a shift's drawer, {"amount", "category"?} (queued when offline); `category` is
// sent only when it is not empty after trimming.
QCoro::Task<std::optional<WriteOutcome>> takeCashOut(QString shiftId, qint64 amount, QString category);

// Each of the three gives none when the shop was left meanwhile: nothing of it is to be shown.

// What the shift screens say of an outcome that is not done or queued: the service's refusal, or
// "need_online" when no answer came.
QString shiftWriteFailure(const WriteOutcome& outcome);

} // namespace kestrova
