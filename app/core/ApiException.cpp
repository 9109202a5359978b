/*
 * Sorts a failed API answer by its status and body and extracts the text to show; rejected()
 * relies on inProgress(), so a 409 is final unless its body carries the in-progress code.
 */
#include "core/ApiException.h"

#include "core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace kestrova {

ApiException::ApiException(int status, QString message, QJsonValue body)
    : _status(status), _message(std::move(message)), _body(std::move(body)) {
    // Kept as a member because what() returns a pointer into these bytes. The message is
    // substituted last, so a "%1" inside it stays as it is.
    _what = QStringLiteral("%1 %2").arg(_status).arg(_message).toUtf8();
}

bool ApiException::inProgress() const {
    return _status == 409 && _body.isObject() &&
           _body.toObject().value(QStringLiteral("code")).toString() ==
               QStringLiteral("IDEMPOTENCY_IN_PROGRESS");
}

bool ApiException::rejected() const {
    // For example, 404 gives true, 429 and 500 give false.
    return _status >= 400 && _status <= 499 && _status != 408 && _status != 429 && !inProgress();
}

QString ApiException::messageOf(int status, const QJsonValue& body) {
    const QString fallback = QStringLiteral("HTTP %1").arg(status);
    if (!body.isObject()) return fallback;
    const QJsonValue message = body.toObject().value(QStringLiteral("message"));
    if (message.isUndefined() || message.isNull()) return fallback;
    if (message.isArray()) {
        QStringList parts;
        for (const QJsonValue& part : message.toArray())
            parts << jsonValueText(part);
        return parts.join(QStringLiteral(", "));
    }
    return jsonValueText(message);
}

} // namespace kestrova
