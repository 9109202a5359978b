/*
 * Shows the current period on a button that opens a menu of choices, with optional arrows to step
 * to the previous or next one. A click runs open(), a coroutine that builds the entries, waits for
 * the menu's answer and passes the value of the chosen option to the owner's function. The control
 * does not change its own value or label after a choice; both stay as given to the constructor.
 * The arrows call the owner's functions directly, and daysPeriodMenu wraps the whole for options
 * counted in days.
 */
#include "analytics/kit/PeriodMenu.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Style.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace kestrova {

namespace {

constexpr int _periodMenuHeight = 44;
constexpr int _periodMenuPadX = 12;

TextStyle _periodMenuLabelStyle() {
    return TextStyle{14, 20, 500, analyticsColors().ink, {}};
}

// The white outlined face shared by the menu button and the arrows.
void _periodMenuPaintFace(QPainter& p, const QAbstractButton* b, bool interactive) {
    const QRectF r(b->rect());
    const qreal radius = theme().metrics.controlRadius;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, theme().colors.surface);
    // An arrow without an action skips the hover and pressed layer, so it does not look as if it
    // could be clicked.
    if (interactive) {
        ui::ControlState s;
        s.hovered = b->underMouse();
        s.pressed = b->isDown();
        ui::Style::paintStateLayer(p, shape, s, theme().colors.text);
    }
    p.setPen(QPen(analyticsColors().divider, 1));
    p.setBrush(Qt::NoBrush);
    // A 1 px pen is centred on its path, so the outline is moved in by half a pixel to lie wholly
    // inside the widget; the radius shrinks by the same half to stay parallel to the filled shape.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

class PeriodMenuButton : public QAbstractButton {
public:
    explicit PeriodMenuButton(const QString& label) {
        setText(label);
        setAccessibleName(label);
        setObjectName(QStringLiteral("periodMenuButton"));
        // Makes Qt repaint the button when the pointer enters or leaves, which the face needs
        // because it reads underMouse() while painting.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // Adds up, from the leading edge: padding 12, icon 18, gap 8, text, gap 12, arrow 20, padding
    // 12. A text 60 px wide gives 142. paintEvent places its parts by the same numbers, so the two
    // have to be changed together.
    QSize sizeHint() const override {
        const QFontMetricsF fm(_periodMenuLabelStyle().font());
        return QSize(_periodMenuPadX + 18 + 8 + int(std::ceil(fm.horizontalAdvance(text()))) + 12 + 20 + _periodMenuPadX,
                     _periodMenuHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        _periodMenuPaintFace(p, this, true);
        const Qt::LayoutDirection dir = layoutDirection();
        // Takes a position counted from the leading edge, centres it vertically and mirrors it for
        // right-to-left layouts. In a button 142 px wide, the 18 px icon at 12 moves to 112 there.
        const auto visual = [&](int x, int w, int h) {
            return QRectF(QStyle::visualRect(dir, rect(), QRect(x, (height() - h) / 2, w, h)));
        };
        ui::paintIcon(p, visual(_periodMenuPadX, 18, 18), ui::icons::calendarToday, 18, analyticsColors().ink);
        const int textX = _periodMenuPadX + 18 + 8;
        const int arrowX = width() - _periodMenuPadX - 20;
        p.setFont(_periodMenuLabelStyle().font());
        p.setPen(analyticsColors().ink);
        // The text gets what remains between the icon and the arrow; the lower limit of 0 prevents
        // a negative width if the button is squeezed.
        p.drawText(visual(textX, std::max(0, arrowX - 12 - textX), height()),
                   Qt::AlignVCenter | Qt::AlignLeading, text());
        ui::paintIcon(p, visual(arrowX, 20, 20), ui::icons::arrowDropDown, 20, analyticsColors().grey);
    }
};

class PeriodArrowButton : public QAbstractButton {
public:
    // An inactive arrow takes the same room but shows the plain cursor and cannot take the focus.
    PeriodArrowButton(char16_t glyph, bool active) : _glyph(glyph), _active(active) {
        setAttribute(Qt::WA_Hover);
        setFixedSize(_periodMenuHeight, _periodMenuHeight);
        setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    }
    bool active() const { return _active; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _periodMenuPaintFace(p, this, _active);
        ui::paintIcon(p, QRectF(rect()), _glyph, 18,
                      _active ? analyticsColors().ink : analyticsColors().divider,
                      layoutDirection() == Qt::RightToLeft);
    }

private:
    char16_t _glyph;
    bool _active;
};

} // namespace

PeriodMenu::PeriodMenu(QList<AnOption> options, const QVariant& value, const QString& label,
                       std::function<void(const QVariant&)> onSelected, std::function<void()> onPrev,
                       std::function<void()> onNext, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _value(value), _label(label),
      _onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("periodMenu"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _button = new PeriodMenuButton(label);
    connect(_button, &QAbstractButton::clicked, this, [this] { open(); });
    row->addWidget(_button);
    // One action is enough for both arrows to appear. The one without an action is left
    // unconnected and inactive, so the control keeps its width when there is nothing further in
    // one direction.
    if (onPrev || onNext) {
        const auto arrow = [this, row](char16_t glyph, std::function<void()> action, const char* name) {
            auto* b = new PeriodArrowButton(glyph, bool(action));
            b->setObjectName(QString::fromUtf8(name));
            if (action) connect(b, &QAbstractButton::clicked, this, [action] { action(); });
            row->addWidget(b);
            return b;
        };
        _prev = arrow(ui::icons::chevronLeft, std::move(onPrev), "periodPrev");
        _next = arrow(ui::icons::chevronRight, std::move(onNext), "periodNext");
    }
}

// Further clicks are ignored while a menu is open. `self` is passed as a parameter and not
// captured, because parameters are kept in the coroutine's frame, while captures belong to the
// lambda object, which is gone once the coroutine has been suspended.
void PeriodMenu::open() {
    if (_open) return;
    ui::spawn([](PeriodMenu* self) -> QCoro::Task<> {
        ui::Guard guard(self);
        self->_open = true;
        QList<ui::MenuEntry> entries;
        for (int i = 0; i < self->_options.size(); ++i) {
            const AnOption& o = self->_options.at(i);
            const bool ticked = o.first == self->_value;
            ui::MenuEntry e;
            e.value = i; // by position, so that any value can be chosen
            e.text = o.second;
            // Captures copies of the text and the tick, so building the row does not depend on the
            // loop's locals or on the option list.
            e.view = [text = o.second, ticked]() -> QWidget* {
                auto* row = new QWidget;
                auto* box = new QHBoxLayout(row);
                box->setContentsMargins(0, 0, 0, 0);
                box->setSpacing(12);
                auto* l = new ui::ElidedLabel(text, theme().text.bodyMedium);
                if (ticked) l->setColor(theme().colors.accent);
                box->addWidget(l, 1);
                if (ticked) box->addWidget(new ui::Icon(ui::icons::check, 18, theme().colors.accent));
                return row;
            };
            entries.append(e);
        }
        // The menu is as wide as the button but at least 200 px, so short labels do not produce a
        // cramped list.
        const int width = std::max(self->_button->width(), 200);
        const ui::RelativeRect at = ui::menuPositionBelow(self->_button, width);
        auto menu = ui::showMenu(self->_button, at, width, std::move(entries));
        const QVariant chosen = co_await std::move(menu);
        // The control may have been destroyed while the menu was open, so the guard must be asked
        // before anything is read through `self`.
        if (!guard) co_return;
        // Cleared before the checks below, so that the button works again also when nothing was
        // chosen.
        self->_open = false;
        // Has to come before toInt(), which turns an invalid QVariant into 0 and would pick the
        // first option.
        if (!chosen.isValid()) co_return;
        const int index = chosen.toInt();
        if (index < 0 || index >= self->_options.size()) co_return;
        // Copied out of the list, as the owner's function may destroy this control and its options
        // while the value is still in use.
        const QVariant value = self->_options.at(index).first;
        auto onSelected = self->_onSelected; // the owner may rebuild this control from inside
        if (onSelected) onSelected(value);
    }(this));
}

} // namespace kestrova

namespace kestrova {

// Falls back to the first period when none matches: with options 7 and 30, 30 gives the second
// label and 90 the first. An empty list gives an empty string. A value that is not a number
// converts to 0 and so matches `days` of 0.
QString periodLabel(const QList<AnOption>& periods, int days) {
    for (const AnOption& o : periods)
        if (o.first.toInt() == days) return o.second;
    return periods.isEmpty() ? QString() : periods.first().second;
}

// Stores `days` as a QVariant, by which open() finds the entry to tick, and converts the chosen
// value back to int for the caller. The label is worked out once, here.
PeriodMenu* daysPeriodMenu(const QList<AnOption>& periods, int days, std::function<void(int)> onSelected) {
    return new PeriodMenu(periods, QVariant(days),
                          kestrova::tr("v4_period") + QStringLiteral(": ") + periodLabel(periods, days),
                          [onSelected](const QVariant& v) {
                              if (onSelected) onSelected(v.toInt());
                          });
}

} // namespace kestrova
