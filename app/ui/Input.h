#pragma once

// Keyboard focus, back requests and the application's life cycle.

#include <QObject>
#include <QPointer>

class QWidget;

namespace kestrova::ui {

// Whether the focused widget is, or lies inside, a text input (line edit, text edit, spin box).
bool textInputHasFocus();

// Gives `field` the focus once it is on screen (now when it already is).
void focusWhenShown(QWidget* field);

// Back requests for one window: Escape closes the topmost modal of the window (dialog, menu, sheet
// or drawer) when it may be dismissed, or with no modal open a full-window page that closes on
// Escape, and does nothing else; Alt+Left, the Back key and the mouse's
// back button ask the window's root stack to maybePop, whose first route (the home shell) pops its
// inner stack first. Alt+Left is left to a focused text field (it moves by words on macOS).
class BackDispatch : public QObject {
public:
    explicit BackDispatch(QWidget* window);
    static bool closeTopmostModal(const QWidget* window); // true when there was a modal
    // The root stack's top page when it closes on Escape (Route::setClosesOnEscape); true when
    // one was closed (or its back handler took the request).
    static bool closeEscapablePage(const QWidget* window);
    static bool back(const QWidget* window);              // true when something popped

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<QWidget> _window;
};

// "Resumed": the application became active again after being inactive, hidden or suspended.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static AppLifecycle* instance();

signals:
    void resumed();

private:
    AppLifecycle();
    bool _wasActive = true;
};

} // namespace kestrova::ui
