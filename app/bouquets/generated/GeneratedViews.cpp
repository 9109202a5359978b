/*
 * Draws a tinted box, a thumbnail and a zoomable preview. Both pictures hand ThumbImages the
 * addresses of their own _state and _image, and their paint code works from whatever those two
 * hold at that moment. The preview's view is held in _zoom and _offset, the shift of the picture's
 * centre from the centre of the box. Wheel and drag both change these, pass through _clamp() and
 * then ask for a repaint.
 */
#include "bouquets/generated/GeneratedViews.h"

#include "core/BouquetTheme.h"
#include "core/GeneratedBouquetTheme.h"
#include "core/ImageUrl.h"
#include "core/Theme.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- GeneratedBox ----

GeneratedBox::GeneratedBox(QColor background, QColor border, int radius, QWidget* child, QMargins padding, QWidget* parent)
    : QWidget(parent), _background(std::move(background)), _border(std::move(border)), _radius(radius) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(padding);
    box->setSpacing(0);
    if (child) box->addWidget(child);
}

void GeneratedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the 1-pixel outline is centred on whole pixels and not cut at
    // the widget's edge: a box 100 wide is drawn from 0.5 to 99.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(_border.isValid() ? QPen(_border, 1) : QPen(Qt::NoPen));
    p.setBrush(_background);
    p.drawRoundedRect(box, _radius, _radius);
}

// ---- GeneratedPicture ----

GeneratedPicture::GeneratedPicture(const QString& imageUrl, QWidget* parent)
    : QAbstractButton(parent), _url(imageUrl), _address(imageUrlOf(imageUrl, false)) {
    setObjectName(QStringLiteral("generatedPicture"));
    setFixedSize(pictureWidth, pictureHeight);
    setEnabled(!_address.isEmpty());
    // Without an address nothing is watched, so _state keeps its initial Failed and the
    // placeholder is painted.
    if (!_address.isEmpty()) {
        setCursor(Qt::PointingHandCursor);
        ThumbImages::instance().watch(this, _address, &_state, &_image);
    }
}

void GeneratedPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(10), layoutDirection()));
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    p.fillRect(box, theme().colors.surface);
    // A picture still on its way shows the bare tile; the icon would otherwise flash up before it.
    if (!_address.isEmpty() && _state == ThumbImages::State::Loading) return;
    ui::paintIcon(p, box, ui::icons::localFlorist, 36, bouquetColors().thumbIcon);
}

// ---- PicturePreview ----

PicturePreview::PicturePreview(const QString& imageUrl, QWidget* parent)
    : QWidget(parent), _address(imageUrlOf(imageUrl, false)) {
    setObjectName(QStringLiteral("generatedPreview"));
    setCursor(Qt::OpenHandCursor);
    if (!_address.isEmpty()) ThumbImages::instance().watch(this, _address, &_state, &_image);
}

QRectF PicturePreview::_fitted() const {
    if (_image.isNull()) return {};
    // The smaller ratio fits both sides: an 800 by 400 picture in a 400 by 400 box takes 0.5,
    // becoming 400 by 200 with its top at 100.
    const qreal scale = std::min(width() / qreal(_image.width()), height() / qreal(_image.height()));
    const QSizeF size(_image.width() * scale, _image.height() * scale);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

// Keeps the zoomed picture over the box: no empty band beside it while it is larger than the box.
void PicturePreview::_clamp() {
    const QRectF fit = _fitted();
    const qreal w = fit.width() * _zoom, h = fit.height() * _zoom;
    // Half of what sticks out may be panned to either side. That picture at zoom 3 is 1200 by 600,
    // so x may move by 400 and y by 100; at zoom 1 both limits are 0 and it stays centred.
    const qreal maxX = std::max(0.0, (w - width()) / 2), maxY = std::max(0.0, (h - height()) / 2);
    _offset.setX(std::clamp(_offset.x(), -maxX, maxX));
    _offset.setY(std::clamp(_offset.y(), -maxY, maxY));
}

void PicturePreview::zoomBy(qreal factor, QPointF at) {
    const qreal next = std::clamp(_zoom * factor, 1.0, maxZoom);
    if (next == _zoom) return;
    // The point under `at`, relative to the centre of the box, stays under it.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF rel = at - centre - _offset;
    // Uses the zoom really reached, not `factor`, which the limits may have cut. Going from 1 to 2
    // with the pointer 100 right of the picture's centre shifts the offset by 100 - 200 = -100.
    _offset += rel - rel * (next / _zoom);
    _zoom = next;
    _clamp();
    update();
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), generatedBouquetColors().previewBack);
    if (_state != ThumbImages::State::Loaded || _image.isNull()) {
        if (_state != ThumbImages::State::Loading)
            ui::paintIcon(p, QRectF(rect()), ui::icons::image, 64, bouquetColors().thumbIcon);
        return;
    }
    const QRectF fit = _fitted();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QSizeF size = fit.size() * _zoom;
    p.drawImage(QRectF(centre + _offset - QPointF(size.width() / 2, size.height() / 2), size), _image);
}

void PicturePreview::wheelEvent(QWheelEvent* e) {
    const int steps = e->angleDelta().y();
    if (steps == 0) return;
    // Qt reports 120 for one notch of a common wheel, hence 1.2 times per notch; finer devices
    // give fractions of it, and a negative turn shrinks.
    zoomBy(std::pow(1.2, steps / 120.0), e->position());
    e->accept();
}

void PicturePreview::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    _pressed = true;
    _dragged = false;
    _pressAt = e->position();
    // Moves are added to this starting offset and not to the last one, so clamping during a drag
    // leaves no accumulated error.
    _pressOffset = _offset;
}

void PicturePreview::mouseMoveEvent(QMouseEvent* e) {
    if (!_pressed) return;
    const QPointF moved = e->position() - _pressAt;
    // A shaky tap stays a tap: 3 across and 4 down is a distance of 5. Once the limit is passed,
    // returning to the start does not turn the drag back into a tap.
    if (!_dragged && std::hypot(moved.x(), moved.y()) < 6) return;
    _dragged = true;
    setCursor(Qt::ClosedHandCursor);
    _offset = _pressOffset + moved;
    _clamp();
    update();
}

void PicturePreview::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !_pressed) return;
    _pressed = false;
    setCursor(Qt::OpenHandCursor);
    if (_dragged) return;
    if (ui::Route* route = ui::Route::of(this)) route->close();
}

} // namespace kestrova
