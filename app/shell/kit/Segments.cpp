/*
 * Draws segmented choices from one kind of button and two containers that arrange it. The
 * containers paint a shared frame behind their buttons and recolour them from the stored selection
 * through _style(). A click changes no selection here: it only calls the owner's callback, and the
 * highlight moves when the owner calls setIndex() or setGrid(). Those setters do not call back, so
 * the owner can use them inside the callback without a loop.
 */
#include "shell/kit/Segments.h"

#include "ui/Motion.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Style.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

namespace {

// The line height keeps a 22 to 16 ratio: 14 * 22 / 16.0 = 19.25. Dividing by the integer 16 would
// cut it to 19.
TextStyle _segmentText14(int weight, const QColor& color) {
    return TextStyle{14, 14 * 22 / 16.0, weight, color, {}};
}

// Tells focus reached by keyboard from focus given by a click, by code or by the window becoming
// active again; only the first kind is highlighted.
bool _isSegmentKeyboardReason(Qt::FocusReason r) {
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
}

// Icons of the view switch (code points of the embedded icon font).
constexpr char16_t _gridGlyph = 0xe9b0; // grid_view
constexpr char16_t _listGlyph = 0xe8ef; // view_list

// The frame behind segments: 40 high, white, 1-pixel border, radius 8; the segments sit inside the
// border and 3 more pixels of spacing.
constexpr int _frameHeight = 40;
// Leaves segments a height of 40 - 2 * 4 = 32.
constexpr int _frameInset = 1 + 3;
constexpr int _segmentRadius = 6;

// Must run inside the paint event of `w`. Child widgets are painted after their parent, so the
// segments land on top of this frame.
void _paintFrame(QWidget* w) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = theme().colors;
    const qreal radius = theme().metrics.controlRadius;
    const QRectF r(w->rect());
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, c.surface);
    p.setPen(QPen(w->isEnabled() ? c.border : c.disabledContainer, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

// A disabled box keeps a white or clear fill and greys a coloured one, as disabled buttons do.
QColor _disabledFill(const QColor& fill) {
    if (fill.alpha() == 0 || fill == theme().colors.surface) return fill;
    return theme().colors.disabledContainer;
}

} // namespace

// ---- BoxButton ----

BoxButton::BoxButton(QWidget* parent) : QAbstractButton(parent), _style(_segmentText14(600, {})) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    _fill = new ui::ColorTransition(this, Qt::transparent);
    _content = theme().colors.text;
}

void BoxButton::setRadius(qreal radius) {
    _radius = radius;
    update();
}

void BoxButton::setColors(const QColor& fill, const QColor& outline, const QColor& content) {
    _fill->setTarget(fill);
    _outlineColor = outline;
    _content = content;
    update();
}

// Gives the colour the fill is heading for, not the one on screen: it is right immediately after
// setColors(), while painting uses the moving value().
QColor BoxButton::fill() const {
    return _fill->target();
}

void BoxButton::setTextStyle(const TextStyle& style) {
    _style = style;
    updateGeometry();
    update();
}

// A non-zero glyph takes the place of the text in both the size hints and the painting; setting 0
// brings the text back.
void BoxButton::setGlyph(char16_t glyph, int px) {
    _glyph = glyph;
    _glyphPx = px;
    updateGeometry();
    update();
}

void BoxButton::setInteractive(bool on) {
    _interactive = on;
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QSize BoxButton::sizeHint() const {
    if (_glyph) return QSize(_glyphPx + 16, _glyphPx + 16);
    const QFontMetricsF fm(_style.font());
    // The 24 extra pixels exceed the 16 that painting holds back, so a label at its hinted width
    // is never cut.
    return QSize(int(std::ceil(fm.horizontalAdvance(text()))) + 24, int(std::ceil(_style.lineHeight)) + 12);
}

QSize BoxButton::minimumSizeHint() const {
    // A text box may shrink to any width because its label is elided; a glyph cannot be cut, so it
    // keeps its full size.
    return _glyph ? sizeHint() : QSize(0, sizeHint().height());
}

void BoxButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(e);
}

void BoxButton::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isSegmentKeyboardReason(e->reason());
    QAbstractButton::focusInEvent(e);
}

void BoxButton::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

void BoxButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors& c = theme().colors;
    const bool enabled = isEnabled();
    const QRectF r(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, _radius, _radius);
    p.fillPath(shape, enabled ? _fill->value() : _disabledFill(_fill->value()));
    if (_interactive) {
        ui::ControlState s;
        s.enabled = enabled;
        s.hovered = underMouse();
        s.pressed = isDown();
        s.focused = hasFocus() && _keyboardFocus;
        // Over a dark fill the layer is light, as on the theme's filled buttons.
        const QColor fill = _fill->value();
        // The alpha test comes first because a transparent colour is stored as black and would
        // count as dark. By lightness, #2563EB is about 0.53 and gets the light layer, #EAF0FF
        // about 0.96 and gets the dark one.
        const bool dark = fill.alpha() > 0 && fill.lightnessF() < 0.6;
        ui::Style::paintStateLayer(p, shape, s, dark ? c.onAccent : c.text);
    }
    if (_outlineColor.isValid()) {
        p.setPen(QPen(enabled ? _outlineColor : c.disabledContainer, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), _radius - 0.5, _radius - 0.5);
    }
    const QColor fg = enabled ? _content : c.disabledContent;
    if (_glyph) {
        const bool mirrored = layoutDirection() == Qt::RightToLeft && ui::isDirectional(_glyph);
        const QRectF box((width() - _glyphPx) / 2.0, (height() - _glyphPx) / 2.0, _glyphPx, _glyphPx);
        ui::paintIcon(p, box, _glyph, _glyphPx, fg, mirrored);
        return;
    }
    const QFont f = _style.font();
    const QFontMetricsF fm(f);
    // Keeps 8 pixels free on each side; the lower bound stops a box narrower than 16 from asking
    // for a negative width.
    const QString shown = fm.elidedText(text(), Qt::ElideRight, std::max(0, width() - 16));
    p.setFont(f);
    p.setPen(fg);
    p.drawText(r, Qt::AlignCenter, shown);
}

// ---- SegmentTabs ----

SegmentTabs::SegmentTabs(QStringList labels, int index, std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), _labels(std::move(labels)), _index(index), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("segmentTabs"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(_frameInset, _frameInset, _frameInset, _frameInset);
    row->setSpacing(0);
    for (int i = 0; i < _labels.size(); ++i) {
        auto* seg = new BoxButton(this);
        seg->setObjectName(QStringLiteral("segment%1").arg(i));
        seg->setText(_labels[i]);
        seg->setAccessibleName(_labels[i]);
        seg->setRadius(_segmentRadius);
        // Ignored: every segment gets the same share whatever its label's length.
        seg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        seg->setFixedHeight(_frameHeight - 2 * _frameInset);
        QObject::connect(seg, &QAbstractButton::clicked, this, [this, i] {
            auto call = _onChanged; // the owner may rebuild the control from inside
            if (call) call(i);
        });
        row->addWidget(seg, 1);
        _segments.append(seg);
    }
    // Runs last, as it colours the segments already in the list.
    _style();
}

// An index outside the list is accepted and simply leaves no segment highlighted.
void SegmentTabs::setIndex(int index) {
    _index = index;
    _style();
}

void SegmentTabs::_style() {
    const ThemeColors& c = theme().colors;
    for (int i = 0; i < _segments.size(); ++i) {
        const bool on = i == _index;
        _segments[i]->setColors(on ? c.selectedBackground : QColor(Qt::transparent), {},
                                on ? c.accent : c.text);
    }
}

QSize SegmentTabs::sizeHint() const {
    int widest = 0;
    for (BoxButton* seg : _segments)
        widest = std::max(widest, seg->sizeHint().width());
    // Equal segments must all fit the longest label: hints of 60, 80 and 70 give 8 + 3 * 80 = 248.
    return QSize(2 * _frameInset + widest * int(_segments.size()), _frameHeight);
}

QSize SegmentTabs::minimumSizeHint() const {
    // Counts 24 pixels a segment, the padding without any label, so three segments can shrink to 8
    // + 72 = 80.
    return QSize(2 * _frameInset + 24 * int(_segments.size()), _frameHeight);
}

void SegmentTabs::paintEvent(QPaintEvent*) {
    _paintFrame(this);
}

// ---- ViewSwitch ----

ViewSwitch::ViewSwitch(bool grid, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), _grid(grid), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("viewSwitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(_frameInset, _frameInset, _frameInset, _frameInset);
    row->setSpacing(2);
    auto make = [this, row](const char* name, char16_t glyph, bool value) {
        auto* seg = new BoxButton(this);
        seg->setObjectName(QLatin1String(name));
        seg->setGlyph(glyph, 18);
        seg->setRadius(_segmentRadius);
        // With the insets and the gap the whole switch comes to 4 + 38 + 2 + 38 + 4 = 86 wide and
        // 4 + 32 + 4 = 40 high.
        seg->setFixedSize(38, 32);
        QObject::connect(seg, &QAbstractButton::clicked, this, [this, value] {
            // The copy keeps the callable alive while it runs, even if the owner deletes this
            // switch from inside it; no member is touched after the call.
            auto call = _onChanged;
            if (call) call(value);
        });
        row->addWidget(seg);
        return seg;
    };
    _gridButton = make("viewSwitchGrid", _gridGlyph, true);
    _listButton = make("viewSwitchList", _listGlyph, false);
    // Both button pointers must be set before this call, which uses them without a check.
    _style();
}

void ViewSwitch::setGrid(bool grid) {
    _grid = grid;
    _style();
}

void ViewSwitch::_style() {
    const ThemeColors& c = theme().colors;
    auto paint = [&](BoxButton* seg, bool active) {
        seg->setColors(active ? c.accent : QColor(Qt::transparent), {}, active ? c.onAccent : c.text);
    };
    paint(_gridButton, _grid);
    paint(_listButton, !_grid);
}

void ViewSwitch::paintEvent(QPaintEvent*) {
    _paintFrame(this);
}

} // namespace kestrova
