#pragma once

#include "trade/Cart.h"

#include <QCoroTask>

namespace kestrova {

// The till's one cart, shared by the till screen, the checkout, the held receipts and the order
// form. Created empty at first use and kept for the whole process.
//
// It survives leaving the till and restarts through the document "till_cart" (a cart snapshot,
// kept only while the cart has lines), but not leaving the shop: Store's clear hook empties it
// and deletes the document.
Cart& tillCart();

// Registers the autosave listener, the clear hook and the quit hook once per process; later
// calls do nothing. The till screen calls it at each of its starts.
//
// Autosave: each change of the cart (while the saved cart has been looked at) restarts a
// 400 ms timer; when it fires the snapshot is written, or the document deleted when the cart has
// no lines, so a burst of changes writes once. A save still waiting when the application quits is
// done at once, so that a cart sold or emptied just before quitting cannot come back.
void wireCart();

// Puts the saved cart back once the catalog is there (Store has items or a sync time), at most
// once since start or since the last shop change; a cart that already has lines keeps them. The
// till screen calls it at each start and on every notification of Store, without waiting.
QCoro::Task<> restoreCart();

namespace tillcart {
inline constexpr int autosaveDelayMs = 400;
inline constexpr const char* documentName = "till_cart";

bool wired();
bool restored();
bool autosavePending();
// Back to the start: an empty cart, nothing registered, no timer, not restored. Store's hooks
// are reset by Store's own reset.
void resetForTests();
} // namespace tillcart

} // namespace kestrova
