#pragma once

// The status colour of an order on the board and the calendars; the colours themselves are the
// theme's order tokens (`orderColors()`).

#include "core/Theme.h"

#include <QColor>
#include <QString>

namespace kestrova {

// The colour that marks an order status on the board, the week grid and the day pane.
QColor orderStatusColor(const QString& status);

} // namespace kestrova
