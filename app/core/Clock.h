#pragma once

#include <QDateTime>

#include <functional>

namespace kestrova {

// The application's clock. Everything that compares times (cache freshness, gates of "at most
// once in N seconds", time stamps) asks it, so that tests can move time.
class Clock {
public:
    static QDateTime now();             // local time
    static qint64 msSinceEpoch();
    static QDateTime nowUtc() { return now().toUTC(); }

    // Tests: a fixed or moving clock; reset() returns to the system clock.
    static void setForTests(const QDateTime& fixed);
    static void advanceForTests(qint64 ms);
    static void reset();
};

} // namespace kestrova
