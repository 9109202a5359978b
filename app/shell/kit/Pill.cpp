/*
 * Measures and paints a rounded status label that falls back to an abbreviation when it is too
 * narrow for its word. _widthFor is the common measure: the size hints, shownText and paintEvent
 * all use it, so the layout and the painting agree on what fits. shownText decides from the
 * current width, and both the painting and the tooltip follow it. Whatever changes the width or
 * the abbreviation must therefore call _syncTip.
 */
#include "shell/kit/Pill.h"

#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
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
    : QWidget(parent), _text(text), _short(trShort(text)), _tone(tone), _icon(icon) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Pill::setShortText(const QString& text) {
    _short = text;
    updateGeometry();
    _syncTip();
    update();
}

void Pill::setFitToWidth(bool on, Qt::Alignment anchor) {
    _fit = on;
    _anchor = anchor;
    update();
}

// The text width is rounded up so that a fraction of a pixel does not cause an ellipsis. A text of
// 30.2 pixels with an icon needs 16 + 17 + 31 = 64, without one 47.
int Pill::_widthFor(const QString& text) const {
    const int icon = _icon ? _iconSize + _iconGap : 0;
    return 2 * _pillPadX + icon + int(std::ceil(_textWidth(text)));
}

QSize Pill::sizeHint() const {
    return QSize(_widthFor(_text), 2 * _padY + int(_textStyle().lineHeight));
}

QSize Pill::minimumSizeHint() const {
    // Down to its abbreviation; a word without one keeps its padding and icon and is cut.
    const int least = leastWidth();
    // least is below the full width only when there is a shorter abbreviation. Otherwise the
    // minimum is padding and icon alone: 33 with an icon, 16 without.
    return QSize(least < _widthFor(_text) ? least : _widthFor({}), sizeHint().height());
}

int Pill::leastWidth() const {
    if (_short.isEmpty() || _short == _text) return _widthFor(_text);
    return std::min(_widthFor(_short), _widthFor(_text));
}

QString pillWordIn(const QString& word, const QFont& font, qreal room) {
    if (QFontMetricsF(font).horizontalAdvance(word) <= room) return word;
    const QString brief = trShort(word);
    return brief.isEmpty() ? word : brief;
}

QString Pill::shownText() const {
    if (width() >= _widthFor(_text) || _short.isEmpty()) return _text;
    return _short;
}

void Pill::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _syncTip();
}

void Pill::_syncTip() {
    const bool abbreviated = shownText() != _text;
    // Sets the word as tooltip only while it is abbreviated. _tipIsWord remembers that, so a
    // tooltip set from elsewhere is not cleared when the whole word fits.
    if (abbreviated) {
        setToolTip(_text);
        _tipIsWord = true;
    } else if (_tipIsWord) {
        setToolTip({});
        _tipIsWord = false;
    }
}

// Box model (logical pixels, start to end):
//   [8 pad][icon 13][4 gap][text, 12 px weight 600, one line][8 pad]
//   3 pad above and below a 16-pixel line: 22 high; corners 6. Icon and gap only with an icon.
// Background and foreground are the tone's. Narrower than the whole word, the box holds the
// abbreviation at its own width, at the anchor's side; the text is never drawn smaller.
void Pill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ToneColors colors = toneColors(_tone);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QString text = shownText();
    const qreal boxW = std::min<qreal>(width(), _widthFor(text));
    // visualAlignment swaps left and right in a right-to-left layout, so a leading anchor puts the
    // box on the right there. A 40-pixel box in a 50-pixel pill then moves by 10.
    const bool anchorEnd =
        _fit && (QStyle::visualAlignment(layoutDirection(), _anchor) & Qt::AlignRight) != 0;
    p.translate(anchorEnd ? width() - boxW : 0, 0);
    const QRectF box(0, 0, boxW, height());
    p.setPen(Qt::NoPen);
    p.setBrush(colors.background);
    p.drawRoundedRect(box, _radius, _radius);

    // x is counted from the start edge and mirrored only where it is used. In a 64-pixel box the
    // icon stands at 8, or right to left at 64 - 8 - 13 = 43.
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
    const QString shown = cutLine(fm.elidedText(text, Qt::ElideRight, room), text);
    const qreal tw = fm.horizontalAdvance(shown);
    p.setFont(font);
    p.setPen(colors.foreground);
    p.setLayoutDirection(layoutDirection());
    const qreal lh = style.lineHeight;
    // Divides the 16-pixel line in the font's ratio of ascent to descent: 15 and 5 give 12, so the
    // baseline lies at 3 + 12 = 15. The last term centres the line when the widget is not 22 high.
    const qreal baseline = _padY + lh * fm.ascent() / (fm.ascent() + fm.descent()) + (height() - 2 * _padY - lh) / 2;
    p.drawText(QPointF(rtl ? boxW - x - tw : x, baseline), shown);
}

} // namespace kestrova
