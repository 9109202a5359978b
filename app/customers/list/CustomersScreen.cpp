#include "customers/list/CustomersScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "customers/CustomerEditScreen.h"
#include "customers/CustomerRecord.h"
#include "customers/CustomerWrites.h"
#include "customers/card/CustomerScreen.h"
#include "customers/list/CustomerDelegates.h"
#include "customers/list/CustomerListModel.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "stock/StockHelpers.h"
#include "ui/Navigator.h"
#include "ui/controls/PullListView.h"

#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

#include <memory>

namespace kestrova {

CustomersScreen::CustomersScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("customersScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(searchDelayMs);
    connect(_debounce, &QTimer::timeout, this,
            [this] { spawn(_load(1), QStringLiteral("customer search")); });
    _build();
    spawn(_load(1), QStringLiteral("customers"));
    // A customer saved, deleted or given an event shows here, also when the card or editor that
    // made the change was replaced in the pane before it ended.
    connect(&CustomerNotices::instance(), &CustomerNotices::customerChanged, this,
            [this] { spawn(_reload(), QStringLiteral("customers")); });
}

CustomersScreen::~CustomersScreen() {
    _debounce->stop();
}

QJsonObject CustomersScreen::pageQuery(int page, const QString& query) {
    QJsonObject q{{QStringLiteral("page"), page}, {QStringLiteral("limit"), pageSize}};
    // Blanks alone search nothing.
    const QString search = query.trimmed();
    if (!search.isEmpty()) q.insert(QStringLiteral("search"), search);
    return q;
}

void CustomersScreen::setQuery(const QString& text) {
    _query = text;
    // Only the last change within the delay reaches the service.
    _debounce->start();
}

void CustomersScreen::switchTab(const QString& tab) {
    _tab = tab;
    _build();
    // Birthdays and events are asked for every time they are chosen; tab all keeps its rows.
    if (tab != u"all") spawn(_loadSide(), QStringLiteral("customers side"));
}

QCoro::Task<> CustomersScreen::_load(int page) {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // A first page starts a new ask (another search); a further page belongs to the ask on screen.
    if (page == 1) ++_asked;
    const quint64 ask = _asked;
    _loading = true;
    if (_tab == u"all") _fill();
    const QJsonObject query = pageQuery(page, _query);
    // A first page this list was given a moment ago (the search cleared or typed back) shows at once.
    const std::optional<QJsonValue> held = page == 1 ? _held.find(query) : std::nullopt;
    std::optional<ApiException> failure;
    QJsonValue answer;
    if (held) {
        answer = *held;
    } else {
        try {
            auto reading = Api::instance().get(QStringLiteral("/customers"), query);
            answer = co_await std::move(reading);
        } catch (const ApiException& e) {
            failure = e;
        }
        if (!guard || session.generation() != generation) co_return;
        // A newer ask went out meanwhile: its answer, not this one, belongs on screen.
        if (ask != _asked) co_return;
    }
    // A list or a page object is an answer; anything else is none.
    if (!failure && !answer.isArray() && !answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a list of customers"));
    if (!failure && page == 1 && !held) _held.keep(query, answer);
    bool appended = false;
    if (failure) {
        _error = _err(*failure);
    } else {
        const QList<QJsonObject> rows = customerRows(answer);
        if (page == 1) _customers.clear();
        _customers.append(rows);
        _page = page;
        _hasMore = rows.size() >= pageSize;
        _error.reset();
        // A next page joins the rows already laid out.
        if (page > 1 && _tab == u"all" && _model->kind() == CustomerListModel::Kind::customer &&
            _model->rowCount() + rows.size() == _customers.size()) {
            _model->append(rows);
            appended = true;
        }
    }
    _loading = false;
    if (_tab == u"all") {
        if (appended) {
            _syncEmpty(_customers.isEmpty());
        } else {
            _fill();
        }
    }
}

QCoro::Task<> CustomersScreen::_loadSide() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QString tab = _tab;
    _loading = true;
    _error.reset();
    _fill();
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading =
            Api::instance().get(tab == u"birthdays" ? QStringLiteral("/customers/birthdays")
                                                    : QStringLiteral("/customers/events/upcoming"));
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || session.generation() != generation) co_return;
    if (!failure && !answer.isArray() && !answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a list"));
    if (failure) {
        _error = _err(*failure);
    } else if (tab == u"birthdays") {
        _birthdays = customerRows(answer);
    } else {
        _events = customerRows(answer);
    }
    _loading = false;
    _fill();
}

QCoro::Task<> CustomersScreen::_reload() {
    // Something changed (a write, a pull): what the list was given before may be out of date.
    _held.clear();
    if (_tab == u"all") {
        auto loading = _load(1);
        co_await std::move(loading);
    } else {
        auto loading = _loadSide();
        co_await std::move(loading);
    }
}

QCoro::Task<> CustomersScreen::_open(std::optional<QString> id) {
    ui::Guard guard(this);
    if (!id) {
        ui::Navigator* nav = ui::Navigator::of(this);
        if (!nav) co_return;
        // The customer the editor creates, to show it in the pane once the editor closes.
        auto created = std::make_shared<QString>();
        const QMetaObject::Connection heard =
            connect(&CustomerNotices::instance(), &CustomerNotices::customerCreated, this,
                    [created](const QString& made) { *created = made; });
        auto pushing = nav->push(new ui::AppRoute([] { return new CustomerEditScreen(); }, pageWidth));
        const QVariant result = co_await std::move(pushing);
        if (!guard) co_return;
        disconnect(heard);
        if (result != QVariant(true)) co_return;
        // A creation still queued has no card to show yet.
        if (_table && !created->isEmpty() && !isLocalId(*created))
            spawn(_open(*created), QStringLiteral("customer open"));
    } else {
        const QString customerId = *id;
        auto opening = SplitView::open(
            this, [customerId] { return new CustomerScreen(customerId); }, customerId, pageWidth);
        co_await std::move(opening);
        if (!guard) co_return;
    }
    auto reloading = _reload();
    co_await std::move(reloading);
}

void CustomersScreen::_onScroll() {
    if (_tab != u"all" || !_hasMore || _loading || !_list) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    if (bar->maximum() - bar->value() < nextPageWithin)
        spawn(_load(_page + 1), QStringLiteral("customers page"));
}

void CustomersScreen::_watchSplit() {
    SplitView* split = SplitView::of(this);
    if (split == _split) return;
    if (_split) disconnect(_split, nullptr, this, nullptr);
    _split = split;
    if (_split)
        connect(_split, &SplitView::scopeChanged, this, [this] {
            scheduleRefresh();
            if (_list) _list->viewport()->update();
        });
}

void CustomersScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    _watchSplit();
    scheduleRefresh();
}

void CustomersScreen::refresh() {
    _watchSplit();
    if (SplitView::isWide(this) != _table) _build();
}

// The model, the delegate and the empty state of the current tab.
void CustomersScreen::_fill() {
    if (!_model) return;
    const QString currency = Session::instance().currency();
    QList<QJsonObject> rows;
    CustomerListModel::Kind kind = CustomerListModel::Kind::customer;
    if (_tab == u"birthdays") {
        kind = CustomerListModel::Kind::birthday;
        rows = _birthdays.value_or(QList<QJsonObject>());
    } else if (_tab == u"events") {
        kind = CustomerListModel::Kind::event;
        rows = _events.value_or(QList<QJsonObject>());
    } else {
        rows = _customers;
    }
    const bool same = _model->kind() == kind && _model->rowCount() == rows.size() && _model->rows() == rows;
    if (!same) {
        QStyledItemDelegate* delegate = kind != CustomerListModel::Kind::customer
                                            ? static_cast<QStyledItemDelegate*>(_days)
                                        : _table ? static_cast<QStyledItemDelegate*>(_rows)
                                                 : static_cast<QStyledItemDelegate*>(_tiles);
        if (_list->itemDelegate() != delegate) _list->setItemDelegate(delegate);
        // The last tile and day row keep room below them, so only the table has rows of one height.
        _list->setUniformItemSizes(kind == CustomerListModel::Kind::customer && _table);
        _model->setRows(kind, rows, currency);
    }
    // An empty tab shows the ring while it loads, else the failure or the tab's own empty text.
    _syncEmpty(rows.isEmpty());
    _offerFirst();
    for (const QPointer<ui::Button>& b : _aiButtons)
        if (b) b->setEnabled(!_aiBusy);
}

// A wide window shows the first customer's card at once: the split view takes this only once in
// its life and only into an empty pane. A creation still queued has no card to show.
void CustomersScreen::_offerFirst() {
    if (!_table || _tab != u"all") return;
    for (const QJsonObject& row : std::as_const(_customers)) {
        const QString id = idText(row.value(QStringLiteral("id")));
        if (id.startsWith(QStringLiteral("local"))) continue;
        SplitView::openFirst(
            this, [id] { return new CustomerScreen(id); }, id);
        return;
    }
}

} // namespace kestrova
