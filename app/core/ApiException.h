#pragma once

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace kestrova {

// The one error of the API layer. `status` is the HTTP status of the answer, 0 when no answer
// came; `message` is what a screen shows; `body` is the decoded body of the failed answer
// (undefined for status 0, for downloads and for a body that could not be decoded).
class ApiException : public std::exception {
public:
    ApiException(int status, QString message, QJsonValue body = QJsonValue::Undefined);

    int status() const { return _status; }
    const QString& message() const { return _message; }
    const QJsonValue& body() const { return _body; }

    // The service is still working on a write with the same idempotency key.
    bool inProgress() const;
    // The service refused the write for good (401 included); 408 and 429 are worth retrying.
    bool rejected() const;
    // The one rule for a write waiting on this device (the write queue, the sales and customer
    // outboxes, the held receipts): true when it is to be set aside for good; false when it is
    // kept for a later attempt: no answer, 401 (sent again after the next sign-in), 408, 429, a
    // server error, the same write still in progress.
    bool refusedForGood() const { return rejected() && _status != 401; }

    // How long the service asked to wait before the next attempt, in ms: the "Retry-After" of a
    // 429 or a 503, as seconds or as a date; none when it gave none.
    std::optional<qint64> retryAfterMs() const { return _retryAfterMs; }
    void setRetryAfterMs(std::optional<qint64> ms) { _retryAfterMs = ms; }

    const char* what() const noexcept override { return _what.constData(); }

    // The message of an answer outside 2xx: the body's "message" (a list joined with ", "), else
    // "HTTP <status>".
    static QString messageOf(int status, const QJsonValue& body);

private:
    int _status = 0;
    QString _message;
    QJsonValue _body;
    std::optional<qint64> _retryAfterMs;
    QByteArray _what;
};

} // namespace kestrova
