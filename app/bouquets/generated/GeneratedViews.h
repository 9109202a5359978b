#pragma once

// The painted pieces of a generated bouquet's panel: its picture, a tinted rounded box, and the
// picture's zoomable preview.

#include "shell/kit/ProductThumb.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace kestrova {

// A rounded box filled with `background` and outlined with `border` (none when invalid), holding
// one child with `padding` around it.
class GeneratedBox : public QWidget {
public:
    GeneratedBox(QColor background, QColor border, int radius, QWidget* child, QMargins padding,
            QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor _background;
    QColor _border;
    int _radius;
};

// The picture of a proposal, 96 by 120, rounded and cropped to fill; a white tile with a
// placeholder icon without an address or when the image cannot be had. Tappable only with an
// address.
class GeneratedPicture : public QAbstractButton {
public:
    static constexpr int pictureWidth = 96;
    static constexpr int pictureHeight = 120;

    explicit GeneratedPicture(const QString& imageUrl, QWidget* parent = nullptr);
    QString imageUrl() const { return _url; }
    bool showsPlaceholder() const { return _address.isEmpty() || _state != ThumbImages::State::Loaded; }
    QSize sizeHint() const override { return {pictureWidth, pictureHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _url;
    QString _address;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
};

// The preview of a picture: fitted inside its box on a dark ground; the wheel zooms (1 to 5 times,
// about the pointer), a drag pans the zoomed picture, and a tap that did not drag closes the dialog
// it stands in.
class PicturePreview : public QWidget {
public:
    static constexpr qreal maxZoom = 5;

    explicit PicturePreview(const QString& imageUrl, QWidget* parent = nullptr);
    QString address() const { return _address; }
    qreal zoom() const { return _zoom; }
    QPointF offset() const { return _offset; }
    // Zooms by `factor` keeping the picture's point under `at` (widget coordinates) in place.
    void zoomBy(qreal factor, QPointF at);
    QSize sizeHint() const override { return {4000, 4000}; } // as large as the dialog allows
    QSize minimumSizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRectF _fitted() const; // the picture's rectangle at zoom 1
    void _clamp();

    QString _address;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
    qreal _zoom = 1;
    QPointF _offset;
    QPointF _pressAt;
    QPointF _pressOffset;
    bool _dragged = false;
    bool _pressed = false;
};

} // namespace kestrova
