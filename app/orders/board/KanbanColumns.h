#pragma once

// What the board shows of its orders: the five columns' orders, each sorted by delivery time with
// the undated ones last, and the width of a column.

#include <QJsonObject>
#include <QList>

#include <array>

namespace kestrova {

inline constexpr int kanbanColumnCount = 5;
inline constexpr int kanbanMinColumnWidth = 264;
inline constexpr int kanbanGap = 12;   // around the row of columns and between them
inline constexpr int kanbanMaxOrders = 200;

using KanbanColumnOrders = std::array<QList<QJsonObject>, kanbanColumnCount>;

// The orders of each column (in the order of kanbanStatuses()) whose "status" text equals the
// column's, sorted by "deliveryDate" ascending; orders whose date does not parse come after the
// dated ones, in the order they were given. Orders of any other status are in no column.
KanbanColumnOrders kanbanColumns(const QList<QJsonObject>& orders);

// (available − 72) ÷ 5, never below 264.
double kanbanColumnWidth(int available);

} // namespace kestrova
