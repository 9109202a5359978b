// The order detail's layouts: the compact card of a desktop pane and the page with its app bar,
// the status menu's button and the action bar; the content itself is OrderDetailBody.cpp.
#include "orders/detail/OrderDetailScreen.h"

#include "core/Async.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/detail/OrderDetailParts.h"
#include "orders/OrderRecord.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {

// The white surface of the pane's card.
class OrderDetailSurface : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
    }
};

// The action bar: its buttons side by side from 520 pixels of its own width (the last one with
// twice the share), else one above the other with the last one on top.
class OrderActionBar : public orderdetail::Rule {
public:
    // The buttons go in from left to right in the order given. A pair of Edit and Complete gets
    // stretch 1 and 2, so Complete has two of three shares of the width. A single button keeps
    // stretch 1.
    explicit OrderActionBar(QList<QWidget*> buttons) : orderdetail::Rule(true) {
        setObjectName(QStringLiteral("orderDetailActions"));
        _row = new QBoxLayout(QBoxLayout::LeftToRight, this);
        _row->setContentsMargins(16, 12, 16, 12);
        _row->setSpacing(12);
        for (int i = 0; i < buttons.size(); ++i)
            _row->addWidget(buttons.at(i), i + 1 == buttons.size() && buttons.size() > 1 ? 2 : 1);
    }
    bool sideBySide() const { return _row->direction() == QBoxLayout::LeftToRight; }

protected:
    // The direction follows the bar's own width, so a narrow pane in a wide window stacks its
    // buttons: 520 gives a row, 519 a stack. BottomToTop puts the last widget on top without
    // adding the buttons again in another order.
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const auto want = width() >= OrderDetailScreen::actionsSideBySide ? QBoxLayout::LeftToRight
                                                                           : QBoxLayout::BottomToTop;
        if (want != _row->direction()) _row->setDirection(want);
    }

private:
    QBoxLayout* _row;
};

} // namespace

// False as long as no order is held, so the spinner and the error text come from the page's
// scaffold. _rebuild relies on this when it dereferences _order for the pane. At 699 pixels on a
// desktop the card is wanted, at 700 the page.
bool OrderDetailScreen::_wantsPane() const {
    return _order && ui::isPc(this) && width() < paneBelow;
}

// Rebuilds for new data, for the first showing and when the width crosses the pane's limit. Going
// from 690 to 650 pixels keeps the widgets and only brings their enabled and busy states up to
// date.
void OrderDetailScreen::refresh() {
    if (_dataChanged || !_built || _wantsPane() != _builtPane) _rebuild();
    for (const QPointer<QWidget>& w : _actions)
        if (w) w->setEnabled(!_busy);
    // Looked up by name because the button exists only for an active order; with no match the loop
    // does nothing. It shows busy during any change of the order, not only a completion.
    for (auto* b : findChildren<ui::Button*>(QStringLiteral("orderDetailComplete")))
        b->setBusy(_busy);
}

// The order of steps matters: the scroll position is read while the old content still stands, and
// _actions is emptied before the builders below append the new buttons to it.
void OrderDetailScreen::_rebuild() {
    _dataChanged = false;
    _built = true;
    _builtPane = _wantsPane();
    // _view points _scroll at the new column, so the old position has to be taken before that.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    _actions.clear();
    if (_content) ui::discard(_content);
    if (_builtPane) {
        auto* surface = new OrderDetailSurface;
        surface->setObjectName(QStringLiteral("orderDetailPane"));
        auto* box = new QVBoxLayout(surface);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(_view(*_order, true));
        _content = surface;
    } else {
        _content = _scaffold();
    }
    layout()->addWidget(_content);
    // A reload keeps the place the user scrolled to.
    if (_scroll && scrolled > 0) {
        QPointer<ui::ScrollColumn> scroll = _scroll;
        // Set on the next pass of the event loop: a scroll bar cuts a value to its range, and the
        // new column has not been laid out yet, so setting 300 now could end at 0. The QPointer
        // covers another rebuild that removes the column before the timer fires.
        QTimer::singleShot(0, this, [scroll, scrolled] {
            if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
    // The builders hand out enabled buttons; this greys them if a change is running.
    for (const QPointer<QWidget>& w : _actions)
        if (w) w->setEnabled(!_busy);
}

// Chooses the body in a fixed order: the order if one is held, else the error, else the spinner.
// An order already loaded therefore stays on show even when _error is set.
QWidget* OrderDetailScreen::_scaffold() {
    auto* scaffold = new ui::Scaffold;
    scaffold->setObjectName(QStringLiteral("orderDetailPage"));
    QString title = kestrova::tr("order");
    QList<QWidget*> actions;
    if (_order) {
        title += QLatin1Char(' ') + orderdetail::field(*_order, "number");
        if (orderActive(_order->value(QStringLiteral("status")).toString())) {
            // Stays enabled while a change runs: the form opens on the order as loaded.
            auto* edit = new ui::OutlinedButton(kestrova::tr("v3_edit"));
            edit->setObjectName(QStringLiteral("orderDetailBarEdit"));
            edit->setFixedHeight(40);
            // The handler captures its own copy, because a load can replace _order while this
            // button is still there. The next rebuild makes a button with the newer order.
            const QJsonObject order = *_order;
            connect(edit, &QAbstractButton::clicked, this,
                    [this, order] { spawn(_edit(order), QStringLiteral("order edit")); });
            actions << edit;
        }
        if (QWidget* menu = _menu(*_order)) actions << menu;
    }
    scaffold->setAppBar(new ui::AppBar(title, actions));
    if (_order) {
        scaffold->setBody(_view(*_order, false));
    } else if (_error) {
        auto* holder = orderdetail::column(0, QMargins(24, 24, 24, 24));
        auto* text = new ui::Label(*_error, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        text->setObjectName(QStringLiteral("orderDetailError"));
        text->setAlignment(Qt::AlignHCenter);
        holder->layout()->addWidget(text);
        static_cast<QVBoxLayout*>(holder->layout())->setAlignment(Qt::AlignCenter);
        scaffold->setBody(holder);
    } else {
        // Neither an order nor an error is held, so there is no answer to show yet.
        auto* holder = orderdetail::column(0);
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("orderDetailLoading"));
        holder->layout()->addWidget(spinner);
        holder->layout()->setAlignment(spinner, Qt::AlignCenter);
        scaffold->setBody(holder);
    }
    return scaffold;
}

// Returns null when there is nothing to offer, so callers test before adding it. The button is
// also put into _actions, which greys it during a change. The app bar calls this for the page and
// _view for the pane, so a build makes one menu button.
QWidget* OrderDetailScreen::_menu(const QJsonObject& order) {
    const QString status = order.value(QStringLiteral("status")).toString();
    // A delivered order (or one in a status of its own) has nothing to offer.
    if (!orderActive(status) && status != u"cancelled") return nullptr;
    auto* button = new ui::IconButton(ui::icons::moreVert, kestrova::tr("col_status"));
    button->setObjectName(QStringLiteral("orderDetailMenu"));
    // The menu runs as a coroutine and may still be waiting when a rebuild discards the button,
    // hence a pointer that turns null.
    QPointer<QWidget> anchor = button;
    connect(button, &QAbstractButton::clicked, this,
            [this, anchor] { spawn(_openMenu(anchor), QStringLiteral("order menu")); });
    _actions << button;
    return button;
}

// Builds the part both layouts share: the scrolling body with the action bar fixed below it. Only
// the pane gets a head here, since the page has its title and menu in the app bar.
QWidget* OrderDetailScreen::_view(const QJsonObject& order, bool pane) {
    auto* view = orderdetail::column(0);
    auto* col = static_cast<QVBoxLayout*>(view->layout());
    const QString status = order.value(QStringLiteral("status")).toString();
    if (pane) {
        auto* head = new QWidget;
        auto* h = new QHBoxLayout(head);
        h->setContentsMargins(16, 12, 8, 8);
        h->setSpacing(8);
        auto* title = new ui::FitLabel(kestrova::tr("order") + QLatin1Char(' ') + orderdetail::field(order, "number"),
                                       theme().text.headlineSmall.withWeight(800));
        title->setObjectName(QStringLiteral("orderDetailPaneTitle"));
        h->addWidget(title, 1, Qt::AlignVCenter);
        h->addWidget(orderStatusPill(status), 0, Qt::AlignVCenter);
        if (QWidget* queued = orderdetail::queuedMark(order)) h->addWidget(queued, 0, Qt::AlignVCenter);
        if (QWidget* menu = _menu(order)) h->addWidget(menu, 0, Qt::AlignVCenter);
        col->addWidget(head);
    }
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("orderDetailScroll"));
    // The pane needs only 4 pixels on top because its head already leaves 8 below itself.
    scroll->setContentMargins(16, pane ? 4 : 16, 16, 24);
    scroll->setSpacing(12);
    scroll->addWidget(_body(order, pane));
    scroll->setOnRefresh([this] { return _load(); });
    _scroll = scroll;
    col->addWidget(scroll, 1);
    // _actionBar takes every status but "cancelled" for an active one, so other statuses must be
    // kept out here.
    if (orderActive(status) || status == u"cancelled") col->addWidget(_actionBar(order));
    return view;
}

// The last button in the list is the main one: OrderActionBar gives it the larger share and the
// top place. Unlike the Edit in the app bar, the buttons made here join _actions and are greyed
// while a change runs.
QWidget* OrderDetailScreen::_actionBar(const QJsonObject& order) {
    QList<QWidget*> buttons;
    if (order.value(QStringLiteral("status")).toString() == u"cancelled") {
        auto* restore = new ui::OutlinedButton(kestrova::tr("restore_order"));
        restore->setObjectName(QStringLiteral("orderDetailRestore"));
        connect(restore, &QAbstractButton::clicked, this,
                [this, restore] { spawn(_restore(restore), QStringLiteral("order restore")); });
        buttons << restore;
    } else {
        auto* edit = new ui::OutlinedButton(kestrova::tr("v3_edit"));
        edit->setObjectName(QStringLiteral("orderDetailEdit"));
        connect(edit, &QAbstractButton::clicked, this,
                [this, order] { spawn(_edit(order), QStringLiteral("order edit")); });
        auto* complete = new ui::FilledButton(kestrova::tr("v3_mark_ready"));
        complete->setObjectName(QStringLiteral("orderDetailComplete"));
        connect(complete, &QAbstractButton::clicked, this,
                [this, complete] { spawn(_complete(complete), QStringLiteral("order completion")); });
        buttons << edit << complete;
    }
    for (QWidget* b : buttons) {
        b->setFixedHeight(actionHeight);
        _actions << b;
    }
    return new OrderActionBar(buttons);
}

} // namespace kestrova
