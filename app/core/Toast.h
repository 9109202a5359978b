#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kestrova {

// Shows `message` at the bottom of `context`'s window for 3 seconds, replacing the message shown
// now; `error` paints the bar #F04438, otherwise #101828. Without a context, the active window.
void toast(const QWidget* context, const QString& message, bool error = false);

// What shows a message over a window. The core draws nothing itself: the ui layer registers its
// message area here at start-up. Returns the one registered before.
using ToastPresenter = std::function<void(const QWidget* window, const QString& message, bool error)>;
ToastPresenter registerToastPresenter(ToastPresenter presenter);

} // namespace kestrova
