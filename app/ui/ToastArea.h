#pragma once

// The window's message area: one floating bar at a time at the bottom, 15 pixels from the sides
// and 10 from the bottom edge (beside or above a control kept clear), #101828 (or #F04438 for
// errors), radius 8, white bodyMedium text, for 3 seconds. A new message replaces the one shown
// at once. The area lies above every page and modal barrier of its window and lets mouse presses
// through.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrova::ui {

// A control that floating messages never cover (the till's pay button): while it is shown, a bar
// that would lie over it goes to the free side of it when that leaves room, else above it.
void keepClearOfToasts(QWidget* control);
// Where a floating bar of `window` goes: across the bottom, 15 from the sides and 10 from the
// bottom edge, unless that covers a control kept clear or a button of the page or dialog that
// holds `raisedBy` (its save and cancel stay in sight and in reach). `heightFor` gives the bar's
// height for a width.
QRect toastBarRect(const QWidget* window, const std::function<int(int)>& heightFor,
                   const QWidget* raisedBy = nullptr);

class Countdown;
class Label;
class Progress;

class ToastArea : public QWidget {
public:
    static constexpr int lifeMs = 3000;

    // The area of `w`'s window, created on first use.
    static ToastArea* of(const QWidget* w);

    // `raisedBy`: the widget the message is about; the buttons of its page or dialog stay clear.
    void show(const QString& text, bool error, const QWidget* raisedBy = nullptr);
    void dismiss();
    bool isShowing() const { return _showing; }
    QString text() const;
    bool isError() const { return _error; }
    QRect barGeometry() const; // in the window's coordinates

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    explicit ToastArea(QWidget* window);
    void _place();

    QWidget* _window;
    QPointer<const QWidget> _raisedBy;
    Label* _label;
    Countdown* _life;
    Progress* _fade;
    bool _showing = false;
    bool _error = false;
};

} // namespace kestrova::ui
