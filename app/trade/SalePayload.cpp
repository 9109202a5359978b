/*
 * Turns a cart into the JSON of a sale, and into a snapshot from which a cart can be filled again.
 * toPayload first makes sure that each bouquet line has a variant to be sold as, then writes the
 * sold rows, the stock rows for changed stems and the settings of the whole sale. toHeld keeps
 * what was entered, such as the discount and whether it is a percentage, and restore reads it
 * back. restore checks the lock and the snapshot's shape and builds the new lines aside before it
 * replaces anything, so a refused snapshot leaves the cart's contents as they were. BouquetPart
 * carries both the present and the original stem count, and the stock rows come from the
 * difference.
 */
#include "trade/SalePayload.h"

#include "core/Ids.h"
#include "core/Format.h"
#include "trade/Cart.h"

#include <QJsonArray>

#include <cmath>

namespace kestrova {

QString jsonText(const QJsonValue& value) { return idText(value); }

// Only a real JSON string counts; a number, null or absent value gives nothing. An empty string is
// kept as a value.
std::optional<QString> jsonTextOrNull(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    return std::nullopt;
}

// The prefixed id marks the item as made from a listing. It is not what a sale sends: for bouquet
// lines toPayload takes the variant mapped to the listing.
Item bouquetItem(const QString& listingId, const QString& name, double price, const QString& imageUrl) {
    Item item(name, price, listingId, QStringLiteral("bouquet:") + listingId);
    item.isService = true;
    item.imageUrl = imageUrl;
    return item;
}

// Each cart line is reduced to one text of title and quantity, without ids or prices; the only
// amount is the cart's total.
QJsonObject saleMeta(const Cart& cart) {
    QJsonArray lines;
    for (const CartLinePtr& l : cart.lines())
        lines.append(l->item.title() + QStringLiteral(" \u00D7 ") + formatQty(l->quantity));
    return QJsonObject{{QStringLiteral("total"), cart.total()}, {QStringLiteral("lines"), lines}};
}

// ---- stems ----

QJsonObject BouquetPart::toJson() const {
    QJsonObject out{
        {QStringLiteral("variantId"), variantId},
        {QStringLiteral("name"), name},
        {QStringLiteral("variantName"),
         variantName ? QJsonValue(*variantName) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("originalQty"), originalQty},
        {QStringLiteral("unitPrice"), unitPrice},
    };
    // A missing image leaves the key out, while a missing variant name is written as null;
    // fromJson reads both back as unset.
    if (imageUrl) out.insert(QStringLiteral("imageUrl"), *imageUrl);
    return out;
}

namespace {
bool _payloadGiven(const QJsonValue& v) {
    return !v.isUndefined() && !v.isNull();
}
} // namespace

// Takes stems written by toJson as well as maps that use "productName" and "price" for the name
// and the unit price. The second key is read only when the first is absent or null, so a unit
// price of 0 stays 0.
BouquetPart BouquetPart::fromJson(const QJsonObject& map) {
    BouquetPart p;
    p.variantId = jsonText(map.value(QStringLiteral("variantId")));
    const QJsonValue name = map.value(QStringLiteral("name"));
    p.name = jsonText(_payloadGiven(name) ? name : map.value(QStringLiteral("productName")));
    p.variantName = jsonTextOrNull(map.value(QStringLiteral("variantName")));
    p.quantity = asNum(map.value(QStringLiteral("quantity")));
    const QJsonValue original = map.value(QStringLiteral("originalQty"));
    // Without an original count the stem counts as unchanged: a quantity of 5 gives an original of
    // 5, hence a difference of 0 and no stock row in toPayload.
    p.originalQty = _payloadGiven(original) ? asNum(original) : p.quantity;
    const QJsonValue unit = map.value(QStringLiteral("unitPrice"));
    p.unitPrice = asNum(_payloadGiven(unit) ? unit : map.value(QStringLiteral("price")));
    p.imageUrl = jsonTextOrNull(map.value(QStringLiteral("imageUrl")));
    return p;
}

// ---- sale payload ----

namespace {
// Two notes end up on separate lines and a single one stands without a line break. With both blank
// the result is empty, and toPayload leaves the key out.
QString _saleNotes(const QString& notes, const QString& assemblyNote) {
    QStringList kept;
    for (const QString& text : {notes, assemblyNote})
        if (!text.trimmed().isEmpty()) kept << text; // kept as typed, only blank ones go
    return kept.join(QLatin1Char('\n'));
}
} // namespace

QJsonObject Cart::toPayload(const QString& locationId, const QJsonArray& payments,
                            const QString& assemblyNote,
                            const QHash<QString, QString>& listingVariants) const {
    // All bouquets are checked before any row is built, and the exception carries the listing id
    // that has no variant. Without this check, value() below would quietly give an empty variant
    // id for such a listing.
    for (const CartLinePtr& l : _lines)
        if (l->isBouquet() && !listingVariants.contains(*l->listingId)) throw PayloadError(*l->listingId);

    const std::optional<double> submitted = submittedCustomTotal();
    const QString notes = _saleNotes(_notes, assemblyNote);

    QJsonArray items;
    for (const CartLinePtr& l : _lines) {
        // The price is the cart line's own, which may differ from the catalog's. The row discount
        // is always 0, because the discount is sent once for the whole sale further down.
        QJsonObject row{
            {QStringLiteral("variantId"),
             l->isBouquet() ? listingVariants.value(*l->listingId) : l->item.variantId},
            {QStringLiteral("quantity"), l->quantity},
            {QStringLiteral("unitPrice"), l->unitPrice},
            {QStringLiteral("discount"), 0},
        };
        if (l->group) row.insert(QStringLiteral("groupLabel"), *l->group);
        // The parts are dereferenced without a test, so partsEdited() must be true only when the
        // line has parts. Quantities here are for one bouquet, not multiplied by the line's
        // quantity. Stems reduced to 0 are left out of the composition, yet still give a negative
        // stock row in the loop below.
        if (l->partsEdited()) {
            QJsonArray composition;
            for (const BouquetPart& p : *l->parts)
                if (p.quantity > 0)
                    composition.append(QJsonObject{{QStringLiteral("variantId"), p.variantId},
                                                   {QStringLiteral("quantity"), p.quantity}});
            row.insert(QStringLiteral("composition"), composition);
        }
        items.append(row);
    }
    // Stems added to or taken out of ready bouquets move stock of their own: the service and the
    // local stock take these rows like any sold item, a negative one giving stems back.
    for (const CartLinePtr& l : _lines) {
        if (!l->isBouquet() || !l->parts) continue;
        for (const BouquetPart& p : *l->parts) {
            // The change per bouquet times the number of bouquets: 5 stems raised to 7 in 3
            // bouquets give (7 - 5) × 3 = 6, and lowered to 4 they give -3.
            const double delta = (p.quantity - p.originalQty) * l->quantity;
            // Equal counts subtract to exactly 0, so no tolerance is needed to skip the unchanged
            // stems.
            if (delta == 0) continue;
            // The price is 0 so that the row moves stock without adding money to the sale, and
            // "stockAdjustment" tells it apart from a sold item.
            items.append(QJsonObject{
                {QStringLiteral("variantId"), p.variantId},
                {QStringLiteral("quantity"), delta},
                {QStringLiteral("unitPrice"), 0},
                {QStringLiteral("discount"), 0},
                {QStringLiteral("stockAdjustment"), true},
            });
        }
    }

    QJsonObject out{{QStringLiteral("locationId"), locationId}};
    if (_customer) {
        const QJsonValue id = _customer->value(QStringLiteral("id"));
        // A customer record without an "id" adds no key, but an id of null is passed on as null.
        if (!id.isUndefined()) out.insert(QStringLiteral("customerId"), id);
    }
    out.insert(QStringLiteral("items"), items);
    out.insert(QStringLiteral("payments"), payments);
    // From here on a key is written only when it has something to say, so a plain sale carries no
    // discount, custom total, group prices or notes.
    if (const double d = discount(); d > 0) out.insert(QStringLiteral("discount"), d);
    if (submitted) out.insert(QStringLiteral("customTotal"), *submitted);
    if (!_groupPrices.isEmpty()) out.insert(QStringLiteral("groupPrices"), _groupPrices.toJson());
    if (!notes.isEmpty()) out.insert(QStringLiteral("notes"), notes);
    return out;
}

// ---- cart snapshot ----

QJsonObject Cart::toHeld() const {
    // Lines keep their own quantity and unit price, so restore can bring back a price that differs
    // from the catalog's.
    QJsonArray lines;
    for (const CartLinePtr& l : _lines) {
        QJsonObject row{
            {QStringLiteral("variantId"), l->item.variantId},
            {QStringLiteral("productId"), l->item.productId},
            {QStringLiteral("name"), l->item.name},
        };
        if (!l->item.variantName.isEmpty()) row.insert(QStringLiteral("variantName"), l->item.variantName);
        row.insert(QStringLiteral("quantity"), l->quantity);
        row.insert(QStringLiteral("unitPrice"), l->unitPrice);
        if (l->group) row.insert(QStringLiteral("group"), *l->group);
        // "listingId" is written for bouquets alone, and restore tells the two kinds of line apart
        // by it. A bouquet without parts gets an empty list and comes back with an empty list.
        if (l->isBouquet()) {
            row.insert(QStringLiteral("listingId"), *l->listingId);
            QJsonArray parts;
            if (l->parts)
                for (const BouquetPart& p : *l->parts)
                    parts.append(p.toJson());
            row.insert(QStringLiteral("parts"), parts);
        }
        lines.append(row);
    }

    // The discount is stored as entered together with its percent flag, not as the resulting
    // amount, so it can still be applied to a cart that changes after restoring.
    QJsonObject out{
        {QStringLiteral("lines"), lines},
        {QStringLiteral("discountInput"), _discountInput},
        {QStringLiteral("discountIsPercent"), _discountIsPercent},
        {QStringLiteral("customer"), _customer ? QJsonValue(*_customer) : QJsonValue(QJsonValue::Null)},
    };
    if (!_groupPrices.isEmpty()) out.insert(QStringLiteral("groupPrices"), _groupPrices.toJson());
    if (_customTotal) out.insert(QStringLiteral("customTotal"), *_customTotal);
    if (_finalTotal) out.insert(QStringLiteral("finalTotal"), *_finalTotal);
    if (!_notes.isEmpty()) out.insert(QStringLiteral("notes"), _notes);
    // For whoever shows the snapshot without rebuilding the cart; restore does not read it.
    out.insert(QStringLiteral("total"), total());
    return out;
}

namespace {
// The shape a snapshot must have before any of it is read: a "lines" list of objects, and on
// bouquet lines a "parts" list of objects when there is one. Numbers are never checked: a value
// that is no number reads as its parsed number or 0.
QString _shapeError(const QJsonValue& snapshot) {
    // An empty result means the shape is good; otherwise the text names the first problem found,
    // with lines counted from 1. An empty list of lines passes and restores an empty cart.
    if (!snapshot.isObject()) return QStringLiteral("the cart snapshot is not an object");
    const QJsonValue lines = snapshot.toObject().value(QStringLiteral("lines"));
    if (!lines.isArray()) return QStringLiteral("the cart snapshot has no list of lines");
    const QJsonArray rows = lines.toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].isObject())
            return QStringLiteral("line %1 of the cart snapshot is not an object").arg(i + 1);
        const QJsonObject row = rows[i].toObject();
        // Stems are read only from rows with a listing id, so whatever an ordinary row holds under
        // "parts" cannot make the snapshot fail.
        if (!_payloadGiven(row.value(QStringLiteral("listingId")))) continue;
        const QJsonValue parts = row.value(QStringLiteral("parts"));
        if (!_payloadGiven(parts)) continue;
        if (!parts.isArray())
            return QStringLiteral("line %1 of the cart snapshot has stems that are not a list").arg(i + 1);
        for (const QJsonValue& p : parts.toArray())
            if (!p.isObject())
                return QStringLiteral("line %1 of the cart snapshot has a stem that is not an object")
                    .arg(i + 1);
    }
    return {};
}

// Keeps "not set" apart from 0: an absent or null total gives nothing, while a stored 0 remains a
// total of 0.
std::optional<double> _optionalNum(const QJsonValue& v) {
    if (!_payloadGiven(v)) return std::nullopt;
    return asNum(v);
}
} // namespace

RestoreResult Cart::restore(const QJsonValue& snapshot, const ItemLookup& lookup) {
    RestoreResult result;
    if (refuseIfLocked()) {
        // A locked cart is reported by the same flag as a damaged snapshot, so the flag means that
        // nothing was restored, and only the reason tells the two apart.
        result.malformed = true;
        result.reason = QStringLiteral("the cart is locked by a checkout");
        return result;
    }
    // A damaged file or parked sale must not empty the cart: refuse it whole before any change.
    if (const QString error = _shapeError(snapshot); !error.isEmpty()) {
        result.malformed = true;
        result.reason = error;
        return result;
    }
    const QJsonObject snap = snapshot.toObject();

    // Collected apart from `_lines`, so the old cart stays complete while the rows are read and
    // the lookup is called.
    QList<CartLinePtr> lines;
    for (const QJsonValue& v : snap.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject row = v.toObject();
        auto line = std::make_shared<CartLine>();
        line->group = jsonTextOrNull(row.value(QStringLiteral("group")));
        line->quantity = asNum(row.value(QStringLiteral("quantity")));
        line->unitPrice = asNum(row.value(QStringLiteral("unitPrice")));
        const QJsonValue listing = row.value(QStringLiteral("listingId"));
        if (!_payloadGiven(listing)) {
            // With no lookup function every ordinary line counts as missing from the catalog and
            // is dropped. A dropped line does not stop the restore; the others are still taken.
            const Item* item = lookup ? lookup(jsonText(row.value(QStringLiteral("variantId")))) : nullptr;
            if (!item) {
                // The product was deleted or deactivated since the snapshot was taken.
                ++result.dropped;
                continue;
            }
            // The stored price stays, even when the catalog price has changed since.
            line->item = *item;
        } else {
            const QString listingId = jsonText(listing);
            // Bouquets are rebuilt from the row's own name and price without asking the lookup, so
            // they are never counted as dropped.
            line->item = bouquetItem(listingId, jsonText(row.value(QStringLiteral("name"))), line->unitPrice);
            line->listingId = listingId;
            QList<BouquetPart> parts;
            for (const QJsonValue& p : row.value(QStringLiteral("parts")).toArray())
                parts << BouquetPart::fromJson(p.toObject());
            line->parts = std::move(parts);
        }
        lines << std::move(line);
    }

    _lines = std::move(lines);
    // Must run before the values below are filled in. The group prices are only inserted, so a
    // price left from the old cart would stay among the restored ones.
    _resetKnobs();
    const QJsonValue customer = snap.value(QStringLiteral("customer"));
    _customer = customer.isObject() ? std::optional<QJsonObject>(customer.toObject()) : std::nullopt;
    // Only a JSON true means percent; 1, "true" or an absent key reads as false, and the discount
    // is then an amount.
    _discountIsPercent = snap.value(QStringLiteral("discountIsPercent")) == QJsonValue(true);
    _discountInput = asNum(snap.value(QStringLiteral("discountInput")));
    const QJsonValue pins = snap.value(QStringLiteral("groupPrices"));
    if (pins.isObject()) {
        const QJsonObject map = pins.toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            _groupPrices.insert(it.key(), asNum(it.value()));
    }
    _customTotal = _optionalNum(snap.value(QStringLiteral("customTotal")));
    _finalTotal = _optionalNum(snap.value(QStringLiteral("finalTotal")));
    _notes = jsonText(snap.value(QStringLiteral("notes")));
    const QStringList gs = groups();
    // The last restored group becomes the active one. Without groups the active one is left as it
    // stands after the reset.
    if (!gs.isEmpty()) _activeGroup = gs.last();
    // Sent once, after the last field is set, so a directly connected slot sees the whole restored
    // cart and not a mix of old and new.
    emit changed();
    return result;
}

} // namespace kestrova
