/*
 * Draws selectable chips and sets them in wrapping rows, either as filters with an optional count
 * or as tabs. A click only reports the chosen value or index to the owner. The marked chip changes
 * when the owner calls setSelected or setIndex, which pass the state on to the buttons without
 * calling back. Each button then gives its fill and outline transitions new target colours and
 * paints from their current values.
 */
#include "shell/kit/Chips.h"

#include "ui/FlowLayout.h"
#include "ui/Motion.h"
#include "ui/controls/Style.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

namespace {

// The kit's texts with a stated size keep the body text's line spacing (22 for 16).
TextStyle _text(int px, int weight, const QColor& color) {
    // A size of 14 gives a line of 19.25.
    return TextStyle{px, px * 22 / 16.0, weight, color, {}};
}

bool _isKeyboardReason(Qt::FocusReason r) {
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
}

// Used both for measuring and for painting, so the gap counted in the size hint is the one left
// between label and suffix.
const QString _countGap = QStringLiteral("  ");

} // namespace

// ---- ChipButton ----

ChipButton::ChipButton(const QString& label, const Look& look, bool selected, QWidget* parent)
    : QAbstractButton(parent), _look(look), _selected(selected) {
    setText(label);
    setAccessibleName(label);
    // Makes Qt repaint the chip as the mouse enters and leaves, which the hover state read in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const ThemeColors& c = theme().colors;
    // Both transitions start at the colour of the initial state, so a chip created selected does
    // not fade in from the unselected look. A selected chip has the same target for outline and
    // fill, which hides its border.
    _fill = new ui::ColorTransition(this, selected ? c.selectedBackground : c.surface);
    _outline = new ui::ColorTransition(this, selected ? c.selectedBackground : c.border);
}

void ChipButton::setSelected(bool on) {
    // The rows call this on every chip for each change, so chips whose state stays the same stop
    // here and keep their transitions as they are.
    if (_selected == on) return;
    _selected = on;
    _retarget();
    // The selected label and suffix have styles of their own, which may be wider or narrower, so
    // the layout has to ask for the size again.
    updateGeometry();
    update();
}

void ChipButton::setSuffix(const QString& suffix) {
    _suffix = suffix;
    updateGeometry();
    update();
}

QString ChipButton::_suffixText() const {
    return _suffix.isEmpty() ? QString() : _countGap + _suffix;
}

void ChipButton::_retarget() {
    const ThemeColors& c = theme().colors;
    _fill->setTarget(_selected ? c.selectedBackground : c.surface);
    _outline->setTarget(_selected ? c.selectedBackground : c.border);
}

QSize ChipButton::sizeHint() const {
    const QFontMetricsF fm(_labelStyle().font());
    qreal w = fm.horizontalAdvance(text());
    if (!_suffix.isEmpty()) w += QFontMetricsF(_suffixStyle().font()).horizontalAdvance(_suffixText());
    // A look with a height uses it as it is. Otherwise the line height is added to the padding:
    // the tabs get 10 + 19 + 10 = 39, with 19.25 rounded to 19.
    const int h = _look.height > 0 ? _look.height
                                   : _look.padding.top() + int(std::lround(_labelStyle().lineHeight)) +
                                         _look.padding.bottom();
    // The text width is rounded up, since losing a fraction of a pixel would make paintEvent cut
    // the label: 50.3 becomes 51, or 75 with two pads of 12.
    return QSize(int(std::ceil(w)) + _look.padding.left() + _look.padding.right(), h);
}

void ChipButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(e);
}

void ChipButton::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isKeyboardReason(e->reason());
    QAbstractButton::focusInEvent(e);
}

void ChipButton::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

void ChipButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors& c = theme().colors;
    const qreal radius = theme().metrics.controlRadius;
    const bool enabled = isEnabled();
    const QRectF r(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, _fill->value());
    ui::ControlState s;
    s.enabled = enabled;
    s.hovered = underMouse();
    s.pressed = isDown();
    // Clicking also gives the chip focus, so the mark is limited to focus that came from the
    // keyboard.
    s.focused = hasFocus() && _keyboardFocus;
    ui::Style::paintStateLayer(p, shape, s, _selected ? c.accent : c.text);
    p.setPen(QPen(enabled ? _outline->value() : c.disabledContainer, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    // The label, then the suffix, centred in the box (the box is the content's width unless stretched).
    const TextStyle& ls = _labelStyle();
    const TextStyle& ss = _suffixStyle();
    const QFont lf = ls.font(), sf = ss.font();
    const QFontMetricsF lfm(lf), sfm(sf);
    // The suffix is drawn apart from its two spaces, kept as an advance: a run that starts with
    // spaces would carry them to its other end in right-to-left text.
    const qreal gapW = _suffix.isEmpty() ? 0 : sfm.horizontalAdvance(_countGap);
    const qreal available = std::max<qreal>(0, width() - _look.padding.left() - _look.padding.right());
    const qreal countW = _suffix.isEmpty() ? 0 : sfm.horizontalAdvance(_suffix);
    const qreal suffixW = gapW + countW;
    // The suffix keeps its full width and the label gives way: with 100 available and a suffix of
    // 30 including its gap, the label is cut at 70.
    const QString label = lfm.elidedText(text(), Qt::ElideRight, std::max<qreal>(0, available - suffixW));
    const qreal labelW = lfm.horizontalAdvance(label);
    const qreal total = labelW + suffixW;
    // With a padding of 12, 100 available and 60 of text, drawing starts at 32. Text wider than
    // the space starts at the padding instead of running out to the left.
    const qreal start = _look.padding.left() + std::max<qreal>(0, (available - total) / 2);
    const qreal top = _look.height > 0 ? 0 : _look.padding.top();
    const qreal boxH = _look.height > 0 ? height() : height() - _look.padding.top() - _look.padding.bottom();
    // Both runs share the label's baseline.
    const qreal baseline = top + (boxH - (lfm.ascent() + lfm.descent())) / 2 + lfm.ascent();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor disabled = c.disabledContent;
    p.setFont(lf);
    p.setPen(enabled ? ls.color : disabled);
    // Right-to-left mirrors each run by its own width: in a chip 124 wide, a label of 40 starting
    // at 32 moves to 52.
    p.drawText(QPointF(rtl ? width() - start - labelW : start, baseline), label);
    if (!_suffix.isEmpty()) {
        p.setFont(sf);
        p.setPen(enabled ? ss.color : disabled);
        const qreal x = start + labelW + gapW;
        // Continuing that chip with a gap of 8 and a count of 12, the count lies at 80, or
        // mirrored at 32. It then ends at 44, again 8 pixels from the label.
        p.drawText(QPointF(rtl ? width() - x - countW : x, baseline), _suffix);
    }
}

// ---- FilterChips ----

FilterChips::FilterChips(QList<FilterOption> options, const QVariant& selected,
                         std::function<void(const QVariant&)> onSelected, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _selected(selected), _onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("filterChips"));
    const ThemeColors& c = theme().colors;
    ChipButton::Look look;
    // 8 of chip padding and 4 of label padding either side; 11.5 above and below a 19.25 line.
    look.padding = QMargins(12, 0, 12, 0);
    // 23 + 19.25 is 42.25, rounded to 42.
    look.height = int(std::lround(2 * 11.5 + 14 * 22 / 16.0));
    look.label = _text(14, 600, c.text);
    look.selectedLabel = _text(14, 600, c.accent);
    look.suffix = _text(14, 500, c.textSecondary);
    look.selectedSuffix = _text(14, 500, c.accent);
    auto* flow = new ui::FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The loop reads the member because the parameter has been moved from by now. Chips are
    // appended in the order of the options, and setSelected depends on both lists sharing their
    // indexes.
    for (int i = 0; i < _options.size(); ++i) {
        const FilterOption& o = _options[i];
        auto* chip = new ChipButton(o.label, look, o.value == _selected, this);
        chip->setObjectName(QStringLiteral("filterChip%1").arg(i));
        if (o.count) chip->setSuffix(QString::number(*o.count));
        const QVariant value = o.value;
        QObject::connect(chip, &QAbstractButton::clicked, this, [this, value] {
            auto call = _onSelected; // the owner may rebuild the chips from inside
            if (call) call(value);
        });
        flow->addWidget(chip);
        _chips.append(chip);
    }
}

// A value that matches no option leaves every chip unselected, and options with equal values are
// marked together.
void FilterChips::setSelected(const QVariant& value) {
    _selected = value;
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(_options[i].value == value);
}

// ---- ChipTabs ----

ChipTabs::ChipTabs(QStringList labels, int index, std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), _index(index), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("chipTabs"));
    const ThemeColors& c = theme().colors;
    ChipButton::Look look;
    look.padding = QMargins(16, 10, 16, 10);
    look.label = _text(14, 600, c.text);
    look.selectedLabel = _text(14, 600, c.accent);
    auto* flow = new ui::FlowLayout(this, 8, 0);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* tab = new ChipButton(labels[i], look, i == index, this);
        tab->setObjectName(QStringLiteral("chipTab%1").arg(i));
        QObject::connect(tab, &QAbstractButton::clicked, this, [this, i] {
            // The call goes through a copy because the owner may delete these tabs from inside it,
            // which would destroy the member while it is still running.
            auto call = _onChanged;
            if (call) call(i);
        });
        flow->addWidget(tab);
        _tabs.append(tab);
    }
}

// An index outside the list, such as -1, leaves no tab selected.
void ChipTabs::setIndex(int index) {
    _index = index;
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setSelected(i == index);
}

} // namespace kestrova
