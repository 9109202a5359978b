#pragma once

// Whether a press is held on one of the watched widgets, from the press to its release, so that a
// list read again meanwhile is rebuilt only once the button or finger lets go: a rebuild under a
// press would take away the row being pressed, and its tap or long press with it.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kestrova {

class PressWatch : public QObject {
public:
    // `released` runs once the release has reached the pressed widget (from the event loop).
    PressWatch(std::function<void()> released, QObject* parent);

    void watch(QWidget* widget);
    bool held() const { return !_held.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QObject> _held;
    std::function<void()> _released;
};

} // namespace kestrova
