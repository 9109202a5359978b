#pragma once

#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Notifier.h"
#include "trade/TillShop.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kestrova {

class Cart;

// Parked receipts. A receipt parked here waits in "held" until the service takes it; the service
// keeps the parked receipts of every till of the location, and its list is kept in "held_server"
// so that it shows offline too. Entries carry their shop: those of another shop stay in the file
// and are neither sent nor listed until that shop is active again.
//
// A local entry: {"id", "savedAt", "label", "locationId", "orgId", "state" ("pending" | "error"),
// the cart snapshot's keys, "error" when refused}. A server copy entry: {"id", "savedAt", "label",
// "notes", "locationId", "heldBy", the snapshot's keys}. `all` adds "source" ("local" | "server").
//
// Notifies after every change of either list.
class HeldSales : public Notifier {
    Q_OBJECT
public:
    static constexpr const char* localFile = "held";
    static constexpr const char* serverFile = "held_server";

    static HeldSales& instance();
    // Back to the start values; a pass or refresh still running no longer touches the new state.
    static void resetForTests();

    const QList<QJsonObject>& entries() const { return _entries; }
    const QList<QJsonObject>& serverCopy() const { return _serverCopy; }
    std::optional<QString> uploadingId() const { return _uploadingId; }

    // Reads both files once per process and registers the clear hook; later calls join it.
    QCoro::Task<> load();
    // Parks a snapshot of the cart (taken now; the cart is not changed) and starts an upload pass
    // without waiting for it. Blank label and notes count as none; blank notes keep the cart's.
    QCoro::Task<> hold(const Cart& cart, QString label = {}, QString notes = {});
    // Single flight per session and shop: the upload pass of this shop running, or a new one. A
    // refusal marks the entry "error"; no answer, 401, 408, 429, 5xx or "in progress" keep it for a
    // later pass. A call while a pass runs waits for it and then for a pass begun after the call.
    QCoro::Task<> flush();
    // An upload pass, then the service's list of the working location into the server copy.
    QCoro::Task<> refresh();
    // What to show: local and server entries of this shop and location, newest first.
    QList<QJsonObject> all() const;
    int count() const { return int(all().size()); }
    // Deletes an entry as `all` handed it out; a server entry is deleted on the service too
    // (queued when there is no answer).
    QCoro::Task<> remove(QJsonObject entry);
    // Forgets the server copy (leaving the shop).
    QCoro::Task<> clearServer();

private:
    HeldSales();
    QCoro::Task<> _load();
    QCoro::Task<> _hold(QJsonObject snapshot, QString label, QString notes);
    QCoro::Task<> _flush();
    QCoro::Task<> _kick(); // the running pass joined, or a new one
    QCoro::Task<> _refresh();
    QCoro::Task<> _saveLocal();
    QCoro::Task<> _saveServer();
    static bool _ours(const QJsonObject& entry);
    static std::optional<QString> _serverCustomerId(const QJsonValue& customer);
    static QList<QJsonObject> _maps(const QJsonValue& list);
    bool _has(const QString& id) const;

    QList<QJsonObject> _entries;
    QList<QJsonObject> _serverCopy;
    LoadOnce<> _loading;
    SingleFlight<void, tillshop::Key> _flight; // keyed by the session and shop it was started for
    std::optional<QString> _uploadingId;
    QSet<QString> _removedWhileUploading;
    // Service receipts removed on this device: a list read before the deletion reached the service
    // still names them, and must not bring a receipt back that the cashier took or discarded.
    QSet<QString> _removedServer;
    quint64 _epoch = 1; // moved on by the test reset
};

// The body of POST "/held-sales" for a local entry.
QJsonObject heldToServer(const QJsonObject& entry, const QString& locationId,
                         const std::optional<QString>& customerId);
// The server copy entry of a held-sale row of the service.
QJsonObject heldFromServer(const QJsonObject& row);
// The amount of a held entry of either kind, every line at its own unit price.
double heldTotal(const QJsonObject& entry);
// Why the service refused a receipt: the products it is short of, else its message.
QString heldError(const ApiException& error);

} // namespace kestrova
