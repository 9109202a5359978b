/*
 * Remembers the widget last pressed and calls back once it is released, cancelled or hidden.
 */
#include "dashboards/PressWatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kestrova {

PressWatch::PressWatch(std::function<void()> released, QObject* parent)
    : QObject(parent), _released(std::move(released)) {}

void PressWatch::watch(QWidget* widget) {
    if (widget) widget->installEventFilter(this);
}

bool PressWatch::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        _held = watched;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Hide:
        if (watched == _held) {
            _held.clear();
            // The filter sees the release before the widget does, so the callback waits for the
            // event loop; with `this` as context it is dropped if the watch is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (_released) _released();
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace kestrova
