#pragma once

// What the orders section writes, and what follows each write. A change of an order or an inquiry
// is told to every screen that shows it (the order's detail, the tab's list, the phone calendar,
// the inquiries list) once the service took it or the queue kept it, whether or not the screen
// that made it is still shown: those screens reload by this notice, not by the one that wrote.

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace kestrova {

class OrderNotices : public QObject {
    Q_OBJECT
public:
    static OrderNotices& instance();

signals:
    // The order (its id as the screens hold it, "local-" ids included) was changed.
    void orderChanged(const QString& orderId);
    // The order was moved to `status` on the board, before the service answered; a move the
    // service refused is told again with the status the order went back to.
    void orderMoved(const QString& orderId, const QString& status);
    // The inquiry was changed: its status, outcome or notes.
    void inquiryChanged(const QString& inquiryId);

private:
    OrderNotices() = default;
};

// One change of an order (a status with its payments or reason, the courier, the editor's fields):
// a PATCH of the order; the screens showing the order hear of it when it is taken or queued.
QCoro::Task<WriteOutcome> changeOrder(QString orderId, QJsonObject body);

// A status change or a payment of this order still waits in the offline queue: the same action
// is refused until it is sent. (The queue marks a change of the order itself as "edit".)
bool orderChangeWaits(const QJsonObject& order);

// The order made from the till's cart: a POST of the order-create body.
QCoro::Task<WriteOutcome> createOrder(QJsonObject body, int timeoutMs);

// One change of an inquiry (its status, a note, a note's removal); the screens showing the
// inquiry hear of it when it is taken or queued.
QCoro::Task<WriteOutcome> writeInquiry(QString inquiryId, WriteIntent intent);

} // namespace kestrova
