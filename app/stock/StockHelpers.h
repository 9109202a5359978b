#pragma once

// Small pieces every stock screen shares, and that other sections use as well.

#include "core/ApiException.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace kestrova {

// The text to show for a failed service call: the service's own message when it answered,
// "need_online" when no answer came.
QString _err(const ApiException& error);

// A typed quantity: trimmed, "," read as ".", spaces dropped, then an integer or a decimal with a
// point and an optional leading minus; nothing for anything else. Callers judge sign and range.
std::optional<double> parseQty(const QString& text);

// The display name of a stock variant object ({"name", "product": {"name"}}): the product's name,
// then ", " and the variant's own name when it has one.
QString _name(const QJsonObject& variant);

// A quantity with its unit, the unit in the form the number needs: "1 pc", "3 pcs", "1.5 pcs".
QString pcsText(double quantity);

} // namespace kestrova
