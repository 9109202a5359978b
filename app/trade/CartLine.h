#pragma once

#include "core/Item.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrova {

// One stem of a bouquet line: how many are in the bouquet now, how many the recipe gave (0 for a
// stem added at the till) and the price of one.
struct BouquetPart {
    QString variantId;
    QString name; // the product name
    std::optional<QString> variantName;
    std::optional<QString> imageUrl;
    double quantity = 0;
    double originalQty = 0;
    double unitPrice = 0;

    // The name, plus ", " and the variant name when there is a non-empty one.
    QString title() const;

    // A new part with the same fields; parts are values, so this is a plain copy.
    BouquetPart copy() const { return *this; }

    // The stem object of a cart snapshot: "variantId", "name", "variantName" (null written),
    // "quantity", "originalQty", "unitPrice", and "imageUrl" when there is one.
    QJsonObject toJson() const;
    // Reads both a snapshot's stem object and a recipe row of the service ("productName",
    // "price", no "originalQty").
    static BouquetPart fromJson(const QJsonObject& map);

    bool operator==(const BouquetPart&) const = default;
};

// One line of a cart. A plain record: the cart finds lines by object, never by content, so the
// views hold them through CartLinePtr and hand the same pointer back.
struct CartLine {
    Item item;
    double quantity = 1;
    double unitPrice = 0;
    std::optional<QString> group;            // nothing = ungrouped
    std::optional<QString> listingId;        // set on a bouquet line only
    std::optional<QList<BouquetPart>> parts; // the stems of a bouquet line; nothing on plain lines

    bool isBouquet() const { return listingId.has_value(); }

    // A plain line sold at another price than its item's; never for a bouquet line.
    bool priceEdited() const;
    // Some stem differs from what the recipe gave.
    bool partsEdited() const;
    // A line with stems sells for the sum of its stems (a negative count counts as none).
    void repriceFromParts();

    // The same line under another group label; the stems are copied so that editing the copy
    // never changes the source.
    CartLine copy(std::optional<QString> newGroup) const;

    double sum() const { return quantity * unitPrice; }
};

using CartLinePtr = std::shared_ptr<CartLine>;

} // namespace kestrova
