/*
 * Keeps the lines of one sale with its groups, discounts and price overrides, and computes the
 * totals anew on each call instead of storing them. Amounts flow from line sums to group sums,
 * where a pinned price replaces the raw one, then to the subtotal, the base, the discounts and the
 * final total. Edits that can alter sums or membership mostly run through `_change`, which drops
 * outdated pins, resets an emptied cart and notifies once. Edits ask `refuseIfLocked` first;
 * `setActiveGroup` and `assign` work under a lock too.
 */
#include "trade/Cart.h"

#include "core/Format.h"
#include "trade/SalePayload.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- GroupAmounts ----

qsizetype GroupAmounts::_find(const QString& label) const {
    // A linear search over a list keeps the labels in the order they were first inserted.
    for (qsizetype i = 0; i < _entries.size(); ++i)
        if (_entries[i].first == label) return i;
    return -1;
}

// An empty optional means the label is absent, which differs from a stored 0; `subtotal` relies on
// this to honour a pin of 0.
std::optional<double> GroupAmounts::value(const QString& label) const {
    const qsizetype i = _find(label);
    if (i < 0) return std::nullopt;
    return _entries[i].second;
}

// An existing label is overwritten in place and keeps its position, so labels stay unique.
void GroupAmounts::insert(const QString& label, double amount) {
    const qsizetype i = _find(label);
    if (i >= 0)
        _entries[i].second = amount;
    else
        _entries.append({label, amount});
}

// Hands back the removed amount so that a caller can store it under another label, as
// `renameGroup` does.
std::optional<double> GroupAmounts::take(const QString& label) {
    const qsizetype i = _find(label);
    if (i < 0) return std::nullopt;
    const double amount = _entries[i].second;
    _entries.removeAt(i);
    return amount;
}

QStringList GroupAmounts::labels() const {
    QStringList out;
    out.reserve(_entries.size());
    for (const Entry& e : _entries)
        out << e.first;
    return out;
}

// QJsonObject sorts by key, so the insertion order of the entries is not carried over.
QJsonObject GroupAmounts::toJson() const {
    QJsonObject out;
    for (const Entry& e : _entries)
        out.insert(e.first, e.second);
    return out;
}

PayloadError::PayloadError(const QString& listingId)
    : std::runtime_error(("no assembled bouquet for listing " + listingId).toStdString()),
      _listingId(listingId) {}

// ---- Cart ----

namespace {
// To the nearest whole unit, halves away from zero (std::round's rule).
double _rounded(double value) {
    return std::round(value);
}
} // namespace

Cart::Cart(QObject* parent) : Notifier(parent) {}

// Shared pointers compare by address: a copy with equal contents is not owned, and neither is a
// line that has been removed.
bool Cart::_owns(const CartLinePtr& line) const {
    return line && _lines.contains(line);
}

double Cart::count() const {
    double n = 0;
    for (const CartLinePtr& l : _lines)
        n += l->quantity;
    return n;
}

bool Cart::hasBouquets() const {
    return std::any_of(_lines.cbegin(), _lines.cend(), [](const CartLinePtr& l) { return l->isBouquet(); });
}

// Labels come in the order of their first line. `_change` and `deleteGroup` take the last one as
// the fallback for the active group.
QStringList Cart::groups() const {
    QStringList out;
    for (const CartLinePtr& l : _lines)
        if (l->group && !out.contains(*l->group)) out << *l->group;
    return out;
}

QStringList Cart::shownGroups() const {
    QStringList out = groups();
    if (out.isEmpty()) return out;
    // An active group without lines yet is listed last, so a newly added group is visible before
    // anything is rung up in it. With no grouped line at all the list stays empty.
    if (_activeGroup && !out.contains(*_activeGroup)) out << *_activeGroup;
    return out;
}

// Pins are left out on purpose: `_change` compares these sums to see whether the lines under a pin
// have moved.
GroupAmounts Cart::rawGroupSums() const {
    GroupAmounts sums;
    for (const CartLinePtr& l : _lines) {
        if (!l->group) continue;
        sums.insert(*l->group, sums.value(*l->group).value_or(0) + l->sum());
    }
    return sums;
}

double Cart::subtotal() const {
    double total = 0;
    for (const CartLinePtr& l : _lines)
        if (!l->group) total += l->sum();
    const GroupAmounts sums = rawGroupSums();
    // The loop runs over groups that have lines, so a pin without lines adds nothing. With 100
    // ungrouped and a group of 300 pinned at 250, the result is 350.
    for (const auto& [label, raw] : sums.entries())
        total += _groupPrices.value(label).value_or(raw);
    return total;
}

// A custom total stands in for the whole subtotal, and both discounts are then taken from it.
double Cart::base() const {
    return _customTotal.value_or(subtotal());
}

double Cart::orderDiscount() const {
    if (_discountInput <= 0) return 0;
    const double b = base();
    // Multiply before dividing and round once: 350 at 57 % is 19950 / 100 = 199.5 -> 200, where
    // 350 * 0.57 would land just under the half and give 199.
    const double d = _discountIsPercent ? _rounded(b * _discountInput / 100) : _rounded(_discountInput);
    // Capped at the base: a discount of 500 on a base of 350 takes 350.
    return std::min(d, b);
}

double Cart::personalPercent() const {
    if (!_customer) return 0;
    return asNum(_customer->value(QStringLiteral("personalDiscount")));
}

double Cart::personalDiscount() const {
    const double percent = personalPercent();
    if (percent <= 0) return 0;
    const double b = base();
    // The percent applies to the whole base but never takes more than the order discount left.
    return std::min(std::max(b - orderDiscount(), 0.0), _rounded(b * percent / 100));
}

double Cart::discount() const {
    return orderDiscount() + personalDiscount();
}

double Cart::computedTotal() const {
    return std::max(base() - discount(), 0.0);
}

// The final total only overrides the result; the discounts keep their computed amounts.
double Cart::total() const {
    return _finalTotal.value_or(computedTotal());
}

std::optional<double> Cart::submittedCustomTotal() const {
    if (!_customTotal && !_finalTotal) return std::nullopt;
    // The discount is added back so that subtracting it again yields the total. Base 1000,
    // discount 100 and a final total of 850 give 950, and 950 - 100 = 850.
    return total() + discount();
}

// Runs a change of lines and keeps pinned group prices honest: a pin whose group had lines before
// and after the change but a different raw sum no longer describes that group and is dropped.
template <typename Mutation> void Cart::_change(Mutation&& mutation) {
    // The sums have to be taken before the mutation, since lines are edited in place and the old
    // values are gone afterwards.
    const GroupAmounts before = rawGroupSums();
    const bool hadLines = !_lines.isEmpty();
    mutation();
    const GroupAmounts after = rawGroupSums();

    GroupAmounts dropped;
    // A copy is iterated because `take` below removes entries from `_groupPrices`.
    const QList<GroupAmounts::Entry> pins = _groupPrices.entries();
    for (const auto& [label, price] : pins) {
        const std::optional<double> b = before.value(label);
        const std::optional<double> a = after.value(label);
        // A group raised from 300 to 350 loses its pin of 250. A group that has just gained its
        // first line or lost its last one keeps its pin here.
        if (b && a && *b != *a) {
            _groupPrices.take(label);
            dropped.insert(label, price);
        }
    }
    // Emptying the cart starts the next sale afresh; the pins go silently with everything else.
    if (hadLines && _lines.isEmpty()) _resetKnobs();
    // Without an active group the last existing one takes over, so the next item does not land
    // outside the groups.
    if (!_activeGroup) {
        const QStringList gs = groups();
        if (!gs.isEmpty()) _activeGroup = gs.last();
    }
    notify();
    // Emitted after the notification, when the cart is already in its final state; the amounts
    // have the form `restorePins` accepts.
    if (!dropped.isEmpty()) emit pinsDropped(dropped);
}

// Customer and notes are not touched, so they outlive the removal of the last line; `clear` drops
// them itself.
void Cart::_resetKnobs() {
    _discountInput = 0;
    _discountIsPercent = false;
    _customTotal.reset();
    _finalTotal.reset();
    _activeGroup.reset();
    _groupPrices.clear();
}

void Cart::add(const Item& item, double quantity) {
    if (refuseIfLocked()) return;
    _change([&] {
        for (const CartLinePtr& l : _lines) {
            // An edited unit price does not keep the item from merging.
            if (!l->isBouquet() && l->item.variantId == item.variantId && l->group == _activeGroup) {
                l->quantity += quantity;
                return;
            }
        }
        auto line = std::make_shared<CartLine>();
        line->item = item;
        line->quantity = quantity;
        line->unitPrice = item.price;
        line->group = _activeGroup;
        _lines.append(std::move(line));
    });
}

// The pointer is taken by value, so the line stays alive even if the caller passed the list's own
// element and it is removed here.
void Cart::setQty(CartLinePtr line, double quantity) {
    if (refuseIfLocked()) return;
    if (!_owns(line)) return;
    _change([&] {
        if (quantity <= 0)
            _lines.removeOne(line);
        else
            line->quantity = quantity;
    });
}

void Cart::setUnitPrice(CartLinePtr line, double price) {
    if (refuseIfLocked()) return;
    if (!_owns(line)) return;
    _change([&] { line->unitPrice = std::max(price, 0.0); });
}

void Cart::insertLine(qsizetype index, CartLinePtr line) {
    if (refuseIfLocked()) return;
    // A line is in a cart at most once: the same object twice would make removal ambiguous.
    if (!line || _lines.contains(line)) return;
    // The index is clamped: with three lines, -1 inserts at the front and 99 at the end. The line
    // keeps the group it came with.
    _change([&] { _lines.insert(std::clamp<qsizetype>(index, 0, _lines.size()), line); });
}

void Cart::addBouquet(const QJsonObject& listing) {
    if (refuseIfLocked()) return;
    const QString id = jsonText(listing.value(QStringLiteral("id")));
    for (const CartLinePtr& l : _lines)
        if (l->listingId == id) return; // a listing is in a cart at most once

    QList<BouquetPart> parts;
    for (const QJsonValue& v : listing.value(QStringLiteral("recipe")).toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject row = v.toObject();
        BouquetPart p;
        p.variantId = jsonText(row.value(QStringLiteral("variantId")));
        p.name = jsonText(row.value(QStringLiteral("productName")));
        p.variantName = jsonTextOrNull(row.value(QStringLiteral("variantName")));
        p.quantity = asNum(row.value(QStringLiteral("quantity")));
        // The recipe's amount is kept beside the editable one, so a later change can be told from
        // the original.
        p.originalQty = p.quantity;
        p.unitPrice = asNum(row.value(QStringLiteral("price")));
        p.imageUrl = jsonTextOrNull(row.value(QStringLiteral("imageUrl")));
        parts << std::move(p);
    }

    auto line = std::make_shared<CartLine>();
    line->item = bouquetItem(id, jsonText(listing.value(QStringLiteral("name"))),
                             asNum(listing.value(QStringLiteral("price"))),
                             jsonText(listing.value(QStringLiteral("imageUrl"))));
    line->quantity = 1;
    // The listing's own price applies at first; the parts set the price only once one of them is
    // edited and `repriceFromParts` runs.
    line->unitPrice = line->item.price;
    line->listingId = id;
    line->parts = std::move(parts);
    _change([&] {
        line->group = _activeGroup;
        _lines.append(line);
    });
}

void Cart::addPart(CartLinePtr line, const Item& item) {
    if (refuseIfLocked()) return;
    if (!_owns(line) || !line->isBouquet()) return;
    _change([&] {
        if (!line->parts) line->parts.emplace();
        auto it = std::find_if(line->parts->begin(), line->parts->end(),
                               [&](const BouquetPart& p) { return p.variantId == item.variantId; });
        if (it != line->parts->end()) {
            // A part that was set to 0 matches here as well and comes back with 1 instead of being
            // listed twice.
            it->quantity += 1;
        } else {
            BouquetPart p;
            p.variantId = item.variantId;
            p.name = item.name;
            if (!item.variantName.isEmpty()) p.variantName = item.variantName;
            if (!item.imageUrl.isEmpty()) p.imageUrl = item.imageUrl;
            p.quantity = 1;
            // 0 marks a part that was not in the recipe.
            p.originalQty = 0;
            p.unitPrice = item.price;
            line->parts->append(std::move(p));
        }
        line->repriceFromParts();
    });
}

void Cart::setPartQty(CartLinePtr line, qsizetype partIndex, double quantity) {
    if (refuseIfLocked()) return;
    // The index is checked before `_change`, so an outdated one causes neither an edit nor a
    // notification.
    if (!_owns(line) || !line->parts || partIndex < 0 || partIndex >= line->parts->size()) return;
    _change([&] {
        // A stem at 0 stays listed, so the cashier can bring it back and the sale records it.
        (*line->parts)[partIndex].quantity = std::max(quantity, 0.0);
        line->repriceFromParts();
    });
}

void Cart::setPartPrice(CartLinePtr line, qsizetype partIndex, double price) {
    if (refuseIfLocked()) return;
    if (!_owns(line) || !line->parts || partIndex < 0 || partIndex >= line->parts->size()) return;
    _change([&] {
        (*line->parts)[partIndex].unitPrice = std::max(price, 0.0);
        // Repricing belongs inside the mutation, so that the sums `_change` compares afterwards
        // include the new line price.
        line->repriceFromParts();
    });
}

void Cart::moveLine(CartLinePtr line, QString label) {
    if (refuseIfLocked()) return;
    if (!_owns(line) || line->group == label) return;
    _change([&] {
        if (!line->isBouquet()) {
            for (const CartLinePtr& other : _lines) {
                if (other != line && other->group == label && !other->isBouquet() &&
                    other->item.variantId == line->item.variantId) {
                    // The merged line keeps the target's unit price: moving 2 onto 3 leaves 5 at
                    // the target's price. The quantity is added before the removal, which
                    // invalidates `other` and the loop, hence the immediate return.
                    other->quantity += line->quantity;
                    _lines.removeOne(line);
                    return;
                }
            }
        }
        line->group = label;
    });
}

void Cart::addGroup(QString word) {
    if (refuseIfLocked()) return;
    _change([&] {
        const bool anyGrouped = std::any_of(_lines.cbegin(), _lines.cend(),
                                            [](const CartLinePtr& l) { return l->group.has_value(); });
        // The lines rung up so far become the first group, so the new one is the second.
        if (!_lines.isEmpty() && !anyGrouped)
            for (const CartLinePtr& l : _lines)
                l->group = word + QStringLiteral(" 1");
        // Counted after the labelling above: with ungrouped lines and the word "Set" they become
        // "Set 1" and the active group "Set 2". On an empty cart the first group is "Set 1".
        _activeGroup = word + QStringLiteral(" ") + QString::number(groups().size() + 1);
    });
}

void Cart::deleteGroup(QString label) {
    if (refuseIfLocked()) return;
    QStringList remaining = groups();
    remaining.removeAll(label);
    _change([&] {
        _lines.removeIf([&](const CartLinePtr& l) { return l->group == label; });
        // A pin left behind would apply again as soon as a group with the same label gets lines.
        _groupPrices.take(label);
        if (_activeGroup == label) {
            if (remaining.isEmpty())
                _activeGroup.reset();
            else
                _activeGroup = remaining.last();
        }
    });
}

// Bypasses `_change`, as every pin goes anyway, and so emits no `pinsDropped`.
void Cart::clear() {
    if (refuseIfLocked()) return;
    _lines.clear();
    _resetKnobs();
    _customer.reset();
    _notes.clear();
    notify();
}

void Cart::setCustomer(const std::optional<QJsonObject>& customer) {
    if (refuseIfLocked()) return;
    _customer = customer;
    notify();
}

void Cart::setDiscount(double value, bool isPercent) {
    if (refuseIfLocked()) return;
    _discountIsPercent = isPercent;
    _discountInput = value < 0 ? 0 : value;
    // A final total set earlier would hide the effect of the new discount, so it is dropped.
    _finalTotal.reset();
    notify();
}

void Cart::setCustomTotal(std::optional<double> value) {
    if (refuseIfLocked()) return;
    // A price base equal to what the lines give is no override.
    if (!value || *value == subtotal())
        _customTotal.reset();
    else
        _customTotal = std::max(*value, 0.0);
    // The final total was chosen against the old base and goes with it.
    _finalTotal.reset();
    notify();
}

void Cart::setFinalTotal(std::optional<double> value) {
    if (refuseIfLocked()) return;
    // Compared with the total after discounts, while `setCustomTotal` compares with the subtotal
    // before them.
    if (!value || *value == computedTotal())
        _finalTotal.reset();
    else
        _finalTotal = std::max(*value, 0.0);
    notify();
}

void Cart::setActiveGroup(const std::optional<QString>& label) {
    _activeGroup = label;
    notify();
}

// Both labels are copies: a reference to a line's own label would change during the loop, and the
// later comparisons with the old name would fail.
void Cart::renameGroup(QString oldLabel, QString newLabel) {
    if (refuseIfLocked()) return;
    const QString name = newLabel.trimmed();
    if (name.isEmpty() || name == oldLabel) return;
    for (const CartLinePtr& l : _lines)
        if (l->group == oldLabel) l->group = name;
    if (_activeGroup == oldLabel) _activeGroup = name;
    // Pins are found by label, so the pin has to move along or the group would fall back to its
    // raw sum.
    if (const std::optional<double> pin = _groupPrices.take(oldLabel)) _groupPrices.insert(name, *pin);
    notify();
}

void Cart::moveLineToNewGroup(CartLinePtr line, QString word) {
    if (refuseIfLocked()) return;
    const QString label = word + QStringLiteral(" ") + QString::number(groups().size() + 1);
    moveLine(line, label);
    // Set after the move, because `_change` may itself have picked an active group; the second
    // notification publishes this choice.
    _activeGroup = label;
    notify();
}

void Cart::setGroupPrice(QString label, std::optional<double> price) {
    if (refuseIfLocked()) return;
    if (!price)
        _groupPrices.take(label);
    else
        _groupPrices.insert(label, std::max(*price, 0.0));
    notify();
}

void Cart::duplicateGroup(QString label, QString copyWord) {
    if (refuseIfLocked()) return;
    // The lines are collected first, since appending to `_lines` while iterating it would
    // invalidate the loop.
    QList<CartLinePtr> source;
    for (const CartLinePtr& l : _lines)
        if (l->group == label) source << l;
    if (source.isEmpty()) return;

    const QStringList existing = groups();
    auto taken = [&](const QString& candidate) {
        // The active group may have no lines and then is missing from `existing`, so it is checked
        // separately.
        return existing.contains(candidate) || _activeGroup == candidate;
    };
    QString copyLabel = label + QStringLiteral(" (") + copyWord + QStringLiteral(")");
    // For "Set" and the word "copy" the tries are "Set (copy)", "Set (copy 2)", "Set (copy 3)"
    // until one is free.
    for (int n = 2; taken(copyLabel); ++n)
        copyLabel = label + QStringLiteral(" (") + copyWord + QStringLiteral(" ") + QString::number(n) +
                    QStringLiteral(")");

    for (const CartLinePtr& l : source)
        _lines.append(std::make_shared<CartLine>(l->copy(copyLabel)));
    if (const std::optional<double> pin = _groupPrices.value(label)) _groupPrices.insert(copyLabel, *pin);
    _activeGroup = copyLabel;
    notify();
}

void Cart::assign(const Cart& other) {
    // Assigning a cart to itself would otherwise clear the very lines about to be copied.
    if (&other == this) return;
    // The new lines are new objects, so line pointers held from before are no longer owned and
    // edits through them do nothing. The lock state is not copied.
    _lines.clear();
    // CartLine holds values only, so a copied line shares nothing with its source.
    for (const CartLinePtr& line : other._lines)
        _lines.append(std::make_shared<CartLine>(*line));
    _discountIsPercent = other._discountIsPercent;
    _discountInput = other._discountInput;
    _customer = other._customer;
    _activeGroup = other._activeGroup;
    _groupPrices = other._groupPrices;
    _customTotal = other._customTotal;
    _finalTotal = other._finalTotal;
    _notes = other._notes;
    notify();
}

quint64 Cart::lock() {
    // A later lock replaces the earlier one: after tickets 1 and 2, `unlock(1)` does nothing and
    // only 2 releases the cart.
    _lock = ++_lastLock;
    return _lock;
}

void Cart::unlock(quint64 ticket) {
    if (ticket != 0 && ticket == _lock) _lock = 0;
}

// Has to run before an edit touches anything, since it only reports the refusal and undoes
// nothing.
bool Cart::refuseIfLocked() {
    if (!locked()) return false;
    emit refused();
    return true;
}

// Call this after the lines are back as they were: a line edit that follows would change the sums
// and drop the pins again. Pins under other labels stay.
void Cart::restorePins(const GroupAmounts& pins) {
    if (refuseIfLocked()) return;
    for (const auto& [label, price] : pins.entries())
        _groupPrices.insert(label, price);
    notify();
}

} // namespace kestrova
