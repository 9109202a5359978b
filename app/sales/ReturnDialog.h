#pragma once

// The return dialog: the pieces to give back of each still returnable line, a reason and a refund
// method, the refund total, and the return sent (or queued) to the service. The sale detail opens
// it on phones and narrow windows with the sale record it shows.

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

class QWidget;

namespace kestrova {

// Opens the dialog over `context`'s page stack for the sale. True once the return was sent or
// queued, false after Cancel, none when the dialog was dismissed.
QCoro::Task<std::optional<bool>> showReturnDialog(QWidget* context, QJsonObject sale);

} // namespace kestrova
