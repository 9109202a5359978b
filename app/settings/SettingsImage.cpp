/*
 * Gives the shared image loader pointers to the widget's own state and picture, then paints from
 * whatever they hold at that moment.
 */
#include "settings/SettingsImage.h"

#include "core/ImageUrl.h"
#include "core/Theme.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

SettingsImage::SettingsImage(const QString& url, QSize size, int radius, bool placeholder)
    : _address(imageUrlOf(url)), _radius(radius), _placeholder(placeholder) {
    setFixedSize(size);
    ThumbImages::instance().watch(this, _address, &_state, &_image);
}

void SettingsImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(_radius), layoutDirection()));
    // A picture that is marked loaded but is null falls through to the plain background, without
    // the icon.
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    // Decoration paints nothing after a failure, so what lies behind the box stays visible.
    if (failed() && !_placeholder) return;
    p.fillRect(box, theme().colors.pageBackground);
    if (failed()) ui::paintIcon(p, box, ui::icons::image, 32, theme().colors.textSecondary);
}

} // namespace kestrova
