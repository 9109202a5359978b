#include "shell/kit/Pill.h"

#include "core/Theme.h"
#include "ui/controls/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace kestrova {

namespace {
constexpr int _pillPadX = 8;
constexpr int _padY = 3;
constexpr int _radius = 6;
constexpr int _iconSize = 13;
constexpr int _iconGap = 4;

TextStyle _textStyle() {
    return TextStyle{12, 16, 600, {}, {}};
}

qreal _textWidth(const QString& text) {
    return QFontMetricsF(_textStyle().font()).horizontalAdvance(text);
}
} // namespace

Pill::Pill(const QString& text, Tone tone, char16_t icon, QWidget* parent)
    : QWidget(parent), _text(text), _tone(tone), _icon(icon) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Pill::setFitToWidth(bool on, Qt::Alignment anchor) {
    _fit = on;
    _anchor = anchor;
    updateGeometry();
    update();
}

QSize Pill::sizeHint() const {
    const int icon = _icon ? _iconSize + _iconGap : 0;
    const int w = 2 * _pillPadX + icon + int(std::ceil(_textWidth(_text)));
    return QSize(w, 2 * _padY + int(_textStyle().lineHeight));
}

QSize Pill::minimumSizeHint() const {
    // Fitting, it may shrink to nothing; cutting, it keeps its padding and icon.
    if (_fit) return QSize(0, sizeHint().height());
    const int icon = _icon ? _iconSize + _iconGap : 0;
    return QSize(2 * _pillPadX + icon, sizeHint().height());
}

qreal Pill::scale() const {
    if (!_fit) return 1;
    const int natural = sizeHint().width();
    return width() >= natural || natural <= 0 ? 1.0 : std::max(0.05, qreal(width()) / natural);
}

// Box model (logical pixels, start to end):
//   [8 pad][icon 13][4 gap][text, 12 px weight 600, one line][8 pad]
//   3 pad above and below a 16-pixel line: 22 high; corners 6. Icon and gap only with an icon.
// Background and foreground are the tone's. Fitting and too narrow, the whole box is painted at its
// natural width and scaled down to the widget's width, vertically centred.
void Pill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ToneColors colors = toneColors(_tone);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal s = scale();
    qreal boxW = width();
    if (s < 1) {
        boxW = sizeHint().width();
        const qreal spare = width() - boxW * s;
        const bool anchorEnd = (QStyle::visualAlignment(layoutDirection(), _anchor) & Qt::AlignRight) != 0;
        p.translate(anchorEnd ? spare : 0, (height() - height() * s) / 2);
        p.scale(s, s);
    }
    const QRectF box(0, 0, boxW, height());
    p.setPen(Qt::NoPen);
    p.setBrush(colors.background);
    p.drawRoundedRect(box, _radius, _radius);

    qreal x = _pillPadX;
    const qreal inner = boxW - 2 * _pillPadX;
    if (_icon) {
        const qreal ix = rtl ? boxW - x - _iconSize : x;
        ui::paintIcon(p, QRectF(ix, (height() - _iconSize) / 2.0, _iconSize, _iconSize), _icon, _iconSize,
                      colors.foreground, rtl && ui::isDirectional(_icon));
        x += _iconSize + _iconGap;
    }
    const TextStyle style = _textStyle();
    const QFont font = style.font();
    const QFontMetricsF fm(font);
    const qreal room = std::max<qreal>(0, inner - (x - _pillPadX));
    const QString shown = fm.elidedText(_text, Qt::ElideRight, room);
    const qreal tw = fm.horizontalAdvance(shown);
    p.setFont(font);
    p.setPen(colors.foreground);
    p.setLayoutDirection(layoutDirection());
    const qreal lh = style.lineHeight;
    const qreal baseline = _padY + lh * fm.ascent() / (fm.ascent() + fm.descent()) + (height() - 2 * _padY - lh) / 2;
    p.drawText(QPointF(rtl ? boxW - x - tw : x, baseline), shown);
}

} // namespace kestrova
