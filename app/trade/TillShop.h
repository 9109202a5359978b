#pragma once

// Which signed-in session and shop a piece of the till's work was started for.
//
// Leaving a shop runs Store's clear hooks, which empty the till's cart, figures and copy of the
// service's parked receipts, and then signs in to the next shop or out. From the first hook on,
// the session being left starts nothing and lands nothing, so that what a hook emptied stays
// empty; an answer that arrives once the next session has begun belongs to a session that is gone
// and is dropped too. Single flights of the till are keyed by this, so that the next shop never
// joins work of the last one.

#include <QString>
#include <QtGlobal>

namespace kestrova::tillshop {

struct Key {
    quint64 session = 0; // Session::generation: moves at every sign-in and sign-out
    QString org;
    bool operator==(const Key&) const = default;
};

// The session and shop signed in now.
Key current();
// Work started for `key` may still change what the till keeps.
bool live(const Key& key);
// Called by the till's clear hooks: the session signed in now is being left.
void leave();
// The session signed in now is being left: nothing new starts for it.
bool leaving();

} // namespace kestrova::tillshop
