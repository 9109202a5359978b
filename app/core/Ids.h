#pragma once

#include <QJsonValue>
#include <QString>

namespace kestrova {

// A client id: a version-4 UUID from the system's secure random source, as 8-4-4-4-12 lower-case
// hexadecimal digits.
QString newClientId();

// An id (or other short value) from the service as text: a string as it is, a whole number
// without fraction or exponent ("12", never "12.0"), another number in its shortest form, anything
// else empty.
QString idText(const QJsonValue& value);

// The placeholder id of a queued creation or a shift opened without the service.
inline QString newLocalId() { return QStringLiteral("local-") + newClientId(); }
inline bool isLocalId(const QString& id) { return id.startsWith(QStringLiteral("local-")); }

// An id or other value from the service that goes into a URL path, percent-encoded as exactly one
// path segment: "/" and every reserved character are encoded. QUrl turns an encoded "." back into
// a dot, so a value that is "." or ".." cannot be made safe here: the API client refuses any path
// with such a segment (see hasDotSegment).
QString pathSegment(const QString& value);

// True when a path (encoded or not) holds a "." or ".." segment, which would climb once resolved.
bool hasDotSegment(const QString& path);

} // namespace kestrova
