#pragma once

// The dialog that takes returns back: how many of the returned pieces of each sold line go back
// to the sale, all of them to begin with. The sale detail offers it while the sale has returns.

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

class QWidget;

namespace kestrova {

// Opens the dialog over `context`'s page stack for the sale. True once the undo was sent or
// queued, false after Cancel, none when the dialog was dismissed.
QCoro::Task<std::optional<bool>> showUndoReturnDialog(QWidget* context, QJsonObject sale);

} // namespace kestrova
