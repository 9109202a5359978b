/*
 * Builds rounded outlines and uses them for soft shadows, alongside colour mixing and cropped
 * image drawing. A shadow starts as a mask filled through roundedPath, is blurred as floats,
 * tinted and then kept in a static cache, so repainting the same shape costs one image draw.
 * drawCover keeps its reduced pictures in a second static cache. Neither cache is locked, so
 * painting has to stay on one thread.
 */
#include "ui/Paint.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova::ui {

// Start and end radii swap sides for right-to-left, then the outline runs clockwise from the top
// left. Each radius is limited to half the shorter side so that neighbouring corners can't
// overlap: 16 on a 100 by 20 rectangle becomes 10.
QPainterPath roundedPath(const QRectF& r, const Radii& radii, Qt::LayoutDirection direction) {
    const bool rtl = direction == Qt::RightToLeft;
    const qreal maxR = std::min(r.width(), r.height()) / 2;
    auto clamp = [maxR](qreal v) { return std::clamp<qreal>(v, 0, maxR); };
    const qreal tl = clamp(rtl ? radii.topEnd : radii.topStart);
    const qreal tr = clamp(rtl ? radii.topStart : radii.topEnd);
    const qreal br = clamp(rtl ? radii.bottomStart : radii.bottomEnd);
    const qreal bl = clamp(rtl ? radii.bottomEnd : radii.bottomStart);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // arcTo measures angles counter-clockwise from three o'clock, so starting at 90 and sweeping
    // -90 turns from the top edge into the right one.
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// Must cover the padding plus the downward shift in paintShadow: for 8 it gives 16 + 4 + 2 = 22,
// while the image ends 15 + 4 = 19 below the rectangle.
int shadowReach(int elevation) {
    return elevation <= 0 ? 0 : elevation * 2 + elevation / 2 + 2;
}

namespace {

// Three box-blur passes over an alpha mask approximate a Gaussian.
void _blurAlpha(std::vector<float>& a, int w, int h, int radius) {
    if (radius <= 0) return;
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            // The sum spans 2 * radius + 1 samples and slides by one entering and one leaving
            // value, so the cost per pixel doesn't grow with the radius. Samples beyond an edge
            // repeat the edge pixel. Results go to tmp because the leaving sample must still be
            // unblurred.
            float sum = 0;
            const int row = y * w;
            for (int x = -radius; x <= radius; ++x)
                sum += a[row + std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                tmp[row + x] = sum / (2 * radius + 1);
                sum += a[row + std::min(x + radius + 1, w - 1)] - a[row + std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -radius; y <= radius; ++y)
                sum += tmp[std::clamp(y, 0, h - 1) * w + x];
            for (int y = 0; y < h; ++y) {
                a[y * w + x] = sum / (2 * radius + 1);
                sum += tmp[std::min(y + radius + 1, h - 1) * w + x] - tmp[std::max(y - radius, 0) * w + x];
            }
        }
    }
}

QImage _shadowImage(QSize size, const Radii& radii, int elevation, const QColor& color,
                    Qt::LayoutDirection dir) {
    const int blur = std::max(1, elevation / 2 + 1);
    // Each of the three blur passes spreads the mask by `blur` pixels, so this margin holds the
    // whole spread: elevation 8 gives blur 5 and pad 15. paintShadow repeats the formula; change
    // both together.
    const int pad = blur * 3;
    const int w = size.width() + 2 * pad, h = size.height() + 2 * pad;
    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner block ends the painter before the mask's pixels are read.
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.fillPath(roundedPath(QRectF(pad, pad, size.width(), size.height()), radii, dir), Qt::black);
    }
    std::vector<float> a(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = line[x] / 255.f;
    }
    _blurAlpha(a, w, h, blur);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float alpha = a[size_t(y) * w + x] * color.alphaF();
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(alpha * 255 + 0.5f)));
        }
    }
    return out;
}

} // namespace

void paintShadow(QPainter& p, const QRectF& rect, const Radii& radii, int elevation, const QColor& color,
                 Qt::LayoutDirection direction) {
    if (elevation <= 0 || rect.isEmpty()) return;
    static QCache<QString, QImage> cache(64);
    const QSize size = rect.size().toSize();
    // The position is not in the key, so a surface that only moves reuses its image.
    const QString key = QStringLiteral("%1x%2/%3,%4,%5,%6/%7/%8/%9")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radii.topStart)
                            .arg(radii.topEnd)
                            .arg(radii.bottomEnd)
                            .arg(radii.bottomStart)
                            .arg(elevation)
                            .arg(color.rgba())
                            .arg(int(direction));
    QImage* img = cache.object(key);
    if (!img) {
        img = new QImage(_shadowImage(size, radii, elevation, color, direction));
        // The cache takes ownership. At the default cost of 1 against a limit of 64 the new entry
        // is kept, so the pointer is still valid for the draw below.
        cache.insert(key, img);
    }
    const int pad = std::max(1, elevation / 2 + 1) * 3;
    // The toolkit's shadows fall below their surface: the light comes from above.
    const qreal dy = elevation / 2.0;
    p.drawImage(QPointF(rect.left() - pad, rect.top() - pad + dy), *img);
}

QColor blend(const QColor& base, const QColor& layer) {
    // Source-over: a layer on a transparent base keeps its own alpha.
    const qreal la = layer.alphaF(), ba = base.alphaF();
    // With both alphas at 0.5 the result's alpha is 0.5 + 0.5 * 0.5 = 0.75, and the layer weighs
    // 0.5 / 0.75, two thirds of the colour. An alpha of 0 returns early because mix divides by it.
    const qreal oa = la + ba * (1 - la);
    if (oa <= 0) return QColor(0, 0, 0, 0);
    auto mix = [&](qreal b, qreal l) { return (l * la + b * ba * (1 - la)) / oa; };
    return QColor::fromRgbF(float(mix(base.redF(), layer.redF())), float(mix(base.greenF(), layer.greenF())),
                            float(mix(base.blueF(), layer.blueF())), float(oa));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

void drawCover(QPainter& p, const QRectF& box, const QImage& image) {
    // The larger ratio makes the image cover the box in both directions. A 400 by 200 image in a
    // 100 by 100 box gets scale 0.5, so the middle 200 by 200 pixels are used, starting at x =
    // 100.
    const qreal scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF part(box.width() / scale, box.height() / scale);
    const QRectF source(QPointF((image.width() - part.width()) / 2, (image.height() - part.height()) / 2),
                        part);
    // The painter's filtering reads only the pixels next to each point: a photo shrunk to half or
    // less turns grainy. Such a picture is first scaled with area filtering, once per image and size.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Measured in device pixels, so a high-density screen gets a sharper copy. Comparing widths is
    // enough, as part has the proportions of the box.
    const QSize target = (box.size() * ratio).toSize();
    if (target.width() > 0 && target.height() > 0 && part.width() > 2 * target.width()) {
        static QCache<QString, QImage> shrunk(8 * 1024); // in KiB
        const QString key = QString::number(image.cacheKey()) + QLatin1Char('/') +
                            QString::number(target.width()) + QLatin1Char('x') +
                            QString::number(target.height());
        QImage* small = shrunk.object(key);
        if (!small) {
            // Cropping first keeps the scaling from working on pixels outside the box.
            small = new QImage(image.copy(source.toAlignedRect())
                                   .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            small->setDevicePixelRatio(ratio);
            shrunk.insert(key, small, std::max<qsizetype>(1, small->sizeInBytes() / 1024));
        }
        p.drawImage(box, *small);
        return;
    }
    p.drawImage(box, image, source);
}

} // namespace kestrova::ui
