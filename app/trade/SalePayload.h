#pragma once

// The JSON forms of a cart (the sale payload, the cart snapshot and its stems are members of Cart
// and BouquetPart) and the small readers they share.

#include "core/Item.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kestrova {

class Cart;

// The text of a value the service may send as a text or a number (ids above all): a text as it
// is, a whole number without decimals, another number in its shortest form, anything else "".
QString jsonText(const QJsonValue& value);
// A text value, or nothing for null, a missing key or any other type.
std::optional<QString> jsonTextOrNull(const QJsonValue& value);

// The item of a bouquet line: the listing is sold as a service item under "bouquet:" + its id,
// since the ready bouquet it becomes is assembled only at checkout.
Item bouquetItem(const QString& listingId, const QString& name, double price, const QString& imageUrl = {});

// What stays on the device beside a queued sale, for the sales list: {"total": the amount
// charged, "lines": per line its title, " × " and the quantity}.
QJsonObject saleMeta(const Cart& cart);

} // namespace kestrova
