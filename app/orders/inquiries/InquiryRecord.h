#pragma once

// A storefront inquiry as the service sends it (a JSON map) and the helpers its views share: the
// status label, tone and colour, whether it is still open, the outcome's label, the texts of a
// list row, the phone link, which notes may be deleted here and the till customer a phone matches.
//
// Statuses: "new", "in_progress" (open), "resolved" (with an outcome "sold", "no_purchase" or
// "other") and "spam"; others the service may send are labelled the same way, neutral and open.

#include "shell/kit/Tone.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// tr("inq_" + status).
QString inquiryStatusLabel(const QString& status);
Tone inquiryStatusTone(const QString& status);
// The phone list's colour of a status.
QColor inquiryStatusColour(const QString& status);
// Neither "resolved" nor "spam".
bool inquiryOpen(const QString& status);
// tr("outcome_" + outcome).
QString outcomeLabel(const QString& outcome);

// "customerName", else "customerPhone", else "-".
QString inquiryTitle(const QJsonObject& inquiry);
// The product's "name" and the "message", each when present, joined by " · ".
QString inquirySubtitle(const QJsonObject& inquiry);
// A text field of the inquiry, or empty when it is absent or not text.
QString inquiryText(const QJsonObject& inquiry, const QString& key);

// "tel:" with a leading "+" when the phone has one, then its digits only; empty without a digit.
QString inquiryTelUrl(const QString& phone);

// A note is deleted here only when it is of kind "note" (or none), written by `userId` and not
// waiting in the offline queue.
bool canDeleteNote(const QJsonObject& note, const QString& userId);

// The first of `customers` whose phone ends with the last nine digits of `phone` (all of them
// when there are fewer); none without a digit, and a customer without a phone never matches.
std::optional<QJsonObject> matchCustomerByPhone(const QString& phone, const QList<QJsonObject>& customers);

} // namespace kestrova
