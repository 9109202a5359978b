/*
 * Posts a callback to the event loop; a null context drops it silently.
 */
#include "ui/Async.h"

#include <QCoreApplication>
#include <QTimer>

#include <stdexcept>

namespace kestrova::ui {

void afterFrame(QObject* context, std::function<void()> fn) {
    if (!context) return;
    QTimer::singleShot(0, context, std::move(fn));
}

} // namespace kestrova::ui
