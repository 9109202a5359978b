/*
 * Shows purchase orders on a wide window: a toolbar, a filter row and a table on one side, and a
 * card for the selected order on the other. Each filter change starts _load(), which reads one
 * page of orders, settles the selection and then awaits _detail() for the full order and its
 * supplier's debt. Coroutines and events only change the state and schedule a refresh; whatever
 * alters the filters or rows also raises _tableVersion, and refresh() rebuilds those parts only
 * when that number has moved. The card is rebuilt at each refresh, so new details need no version
 * step. Results that arrive after the widget is gone or the session has changed are dropped.
 */
#include "purchasing/list/PurchasesPc.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "purchasing/PurchaseFormScreen.h"
#include "purchasing/PurchaseOrder.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/detail/PurchaseScreen.h"
#include "purchasing/suppliers/PaymentDialog.h"
#include "purchasing/suppliers/SupplierLedger.h"
#include "shell/AiInsightDoor.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QTimer>

namespace kestrova {

namespace {

// Read at each build: the labels follow the language. The order's number, quantities, amount and
// status are kept whole; the supplier gives way.
QList<Col> _ppcCols() {
    // The order of these six columns must match the six cells that _fillTable() builds for each
    // row, since cells and columns are paired by position.
    return {
        {QStringLiteral("№"), 3, false, true},      {kestrova::tr("sk_supplier"), 4, false},
        {kestrova::tr("col_date"), 3, false, true}, {kestrova::tr("sk_qty"), 2, true},
        {kestrova::tr("sk_amount"), 3, true},       {kestrova::tr("col_status"), 3, true},
    };
}

// Gives an empty text when "supplier" is not an object, so an order that carries just an id needs
// its name filled in first; both callers pass an order that went through poListRow() with the
// known names.
QString _ppcSupplierName(const QJsonObject& order) {
    const QJsonValue s = order.value(QStringLiteral("supplier"));
    return s.isObject() ? jsonValueText(s.toObject().value(QStringLiteral("name"))) : QString();
}

// The supplier's id of an order: "supplierId", else the id of its "supplier".
QString _ppcSupplierId(const QJsonObject& order) {
    // The flat field wins over the nested one, and an empty result means that no supplier is
    // known: _card() then leaves out the debt and gives the payment button no action.
    const QString id = idText(order.value(QStringLiteral("supplierId")));
    if (!id.isEmpty()) return id;
    const QJsonValue s = order.value(QStringLiteral("supplier"));
    return s.isObject() ? idText(s.toObject().value(QStringLiteral("id"))) : QString();
}

// Used for the number and the units; `end` moves the text to the trailing edge, which follows the
// layout direction.
ui::Label* _ppcCell(const QString& text, const TextStyle& style, bool end = false) {
    auto* label = new ui::Label(text, style);
    label->setWordWrap(false); // one line: a text is cut with an ellipsis, a value is kept whole
    if (end) label->setAlignment(Qt::AlignTrailing);
    return label;
}

// An amount is never cut: its column is as wide as the widest amount.
ui::Label* _ppcAmount(const QString& text) {
    auto* label = new ui::Label(text, moneyStyle(14, {theme().colors.text, 700}));
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignTrailing);
    return label;
}

Pill* _ppcPill(const QJsonObject& order, bool withIcon = false) {
    // A queued order never counts as received here, whatever its status field says, so the check
    // mark is kept for orders whose receipt is not still waiting to be sent.
    const bool received =
        !poIsQueued(order) && order.value(QStringLiteral("status")).toString() == u"received";
    auto* pill = new Pill(poRowStatusLabel(order), poRowStatusTone(order),
                          withIcon && received ? ui::icons::checkCircle : char16_t(0));
    pill->setFitToWidth(true, Qt::AlignTrailing);
    return pill;
}

} // namespace

// Bounds for the service's "from" and "to", where a missing value leaves that side open. On 15
// March, `first` is 1 March: month starts there, prev runs from 1 February to the last day of
// February, and quarter starts on 1 January, so it spans three calendar months including the
// current one. Counting from day 1 matters, because addMonths() would shorten a day such as the
// 31st.
std::pair<std::optional<QString>, std::optional<QString>> poPeriodRange(PoPeriod period, const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    switch (period) {
    case PoPeriod::month: return {_iso(first), std::nullopt};
    case PoPeriod::prev:
        // The day before `first` is the last day of the previous month, whatever its length. The
        // time is appended so that orders made during that day still fall inside the range.
        return {_iso(first.addMonths(-1)), _iso(first.addDays(-1)) + QStringLiteral("T23:59:59")};
    case PoPeriod::quarter: return {_iso(first.addMonths(-2)), std::nullopt};
    case PoPeriod::all: return {std::nullopt, std::nullopt};
    }
    // Reached only by a value outside the enum, which is possible because the dropdown casts an
    // int to PoPeriod; it then behaves like `all`.
    return {std::nullopt, std::nullopt};
}

// Serves both the dropdown's items and its caption, so the chosen period reads the same in the two
// places.
QString poPeriodLabel(PoPeriod period) {
    switch (period) {
    case PoPeriod::month: return kestrova::tr("sk_period_month");
    case PoPeriod::prev: return kestrova::tr("sk_period_prev");
    case PoPeriod::quarter: return kestrova::tr("sk_period_3m");
    case PoPeriod::all: return kestrova::tr("sk_period_all");
    }
    return {};
}

PurchasesPc::PurchasesPc(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("purchasesPc"));
    _debounce = new QTimer(this);
    // Single shot, so one pause in typing gives one load; setSearch() restarts the wait at each
    // change.
    _debounce->setSingleShot(true);
    _debounce->setInterval(searchDelayMs);
    connect(_debounce, &QTimer::timeout, this, [this] { spawn(_load(), QStringLiteral("purchases search")); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* main = new QWidget;
    auto* col = new QVBoxLayout(main);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(_toolbar());
    // The three holders stay for the life of the page and only their contents are replaced. They
    // must exist, each with a layout, before refresh() runs below, since it reaches into them
    // through layout().
    _filterHolder = new QWidget;
    new QVBoxLayout(_filterHolder);
    _filterHolder->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_filterHolder);
    _tableHolder = new QWidget;
    new QVBoxLayout(_tableHolder);
    _tableHolder->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_tableHolder, 1);
    _sideHolder = new QWidget;
    _sideHolder->setObjectName(QStringLiteral("purchasesPcSide"));
    new QVBoxLayout(_sideHolder);
    _sideHolder->layout()->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new PcSplit(main, _sideHolder));
    refresh();
    // Amounts are formatted while the table is built, so a currency change has to raise the
    // version; a plain refresh would redo the card alone.
    poFollowCurrencies(this, [this] {
        ++_tableVersion;
        scheduleRefresh();
    });
    // A row that a queued write stands for or acts on shows as waiting until its replay lands;
    // then the service's row takes its place.
    connect(&Offline::instance(), &Notifier::changed, this, [this] {
        // One row whose queued write has left the queue is enough: the load reads the whole page
        // again, so the loop ends at the first match. The cached details go first, because
        // _detail() would otherwise return early and leave the old order on the card.
        for (const QJsonObject& row : std::as_const(_rows))
            if (poShowsQueued(row) && !poStillQueued(row)) {
                _details.clear();
                spawn(_load(), QStringLiteral("purchases replayed"));
                return;
            }
    });
    // An order just created is the one the user looks for: the reload that follows keeps it
    // selected when the filters show it.
    connect(&PurchasingEvents::instance(), &PurchasingEvents::orderCreated, this,
            [this](const QString& id) { _selectedId = id; });
    // An order written on a page above: the table and the card are the service's again.
    connect(&PurchasingEvents::instance(), &PurchasingEvents::orderChanged, this, [this] {
        // Without this, the _detail() call at the end of _load() would find the id cached and keep
        // showing the order as it was before the write.
        _details.clear();
        spawn(_load(), QStringLiteral("purchases after a write"));
    });
    // A payment to the supplier of the order on show: its debt is read again.
    connect(&PurchasingEvents::instance(), &PurchasingEvents::supplierChanged, this,
            [this](const QString& id) {
                // The supplier is taken from the cached details, or from the table row while the
                // details have not arrived. A payment to another supplier changes nothing on the
                // card, so it causes no request.
                if (!_selectedId) return;
                QJsonObject shown = _details.value(*_selectedId);
                for (const QJsonObject& row : std::as_const(_rows))
                    if (shown.isEmpty() && idText(row.value(QStringLiteral("id"))) == *_selectedId)
                        shown = row;
                // `fresh` is true because the order is usually cached already, and the debt is
                // read only on the path that goes past that cache.
                if (_ppcSupplierId(shown) == id)
                    spawn(_detail(*_selectedId, true), QStringLiteral("purchase card debt"));
            });
    // The two reads run side by side and may finish in either order. Each raises the version when
    // it lands, so rows drawn before the suppliers arrive are drawn again with their names.
    spawn(_load(), QStringLiteral("purchases desktop"));
    spawn(_loadSuppliers(), QStringLiteral("purchases suppliers"));
}

// Maps supplier id to name for poListRow(). It is empty until _loadSuppliers() has succeeded, and
// if an id came twice the later name would win.
QHash<QString, QString> PurchasesPc::_supplierNames() const {
    QHash<QString, QString> names;
    for (const QJsonObject& s : _suppliers)
        names.insert(idText(s.value(QStringLiteral("id"))), jsonValueText(s.value(QStringLiteral("name"))));
    return names;
}

PurchasesPc::~PurchasesPc() {
    // A search still waiting for its pause must not start a load during teardown; loads already
    // under way stop at their guard check.
    _debounce->stop();
}

// Called once from the constructor and placed outside the holders that refresh() empties, so the
// typed text and the focus of the search field survive each rebuild of the table.
QWidget* PurchasesPc::_toolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("purchasesPcToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    ui::Button* add = toolbarPrimary(kestrova::tr("sk_purchase_btn"), [this] {
        spawn(_push(openPurchaseForm(this, std::nullopt, {}, pushWidth)), QStringLiteral("new purchase"));
    });
    add->setObjectName(QStringLiteral("purchasesPcAdd"));
    row->addWidget(add);
    auto* search = new ToolbarSearch(kestrova::tr("sk_po_search"), [this](const QString& t) { setSearch(t); });
    search->setObjectName(QStringLiteral("purchasesPcSearch"));
    row->addWidget(search, 1);
    auto* ai = new ui::OutlinedButton(QString());
    ai->setObjectName(QStringLiteral("purchasesPcAi"));
    ai->setGlyph(ui::icons::autoAwesome);
    ai->setToolTip(kestrova::tr("an_ai_btn_purchases"));
    ai->setFixedSize(40, 40);
    connect(ai, &QAbstractButton::clicked, this,
            [this] { spawn(showAiInsight(this, AiInsight::purchases), QStringLiteral("ai insight")); });
    row->addWidget(ai, 0, Qt::AlignVCenter);
    return bar;
}

// Built anew by refresh() rather than updated: the captions are read from _period, _supplierId and
// _status, so a change to one of them shows only after the version has moved.
QWidget* PurchasesPc::_filters() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("purchasesPcFilters"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QList<DropdownItem> periods;
    // The enum travels through the item's value as an int and is cast back in the callback, so the
    // caption can be translated freely without affecting the choice.
    for (PoPeriod p : {PoPeriod::month, PoPeriod::prev, PoPeriod::quarter, PoPeriod::all})
        periods.append({int(p), poPeriodLabel(p)});
    auto* period = new ToolbarDropdown(poPeriodLabel(_period), periods,
                                       [this](const QVariant& v) { setPeriod(PoPeriod(v.toInt())); },
                                       {.icon = ui::icons::calendarToday, .width = 230});
    period->setObjectName(QStringLiteral("purchasesPcPeriod"));
    row->addWidget(period);

    QString supplierLabel = kestrova::tr("sk_all_suppliers");
    // An invalid QVariant stands for "no filter"; the callback turns it into nullopt, and _load()
    // then leaves the parameter out. The status list below uses the same convention.
    QList<DropdownItem> suppliers{{QVariant(), kestrova::tr("sk_all_suppliers")}};
    for (const QJsonObject& s : _suppliers) {
        const QString id = idText(s.value(QStringLiteral("id")));
        const QString name = jsonValueText(s.value(QStringLiteral("name")));
        suppliers.append({id, name});
        if (_supplierId && id == *_supplierId) supplierLabel = name;
    }
    auto* supplier = new ToolbarDropdown(supplierLabel, suppliers,
                                         [this](const QVariant& v) {
                                             setSupplier(v.isValid() ? std::optional<QString>(v.toString())
                                                                     : std::nullopt);
                                         },
                                         {.width = 220});
    supplier->setObjectName(QStringLiteral("purchasesPcSupplier"));
    row->addWidget(supplier);

    QList<DropdownItem> statuses{{QVariant(), kestrova::tr("sk_all_statuses")}};
    for (const QString& s : poStatuses())
        statuses.append({s, poStatusLabel(s)});
    auto* status = new ToolbarDropdown(_status ? poStatusLabel(*_status) : kestrova::tr("sk_all_statuses"), statuses,
                                       [this](const QVariant& v) {
                                           setStatus(v.isValid() ? std::optional<QString>(v.toString())
                                                                 : std::nullopt);
                                       },
                                       {.width = 200});
    status->setObjectName(QStringLiteral("purchasesPcStatus"));
    row->addWidget(status);
    row->addStretch(1);
    return bar;
}

// start() on a running timer begins the wait again, so typing "abc" quickly sends one request, for
// "abc". The version is left alone because the filter row does not show the search text.
void PurchasesPc::setSearch(const QString& text) {
    _search = text;
    _debounce->start();
}

// The version is raised here as well as in _load(), because _load() skips that step when another
// load is already running, and the dropdown's caption would then keep the former choice until the
// answer came.
void PurchasesPc::setStatus(std::optional<QString> status) {
    _status = std::move(status);
    ++_tableVersion;
    scheduleRefresh();
    spawn(_load(), QStringLiteral("purchases status"));
}

void PurchasesPc::setSupplier(std::optional<QString> supplierId) {
    _supplierId = std::move(supplierId);
    ++_tableVersion;
    scheduleRefresh();
    spawn(_load(), QStringLiteral("purchases supplier"));
}

void PurchasesPc::setPeriod(PoPeriod period) {
    _period = period;
    ++_tableVersion;
    scheduleRefresh();
    spawn(_load(), QStringLiteral("purchases period"));
}

// The date is read at each load rather than once, so a page left open past the end of a month
// moves to the new month with its next load.
std::pair<std::optional<QString>, std::optional<QString>> PurchasesPc::_range() const {
    return poPeriodRange(_period, Clock::now().date());
}

QCoro::Task<> PurchasesPc::_loadSuppliers() {
    ui::Guard guard(this);
    // The generation is remembered before the wait and compared after it, so suppliers requested
    // under one session are never shown in the next.
    const quint64 generation = Session::instance().generation();
    try {
        auto listing = Api::instance().all(QStringLiteral("/suppliers"));
        const QJsonArray list = co_await std::move(listing);
        if (!guard || Session::instance().generation() != generation) co_return;
        _suppliers = objectsOf(list);
        // Both the supplier dropdown and the names in the rows depend on this list, hence the full
        // rebuild.
        ++_tableVersion;
        scheduleRefresh();
    } catch (const ApiException&) {
        // The filter then offers all suppliers only.
    }
}

// Several loads may overlap, for instance when a filter changes while a search is on its way. Each
// takes a number from _loads, and an answer is applied only if its number is still the latest, so
// a slow early answer cannot overwrite a later one.
QCoro::Task<> PurchasesPc::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    const int load = ++_loads;
    // When another load is already running, the loading state is on screen and a rebuild would
    // change nothing.
    if (!_loading) ++_tableVersion;
    _loading = true;
    scheduleRefresh();
    const auto [from, to] = _range();
    // Only the first page is requested, so the table holds at most `limit` orders when the service
    // honours it; the filters are the way to reach others. Filters that are not set are left out
    // of the query instead of being sent empty.
    QJsonObject query{{QStringLiteral("page"), 1}, {QStringLiteral("limit"), limit}};
    if (!session.locationId().isEmpty()) query.insert(QStringLiteral("locationId"), session.locationId());
    if (_status) query.insert(QStringLiteral("status"), *_status);
    if (_supplierId) query.insert(QStringLiteral("supplierId"), *_supplierId);
    // A search of spaces alone counts as no search.
    const QString search = _search.trimmed();
    if (!search.isEmpty()) query.insert(QStringLiteral("search"), search);
    if (from) query.insert(QStringLiteral("from"), *from);
    if (to) query.insert(QStringLiteral("to"), *to);
    // The error is kept instead of handled in the catch block, so that success and failure both
    // pass the same checks below; a failure of an outdated load is dropped like its rows would be.
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/purchase-orders"), query);
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    // The guard comes first, since no member may be touched once the widget is gone. The
    // organisation is compared too, as the rows belong to the one that was current when the
    // request left.
    if (!guard || session.generation() != generation || session.orgId() != org) co_return;
    // Only the newest load is applied; it also ends the loading state.
    if (load != _loads) co_return;
    // An answer of the wrong shape is treated as an error, so it cannot pass for an empty page and
    // show the "no purchases" text.
    if (!failure && !(answer.isObject() && answer.toObject().value(QStringLiteral("data")).isArray()))
        failure = ApiException(0, QStringLiteral("The answer is not a page of purchase orders"));
    if (failure) {
        // The former rows stay in place; _fillTable() shows the message only when there are no
        // rows.
        _error = _err(*failure);
        ++_tableVersion;
    } else {
        _rows = objectsOf(answer.toObject().value(QStringLiteral("data")));
        // The selection survives a reload if its order is still on the page, otherwise it moves to
        // the first row. With rows A, B and C, a selected B stays, while a selected D gives way to
        // A; an empty page clears the selection, which hides the card.
        bool kept = false;
        for (const QJsonObject& r : _rows)
            if (_selectedId && idText(r.value(QStringLiteral("id"))) == *_selectedId) kept = true;
        if (!kept)
            _selectedId = _rows.isEmpty() ? std::nullopt
                                          : std::optional<QString>(idText(_rows.first().value(QStringLiteral("id"))));
        _error.reset();
        ++_tableVersion;
        // Drawn before the details are awaited, so the rows appear at once and the card starts
        // from what the row itself holds.
        scheduleRefresh();
        if (_selectedId) {
            auto detailing = _detail(*_selectedId);
            co_await std::move(detailing);
            // _detail() may have waited on the network, so the widget has to be checked again
            // before its members are used.
            if (!guard) co_return;
        }
    }
    ++_loadsDone;
    // A newer load may have begun during the wait for the details. If load 5 started while load 4
    // was there, load 4 is still counted as done but leaves _loading set, and load 5 clears it.
    if (load == _loads) {
        _loading = false;
        ++_tableVersion;
    }
    scheduleRefresh();
}

// Fills _details and _balances for one order; a cached id returns at once unless `fresh` is set.
// The id is taken by value because callers pass the content of _selectedId, which may change while
// the coroutine waits.
QCoro::Task<> PurchasesPc::_detail(QString id, bool fresh) {
    if (_details.contains(id) && !fresh) co_return;
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    try {
        auto reading = Api::instance().get(QStringLiteral("/purchase-orders/") + pathSegment(id));
        const QJsonValue answer = co_await std::move(reading);
        if (!guard || session.generation() != generation) co_return;
        if (!answer.isObject()) co_return;
        const QJsonObject order = answer.toObject();
        const QString supplierId = idText(order.value(QStringLiteral("supplierId")));
        // The debt is a second request that needs the supplier's id from the first answer. An
        // order without "supplierId" skips it and is cached with no balance.
        if (!supplierId.isEmpty()) {
            auto ledgering = Api::instance().get(supplierLedgerPath(supplierId), supplierDebtQuery(Clock::now().date()));
            const QJsonValue ledger = co_await std::move(ledgering);
            if (!guard || session.generation() != generation) co_return;
            if (!ledger.isObject()) co_return;
            _balances.insert(supplierId, asNum(ledger.toObject().value(QStringLiteral("closingBalance"))));
        }
        // Stored only after the ledger has been read: if that request fails, the order stays
        // uncached and the next call tries both again. No version step is needed, as only the card
        // uses these two maps.
        _details.insert(id, order);
        scheduleRefresh();
    } catch (const ApiException&) {
        // The card goes on showing what it showed.
    }
}

// Marks the tiles in place instead of rebuilding the table, so the scroll position is kept. The
// card appears immediately from the row or the cache, and is drawn again once _detail() brings
// something new.
void PurchasesPc::_pick(const QString& id) {
    _selectedId = id;
    for (const auto& [rowId, tile] : _tiles)
        tile->setSelected(rowId == id);
    _showCard();
    spawn(_detail(id), QStringLiteral("purchase detail"));
}

// The order is taken by value because the card that started the payment may be rebuilt while the
// dialog is open.
QCoro::Task<> PurchasesPc::_pay(QJsonObject order) {
    const QString supplierId = _ppcSupplierId(order);
    if (supplierId.isEmpty()) co_return;
    // The dialog says that the payment went; the card's debt is read again on the section's notice.
    auto paying = showSupplierPayment(this, supplierId);
    co_await std::move(paying);
}

// Waits for the opened page to close and ignores its result, so one wrapper serves both the form
// and the order page.
QCoro::Task<> PurchasesPc::_push(QCoro::Task<bool> pushed) {
    // What the page writes reloads the table through the section's notice.
    co_await std::move(pushed);
}

void PurchasesPc::refresh() {
    // An unchanged version means that only the card can differ, so the filter row and the table,
    // with its scroll position, are left alone.
    if (_builtVersion == _tableVersion) {
        _showCard();
        return;
    }
    _builtVersion = _tableVersion;
    QLayout* filters = _filterHolder->layout();
    ui::discardAll(filters);
    filters->addWidget(_filters());
    _fillTable();
    _showCard();
}

void PurchasesPc::_fillTable() {
    QLayout* holder = _tableHolder->layout();
    ui::discardAll(holder);
    // The tiles were just discarded with the holder's content, and _pick() walks this list, so
    // stale pointers must not remain in it.
    _tiles.clear();
    const Theme& t = theme();
    const QString base = Session::instance().currency();
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Not const: the widths are adjusted by fitColumns() once the cells exist, and the head,
    // created here to stand first in the layout, receives them through setCols().
    QList<Col> cols = _ppcCols();
    auto* head = new TableHead(cols);
    col->addWidget(head);
    if (_rows.isEmpty()) {
        auto* middle = new QWidget;
        auto* centre = new QVBoxLayout(middle);
        // The spinner shows only when there are no rows; during a reload the former rows stay
        // visible until the new ones arrive.
        if (_loading) {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("purchasesPcLoading"));
            centre->addWidget(spinner, 0, Qt::AlignCenter);
        } else {
            auto* text = new ui::Label(_error.value_or(kestrova::tr("no_purchases")),
                                       t.text.bodyMedium.withColor(t.colors.textSecondary));
            text->setObjectName(QStringLiteral("purchasesPcMessage"));
            text->setAlignment(Qt::AlignHCenter);
            text->setWordWrap(true);
            centre->addWidget(text, 0, Qt::AlignCenter);
        }
        col->addWidget(middle, 1);
    } else {
        auto* scroll = new ui::ScrollColumn;
        scroll->setObjectName(QStringLiteral("purchasesPcRows"));
        scroll->setSpacing(0);
        const QHash<QString, QString> names = _supplierNames();
        // Works in two passes, because the column widths depend on the cells of all rows: first
        // every cell is built, then the columns are fitted, and only then are the tiles made, so
        // that the head and the rows line up.
        QList<std::pair<QString, QList<TableCell>>> built;
        for (const QJsonObject& raw : _rows) {
            const QJsonObject row = poListRow(raw, names);
            const QString id = idText(row.value(QStringLiteral("id")));
            // A date that cannot be parsed gives an empty cell, and the row is still shown.
            const std::optional<QDateTime> at = parseDate(row.value(QStringLiteral("createdAt")));
            QList<TableCell> cells{
                TableCell(_ppcCell(jsonValueText(row.value(QStringLiteral("number"))),
                                   t.text.bodyMedium.withWeight(600))),
                TableCell(_ppcSupplierName(row)),
                TableCell(at ? humanDate(*at) : QString()),
                TableCell(_ppcCell(formatQty(asNum(row.value(QStringLiteral("unitsCount")))) +
                                       QLatin1Char(' ') + kestrova::tr("pcs"),
                                   t.text.bodyMedium, true)),
                TableCell(_ppcAmount(
                    formatMoneyPrecise(asNum(row.value(QStringLiteral("total"))), poCurrency(row, base)))),
                TableCell(_ppcPill(row)),
            };
            built.append({id, cells});
        }
        QList<QList<TableCell>> all;
        for (const auto& b : built)
            all.append(b.second);
        fitColumns(cols, all);
        head->setCols(cols);
        for (const auto& b : built) {
            // Copied so that the click handler holds its own id; `built` is gone by the time a row
            // is clicked.
            const QString id = b.first;
            auto* tile = new TableRowTile(
                cols, b.second, [this, id] { _pick(id); }, _selectedId && id == *_selectedId);
            tile->setObjectName(QStringLiteral("purchaseRow_") + id);
            _tiles.append({id, tile});
            scroll->addWidget(tile);
        }
        scroll->column()->addStretch(1);
        col->addWidget(scroll, 1);
    }
    // The number is that of the rows loaded here, so 12 rows give a count of 12.
    auto* pager = new PagerFooter(
        kestrova::tr("sk_po_count").replace(QStringLiteral("{n}"), QString::number(_rows.size())), 0, 1);
    pager->setObjectName(QStringLiteral("purchasesPcFooter"));
    col->addWidget(pager);
    auto* panel = new Panel(body, QMargins(0, 0, 0, 0));
    panel->setObjectName(QStringLiteral("purchasesPcTable"));
    holder->addWidget(panel);
}

// Looks the selected id up in _rows, so an id without a row hides the side. That happens for a
// moment after orderCreated, which selects an order before the reload has brought its row.
void PurchasesPc::_showCard() {
    QLayout* side = _sideHolder->layout();
    ui::discardAll(side);
    std::optional<QJsonObject> row;
    if (_selectedId)
        for (const QJsonObject& r : _rows)
            if (idText(r.value(QStringLiteral("id"))) == *_selectedId) row = r;
    _sideHolder->setVisible(row.has_value());
    if (row) side->addWidget(_card(*row));
}

QWidget* PurchasesPc::_card(const QJsonObject& row) {
    const Theme& t = theme();
    const QString base = Session::instance().currency();
    const QString id = idText(row.value(QStringLiteral("id")));
    // Uses the full order once it is cached and the table row until then, so the same code draws
    // both stages of the card.
    const QJsonObject order = poListRow(_details.value(id, row), _supplierNames());
    const QString currency = poCurrency(order, base);
    const QString supplierId = _ppcSupplierId(order);
    const bool hasSupplier = order.value(QStringLiteral("supplier")).isObject() || !supplierId.isEmpty();
    // Missing and zero are different: without a balance the debt lines are left out, while a
    // balance of 0 that was read is shown as zero.
    const std::optional<double> balance =
        !supplierId.isEmpty() && _balances.contains(supplierId) ? std::optional<double>(_balances.value(supplierId))
                                                                : std::nullopt;
    QList<QWidget*> children;

    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 8);
    headRow->setSpacing(12);
    auto* number = new ui::Label(jsonValueText(order.value(QStringLiteral("number"))),
                                 t.text.bodyMedium.withSize(26, 1.25).withWeight(800));
    number->setObjectName(QStringLiteral("purchaseCardNumber"));
    headRow->addWidget(number, 1);
    headRow->addWidget(_ppcPill(order, true), 0, Qt::AlignVCenter);
    children << head;

    if (hasSupplier) {
        auto* box = new Panel(nullptr, QMargins(12, 10, 12, 10));
        box->setObjectName(QStringLiteral("purchaseCardSupplier"));
        auto* inner = new QWidget;
        auto* line = new QHBoxLayout(inner);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new ui::Icon(ui::icons::localShipping, 20, t.colors.textSecondary));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new ui::Label(kestrova::tr("sk_supplier"), t.text.bodySmall.withColor(t.colors.textSecondary)));
        auto* name = new ui::Label(_ppcSupplierName(order), t.text.bodyMedium.withWeight(700));
        name->setObjectName(QStringLiteral("purchaseCardSupplierName"));
        texts->addWidget(name);
        line->addLayout(texts, 1);
        box->setChild(inner);
        children << box;
    }

    // Appends straight to `children`, so the order of the calls below is the order on the card.
    const auto fact = [&children](const char* name, const QString& label, const QString& value, bool strong = false,
                                  QColor color = {}) {
        auto* f = new FactRow(label, value, strong, color);
        f->setObjectName(QLatin1String(name));
        children << f;
    };
    if (const std::optional<QDateTime> at = parseDate(order.value(QStringLiteral("createdAt"))))
        fact("purchaseCardDate", kestrova::tr("sk_po_date"), humanDate(*at, false, true));
    const double total = asNum(order.value(QStringLiteral("total")));
    const double extras = asNum(order.value(QStringLiteral("extraCostsTotal")));
    // The order's own amounts in its own currency; the supplier's debt is the shop's money.
    fact("purchaseCardSum", kestrova::tr("sk_po_sum"), formatMoneyPrecise(total, currency));
    if (extras > 0)
        fact("purchaseCardExtras", kestrova::tr("sk_extra_costs"), formatMoneyPrecise(extras, currency));
    // A balance below zero is shown as zero debt: -50 gives 0 in the secondary colour, while 120
    // gives 120 in the normal text colour and appears again, stressed, under the total.
    if (balance)
        fact("purchaseCardDebt", kestrova::tr("sk_supplier_debt"),
             formatMoneyPrecise(*balance > 0 ? *balance : 0.0, base), false,
             *balance > 0 ? t.colors.text : t.colors.textSecondary);

    const QList<QJsonObject> lines = objectsOf(order.value(QStringLiteral("items")));
    children << new CardTitle(kestrova::tr("sk_goods_n").replace(QStringLiteral("{n}"), QString::number(lines.size())));
    if (!lines.isEmpty()) {
        QList<QStringList> rows;
        for (const QJsonObject& l : lines) {
            // The received quantity wins whenever it is present, even when it is 0. With 10
            // ordered, a received 7 shows 7, a received 0 shows 0, and a missing or null value
            // shows 10.
            const QJsonValue received = l.value(QStringLiteral("quantityReceived"));
            const double qty = received.isUndefined() || received.isNull()
                                   ? asNum(l.value(QStringLiteral("quantityOrdered")))
                                   : asNum(received);
            rows.append({poLineName(l), formatQty(qty) + QLatin1Char(' ') + kestrova::tr("pcs"),
                         moneyDigitsPrecise(asNum(l.value(QStringLiteral("costPrice"))), currency),
                         moneyDigitsPrecise(asNum(l.value(QStringLiteral("total"))), currency)});
        }
        auto* table = new MiniTable({{kestrova::tr("sk_product"), 4, false},
                                     {kestrova::tr("sk_qty"), 2, true},
                                     {kestrova::tr("sk_price"), 3, true},
                                     {kestrova::tr("sk_amount"), 3, true}},
                                    rows);
        table->setObjectName(QStringLiteral("purchaseCardLines"));
        children << table;
    }
    // The extra costs are added here because "total" is shown above as the sum of the goods alone:
    // a total of 1000 with extras of 50 gives 1050.
    fact("purchaseCardTotal", kestrova::tr("total"), formatMoneyPrecise(total + extras, currency), true);
    if (balance && *balance > 0)
        fact("purchaseCardDebtStrong", kestrova::tr("sk_supplier_debt"), formatMoneyPrecise(*balance, base),
             true);

    const QJsonObject shown = order;
    // Opening the order is the secondary action and paying the primary one. Without a supplier id
    // the payment button gets no handler, since _pay() would have nobody to pay.
    auto* actions = new CardActions(
        CardAction{kestrova::tr("sk_open_btn"),
                   [this, id] { spawn(_push(openPurchase(this, id, pushWidth)), QStringLiteral("purchase open")); }},
        !supplierId.isEmpty()
            ? CardAction{kestrova::tr("sk_add_payment"),
                         [this, shown] { spawn(_pay(shown), QStringLiteral("purchase payment")); }}
            : CardAction{kestrova::tr("sk_add_payment")});
    actions->setObjectName(QStringLiteral("purchaseCardActions"));
    if (actions->secondaryButton()) actions->secondaryButton()->setObjectName(QStringLiteral("purchaseCardOpen"));
    actions->primaryButton()->setObjectName(QStringLiteral("purchaseCardPay"));
    auto* card = new SideCard(children, actions);
    card->setObjectName(QStringLiteral("purchaseCard"));
    return card;
}

} // namespace kestrova
