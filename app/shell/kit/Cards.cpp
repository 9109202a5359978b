/*
 * Arranges and paints the parts of a desktop card page: the split of list and side, the scrolling
 * side panel, and the titles, buttons, value rows and figures inside it. Rows of a single line
 * leave their geometry to Qt layouts. InfoRow and FieldFact compute their boxes from a width
 * instead, and use the same function to report a height and to place their labels, so the two
 * cannot drift apart. Label styles are read from the theme in the constructors, whereas the
 * buttons read it at each paint.
 */
#include "shell/kit/Cards.h"

#include "core/Theme.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Style.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace kestrova {

namespace {

// The card's buttons: 44 high, the label cut with an ellipsis instead of widening the button, and
// the outlined one drawn with an accent outline.
class CardButton : public ui::Button {
public:
    CardButton(const QString& text, ui::ButtonVariant variant) : ui::Button(text, variant) {
        setObjectName(variant == ui::ButtonVariant::Filled ? QStringLiteral("cardPrimary")
                                                            : QStringLiteral("cardSecondary"));
        // With the width ignored, a long label cannot claim space from a layout; the text is cut
        // at paint time to whatever width the button is given.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        return QSize(ui::Button::sizeHint().width(), CardActions::buttonHeight);
    }
    // The minimum is the two pads alone, 48 pixels, at which the label has no room left. The paint
    // code clamps the text width at 0 for anything narrower.
    QSize minimumSizeHint() const override { return QSize(2 * _pad, CardActions::buttonHeight); }

protected:
    // Box model: 44 high, radius 8; [24 pad][label, labelLarge, one line cut with an ellipsis][24
    // pad], centred. Filled: the accent fill; outlined: a 1-pixel accent outline and accent label.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const ThemeColors& c = theme().colors;
        ui::ControlState s;
        s.enabled = isEnabled();
        s.hovered = underMouse() && !isBusy();
        s.pressed = isDown();
        // Focus is shown only when it arrived by Tab, Backtab or a shortcut, so clicking the
        // button with the mouse leaves no focus mark.
        s.focused = hasFocus() && _keyboard;
        const QRectF r(rect());
        if (variant() == ui::ButtonVariant::Outlined) {
            const qreal radius = theme().metrics.controlRadius;
            QPainterPath shape;
            shape.addRoundedRect(r, radius, radius);
            ui::Style::paintStateLayer(p, shape, s, c.accent);
            p.setPen(QPen(s.enabled ? c.accent : c.disabledContainer, 1));
            p.setBrush(Qt::NoBrush);
            // A 1-pixel pen is centred on its path, so the path is moved in by half a pixel to
            // keep the whole stroke inside the widget. The radius shrinks by the same half to stay
            // concentric with the state layer's shape.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        } else {
            ui::Style::paintButtonBox(p, r, variant(), s);
        }
        if (isBusy()) return; // the spinner stands in for the label
        const QFont f = theme().text.labelLarge.font();
        const QFontMetricsF fm(f);
        // The label gets the width between the pads: a button 120 wide leaves 72 pixels, and a
        // longer text ends in an ellipsis.
        const QString shown = fm.elidedText(text(), Qt::ElideRight, std::max(0, width() - 2 * _pad));
        p.setFont(f);
        p.setPen(ui::Style::buttonForeground(variant(), s));
        p.setLayoutDirection(layoutDirection());
        p.drawText(r.adjusted(_pad, 0, -_pad, 0), Qt::AlignCenter, shown);
    }
    void focusInEvent(QFocusEvent* e) override {
        const Qt::FocusReason why = e->reason();
        _keyboard = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason;
        ui::Button::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        _keyboard = false;
        ui::Button::focusOutEvent(e);
    }

private:
    static constexpr int _pad = 24;
    bool _keyboard = false;
};

// The callback is copied into the connection, so the button does not depend on the action
// outliving the constructor that passed it. An empty callback disables the button and is never
// connected, because calling an empty std::function would throw.
ui::Button* _cardButton(const CardAction& action, ui::ButtonVariant variant, QWidget* parent) {
    auto* b = new CardButton(action.label, variant);
    b->setParent(parent);
    b->setEnabled(bool(action.onPressed));
    if (action.onPressed) QObject::connect(b, &QPushButton::clicked, b, [fn = action.onPressed] { fn(); });
    return b;
}

TextStyle _style(int size, qreal lineHeight, int weight, const QColor& color) {
    return TextStyle{size, lineHeight, weight, color, {}};
}

// An invalid colour, which is what the default argument of the rows gives, means the theme's text
// colour.
QColor _valueColor(const QColor& given) {
    return given.isValid() ? given : theme().colors.text;
}

// Where a Label paints the baseline of its first line, from its top.
qreal _baseline(const ui::Label* l) {
    const QFontMetricsF fm(l->textStyle().font());
    // The line height is divided in the proportion of the font's ascent to its descent: a line of
    // 18 with ascent 15 and descent 5 has its baseline at 13.5.
    return l->textStyle().lineHeight * fm.ascent() / (fm.ascent() + fm.descent());
}

} // namespace

// ---- PcSplit ----

PcSplit::PcSplit(QWidget* list, QWidget* side, int sideWidth, QWidget* parent)
    : QWidget(parent), _list(list), _side(side), _sideWidth(sideWidth) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    // Only the list has a stretch factor, so it takes up all the width that changes while the side
    // stays at its fixed width. Either widget may be null and is then left out of the row.
    if (list) row->addWidget(list, 1);
    if (side) {
        side->setFixedWidth(sideWidth);
        row->addWidget(side, 0);
    }
}

int PcSplit::neededWidth() const {
    const int list = listNeedsWidth(_list);
    // Zero or less from the list means there is no width to ask for, so the margins and the side
    // are not added either.
    if (list <= 0) return 0;
    // A list needing 700 beside a side of 380 gives 16 + 700 + 16 + 380 + 16 = 1128, or 732 when
    // the side is hidden. isVisibleTo asks whether the side would show if this widget did, so the
    // answer is already right before the page is shown.
    return 16 + list + (_side && _side->isVisibleTo(this) ? 16 + _sideWidth : 0) + 16;
}

// ---- SideCard ----

SideCard::SideCard(QList<QWidget*> children, QWidget* footer, QWidget* parent) : Panel(nullptr, {}, {}, parent) {
    // The base panel starts without a child because the content is put together here; setChild
    // hands it over once it is complete.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _column = new ui::ScrollColumn;
    _column->setObjectName(QStringLiteral("sideCardColumn"));
    _column->setContentMargins(24, 24, 24, 12);
    for (QWidget* child : children)
        _column->addWidget(child);
    // The column takes the stretch and the footer below has none, so a short card scrolls its
    // children while the footer keeps its height and place.
    col->addWidget(_column, 1);
    if (footer) {
        auto* foot = new QWidget;
        foot->setObjectName(QStringLiteral("sideCardFooter"));
        auto* fl = new QVBoxLayout(foot);
        fl->setContentsMargins(24, 8, 24, 24);
        fl->setSpacing(0);
        fl->addWidget(footer);
        col->addWidget(foot, 0);
        _footer = footer;
    }
    setChild(content);
}

// ---- CardTitle ----

CardTitle::CardTitle(const QString& title, QWidget* parent) : QWidget(parent) {
    _label = new ui::Label(title, theme().text.titleMedium.withWeight(700), this);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QString CardTitle::text() const {
    return _label->text();
}

int CardTitle::heightForWidth(int w) const {
    // These margins have to match resizeEvent, which starts the label at 8 and gives it the height
    // less 16. If they differ, the last line of a wrapped title no longer fits.
    return 8 + _label->heightForWidth(w) + 8;
}

QSize CardTitle::sizeHint() const {
    const int w = _label->sizeHint().width();
    return QSize(w, heightForWidth(w));
}

QSize CardTitle::minimumSizeHint() const {
    // A minimum width of 0 lets the title wrap in a narrow card instead of holding the card open
    // at the width of its text.
    return QSize(0, 8 + _label->minimumSizeHint().height() + 8);
}

void CardTitle::resizeEvent(QResizeEvent*) {
    _label->setGeometry(0, 8, width(), std::max(0, height() - 16));
}

// ---- CardActions ----

CardActions::CardActions(std::optional<CardAction> secondary, CardAction primary, QWidget* parent)
    : QWidget(parent) {
    if (secondary) _secondary = _cardButton(*secondary, ui::ButtonVariant::Outlined, this);
    _primary = _cardButton(primary, ui::ButtonVariant::Filled, this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize CardActions::sizeHint() const {
    // The hint adds the natural widths of the buttons, but _layout shares the real width 2 to 3
    // whatever the labels need, so a long label may be cut even at the hinted width.
    int w = _primary->sizeHint().width();
    if (_secondary) w += gap + _secondary->sizeHint().width();
    return QSize(w, buttonHeight);
}

QSize CardActions::minimumSizeHint() const {
    int w = _primary->minimumSizeHint().width();
    if (_secondary) w += gap + _secondary->minimumSizeHint().width();
    return QSize(w, buttonHeight);
}

void CardActions::_layout() {
    const QRect all = rect();
    if (!_secondary) {
        _primary->setGeometry(0, 0, width(), buttonHeight);
        return;
    }
    // Two shares for the secondary, three for the primary, of what the gap leaves.
    const int room = std::max(0, width() - gap);
    // At width 312 the gap leaves 300: the secondary gets 120 and the primary 180, starting at
    // 132. The primary takes the remainder instead of its own rounded share, so no pixel is lost
    // or counted twice: a room of 101 becomes 40 and 61.
    const int second = int(std::lround(room * 2.0 / 5.0));
    const Qt::LayoutDirection dir = layoutDirection();
    // The boxes are worked out from left to right and then mirrored inside the row, which puts the
    // secondary on the right in right-to-left layouts.
    _secondary->setGeometry(QStyle::visualRect(dir, all, QRect(0, 0, second, buttonHeight)));
    _primary->setGeometry(QStyle::visualRect(dir, all, QRect(second + gap, 0, room - second, buttonHeight)));
}

void CardActions::resizeEvent(QResizeEvent*) {
    _layout();
}

void CardActions::changeEvent(QEvent* e) {
    // A new direction does not change the size, so no resize event would come to mirror the
    // buttons.
    if (e->type() == QEvent::LayoutDirectionChange) _layout();
    QWidget::changeEvent(e);
}

// ---- FactRow ----

FactRow::FactRow(const QString& label, const QString& value, bool strong, QColor valueColor, QWidget* parent)
    : QWidget(parent) {
    const ThemeColors& c = theme().colors;
    _label = new ui::ElidedLabel(label, strong ? _style(17, 24, 800, c.text) : _style(14, 18, 400, c.textSecondary));
    _label->setObjectName(QStringLiteral("factLabel"));
    // The strong form raises label and value together to 17 pixels at weight 800; otherwise both
    // are 14 and only the weight, 400 against 600, sets the value apart.
    _value = new ui::Label(value, moneyStyle(strong ? 17 : 14, {_valueColor(valueColor), strong ? 800 : 600}));
    _value->setObjectName(QStringLiteral("factValue"));
    _value->setWordWrap(false); // one line at its natural width: never cut
    // Fixed keeps the value at its hint, so a shortage of width falls on the label, which can be
    // elided.
    _value->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _value->setAlignment(Qt::AlignTrailing);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    // Only a vertical alignment is given. A horizontal one would shrink the label to its hint
    // instead of letting it fill the stretched cell.
    row->addWidget(_label, 1, Qt::AlignVCenter);
    row->addWidget(_value, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// ---- InfoRow ----

InfoRow::InfoRow(const QString& label, const QString& value, bool strong, QColor valueColor, QWidget* parent)
    : QWidget(parent) {
    const ThemeColors& c = theme().colors;
    _label = new ui::Label(label, strong ? _style(16, 22, 700, c.text) : _style(14, 18, 400, c.textSecondary), this);
    _label->setObjectName(QStringLiteral("infoLabel"));
    _value = new ui::Label(value, moneyStyle(strong ? 17 : 14, {_valueColor(valueColor), strong ? 700 : 500}), this);
    _value->setObjectName(QStringLiteral("infoValue"));
    _value->setAlignment(Qt::AlignTrailing);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// Box model: 6 pixels above and below; [label: a third of (width - 12)][12 gap][value box, at most
// two thirds, as wide as its text, at the end]; both wrap and are aligned at their tops, the value's
// lines aligned to the end.
InfoRow::Boxes InfoRow::_boxes(int w) const {
    const int room = std::max(0, w - 12);
    const int labelW = room / 3;
    const int valueMax = room - labelW;
    // At width 312 the room is 300, so the label has 100 and the value up to 200. A value 80 wide
    // starts at 232; one that needs 500 is held to 200, starts at 112 and wraps, which leaves
    // exactly the 12-pixel gap.
    const int valueW = std::min(valueMax, _value->sizeHint().width());
    // Both texts are measured at a width of at least 1, as a row of 12 pixels or less has no room
    // for either.
    const int lh = _label->heightForWidth(std::max(1, labelW));
    const int vh = _value->heightForWidth(std::max(1, valueW));
    const QRect all(0, 0, w, 6 + std::max(lh, vh) + 6);
    const Qt::LayoutDirection dir = layoutDirection();
    return {QStyle::visualRect(dir, all, QRect(0, 6, labelW, lh)),
            QStyle::visualRect(dir, all, QRect(w - valueW, 6, valueW, vh))};
}

int InfoRow::heightForWidth(int w) const {
    // Runs the same calculation as _layout, so the height promised for a width is the one the
    // boxes need there.
    const Boxes b = _boxes(w);
    return 6 + std::max(b.label.height(), b.value.height()) + 6;
}

// The larger of two demands sets the width: a label of 60 asks for a room of 180 and a value of
// 200 for 300, so the row wants 312 including the gap. The value's share is rounded up when
// halved.
QSize InfoRow::sizeHint() const {
    // The label's third is wide enough for its text, and the value's two thirds for its own.
    const int room = std::max(_label->sizeHint().width() * 3, (_value->sizeHint().width() * 3 + 1) / 2);
    const int w = room + 12;
    return QSize(w, heightForWidth(w));
}

QSize InfoRow::minimumSizeHint() const {
    return QSize(12, heightForWidth(12));
}

void InfoRow::_layout() {
    const Boxes b = _boxes(width());
    _label->setGeometry(b.label);
    _value->setGeometry(b.value);
}

void InfoRow::resizeEvent(QResizeEvent*) {
    _layout();
}

void InfoRow::changeEvent(QEvent* e) {
    // The boxes depend on the direction as well as on the width, and a change of direction alone
    // brings no resize.
    if (e->type() == QEvent::LayoutDirectionChange) _layout();
    QWidget::changeEvent(e);
}

// ---- FieldFact ----

FieldFact::FieldFact(const QString& label, const QString& value, bool emphasis, int labelWidth, QWidget* parent)
    : QWidget(parent), _labelWidth(labelWidth) {
    const TextRoles& r = theme().text;
    _label = new ui::Label(label, r.bodyMedium.withColor(theme().colors.textSecondary), this);
    _label->setObjectName(QStringLiteral("fieldLabel"));
    _value = new ui::Label(value, emphasis ? moneyStyle(20, {{}, 800}) : r.bodyMedium.withWeight(500), this);
    _value->setObjectName(QStringLiteral("fieldValue"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// Box model: 8 pixels above and below; [label box, `labelWidth`][value, the rest]; the first lines
// of both share one alphabetic baseline: the one whose baseline lies higher is moved down.
FieldFact::Boxes FieldFact::_boxes(int w) const {
    const int labelW = std::min(_labelWidth, w);
    const int valueW = std::max(1, w - labelW);
    const qreal bl = _baseline(_label), bv = _baseline(_value);
    const qreal b = std::max(bl, bv);
    // With baselines at 14 for the label and 18.6 for the value, the label moves down by 5 and
    // starts at 13, while the value stays at 8. One of the two offsets is always 0, so the row
    // grows no more than the alignment needs.
    const int ly = 8 + int(std::lround(b - bl));
    const int vy = 8 + int(std::lround(b - bv));
    const int lh = _label->heightForWidth(std::max(1, labelW));
    const int vh = _value->heightForWidth(valueW);
    const QRect all(0, 0, w, std::max(ly + lh, vy + vh) + 8);
    const Qt::LayoutDirection dir = layoutDirection();
    return {QStyle::visualRect(dir, all, QRect(0, ly, labelW, lh)),
            QStyle::visualRect(dir, all, QRect(labelW, vy, valueW, vh))};
}

int FieldFact::heightForWidth(int w) const {
    const Boxes b = _boxes(w);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a box starting at 8 and
    // 20 high has its bottom at 27, which makes the row 36 with the lower margin.
    return std::max(b.label.bottom(), b.value.bottom()) + 1 + 8;
}

QSize FieldFact::sizeHint() const {
    const int w = _labelWidth + _value->sizeHint().width();
    return QSize(w, heightForWidth(w));
}

QSize FieldFact::minimumSizeHint() const {
    // The height is taken with 40 pixels for the value. At the bare label width the value would be
    // measured 1 pixel wide and wrap at every chance.
    return QSize(_labelWidth, heightForWidth(_labelWidth + 40));
}

void FieldFact::_layout() {
    const Boxes b = _boxes(width());
    _label->setGeometry(b.label);
    _value->setGeometry(b.value);
}

void FieldFact::resizeEvent(QResizeEvent*) {
    _layout();
}

void FieldFact::changeEvent(QEvent* e) {
    // Label and value swap sides with the direction, so they are placed again here without waiting
    // for a resize.
    if (e->type() == QEvent::LayoutDirectionChange) _layout();
    QWidget::changeEvent(e);
}

// ---- Figure ----

Figure::Figure(const QString& label, const QString& value, QColor color, int size, QWidget* parent)
    : QWidget(parent) {
    _label = new ui::ElidedLabel(label, _style(14, 18, 400, theme().colors.textSecondary));
    _label->setObjectName(QStringLiteral("figureLabel"));
    _value = new ui::FitLabel(value, moneyStyle(size, {_valueColor(color), 800}));
    _value->setObjectName(QStringLiteral("figureValue"));
    // The two labels are created without a parent; adding them to this widget's layout makes them
    // its children, and it then owns them.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(_label);
    col->addWidget(_value);
    // Sized to its content, narrower when the space is: the value then scales down.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

} // namespace kestrova
