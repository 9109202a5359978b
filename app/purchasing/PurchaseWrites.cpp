#include "purchasing/PurchaseWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"

#include <QJsonArray>

namespace kestrova {

namespace {

QString _pwOrderPath(const QString& id) {
    return QStringLiteral("/purchase-orders/") + pathSegment(id);
}

QString _pwSupplierPath(const QString& id) {
    return QStringLiteral("/suppliers/") + pathSegment(id);
}

// The session a write was asked in: what follows it is for that shop only.
struct PwSession {
    quint64 generation = Session::instance().generation();
    QString org = Session::instance().orgId();
    bool same() const {
        const Session& s = Session::instance();
        return s.generation() == generation && s.orgId() == org;
    }
};

QString _pwCreatedId(const WriteOutcome& out) {
    if (out.queued() && !out.localId.isEmpty()) return out.localId;
    return idText(out.record.toObject().value(QStringLiteral("id")));
}

} // namespace

PurchasingEvents& PurchasingEvents::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static PurchasingEvents* one = new PurchasingEvents();
    return *one;
}

QString poActionSuffix(PoAction action) {
    switch (action) {
    case PoAction::receive:
        return QStringLiteral("/receive");
    case PoAction::cancel:
        return QStringLiteral("/cancel");
    case PoAction::unpost:
        return QStringLiteral("/unpost");
    case PoAction::remove:
        break;
    }
    return {};
}

QString poQueuedActionName(PoAction action) {
    return poActionSuffix(action).mid(1);
}

bool poActionWaits(const QJsonObject& order, PoAction action) {
    const QString name = poQueuedActionName(action);
    return !name.isEmpty() && order.value(QStringLiteral("_queuedActions")).toArray().contains(name);
}

bool PurchaseSaved::complete() const {
    if (created && !created->accepted()) return false;
    return !received || received->accepted();
}

QCoro::Task<PurchaseSaved> savePurchaseOrder(QJsonObject body, std::optional<QString> createdId,
                                             bool receive) {
    const PwSession asked;
    PurchaseSaved out;
    if (createdId) {
        out.orderId = *createdId;
    } else {
        auto creating = Writes::instance().send(
            WriteIntent::post(QStringLiteral("/purchase-orders"), body, Expect::Record));
        out.created = co_await std::move(creating);
        if (!out.created->accepted() || !asked.same()) co_return out;
        out.orderId = _pwCreatedId(*out.created);
        emit PurchasingEvents::instance().orderCreated(out.orderId);
        emit PurchasingEvents::instance().orderChanged(out.orderId);
    }
    if (!receive) co_return out;
    // An empty object names no lines: the whole order is received. Behind a queued creation it
    // waits in the queue on the creation's "local-" id, which the replay turns into the service's.
    auto receiving = Writes::instance().send(
        WriteIntent::post(_pwOrderPath(out.orderId) + QStringLiteral("/receive"), QJsonObject{}));
    out.received = co_await std::move(receiving);
    if (!out.received->accepted() || !asked.same()) co_return out;
    emit PurchasingEvents::instance().orderChanged(out.orderId);
    // Receiving changed the stock the till sells; the page closes once the till has it.
    try {
        auto syncing = Store::instance().sync();
        co_await std::move(syncing);
    } catch (const ApiException&) {
        // Without the service the till keeps its data until the next sync.
    }
    co_return out;
}

QCoro::Task<WriteOutcome> actOnPurchase(QString orderId, PoAction action, QJsonObject body) {
    const PwSession asked;
    const QString path = _pwOrderPath(orderId);
    WriteIntent intent = action == PoAction::remove ? WriteIntent::remove(path)
                                                    : WriteIntent::post(path + poActionSuffix(action), body);
    auto sending = Writes::instance().send(std::move(intent));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted() && asked.same()) {
        // Every action may change the stock the till sells (a deletion too, of a received draft).
        spawn(Store::instance().sync(), QStringLiteral("store sync"));
        emit PurchasingEvents::instance().orderChanged(orderId);
    }
    co_return out;
}

QCoro::Task<WriteOutcome> paySupplier(QString supplierId, QJsonObject body) {
    const PwSession asked;
    auto sending = Writes::instance().send(
        WriteIntent::post(_pwSupplierPath(supplierId) + QStringLiteral("/payments"), body));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted() && asked.same()) emit PurchasingEvents::instance().supplierChanged(supplierId);
    co_return out;
}

QCoro::Task<WriteOutcome> removeSupplierPayment(QString supplierId, QString paymentId) {
    const PwSession asked;
    auto sending = Writes::instance().send(WriteIntent::remove(
        _pwSupplierPath(supplierId) + QStringLiteral("/payments/") + pathSegment(paymentId)));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted() && asked.same()) emit PurchasingEvents::instance().supplierChanged(supplierId);
    co_return out;
}

QCoro::Task<WriteOutcome> saveSupplier(std::optional<QString> supplierId, QJsonObject body) {
    const PwSession asked;
    WriteIntent intent = supplierId ? WriteIntent::patch(_pwSupplierPath(*supplierId), body)
                                    : WriteIntent::post(QStringLiteral("/suppliers"), body, Expect::Record);
    auto sending = Writes::instance().send(std::move(intent));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted() && asked.same())
        emit PurchasingEvents::instance().supplierChanged(supplierId ? *supplierId : _pwCreatedId(out));
    co_return out;
}

} // namespace kestrova
