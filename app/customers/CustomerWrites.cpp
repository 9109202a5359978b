#include "customers/CustomerWrites.h"

#include "core/Ids.h"
#include "core/Session.h"

namespace kestrova {

namespace {

QString _customerWritePath(const QString& id) {
    return QStringLiteral("/customers/") + pathSegment(id);
}

void _tellCustomer(const QString& id, quint64 generation) {
    // Not into the next shop: its screens show other customers.
    if (Session::instance().generation() == generation) emit CustomerNotices::instance().customerChanged(id);
}

} // namespace

CustomerNotices& CustomerNotices::instance() {
    // Never destroyed: a write may still end while the process winds down.
    static CustomerNotices* one = new CustomerNotices();
    return *one;
}

QCoro::Task<WriteOutcome> saveCustomer(QString id, QJsonObject body, QList<CustomerEvent> events) {
    const quint64 generation = Session::instance().generation();
    const bool isNew = id.isEmpty();
    auto sending =
        Writes::instance().send(isNew ? WriteIntent::post(QStringLiteral("/customers"), body, Expect::Record)
                                      : WriteIntent::patch(_customerWritePath(id), body, Expect::Object));
    WriteOutcome out = co_await std::move(sending);
    if (!out.accepted()) co_return out;
    // The events go on even when the page has gone: the user confirmed them. A customer still in
    // the queue takes them under its placeholder id, which the queue replaces when it is sent.
    const QString made = isNew ? idText(out.record.toObject().value(QStringLiteral("id"))) : id;
    if (isNew && !made.isEmpty())
        for (const CustomerEvent& e : events) {
            if (generation != Session::instance().generation()) break;
            auto posting = Writes::instance().send(WriteIntent::post(
                _customerWritePath(made) + QStringLiteral("/events"), eventBody(e), Expect::Record));
            // An event that cannot be kept leaves the customer saved; the next one is still tried.
            co_await std::move(posting);
        }
    if (isNew && !made.isEmpty() && generation == Session::instance().generation())
        emit CustomerNotices::instance().customerCreated(made);
    _tellCustomer(made, generation);
    co_return out;
}

QCoro::Task<WriteOutcome> deleteCustomer(QString id) {
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(WriteIntent::remove(_customerWritePath(id)));
    WriteOutcome out = co_await std::move(sending);
    if (out.accepted()) _tellCustomer(id, generation);
    co_return out;
}

QCoro::Task<WriteOutcome> saveCustomerEvent(QString customerId, QString eventId, QJsonObject body) {
    const quint64 generation = Session::instance().generation();
    const QString events = _customerWritePath(customerId) + QStringLiteral("/events");
    auto sending = Writes::instance().send(
        eventId.isEmpty()
            ? WriteIntent::post(events, body, Expect::Record)
            : WriteIntent::patch(events + QLatin1Char('/') + pathSegment(eventId), body, Expect::Object));
    WriteOutcome out = co_await std::move(sending);
    if (out.done()) _tellCustomer(customerId, generation);
    co_return out;
}

QCoro::Task<WriteOutcome> deleteCustomerEvent(QString customerId, QString eventId) {
    const quint64 generation = Session::instance().generation();
    auto sending = Writes::instance().send(WriteIntent::remove(
        _customerWritePath(customerId) + QStringLiteral("/events/") + pathSegment(eventId)));
    WriteOutcome out = co_await std::move(sending);
    if (out.done()) _tellCustomer(customerId, generation);
    co_return out;
}

QCoro::Task<WriteOutcome> createTag(QString name, QString colour) {
    auto sending = Writes::instance().send(WriteIntent::post(
        QStringLiteral("/tags"),
        QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("color"), colour}}, Expect::Record));
    WriteOutcome out = co_await std::move(sending);
    co_return out;
}

} // namespace kestrova
