/*
 * Makes random client ids, turns JSON ids into text and prepares or checks values for URL paths;
 * the functions share no state.
 */
#include "core/Ids.h"

#include <QLocale>
#include <QRandomGenerator>

#include <cmath>
#include <QUrl>

namespace kestrova {

QString newClientId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    uchar b[16];
    // Shifts take each word's lowest byte first, so the layout does not depend on the machine's
    // byte order.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) b[i * 4 + j] = uchar(words[i] >> (8 * j));
    b[6] = uchar((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = uchar((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += QLatin1Char(hex[b[i] >> 4]);
        out += QLatin1Char(hex[b[i] & 0x0F]);
    }
    return out;
}

QString pathSegment(const QString& value) {
    // Percent-encoding leaves dots alone, so these two are written by hand: ".." becomes "%2E%2E".
    if (value == "." || value == "..") return QString(value).replace(".", "%2E");
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool hasDotSegment(const QString& path) {
    // Decoded before the split, so "%2e%2e" and an encoded "/" count too.
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    for (const QString& seg : decoded.split('/')) {
        if (seg == "." || seg == "..") return true;
    }
    return false;
}

} // namespace kestrova

namespace kestrova {

QString idText(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The bound stays below 2^63, so the cast cannot overflow; 1.5 fails the trunc test.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

} // namespace kestrova
