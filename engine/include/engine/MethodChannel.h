#pragma once

#include "engine/Export.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace kestrova::engine {

// The error a channel call ends with: the handler answered with an error, or nobody handles the
// channel. `code` is machine-readable ("missing_plugin", "unavailable", ...), `message` is for people.
class KESTROVA_ENGINE_EXPORT ChannelError : public std::exception {
public:
    ChannelError(QString code, QString message);
    const QString& code() const { return _code; }
    const QString& message() const { return _message; }
    const char* what() const noexcept override { return _what.constData(); }

private:
    QString _code;
    QString _message;
    QByteArray _what;
};

struct MethodCall {
    QString method;
    QVariant arguments;
};

// The answer side of one call. Exactly one of success() or error() takes effect; later calls are
// ignored, and a result dropped without an answer answers with an error so no caller hangs.
class KESTROVA_ENGINE_EXPORT MethodResult {
public:
    void success(const QVariant& value = {}) const;
    void error(const QString& code, const QString& message) const;
    void notImplemented() const;

    struct State;
    explicit MethodResult(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> _state;
};

using MethodHandler = std::function<void(const MethodCall& call, MethodResult result)>;

// A named, two-sided message channel. The host side sets a handler; the App side calls
// invokeMethod and awaits the answer. Calls and answers are delivered through the event loop,
// never synchronously, and carry copies of their values.
class KESTROVA_ENGINE_EXPORT MethodChannel : public QObject {
    Q_OBJECT
public:
    explicit MethodChannel(QString name, QObject* parent = nullptr);

    const QString& name() const { return _name; }
    void setMethodCallHandler(MethodHandler handler);
    bool hasHandler() const { return static_cast<bool>(_handler); }

    // Throws ChannelError when the handler answers with an error or nobody handles the channel.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {});

private:
    QString _name;
    MethodHandler _handler;
};

} // namespace kestrova::engine
