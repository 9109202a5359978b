#include "bouquets/ListingViews.h"

#include "core/BouquetTheme.h"
#include "core/ImageUrl.h"
#include "core/Theme.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- StemThumb ----

StemThumb::StemThumb(const QString& imageUrl, int size, int radius, QWidget* parent)
    : QWidget(parent), _address(imageUrlOf(imageUrl, true)), _size(size), _radius(radius) {
    setObjectName(QStringLiteral("stemThumb"));
    setFixedSize(size, size);
    if (!_address.isEmpty()) ThumbImages::instance().watch(this, _address, &_state, &_image);
}

void StemThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(_radius), layoutDirection()));
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    if (!_address.isEmpty() && _state == ThumbImages::State::Loading) return;
    p.fillRect(box, bouquetColors().thumbBack);
    ui::paintIcon(p, box, ui::icons::image, _size / 2, bouquetColors().thumbIcon);
}

// ---- ListingPicture ----

ListingPicture::ListingPicture(const QString& photoUrl, const QByteArray& picked, const QString& name,
                               QWidget* parent)
    : QWidget(parent), _name(name) {
    setObjectName(QStringLiteral("listingPreviewPicture"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!photoUrl.isEmpty()) {
        _kind = Kind::Photo;
        _address = imageUrlOf(photoUrl, false);
        ThumbImages::instance().watch(this, _address, &_state, &_image);
    } else if (!picked.isEmpty()) {
        _kind = Kind::Picked;
        _image = QImage::fromData(picked);
        _state = _image.isNull() ? ThumbImages::State::Failed : ThumbImages::State::Loaded;
    } else {
        _kind = Kind::Letter;
    }
}

void ListingPicture::setName(const QString& name) {
    if (name == _name) return;
    _name = name;
    if (_kind == Kind::Letter) update();
}

int ListingPicture::heightForWidth(int w) const {
    return int(w / 1.1);
}

QSize ListingPicture::sizeHint() const {
    return {300, heightForWidth(300)};
}

void ListingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0, 0, width(), std::min(height(), heightForWidth(width())));
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(12), layoutDirection()));
    if (_kind == Kind::Letter) {
        const ToneColors colors = thumbColors(_name);
        p.fillRect(box, colors.background);
        p.setFont(TextStyle{int(box.height() / 3), box.height() / 2.5, 700, {}, {}}.font());
        p.setPen(colors.foreground);
        p.drawText(box, Qt::AlignCenter, thumbLetter(_name));
        return;
    }
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    if (_state == ThumbImages::State::Loading) return;
    p.fillRect(box, bouquetColors().thumbBack);
    ui::paintIcon(p, box, ui::icons::image, 48, bouquetColors().thumbIcon);
}

// ---- StruckLabel ----

StruckLabel::StruckLabel(const QString& text, const TextStyle& style, const QColor& color, QWidget* parent)
    : QWidget(parent), _text(text), _style(style), _color(color) {
    setObjectName(QStringLiteral("struckPrice"));
}

void StruckLabel::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    updateGeometry();
    update();
}

QFont StruckLabel::_font() const {
    QFont f = _style.font();
    f.setStrikeOut(true);
    return f;
}

QSize StruckLabel::sizeHint() const {
    const QFontMetrics m(_font());
    return {m.horizontalAdvance(_text) + 2, int(std::ceil(_style.lineHeight))};
}

void StruckLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(_font());
    p.setPen(_color);
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, _text);
}

} // namespace kestrova
