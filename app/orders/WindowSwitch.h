#pragma once

// A holder that builds its child for the width of the window it is shown in (below or from a
// threshold) and builds it again only when a resize of that window crosses the threshold. The
// window is looked up each time the holder is shown, so a view made before it was put into its
// page follows the right window.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrova {

// Makes every layout from `from` up to its window ask its items again. A layout caches whether its
// items trade height for width, and a nested one keeps that answer when a view deep inside it is
// replaced later (the line rows, this switch's child): without this the new view is squeezed into
// the old height.
void relayoutUpwards(QWidget* from);

class WindowSwitch : public QWidget {
public:
    WindowSwitch(int threshold, std::function<QWidget*(bool wide)> build, QWidget* parent = nullptr);

    // Whether the child on show was built for a window at least as wide as the threshold.
    bool wide() const { return _wide == 1; }
    QWidget* child() const { return _child; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void _watch();
    void _check();

    int _threshold;
    std::function<QWidget*(bool)> _build;
    QPointer<QWidget> _window;
    QPointer<QWidget> _child;
    int _wide = -1; // -1 until first built
};

} // namespace kestrova
