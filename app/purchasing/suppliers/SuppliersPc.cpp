/*
 * Builds the desktop suppliers page and drives its data: a searchable table and, beside it, a card
 * of the selected supplier. _load fetches suppliers and orders, then the ledger balances through
 * loadSupplierDebts, and hands them to apply, which replaces the shared lists and settles the
 * selection. From there _filter decides the rows and _fillRows feeds the model, while _showCard
 * rebuilds the card and sets the id that the delegate marks. Card actions run as spawned
 * coroutines, and the writes they lead to come back through PurchasingEvents as a fresh _load. The
 * page can be destroyed during an await, so a guard is tested before its members are used again.
 */
#include "purchasing/suppliers/SuppliersPc.h"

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
#include "purchasing/suppliers/PaymentDialog.h"
#include "purchasing/suppliers/SupplierEditScreen.h"
#include "purchasing/suppliers/SupplierLedger.h"
#include "purchasing/suppliers/SupplierLists.h"
#include "purchasing/suppliers/SupplierScreen.h"
#include "purchasing/suppliers/SuppliersPcTable.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <memory>

namespace kestrova {

namespace {

// The side card's debt box: an icon, the label, and the amount at the end, on the colours of
// owing or of being settled; a click records a payment.
class DebtBox : public QWidget {
public:
    // The sign of the debt picks label and ink, and the amount is shown without its sign: 120
    // gives the debt label in debtInk, 0 the same label in paidInk, and -25 the overpaid label
    // with 25 in paidInk.
    DebtBox(double debt, std::function<void()> onTap) : _debt(debt), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("supplierDebtBox"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(64);
        const SupplierColors& c = supplierColors();
        const QColor ink = debt > 0 ? c.debtInk : c.paidInk;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(12);
        row->addWidget(new ui::Icon(ui::icons::accountBalanceWallet, 22, ink));
        auto* label = new ui::Label(kestrova::tr(debt < 0 ? "sk_overpaid" : "sk_debt"),
                                    theme().text.bodyLarge.withColor(ink).withWeight(600));
        label->setObjectName(QStringLiteral("supplierDebtLabel"));
        row->addWidget(label, 1);
        const QString owed = formatMoneyPrecise(std::abs(debt), Session::instance().currency());
        auto* amount = new ui::Label(owed, moneyStyle(20, {ink, 800}));
        amount->setObjectName(QStringLiteral("supplierDebtAmount"));
        // The box has a fixed height, so the amount stays on one line; the label beside it takes
        // the spare width.
        amount->setWordWrap(false);
        row->addWidget(amount);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const SupplierColors& c = supplierColors();
        // Must use the same test as the ink in the constructor, so that zero and overpaid get the
        // paid background under the paid ink.
        p.setBrush(_debt > 0 ? c.debtBox : c.paidBox);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Acts on release, and only inside the box, so a press can be called off by dragging away
        // before letting go.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }

private:
    double _debt;
    std::function<void()> _onTap;
};

// A fact of the card: a grey icon, the grey label and the value at the end; nothing for no value.
QWidget* _spcFact(char16_t icon, const QString& label, const QString& value, const char* name) {
    // The callers test for this null before adding the line to a layout.
    if (value.isEmpty()) return nullptr;
    const Theme& t = theme();
    auto* line = new QWidget;
    line->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    row->addWidget(new ui::Icon(icon, 18, t.colors.textSecondary));
    row->addWidget(new ui::Label(label, t.text.bodyMedium.withColor(t.colors.textSecondary)));
    auto* v = new ui::Label(value, t.text.bodyMedium.withColor(t.colors.text).withWeight(600));
    v->setAlignment(Qt::AlignTrailing);
    row->addWidget(v, 1);
    return line;
}

QString _spcText(const QJsonObject& s, const char* key) {
    return jsonValueText(s.value(QLatin1String(key)));
}

} // namespace

// A fixed set of workers draws ids from one shared queue, so a slow ledger holds up a single
// worker while the others go on. The caller sleeps on `done` until the last worker has run out of
// ids.
QCoro::Task<QHash<QString, double>> loadSupplierDebts(QStringList ids, QDate today, int inFlight) {
    // Shared by the caller and the workers through a shared_ptr, so it lives until the last of
    // them lets go of it.
    struct Pool {
        QStringList ids;
        QJsonObject query;
        qsizetype next = 0;
        int running = 0;
        QHash<QString, double> debts;
        Completer<void> done;
    };
    auto pool = std::make_shared<Pool>();
    pool->ids = std::move(ids);
    pool->query = supplierDebtQuery(today);
    // With no ids no worker would start, nothing would complete `done`, and the wait below would
    // never end.
    if (pool->ids.isEmpty()) co_return {};
    // The pool comes in as a parameter because a coroutine copies its parameters into its own
    // frame, while a capture would stay in the lambda object and depend on its lifetime.
    const auto worker = [](std::shared_ptr<Pool> pool) -> QCoro::Task<> {
        while (pool->next < pool->ids.size()) {
            // The position moves on before the await below, so another worker that runs during the
            // request takes the next id and not this one.
            const QString id = pool->ids.at(pool->next++);
            double debt = 0;
            try {
                auto reading = Api::instance().get(supplierLedgerPath(id), pool->query);
                const QJsonValue answer = co_await std::move(reading);
                // An answer that is not an object leaves the debt at 0, the same result as a
                // failed request.
                if (answer.isObject()) debt = asNum(answer.toObject().value(QStringLiteral("closingBalance")));
            } catch (const ApiException&) {
                // A ledger that fails counts as no debt; the rest go on.
            }
            // Reached after a failure too, so each id asked for gets an entry; an id listed twice
            // is read twice and keeps the later result.
            pool->debts.insert(id, debt);
        }
        // Only the worker that brings the count to 0 wakes the caller; by then the others have
        // stored their last result.
        if (--pool->running == 0) pool->done.complete();
    };
    // No more workers than ids, and at least one: 10 ids with a limit of 6 start 6 workers, 3 ids
    // start 3, and a limit of 0 still starts 1.
    const int workers = int(std::min<qsizetype>(std::max(1, inFlight), pool->ids.size()));
    // Set in full before the first start, because a QCoro task runs at once up to its first
    // suspension. Counting up inside the loop could let an early finisher reach 0 while others are
    // still to be started.
    pool->running = workers;
    for (int i = 0; i < workers; ++i)
        spawn(worker(pool), QStringLiteral("supplier ledger"));
    co_await pool->done.wait();
    co_return pool->debts;
}

SuppliersPc::SuppliersPc(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("suppliersPc"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* main = new QWidget;
    auto* col = new QVBoxLayout(main);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_toolbar());
    col->addWidget(new TableHead(suppliersPcCols()));
    _rowsHolder = new QWidget;
    auto* rowsBox = new QVBoxLayout(_rowsHolder);
    rowsBox->setContentsMargins(0, 0, 0, 0);
    _model = new SuppliersPcModel(this);
    _list = new QListView;
    _list->setObjectName(QStringLiteral("suppliersPcRows"));
    // Lets the view measure one row for the whole list; it holds because the delegate gives every
    // row the same height.
    _list->setUniformItemSizes(true);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setMouseTracking(true);
    _list->setModel(_model);
    // The delegate gets the address of _selectedId, not its value, so a new selection needs only a
    // repaint of the viewport.
    _list->setItemDelegate(new SuppliersPcDelegate(&_selectedId, _list));
    _list->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    _list->viewport()->setCursor(Qt::PointingHandCursor);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) select(index.data(SuppliersPcModel::IdRole).toString());
    });
    rowsBox->addWidget(_list);
    _emptyBox = new QWidget;
    _emptyBox->setObjectName(QStringLiteral("suppliersPcEmpty"));
    // _fillRows reaches this layout through _emptyBox->layout(), so it has to exist before the
    // first fill. The footer and side holders below depend on theirs in the same way.
    new QVBoxLayout(_emptyBox);
    rowsBox->addWidget(_emptyBox, 1);
    col->addWidget(_rowsHolder, 1);
    _footerHolder = new QWidget;
    auto* footer = new QVBoxLayout(_footerHolder);
    footer->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_footerHolder);
    auto* panel = new Panel(main, QMargins(0, 0, 0, 0));
    panel->setObjectName(QStringLiteral("suppliersPcTable"));

    _sideHolder = new QWidget;
    _sideHolder->setObjectName(QStringLiteral("suppliersPcSide"));
    auto* side = new QVBoxLayout(_sideHolder);
    side->setContentsMargins(0, 0, 0, 0);
    _content = new PcSplit(panel, _sideHolder);
    box->addWidget(_content);
    // Both calls write into the widgets made above, so they come after them. With _loading still
    // true and no suppliers yet, they show the spinner and hide the side card.
    _filter();
    _showCard();
    // The model works out its cell texts when they are read, so a repaint is enough for the table.
    // The card's labels hold finished text and have to be built again.
    poFollowCurrencies(this, [this] {
        _list->viewport()->update();
        _showCard();
    });
    // The table counts the orders and debts: a write of either, wherever it was made, loads it
    // again.
    connect(&PurchasingEvents::instance(), &PurchasingEvents::supplierChanged, this,
            [this] { spawn(_load(), QStringLiteral("suppliers desktop after a write")); });
    connect(&PurchasingEvents::instance(), &PurchasingEvents::orderChanged, this,
            [this] { spawn(_load(), QStringLiteral("suppliers desktop after an order")); });
    spawn(_load(), QStringLiteral("suppliers desktop"));
}

QWidget* SuppliersPc::_toolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("suppliersPcToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(0);
    auto* search = new ToolbarSearch(kestrova::tr("sk_supplier_search"), [this](const QString& t) { setSearch(t); });
    search->setObjectName(QStringLiteral("suppliersPcSearch"));
    row->addWidget(search, 1);
    row->addSpacing(12);
    auto* filter = new ToolbarDropdown(
        kestrova::tr("sk_filter"), {{false, kestrova::tr("sk_filter_all")}, {true, kestrova::tr("sk_filter_debt")}},
        [this](const QVariant& v) { setDebtOnly(v.toBool()); }, {.icon = ui::icons::filterList});
    // setDebtOnly finds the dropdown by this name to change its label; a rename has to be made in
    // both places.
    filter->setObjectName(QStringLiteral("suppliersPcFilter"));
    row->addWidget(filter);
    row->addSpacing(8);
    ui::Button* add = toolbarPrimary(kestrova::tr("sk_supplier_btn"), [this] {
        spawn(_editSupplier(std::nullopt), QStringLiteral("new supplier"));
    });
    add->setObjectName(QStringLiteral("suppliersPcAdd"));
    row->addWidget(add);
    return bar;
}

// A supplier without an entry, such as one not covered by the last load, counts as owing 0.
double SuppliersPc::_debt(const QJsonObject& supplier) const {
    return _debts.value(idText(supplier.value(QStringLiteral("id"))), 0);
}

void SuppliersPc::setSearch(const QString& text) {
    _search = text;
    _filter();
}

// Also brings the dropdown's label into line, so a call from code shows the same state as a choice
// in the menu. With the filter off the label is the general filter word, not the menu's text for
// all suppliers.
void SuppliersPc::setDebtOnly(bool on) {
    _debtOnly = on;
    if (auto* filter = findChild<ToolbarDropdown*>(QStringLiteral("suppliersPcFilter")))
        filter->setLabel(kestrova::tr(on ? "sk_filter_debt" : "sk_filter"));
    _filter();
}

void SuppliersPc::setCardTab(int tab) {
    _cardTab = tab;
    _showCard();
}

// An id that is not in _suppliers keeps the former selection, but the card still goes back to its
// first tab and is rebuilt.
void SuppliersPc::select(const QString& id) {
    for (const QJsonObject& s : _suppliers)
        if (idText(s.value(QStringLiteral("id"))) == id) {
            _selected = s;
            break;
        }
    _cardTab = 0;
    _showCard();
}

// Runs in two stages, lists and then ledgers, and keeps the results in locals until the end, so
// the table never shows new suppliers beside old debts. A reload does not set _loading again, so
// the present rows stay on screen while it runs.
QCoro::Task<> SuppliersPc::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    // Generation and organisation are noted before the first await; if either differs afterwards,
    // the answers belong to another session and are dropped.
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    // The ticket of this load. A later call raises _loads, which is how this one finds out that it
    // has been overtaken.
    const int load = ++_loads;
    std::optional<ApiException> failure;
    QJsonArray list;
    QJsonValue page;
    // The list and the first page of orders together; the ledgers only once both have answered.
    auto listing = Api::instance().all(QStringLiteral("/suppliers"));
    // Asks for a single page of at most ordersLimit orders, so the counts and sums in the table
    // and the orders in the card rest on that page alone.
    auto paging = Api::instance().get(QStringLiteral("/purchase-orders"),
                                      {{QStringLiteral("page"), 1}, {QStringLiteral("limit"), ordersLimit}});
    try {
        list = co_await std::move(listing);
    } catch (const ApiException& e) {
        failure = e;
    }
    // Has its own try so that the second request is awaited even when the first has failed.
    try {
        page = co_await std::move(paging);
    } catch (const ApiException& e) {
        // When both requests fail, the supplier list's failure is the one reported.
        if (!failure) failure = e;
    }
    // The guard is tested first, since the page may be gone and its members with it; the counters
    // and the error state are touched only after this line.
    if (!guard || session.generation() != generation || session.orgId() != org) co_return;
    if (!failure && !page.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a page of purchase orders"));
    if (failure) {
        // The failure of an overtaken load is ignored, because the newer load decides what the
        // page shows. Rows from an earlier load survive a failure: only the error state changes
        // here, and _fillRows shows the text only when there is no row.
        if (load == _loads) {
            _error = _err(*failure);
            _loading = false;
            ++_loadsDone;
            _filter();
        }
        co_return;
    }
    const QList<QJsonObject> suppliers = objectsOf(list);
    const QHash<QString, QList<QJsonObject>> grouped =
        groupOrdersBySupplier(objectsOf(page.toObject().value(QStringLiteral("data"))));
    QStringList ids;
    for (const QJsonObject& s : suppliers)
        ids.append(idText(s.value(QStringLiteral("id"))));
    auto debting = loadSupplierDebts(ids, Clock::now().date(), ledgersInFlight);
    const QHash<QString, double> debts = co_await std::move(debting);
    // The same test again, since the ledgers may have taken long enough for the page or the
    // session to change.
    if (!guard || session.generation() != generation || session.orgId() != org) co_return;
    // A load that got its ledgers counts as done even when it was overtaken and its results are
    // dropped on the next line.
    ++_loadsDone;
    if (load != _loads) co_return;
    apply(suppliers, grouped, debts);
}

void SuppliersPc::apply(QList<QJsonObject> suppliers, QHash<QString, QList<QJsonObject>> ordersBySupplier,
                        QHash<QString, double> debts) {
    // A supplier just created is the one to show; otherwise the one shown before.
    QString was = _pendingSelect ? *_pendingSelect
                  : _selected    ? idText(_selected->value(QStringLiteral("id")))
                                 : QString();
    // A supplier created offline and sent since is listed under the service's id.
    if (const std::optional<QString> sent = Offline::instance().serviceIdOf(was)) was = *sent;
    // The model keeps pointers to _ordersBySupplier and _debts, so the two maps are assigned in
    // place and never moved elsewhere. The _filter call below gives the model its new rows within
    // the same call, before anything can be painted from the old ones.
    _suppliers = std::move(suppliers);
    _ordersBySupplier = std::move(ordersBySupplier);
    _debts = std::move(debts);
    // The index is made from the suppliers and the debts, so it has to follow both assignments.
    _index = indexSuppliersPc(_suppliers, _debts);
    // Forces a refill even if the row positions come out the same: after a payment the rows may
    // still be 0, 1, 2 while a debt among them has changed.
    _built = false;
    _selected.reset();
    for (const QJsonObject& s : _suppliers)
        if (!was.isEmpty() && idText(s.value(QStringLiteral("id"))) == was) {
            _selected = s;
            break;
        }
    // A created supplier that this load did not bring stays pending, so the next load looks for it
    // again.
    if (_selected && _pendingSelect) _pendingSelect.reset();
    // Falls back to the first supplier of the list as loaded, which need not be the first row of a
    // filtered table.
    if (!_selected && !_suppliers.isEmpty()) _selected = _suppliers.first();
    _error.reset();
    _loading = false;
    _filter();
    _showCard();
}

void SuppliersPc::refresh() {
    _filter();
    _showCard();
}

// Turns the search and the debt filter into positions in _index.rows and refills the table only if
// these or the state have changed. The state is part of the comparison because an empty table
// looks different while loading, after an error and when nothing matches.
void SuppliersPc::_filter() {
    QList<qsizetype> rows = pickSuppliersPc(_index, _search, _debtOnly);
    // A keystroke that keeps the same rows leaves the table as it is.
    const QString state = _loading ? QStringLiteral("loading") : _error.value_or(QString());
    if (_built && rows == _builtRows && state == _builtState) return;
    _built = true;
    _builtState = state;
    _shown.clear();
    _shown.reserve(rows.size());
    // The positions are read here before the list is moved into _builtRows, where the next call
    // compares against them.
    for (qsizetype i : rows)
        _shown.append(_index.rows.at(i));
    _builtRows = std::move(rows);
    _fillRows();
}

// The list and the empty box share one holder, and exactly one of them is visible. The empty box
// shows a spinner before the first load has ended, then the error if there is one, else the text
// for no suppliers.
void SuppliersPc::_fillRows() {
    QLayout* empty = _emptyBox->layout();
    ui::discardAll(empty);
    const bool none = _shown.isEmpty();
    _list->setVisible(!none);
    _emptyBox->setVisible(none);
    // Passes the addresses of the page's own maps, which the model reads again at each paint; only
    // the rows and the currency are handed over as values.
    _model->setRows(_shown, &_ordersBySupplier, &_debts, Session::instance().currency());
    if (none) {
        if (_loading) {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("suppliersPcLoading"));
            empty->addWidget(spinner);
            empty->setAlignment(spinner, Qt::AlignCenter);
        } else {
            auto* text = new ui::Label(_error.value_or(kestrova::tr("no_suppliers")),
                                       theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            text->setObjectName(QStringLiteral("suppliersPcMessage"));
            text->setAlignment(Qt::AlignHCenter);
            text->setWordWrap(true);
            empty->addWidget(text);
            empty->setAlignment(text, Qt::AlignCenter);
        }
    }
    QLayout* footer = _footerHolder->layout();
    ui::discardAll(footer);
    // The number is that of the rows left by the filter, not of all suppliers: 3 matches among 40
    // suppliers show 3.
    auto* pager = new PagerFooter(
        kestrova::tr("sk_suppliers_count").replace(QStringLiteral("{n}"), QString::number(_shown.size())), 0, 1);
    pager->setObjectName(QStringLiteral("suppliersPcFooter"));
    footer->addWidget(pager);
}

// Rebuilds the whole card, so any change of selection, tab, debt or currency can simply call it.
// With nothing selected the side holder is hidden.
void SuppliersPc::_showCard() {
    QLayout* side = _sideHolder->layout();
    ui::discardAll(side);
    // Set before the repaint is asked for, because the delegate reads this value while it paints.
    _selectedId = _selected ? std::optional<QString>(idText(_selected->value(QStringLiteral("id")))) : std::nullopt;
    _list->viewport()->update();
    _sideHolder->setVisible(_selected.has_value());
    if (_selected) side->addWidget(_card(*_selected));
}

// The callbacks below capture copies of the supplier or its id. The reference points into
// _selected, which a load may replace while a menu or dialog is still open.
QWidget* SuppliersPc::_card(const QJsonObject& s) {
    const Theme& t = theme();
    const QString base = Session::instance().currency();
    const QString id = idText(s.value(QStringLiteral("id")));
    QList<QWidget*> children;

    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    auto* name = new ui::Label(_spcText(s, "name"), t.text.bodyMedium.withSize(22, 1.3).withWeight(800));
    name->setObjectName(QStringLiteral("supplierCardName"));
    name->setWordWrap(true);
    headRow->addWidget(name, 1);
    auto* menu = new ui::IconButton(ui::icons::moreVert, QString());
    menu->setObjectName(QStringLiteral("supplierCardMenu"));
    menu->setIconSize(20);
    // The coroutine lambda captures nothing and takes its values as parameters, which live in its
    // frame while the menu is open. The anchor is used only to place the menu, before the first
    // await, so the card may be rebuilt in the meantime.
    connect(menu, &QAbstractButton::clicked, this, [this, menu, s] {
        spawn(
            [](SuppliersPc* self, ui::IconButton* anchor, QJsonObject s) -> QCoro::Task<> {
                ui::Guard guard(self);
                auto choosing =
                    ui::showMenu(self, ui::menuPositionBelow(anchor, 220), 220,
                                 {ui::MenuEntry{QStringLiteral("act"), {}, kestrova::tr("sk_act")},
                                  ui::MenuEntry{QStringLiteral("pay"), {}, kestrova::tr("pay_supplier")}});
                const QVariant chosen = co_await std::move(choosing);
                // The page may have been closed under the open menu. An answer that matches
                // neither entry ends the task without action.
                if (!guard) co_return;
                if (chosen == QVariant(QStringLiteral("act"))) {
                    auto opening = self->_openAct(s);
                    co_await std::move(opening);
                } else if (chosen == QVariant(QStringLiteral("pay"))) {
                    auto paying = self->_pay(s);
                    co_await std::move(paying);
                }
            }(this, menu, s),
            QStringLiteral("supplier menu"));
    });
    headRow->addWidget(menu, 0, Qt::AlignTop);
    children << head;
    const QString notes = _spcText(s, "notes");
    if (!notes.isEmpty()) {
        auto* n = new ui::Label(notes, t.text.bodyMedium.withColor(t.colors.textSecondary));
        n->setObjectName(QStringLiteral("supplierCardNotes"));
        n->setWordWrap(true);
        children << n;
    }
    auto* facts = new QWidget;
    auto* factColumn = new QVBoxLayout(facts);
    factColumn->setContentsMargins(0, 12, 0, 12);
    factColumn->setSpacing(0);
    if (QWidget* f = _spcFact(ui::icons::phone, kestrova::tr("sk_phone"), _spcText(s, "phone"), "supplierFactPhone"))
        factColumn->addWidget(f);
    if (QWidget* f = _spcFact(ui::icons::email, kestrova::tr("sk_email"), _spcText(s, "email"), "supplierFactEmail"))
        factColumn->addWidget(f);
    if (QWidget* f = _spcFact(ui::icons::store, kestrova::tr("sk_address"), _spcText(s, "address"), "supplierFactAddress"))
        factColumn->addWidget(f);
    children << facts;
    // Gets the signed debt, so an overpaid supplier is visible here, whereas the table shows 0 for
    // it. The box is there at a debt of 0 as well, so a payment can be recorded at any time.
    children << new DebtBox(_debt(s), [this, s] { spawn(_pay(s), QStringLiteral("supplier payment")); });

    auto* tabsBox = new QWidget;
    auto* tabsColumn = new QVBoxLayout(tabsBox);
    tabsColumn->setContentsMargins(0, 16, 0, 16);
    // Starts on _cardTab, so a card rebuilt by a load or a currency change stays on the tab the
    // user had open.
    auto* tabs = new SegmentTabs({kestrova::tr("sk_purchases"), kestrova::tr("sk_data")}, _cardTab,
                                 [this](int i) { setCardTab(i); });
    tabs->setObjectName(QStringLiteral("supplierCardTabs"));
    tabsColumn->addWidget(tabs);
    children << tabsBox;

    if (_cardTab == 0) {
        children << new CardTitle(kestrova::tr("sk_recent_purchases"));
        const QList<QJsonObject> orders = _ordersBySupplier.value(id);
        if (orders.isEmpty()) {
            auto* none = new ui::Label(kestrova::tr("sk_no_purchases"), t.text.bodyMedium.withColor(t.colors.textSecondary));
            none->setObjectName(QStringLiteral("supplierCardNoPurchases"));
            children << none;
        } else {
            QList<QStringList> rows;
            for (const QJsonObject& o : recentOrders(orders, 6)) {
                // A creation date that cannot be parsed leaves its cell empty; the order is still
                // listed.
                const std::optional<QDateTime> at = parseDate(o.value(QStringLiteral("createdAt")));
                // A foreign order's amount in its own currency, never as the shop's money.
                rows.append(
                    {jsonValueText(o.value(QStringLiteral("number"))), at ? humanDate(*at) : QString(),
                     formatMoneyPrecise(asNum(o.value(QStringLiteral("total"))), poCurrency(o, base))});
            }
            auto* table = new MiniTable({{kestrova::tr("sk_number"), 4, false},
                                         {kestrova::tr("col_date"), 3, false},
                                         {kestrova::tr("sk_amount"), 4, true}},
                                        rows);
            table->setObjectName(QStringLiteral("supplierCardOrders"));
            children << table;
        }
    } else {
        // Unlike the facts above the tabs, which leave out an empty value, this tab keeps each row
        // and puts a dash in its place. The references it captures are good because it is called
        // only within this block.
        const auto fact = [&children, &s](const char* label, const char* key, const char* name) {
            const QString v = _spcText(s, key);
            auto* row = new FactRow(kestrova::tr(label), v.isEmpty() ? QStringLiteral("-") : v);
            row->setObjectName(QLatin1String(name));
            children << row;
        };
        fact("sk_name", "name", "supplierDataName");
        fact("sk_phone", "phone", "supplierDataPhone");
        fact("sk_email", "email", "supplierDataEmail");
        fact("sk_address", "address", "supplierDataAddress");
        fact("sk_notes", "notes", "supplierDataNotes");
    }
    // The first action becomes the secondary button and the second the primary one, as the object
    // names given below rely on.
    auto* actions = new CardActions(
        CardAction{kestrova::tr("sk_edit"), [this, s] { spawn(_editSupplier(s), QStringLiteral("edit supplier")); }},
        CardAction{kestrova::tr("sk_new_purchase"),
                   [this, id] { spawn(_newPurchase(id), QStringLiteral("supplier purchase")); }});
    actions->setObjectName(QStringLiteral("supplierCardActions"));
    if (actions->secondaryButton()) actions->secondaryButton()->setObjectName(QStringLiteral("supplierCardEdit"));
    actions->primaryButton()->setObjectName(QStringLiteral("supplierCardNewPurchase"));
    auto* card = new SideCard(children, actions);
    card->setObjectName(QStringLiteral("supplierCard"));
    return card;
}

QCoro::Task<> SuppliersPc::_pay(QJsonObject supplier) {
    // The dialog says that the payment went; the view loads again on the section's notice.
    auto paying = showSupplierPayment(this, idText(supplier.value(QStringLiteral("id"))));
    co_await std::move(paying);
}

// The supplier is taken by value, as in the other actions, so the coroutine keeps its own copy
// while the screen is open and the card behind it may change.
QCoro::Task<> SuppliersPc::_openAct(QJsonObject supplier) {
    auto opening = openSupplier(this, supplier, pushWidth);
    co_await std::move(opening);
}

// Without a supplier the editor creates one, with a supplier it changes that one. Only a creation
// has more to do afterwards, namely to move the selection to the new entry.
QCoro::Task<> SuppliersPc::_editSupplier(std::optional<QJsonObject> supplier) {
    ui::Guard guard(this);
    auto editing = openSupplierEditor(this, supplier, pushWidth);
    const std::optional<QJsonObject> saved = co_await std::move(editing);
    // The guard comes first because the lines below use the page's members. An editor closed
    // without saving returns nothing and leaves the selection alone.
    if (!guard || !saved || supplier) co_return;
    // The new supplier is shown in the card as soon as a load brings it (a queued one too, under
    // its "local-" id); the load its save started may have brought it already.
    const QString id = idText(saved->value(QStringLiteral("id")));
    // An empty id could never be matched in apply: it would stay pending and make each load fall
    // back to the first supplier.
    if (id.isEmpty()) co_return;
    for (const QJsonObject& s : _suppliers)
        if (idText(s.value(QStringLiteral("id"))) == id) {
            select(id);
            co_return;
        }
    _pendingSelect = id;
}

QCoro::Task<> SuppliersPc::_newPurchase(QString supplierId) {
    auto opening = openPurchaseForm(this, supplierId, {}, pushWidth);
    co_await std::move(opening);
}

} // namespace kestrova
