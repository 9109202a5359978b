/*
 * Carries a method call from a caller's coroutine to the channel's handler and brings the answer
 * back through a QPromise. invokeMethod queues the call on the event loop and suspends; the
 * handler answers through a MethodResult, whose copies share one State. The first answer finishes
 * the promise and later ones are ignored.
 */
#include "engine/MethodChannel.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QTimer>

namespace kestrova::engine {

// _what is built from the members because the parameters are already moved from, so _code and
// _message must be declared before it.
ChannelError::ChannelError(QString code, QString message)
    : _code(std::move(code)), _message(std::move(message)), _what((_code + ": " + _message).toUtf8()) {}

struct MethodResult::State {
    QPromise<QVariant> promise;
    bool answered = false;

    ~State() {
        // A handler that drops its result without answering must not leave the caller waiting.
        if (!answered) {
            answered = true;
            promise.setException(
                std::make_exception_ptr(ChannelError("no_answer", "The plug-in did not answer")));
            promise.finish();
        }
    }
};

MethodResult::MethodResult(std::shared_ptr<State> state) : _state(std::move(state)) {}

void MethodResult::success(const QVariant& value) const {
    if (_state->answered) return;
    _state->answered = true;
    _state->promise.addResult(QVariant(value));
    _state->promise.finish();
}

void MethodResult::error(const QString& code, const QString& message) const {
    if (_state->answered) return;
    _state->answered = true;
    _state->promise.setException(std::make_exception_ptr(ChannelError(code, message)));
    _state->promise.finish();
}

void MethodResult::notImplemented() const {
    error("not_implemented", "The plug-in does not know this method");
}

MethodChannel::MethodChannel(QString name, QObject* parent) : QObject(parent), _name(std::move(name)) {}

void MethodChannel::setMethodCallHandler(MethodHandler handler) { _handler = std::move(handler); }

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) {
    auto state = std::make_shared<MethodResult::State>();
    state->promise.start();
    QFuture<QVariant> future = state->promise.future();

    // Deliver through the event loop so the caller never runs the handler inside its own frame.
    QPointer<MethodChannel> self(this);
    MethodCall call{method, arguments};
    // If the channel is destroyed before the timer fires, the lambda goes with its State and the
    // caller gets no_answer.
    QTimer::singleShot(0, this, [self, call, state]() mutable {
        // Moved out of the lambda, so State then lives only in result and in copies the handler
        // keeps for a later answer.
        MethodResult result(std::move(state));
        if (!self || !self->_handler) {
            result.error("missing_plugin",
                         QStringLiteral("Nothing answers on the channel %1").arg(self ? self->_name : QString()));
            return;
        }
        self->_handler(call, result);
    });
    // Without this the suspended coroutine would keep State alive, and a handler that dropped its
    // result would leave the co_await below waiting for good.
    state.reset();

    // Rethrows the ChannelError when the answer was an error.
    const QVariant answer = co_await future;
    co_return answer;
}

} // namespace kestrova::engine
