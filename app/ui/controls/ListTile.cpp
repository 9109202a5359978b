/*
 * Lays out one row of a list by hand, without a Qt layout, and draws a thin separator line.
 * Changes to the text or the end widgets place the children again at once, besides telling the
 * parent layout. The row owns the widgets put at its ends and deletes those they replace. Text and
 * icons are child widgets; the row itself paints only the hover, press and focus feedback, and
 * mouse and keyboard both end in the same clicked signal.
 */
#include "ui/controls/ListTile.h"

#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace kestrova::ui {

namespace {
constexpr int _start = 16;
constexpr int _end = 24;
constexpr int _gap = 16;
// Narrower leading widgets are centred in this width, so titles line up from row to row.
constexpr int _leadingBox = 24;
} // namespace

ListTile::ListTile(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent) {
    const TextRoles& r = theme().text;
    _title = new Label(title, r.bodyMedium.withWeight(500), this);
    _title->setMaxLines(2);
    // Lets presses on the text reach the tile, which handles clicks for its whole area.
    _title->setAttribute(Qt::WA_TransparentForMouseEvents);
    _subtitle = new Label(subtitle, r.bodySmall, this);
    _subtitle->setMaxLines(2);
    _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    _subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleName(title);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void ListTile::setTitle(const QString& title) {
    _title->setText(title);
    setAccessibleName(title);
    updateGeometry();
    _layout();
}

void ListTile::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
    updateGeometry();
    _layout();
}

// Later calls reuse the icon until another leading widget replaces it. The colour is stored rather
// than applied here, since selection and the disabled state take precedence in _syncColors.
void ListTile::setLeadingIcon(char16_t glyph, const QColor& color) {
    if (!_leadingIcon) {
        _leadingIcon = new Icon(glyph, theme().metrics.iconSize, {}, this);
        setLeading(_leadingIcon);
    }
    _leadingIcon->setGlyph(glyph);
    _leadingColor = color;
    _syncColors();
}

void ListTile::setLeading(QWidget* w) {
    if (_leading && _leading != w) _leading->deleteLater();
    // The old icon is about to be deleted, so this pointer must go too, or _syncColors would use a
    // dead object.
    if (_leadingIcon && _leadingIcon != w) _leadingIcon = nullptr;
    _leading = w;
    if (w) {
        w->setParent(this);
        w->show();
    }
    updateGeometry();
    _layout();
}

void ListTile::setLeadingText(const QString& text) {
    auto* l = new Label(text, moneyStyle(16, {.weight = 600}));
    l->setWordWrap(false);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLeading(l);
}

void ListTile::setTrailingText(const QString& text) {
    if (!_trailingText) {
        _trailingText = new Label(text, moneyStyle(16, {.weight = 600}), this);
        _trailingText->setWordWrap(false);
        _trailingText->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTrailing(_trailingText);
    }
    _trailingText->setText(text);
    _layout();
}

void ListTile::setTrailing(QWidget* w) {
    if (_trailing && _trailing != w) _trailing->deleteLater();
    if (_trailingText && _trailingText != w) _trailingText = nullptr;
    _trailing = w;
    if (w) {
        w->setParent(this);
        w->show();
    }
    updateGeometry();
    _layout();
}

void ListTile::setClickable(bool on) {
    _clickable = on;
    // Hover makes Qt repaint on enter and leave, which keeps the layer drawn from underMouse()
    // current.
    setAttribute(Qt::WA_Hover, on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ListTile::setSelected(bool on) {
    _selected = on;
    _syncColors();
    update();
}

void ListTile::_syncColors() {
    const ThemeColors& c = theme().colors;
    _title->setColor(_selected ? c.accent : QColor());
    // The first match wins: disabled, selected, the icon's own colour, then the secondary text
    // colour.
    if (_leadingIcon)
        _leadingIcon->setColor(!isEnabled()              ? c.disabledContent
                               : _selected               ? c.accent
                               : _leadingColor.isValid() ? _leadingColor
                                                         : c.textSecondary);
}

// Width left for the text: at 320, with a leading widget up to 24 wide and nothing trailing, 320 -
// 16 - 24 - (24 + 16) = 240. The floor of 1 keeps the width positive in very narrow tiles.
int ListTile::_textWidth(int w) const {
    int tw = w - _start - _end;
    if (_leading) tw -= std::max(_leadingBox, _leading->sizeHint().width()) + _gap;
    if (_trailing) tw -= _trailing->sizeHint().width() + _gap;
    return std::max(1, tw);
}

int ListTile::heightForWidth(int w) const {
    const int tw = _textWidth(w);
    int content = _title->heightForWidth(tw);
    // isVisibleTo gives the right answer even before the tile itself is shown, when isVisible
    // would be false.
    const bool two = _subtitle->isVisibleTo(this) && !_subtitle->text().isEmpty();
    if (two) content += _subtitle->heightForWidth(tw);
    if (_leading) content = std::max(content, _leading->sizeHint().height());
    if (_trailing) content = std::max(content, _trailing->sizeHint().height());
    const int pad = theme().metrics.listTileMinVerticalPadding;
    // With a padding of 12, content 40 high needs 64: a one-line tile becomes 64 high, a two-line
    // one is raised to 72.
    return std::max(two ? 72 : 56, content + 2 * pad);
}

QSize ListTile::sizeHint() const {
    int w = _start + _end + _title->sizeHint().width();
    if (_leading) w += std::max(_leadingBox, _leading->sizeHint().width()) + _gap;
    if (_trailing) w += _trailing->sizeHint().width() + _gap;
    return QSize(w, heightForWidth(w));
}

QSize ListTile::minimumSizeHint() const {
    // The height is taken at a nominal width of 320, since the minimum width of 40 is all padding
    // and leaves no room for text.
    return QSize(_start + _end, heightForWidth(320));
}

// Works in left-to-right coordinates from the start edge; visualRect mirrors each rectangle in
// right-to-left layouts.
void ListTile::_layout() {
    const QRect all = rect();
    const Qt::LayoutDirection dir = layoutDirection();
    int x = _start;
    const int h = height();
    if (_leading) {
        const QSize s = _leading->sizeHint();
        const int box = std::max(_leadingBox, s.width());
        _leading->setGeometry(QStyle::visualRect(
            dir, all, QRect(x + (box - s.width()) / 2, (h - s.height()) / 2, s.width(), s.height())));
        x += box + _gap;
    }
    int right = width() - _end;
    if (_trailing) {
        const QSize s = _trailing->sizeHint();
        _trailing->setGeometry(QStyle::visualRect(
            dir, all, QRect(right - s.width(), (h - s.height()) / 2, s.width(), s.height())));
        right -= s.width() + _gap;
    }
    // Must agree with _textWidth, or the labels could wrap to more lines than the height allows
    // for.
    const int tw = std::max(1, right - x);
    const int th = _title->heightForWidth(tw);
    const bool two = !_subtitle->text().isEmpty();
    const int sh = two ? _subtitle->heightForWidth(tw) : 0;
    // Title and subtitle are centred as one block: in a height of 72, with parts of 20 and 16, the
    // title starts at 18.
    int y = (h - th - sh) / 2;
    _title->setGeometry(QStyle::visualRect(dir, all, QRect(x, y, tw, th)));
    if (two) _subtitle->setGeometry(QStyle::visualRect(dir, all, QRect(x, y + th, tw, sh)));
}

void ListTile::resizeEvent(QResizeEvent*) {
    _layout();
}

void ListTile::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) _syncColors();
    if (e->type() == QEvent::LayoutDirectionChange) _layout();
    QWidget::changeEvent(e);
}

void ListTile::paintEvent(QPaintEvent*) {
    if (!_clickable) return;
    QPainter p(this);
    ControlState s;
    s.enabled = isEnabled();
    s.hovered = underMouse();
    s.pressed = _pressed;
    s.focused = hasFocus() && _keyboardFocus;
    QPainterPath shape;
    shape.addRect(QRectF(rect()));
    Style::paintStateLayer(p, shape, s, _selected ? theme().colors.accent : theme().colors.text);
}

void ListTile::mousePressEvent(QMouseEvent* e) {
    // Presses not handled here go to QWidget, which ignores them, so they can travel on to the
    // parent.
    if (!_clickable || !isEnabled() || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    update();
}

void ListTile::mouseReleaseEvent(QMouseEvent* e) {
    if (!_pressed) return QWidget::mouseReleaseEvent(e);
    _pressed = false;
    update();
    // The pressed widget keeps the mouse until release, so letting go outside still arrives here
    // and cancels the click.
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void ListTile::keyPressEvent(QKeyEvent* e) {
    if (_clickable && isEnabled() &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ListTile::focusInEvent(QFocusEvent* e) {
    // A click focuses the tile too, but only focus brought by Tab or Shift+Tab shows the focus
    // layer.
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void ListTile::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(e);
}

// ---- Divider ----

Divider::Divider(Qt::Orientation orientation, int indent, int endIndent, QWidget* parent)
    : QWidget(parent), _orientation(orientation), _indent(indent), _endIndent(endIndent) {
    // The line stretches along its own direction, while the size hint of 1 fixes its thickness.
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize Divider::sizeHint() const {
    return _orientation == Qt::Horizontal ? QSize(1, 1) : QSize(1, 1);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = theme().colors.border;
    if (_orientation == Qt::Horizontal) {
        // The indent belongs to the reading start: at width 200 with an indent of 16 the line
        // covers 16 to 199, or 0 to 183 when mirrored.
        const QRect logical(_indent, 0, width() - _indent - _endIndent, 1);
        p.fillRect(QStyle::visualRect(layoutDirection(), rect(), logical), c);
    } else {
        p.fillRect(QRect(0, _indent, 1, height() - _indent - _endIndent), c);
    }
}

} // namespace kestrova::ui
