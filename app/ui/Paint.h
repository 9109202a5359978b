#pragma once

// Painting helpers shared by the layer and the controls: soft shadows, rounded shapes with
// per-corner radii, state layers.

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace kestrova::ui {

// Corners in logical terms; start and end follow the layout direction.
struct Radii {
    qreal topStart = 0, topEnd = 0, bottomEnd = 0, bottomStart = 0;
    static Radii all(qreal r) { return {r, r, r, r}; }
    static Radii top(qreal r) { return {r, r, 0, 0}; }
    static Radii end(qreal r) { return {0, r, r, 0}; }
};

// A rounded rectangle with the given corner radii, mirrored for right-to-left layouts.
QPainterPath roundedPath(const QRectF& rect, const Radii& radii,
                         Qt::LayoutDirection direction = Qt::LeftToRight);

// A soft shadow under a rounded rectangle, as the toolkit draws for an elevation (in logical
// pixels; 8 for dialogs and menus, 6 for toasts). `color` is the shadow's colour at full strength.
void paintShadow(QPainter& p, const QRectF& rect, const Radii& radii, int elevation, const QColor& color,
                 Qt::LayoutDirection direction = Qt::LeftToRight);
// How far a shadow of that elevation reaches beyond its rectangle (for update regions and margins).
int shadowReach(int elevation);

// `base` with `layer` painted over it (state layers: hover, focus, pressed).
QColor blend(const QColor& base, const QColor& layer);
QColor withAlpha(QColor c, int alpha);

// The largest part of `image` with the proportions of `box`, about its centre, drawn to fill `box`.
void drawCover(QPainter& p, const QRectF& box, const QImage& image);

} // namespace kestrova::ui
