#pragma once

// Animation and time for the UI: every transition asks Motion for its duration, so tests and
// screenshots (which switch motion off) see end states at once; UI timers that users can see run
// out (the toast's life) go through Countdown, whose clock a test can drive by hand.

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace kestrova::ui {

namespace Motion {
// On by default, off on the offscreen platform (tests, the gallery).
void setEnabled(bool on);
bool enabled();
// `duration` while motion is on, else 0.
int ms(int duration);
} // namespace Motion

// A single-shot timer for visible lifetimes. With the manual clock on, it fires only when a test
// advances the clock past its deadline.
class Countdown : public QObject {
public:
    explicit Countdown(QObject* parent = nullptr);
    ~Countdown() override;
    void start(int ms, std::function<void()> onTimeout);
    void stop();
    bool isActive() const;

    static void setManualClock(bool on);
    static bool manualClock();
    static void advance(int ms); // fires, in deadline order, every countdown that falls due
    static qint64 now();         // the manual clock's reading (ms)

private:
    void _fire();
    class QTimer* _timer = nullptr;
    std::function<void()> _onTimeout;
    qint64 _deadline = -1; // on the manual clock; -1 when not armed there
};

// A colour that moves to its target over 200 ms (at once without motion), repainting `owner` at
// every step.
class ColorTransition : public QObject {
public:
    ColorTransition(QWidget* owner, QColor initial, int durationMs = 200);
    void setTarget(const QColor& c);
    QColor value() const { return _value; }
    QColor target() const { return _target; }

private:
    QPointer<QWidget> _owner;
    QVariantAnimation* _anim;
    QColor _value, _from, _target;
    int _duration;
};

// A number that moves from 0 to 1 and back over `durationMs` (at once without motion): a thumb's
// position, a floating label, a drawer sliding in.
class Progress : public QObject {
public:
    Progress(QWidget* owner, qreal initial, int durationMs);
    void setTarget(qreal t, std::function<void()> done = {});
    void jumpTo(qreal t); // stops any animation and takes `t` at once
    void setOnStep(std::function<void()> step) { _step = std::move(step); } // after every change
    qreal value() const { return _value; }
    qreal target() const { return _target; }

private:
    QPointer<QWidget> _owner;
    QVariantAnimation* _anim;
    qreal _value, _from, _target;
    int _duration;
    std::function<void()> _done;
    std::function<void()> _step;
};

} // namespace kestrova::ui
