#pragma once

// What this process holds, as the system counts it.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>

namespace kestrova::bench {

// The resident set of this process, in MB; -1 where the system does not tell.
inline double residentMb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

} // namespace kestrova::bench
