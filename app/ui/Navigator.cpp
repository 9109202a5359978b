/*
 * Keeps a stack of page and modal routes in one widget and completes a route's task when it leaves
 * the stack. A push builds the route's frame as a child of the navigator and enters it in a shared
 * map, through which a widget inside finds its route by climbing its parents. Closing runs from
 * Route::close into Navigator::_close, which takes the route off the stack before completing the
 * result, so code that resumes sees the new stack. Removed frames are hidden, marked and deleted
 * later; Guard reads that mark together with the route's closed flag.
 */
#include "ui/Navigator.h"

#include "core/Theme.h"
#include "ui/Motion.h"
#include "ui/Overlay.h"
#include "ui/RoundClip.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace kestrova::ui {

namespace {

// A dynamic property, so a plain QWidget can carry the mark without a subclass.
const char* const _discardedKey = "kestrova_discarded";

// Frame widget -> its route, for Route::of.
QHash<const QWidget*, QPointer<Route>>& _frames() {
    // Keys are compared by address and not dereferenced; ~Route takes its own entry out.
    static QHash<const QWidget*, QPointer<Route>> map;
    return map;
}

// The page frame of AppRoute: lays the page out by the width it is given and by whether an
// InlineRoutes lies above it. Box model (centred): page background | 1 px border | page | 1 px
// border | page background, the box exactly maxWidth wide. Card: the whole area is a white box
// with a 1 px border and radius 12; the page sits inside the border at the top-start corner.
class AppRouteFrame : public QWidget {
public:
    enum class Mode { Fill, Centred, Card };

    AppRouteFrame(QWidget* parent, QWidget* page, qreal maxWidth)
        : QWidget(parent), _page(page), _maxWidth(maxWidth) {
        page->setParent(this);
        _pagePalette = page->palette();
    }

    Mode mode() const { return _mode; }

protected:
    bool event(QEvent* e) override {
        // ParentChange reaches just the widget that was itself reparented. When a navigator is put
        // inside an InlineRoutes after its first push, the frame notices at its next Show or
        // resize.
        if (e->type() == QEvent::ParentChange || e->type() == QEvent::LayoutDirectionChange ||
            e->type() == QEvent::Show)
            _relayout();
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent*) override { _relayout(); }

    void paintEvent(QPaintEvent*) override {
        if (_mode == Mode::Fill) return;
        QPainter p(this);
        const QColor border = theme().colors.border;
        if (_mode == Mode::Centred) {
            p.fillRect(rect(), palette().color(QPalette::Window));
            p.fillRect(QRect(_box.left(), 0, 1, height()), border);
            p.fillRect(QRect(_box.right(), 0, 1, height()), border);
        } else {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(roundedPath(QRectF(rect()), Radii::all(theme().metrics.cardRadius), layoutDirection()),
                       theme().colors.surface);
        }
    }

private:
    void _relayout() {
        if (!_page) return;
        // An infinite width skips the search: such a page fills its frame even inside an
        // InlineRoutes.
        const bool inline_ = !std::isinf(_maxWidth) && ancestor<InlineRoutes>(this) != nullptr;
        const int w = width(), h = height();
        Mode mode;
        if (std::isinf(_maxWidth))
            mode = Mode::Fill;
        else if (inline_)
            mode = Mode::Card;
        else
            mode = w > _maxWidth ? Mode::Centred : Mode::Fill;
        _setMode(mode);
        const int maxW = std::isinf(_maxWidth) ? w : int(std::floor(_maxWidth));
        switch (mode) {
        case Mode::Fill:
            _page->setGeometry(rect());
            break;
        case Mode::Centred:
            // For a width of 1000 and a maximum of 600 the box covers columns 200 to 799. The
            // lines are painted on those two columns and the page gets 201 to 798, 598 pixels
            // wide.
            _box = QRect((w - maxW) / 2, 0, maxW, h);
            _page->setGeometry(_box.adjusted(1, 0, -1, 0));
            break;
        case Mode::Card: {
            // Two pixels stay free for the border, and the lower bound keeps a tiny frame from
            // giving a negative size. With w 800 and maxW 600, the page starts at 1, or at 199
            // right to left, where it ends at 798 and leaves column 799 free.
            const int pw = std::max(0, std::min(maxW, w - 2));
            const int x = layoutDirection() == Qt::RightToLeft ? w - 1 - pw : 1;
            _page->setGeometry(QRect(x, 1, pw, std::max(0, h - 2)));
            break;
        }
        }
        update();
    }

    void _setMode(Mode mode) {
        // _mode starts as Fill, so without _decided a first decision for Fill would be taken for
        // no change.
        if (mode == _mode && _decided) return;
        _decided = true;
        _mode = mode;
        if (mode == Mode::Card) {
            // The page sees a copy of the theme whose page background is white.
            QPalette pal = _pagePalette;
            pal.setColor(QPalette::Window, theme().colors.surface);
            _page->setPalette(pal);
            if (!_clip)
                _clip = new RoundClip(this, Radii::all(theme().metrics.cardRadius), theme().colors.border);
            _clip->show();
        } else {
            _page->setPalette(_pagePalette);
            if (_clip) {
                delete _clip;
                _clip = nullptr;
                clearMask();
            }
        }
    }

    QPointer<QWidget> _page;
    qreal _maxWidth;
    Mode _mode = Mode::Fill;
    bool _decided = false;
    QRect _box;
    QPalette _pagePalette;
    RoundClip* _clip = nullptr;
};

// The outgoing picture of a stack, fading out over the new one.
class FadeCover : public QWidget {
public:
    FadeCover(QWidget* parent, QPixmap picture, int ms) : QWidget(parent), _picture(std::move(picture)) {
        // Clicks go through to the new page while the old picture is still fading.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        _opacity = new Progress(this, 1.0, ms);
        show();
        raise();
        // Deletion is deferred because this callback runs from within the animation, which must
        // return first.
        _opacity->setTarget(0.0, [this] { deleteLater(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(_opacity->value());
        p.drawPixmap(0, 0, _picture);
    }

private:
    QPixmap _picture;
    Progress* _opacity;
};

constexpr int _pageFadeMs = 180;

} // namespace

// ---- discard and Guard ----

void discard(QWidget* w) {
    if (!w) return;
    // Marked before hiding, so code that reacts to the hide already sees the widget as discarded.
    w->setProperty(_discardedKey, true);
    w->hide();
    w->deleteLater();
}

void discardAll(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) discard(w);
        // takeAt gives up ownership of the item, so it is deleted here; the widget belongs to its
        // parent and goes through discard.
        delete item;
    }
}

bool isDiscarded(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->property(_discardedKey).toBool()) return true;
    return false;
}

Guard::Guard(const QWidget* view) : _view(view) {
    // A null _route later could mean "never had one" or "deleted since"; _hadRoute tells the two
    // apart.
    if (Route* r = Route::of(view)) {
        _route = r;
        _hadRoute = true;
    }
}

Guard::operator bool() const {
    if (!_view || isDiscarded(_view)) return false;
    if (_hadRoute && (!_route || _route->isClosed())) return false;
    // A view that makes its Guard while its page is being built has no route yet, because push
    // registers the frame after createFrame returns. Looking the route up again covers that case.
    if (Route* r = Route::of(_view); r && r->isClosed()) return false;
    return true;
}

// ---- Route ----

Route::Route(Kind kind) : _kind(kind) {}

Route::~Route() {
    if (_frame) _frames().remove(_frame);
    // Still open here means the route was deleted directly rather than closed. The flag is set
    // first so that a close() called from the steps below returns at once, and awaiters get an
    // empty result.
    if (!_closed) {
        _closed = true;
        if (_navigator) _navigator->_forget(this);
        _done.complete({});
    }
}

bool Route::isCurrent() const {
    return _navigator && !_closed && _navigator->top() == this;
}

bool Route::isFirst() const {
    return _navigator && !_closed && _navigator->first() == this;
}

void Route::close(const QVariant& result) {
    if (_closed) return;
    // Outside a stack there is nothing to take down, so the route just records its result. A later
    // push refuses it because _closed is set.
    if (!_navigator) {
        _closed = true;
        _done.complete(result);
        emit closed(result);
        return;
    }
    _navigator->_close(this, result);
}

void Route::hold() {
    // Holds nest: after two calls it takes two releases to let go, and the signal is sent on the
    // steps from 0 to 1 and from 1 to 0.
    if (++_holds == 1) emit heldChanged(true);
}

void Route::release() {
    if (_holds == 0) return;
    if (--_holds == 0) emit heldChanged(false);
}

void Route::layoutFrame(const QRect& area) {
    if (_frame) _frame->setGeometry(area);
}

Route* Route::of(const QWidget* inside) {
    const auto& frames = _frames();
    // The climb stops at the first frame, so a widget in a nested stack gets the inner route, not
    // the page around that stack.
    for (const QWidget* w = inside; w; w = w->parentWidget()) {
        auto it = frames.constFind(w);
        if (it != frames.constEnd()) return it.value();
    }
    return nullptr;
}

// ---- AppRoute ----

AppRoute::AppRoute(Builder page, qreal maxWidth)
    : Route(Kind::Page), _page(std::move(page)), _maxWidth(maxWidth) {}

QWidget* AppRoute::createFrame(QWidget* host) {
    QWidget* page = _page ? _page() : nullptr;
    // AppRouteFrame uses the page without a null check, so a missing builder or a null result
    // becomes an empty widget.
    if (!page) page = new QWidget;
    setContent(page);
    return new AppRouteFrame(host, page, _maxWidth);
}

// ---- InlineRoutes ----

InlineRoutes::InlineRoutes(Navigator* child, QWidget* parent) : QWidget(parent), _child(child) {
    child->setParent(this);
    child->setGeometry(rect());
    // Reparenting hides a widget, so it has to be shown again.
    child->show();
}

void InlineRoutes::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
}

QSize InlineRoutes::sizeHint() const {
    return _child ? _child->sizeHint() : QWidget::sizeHint();
}

// ---- Navigator ----

Navigator::Navigator(Route* first, FirstRoute mode, QWidget* parent) : QWidget(parent), _mode(mode) {
    if (first) push(first);
}

Navigator::~Navigator() {
    // Set before any awaiter resumes: a push from resumed code is then refused. The route list is
    // emptied first for the same reason, so that code finds no top route.
    _dying = true;
    // Top first, so awaiters resume in the order a pop-to-first would give.
    const auto routes = _routes;
    _routes.clear();
    for (auto it = routes.crbegin(); it != routes.crend(); ++it) {
        Route* r = *it;
        if (r->_closed) continue;
        r->_closed = true;
        r->_navigator = nullptr;
        r->_done.complete({});
    }
}

QCoro::Task<QVariant> Navigator::push(Route* route) {
    if (!route) {
        Completer<QVariant> none;
        none.complete({});
        return none.wait();
    }
    if (_dying || route->_closed || route->_navigator) {
        qWarning("Navigator: a route was pushed twice or onto a stack that is going away");
        auto result = route->result();
        // A route that stands in a stack is left alone there. One without a stack is closed with
        // an empty result and deleted, so its awaiters don't wait forever.
        if (!route->_navigator) {
            route->_closed = true;
            route->_done.complete({});
            route->deleteLater();
        }
        return result;
    }
    // The picture, the route below and the focus are taken before the frame exists, since building
    // and showing it can change all three.
    const QPixmap before = route->kind() == Route::Kind::Page ? _snapshot() : QPixmap();
    Route* below = top();
    route->setParent(this);
    route->_navigator = this;
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == window()) route->_focusBefore = f;
    route->_frame = route->createFrame(this);
    // Registered before the frame is laid out and shown, so Route::of works for handlers that run
    // during those steps.
    _frames().insert(route->_frame, route);
    _routes.append(route);
    _layout(route);
    _arrange();
    route->_frame->show();
    route->_frame->raise();
    route->opened();
    // Comes after raise(), so that the cover lies over the new frame.
    if (!before.isNull()) _fadeFrom(before);
    emit pushed(route, below);
    return route->result();
}

bool Navigator::canPop() const {
    if (_routes.isEmpty()) return false;
    return _mode == FirstRoute::Poppable || _routes.size() > 1;
}

void Navigator::pop(const QVariant& result) {
    if (canPop()) top()->close(result);
}

bool Navigator::maybePop(const QVariant& result) {
    Route* t = top();
    // The result says whether the back press was used up. A hold wins over the route's own
    // handler, and the handler wins over popping; a Kept stack with just its first route and no
    // handler returns false, leaving the press to the caller.
    if (!t) return false;
    // Holding for a write: the back press is taken and does nothing.
    if (t->held()) return true;
    if (t->_backHandler && t->_backHandler()) return true;
    if (!canPop()) return false;
    t->close(result);
    return true;
}

void Navigator::popUntilFirst() {
    // Goes through close(), so held routes are closed too and back handlers are not asked.
    while (_routes.size() > 1)
        _routes.last()->close({});
}

void Navigator::replaceFirst(Route* first) {
    // The flag lets _close remove the first route of a Kept stack; without it that call would be
    // refused and the loop would not end. It also suppresses the fade, the return of focus, popped
    // and the Layers signal.
    _replacing = true;
    while (!_routes.isEmpty())
        _routes.last()->close({});
    _replacing = false;
    if (first) push(first);
}

void Navigator::_close(Route* route, const QVariant& result) {
    const int at = int(_routes.indexOf(route));
    // Already off the stack, as when resumed code closes a route while the navigator is being
    // destroyed.
    if (at < 0) return;
    if (at == 0 && _mode == FirstRoute::Kept && !_replacing && !_dying) {
        qWarning("Navigator: the first route of this stack stays until it is replaced");
        return;
    }
    const bool wasTop = at == _routes.size() - 1;
    // Taken while the route is still shown; after the removal the picture would be of the page
    // below.
    const QPixmap before =
        (wasTop && route->kind() == Route::Kind::Page && !_replacing) ? _snapshot() : QPixmap();
    Route* below = at > 0 ? _routes[at - 1] : nullptr;
    _routes.removeAt(at);
    route->_closed = true;
    discard(route->_frame);
    route->deleteLater();
    // Must come before the focus step: the page below is hidden until now, and a widget in it
    // would fail the isVisible test.
    _arrange();
    // Closing a route further down leaves the focus with whatever lies on top.
    if (wasTop && !_replacing) {
        QWidget* back = route->_focusBefore;
        if (back && back->isVisible() && back->isEnabled() && !isDiscarded(back))
            back->setFocus(Qt::OtherFocusReason);
        if (!before.isNull()) _fadeFrom(before);
    }
    // Resumed code may push again straight away, so the stack is settled by now. The route
    // outlives the signals that follow because its deletion was deferred.
    route->_done.complete(result);
    emit route->closed(result);
    if (!_replacing) emit popped(route, below);
    if (wasTop && !_replacing && !_dying && window()) Layers::instance().notifyClosed(window());
}

void Navigator::_forget(Route* route) {
    // A route deleted by someone else: drop it without touching it further.
    _routes.removeAll(route);
    // A navigator being destroyed takes its child frames with it. Otherwise the frame is discarded
    // here, and ~Route completes the result after this returns.
    if (_dying) return;
    discard(route->_frame);
    _arrange();
}

void Navigator::_arrange() {
    // Only the top page and what lies above it are visible.
    int lastPage = -1;
    // For a page, a second page and a modal, lastPage is 1: the first page is hidden and the other
    // two show. With modals alone it stays -1 and everything is visible.
    for (int i = int(_routes.size()) - 1; i >= 0; --i)
        if (_routes[i]->kind() == Route::Kind::Page) {
            lastPage = i;
            break;
        }
    for (int i = 0; i < _routes.size(); ++i) {
        QWidget* f = _routes[i]->_frame;
        if (!f) continue;
        f->setVisible(i >= lastPage);
    }
}

void Navigator::_layout(Route* route) {
    route->layoutFrame(rect());
}

void Navigator::resizeEvent(QResizeEvent*) {
    // Hidden routes are laid out too, so they have the right size when uncovered.
    for (Route* r : _routes)
        _layout(r);
}

QSize Navigator::sizeHint() const {
    for (int i = int(_routes.size()) - 1; i >= 0; --i)
        if (_routes[i]->kind() == Route::Kind::Page && _routes[i]->_frame) {
            if (QWidget* c = _routes[i]->content()) return c->sizeHint();
        }
    return QWidget::sizeHint();
}

QPixmap Navigator::_snapshot() const {
    // A null pixmap tells the callers to skip the fade.
    if (Motion::ms(_pageFadeMs) <= 0 || !isVisible() || width() <= 0 || height() <= 0) return {};
    return const_cast<Navigator*>(this)->grab();
}

void Navigator::_fadeFrom(const QPixmap& before) {
    new FadeCover(this, before, Motion::ms(_pageFadeMs));
}

Layers& Layers::instance() {
    // Not deleted at exit, so it can still be used while other static objects are destroyed.
    static Layers* one = new Layers;
    return *one;
}

bool isUncovered(const QWidget* w) {
    if (!w || !w->isVisible() || isDiscarded(w)) return false;
    // Counts for the whole window, so a widget inside the open overlay itself is reported as
    // covered too.
    if (OverlayFrame::topmost(w->window())) return false;
    for (const QWidget* inside = w; inside;) {
        Route* route = Route::of(inside);
        if (!route) break;
        Navigator* nav = route->navigator();
        if (!nav || nav->top() != route) return false;
        // Continues outside the stack: for a pane's page nested in a tab's page, both must be on
        // top of their own navigators.
        inside = nav->parentWidget();
    }
    return true;
}

Navigator* Navigator::of(const QWidget* w) {
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navigator*>(p)) return n;
    return nullptr;
}

Navigator* Navigator::enclosing(const QWidget* w) {
    Navigator* nearest = of(w);
    return nearest ? of(nearest->parentWidget()) : nullptr;
}

Navigator* Navigator::rootOf(const QWidget* w) {
    if (!w) return nullptr;
    Navigator* outer = nullptr;
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navigator*>(p)) outer = n;
    // The climb overwrites outer at every navigator it meets, so the last one kept is the
    // outermost.
    if (outer) return outer;
    // Not inside any stack (the window itself, a back request): the window's outermost one.
    const auto all = w->window()->findChildren<Navigator*>();
    for (Navigator* n : all)
        if (!of(n->parentWidget())) return n;
    return nullptr;
}

} // namespace kestrova::ui
