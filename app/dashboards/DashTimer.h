#pragma once

// The timers of the dashboards section (the dashboard's 30-second reload, the report list's
// 4-second poll): a Qt timer owned by its view, so that it stops when the view goes. Behind a
// timing hook: with manual ticks on (tests), a started timer is active but never fires by itself,
// and the test makes it tick with fire(), so no test waits for a real interval.

#include <QObject>
#include <QTimer>

#include <functional>

namespace kestrova {

class DashTimer : public QObject {
public:
    DashTimer(bool singleShot, std::function<void()> onTick, QObject* parent);

    void start(int ms);
    void stop();
    bool isActive() const { return _active; }
    int interval() const { return _ms; }
    bool singleShot() const { return _single; }
    // What a tick does: a single-shot timer stops first; nothing when it is not active.
    void fire();

    // The timing hook: on, timers never fire by themselves (tests call fire()).
    static void setManualForTests(bool on);
    static bool manual();

private:
    QTimer _timer;
    std::function<void()> _onTick;
    bool _single;
    bool _active = false;
    int _ms = 0;
};

} // namespace kestrova
