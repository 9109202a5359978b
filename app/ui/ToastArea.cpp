#include "ui/ToastArea.h"

#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Paint.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace kestrova::ui {

namespace {
constexpr int _sideMargin = 15;
constexpr int _bottomMargin = 10;
constexpr int _padH = 16;
constexpr int _padV = 14;
constexpr int _elevation = 6;
constexpr int _fadeMs = 150;
} // namespace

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

void ToastArea::show(const QString& text, bool error) {
    // Hide the bar shown now at once; the new one gets its full three seconds.
    _life->stop();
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
    const int barW = std::max(0, _window->width() - 2 * _sideMargin);
    const int textW = std::max(1, barW - 2 * _padH);
    const int textH = _label->heightForWidth(textW);
    const int barH = textH + 2 * _padV;
    const QRect bar(_sideMargin, _window->height() - _bottomMargin - barH, barW, barH);
    setGeometry(bar.adjusted(-reach, -reach, reach, reach));
    _label->setGeometry(reach + _padH, reach + _padV, textW, textH);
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
