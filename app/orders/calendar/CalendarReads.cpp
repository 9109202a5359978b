/*
 * Fetches orders through the shared Api, with one coroutine doing the request for both public
 * reads. An ApiException or an answer of the wrong shape ends up in `failure` with `rows` left
 * empty, so a caller must look at `failure` before taking empty rows to mean no orders.
 */
#include "orders/calendar/CalendarReads.h"

#include "core/Api.h"
#include "orders/calendar/CalendarDates.h"

namespace kestrova::orders {

namespace {

QCoro::Task<CalendarRead> _calendarRead(QJsonObject query, bool dropCancelled) {
    CalendarRead out;
    try {
        auto reading = Api::instance().get(QStringLiteral("/orders"), query);
        const QJsonValue answer = co_await std::move(reading);
        if (std::optional<QList<QJsonObject>> rows = weekRows(answer, dropCancelled))
            out.rows = std::move(*rows);
        else
            out.failure = ApiException(0, QStringLiteral("The answer is not a list of orders"));
    } catch (const ApiException& e) {
        // Only ApiException is turned into a result; an exception of another type still reaches
        // whoever awaits the read.
        out.failure = e;
    }
    co_return out;
}

} // namespace

QCoro::Task<CalendarRead> readWeek(QDateTime week) {
    const WeekRange range = weekRange(week);
    auto reading = _calendarRead(QJsonObject{{QStringLiteral("deliveryDateFrom"), range.from},
                                             {QStringLiteral("deliveryDateTo"), range.to},
                                             {QStringLiteral("limit"), weekLimit}},
                                 true);
    CalendarRead out = co_await std::move(reading);
    co_return out;
}

QCoro::Task<CalendarRead> readUndated() {
    // Here the rows are narrowed by the query alone: the `false` below leaves cancelled orders in
    // if the answer has them.
    auto reading = _calendarRead(QJsonObject{{QStringLiteral("noDate"), QStringLiteral("true")},
                                             {QStringLiteral("openOnly"), QStringLiteral("true")},
                                             {QStringLiteral("limit"), undatedLimit}},
                                 false);
    CalendarRead out = co_await std::move(reading);
    co_return out;
}

} // namespace kestrova::orders
