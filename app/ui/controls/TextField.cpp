/*
 * Draws a form field whose label floats up into the top border, and hosts a real Qt editor inside
 * it as a child widget. The base frame computes the box, places the editor and paints the
 * decoration, while the derived field supplies a QLineEdit or, after a switch, a QPlainTextEdit.
 * Focus events seen by an event filter and text changes both lead to refreshDecoration(), which
 * retargets the float animation and lets the derived field update its placeholder. Positions are
 * worked out left to right and then mirrored for right-to-left layouts.
 */
#include "ui/controls/TextField.h"

#include "ui/Motion.h"
#include "ui/controls/Icons.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>

#include <cmath>

namespace kestrova::ui {

namespace {

constexpr int _fieldPad = 12;      // start and end padding inside the box
constexpr int _iconBox = 48;  // prefix and suffix icon boxes
constexpr int _notchGap = 4;  // space either side of a floating label in the border's gap
constexpr int _helperGap = 4; // between the box and the helper line
constexpr int _floatMs = 167;

const Theme& _theme() {
    return theme();
}

} // namespace

// ---- FieldFrame ----

FieldFrame::FieldFrame(const QString& label, QWidget* parent) : QWidget(parent), _label(label) {
    // Drives the label: 0 means it rests inside the box, 1 that it sits in the top border.
    _float = new Progress(this, 0, _floatMs);
    // With a fixed vertical policy the layout takes the height from sizeHint(), so a change to the
    // label, helper, error or line count must be followed by updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void FieldFrame::setLabel(const QString& label) {
    _label = label;
    setAccessibleName(label);
    updateGeometry();
    // Adding or removing the label changes labelOverhang() and so moves the box, which means the
    // editor has to move with it.
    layoutInput();
    update();
}

void FieldFrame::setHelper(const QString& helper) {
    _helper = helper;
    updateGeometry();
    update();
}

// An empty string clears the error and brings the helper text back. The editor is not laid out
// again because this line sits below the box and cannot move it.
void FieldFrame::setError(const QString& error) {
    _error = error;
    setProperty("kestrovaError", !error.isEmpty());
    updateGeometry();
    update();
}

void FieldFrame::setPrefixIcon(char16_t glyph) {
    _prefix = glyph;
    layoutInput();
    update();
}

// With an empty `onClick` the icon is only decoration, and a press on it focuses the editor like
// the rest of the box.
void FieldFrame::setSuffixIcon(char16_t glyph, std::function<void()> onClick) {
    _suffix = glyph;
    _onSuffix = std::move(onClick);
    layoutInput();
    update();
}

void FieldFrame::setPrefixText(const QString& text) {
    _prefixText = text;
    layoutInput();
    update();
}

void FieldFrame::setSuffixText(const QString& text) {
    _suffixText = text;
    layoutInput();
    update();
}

// The frame becomes the editor's parent, watches its focus events and forwards its own focus to
// it. Since layoutInput() calls the virtual boxHeight(), a subclass must have its editor member
// set before calling this.
void FieldFrame::setInput(QWidget* input) {
    _input = input;
    input->setParent(this);
    input->installEventFilter(this);
    setFocusProxy(input);
    layoutInput();
}

int FieldFrame::boxHeight() const {
    return _theme().metrics.fieldHeight;
}

// The floating label is centred on the box's top edge, so half its line sticks out above. The box
// starts that far down: a line height of 17 gives 9.
int FieldFrame::labelOverhang() const {
    return _label.isEmpty() ? 0 : int(std::ceil(_theme().text.bodySmall.lineHeight / 2));
}

int FieldFrame::helperHeight() const {
    if (_helper.isEmpty() && _error.isEmpty()) return 0;
    return _helperGap + int(std::ceil(_theme().text.bodySmall.lineHeight));
}

QRect FieldFrame::boxRect() const {
    return QRect(0, labelOverhang(), width(), boxHeight());
}

QSize FieldFrame::sizeHint() const {
    return QSize(280, labelOverhang() + boxHeight() + helperHeight());
}

QSize FieldFrame::minimumSizeHint() const {
    return QSize(120, sizeHint().height());
}

bool FieldFrame::inputHasFocus() const {
    return hasFocus() || (_input && _input->hasFocus());
}

// Reserves the same space at each end that paintEvent() fills with icons and texts, so the two
// must change together. For example, a prefix icon and a 20 px prefix text start the editor at 48
// + 20 + 4 = 72.
void FieldFrame::layoutInput() {
    if (!_input) return;
    const QRect box = boxRect();
    int start = _prefix ? _iconBox : _fieldPad;
    if (!_prefixText.isEmpty())
        start += QFontMetrics(_theme().text.bodyMedium.font()).horizontalAdvance(_prefixText) + 4;
    int end = _suffix ? _iconBox : _fieldPad;
    if (!_suffixText.isEmpty())
        end += QFontMetrics(_theme().text.bodyMedium.font()).horizontalAdvance(_suffixText) + 4;
    const int line = int(std::ceil(_theme().text.bodyMedium.lineHeight));
    // A 56 px box leaves 22 px for the editor, but never less than one text line, so a low box
    // cannot cut the text.
    const int inner = std::max(line, box.height() - 2 * 17);
    const QRect logical(start, box.top() + (box.height() - inner) / 2, std::max(0, width() - start - end),
                        inner);
    _input->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
}

// The hook receives the state being animated towards, not the current progress, so the placeholder
// changes at once while the label is still moving.
void FieldFrame::refreshDecoration() {
    const bool floating = inputHasFocus() || isFilled();
    _float->setTarget(floating ? 1.0 : 0.0);
    onFloatChanged(floating);
    update();
}

void FieldFrame::resizeEvent(QResizeEvent*) {
    layoutInput();
}

void FieldFrame::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::LayoutDirectionChange) {
        layoutInput();
        update();
    }
    QWidget::changeEvent(e);
}

bool FieldFrame::eventFilter(QObject* o, QEvent* e) {
    // The filter only observes: the event still reaches the editor.
    if (o == _input && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) refreshDecoration();
    return QWidget::eventFilter(o, e);
}

void FieldFrame::mousePressEvent(QMouseEvent* e) {
    const QRect box = boxRect();
    // This is the rectangle the suffix icon is painted in, mirrored in the same way, so the
    // clickable area follows the icon to the left side in right-to-left layouts.
    const QRect suffixBox = QStyle::visualRect(layoutDirection(), rect(),
                                               QRect(width() - _iconBox, box.top(), _iconBox, box.height()));
    if (_suffix && _onSuffix && isEnabled() && suffixBox.contains(e->position().toPoint())) {
        _onSuffix();
        return;
    }
    if (_input && isEnabled()) _input->setFocus(Qt::MouseFocusReason);
    onBoxClicked();
}

// Paint order: box and border (with the gap), icons, suffix text, label, helper or error line.
void FieldFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors& c = _theme().colors;
    const TextRoles& r = _theme().text;
    const QRect box = boxRect();
    const Qt::LayoutDirection dir = layoutDirection();
    const bool rtl = dir == Qt::RightToLeft;
    const qreal t = _float->value();

    const TextStyle resting = r.bodyMedium;
    const TextStyle floating = r.bodySmall.withWeight(600);
    QFont floatFont = floating.font();
    const qreal floatWidth = _label.isEmpty() ? 0 : QFontMetricsF(floatFont).horizontalAdvance(_label);

    Style::FieldBox fb;
    fb.rect = QRectF(box);
    fb.state.enabled = isEnabled();
    fb.state.focused = inputHasFocus();
    fb.state.error = hasError();
    // The gap opens along with the label. A 60 px label at t = 0.5 gives (60 + 8) * 0.5 = 34 px,
    // starting at 8 so that 4 px stay free before the floated text at 12.
    if (t > 0 && floatWidth > 0) {
        fb.notchStart = _fieldPad - _notchGap;
        fb.notchWidth = (floatWidth + 2 * _notchGap) * t;
    }
    Style::paintFieldBox(p, fb, dir);

    const QColor iconColor = isEnabled() ? c.textSecondary : c.disabledContent;
    // Mirrors a rectangle across the widget's width: in a 300 px field, 0..48 becomes 252..300.
    auto visual = [&](const QRectF& logical) {
        return rtl ? QRectF(width() - logical.right(), logical.top(), logical.width(), logical.height())
                   : logical;
    };
    const int iconPx = _theme().metrics.iconSize;
    if (_prefix)
        paintIcon(p, visual(QRectF(0, box.top(), _iconBox, box.height())), _prefix, iconPx, iconColor,
                  rtl && isDirectional(_prefix));
    if (_suffix)
        paintIcon(p, visual(QRectF(width() - _iconBox, box.top(), _iconBox, box.height())), _suffix, iconPx,
                  hasError() && isEnabled() ? c.error : iconColor, rtl && isDirectional(_suffix));
    if (!_prefixText.isEmpty()) {
        const QFont f = resting.font();
        const qreal w = QFontMetricsF(f).horizontalAdvance(_prefixText);
        const qreal start = _prefix ? _iconBox : _fieldPad;
        p.setFont(f);
        p.setPen(iconColor);
        p.drawText(visual(QRectF(start, box.top(), w + 1, box.height())), Qt::AlignVCenter | Qt::AlignLeft,
                   _prefixText);
    }
    if (!_suffixText.isEmpty()) {
        const QFont f = resting.font();
        const qreal w = QFontMetricsF(f).horizontalAdvance(_suffixText);
        const qreal end = _suffix ? _iconBox : _fieldPad;
        p.setFont(f);
        p.setPen(iconColor);
        p.drawText(visual(QRectF(width() - end - w, box.top(), w + 1, box.height())),
                   Qt::AlignVCenter | Qt::AlignLeft, _suffixText);
    }

    if (!_label.isEmpty()) {
        // The label moves from the box's middle (bodyMedium, secondary) to the border's gap
        // (bodySmall 600, accent), scaling on the way.
        const qreal restX = _prefix ? _iconBox : _fieldPad;
        // A prefix icon pushes only the resting label inwards. With one, x runs from 48 at rest
        // through 30 halfway to 12 when floated.
        const qreal x = restX + (_fieldPad - restX) * t;
        const qreal restCentre = box.center().y() + 0.5;
        const qreal floatCentre = box.top();
        const qreal centre = restCentre + (floatCentre - restCentre) * t;
        QColor color;
        if (!isEnabled())
            color = c.disabledContent;
        else if (t >= 1)
            color = c.accent;
        else if (t <= 0)
            color = c.textSecondary;
        else
            color = blend(c.textSecondary, withAlpha(c.accent, int(255 * t)));
        // The font switches halfway, and k scales whichever is in use to the interpolated size, so
        // the size does not jump. With sizes 14 and 12, t = 0.5 needs 13, so the smaller font is
        // drawn at 13 / 12.
        const QFont f = t < 0.5 ? resting.font() : floatFont;
        const QFontMetricsF fm(f);
        const qreal natural = t < 0.5 ? resting.size : floating.size;
        const qreal k = (resting.size + (floating.size - resting.size) * t) / natural;
        const qreal w = fm.horizontalAdvance(_label);
        p.save();
        p.setFont(f);
        p.setPen(color);
        // The painter's origin becomes the label's left edge, so right-to-left subtracts the
        // scaled width from the mirrored start.
        const qreal lx = rtl ? width() - x - w * k : x;
        p.translate(lx, centre);
        p.scale(k, k);
        // Text is measured before scaling, so the available width is divided by k.
        const qreal maxW = std::max<qreal>(0, (width() - x - _fieldPad) / k);
        const QString shown = fm.elidedText(_label, Qt::ElideRight, maxW);
        // This baseline centres the text on the origin: ascent 10 and descent 4 give 3, so it
        // spans -7 to 7. In right-to-left an elided label is shifted by the width it lost, keeping
        // its start at the right edge.
        p.drawText(QPointF(rtl ? w - fm.horizontalAdvance(shown) : 0, (fm.ascent() - fm.descent()) / 2),
                   shown);
        p.restore();
    }

    const QString below = hasError() ? _error : _helper;
    if (!below.isEmpty()) {
        const TextStyle role = r.bodySmall;
        const QFont f = role.font();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(!isEnabled() ? c.disabledContent : hasError() ? c.error : role.color);
        // QRect::bottom() is the last row inside the box, hence the + 1.
        const qreal top = box.bottom() + 1 + _helperGap;
        // Splits the line height in the ratio of ascent to descent: 16 with ascent 12 and descent
        // 4 puts the baseline 12 below the top.
        const qreal baseline = top + role.lineHeight * fm.ascent() / (fm.ascent() + fm.descent());
        const QString shown = fm.elidedText(below, Qt::ElideRight, std::max(0, width() - 2 * _fieldPad));
        const qreal w = fm.horizontalAdvance(shown);
        p.drawText(QPointF(rtl ? width() - _fieldPad - w : _fieldPad, baseline), shown);
    }
}

// ---- TextField ----

TextField::TextField(const QString& label, QWidget* parent) : FieldFrame(label, parent) {
    _line = new QLineEdit;
    _line->setFrame(false);
    _line->setFont(theme().text.bodyMedium.font());
    _line->setAttribute(Qt::WA_MacShowFocusRect, false);
    _line->setTextMargins(0, 0, 0, 0);
    // A transparent base lets the box fill painted by the frame show through the editor.
    QPalette pal = _line->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    _line->setPalette(pal);
    setInput(_line);
    connect(_line, &QLineEdit::textChanged, this, [this](const QString& t) {
        refreshDecoration();
        emit textChanged(t);
    });
    connect(_line, &QLineEdit::returnPressed, this, [this] { emit submitted(); });
}

// Replaces the single-line editor for good; later calls only change the limits. These are forced
// into order, so (3, 2) becomes 3..3. Text and hint carry over, but setReadOnly() acts on the
// editor present at the time, so call it after this.
void TextField::setMultiLine(int minLines, int maxLines) {
    _minLines = std::max(1, minLines);
    _maxLines = std::max(_minLines, maxLines);
    if (_area) {
        updateGeometry();
        return;
    }
    const QString text = _line ? _line->text() : QString();
    delete _line;
    // text(), setText() and setReadOnly() choose the editor by whether this pointer is null.
    _line = nullptr;
    _area = new QPlainTextEdit;
    _area->setFrameShape(QFrame::NoFrame);
    _area->setFont(theme().text.bodyMedium.font());
    _area->document()->setDocumentMargin(0);
    _area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _area->setTabChangesFocus(true);
    QPalette pal = _area->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    _area->setPalette(pal);
    _area->viewport()->setAutoFillBackground(false);
    // Filled before the signal is connected, so moving the text over does not emit textChanged().
    _area->setPlainText(text);
    setInput(_area);
    connect(_area, &QPlainTextEdit::textChanged, this, [this] {
        refreshDecoration();
        updateGeometry();
        // boxHeight() already reflects the new line count, so the editor is resized without
        // waiting for the parent layout.
        layoutInput();
        emit textChanged(_area->toPlainText());
    });
    updateGeometry();
    _syncHint();
}

int TextField::boxHeight() const {
    if (!_area) return FieldFrame::boxHeight();
    const int lineH = QFontMetrics(theme().text.bodyMedium.font()).lineSpacing();
    // A QPlainTextEdit document reports its height in lines, not pixels, with wrapped lines
    // counted. Three lines within limits 2..5 at 20 px spacing give 34 + 60 = 94; beyond the
    // maximum the box stops growing and the text scrolls.
    const int lines = std::clamp(int(std::ceil(_area->document()->size().height())), _minLines, _maxLines);
    return 2 * 17 + lines * lineH;
}

void TextField::setText(const QString& text) {
    if (_line)
        _line->setText(text);
    else
        _area->setPlainText(text);
    refreshDecoration();
}

QString TextField::text() const {
    return _line ? _line->text() : _area->toPlainText();
}

void TextField::setHint(const QString& hint) {
    _hint = hint;
    _syncHint();
}

void TextField::setReadOnly(bool on) {
    if (_line)
        _line->setReadOnly(on);
    else
        _area->setReadOnly(on);
}

void TextField::setPassword(bool on) {
    // Has no effect in multi-line mode, as QPlainTextEdit has no echo mode.
    if (_line) _line->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

bool TextField::isFilled() const {
    return !text().isEmpty();
}

void TextField::onFloatChanged(bool) {
    _syncHint();
}

void TextField::onBoxClicked() {}

// A resting label occupies the place where the placeholder would appear, so showing both would
// overlap them.
void TextField::_syncHint() {
    // The hint shows only while the label is out of the way (floating) or when there is none.
    const bool show = label().isEmpty() || inputHasFocus() || isFilled();
    const QString hint = show ? _hint : QString();
    if (_line)
        _line->setPlaceholderText(hint);
    else if (_area)
        _area->setPlaceholderText(hint);
}

} // namespace kestrova::ui
