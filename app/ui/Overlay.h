#pragma once

// The frame of everything drawn over an area with a barrier: dialogs, menus, bottom sheets (as
// routes of a Navigator) and the Scaffold's drawer. It paints the barrier and the panel's shadow,
// dismisses on a click outside the panel when allowed, takes the focus, keeps Tab inside the panel
// and gives the focus back when it goes. Escape reaches the topmost one through BackDispatch.

#include "ui/Paint.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrova::ui {

class OverlayFrame : public QWidget {
public:
    OverlayFrame(QWidget* parent, QColor barrier, bool dismissible, std::function<void()> onDismiss);
    ~OverlayFrame() override;

    // The panel (content) and its shadow: corner radii and elevation; 0 draws none.
    void setPanel(QWidget* panel, const Radii& radii = {}, int elevation = 0);
    QWidget* panel() const { return _panel; }
    void setBarrierOpacity(qreal o); // fades the barrier (drawer and sheet slide-ins)

    bool isDismissible() const { return _dismissible; }
    void dismiss(); // the dismiss action, when dismissible

    // Focus: remembered on open, moved into the panel, restored on close.
    void rememberFocus();
    void focusPanel();
    void restoreFocus();

    // The most recently opened visible overlay of `window`, or null.
    static OverlayFrame* topmost(const QWidget* window);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    QColor _barrier;
    qreal _barrierOpacity = 1;
    bool _dismissible;
    std::function<void()> _onDismiss;
    QPointer<QWidget> _panel;
    QPointer<QWidget> _focusBefore;
    Radii _radii;
    int _elevation = 0;
};

// The focusable widgets inside `root`, in focus-chain order.
QList<QWidget*> focusablesIn(QWidget* root);

} // namespace kestrova::ui
