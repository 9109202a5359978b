#include "orders/OrdersScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "orders/OrderWrites.h"
#include "orders/OrdersListModel.h"
#include "orders/board/OrdersKanban.h"
#include "orders/cards/DayOrders.h"
#include "orders/detail/OrderDetailScreen.h"
#include "shell/HomeShell.h"
#include "shell/SectionPages.h"
#include "shell/SplitView.h"
#include "ui/Navigator.h"
#include "ui/controls/PullListView.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QScrollBar>
#include <QSet>

#include <optional>

namespace kestrova {

namespace {

// The view last chosen on the orders tab of a shell, and the shell's reload count then: a tab
// built anew by a later reload of the same shell, while the tab stayed selected, takes it up.
struct OrdersViewMemory {
    QPointer<QObject> shell; // compared, never cast: the shell may be on its way out
    int reloads = 0;
    QString view;
};

OrdersViewMemory& _ordersViewMemory() {
    static OrdersViewMemory memory;
    return memory;
}

} // namespace

OrdersScreen::OrdersScreen(std::function<void()> onNewOrder, QWidget* parent)
    : ui::View(parent), _onNewOrder(std::move(onNewOrder)) {
    setObjectName(QStringLiteral("ordersScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _model = new OrdersListModel(this);
    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(searchDelayMs);
    connect(_debounce, &QTimer::timeout, this, [this] {
        _query = _typed;
        spawn(_reload(false), QStringLiteral("orders search"));
    });
    refresh();
    spawn(_reload(), QStringLiteral("orders list"));
    // A change of an order shows in the list once it is made, also when the detail that made it
    // was replaced or closed while it was sent.
    connect(&OrderNotices::instance(), &OrderNotices::orderChanged, this,
            [this] { spawn(_reload(), QStringLiteral("orders list")); });
}

OrdersScreen::~OrdersScreen() {
    _debounce->stop();
    // Leaving the tab forgets the view; a reload of the tab keeps it.
    OrdersViewMemory& memory = _ordersViewMemory();
    HomeShell* shell = HomeShell::live();
    if (shell && memory.shell.data() == static_cast<QObject*>(shell) && shell->selectedKey() != u"orders")
        memory = {};
}

const QStringList& OrdersScreen::filters() {
    static const QStringList values{QStringLiteral("open"),      QStringLiteral("pending"),
                                    QStringLiteral("confirmed"), QStringLiteral("in_delivery"),
                                    QStringLiteral("delivered"), QStringLiteral("cancelled")};
    return values;
}

const QList<QJsonObject>& OrdersScreen::rows() const {
    return _model->rows();
}

void OrdersScreen::setView(const QString& view) {
    if (view == _view) return;
    _view = view;
    _rememberView();
    refresh();
}

void OrdersScreen::_rememberView() {
    HomeShell* shell = HomeShell::live();
    if (!shell || !shell->isAncestorOf(this)) return;
    _ordersViewMemory() = OrdersViewMemory{shell, shell->reloadCounter(), _view};
}

void OrdersScreen::_recallView() {
    if (_viewRecalled) return;
    HomeShell* shell = HomeShell::live();
    if (!shell || !shell->isAncestorOf(this)) return;
    _viewRecalled = true;
    OrdersViewMemory& memory = _ordersViewMemory();
    // Another shell, the tab left meanwhile, or no reload since: a new state starts at the list.
    const bool reloaded = memory.shell.data() == static_cast<QObject*>(shell) &&
                          shell->reloadCounter() > memory.reloads && shell->selectedKey() == u"orders";
    const QString view = memory.view;
    memory = OrdersViewMemory{shell, shell->reloadCounter(), reloaded ? view : _view};
    if (reloaded && view != _view) {
        _view = view;
        refresh();
    }
}

void OrdersScreen::_setFilter(const QString& status) {
    if (status == _status) {
        scheduleRefresh(); // a chip that was clicked shows its selection again
        return;
    }
    _status = status;
    spawn(_reload(false), QStringLiteral("orders filter"));
}

void OrdersScreen::_onSearch(const QString& text) {
    if (text == _typed) return; // the field's text set again, not a change
    _typed = text;
    _debounce->start();
}

QCoro::Task<> OrdersScreen::_reload(bool fresh) {
    // After a change (a write, a pull) the first pages held from before may be out of date.
    if (fresh) _held.clear();
    // A page still in flight belongs to the start before this one and is dropped when it answers.
    ++_start;
    _received = 0;
    _model->clear();
    _total = 0;
    _failed = false;
    scheduleRefresh();
    auto loading = _load();
    co_await std::move(loading);
}

QCoro::Task<> OrdersScreen::loadMore() {
    auto loading = _load();
    co_await std::move(loading);
}

QCoro::Task<> OrdersScreen::_load() {
    if (_loading) co_return;
    const int held = _received;
    if (held > 0 && held >= _total) co_return;
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // What this page is asked for, to tell its answer from one that is no longer wanted.
    const int start = _start;
    const QString status = _status;
    const QString query = _query;
    _loading = true;
    scheduleRefresh();

    // The first page of open orders is the one the warm-up prefetches: the same query finds it.
    QJsonObject params{{QStringLiteral("page"), held / pageSize + 1}, {QStringLiteral("limit"), pageSize}};
    if (status == u"open")
        params.insert(QStringLiteral("openOnly"), QStringLiteral("true"));
    else
        params.insert(QStringLiteral("status"), status);
    const QString q = query.trimmed();
    if (!q.isEmpty()) params.insert(QStringLiteral("q"), q);

    // A first page this list was given a moment ago (the search cleared or typed back, a filter
    // chosen again) shows at once.
    const std::optional<QJsonValue> kept = held == 0 ? _held.find(params) : std::nullopt;
    std::optional<ApiException> failure;
    QJsonValue answer;
    if (kept) {
        answer = *kept;
    } else {
        try {
            auto reading = Api::instance().get(QStringLiteral("/orders"), params);
            answer = co_await std::move(reading);
        } catch (const ApiException& e) {
            failure = e;
        } catch (...) {
            if (guard) {
                _loading = false;
                scheduleRefresh();
            }
            throw;
        }
    }
    if (!guard) co_return;
    _loading = false;
    scheduleRefresh();
    if (session.generation() != generation) co_return;
    if (start != _start || status != _status || query != _query) {
        // The filter, the search or the start changed while this page was out: load the first
        // page of what is asked now, which the guard above kept from going out meanwhile.
        auto again = _load();
        co_await std::move(again);
        co_return;
    }
    // A page is an object whose "data", when given, is a list; anything else is no answer.
    std::optional<QJsonArray> data;
    if (!failure && answer.isObject()) {
        const QJsonValue d = answer.toObject().value(QStringLiteral("data"));
        if (d.isUndefined() || d.isNull())
            data = QJsonArray();
        else if (d.isArray())
            data = d.toArray();
    }
    if (!data) {
        _failed = true;
        co_return;
    }
    if (held == 0 && !kept) _held.keep(params, answer);
    // An order still in the write queue heads every page: it is shown once and not counted.
    QSet<QString> shown;
    for (const QJsonObject& row : _model->rows())
        shown.insert(idText(row.value(QStringLiteral("id"))));
    QJsonArray fresh;
    for (const QJsonValue& v : *data) {
        const QString id = idText(v.toObject().value(QStringLiteral("id")));
        const bool queued =
            isLocalId(id) && v.toObject().value(QStringLiteral("_queued")) == QJsonValue(true);
        if (!queued) ++_received;
        if (queued && shown.contains(id)) continue;
        fresh.append(v);
    }
    _model->append(fresh);
    _total = int(asNum(answer.toObject().value(QStringLiteral("total"))));
    _failed = false;
}

QCoro::Task<> OrdersScreen::_open(QJsonObject order) {
    ui::Guard guard(this);
    const QString id = idText(order.value(QStringLiteral("id")));
    auto opening = SplitView::open(
        this, [id] { return new OrderDetailScreen(id); }, id, detailMaxWidth);
    co_await std::move(opening);
    if (!guard) co_return;
    // Status changes made in the detail show in the list.
    auto reloading = _reload();
    co_await std::move(reloading);
}

void OrdersScreen::_openDay(const QDate& day, const QList<QJsonObject>& orders) {
    auto onOpen = [this](const QJsonObject& order) { spawn(_open(order), QStringLiteral("order open")); };
    std::function<void()> onNew = _onNewOrder;
    auto opening = SplitView::open(
        this, [day, orders, onOpen, onNew] { return new DayOrders(day, orders, onOpen, onNew); },
        QStringLiteral("day"));
    spawn(std::move(opening), QStringLiteral("orders day"));
}

void OrdersScreen::_scrolled() {
    if (!_list) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    if (bar->value() > bar->maximum() - pageAheadPx) spawn(_load(), QStringLiteral("orders page"));
}

void OrdersScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    _recallView();
    _watchSplit();
    scheduleRefresh();
}

void OrdersScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    if (SplitView::isWide(this) != _desktop) scheduleRefresh();
}

void OrdersScreen::_watchSplit() {
    SplitView* split = SplitView::of(this);
    if (split == _split) return;
    if (_split) disconnect(_split, nullptr, this, nullptr);
    _split = split;
    if (_split) connect(_split, &SplitView::scopeChanged, this, [this] { refresh(); });
}

namespace {

// The tab's new-order buttons select the till, where orders are made from the cart.
const SectionPage _ordersSectionPage("orders", [](std::function<void(QString)> openTab) -> QWidget* {
    auto toTill = [openTab] {
        if (openTab) openTab(QStringLiteral("till"));
    };
    return new SplitView(QStringLiteral("orders"), new OrdersScreen(toTill), OrdersScreen::paneWidth);
});

} // namespace

} // namespace kestrova
