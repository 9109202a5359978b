#pragma once

// What the customers section writes, and what follows each write. A customer saved, deleted or
// given an event is told to the screens that show customers (the card, the list with its events
// and birthdays), which reload by this notice whether or not the screen that wrote is still shown.

#include "core/Writes.h"
#include "customers/CustomerEvent.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace kestrova {

class CustomerNotices : public QObject {
    Q_OBJECT
public:
    static CustomerNotices& instance();

signals:
    // The customer changed on the service (or its change waits in the queue, for a save or a
    // deletion of the customer itself).
    void customerChanged(const QString& customerId);
    // A customer was created (its placeholder id while the creation waits in the queue); told
    // just before its customerChanged.
    void customerCreated(const QString& customerId);

private:
    CustomerNotices() = default;
};

// A new customer (no id) is created and then given the events added before it existed, in
// order; an event that cannot be kept leaves the customer saved. An existing one is updated.
QCoro::Task<WriteOutcome> saveCustomer(QString id, QJsonObject body, QList<CustomerEvent> events);
QCoro::Task<WriteOutcome> deleteCustomer(QString id);

// An event of the customer: added (no event id) or changed. Told once the service has it; a
// queued one is the card's to show.
QCoro::Task<WriteOutcome> saveCustomerEvent(QString customerId, QString eventId, QJsonObject body);
QCoro::Task<WriteOutcome> deleteCustomerEvent(QString customerId, QString eventId);

// A tag made from the customer editor.
QCoro::Task<WriteOutcome> createTag(QString name, QString colour);

} // namespace kestrova
