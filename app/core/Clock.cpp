/*
 * Answers from one process-wide optional time: the system clock while it is empty, otherwise a
 * value that stands still until a test moves it.
 */
#include "core/Clock.h"

#include <optional>

namespace kestrova {

namespace {
std::optional<QDateTime>& _fixed() {
    static std::optional<QDateTime> fixed;
    return fixed;
}
} // namespace

QDateTime Clock::now() { return _fixed() ? _fixed()->toLocalTime() : QDateTime::currentDateTime(); }
qint64 Clock::msSinceEpoch() { return _fixed() ? _fixed()->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch(); }
void Clock::setForTests(const QDateTime& fixed) { _fixed() = fixed; }
void Clock::advanceForTests(qint64 ms) {
    // From here the clock is frozen at the system time plus ms.
    if (!_fixed()) _fixed() = QDateTime::currentDateTime();
    *_fixed() = _fixed()->addMSecs(ms);
}
void Clock::reset() { _fixed().reset(); }

} // namespace kestrova
