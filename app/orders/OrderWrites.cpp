/*
 * Sends order and inquiry writes through the shared Writes instance and announces accepted changes
 * through the one OrderNotices object. The two change coroutines compare the session generation
 * before and after the wait, so a result that arrives after a shop switch is still returned but
 * not announced. Creating an order announces nothing, so its caller has to act on the outcome.
 */
#include "orders/OrderWrites.h"

#include "core/Ids.h"
#include "core/Session.h"

#include <QJsonArray>

namespace kestrova {

OrderNotices& OrderNotices::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static OrderNotices* one = new OrderNotices();
    return *one;
}

QCoro::Task<WriteOutcome> changeOrder(QString orderId, QJsonObject body) {
    // Must be read before the wait: read afterwards, it would already be the new session's number
    // and the comparison below could not tell them apart.
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(
        WriteIntent::patch(QStringLiteral("/orders/") + pathSegment(orderId), body, Expect::Object));
    WriteOutcome out = co_await std::move(sending);
    // Not into the next shop: its screens show other orders.
    if (out.accepted() && Session::instance().generation() == generation)
        emit OrderNotices::instance().orderChanged(orderId);
    co_return out;
}

// A missing "_queuedActions" reads as an empty array, so the order counts as not waiting.
bool orderChangeWaits(const QJsonObject& order) {
    return order.value(QStringLiteral("_queuedActions")).toArray().contains(QStringLiteral("edit"));
}

QCoro::Task<WriteOutcome> createOrder(QJsonObject body, int timeoutMs) {
    auto sending = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/orders"), body, Expect::Record).within(timeoutMs));
    WriteOutcome out = co_await std::move(sending);
    co_return out;
}

QCoro::Task<WriteOutcome> writeInquiry(QString inquiryId, WriteIntent intent) {
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(std::move(intent));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted() && Session::instance().generation() == generation)
        emit OrderNotices::instance().inquiryChanged(inquiryId);
    co_return out;
}

} // namespace kestrova
