/*
 * Construction holds the trigger's route, starts the spinner and disables controls, recording each
 * change it makes; end() undoes just those changes, and the destructor calls it for a scope left
 * early. Widgets and route are held by QPointer because they may be destroyed while the write
 * runs.
 */
#include "ui/Hold.h"

#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"

namespace kestrova::ui {

Hold::Hold(QWidget* trigger, const QList<QWidget*>& controls) : _trigger(trigger) {
    _route = trigger ? Route::of(trigger) : nullptr;
    _active = true;
    if (_route) _route->hold();
    // A button already busy is left out of _busy, so a nested hold does not stop the outer one's
    // spinner.
    if (auto* button = dynamic_cast<Button*>(trigger); button && !button->isBusy()) {
        button->setBusy(true);
        _busy = true;
    }
    _grey(trigger);
    for (QWidget* w : controls)
        _grey(w);
    // In a dialog, menu or sheet every button belongs to the write or closes it.
    if (_route && _route->kind() == Route::Kind::Modal && _route->content()) {
        for (QAbstractButton* b : _route->content()->findChildren<QAbstractButton*>())
            _grey(b);
        if (QWidget* frame = _route->frame())
            for (QAbstractButton* b : frame->findChildren<QAbstractButton*>())
                _grey(b);
    }
}

Hold::~Hold() {
    end();
}

void Hold::_grey(QWidget* w) {
    // Skipping disabled widgets keeps end() from enabling something that was disabled before this
    // hold.
    if (!w || !w->isEnabled()) return;
    for (const QPointer<QWidget>& g : std::as_const(_greyed))
        if (g == w) return;
    w->setEnabled(false);
    _greyed.append(w);
}

void Hold::end() {
    if (!_active) return;
    // Cleared first, so the destructor after an explicit end() does not release the route twice.
    _active = false;
    for (const QPointer<QWidget>& w : std::as_const(_greyed))
        if (w) w->setEnabled(true);
    _greyed.clear();
    if (_busy)
        if (auto* button = dynamic_cast<Button*>(_trigger.data())) button->setBusy(false);
    if (_route) _route->release();
}

bool isHeld(const QWidget* w) {
    const Route* route = w ? Route::of(w) : nullptr;
    return route && route->held();
}

} // namespace kestrova::ui
