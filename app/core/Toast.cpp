/*
 * Holds one process-wide presenter and passes it each message with a widget; lacking either, the
 * message is dropped with a warning.
 */
#include "core/Toast.h"

#include <QApplication>

namespace kestrova {

namespace {
ToastPresenter& _toastPresenter() {
    static ToastPresenter presenter;
    return presenter;
}
} // namespace

ToastPresenter registerToastPresenter(ToastPresenter presenter) {
    ToastPresenter before = std::move(_toastPresenter());
    // The move above leaves the stored function unspecified, so it must be assigned anew.
    _toastPresenter() = std::move(presenter);
    return before;
}

void toast(const QWidget* context, const QString& message, bool error) {
    const QWidget* at = context ? context : QApplication::activeWindow();
    if (!at) {
        qWarning("toast: no window to show the message in");
        return;
    }
    const ToastPresenter& show = _toastPresenter();
    // Empty until the first registration, or after registering an empty function; calling it would
    // throw std::bad_function_call.
    if (!show) {
        qWarning("toast: no message area registered");
        return;
    }
    show(at, message, error);
}

} // namespace kestrova
