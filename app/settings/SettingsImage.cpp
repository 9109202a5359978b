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
    ThumbImages& images = ThumbImages::instance();
    _state = images.request(_address, &_image);
    if (_state == ThumbImages::State::Loading)
        connect(&images, &ThumbImages::finished, this, [this](const QString& u) {
            if (u != _address || _state != ThumbImages::State::Loading) return;
            _state = ThumbImages::instance().request(_address, &_image);
            if (_state != ThumbImages::State::Loaded) _state = ThumbImages::State::Failed;
            update();
        });
}

void SettingsImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(_radius), layoutDirection()));
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    if (failed() && !_placeholder) return;
    p.fillRect(box, theme().colors.pageBackground);
    if (failed()) ui::paintIcon(p, box, ui::icons::image, 32, theme().colors.textSecondary);
}

} // namespace kestrova
