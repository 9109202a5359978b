/*
 * Text is measured, broken into lines and painted from the same cached layout, so sizes and
 * drawing agree. Size queries go through naturalWidth and _lineCount, which avoid shaping the text
 * where they can; painting takes the lines themselves from _lines. Whatever alters the text's
 * measure must pass through _changed, which empties these caches, while colour and alignment need
 * only a repaint. The subclasses turn wrapping off and differ in how narrow they may become: one
 * cuts its text, the other first scales it through scaleFor.
 */
#include "ui/Labels.h"

#include "core/Format.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace kestrova::ui {

Label::Label(const QString& text, const TextStyle& style, QWidget* parent)
    : QWidget(parent), _text(text), _style(style) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setAccessibleName(text);
}

void Label::setText(const QString& text) {
    // An equal text keeps the caches and asks for no new layout pass.
    if (text == _text) return;
    _text = text;
    setAccessibleName(text);
    _changed();
}

void Label::setTextStyle(const TextStyle& style) {
    _style = style;
    _changed();
}

void Label::setColor(const QColor& c) {
    _color = c;
    update();
}

QColor Label::color() const {
    // The disabled colour wins even over one given by setColor.
    if (!isEnabled()) return theme().colors.disabledContent;
    return _color.isValid() ? _color : _style.color;
}

void Label::setAlignment(Qt::Alignment horizontal) {
    _align = horizontal;
    update();
}

void Label::setMaxLines(int lines) {
    _maxLines = lines;
    _changed();
}

void Label::setWordWrap(bool on) {
    _wrap = on;
    _changed();
}

// Both -1 values mean "not measured"; the line counts must go too, as they are kept by width
// alone.
void Label::_changed() {
    _natural = -1;
    _linesWidth = -1;
    _laidOut.clear();
    _lineCounts.clear();
    updateGeometry();
    update();
}

void Label::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    if (e->type() == QEvent::LayoutDirectionChange) _changed(); // lines are laid out in the direction
    QWidget::changeEvent(e);
}

// The widest paragraph's width, rounded up so that a label given this width does not wrap by a
// fraction of a pixel.
int Label::naturalWidth() const {
    if (_natural >= 0) return _natural;
    const QFontMetricsF fm(_style.font());
    qreal w = 0;
    for (const QString& par : _text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(par));
    _natural = int(std::ceil(w));
    return _natural;
}

// The reference holds only until a call with another width or a change replaces the list.
const QList<Label::Line>& Label::_lines(int width) const {
    if (width != _linesWidth) {
        _laidOut = _layOut(width);
        _linesWidth = width;
    }
    return _laidOut;
}

// Tries the cheapest answer first: the shortcut, the layout at hand, the remembered counts, and
// only then a new layout, which replaces the one kept for painting.
int Label::_lineCount(int width) const {
    // One line whatever the width, or one paragraph that fits: no need to lay it out.
    if (!_wrap || (width >= naturalWidth() && !_text.contains(QLatin1Char('\n')))) return 1;
    if (width == _linesWidth) return int(_laidOut.size());
    if (const std::optional<int> lines = _lineCounts.find(width)) return *lines;
    const int lines = int(_lines(width).size());
    _lineCounts.keep(width, lines);
    return lines;
}

QList<Label::Line> Label::_layOut(int width) const {
    QList<Line> out;
    const QFont font = _style.font();
    const QFontMetricsF fm(font);
    // A label squeezed to no width still needs a positive line width to lay out.
    const qreal w = std::max(1, width);
    // A figure wraps as a whole, never at one of its digit groups.
    const QStringList pars = keepFiguresTogether(_text).split(QLatin1Char('\n'));
    // 0 means no limit, so the test for the last line below can then never be true.
    const int limit = !_wrap ? 1 : _maxLines;
    for (int pi = 0; pi < pars.size(); ++pi) {
        const QString& par = pars[pi];
        if (!_wrap) {
            // One line: the rest of the text is cut with an ellipsis.
            const QString all = QStringList(pars.mid(pi)).join(QLatin1Char(' '));
            const QString shown = cutLine(fm.elidedText(all, Qt::ElideRight, w), all);
            out.append({shown, fm.horizontalAdvance(shown)});
            return out;
        }
        QTextLayout layout(par, font);
        QTextOption opt;
        // A word longer than the line is broken inside rather than running past the edge.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        opt.setTextDirection(layoutDirection());
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(w);
            const bool last = limit > 0 && out.size() == limit - 1;
            const bool more = line.textStart() + line.textLength() < par.size() || pi + 1 < pars.size();
            // With a limit of 2 and text for three lines, the second line is the last and more
            // follows, so everything from its start, later paragraphs included, is joined by
            // spaces and elided. Text that ends exactly on the last line skips this and gets no
            // ellipsis.
            if (last && more) {
                QString rest = par.mid(line.textStart());
                for (int k = pi + 1; k < pars.size(); ++k)
                    rest += QLatin1Char(' ') + pars[k];
                const QString shown = cutLine(fm.elidedText(rest, Qt::ElideRight, w), rest);
                out.append({shown, fm.horizontalAdvance(shown)});
                layout.endLayout();
                return out;
            }
            const QString text = par.mid(line.textStart(), line.textLength());
            out.append({text, line.naturalTextWidth()});
        }
        layout.endLayout();
        if (par.isEmpty() && out.isEmpty()) out.append({QString(), 0});
    }
    return out;
}

QSize Label::sizeHint() const {
    const QMargins m = contentsMargins();
    const int w = naturalWidth();
    // At the natural width only hard line breaks add lines, so "a\nb" asks for two.
    const int lines = _text.isEmpty() ? 1 : _lineCount(std::max(w, 1));
    return QSize(w + m.left() + m.right(), int(std::ceil(_style.lineHeight * lines)) + m.top() + m.bottom());
}

QSize Label::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    // A wrapping label may shrink to its margins in width; the height it then needs comes from
    // heightForWidth.
    if (_wrap && _maxLines != 1)
        return QSize(m.left() + m.right(), int(std::ceil(_style.lineHeight)) + m.top() + m.bottom());
    return sizeHint();
}

int Label::heightForWidth(int w) const {
    const QMargins m = contentsMargins();
    // Line breaking sees the width inside the margins, which are added back to the height. Three
    // lines of 20 with margins of 4 above and below give 68.
    const int inner = std::max(1, w - m.left() - m.right());
    const int lines = _text.isEmpty() ? 1 : _lineCount(inner);
    return int(std::ceil(_style.lineHeight * lines * scaleFor(inner))) + m.top() + m.bottom();
}

void Label::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setLayoutDirection(layoutDirection());
    const QFont font = _style.font();
    p.setFont(font);
    p.setPen(color());
    const QRect box = contentsRect();
    const qreal scale = scaleFor(box.width());
    // The painter shrinks what is drawn, so the line is laid out in the larger, unscaled width: a
    // box of 150 at scale 0.75 gives 200.
    const int layoutWidth = scale < 1 ? int(std::ceil(box.width() / scale)) : box.width();
    const QList<Line> lines = _lines(layoutWidth);
    const QFontMetricsF fm(font);
    // The line box is the role's line height; the font's ascent and descent are stretched to it in
    // proportion, which puts the baseline where the toolkit puts it.
    const qreal lh = _style.lineHeight;
    // With a line height of 24, an ascent of 15 and a descent of 5, the baseline lies at 24 * 15 /
    // 20 = 18.
    const qreal baseline = lh * fm.ascent() / (fm.ascent() + fm.descent());
    // Leading alignment becomes right in a right-to-left layout, so the tests below need only the
    // visual side.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), _align);
    const qreal blockHeight = lh * lines.size() * scale;
    // The block is centred vertically; one taller than the box starts at its top and runs over at
    // the bottom.
    const qreal top = box.top() + std::max<qreal>(0, (box.height() - blockHeight) / 2);
    p.translate(box.left(), top);
    if (scale < 1) {
        const qreal spare = box.width() * (1 - scale);
        p.translate(align & Qt::AlignRight ? spare : (align & Qt::AlignHCenter ? spare / 2 : 0), 0);
        p.scale(scale, scale);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        qreal x = 0;
        if (align & Qt::AlignRight)
            x = layoutWidth - l.width;
        else if (align & Qt::AlignHCenter)
            x = (layoutWidth - l.width) / 2;
        p.drawText(QPointF(x, i * lh + baseline), l.text);
    }
}

// ---- ElidedLabel ----

ElidedLabel::ElidedLabel(const QString& text, const TextStyle& style, QWidget* parent)
    : Label(text, style, parent) {
    // Without wrapping, _layOut takes its one-line path, which cuts with an ellipsis.
    setWordWrap(false);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setSizePolicy(sp);
}

QSize ElidedLabel::minimumSizeHint() const {
    // No minimum width lets a layout squeeze the label as far as it likes while the line keeps its
    // height.
    return QSize(0, sizeHint().height());
}

// ---- FitLabel ----

FitLabel::FitLabel(const QString& text, const TextStyle& style, QWidget* parent)
    : Label(text, style, parent) {
    setWordWrap(false);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setSizePolicy(sp);
}

// A figure is never drawn smaller than body text: below that a layout has to make room.
constexpr int _fitFloorPx = 14;

// The smallest scale allowed: a size of 28 gives 0.5, while 14 or less gives 1.0, so such text is
// not scaled at all.
qreal FitLabel::_floor() const {
    const int size = textStyle().size;
    return size > _fitFloorPx ? qreal(_fitFloorPx) / size : 1.0;
}

QSize FitLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    // A natural width of 200 at size 28 asks for at least 100; the height stays that of the
    // unscaled line.
    return QSize(int(std::ceil(naturalWidth() * _floor())) + m.left() + m.right(), sizeHint().height());
}

qreal FitLabel::scaleFor(int width) const {
    const int natural = naturalWidth();
    // Empty text has no width to divide by, and text that fits is not enlarged.
    if (natural <= 0 || width >= natural) return 1.0;
    // For a natural width of 200 at size 28, a width of 150 gives 0.75. A width of 80 would give
    // 0.4 but stops at 0.5, and paintEvent then lays out for 160, where the text is elided.
    return std::max(_floor(), qreal(width) / natural);
}

} // namespace kestrova::ui
