#pragma once

// What purchasing writes, and what each write calls for afterwards. Every write of the section's
// screens goes through these functions: they send it through the core's write interface and, once
// the service took it or the offline queue keeps it, run what must follow whether or not the
// page that asked is still shown: the till's data synced after a change of stock, and the notice
// that the lists and pages of the section hear to load again.

#include "core/Writes.h"
#include "purchasing/PurchaseOrder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrova {

// The section's notice of a write that was taken (done or queued). Views connect with themselves
// as the context object and load again what shows the record.
class PurchasingEvents : public QObject {
    Q_OBJECT
public:
    static PurchasingEvents& instance();

signals:
    // A purchase order was created, received, cancelled, unposted or deleted.
    void orderChanged(const QString& orderId);
    // A purchase order was created (told just before its orderChanged): the lists select it.
    void orderCreated(const QString& orderId);
    // A supplier was created or saved, or one of its payments was recorded or removed.
    void supplierChanged(const QString& supplierId);

private:
    PurchasingEvents() = default;
};

// The order path of an order's action: "/receive", "/cancel", "/unpost"; none for a deletion.
QString poActionSuffix(PoAction action);
// The name the offline queue marks an order with while that action waits ("receive", "cancel",
// "unpost"; a queued deletion takes the order out of the lists instead).
QString poQueuedActionName(PoAction action);
// Whether the order, as a read answered it, carries that action waiting in the queue.
bool poActionWaits(const QJsonObject& order, PoAction action);

// A new order saved, and received at once when `receive`. `createdId` names the order an earlier
// press already created (its receiving failed): then only the receiving is sent.
struct PurchaseSaved {
    std::optional<WriteOutcome> created;  // none when the order existed already
    std::optional<WriteOutcome> received; // none when not asked, or when the creation failed
    QString orderId;                      // the created order's id ("local-" while queued)
    // Created (or existing) and, when asked, received: the page closes.
    bool complete() const;
};
QCoro::Task<PurchaseSaved> savePurchaseOrder(QJsonObject body, std::optional<QString> createdId,
                                             bool receive);

// One action of the order page: POST of the order path with the action's suffix and `body`
// (an empty object for cancel and unpost), or DELETE of the order path.
QCoro::Task<WriteOutcome> actOnPurchase(QString orderId, PoAction action, QJsonObject body = {});

// A payment to a supplier (its body as the payment dialog makes it).
QCoro::Task<WriteOutcome> paySupplier(QString supplierId, QJsonObject body);
// One payment of a supplier's act removed.
QCoro::Task<WriteOutcome> removeSupplierPayment(QString supplierId, QString paymentId);
// A new supplier (no id) created, or one saved. Done or queued, the outcome's record is the
// supplier as the service answered it, or the body with its "local-" id while queued.
QCoro::Task<WriteOutcome> saveSupplier(std::optional<QString> supplierId, QJsonObject body);

} // namespace kestrova
