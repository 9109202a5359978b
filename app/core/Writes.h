#pragma once

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Expect.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kestrova {

// One write a user meant: what is sent, what its answer must be, and whether it may wait in the
// offline queue. Sent through Writes, it keeps one idempotency key (and the body's "clientId",
// when it has one) from its first try until a definitive answer, also when the user presses
// again after a failure.
struct WriteIntent {
    QString method = QStringLiteral("POST"); // "POST", "PATCH", "PUT", "DELETE", "UPLOAD"
    QString path;                            // relative to the API base, ids as path segments
    QJsonValue body = QJsonValue::Undefined; // an object, or undefined for none
    Expect expect = Expect::Json;
    // Without an answer, wait in the offline queue (on a path that may be queued); false: report
    // the missing answer, for writes that must be decided now (a shift, a payment, a sign-in).
    bool mayQueue = true;
    int timeoutMs = Api::defaultTimeoutMs;
    // The intent's own key, when its caller keeps one for it (an entry of an outbox). Empty: the
    // core draws one and keeps it for this intent until a definitive answer.
    QString key;
    // UPLOAD: the file's bytes and name, sent as one multipart part "file".
    QByteArray fileBytes;
    QString fileName;

    static WriteIntent post(QString path, QJsonValue body, Expect expect = Expect::Json);
    static WriteIntent patch(QString path, QJsonValue body, Expect expect = Expect::Json);
    static WriteIntent put(QString path, QJsonValue body, Expect expect = Expect::Json);
    static WriteIntent remove(QString path, QJsonValue body = QJsonValue::Undefined);
    static WriteIntent upload(QString path, QByteArray bytes, QString fileName);
    WriteIntent& expecting(Expect e) {
        expect = e;
        return *this;
    }
    WriteIntent& online() {
        mayQueue = false;
        return *this;
    } // never queued
    WriteIntent& within(int ms) {
        timeoutMs = ms;
        return *this;
    }
};

// How a write ended for its caller.
struct WriteOutcome {
    enum class Kind {
        done,     // the service's answer: `record`
        queued,   // kept in the offline queue: `record` stands for it ("_queued", a "local-" id)
        refused,  // the service refused it for good: `message`, `status`, `errorBody`
        noAnswer, // no answer of the service (none, unreadable, 5xx, still in progress): the key
                  // is kept, and the next try of the same intent carries it
    };
    Kind kind = Kind::noAnswer;
    QJsonValue record = QJsonValue::Undefined;
    QString localId; // queued creation: the id its row carries until the service's replaces it
    QString message;
    int status = 0;
    QJsonValue errorBody = QJsonValue::Undefined;
    QString key;

    bool done() const { return kind == Kind::done; }
    bool queued() const { return kind == Kind::queued; }
    bool refused() const { return kind == Kind::refused; }
    bool noAnswer() const { return kind == Kind::noAnswer; }
    // Done, or sure to be sent later.
    bool accepted() const { return done() || queued(); }
    // The outcome as the API layer's error (a refusal with its status, no answer with 0 unless the
    // service answered with a failure).
    ApiException error() const;
    // What the user reads of it: the service's refusal, that it was saved offline and goes later,
    // or that no answer came and a second try is safe; empty when done.
    QString text() const;
};

// The one way a section writes. A write goes out with the key of its intent; its answer is decoded
// by the intent's expectation; without an answer it waits in the offline queue when it may
// (and names the id of its queued creation), or comes back as no answer with its key kept. A 409
// "in progress" is asked again with the same key. The ids of creations sent from the queue are
// put in place of their "local-" ids in the path and body.
class Writes {
public:
    static Writes& instance();
    static void resetForTests();
    // Tests: the first wait before asking again about a key still in progress (0: the real one).
    static void setInProgressWaitForTests(int ms);

    QCoro::Task<WriteOutcome> send(WriteIntent intent);

    // The key the intent would go out with now, when one is kept for it (no definitive answer yet).
    std::optional<QString> keptKey(const WriteIntent& intent) const;

    static constexpr int inProgressWaitMs = 500; // doubled after every ask, four asks in all
    static constexpr qint64 keptForMs = 12LL * 3600 * 1000;

private:
    Writes() = default;

    struct Kept {
        QString key;
        QJsonValue clientId;
        qint64 at = 0;
    };
    QString _identity(const WriteIntent& intent) const;
    void _forget(const QString& identity, const QString& key);
    QCoro::Task<WriteOutcome> _queue(WriteIntent intent, QString identity, QString key, QString why);

    QHash<QString, Kept> _kept;
};

} // namespace kestrova
