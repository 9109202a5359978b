/*
 * Folds repeated refresh requests into one zero-delay timer shot, guarded by a flag.
 */
#include "ui/View.h"

#include <QTimer>

namespace kestrova::ui {

void View::scheduleRefresh() {
    if (_pending) return;
    _pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh(), so a request made during the refresh starts a new round.
        _pending = false;
        refresh();
    });
}

} // namespace kestrova::ui
