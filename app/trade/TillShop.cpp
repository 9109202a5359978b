/*
 * Marks a session as being left by storing its generation; once the session's generation moves on,
 * the comparison in leaving() fails by itself, so nothing has to reset the mark.
 */
#include "trade/TillShop.h"

#include "core/Session.h"

#include <optional>

namespace kestrova::tillshop {

namespace {

std::optional<quint64>& _left() {
    static std::optional<quint64> left;
    return left;
}

} // namespace

Key current() {
    const Session& session = Session::instance();
    return Key{session.generation(), session.orgId()};
}

bool live(const Key& key) { return key == current() && !leaving(); }

void leave() { _left() = Session::instance().generation(); }

bool leaving() { return _left() == Session::instance().generation(); }

} // namespace kestrova::tillshop
