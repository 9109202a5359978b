/*
 * Draws value shares as ring arcs and lays a caption and total over their middle. Donut gives the
 * ring and the text column the same rectangle, so they overlap around one centre. A new list only
 * swaps a pointer and schedules a repaint; the paint event then redraws the cached picture if it
 * is out of date, and otherwise just copies it to the screen.
 */
#include "analytics/charts/Donut.h"

#include "analytics/charts/ChartGeometry.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kestrova {

namespace {

constexpr double _donutStroke = 28;

double _donutDegrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

DonutRing::DonutRing(DonutValues values, QWidget* parent) : QWidget(parent), _values(std::move(values)) {
    setObjectName(QStringLiteral("anDonutRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DonutRing::setValues(DonutValues values) {
    // Compares the pointers, not the numbers, so handing over the same list object again costs no
    // repaint.
    if (values == _values) return;
    _values = std::move(values);
    update();
}

void DonutRing::paintRing(QPainter& p, const QList<double>& values, QSizeF size) {
    const QList<DonutArc> arcs = donutArcs(values);
    if (arcs.isEmpty()) return;
    // The stroke is centred on the circle, so 14 of its 28 pixels fall outside. In a 200 pixel
    // square the side is 168, the circle starts at 16, and the ring's outer edge lies 2 pixels
    // from the border.
    const double side = std::min(size.width(), size.height()) - 32;
    if (side <= 0) return;
    const QRectF circle((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (const DonutArc& a : arcs) {
        // Qt's angles are degrees counter-clockwise from three o'clock; the arcs turn clockwise
        // on the screen, so both signs flip.
        QPainterPath path;
        path.arcMoveTo(circle, -_donutDegrees(a.start));
        path.arcTo(circle, -_donutDegrees(a.start), -_donutDegrees(a.sweep));
        p.setPen(QPen(chartColors().palette.at(std::size_t(a.color)), _donutStroke, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path);
    }
}

void DonutRing::paintEvent(QPaintEvent*) {
    if (!_values) return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // _pictureValues shares ownership of the drawn list, so a new list cannot reuse its address
    // and pass for the old one.
    if (_values != _pictureValues || _picture.size() != pixels || _picture.devicePixelRatio() != dpr) {
        _picture = QPixmap(pixels);
        // With the ratio set, paintRing works in logical pixels while the picture holds device
        // pixels.
        _picture.setDevicePixelRatio(dpr);
        _picture.fill(Qt::transparent);
        QPainter pp(&_picture);
        paintRing(pp, *_values, QSizeF(size()));
        _pictureValues = _values;
        ++_builds;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _picture);
}

Donut::Donut(QList<double> values, const QString& total, int size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("anDonut"));
    setFixedSize(size, size);
    _ring = new DonutRing(std::make_shared<const QList<double>>(std::move(values)), this);
    _ring->setGeometry(rect());
    // Created after the ring, so it is stacked above it.
    _centre = new QWidget(this);
    auto* col = new QVBoxLayout(_centre);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    auto* label = new ui::Label(kestrova::tr("an_total"), TextStyle{14, 20, 400, analyticsColors().grey, {}});
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(false);
    col->addWidget(label);
    auto* value = new ui::Label(total, TextStyle{16, 22, 700, analyticsColors().ink, {}});
    value->setObjectName(QStringLiteral("anDonutTotal"));
    value->setAlignment(Qt::AlignHCenter);
    value->setWordWrap(false);
    col->addWidget(value);
    col->addStretch(1);
    _centre->setGeometry(rect());
}

void Donut::resizeEvent(QResizeEvent*) {
    _ring->setGeometry(rect());
    _centre->setGeometry(rect());
}

} // namespace kestrova
