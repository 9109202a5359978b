#pragma once

// The till's views of parked receipts: the hold dialog that parks the cart under a label and notes,
// and the held receipts (a list sheet below the desktop width, the held-receipts page from it)
// where a receipt is taken back into the cart or discarded.

#include "core/Item.h"
#include "trade/Cart.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace kestrova {

// Asks for a label and notes and parks the cart, which is emptied; completes when done or
// cancelled.
QCoro::Task<> holdDialog(QWidget* context, Cart& cart);
// Opens the held receipts of `cart` (the till's): the page on desktop widths, else the list sheet.
QCoro::Task<> showHeld(QWidget* context, Cart& cart);

// What the list and the page share.
namespace heldviews {

inline constexpr int holdDialogWidth = 400;

// Store's catalog as a cart's lookup.
ItemLookup storeLookup();
// The amount of a held entry: its "total", or the one computed from its lines when it has none.
double amount(const QJsonObject& entry);
// The number of lines of a held entry.
int lineCount(const QJsonObject& entry);
// The "name" of the entry's customer; empty without one.
QString customerName(const QJsonObject& entry);
// A local entry's upload state for the cashier: "fl_held_queued" while waiting, the refusal with
// "fl_held_device_only" in the error state; empty for a receipt the service has.
QString localState(const QJsonObject& entry);

// Takes a held receipt back into `cart`: a cart that has lines is parked first (without label and
// notes), then `snapshot` replaces the cart's content and `entry` is deleted. The number of lines
// left out because the catalog no longer has their variant; nothing when the snapshot is unusable,
// in which case nothing was parked, restored or deleted.
QCoro::Task<std::optional<int>> takeBack(QPointer<Cart> cart, QJsonObject snapshot, QJsonObject entry);
// The list sheet of held receipts (what `_showHeld` opens below the desktop width); completes when
// it is closed.
QCoro::Task<> showList(QWidget* context, Cart& cart);
// The message after a take-back: "fl_restored", or the count of dropped lines as an error.
void restoredToast(const QWidget* context, int dropped);

} // namespace heldviews

} // namespace kestrova
