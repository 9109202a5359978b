#pragma once

// The calendars' reads of "/orders": the week's orders and the open ones without a date, each
// with its failure kept rather than thrown, so that two can run side by side and both end.

#include "core/ApiException.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace kestrova::orders {

struct CalendarRead {
    QList<QJsonObject> rows;
    std::optional<ApiException> failure;
};

inline constexpr int weekLimit = 100;
inline constexpr int undatedLimit = 50;

// GET "/orders" with "deliveryDateFrom" and "deliveryDateTo" of the week starting at `week` and
// "limit" 100; the cancelled orders left out.
QCoro::Task<CalendarRead> readWeek(QDateTime week);
// GET "/orders" with "noDate" "true", "openOnly" "true" and "limit" 50.
QCoro::Task<CalendarRead> readUndated();

} // namespace kestrova::orders
