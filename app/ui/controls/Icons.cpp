/*
 * Draws single glyphs of the icon font, either straight through a painter or as a small fixed-size
 * widget. The widget works out its colour and mirroring at each paint, so its setters only store a
 * value and ask for a repaint.
 */
#include "ui/controls/Icons.h"

#include "core/Theme.h"

#include <QPainter>

namespace kestrova::ui {

QFont iconFont(int px) {
    QFont f(iconFontFamily());
    f.setPixelSize(px);
    // Without this flag Qt could take a glyph the icon font lacks from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool isDirectional(char16_t glyph) {
    switch (glyph) {
    case icons::arrowBack:
    case icons::arrowForward:
    case icons::chevronLeft:
    case icons::chevronRight:
    case icons::logout:
    case icons::menuOpen:
    case icons::send:
    case icons::receiptLong:
        return true;
    default:
        return false;
    }
}

void paintIcon(QPainter& p, const QRectF& box, char16_t glyph, int px, const QColor& color, bool mirrored) {
    if (!glyph) return;
    p.save();
    p.setFont(iconFont(px));
    p.setPen(color);
    // Flips about the box's vertical centre line, so the glyph stays in its box: in a box from 0
    // to 22, x = 4 lands on 18.
    if (mirrored) {
        p.translate(box.center().x(), 0);
        p.scale(-1, 1);
        p.translate(-box.center().x(), 0);
    }
    p.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    p.restore();
}

Icon::Icon(char16_t glyph, int size, QColor color, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _size(size), _color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Icon::setGlyph(char16_t glyph) {
    _glyph = glyph;
    update();
}

void Icon::setColor(const QColor& c) {
    _color = c;
    update();
}

void Icon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A valid colour given by the caller is kept even when disabled; only the default one changes.
    const QColor c =
        _color.isValid() ? _color : (isEnabled() ? theme().colors.text : theme().colors.disabledContent);
    paintIcon(p, QRectF(rect()), _glyph, _size, c,
              layoutDirection() == Qt::RightToLeft && isDirectional(_glyph));
}

} // namespace kestrova::ui
