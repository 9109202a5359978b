/*
 * Draws the two tab selectors, a line of text labels and a line of chips beside a period control,
 * each in a horizontal scroll whose bars are hidden. A click on a phone label only reports its
 * index through the callback; the selection moves when the owner calls setIndex(). In the tab row
 * the constructor, setIndex() and the end of a load in a listened tab all lead to redraw(), which
 * asks the period callback for a control for the current index and drops the former one.
 */
#include "analytics/AnTabBars.h"

#include "analytics/AnTab.h"
#include "core/Theme.h"
#include "shell/kit/Chips.h"
#include "ui/Navigator.h"
#include "ui/controls/Style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace kestrova {

namespace {

constexpr int _anBarsPhoneHeight = 48;
// Used both in the width hint and as the inset of the selected line, so the line spans just the
// text.
constexpr int _anBarsTabPadX = 16;
constexpr int _anBarsIndicator = 3;

TextStyle _anBarsTabStyle(bool selected) {
    return TextStyle{
        14, 20, selected ? 600 : 500, selected ? theme().colors.accent : theme().colors.textSecondary, {}};
}

// One label of the phone tab bar; the selected one in the accent over a 3-pixel line.
class AnBarsPhoneTab : public QAbstractButton {
public:
    AnBarsPhoneTab(const QString& label, bool selected) : _selected(selected) {
        setText(label);
        setAccessibleName(label);
        setObjectName(QStringLiteral("anPhoneTab"));
        // Qt repaints the button when the pointer enters or leaves, which keeps the hover layer
        // drawn in paintEvent() current.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setSelected(bool on) {
        _selected = on;
        updateGeometry();
        update();
    }
    bool selected() const { return _selected; }
    QSize sizeHint() const override {
        // Measured in the selected weight (600) even when unselected, so labels keep their width
        // and neighbours stay put as the selection moves. A text 50.3 wide gives 51 + 2 * 16 = 83
        // pixels.
        const QFontMetricsF fm(_anBarsTabStyle(true).font());
        return QSize(int(std::ceil(fm.horizontalAdvance(text()))) + 2 * _anBarsTabPadX, _anBarsPhoneHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        ui::ControlState s;
        s.hovered = underMouse();
        s.pressed = isDown();
        ui::Style::paintStateLayer(p, shape, s, theme().colors.accent);
        const TextStyle style = _anBarsTabStyle(_selected);
        p.setFont(style.font());
        p.setPen(style.color);
        p.drawText(rect(), Qt::AlignCenter, text());
        if (_selected) {
            // On a tab 83 wide and 48 high the line starts at x 16, y 45 and is 51 by 3; the
            // radius of half its thickness rounds the ends fully.
            QPainterPath line;
            line.addRoundedRect(
                QRectF(_anBarsTabPadX, height() - _anBarsIndicator, width() - 2 * _anBarsTabPadX, _anBarsIndicator), 1.5,
                1.5);
            p.fillPath(line, theme().colors.accent);
        }
    }

private:
    bool _selected;
};

// The strip under the phone tabs: a 1-pixel line across the whole width.
class AnBarsPhoneStrip : public QWidget {
protected:
    // A parent paints before its children, so the selected tab's 3-pixel line covers this border
    // where they meet.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors.border);
    }
};

} // namespace

// ---- AnHScroll ----

AnHScroll::AnHScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content grows to the viewport's width, which gives the trailing stretches room; when its
    // minimum width is larger, it keeps that width and scrolls.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    // Must come after setWidget(), which turns the content's background fill on.
    content->setAutoFillBackground(false);
}

// Follows the axis that moved more, the vertical one on a tie. A usual notch of -120 scrolls 60
// pixels towards the end; the bar clamps the value to its range. Accepting the event even at
// either end keeps the page around the strip from scrolling.
void AnHScroll::wheelEvent(QWheelEvent* e) {
    const QPoint d = e->angleDelta();
    const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - delta / 2);
    e->accept();
}

// ---- phone tab bar ----

AnPhoneTabBar::AnPhoneTabBar(QStringList labels, int index, std::function<void(int)> onChanged,
                             QWidget* parent)
    : QWidget(parent), _index(index) {
    setObjectName(QStringLiteral("anPhoneTabBar"));
    setFixedHeight(_anBarsPhoneHeight);
    auto* strip = new AnBarsPhoneStrip;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* tab = new AnBarsPhoneTab(labels.at(i), i == index);
        connect(tab, &QAbstractButton::clicked, this, [onChanged, i] {
            if (onChanged) onChanged(i);
        });
        row->addWidget(tab);
        _tabs << tab;
    }
    row->addStretch(1);
    auto* scroll = new AnHScroll(strip, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(scroll);
}

// The cast holds because the constructor puts nothing but AnBarsPhoneTab objects into _tabs. An
// index outside the list leaves no tab selected.
void AnPhoneTabBar::setIndex(int index) {
    _index = index;
    for (int i = 0; i < _tabs.size(); ++i)
        static_cast<AnBarsPhoneTab*>(_tabs.at(i))->setSelected(i == index);
}

// ---- desktop tab row ----

AnTabRow::AnTabRow(QStringList labels, int index, std::function<void(int)> onChanged,
                   std::function<QWidget*(int)> periodFor, QWidget* parent)
    : QWidget(parent), _index(index), _periodFor(std::move(periodFor)) {
    setObjectName(QStringLiteral("anTabRow"));
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    _chips = new ChipTabs(labels, index, std::move(onChanged));
    _chips->setObjectName(QStringLiteral("anTabChips"));
    // One line of chips: the strip scrolls instead of wrapping.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(_chips, 0, Qt::AlignVCenter);
    line->addStretch(1);
    _chips->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The holder's layout passes this minimum on to the scroll area, so a narrow viewport scrolls
    // the chips instead of squeezing them.
    _chips->setMinimumWidth(_chips->sizeHint().width());
    auto* scroll = new AnHScroll(holder);
    scroll->setObjectName(QStringLiteral("anTabScroll"));
    _row->addWidget(scroll, 1, Qt::AlignVCenter);
    _row->addSpacing(16);
    redraw();
}

void AnTabRow::setIndex(int index) {
    _index = index;
    redraw();
}

// Null is accepted because the screen passes its whole tab array, including slots not built yet.
// The check for a known tab prevents a second connection, which would redraw the row twice per
// load. With the row as the connection's context, the connection ends when the row is destroyed.
void AnTabRow::listen(AnTab* tab) {
    if (!tab) return;
    for (const QPointer<AnTab>& t : std::as_const(_listened))
        if (t == tab) return;
    _listened << tab;
    connect(tab, &AnTab::reloadsChanged, this, [this] { redraw(); });
}

// The new control is placed and shown before the old one goes, so that focus has somewhere to
// move. The callback must therefore return a fresh widget or null each time: whatever it gave
// before is discarded here.
void AnTabRow::redraw() {
    _chips->setIndex(_index);
    QWidget* next = _periodFor ? _periodFor(_index) : nullptr;
    if (next) {
        _row->addWidget(next, 0, Qt::AlignVCenter);
        next->show();
    }
    if (_period) {
        // Focus in the old control moves to the new one; hiding it with the focus would pass the
        // focus down the chain into the page, which then scrolls to that view.
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == _period || _period->isAncestorOf(focused))) {
            QWidget* heir = nullptr;
            if (next)
                for (QWidget* w : next->findChildren<QWidget*>())
                    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(next)) {
                        heir = w;
                        break;
                    }
            if (heir)
                heir->setFocus(Qt::OtherFocusReason);
            else
                focused->clearFocus();
        }
        _row->removeWidget(_period);
        ui::discard(_period);
    }
    _period = next;
}

} // namespace kestrova
