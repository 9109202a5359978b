#include "shell/Logo.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

// The picture at `px` device pixels, scaled down once per size (a plain scaled draw of the large
// picture would alias at the small sizes of the menu's mark).
QImage _image(int px) {
    static const QImage source(QStringLiteral(":/assets/logo.png"));
    static QHash<int, QImage> scaled;
    auto it = scaled.constFind(px);
    if (it != scaled.constEnd()) return *it;
    QImage img =
        source.isNull() ? QImage() : source.scaled(px, px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.insert(px, img);
    return img;
}

} // namespace

AppLogo::AppLogo(int size, QWidget* parent) : QWidget(parent), _size(size) {
    setObjectName("appLogo");
    setFixedSize(size, size);
    // A picture only: screen readers read the product name next to it.
    setAccessibleName(QStringLiteral("Kestrova"));
}

void AppLogo::paint(QPainter& p, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal radius = 0.22 * box.width();
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawImage(box, _image(std::max(1, qRound(box.width() * dpr))));
    p.restore();
}

void AppLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(0, 0, _size, _size));
}

} // namespace kestrova
