#include "ui/ToastArea.h"

#include "core/Theme.h"
#include "core/Toast.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kestrova::ui {

namespace {
constexpr int _sideMargin = 15;
constexpr int _bottomMargin = 10;
constexpr int _padH = 16;
constexpr int _padV = 14;
constexpr int _elevation = 6;
constexpr int _fadeMs = 150;
constexpr int _minBesideWidth = 320; // a bar narrower than this goes above the control instead

QList<QPointer<QWidget>>& _keptClear() {
    static QList<QPointer<QWidget>> list;
    return list;
}

// The core's toast() shows its messages here: registered once, when the library is loaded.
struct ToastAreaRegistration {
    ToastAreaRegistration() {
        registerToastPresenter([](const QWidget* context, const QString& message, bool error) {
            ToastArea::of(context)->show(message, error, context);
        });
    }
};
const ToastAreaRegistration _toastAreaRegistration;
} // namespace

void keepClearOfToasts(QWidget* control) {
    if (!control) return;
    auto& list = _keptClear();
    list.removeAll(nullptr);
    if (!list.contains(control)) list.append(control);
}

namespace {
// The buttons of the page or dialog that holds `inside`, where they show in `window`.
QList<QRect> _routeButtons(const QWidget* window, const QWidget* inside) {
    QList<QRect> out;
    const Route* route = inside ? Route::of(inside) : nullptr;
    const QWidget* frame = route ? route->frame() : nullptr;
    if (!frame || !frame->isVisible() || isDiscarded(frame) || frame->window() != window) return out;
    for (const QAbstractButton* b : frame->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || isDiscarded(b)) continue;
        // Only the part that shows: a button scrolled out of its view is no obstacle.
        const QRect shown = b->visibleRegion().boundingRect();
        if (shown.isEmpty()) continue;
        out << QRect(b->mapTo(window, shown.topLeft()), shown.size());
    }
    // Buttons side by side (a form's "save" and "cancel") are one obstacle: a bar beside one of
    // them must not land on the other.
    for (bool merged = true; merged;) {
        merged = false;
        for (qsizetype i = 0; i < out.size() && !merged; ++i)
            for (qsizetype j = i + 1; j < out.size() && !merged; ++j)
                if (out[i].top() <= out[j].bottom() && out[j].top() <= out[i].bottom()) {
                    out[i] = out[i].united(out[j]);
                    out.removeAt(j);
                    merged = true;
                }
    }
    return out;
}
} // namespace

QRect toastBarRect(const QWidget* window, const std::function<int(int)>& heightFor, const QWidget* raisedBy) {
    const int w = window->width(), h = window->height();
    // Between a bar and a control kept clear: more than the bar's shadow reaches, so that not even
    // the margin of a bar that takes clicks lies over the control.
    const int gap = shadowReach(_elevation) + 4;
    QRect bar;
    auto place = [&](int left, int width, int bottom) {
        width = std::max(0, width);
        const int height = heightFor(width);
        bar = QRect(left, bottom - height, width, height);
    };
    place(_sideMargin, w - 2 * _sideMargin, h - _bottomMargin);
    QList<QRect> controls;
    for (const QPointer<QWidget>& c : _keptClear())
        if (c && c->window() == window && c->isVisible() && !isDiscarded(c))
            controls << QRect(c->mapTo(window, QPoint(0, 0)), c->size()).adjusted(-gap, -gap, gap, gap);
    for (const QRect& r : _routeButtons(window, raisedBy))
        controls << r.adjusted(-gap, -gap, gap, gap);
    // Each control moves the bar at most once; a bar lifted above one may meet the next.
    for (int round = 0; round < controls.size(); ++round) {
        const auto hit =
            std::find_if(controls.cbegin(), controls.cend(), [&](const QRect& r) { return r.intersects(bar); });
        if (hit == controls.cend()) break;
        const QRect r = *hit; // the control with its gap around it
        const int before = r.left() - _sideMargin;
        const int after = w - r.right() - 1 - _sideMargin;
        if (std::max(before, after) >= _minBesideWidth) {
            if (before >= after)
                place(_sideMargin, before, h - _bottomMargin);
            else
                place(r.right() + 1, after, h - _bottomMargin);
        } else {
            place(_sideMargin, w - 2 * _sideMargin, r.top());
        }
    }
    return bar;
}

// Box model: the widget is the bar plus room for its shadow on every side; the bar is the window's
// width less 15 on each side, its height 14 + text + 14, its bottom 10 above the window's.

ToastArea::ToastArea(QWidget* window) : QWidget(window), _window(window) {
    setObjectName(QStringLiteral("toastArea"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    _label = new Label(QString(), theme().text.bodyMedium.withColor(theme().colors.toastText), this);
    _label->setObjectName(QStringLiteral("toast"));
    _life = new Countdown(this);
    _fade = new Progress(this, 1.0, _fadeMs);
    window->installEventFilter(this);
    hide();
}

ToastArea* ToastArea::of(const QWidget* w) {
    if (!w) return nullptr;
    QWidget* window = w->window();
    for (QObject* child : window->children())
        if (auto* area = dynamic_cast<ToastArea*>(child)) return area;
    return new ToastArea(window);
}

void ToastArea::show(const QString& text, bool error, const QWidget* raisedBy) {
    // Hide the bar shown now at once; the new one gets its full three seconds.
    _life->stop();
    _raisedBy = raisedBy;
    _error = error;
    _label->setText(text);
    _showing = true;
    _place();
    QWidget::show();
    raise();
    _fade->jumpTo(0.0);
    _fade->setTarget(1.0);
    _life->start(lifeMs, [this] { dismiss(); });
    update();
}

void ToastArea::dismiss() {
    _life->stop();
    _showing = false;
    hide();
}

QString ToastArea::text() const {
    return _showing ? _label->text() : QString();
}

QRect ToastArea::barGeometry() const {
    const int reach = shadowReach(_elevation);
    return geometry().adjusted(reach, reach, -reach, -reach);
}

void ToastArea::_place() {
    const int reach = shadowReach(_elevation);
    const QRect bar = toastBarRect(
        _window,
        [this](int width) { return _label->heightForWidth(std::max(1, width - 2 * _padH)) + 2 * _padV; },
        _raisedBy);
    setGeometry(bar.adjusted(-reach, -reach, reach, reach));
    _label->setGeometry(reach + _padH, reach + _padV, std::max(1, bar.width() - 2 * _padH), bar.height() - 2 * _padV);
}

bool ToastArea::eventFilter(QObject* o, QEvent* e) {
    if (o == _window) {
        if (e->type() == QEvent::Resize && _showing) _place();
        // Something raised above us (a new overlay at window level): come back on top.
        if (e->type() == QEvent::ChildAdded && _showing) QTimer::singleShot(0, this, [this] { raise(); });
    }
    return false;
}

void ToastArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_fade->value());
    const int reach = shadowReach(_elevation);
    const QRectF bar = QRectF(rect()).adjusted(reach, reach, -reach, -reach);
    const ThemeColors& c = theme().colors;
    const Radii radii = Radii::all(theme().metrics.controlRadius);
    paintShadow(p, bar, radii, _elevation, c.shadow);
    p.fillPath(roundedPath(bar, radii), _error ? c.toastError : c.toast);
}

} // namespace kestrova::ui
