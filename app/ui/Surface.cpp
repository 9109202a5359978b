/*
 * Paints a rounded background in the theme's surface colour and leaves the border and the clipping
 * of children to a RoundClip overlay.
 */
#include "ui/Surface.h"

#include "core/Theme.h"
#include "ui/RoundClip.h"

#include <QPainter>

namespace kestrova::ui {

// ---- Surface ----

Surface::Surface(const Radii& radii, int elevation, bool border, QWidget* parent)
    : QWidget(parent), _radii(radii), _elevation(elevation) {
    // Owned by this widget as its child. No outside colour is passed, so the surface is masked to
    // its shape.
    new RoundClip(this, radii, border ? theme().colors.border : QColor());
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedPath(QRectF(rect()), _radii, layoutDirection()), theme().colors.surface);
}

Card::Card(QWidget* parent) : Surface(Radii::all(theme().metrics.cardRadius), 0, true, parent) {}

} // namespace kestrova::ui
