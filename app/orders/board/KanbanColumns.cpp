/*
 * Sorts a flat list of orders into the board's columns and works out how wide a column is. The
 * sort runs over times and pointers into the caller's list, and the orders are copied once, in
 * their final sequence.
 */
#include "orders/board/KanbanColumns.h"

#include "core/Format.h"
#include "orders/OrderRecord.h"

#include <algorithm>
#include <limits>

namespace kestrova {

KanbanColumnOrders kanbanColumns(const QList<QJsonObject>& orders) {
    // The time of each order is read once: parsing dominates the sort otherwise.
    std::array<QList<std::pair<qint64, const QJsonObject*>>, kanbanColumnCount> keyed;
    const QStringList& statuses = kanbanStatuses();
    for (const QJsonObject& o : orders) {
        const qsizetype column = statuses.indexOf(o.value(QStringLiteral("status")).toString());
        if (column < 0) continue;
        const std::optional<QDateTime> due = parseDate(o.value(QStringLiteral("deliveryDate")));
        // An undated order gets the largest key, so it sorts last; the stable sort keeps equal
        // keys in their given order.
        keyed[size_t(column)].append({due ? due->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max(), &o});
    }
    KanbanColumnOrders out;
    for (size_t c = 0; c < keyed.size(); ++c) {
        std::stable_sort(keyed[c].begin(), keyed[c].end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        out[c].reserve(keyed[c].size());
        for (const auto& k : keyed[c]) out[c].append(*k.second);
    }
    return out;
}

double kanbanColumnWidth(int available) {
    // Six gaps of 12 make 72: a width of 1400 gives 1328 / 5 = 265.6, while 1000 gives 185.6 and
    // is raised to 264.
    const double gaps = kanbanGap * (kanbanColumnCount + 1);
    return std::max((available - gaps) / kanbanColumnCount, double(kanbanMinColumnWidth));
}

} // namespace kestrova
