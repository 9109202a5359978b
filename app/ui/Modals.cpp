/*
 * Shows dialogs, menus, bottom sheets, confirmations and option lists inside a page stack's area
 * and hands back the value each was closed with. The show functions wrap a content builder in a
 * ModalRoute and give it to _push, which finds the Navigator; createFrame then builds the barrier
 * and panel, place positions the panel through _panelRect, and opened gives it the focus. Rows and
 * buttons look up their Route when activated and close it with their value, while an invalid
 * QVariant stands for no choice. Call setAnchor or setSheet before the push, since building and
 * layout read what they store.
 */
#include "ui/Modals.h"

#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Overlay.h"
#include "ui/RoundClip.h"
#include "ui/controls/Buttons.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace kestrova::ui {

namespace {

constexpr int _menuScreenPadding = 8; // menus keep this far from the area's edges
constexpr int _menuVerticalPadding = 8;
constexpr int _menuItemPadding = 12; // either side of a menu row's content
constexpr int _sheetMaxWidth = 640;
// Height of the whole strip that takes the drag. The painted bar fills only 4 pixels of it: 22
// above, 4 of bar, 22 below.
constexpr int _dragHandleArea = 48;
constexpr int _sheetSlideMs = 250;

// The frame of a modal route: the overlay, which lays the panel out again whenever the panel's
// size hint changes (content loaded after opening, a field growing).
class ModalFrame : public OverlayFrame {
public:
    ModalFrame(QWidget* parent, ModalRoute* route, QColor barrier, bool dismissible)
        : OverlayFrame(parent, barrier, dismissible,
                       [route] {
                           // A held route ignores the dismissal. Otherwise it closes with an
                           // invalid QVariant, which callers read as no choice.
                           if (!route->held()) route->close({});
                       }),
          _route(route) {}

protected:
    bool event(QEvent* e) override {
        // The panel's geometry is set by hand in place(), so a changed size hint has no effect
        // until place() runs again.
        if (e->type() == QEvent::LayoutRequest && _route) _route->place();
        return OverlayFrame::event(e);
    }

private:
    QPointer<ModalRoute> _route;
};

// The bottom sheet's handle: 32 x 4 in a 48-pixel strip; dragging it moves the sheet.
class SheetHandle : public QWidget {
public:
    SheetHandle(std::function<void(int, bool)> onDrag, QWidget* parent)
        : QWidget(parent), _onDrag(std::move(onDrag)) {
        setFixedHeight(_dragHandleArea);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.dragHandle);
        p.drawRoundedRect(QRectF((width() - 32) / 2.0, 22, 32, 4), 2, 2);
    }
    // Global coordinates are needed because the handle moves with the sheet: measured locally, the
    // distance would shrink as the sheet follows the pointer. -1 in _startY means no drag is under
    // way.
    void mousePressEvent(QMouseEvent* e) override { _startY = e->globalPosition().y(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (_startY >= 0) _onDrag(int(e->globalPosition().y() - _startY), false);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (_startY < 0) return;
        const int dy = int(e->globalPosition().y() - _startY);
        // The drag is ended before the callback runs, since that call may close the route.
        _startY = -1;
        _onDrag(dy, true);
    }

private:
    std::function<void(int, bool)> _onDrag;
    qreal _startY = -1;
};

// One row of a menu: its content inside 12 pixels either side; hover and keyboard highlight.
class MenuRow : public QWidget {
public:
    // A row can be chosen only when its entry has a valid value and is enabled. A heading and a
    // disabled entry are therefore treated alike: disabled text colour for the default label, no
    // hover, and skipped by the arrow keys.
    MenuRow(const MenuEntry& entry, std::function<void()> onChoose, QWidget* parent)
        : QWidget(parent), _onChoose(std::move(onChoose)),
          _choosable(entry.value.isValid() && entry.enabled) {
        setFixedHeight(entry.height);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(_menuItemPadding, 0, _menuItemPadding, 0);
        // The view builder may be unset or return null; the elided text label stands in for both.
        // addWidget below gives the view its parent.
        QWidget* view = entry.view ? entry.view() : nullptr;
        if (!view) {
            auto* label = new ElidedLabel(entry.text, theme().text.labelLarge);
            if (!_choosable) label->setColor(theme().colors.disabledContent);
            view = label;
        }
        // Mouse events fall through the content, so press, release and hover reach the row
        // whatever widget fills it.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(view);
        setAccessibleName(entry.text);
        if (_choosable) {
            setAttribute(Qt::WA_Hover);
            setCursor(Qt::PointingHandCursor);
        }
    }
    bool choosable() const { return _choosable; }
    void setHighlighted(bool on) {
        _highlighted = on;
        update();
    }
    void choose() {
        if (_choosable && _onChoose) _onChoose();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!_choosable) return;
        QPainter p(this);
        ControlState s;
        s.hovered = underMouse();
        s.focused = _highlighted;
        s.pressed = _pressed;
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        Style::paintStateLayer(p, shape, s, theme().colors.text);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (_choosable && e->button() == Qt::LeftButton) {
            _pressed = true;
            update();
        }
        // Accepted on headings and disabled rows too, so the press stops here instead of going on
        // to the parent widgets.
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The flag is read and cleared before choose(), because choosing closes the route this row
        // belongs to. Letting go outside the row cancels the choice.
        const bool was = _pressed;
        _pressed = false;
        update();
        e->accept();
        if (was && rect().contains(e->position().toPoint())) choose();
    }

private:
    std::function<void()> _onChoose;
    bool _choosable;
    bool _highlighted = false, _pressed = false;
};

// The menu: a surface (radius 12, 1-pixel border, elevation 8) with 8 pixels above and below the
// rows; it scrolls when taller than the area. Up and Down move through the entries that can be
// chosen, Enter or Space chooses.
class MenuPanel : public Surface {
public:
    explicit MenuPanel(const QList<MenuEntry>& entries)
        : Surface(Radii::all(theme().metrics.cardRadius), theme().metrics.elevation) {
        // The panel takes the focus and the scroll area takes none, so the arrow keys arrive in
        // keyPressEvent instead of scrolling the area.
        setFocusPolicy(Qt::StrongFocus);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        _scroll = new QScrollArea;
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setFocusPolicy(Qt::NoFocus);
        auto* column = new QWidget;
        column->setAutoFillBackground(false);
        _scroll->viewport()->setAutoFillBackground(false);
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, _menuVerticalPadding, 0, _menuVerticalPadding);
        rows->setSpacing(0);
        for (const MenuEntry& e : entries) {
            // The row keeps its own copy of the value. The route is looked up only when the row is
            // chosen, because the panel is not yet inside a frame while this constructor runs.
            const QVariant value = e.value;
            auto* row = new MenuRow(
                e,
                [this, value] {
                    if (Route* r = Route::of(this)) r->close(value);
                },
                column);
            rows->addWidget(row);
            _rows.append(row);
        }
        _scroll->setWidget(column);
        column->setAutoFillBackground(false); // setWidget turns it on: the surface shows through
        outer->addWidget(_scroll);
        // QScrollArea limits its own size hint, so the full height is summed here: a heading of 32
        // and two entries of 48 give 16 + 32 + 96 = 144. The sum holds because MenuRow fixes its
        // height to the entry's.
        _contentHeight = 2 * _menuVerticalPadding;
        for (const MenuEntry& e : entries)
            _contentHeight += e.height;
    }
    // _panelRect takes a menu's width from the route, so the 280 has no effect there.
    QSize sizeHint() const override { return QSize(280, _contentHeight); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            _move(e->key() == Qt::Key_Down ? 1 : -1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Until an arrow key has highlighted a row, Enter and Space do nothing.
            if (_current >= 0) _rows[_current]->choose();
            return;
        default:
            Surface::keyPressEvent(e);
        }
    }

private:
    // Moves the highlight to the next row that can be chosen, wrapping at both ends. At most n
    // rows are tried, so a menu of headings leaves the state alone, and an empty one never reaches
    // the modulo by zero.
    void _move(int step) {
        const int n = int(_rows.size());
        for (int k = 1; k <= n; ++k) {
            // With no current row, Down counts from -1 and Up from 0. For n = 4 the first Down
            // gives (-1 + 1 + 8) % 4 = 0, the first row, and the first Up gives (0 - 1 + 8) % 4 =
            // 3, the last. Adding 2n keeps the sum positive, since % in C++ would return a
            // negative index otherwise.
            const int i = ((_current < 0 ? (step > 0 ? -1 : 0) : _current) + step * k + n * 2) % n;
            if (_rows[i]->choosable()) {
                if (_current >= 0) _rows[_current]->setHighlighted(false);
                _current = i;
                _rows[i]->setHighlighted(true);
                _scroll->ensureWidgetVisible(_rows[i], 0, 0);
                return;
            }
        }
    }
    QScrollArea* _scroll;
    QList<MenuRow*> _rows;
    int _current = -1;
    int _contentHeight = 0;
};

QColor _barrierOf(const ModalOptions& o, ModalRoute::Placement placement) {
    // A colour set by the caller wins, even a transparent one, because QColor counts
    // Qt::transparent as valid. Only an unset colour falls through to the defaults.
    if (o.barrier.isValid()) return o.barrier;
    if (placement == ModalRoute::Placement::Menu) return Qt::transparent;
    return theme().colors.barrier;
}

Navigator* _hostOf(QWidget* context, bool root) {
    Navigator* n = root ? Navigator::rootOf(context) : Navigator::of(context);
    if (!n) qWarning("modal: there is no page stack above the widget that opened it");
    return n;
}

QCoro::Task<QVariant> _push(QWidget* context, ModalRoute* route, bool root) {
    Navigator* nav = _hostOf(context, root);
    if (!nav) {
        // No stack will take this route, so it is closed here before its result is fetched. The
        // caller's await then ends as if the modal had been dismissed, and deleteLater frees the
        // route.
        route->close({});
        auto result = route->result();
        route->deleteLater();
        return result;
    }
    return nav->push(route);
}

} // namespace

// ---- AlertDialog ----
// Box model: title at 24/24/24 (start, top, end), content 16 below it and 24 from the sides and
// above the actions, actions padded 16 at the start, end and bottom, 8 apart, at the end.

AlertDialog::AlertDialog(const QString& title, QWidget* content, const QList<QWidget*>& actions)
    : Surface(Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation) {
    const TextRoles& r = theme().text;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!title.isEmpty()) {
        auto* t = new Label(title, r.titleLarge.withWeight(700));
        t->setObjectName(QStringLiteral("dialogTitle"));
        auto* tb = new QVBoxLayout;
        tb->setContentsMargins(24, 24, 24, 0);
        tb->addWidget(t);
        col->addLayout(tb);
    }
    if (content) {
        auto* cb = new QVBoxLayout;
        // The title block has no bottom margin, so the gap belongs to the content: 16 under a
        // title, 24 from the dialog's edge without one. The stretch of 1 gives spare height to the
        // content and not to the actions.
        cb->setContentsMargins(24, title.isEmpty() ? 24 : 16, 24, 24);
        cb->addWidget(content);
        col->addLayout(cb, 1);
    }
    if (!actions.isEmpty()) {
        auto* ab = new QHBoxLayout;
        ab->setContentsMargins(16, 0, 16, 16);
        ab->setSpacing(8);
        // The stretch ahead of the buttons pushes them to the end side, which QHBoxLayout mirrors
        // for right-to-left layouts.
        ab->addStretch(1);
        for (QWidget* a : actions)
            ab->addWidget(a);
        col->addLayout(ab);
    }
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

AlertDialog::AlertDialog(const QString& title, const QString& message, const QList<QWidget*>& actions)
    : AlertDialog(
          title,
          [&] {
              // This runs before the dialog itself is constructed, so it may use the parameters
              // but no members. The label gets its parent when the other constructor adds it to
              // the layout.
              auto* l = new Label(message, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
              l->setObjectName(QStringLiteral("dialogMessage"));
              return l;
          }(),
          actions) {}

// The width is settled first and the height asked for at that width, as content that wraps grows
// taller when narrowed. A layout hint of 700 becomes 560, and the height is the one needed at 560.
QSize AlertDialog::sizeHint() const {
    const QSize hint = layout() ? layout()->sizeHint() : QSize(280, 160);
    const int w = std::clamp(hint.width(), 280, 560);
    return QSize(w, heightForWidth(w));
}

// The zero height lets the dialog be shorter than its content asks for. _panelRect uses the 280 as
// a lower bound for the width while the area has room.
QSize AlertDialog::minimumSizeHint() const {
    return QSize(280, 0);
}

int AlertDialog::heightForWidth(int w) const {
    return layout() ? layout()->totalHeightForWidth(w) : 160;
}

// ---- ModalRoute ----

ModalRoute::ModalRoute(Placement placement, Builder content, ModalOptions options)
    : Route(Kind::Modal), _placement(placement), _builder(std::move(content)), _options(options) {}

void ModalRoute::setAnchor(const Anchor& anchor, int width) {
    _anchor = anchor;
    _menuWidth = width;
}

void ModalRoute::setSheet(bool scrollControlled, bool dragHandle) {
    _scrollControlled = scrollControlled;
    _dragHandle = dragHandle;
}

// Builds the content when the frame is made, not when the route is constructed. For dialogs and
// menus the panel is the content itself; for a sheet it is a Surface around the handle and the
// content. _panel refers to whichever of these gets placed.
QWidget* ModalRoute::createFrame(QWidget* host) {
    auto* frame = new ModalFrame(host, this, _barrierOf(_options, _placement), _options.barrierDismissible);
    QWidget* content = _builder ? _builder() : nullptr;
    // An unset builder or a null result is replaced by an empty widget, so the steps below have a
    // panel to work on.
    if (!content) content = new QWidget;
    setContent(content);
    QWidget* panel = content;
    if (_placement == Placement::Sheet) {
        // The sheet: white, top corners 16, bottom square; the drag handle above the content.
        auto* sheet = new Surface(Radii::top(theme().metrics.dialogRadius), 0, false);
        auto* col = new QVBoxLayout(sheet);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (_dragHandle) {
            // The handle stores this callback, so the route is held through a QPointer and checked
            // before use.
            QPointer<ModalRoute> self = this;
            col->addWidget(new SheetHandle(
                [self](int dy, bool released) {
                    if (self) self->_dragSheet(dy, released);
                },
                sheet));
        }
        col->addWidget(content, 1);
        panel = sheet;
    }
    panel->setParent(frame);
    _panel = panel;
    if (auto* s = dynamic_cast<Surface*>(panel))
        frame->setPanel(panel, s->radii(), s->elevation());
    else
        frame->setPanel(panel);
    // setParent() hides a widget, so the panel has to be shown explicitly.
    panel->show();
    if (_placement == Placement::Sheet) {
        // The sheet slides up from the bottom edge; the panel follows every step.
        _slide = new Progress(frame, 0, _sheetSlideMs);
        _slide->setOnStep([this] { place(); });
    }
    return frame;
}

void ModalRoute::layoutFrame(const QRect& area) {
    // The frame is resized first because place() measures frame()->rect().
    if (frame()) frame()->setGeometry(area);
    place();
}

// Runs on layout, on a changed size hint, at each slide step and while dragging, so it can come
// before the panel exists or after it is gone; it then does nothing. The coordinates are the
// frame's own.
void ModalRoute::place() {
    if (!_panel || !frame()) return;
    const QRect area = frame()->rect();
    _panel->setGeometry(_panelRect(area));
    frame()->update();
}

QRect ModalRoute::_panelRect(const QRect& area) const {
    const QSize hint = _panel->sizeHint();
    const QSize minHint = _panel->minimumSizeHint();
    auto heightFor = [&](int w) {
        // A panel whose height depends on its width answers for the width actually chosen; others
        // keep the height of their hint.
        return _panel->hasHeightForWidth() ? _panel->heightForWidth(w) : hint.height();
    };
    switch (_placement) {
    case Placement::Dialog: {
        const int inset = theme().metrics.dialogInset;
        const int maxW = std::max(0, area.width() - 2 * inset), maxH = std::max(0, area.height() - 2 * inset);
        // std::clamp needs its lower bound to be no greater than the upper, so the minimum is
        // itself limited to maxW. With an inset of 24 in an area 300 wide, maxW is 252, and a
        // dialog with a minimum of 280 gets 252. The inner max handles the -1 of a widget without
        // a minimum hint.
        const int w = std::clamp(hint.width(), std::min(std::max(0, minHint.width()), maxW), maxW);
        const int h = std::min(heightFor(w), maxH);
        return QRect(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
    }
    case Placement::Menu: {
        const int pad = _menuScreenPadding;
        // A menu of 280 in an area only 200 wide narrows to 200 - 16 = 184.
        const int w = std::min(_menuWidth, std::max(0, area.width() - 2 * pad));
        const int h = std::min(heightFor(w), std::max(0, area.height() - 2 * pad));
        // As the toolkit places pop-up menus: from the anchor's left edge, or growing leftwards from
        // its right edge when the anchor lies nearer the right; then kept inside the padding.
        int x;
        // These are insets, so a larger left means the anchor lies nearer the right edge. In an
        // area 1000 wide, left 900 and right 40 put a 280 menu at 1000 - 40 - 280 = 680, its right
        // edge level with the anchor's at 960. Equal insets follow the layout direction.
        if (_anchor.left > _anchor.right)
            x = area.width() - _anchor.right - w;
        else if (_anchor.left < _anchor.right)
            x = _anchor.left;
        else
            x = frame()->layoutDirection() == Qt::RightToLeft ? area.width() - _anchor.right - w
                                                              : _anchor.left;
        int y = _anchor.top;
        x = std::clamp(x, pad, std::max(pad, area.width() - pad - w));
        // In an area 600 high, a menu of 200 with its top at 500 moves up to 600 - 8 - 200 = 392.
        // The max keeps the upper bound from dropping below pad when the area is tiny.
        y = std::clamp(y, pad, std::max(pad, area.height() - pad - h));
        return QRect(area.left() + x, area.top() + y, w, h);
    }
    case Placement::Sheet: {
        const int w = std::min(area.width(), _sheetMaxWidth);
        // The multiplication comes first because 9 / 16 alone is 0 in integers. An area 800 high
        // allows 800 * 9 / 16 = 450.
        const int maxH = _scrollControlled ? area.height() : area.height() * 9 / 16;
        const int h = std::min(heightFor(w), maxH);
        const qreal shown = _slide ? _slide->value() : 1.0;
        // QRect::bottom() is one less than top plus height, hence the + 1. For an area 800 high
        // and h = 450, y is 800 at shown 0, out of sight, then 575 at 0.5 and 350 at 1. Dragging
        // the open sheet down by 60 gives 410.
        const int y = area.bottom() + 1 - int(h * shown) + std::max(0, _sheetOffset);
        return QRect(area.left() + (area.width() - w) / 2, y, w, h);
    }
    }
    return area;
}

void ModalRoute::_dragSheet(int dy, bool released) {
    if (!released) {
        // Upward movement counts as 0, so the sheet cannot be lifted off the bottom edge.
        _sheetOffset = std::max(0, dy);
        place();
        return;
    }
    const int h = _panel ? _panel->height() : 0;
    // The sheet closes once dragged past a third of its height: at 450, a distance of 151 closes
    // it and 150 does not. A shorter drag or a held route puts it back in its open position.
    if (h > 0 && dy > h / 3 && !held()) {
        close({});
        return;
    }
    _sheetOffset = 0;
    place();
}

void ModalRoute::opened() {
    // createFrame returns a ModalFrame, which derives from OverlayFrame, so the static_cast holds.
    // With motion off, setTarget(1.0) runs the step callback at once and the sheet appears in
    // place without sliding.
    auto* f = static_cast<OverlayFrame*>(frame());
    f->focusPanel();
    if (_slide) _slide->setTarget(1.0);
}

// ---- helpers ----

QCoro::Task<QVariant> showDialog(QWidget* context, Builder content, ModalOptions options) {
    return _push(context, new ModalRoute(ModalRoute::Placement::Dialog, std::move(content), options),
                 options.useRootNavigator);
}

QCoro::Task<QVariant> showBottomSheet(QWidget* context, Builder content, bool scrollControlled,
                                      bool dragHandle, ModalOptions options) {
    auto* route = new ModalRoute(ModalRoute::Placement::Sheet, std::move(content), options);
    route->setSheet(scrollControlled, dragHandle);
    return _push(context, route, options.useRootNavigator);
}

QCoro::Task<QVariant> showMenu(QWidget* context, RelativeRect position, int width, QList<MenuEntry> entries) {
    // The builder runs later than this function's setup, so it owns a copy of the entries. The
    // default options leave the barrier colour unset, which _barrierOf makes transparent for a
    // menu, and allow dismissal.
    auto* route = new ModalRoute(ModalRoute::Placement::Menu,
                                 [entries]() -> QWidget* { return new MenuPanel(entries); }, {});
    route->setAnchor(position, width);
    return _push(context, route, false);
}

RelativeRect menuPositionBelow(const QWidget* anchor, int menuWidth, int gap) {
    Navigator* nav = Navigator::of(anchor);
    if (!nav || !anchor) return {};
    const QPoint at = anchor->mapTo(nav, QPoint(0, anchor->height() + gap));
    // The right inset is the space beyond a menu starting at at.x(): in a stack 1000 wide, x = 700
    // and a width of 280 leave 20, and both branches in _panelRect then give 700. It goes negative
    // when the menu would overrun, and the clamp there pulls the menu back. The bottom inset plays
    // no part in placement.
    return RelativeRect{at.x(), at.y(), nav->width() - at.x() - menuWidth, 0};
}

QCoro::Task<bool> showConfirm(QWidget* context, QString title, QString message, QString cancelText,
                              QString confirmText, QColor confirmColor) {
    // The task is made outside the co_await: GCC 12 destroys temporaries of a co_await expression
    // (this lambda and its captured texts) twice.
    auto pending = showDialog(context, [=]() -> QWidget* {
        auto* cancel = new TextButton(cancelText);
        cancel->setObjectName(QStringLiteral("confirmCancel"));
        auto* confirm = new FilledButton(confirmText);
        confirm->setObjectName(QStringLiteral("confirmOk"));
        if (confirmColor.isValid()) confirm->setColor(confirmColor);
        auto* dialog = new AlertDialog(title, message, {cancel, confirm});
        // The dialog is the context object, so the connection ends with it. The route is looked up
        // on the click, as the dialog has no frame yet while it is being built.
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
            if (Route* r = Route::of(dialog)) r->close(false);
        });
        QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] {
            if (Route* r = Route::of(dialog)) r->close(true);
        });
        return dialog;
    });
    // Dismissal yields an invalid QVariant, which toBool() reads as false, the same answer as the
    // cancel button.
    const QVariant result = co_await std::move(pending);
    co_return result.toBool();
}

namespace {

// A row of the simple dialog: 48 high, the option's text with 24 pixels either side.
class ChoiceRow : public QWidget {
public:
    ChoiceRow(const QString& text, std::function<void()> onChoose) : _onChoose(std::move(onChoose)) {
        setFixedHeight(48);
        setAttribute(Qt::WA_Hover);
        // Unlike MenuRow, this row takes the focus itself, so Tab moves between options and the
        // focused row handles Enter and Space.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(24, 0, 24, 0);
        auto* l = new ElidedLabel(text, theme().text.bodyMedium);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(l);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ControlState s;
        s.hovered = underMouse();
        s.focused = hasFocus() && _keyboardFocus;
        s.pressed = _pressed;
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        Style::paintStateLayer(p, shape, s, theme().colors.text);
    }
    void mousePressEvent(QMouseEvent*) override {
        _pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The pressed state is cleared before the callback, which closes the route. A release
        // outside the row chooses nothing.
        const bool was = _pressed;
        _pressed = false;
        update();
        if (was && rect().contains(e->position().toPoint())) _onChoose();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            _onChoose();
        else
            QWidget::keyPressEvent(e);
    }
    // The focus layer shows once the keyboard moves the focus, not for the focus a dialog gives
    // its first row on opening.
    void focusInEvent(QFocusEvent* e) override {
        // A click brings the focus with a mouse reason, so it leaves the layer off as well.
        _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        update();
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        _keyboardFocus = false;
        update();
        QWidget::focusOutEvent(e);
    }

private:
    std::function<void()> _onChoose;
    bool _pressed = false;
    bool _keyboardFocus = false;
};

} // namespace

QCoro::Task<QVariant> showChoice(QWidget* context, QString title,
                                 QList<std::pair<QVariant, QString>> options) {
    return showDialog(context, [title, options]() -> QWidget* {
        auto* surface = new Surface(Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation);
        auto* col = new QVBoxLayout(surface);
        col->setContentsMargins(0, 0, 0, 16);
        col->setSpacing(0);
        if (!title.isEmpty()) {
            auto* t = new Label(title, theme().text.titleLarge.withWeight(700));
            t->setObjectName(QStringLiteral("dialogTitle"));
            auto* tb = new QVBoxLayout;
            tb->setContentsMargins(24, 24, 24, 12);
            tb->addWidget(t);
            col->addLayout(tb);
        } else {
            // Stands in for the title's margins. Three options without a title make 12 + 3 * 48 +
            // 16 = 172 pixels.
            col->addSpacing(12);
        }
        for (const auto& [value, text] : options) {
            // The init-capture copies the value into the callback, which is used long after the
            // loop and its bindings have ended.
            auto* row = new ChoiceRow(text, [surface, value = value] {
                if (Route* r = Route::of(surface)) r->close(value);
            });
            col->addWidget(row);
        }
        surface->setMinimumWidth(280);
        return surface;
    });
}

} // namespace kestrova::ui
