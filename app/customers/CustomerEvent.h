#pragma once

// A customer's event: a dated occasion under a title of the shop's choosing. The dialog that asks
// for one, and the body its writes carry.

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

class QWidget;

namespace kestrova {

struct CustomerEvent {
    QDate date;
    QString title; // trimmed, never empty once the dialog returns it
};

// The body of POST and PATCH ".../events": "title" and "date" (the local year-month-day).
QJsonObject eventBody(const CustomerEvent& event);

// Asks for an event's title (at most 120 characters) and date over `context`'s page stack. Given a
// title it edits an event ("cu_edit_event", "save"), else makes one ("cu_new_event", "add"). The
// date runs from 1 January 1920 to 1 January five years ahead. Nothing when cancelled.
QCoro::Task<std::optional<CustomerEvent>> showEventDialog(QWidget* context, std::optional<QString> title = {},
                                                          std::optional<QDate> date = {});

// The picker of a customer's dates (birthday, event day) in the interface's words.
QCoro::Task<std::optional<QDate>> pickCustomerDay(QWidget* context, QDate first, QDate last, QDate initial,
                                                  QString title);

} // namespace kestrova
