#pragma once

#include "core/Notifier.h"

#include "core/Item.h"
#include "trade/CartLine.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kestrova {

// Group label -> amount, kept in the order the labels were first put in: pinned prices walk in
// that order when a change drops them, and group sums follow the order of the groups.
class GroupAmounts {
public:
    using Entry = std::pair<QString, double>;

    bool isEmpty() const { return _entries.isEmpty(); }
    qsizetype size() const { return _entries.size(); }
    bool contains(const QString& label) const { return _find(label) >= 0; }
    std::optional<double> value(const QString& label) const;
    // A label already present keeps its place and takes the new amount.
    void insert(const QString& label, double amount);
    std::optional<double> take(const QString& label);
    void clear() { _entries.clear(); }
    QStringList labels() const;
    const QList<Entry>& entries() const { return _entries; }

    QJsonObject toJson() const;

    bool operator==(const GroupAmounts& other) const = default;

private:
    qsizetype _find(const QString& label) const;
    QList<Entry> _entries;
};

// A catalog item by variant id, or nothing when the catalog no longer has it.
using ItemLookup = std::function<const Item*(const QString& variantId)>;

// What restoring a cart snapshot gave. A malformed snapshot is refused before the cart is touched,
// so the caller must look at the result.
struct [[nodiscard]] RestoreResult {
    int dropped = 0; // plain lines whose variant the catalog no longer knows
    bool malformed = false;
    QString reason; // what was wrong with a malformed snapshot
    bool ok() const { return !malformed; }
};

// A sale payload that cannot be built: a bouquet line whose listing has no assembled variant.
// The checkout always passes the variants of exactly the listings it assembled, so this means a
// broken checkout, and the sale must not be stored.
class PayloadError : public std::runtime_error {
public:
    explicit PayloadError(const QString& listingId);
    const QString& listingId() const { return _listingId; }

private:
    QString _listingId;
};

// The sale being built: lines and bouquet lines, groups with pinned prices, the order discount,
// the customer with a personal discount, a manual price base, a manual final total and notes.
// Totals are computed on demand; every mutation notifies through changed().
class Cart : public Notifier {
    Q_OBJECT
public:
    explicit Cart(QObject* parent = nullptr);

    // ---- fields ----
    const QList<CartLinePtr>& lines() const { return _lines; }
    bool discountIsPercent() const { return _discountIsPercent; }
    double discountInput() const { return _discountInput; }
    const std::optional<QJsonObject>& customer() const { return _customer; }
    const std::optional<QString>& activeGroup() const { return _activeGroup; }
    const GroupAmounts& groupPrices() const { return _groupPrices; }
    std::optional<double> customTotal() const { return _customTotal; } // the price base
    std::optional<double> finalTotal() const { return _finalTotal; }
    const QString& notes() const { return _notes; }

    // ---- queries ----
    bool isEmpty() const { return _lines.isEmpty(); }
    double count() const; // a bouquet line counts its own quantity, not its stems
    bool hasBouquets() const;
    QStringList groups() const;      // distinct labels in order of first occurrence
    QStringList shownGroups() const; // groups plus the active one when it has no line yet
    GroupAmounts rawGroupSums() const;

    // ---- totals ----
    double subtotal() const;
    double base() const;
    double orderDiscount() const;
    double personalPercent() const;
    double personalDiscount() const;
    double discount() const;
    double computedTotal() const;
    double total() const; // what the till charges
    // The pre-discount total the service must use once the price base or the final total was
    // overridden; nothing otherwise.
    std::optional<double> submittedCustomTotal() const;

    // ---- line operations (pinned prices of changed groups are dropped) ----
    void add(const Item& item, double quantity = 1);
    void setQty(CartLinePtr line, double quantity);
    void setUnitPrice(CartLinePtr line, double price);
    void insertLine(qsizetype index, CartLinePtr line);
    void addBouquet(const QJsonObject& listing);
    void addPart(CartLinePtr line, const Item& item);
    void setPartQty(CartLinePtr line, qsizetype partIndex, double quantity);
    void setPartPrice(CartLinePtr line, qsizetype partIndex, double price);
    void moveLine(CartLinePtr line, QString label);
    void addGroup(QString word);
    void deleteGroup(QString label);

    // ---- direct operations ----
    void clear();
    void setCustomer(const std::optional<QJsonObject>& customer);
    void setDiscount(double value, bool isPercent);
    void setCustomTotal(std::optional<double> value);
    void setFinalTotal(std::optional<double> value);
    void setActiveGroup(const std::optional<QString>& label);
    void renameGroup(QString oldLabel, QString newLabel);
    void moveLineToNewGroup(CartLinePtr line, QString word);
    void setGroupPrice(QString label, std::optional<double> price);
    void duplicateGroup(QString label, QString copyWord);
    void restorePins(const GroupAmounts& pins);

    // ---- copies and the checkout's lock ----
    // Becomes a copy of `other` with lines and stems of its own, so that a change of either leaves
    // the other alone; notifies once. The copy is not locked.
    void assign(const Cart& other);
    // While a checkout stores the sale of this cart, every change of its lines, customer, discount,
    // totals, pins and notes is refused and told through refused(): a change then would be missing
    // from the stored sale, or lost when the sale empties the cart. Returns the ticket that ends
    // this lock; a ticket of an earlier lock ends nothing.
    quint64 lock();
    void unlock(quint64 ticket);
    // Ends whatever lock holds the cart: leaving the shop ends its checkout.
    void release() { _lock = 0; }
    bool locked() const { return _lock != 0; }
    // True, and refused() told, while the cart is locked: for operations that read the cart
    // before they change it (parking it, taking a parked one back, making an order of it).
    bool refuseIfLocked();

    // ---- JSON forms ----
    // The body of a finished sale. `listingVariants` maps each bouquet line's listing id to the
    // variant of the ready bouquet assembled for it; a missing one throws PayloadError.
    QJsonObject toPayload(const QString& locationId, const QJsonArray& payments, const QString& assemblyNote,
                          const QHash<QString, QString>& listingVariants) const;
    // The whole editable state, for the till's cart file and parked sales.
    QJsonObject toHeld() const;
    // Replaces the cart's content with a snapshot and notifies once. Plain lines the lookup does
    // not know are dropped and counted; a malformed snapshot, or a locked cart, leaves the cart as
    // it was.
    RestoreResult restore(const QJsonValue& snapshot, const ItemLookup& lookup);

signals:
    // After the notification of a line change that dropped pinned group prices: label -> the
    // price that was pinned, so that the till can offer to put them back (restorePins).
    void pinsDropped(const kestrova::GroupAmounts& dropped);
    // A change was refused because the cart is locked.
    void refused();

private:
    template <typename Mutation> void _change(Mutation&& mutation);
    void _resetKnobs();
    bool _owns(const CartLinePtr& line) const;

    QList<CartLinePtr> _lines;
    bool _discountIsPercent = false;
    double _discountInput = 0;
    std::optional<QJsonObject> _customer;
    std::optional<QString> _activeGroup;
    GroupAmounts _groupPrices;
    std::optional<double> _customTotal;
    std::optional<double> _finalTotal;
    QString _notes;
    quint64 _lock = 0;     // the ticket of the lock that holds the cart; 0: none
    quint64 _lastLock = 0; // the last ticket handed out
};

} // namespace kestrova
