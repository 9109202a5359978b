/*
 * Provides a toolbar's search field, menu button and push buttons. Each paints its own box and
 * works out positions from the reading start, mirrored for right-to-left text. Typing, choosing an
 * entry or clicking ends in a callback given when the control is made. The menu button and the
 * push buttons show focus only when it came from the keyboard, which their focus events record in
 * a flag for painting. The menu's answer arrives later, when the button may already be gone.
 */
#include "shell/kit/Toolbar.h"

#include "core/Theme.h"
#include "ui/Async.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Style.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace kestrova {

namespace {

// A 14-pixel text with the body text's line spacing, as the kit's toolbar texts are set.
TextStyle _toolbarText14(int weight, const QColor& color) {
    // The line height comes to 19.25; the 16.0 keeps the division in floating point, where whole
    // numbers would cut it to 19.
    return TextStyle{14, 14 * 22 / 16.0, weight, color, {}};
}

// Tab, Shift+Tab and shortcuts count as keyboard focus; a mouse click or focus coming back from a
// closed pop-up does not, so neither brings up the focus mark.
bool _isToolbarKeyReason(Qt::FocusReason r) {
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
}

constexpr int _searchHeight = 44;
constexpr int _searchPadX = 12;
constexpr int _searchIcon = 18;
constexpr int _searchIconGap = 8;

constexpr int _dropHeight = 40;
constexpr int _dropPadX = 12;
constexpr int _dropIcon = 16;
constexpr int _dropGap = 8;
constexpr int _menuEntryHeight = 48;
constexpr int _menuRowPad = 12; // the menu's own padding either side of an entry's text

constexpr int _buttonHeight = 44;
constexpr int _buttonPadX = 16;
constexpr int _buttonIcon = 18;
constexpr int _buttonIconGap = 8;

} // namespace

// ---- ToolbarSearch ----

ToolbarSearch::ToolbarSearch(const QString& hint, std::function<void(const QString&)> onChanged,
                             QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("toolbarSearch"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    _edit = new QLineEdit(this);
    _edit->setObjectName(QStringLiteral("toolbarSearchEdit"));
    _edit->setFrame(false);
    _edit->setFont(_toolbarText14(400, theme().colors.text).font());
    _edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    _edit->setTextMargins(0, 0, 0, 0);
    _edit->setPlaceholderText(hint);
    QPalette pal = _edit->palette();
    // This widget paints the box underneath, so the field's own background must let it through.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, theme().colors.text);
    pal.setColor(QPalette::PlaceholderText, theme().colors.textSecondary);
    _edit->setPalette(pal);
    // Focus lands in the inner field, not here; the filter tells the box when to repaint its focus
    // state.
    _edit->installEventFilter(this);
    setFocusProxy(_edit);
    QObject::connect(_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (_onChanged) _onChanged(text);
    });
    _place();
}

QString ToolbarSearch::text() const {
    return _edit->text();
}

QSize ToolbarSearch::sizeHint() const {
    return QSize(280, _searchHeight);
}

QSize ToolbarSearch::minimumSizeHint() const {
    return QSize(2 * _searchPadX + _searchIcon + _searchIconGap + 40, _searchHeight);
}

// Puts the field after the icon, worked out left to right and then mirrored. In a box 280 wide and
// 44 high the field starts at 38, is 230 wide and 24 high, with its top at 10; in right-to-left
// text it starts at 12. The width stops at 0 when the box is too narrow.
void ToolbarSearch::_place() {
    const int start = _searchPadX + _searchIcon + _searchIconGap;
    const int textHeight = _searchHeight - 2 * 10;
    const QRect logical(start, (height() - textHeight) / 2, std::max(0, width() - start - _searchPadX),
                        textHeight);
    _edit->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
}

void ToolbarSearch::resizeEvent(QResizeEvent*) {
    _place();
}

void ToolbarSearch::changeEvent(QEvent* e) {
    // A new direction moves the field without changing the box's size, so no resize event would
    // place it.
    if (e->type() == QEvent::LayoutDirectionChange) _place();
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

void ToolbarSearch::mousePressEvent(QMouseEvent* e) {
    // The whole box is the field: a click on the icon or the padding puts the caret in the text.
    _edit->setFocus(Qt::MouseFocusReason);
    e->accept();
}

bool ToolbarSearch::eventFilter(QObject* o, QEvent* e) {
    if (o == _edit && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(o, e);
}

void ToolbarSearch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui::Style::FieldBox box;
    box.rect = QRectF(rect());
    box.state.enabled = isEnabled();
    box.state.focused = _edit->hasFocus();
    ui::Style::paintFieldBox(p, box, layoutDirection());
    const QRect logical(_searchPadX, (height() - _searchIcon) / 2, _searchIcon, _searchIcon);
    ui::paintIcon(p, QRectF(QStyle::visualRect(layoutDirection(), rect(), logical)), ui::icons::search,
                  _searchIcon, isEnabled() ? theme().colors.textSecondary : theme().colors.disabledContent);
}

// ---- ToolbarDropdown ----

ToolbarDropdown::ToolbarDropdown(const QString& label, QList<DropdownItem> items,
                                 std::function<void(const QVariant&)> onSelected,
                                 ToolbarDropdownOptions options, QWidget* parent)
    : QAbstractButton(parent), _items(std::move(items)), _onSelected(std::move(onSelected)),
      _options(options) {
    setObjectName(QStringLiteral("toolbarDropdown"));
    setText(label);
    setAccessibleName(label);
    // Has the button repainted as the pointer enters and leaves, since paintEvent reads
    // underMouse().
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (_options.width > 0) setFixedWidth(_options.width);
    // clicked covers the mouse and Space, which the base class handles; Return, Enter and Alt+Down
    // come through keyPressEvent.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { open(); });
}

void ToolbarDropdown::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    // Without a fixed width the size hint follows the label, so the layout has to ask again.
    updateGeometry();
    update();
}

void ToolbarDropdown::setItems(QList<DropdownItem> items) {
    _items = std::move(items);
}

// For a label 60.2 pixels wide: 24 of padding, 61 for the text rounded up, 8 of gap and 16 of
// arrow make 109; a leading icon with its gap adds 24, for 133. Rounding down would elide the
// label at its own size hint.
int ToolbarDropdown::_contentWidth() const {
    const QFontMetricsF fm(_toolbarText14(400, {}).font());
    int w = 2 * _dropPadX + int(std::ceil(fm.horizontalAdvance(text()))) + _dropGap + _dropIcon;
    if (_options.icon) w += _dropIcon + _dropGap;
    return w;
}

QSize ToolbarDropdown::sizeHint() const {
    return QSize(_options.width > 0 ? _options.width : _contentWidth(), _dropHeight);
}

QSize ToolbarDropdown::minimumSizeHint() const {
    return sizeHint();
}

int ToolbarDropdown::_menuWidth() const {
    // As the toolkit sizes pop-up menus: the widest entry in steps of 56, from 112 to 280; never
    // narrower than the button itself.
    const QFontMetricsF fm(theme().text.labelLarge.font());
    qreal widest = 0;
    for (const auto& item : _items)
        widest = std::max(widest, fm.horizontalAdvance(item.second));
    // A widest entry of 100 pixels gives 124 with padding, which rounds up to three steps, 168;
    // one of 300 gives 336 and is held to 280. An empty list still gives 112.
    const int stepped = int(std::ceil((widest + 2 * _menuRowPad) / 56.0)) * 56;
    return std::max(width(), std::clamp(stepped, 112, 280));
}

void ToolbarDropdown::open() {
    // _open stays set until the menu's result is in, so a second click or key press meanwhile does
    // nothing.
    if (_open || !isEnabled()) return;
    // The button goes in as a parameter, not a capture: a coroutine copies its parameters into its
    // own frame, while captures stay in the lambda object, a temporary that is gone by the time
    // the menu closes.
    ui::spawn([](ToolbarDropdown* self) -> QCoro::Task<> {
        ui::Guard guard(self);
        self->_open = true;
        self->update();
        // Entries carry their position, so that any value (an empty one included) can be chosen.
        QList<ui::MenuEntry> entries;
        for (int i = 0; i < self->_items.size(); ++i) {
            ui::MenuEntry e;
            e.value = i;
            e.text = self->_items[i].second;
            e.height = _menuEntryHeight;
            entries.append(e);
        }
        const int menuWidth = self->_menuWidth();
        const ui::RelativeRect at = ui::menuPositionBelow(self, menuWidth);
        // Made outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
        auto menu = ui::showMenu(self, at, menuWidth, std::move(entries));
        const QVariant chosen = co_await std::move(menu);
        // The button may have been destroyed while the menu was up, so self must not be touched
        // before this check.
        if (!guard) co_return;
        self->_open = false;
        self->update();
        if (!chosen.isValid()) co_return;
        const int index = chosen.toInt();
        // setItems may have replaced the list during the wait, so the position is checked against
        // the present one.
        if (index < 0 || index >= self->_items.size()) co_return;
        const QVariant value = self->_items[index].first;
        auto onSelected = self->_onSelected; // the owner may rebuild this button from inside
        if (onSelected) onSelected(value);
    }(this));
}

void ToolbarDropdown::keyPressEvent(QKeyEvent* e) {
    const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || altDown) {
        open();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void ToolbarDropdown::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isToolbarKeyReason(e->reason());
    QAbstractButton::focusInEvent(e);
}

void ToolbarDropdown::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

void ToolbarDropdown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors& c = theme().colors;
    const qreal radius = theme().metrics.controlRadius;
    const bool enabled = isEnabled();
    const QRectF r(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, c.surface);
    ui::ControlState s;
    s.enabled = enabled;
    s.hovered = underMouse();
    s.pressed = isDown();
    s.focused = hasFocus() && _keyboardFocus;
    ui::Style::paintStateLayer(p, shape, s, c.text);
    p.setPen(QPen(enabled ? c.border : c.disabledContainer, 1));
    p.setBrush(Qt::NoBrush);
    // Moved in by half a pixel, the 1-pixel line fills the outermost pixels instead of straddling
    // the widget's edge, where half of it would be cut off; the radius shrinks by the same half.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const Qt::LayoutDirection dir = layoutDirection();
    const QColor iconColor = enabled ? c.textSecondary : c.disabledContent;
    // Takes a distance from the reading start and a size, centres the box vertically and mirrors
    // it for right-to-left: in a button 120 wide, a 16-pixel icon at 12 lands at 92.
    auto visual = [&](qreal x, qreal w, qreal h) {
        return QRectF(QStyle::visualRect(dir, rect(), QRectF(x, (height() - h) / 2.0, w, h).toRect()));
    };
    int x = _dropPadX;
    if (_options.icon) {
        ui::paintIcon(p, visual(x, _dropIcon, _dropIcon), _options.icon, _dropIcon, iconColor,
                      dir == Qt::RightToLeft && ui::isDirectional(_options.icon));
        x += _dropIcon + _dropGap;
    }
    const int chevronX = width() - _dropPadX - _dropIcon;
    // The label gets what is left before the arrow. In a button 120 wide the arrow stands at 92,
    // leaving 92 - 8 - 12 = 72 for the label, or 48 after a leading icon; a longer label is
    // elided.
    const int labelWidth = std::max(0, chevronX - _dropGap - x);
    const TextStyle role = _toolbarText14(400, c.text);
    const QFont f = role.font();
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(enabled ? role.color : c.disabledContent);
    const QString shown = fm.elidedText(text(), Qt::ElideRight, labelWidth);
    p.drawText(visual(x, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeading, shown);
    ui::paintIcon(p, visual(chevronX, _dropIcon, _dropIcon), ui::icons::keyboardArrowDown, _dropIcon,
                  iconColor);
}

// ---- toolbar buttons ----

namespace {

// The theme's filled button, or an outlined one in the accent, at the toolbar's size.
class ToolbarButton : public ui::Button {
public:
    ToolbarButton(const QString& label, ui::ButtonVariant variant, char16_t icon)
        : ui::Button(label, variant) {
        setGlyph(icon);
        // Kept here too because sizeHint and paintEvent below read it; 0 means no icon.
        _icon = icon;
    }

    QSize sizeHint() const override {
        const QFontMetricsF fm(theme().text.labelLarge.font());
        qreal w = fm.horizontalAdvance(text());
        if (_icon) w += _buttonIcon + _buttonIconGap;
        return QSize(int(std::ceil(w)) + 2 * _buttonPadX, _buttonHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const ThemeColors& c = theme().colors;
        ui::ControlState s;
        s.enabled = isEnabled();
        s.hovered = underMouse() && !isBusy();
        s.pressed = isDown();
        s.focused = hasFocus() && _keyboardFocus;
        const QRectF r(rect());
        const bool outlined = variant() == ui::ButtonVariant::Outlined;
        if (outlined) {
            // The theme's outline is grey; the toolbar's is the accent, like its text.
            const qreal radius = theme().metrics.controlRadius;
            ui::Style::paintButtonBox(p, r, ui::ButtonVariant::Text, s);
            p.setPen(QPen(s.enabled ? c.accent : c.disabledContainer, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        } else {
            ui::Style::paintButtonBox(p, r, ui::ButtonVariant::Filled, s);
        }
        if (isBusy()) return; // the spinner stands in for the content
        const QColor fg = ui::Style::buttonForeground(variant(), s);
        const QFont f = theme().text.labelLarge.font();
        const QFontMetricsF fm(f);
        const qreal available = std::max<qreal>(0, width() - 2 * _buttonPadX);
        const qreal iconW = _icon ? _buttonIcon + _buttonIconGap : 0;
        const QString shown = fm.elidedText(text(), Qt::ElideRight, std::max<qreal>(0, available - iconW));
        const qreal textW = fm.horizontalAdvance(shown);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Icon and text are centred as one group, no closer to the start than the padding. With a
        // width of 160, a text of 60 and an icon, x is (160 - 60 - 26) / 2 = 37: the icon stands
        // at 37 and the text at 63. Right-to-left text mirrors both by hand, the icon to 105 and
        // the text to 37.
        qreal x = std::max<qreal>(_buttonPadX, (width() - textW - iconW) / 2);
        if (_icon) {
            const qreal ix = rtl ? width() - x - _buttonIcon : x;
            ui::paintIcon(p, QRectF(ix, (height() - _buttonIcon) / 2.0, _buttonIcon, _buttonIcon), _icon,
                          _buttonIcon, fg, rtl && ui::isDirectional(_icon));
            x += iconW;
        }
        p.setFont(f);
        p.setPen(fg);
        p.drawText(QRectF(rtl ? width() - x - textW : x, 0, textW + 1, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
    void focusInEvent(QFocusEvent* e) override {
        _keyboardFocus = _isToolbarKeyReason(e->reason());
        ui::Button::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        _keyboardFocus = false;
        ui::Button::focusOutEvent(e);
    }

private:
    char16_t _icon = 0;
    bool _keyboardFocus = false;
};

// Shared by both kinds of button. A button without a callback is made disabled. No parent is
// passed, so the caller has to put it into a widget or layout that takes it over.
ui::Button* _toolbarButton(const QString& label, std::function<void()> onPressed, char16_t icon,
                           ui::ButtonVariant variant, const char* name) {
    auto* b = new ToolbarButton(label, variant, icon);
    b->setObjectName(QLatin1String(name));
    b->setEnabled(bool(onPressed));
    if (onPressed)
        QObject::connect(b, &QPushButton::clicked, b, [fn = std::move(onPressed)] {
            auto call = fn; // the owner may rebuild its toolbar, and so drop this button, from inside
            call();
        });
    return b;
}

} // namespace

ui::Button* toolbarPrimary(const QString& label, std::function<void()> onPressed, char16_t icon) {
    return _toolbarButton(label, std::move(onPressed), icon, ui::ButtonVariant::Filled, "toolbarPrimary");
}

// Differs from toolbarPrimary only in its variant, which paintEvent draws with the accent outline,
// and in its object name.
ui::Button* toolbarOutlined(const QString& label, std::function<void()> onPressed, char16_t icon) {
    return _toolbarButton(label, std::move(onPressed), icon, ui::ButtonVariant::Outlined, "toolbarOutlined");
}

} // namespace kestrova
