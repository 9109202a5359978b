#pragma once

// Rounded clipping for widgets whose children reach their edges (panels, the split pane, dialogs,
// page cards). Children paint normally; a transparent overlay kept above them paints the border,
// anti-aliased, and the corner ears: in the surrounding colour when one is given, else the target
// is masked to its rounded shape (what lies behind shows through the ears).

#include "ui/Paint.h"

#include <QColor>
#include <QWidget>

namespace kestrova::ui {

class RoundClip : public QWidget {
public:
    // `border` invalid: no border line.
    RoundClip(QWidget* target, const Radii& radii, QColor border, QColor outside = {});
    void setOutside(const QColor& c);
    void setBorder(const QColor& c);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _sync();
    QWidget* _target;
    Radii _radii;
    QColor _border, _outside;
};

} // namespace kestrova::ui
