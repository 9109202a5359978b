/*
 * Works out a cart line's title, edit flags and stem-based price from its current fields, so
 * unitPrice follows a stem change only once repriceFromParts runs.
 */
#include "trade/CartLine.h"

#include <algorithm>

namespace kestrova {

QString BouquetPart::title() const {
    if (variantName && !variantName->isEmpty()) return name + QStringLiteral(", ") + *variantName;
    return name;
}

bool CartLine::priceEdited() const {
    // Stems can set a bouquet's price, so differing from item.price proves no edit.
    if (isBouquet()) return false;
    return unitPrice != item.price;
}

bool CartLine::partsEdited() const {
    if (!parts) return false;
    // A stem put back to its recipe count no longer counts as edited.
    return std::any_of(parts->cbegin(), parts->cend(),
                       [](const BouquetPart& p) { return p.quantity != p.originalQty; });
}

void CartLine::repriceFromParts() {
    if (!parts) return;
    double total = 0;
    for (const BouquetPart& p : *parts)
        total += p.unitPrice * std::max(p.quantity, 0.0);
    // Price of one bouquet, before the line's quantity: stems 3 × 2.0 and -1 × 5.0 give 6.0; an
    // empty list gives 0.
    unitPrice = total;
}

CartLine CartLine::copy(std::optional<QString> newGroup) const {
    CartLine line = *this;
    line.group = std::move(newGroup);
    if (parts) {
        QList<BouquetPart> copied;
        copied.reserve(parts->size());
        for (const BouquetPart& p : *parts)
            copied << p.copy();
        line.parts = std::move(copied);
    }
    return line;
}

} // namespace kestrova
