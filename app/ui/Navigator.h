#pragma once

// Page stacks whose pages return a result. A Navigator is a widget that shows a stack of routes:
// pages (opaque, one visible at a time) and modals (dialogs, menus, sheets drawn inside the
// navigator's own area over the page below). Pushing a route gives a task that completes with the
// value the route is closed with; every route completes exactly once, with an empty value when it
// is discarded (popped without a value, replaced, or its navigator destroyed).

#include "ui/Async.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <limits>

class QLayout;

namespace kestrova::ui {

class Navigator;

// Builds a route's content; may be invoked again (a pane rebuilds its page after widening).
using Builder = std::function<QWidget*()>;

class Route : public QObject {
    Q_OBJECT
public:
    enum class Kind { Page, Modal };
    ~Route() override;

    Kind kind() const { return _kind; }
    Navigator* navigator() const { return _navigator; }
    QWidget* content() const { return _content; }
    QWidget* frame() const { return _frame; }
    bool isCurrent() const; // the top of its navigator
    bool isFirst() const;   // the bottom of its navigator
    bool isClosed() const { return _closed; }

    // Closes this route wherever it stands in its stack; the first close decides the result.
    void close(const QVariant& result = {});
    // Asked first by Navigator::maybePop while this route is on top; true means handled.
    void setBackHandler(std::function<bool()> handler) { _backHandler = std::move(handler); }
    // A page over the whole window that Escape closes as it closes a dialog (BackDispatch).
    void setClosesOnEscape(bool on) { _closesOnEscape = on; }
    bool closesOnEscape() const { return _closesOnEscape; }
    // The route's result, for awaiters other than the pusher.
    QCoro::Task<QVariant> result() const { return _done.wait(); }

    // Holding for a write (ui::Hold): while held, nothing the user does dismisses the route (its
    // barrier, Escape, back, the header's back, a sheet's drag); a close asked for by code still
    // closes it, and so does the end of its stack.
    void hold();
    void release();
    bool held() const { return _holds > 0; }

    // The route whose content holds `inside` (modal content included), or null.
    static Route* of(const QWidget* inside);

signals:
    void closed(const QVariant& result);
    void heldChanged(bool held);

protected:
    explicit Route(Kind kind);
    // Creates the route's frame (holding its content) as a child of `host`, and sets `_content`.
    virtual QWidget* createFrame(QWidget* host) = 0;
    // Places the frame in the navigator's area; the default fills it.
    virtual void layoutFrame(const QRect& area);
    // Runs once the route is on screen (modals take focus here).
    virtual void opened() {}
    // A modal's barrier can be dismissed (Escape, a click outside).
    virtual bool dismissible() const { return false; }
    void setContent(QWidget* content) { _content = content; }

private:
    friend class Navigator;
    friend class ModalRoute;
    Kind _kind;
    Navigator* _navigator = nullptr;
    QWidget* _frame = nullptr;
    QPointer<QWidget> _content;
    QPointer<QWidget> _focusBefore;
    std::function<bool()> _backHandler;
    Completer<QVariant> _done;
    int _holds = 0;
    bool _closed = false;
    bool _closesOnEscape = false;
};

// The page route every section pushes: the page at most `maxWidth` wide. In an area no wider than
// that the page fills it; in a wider one it is centred, exactly `maxWidth` wide with a 1-pixel
// border on its left and right (inside that width) and the page background around it. Inside an
// InlineRoutes it is a white card with a 1-pixel border and corners of radius 12, the page at most
// `maxWidth` wide at the card's top-start corner. With an infinite width the page is shown as it is.
class AppRoute : public Route {
    Q_OBJECT
public:
    static constexpr qreal unlimited = std::numeric_limits<qreal>::infinity();
    explicit AppRoute(Builder page, qreal maxWidth = unlimited);
    qreal maxWidth() const { return _maxWidth; }

protected:
    QWidget* createFrame(QWidget* host) override;

private:
    Builder _page;
    qreal _maxWidth;
};

class Navigator : public QWidget {
    Q_OBJECT
public:
    // Root and shell stacks keep their first route; a split pane's first page may close itself.
    enum class FirstRoute { Kept, Poppable };
    explicit Navigator(Route* first = nullptr, FirstRoute mode = FirstRoute::Kept, QWidget* parent = nullptr);
    ~Navigator() override; // completes every route with an empty result

    // Takes ownership of `route`; completes with the value the route is closed with.
    QCoro::Task<QVariant> push(Route* route);
    void pop(const QVariant& result = {});      // closes the top route when canPop()
    bool canPop() const;                        // something that may be popped lies on top
    bool maybePop(const QVariant& result = {}); // the top route's back handler, then pop
    void popUntilFirst();                       // closes the routes above the first, top first
    // Closes every route (top first, each with {}; no popped signals), then shows `first` alone:
    // the app root's change of first screen.
    void replaceFirst(Route* first);

    int depth() const { return int(_routes.size()); }
    Route* top() const { return _routes.isEmpty() ? nullptr : _routes.last(); }
    Route* first() const { return _routes.isEmpty() ? nullptr : _routes.first(); }
    const QList<Route*>& routes() const { return _routes; }

    static Navigator* of(const QWidget* w);     // nearest stack of `w` (w itself when it is one)
    static Navigator* rootOf(const QWidget* w); // outermost stack above `w`, or of its window
    // The stack that holds `w`'s nearest one (a split view's pane inside a tab's stack); null
    // when that nearest stack is the outermost.
    static Navigator* enclosing(const QWidget* w);

    QSize sizeHint() const override;

signals:
    void pushed(kestrova::ui::Route* route, kestrova::ui::Route* below);
    // `below`: the route under the popped one, null when it was at the bottom.
    void popped(kestrova::ui::Route* route, kestrova::ui::Route* below);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class Route;
    void _close(Route* route, const QVariant& result);
    void _forget(Route* route);
    void _arrange();
    void _layout(Route* route);
    void _fadeFrom(const QPixmap& before);
    QPixmap _snapshot() const;

    QList<Route*> _routes;
    FirstRoute _mode;
    bool _dying = false;
    bool _replacing = false;
};

// Marks a nested page stack whose AppRoute pages are drawn as cards; shows its navigator as it is.
class InlineRoutes : public QWidget {
public:
    explicit InlineRoutes(Navigator* child, QWidget* parent = nullptr);
    Navigator* navigator() const { return _child; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointer<Navigator> _child;
};

// "Still shown": the widget exists, nothing above it has been discarded and its route (when it had
// one on construction) has not been closed. Views take one before their first co_await.
class Guard {
public:
    explicit Guard(const QWidget* view);
    explicit operator bool() const;

private:
    QPointer<const QWidget> _view;
    QPointer<Route> _route;
    bool _hadRoute = false;
};

// Tells when something drawn over a window's pages has closed: a page or modal route, or the
// drawer. A screen that owns the keyboard (the till) takes the focus back then.
class Layers : public QObject {
    Q_OBJECT
public:
    static Layers& instance();
    void notifyClosed(QWidget* window) { emit closed(window); }

signals:
    void closed(QWidget* window);

private:
    Layers() = default;
};

// Nothing lies over `w`: no modal or drawer is open in its window, and in every page stack it
// stands in, its route is the top one.
bool isUncovered(const QWidget* w);

// Hides `w` at once and deletes it later; Guards of the views inside it report false from now on.
void discard(QWidget* w);
bool isDiscarded(const QWidget* w); // w or one of its ancestors was discarded
// Discards every widget of `layout` and empties it, for a box that is filled anew.
void discardAll(QLayout* layout);

// The nearest enclosing widget of type T (w itself included).
template <class T> T* ancestor(const QWidget* w) {
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* t = dynamic_cast<T*>(p)) return t;
    return nullptr;
}

} // namespace kestrova::ui
