#pragma once

// A page, dialog or sheet that holds while its write runs. From the hold's start to its end:
// - its trigger shows a progress (a Button's spinner) and is greyed, and so are the other write
//   controls the caller names; in a dialog, menu or sheet every button is greyed (its cancel and
//   close buttons too), in a page only what is named;
// - the route cannot be dismissed: a tap outside, Escape, the back button or key, the header's
//   back and a sheet's drag do nothing.
// A shop switch or a sign-out still closes it: those discard the whole stack. Holds nest: the
// route is free again when its last hold ends. What a write calls for afterwards (a reload, a
// sync, the caller's result) is the section's to run, not the held widget's: it runs even when
// the page is gone by then.
//
//     ui::Hold hold(saveButton, {deleteButton});
//     auto sent = section::save(draft); // the write and what follows it
//     const WriteOutcome out = co_await std::move(sent);
//     hold.end();

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kestrova::ui {

class Route;

class Hold {
public:
    explicit Hold(QWidget* trigger, const QList<QWidget*>& controls = {});
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Ends the hold before the end of its scope (before the page closes itself, say); again does
    // nothing.
    void end();
    bool active() const { return _active; }

private:
    void _grey(QWidget* w);

    QPointer<QWidget> _trigger;
    QPointer<Route> _route;
    // The controls this hold greyed (those greyed already are left as they are).
    QList<QPointer<QWidget>> _greyed;
    bool _busy = false;
    bool _active = false;
};

// Whether the route that shows `w` holds for a write now.
bool isHeld(const QWidget* w);

} // namespace kestrova::ui
