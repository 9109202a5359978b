#pragma once

#include "core/Async.h"
#include "core/Notifier.h"
#include "core/PollStagger.h"
#include "trade/TillShop.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

namespace kestrova {

// The figures the till needs besides the catalog: quantities reserved by open customer orders
// at the working location, the stems held in ready bouquets (flower shops), the shop's loyalty
// programme, and the variants the service reported as no longer sellable.
//
// The first three are kept in the document "till_data" so that they are there at once after a
// restart or offline; the dead variants live in memory only. Leaving the shop (Store's clear
// hook) forgets everything and deletes the document. Notifies after the document is read, after
// each refresh that changed a figure (only then is the document written), and when the dead
// variants change.
class TillData : public Notifier {
    Q_OBJECT
public:
    using Figures = QHash<QString, double>;

    static constexpr int refreshIntervalMs = 30000;
    static constexpr const char* documentName = "till_data";

    static TillData& instance();
    // Back to the start values; work still running for the old state no longer touches it.
    static void resetForTests();

    const Figures& reserved() const { return _reserved; }   // variant id -> reserved quantity
    const Figures& byProduct() const { return _byProduct; } // product id -> stems in ready bouquets
    const Figures& byVariant() const { return _byVariant; } // variant id -> stems in ready bouquets
    const std::optional<QJsonObject>& loyalty() const { return _loyalty; }
    const QSet<QString>& deadVariants() const { return _deadVariants; }
    bool loaded() const { return _loaded; }

    // 0 when the variant has no entry.
    double reservedOf(const QString& variantId) const { return _reserved.value(variantId, 0); }
    // The money a customer with `balance` points may pay with points in a sale of `total`.
    double loyaltyCap(double balance, double total) const;

    // Reads "till_data" and registers the clear hook, on the first call only; later calls wait
    // for that first reading.
    QCoro::Task<> load();
    // Single flight per session and shop: a call while a refresh of the same shop runs joins it.
    // Service errors never reach the caller; when every read fails or nothing moved, nothing is
    // written and nobody is notified.
    QCoro::Task<> refresh();
    // Asks the service which of these variants are gone; notifies only when that set changes.
    // Without ids or without a signed-in user the set becomes empty.
    QCoro::Task<> validate(QStringList variantIds);

    // While the till is open: a refresh now and every 30 seconds until stopped.
    void startRefreshing();
    void stopRefreshing();
    bool refreshing() const { return _timer.isActive(); }

    // A value read from the service or the document as a figure map: each entry of an object as
    // its number (a text parsed, else 0); anything else gives an empty map.
    static Figures figures(const QJsonValue& value);

private:
    TillData();
    QCoro::Task<> _load();
    QCoro::Task<> _refresh();
    void _clear();
    QJsonObject _document() const;

    Figures _reserved;
    Figures _byProduct;
    Figures _byVariant;
    std::optional<QJsonObject> _loyalty;
    QSet<QString> _deadVariants;
    bool _loaded = false;
    LoadOnce<> _loading;
    SingleFlight<void, tillshop::Key> _flight; // keyed by the session and shop it was started for
    QTimer _timer;
    PollStagger _stagger;
    // Moved on by the clear hook and the test reset: answers of a shop left meanwhile are dropped.
    quint64 _generation = 1;
};

} // namespace kestrova
