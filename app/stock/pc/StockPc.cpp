/*
 * Shows the stock of a location as a paged table with a side card for the selected row. Rows go
 * from the service into _model, then through _filtered (search and quick filter) and _paged into
 * the list view, while the counters and the selection read _model directly. User actions change a
 * field and call refresh(), which brings the widgets in line with the fields. Recent moves are
 * cached by row id in _moves and failures in _movesErrors; a stock notice drops the stale entries
 * before load() reads the rows again.
 */
#include "stock/pc/StockPc.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Tone.h"
#include "shell/kit/Toolbar.h"
#include "stock/StockHelpers.h"
#include "stock/StockPages.h"
#include "stock/StockRecord.h"
#include "stock/StockWrites.h"
#include "stock/views/MovementsTab.h"
#include "stock/views/TransferTab.h"
#include "trade/TillData.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QHBoxLayout>

#include <QListView>
#include <QVBoxLayout>
#include <algorithm>

namespace kestrova {

StockPc::StockPc(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("stockPc"));
    _loc = Session::instance().locationId();
    _flowers = Session::instance().isFlowerShop();
    _model = new StockPcModel(this);
    // The order of this chain matters: paging sits on top of the filter, so pages are cut from the
    // matching rows and not from all rows.
    _filtered = new StockFilterProxy(this);
    _filtered->setSourceModel(_model);
    _paged = new StockPageModel(_filtered, this);

    auto* left = new QWidget;
    auto* box = new QVBoxLayout(left);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);

    auto* row1 = new QHBoxLayout;
    row1->setSpacing(8);
    // Created without items or label; refresh() fills both from the Store, so a renamed location
    // shows up without rebuilding the toolbar.
    _locations = new ToolbarDropdown(
        {}, {}, [this](const QVariant& v) { setLocation(v.toString()); },
        ToolbarDropdownOptions{ui::icons::store, 0});
    _locations->setObjectName(QStringLiteral("stockLocation"));
    _locations->setMaximumWidth(260);
    row1->addWidget(_locations);
    _all = new StockCounter(kestrova::tr("sk_goods_count"), 0, int(Tone::neutral));
    _all->setObjectName(QStringLiteral("stockCountAll"));
    _low = new StockCounter(kestrova::tr("sk_low"), 0, int(Tone::warning));
    _low->setObjectName(QStringLiteral("stockCountLow"));
    _out = new StockCounter(kestrova::tr("sk_none"), 0, int(Tone::danger));
    _out->setObjectName(QStringLiteral("stockCountOut"));
    row1->addWidget(_all);
    row1->addWidget(_low);
    row1->addWidget(_out);
    row1->addStretch(1);
    box->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->setSpacing(12);
    auto* search =
        new ToolbarSearch(kestrova::tr("search"), [this](const QString& text) { setSearch(text); });
    search->setObjectName(QStringLiteral("stockPcSearch"));
    row2->addWidget(search, 1);
    auto* ai = new ui::OutlinedButton(QString());
    ai->setObjectName(QStringLiteral("stockPcAi"));
    ai->setGlyph(ui::icons::autoAwesome);
    ai->setToolTip(kestrova::tr("an_ai_btn_inventory"));
    ai->setFixedSize(40, 40);
    // _loc is read at the click, so the insight is asked for the location chosen then, not the one
    // set at construction.
    connect(ai, &QPushButton::clicked, this,
            [this] { spawn(showAiInsight(this, AiInsight::inventory, _loc), QStringLiteral("ai insight")); });
    row2->addWidget(ai);
    box->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    row3->setSpacing(8);
    _filters = new ChipTabs({kestrova::tr("sk_filter_all"), kestrova::tr("sk_low"), kestrova::tr("sk_none")},
                            0, [this](int i) { setFilter(StockQuickFilter(i)); });
    _filters->setObjectName(QStringLiteral("stockFilters"));
    row3->addWidget(_filters, 1);
    QWidget* menu = _moveMenu(true);
    menu->setObjectName(QStringLiteral("stockMoveMenu"));
    row3->addWidget(menu);
    auto* hist = toolbarOutlined(
        kestrova::tr("sk_history"), [this] { spawn(history(), QStringLiteral("history")); },
        ui::icons::history);
    hist->setObjectName(QStringLiteral("stockHistory"));
    row3->addWidget(hist);
    box->addLayout(row3);

    auto* tableArea = new QWidget;
    auto* tableBox = new QVBoxLayout(tableArea);
    tableBox->setContentsMargins(0, 0, 0, 0);
    tableBox->setSpacing(0);
    tableBox->addWidget(new TableHead(stockPcCols(_flowers)));
    _table = new QListView;
    _table->setObjectName(QStringLiteral("stockTable"));
    _table->setModel(_paged);
    _table->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one item for all of them, which holds only while the delegate gives
    // every row the same size.
    _table->setUniformItemSizes(true);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _table->setResizeMode(QListView::Adjust);
    // A thumbnail that arrives late changes no model data, so the viewport has to be repainted by
    // hand. The viewport is also the connection's context, which ends the connection with it.
    connect(&ThumbImages::instance(), &ThumbImages::finished, _table->viewport(),
            [vp = _table->viewport()](const QString&) { vp->update(); });
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate gets the address of _selectedId, not a copy, so it must not outlive this view's
    // field. The view's own selection is switched off below it; the highlight follows this field
    // and the repaint in refresh().
    _table->setItemDelegate(new StockPcDelegate(&_selectedId, _table));
    connect(_table, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        select(i.data(Qt::UserRole).value<QJsonObject>().value(QStringLiteral("id")).toVariant().toString());
    });
    tableBox->addWidget(_table, 1);
    // Shares the place of the table: refresh() shows exactly one of the two, depending on whether
    // any row passes the filter.
    _empty = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    _empty->setObjectName(QStringLiteral("stockPcEmpty"));
    _empty->setAlignment(Qt::AlignHCenter);
    tableBox->addWidget(_empty, 1);
    _footerSlot = new QVBoxLayout;
    _footerSlot->setContentsMargins(0, 0, 0, 0);
    tableBox->addLayout(_footerSlot);
    box->addWidget(new Panel(tableArea, QMargins(0, 0, 0, 0)), 1);

    _side = new QWidget;
    _side->setObjectName(QStringLiteral("stockSide"));
    _sideBox = new QVBoxLayout(_side);
    _sideBox->setContentsMargins(0, 0, 0, 0);
    auto* split = new PcSplit(left, _side, 380);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);

    // The location names follow the till's shop data; the bouquet figures are read at each paint.
    connect(&Store::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    connect(&StockEvents::instance(), &StockEvents::stockChanged, this,
            [this](const QStringList& rowIds) { _stockChanged(rowIds); });
    // These calls come last because load() calls refresh() before its first await, and refresh()
    // uses the widgets and layouts built above.
    spawn(TillData::instance().refresh(), QStringLiteral("stock till data"));
    spawn(load(), QStringLiteral("stock"));
    refresh();
}

QList<QJsonObject> StockPc::pageRows() const {
    QList<QJsonObject> out;
    for (int i = 0; i < _paged->rowCount(); ++i)
        out << _paged->index(i, 0).data(Qt::UserRole).value<QJsonObject>();
    return out;
}

// Looks in the full model, not the filtered one, so the side card stays when a search or a page
// change hides the selected row from the table. The result is a copy and survives a later
// setRows().
std::optional<QJsonObject> StockPc::selectedRow() const {
    const int i = _selectedId.isEmpty() ? -1 : _model->indexOfId(_selectedId);
    if (i < 0) return std::nullopt;
    return _model->rows().at(i);
}

// The old rows stay in the table until load() has its answer. Raising _seq there also makes a
// request still under way for the former location drop its result.
void StockPc::setLocation(const QString& id) {
    _loc = id;
    _moves.clear();
    _movesErrors.clear();
    refresh();
    spawn(load(), QStringLiteral("stock location"));
}

// Back to the first page, since a narrower result may not reach the page shown before. The proxy
// is set before refresh(), which counts the rows that pass it.
void StockPc::setSearch(const QString& text) {
    _search = text;
    _page = 0;
    _filtered->setQuery(text);
    refresh();
}

void StockPc::setFilter(StockQuickFilter filter) {
    _filter = filter;
    _page = 0;
    _filtered->setFilter(filter);
    refresh();
}

// Takes the number unchecked; refresh() limits it to the pages that exist.
void StockPc::setPage(int page) {
    _page = page;
    refresh();
}

// An id that is not loaded leaves the selection alone. The card is drawn first and the moves
// follow, at once if they are cached.
void StockPc::select(const QString& id) {
    const int i = _model->indexOfId(id);
    if (i < 0) return;
    _selectedId = id;
    refresh();
    spawn(_loadMoves(_model->rows().at(i)), QStringLiteral("recent moves"));
}

QCoro::Task<> StockPc::load() {
    // Both values are copied before the await, so that afterwards they can be compared with the
    // fields, which a newer load or another location may have changed.
    const quint64 seq = ++_seq;
    const QString loc = _loc;
    _busy = true;
    refresh();
    QJsonObject query{{QStringLiteral("page"), 1}, {QStringLiteral("limit"), rowLimit}};
    if (!loc.isEmpty()) query.insert(QStringLiteral("locationId"), loc);
    StockGuard guard(this);
    try {
        auto request = Api::instance().get(QStringLiteral("/inventory"), query);
        const QJsonValue answer = co_await std::move(request);
        // An answer for a location no longer chosen, or overtaken by a newer load, is dropped.
        if (!guard || seq != _seq || loc != _loc) co_return;
        // Thrown into the catch below, so a malformed answer takes the same path as a refused
        // request and the rows already shown are kept.
        if (!answer.isObject()) throw ApiException(0, QStringLiteral("not a stock list"));
        QList<QJsonObject> got = objectsOf(answer.toObject().value(QStringLiteral("data")));
        if (got.size() > rowLimit) got = got.mid(0, rowLimit);
        _model->setRows(std::move(got));
        // A selection that is still among the new rows survives the reload. Otherwise the first
        // row of the whole list is taken, even if the filter hides it, and an empty list leaves no
        // selection.
        if (_model->indexOfId(_selectedId) < 0)
            _selectedId = _model->rows().isEmpty()
                              ? QString()
                              : idText(_model->rows().first().value(QStringLiteral("id")));
        _error.clear();
        _busy = false;
        refresh();
        if (const std::optional<QJsonObject> row = selectedRow())
            spawn(_loadMoves(*row), QStringLiteral("recent moves"));
        co_return;
    } catch (const ApiException& e) {
        // An overtaken load returns without touching _busy, which by then belongs to the newer
        // one.
        if (!guard || seq != _seq || loc != _loc) co_return;
        // The model is left as it was, so after a failed reload the old rows remain; refresh()
        // shows this text only when no row is visible.
        _error = _err(e);
    }
    _busy = false;
    refresh();
}

// Fills the cache for one row and redraws. A cached empty list counts as an answer, because the
// test is for the key, so a row without moves is not asked for again on each click.
QCoro::Task<> StockPc::_loadMoves(QJsonObject row) {
    const QString key = idText(row.value(QStringLiteral("id")));
    if (_moves.contains(key)) co_return;
    QJsonObject query{{QStringLiteral("variantId"), row.value(QStringLiteral("variantId"))},
                      {QStringLiteral("locationId"), row.value(QStringLiteral("locationId"))},
                      {QStringLiteral("page"), 1},
                      {QStringLiteral("limit"), movesLimit}};
    // Asked again (the row chosen again, the view reloaded): the spinner shows while it is read.
    if (_movesErrors.remove(key) > 0) refresh();
    StockGuard guard(this);
    // Carries either kind of failure, an error from the service or an answer of the wrong shape,
    // to the shared end of the method.
    std::optional<ApiException> failure;
    try {
        auto request = Api::instance().get(QStringLiteral("/inventory/movements"), query);
        const QJsonValue answer = co_await std::move(request);
        // The selection is not compared here: the answer is stored under its own row's id, so a
        // late one cannot appear on another row's card.
        if (!guard) co_return;
        if (answer.isObject()) {
            _moves.insert(key, objectsOf(answer.toObject().value(QStringLiteral("data"))));
            refresh();
            co_return;
        }
        failure = ApiException(0, QStringLiteral("not a movement list"));
    } catch (const ApiException& e) {
        if (!guard) co_return;
        failure = e;
    }
    // The card says why instead of spinning; choosing the row again asks again.
    if (_moves.contains(key)) co_return;
    // Reached only without a cached list: two requests for one row can overlap, and the failure of
    // one must not cover the moves the other brought.
    _movesErrors.insert(key, _err(*failure));
    refresh();
}

// A transfer needs no selected row, so it is handled before the row is looked up; the other
// choices do nothing without one.
void StockPc::moveChoice(const QString& choice) {
    if (choice == u"transfer") {
        spawn(transfer(), QStringLiteral("transfer"));
        return;
    }
    const std::optional<QJsonObject> row = selectedRow();
    if (!row) return;
    // Any choice other than "out" and "set" opens the sheet in add mode.
    const AdjustMode mode = choice == u"out"   ? AdjustMode::writeOff
                            : choice == u"set" ? AdjustMode::set
                                               : AdjustMode::add;
    spawn(adjust(*row, mode), QStringLiteral("adjust"));
}

// The row is taken by value because the coroutine goes on after the caller's own copy is gone.
QCoro::Task<> StockPc::adjust(QJsonObject row, AdjustMode mode) {
    // A save syncs and reloads the rows through the stock notice (_stockChanged).
    auto sheet = openAdjustSheet(this, row, mode);
    co_await std::move(sheet);
}

// Stale entries have to go before the reload, as load() ends in _loadMoves(), which skips cached
// rows. With ids {"a"} and "a" selected, only its moves are read again; the other rows keep
// theirs.
void StockPc::_stockChanged(const QStringList& rowIds) {
    if (rowIds.isEmpty()) {
        _moves.clear();
        _movesErrors.clear();
    }
    for (const QString& id : rowIds) {
        _moves.remove(id);
        _movesErrors.remove(id);
    }
    spawn(load(), QStringLiteral("stock after a write"));
}

QCoro::Task<> StockPc::transfer() {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    // Taken before the page opens, so that a view closed or a session changed in the meantime ends
    // the method without a reload.
    StockGuard guard(this);
    auto page = nav->push(
        new ui::AppRoute([] { return new TabPage(kestrova::tr("sk_mv_transfer"), new TransferTab); }));
    co_await std::move(page);
    if (!guard) co_return;
    auto reload = load();
    co_await std::move(reload);
}

QCoro::Task<> StockPc::history() {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    auto page =
        nav->push(new ui::AppRoute([] { return new TabPage(kestrova::tr("sk_history"), new MovementsTab); }));
    // Nothing of this view is used after the await, so no guard is needed here.
    co_await std::move(page);
}

// Can be called at any time after construction and as often as needed: it derives everything from
// the fields and models and starts no request.
void StockPc::refresh() {
    QList<DropdownItem> locations;
    QString label;
    for (const QJsonObject& l : Store::instance().locations()) {
        const QString id = idText(l.value(QStringLiteral("id")));
        const QString name = l.value(QStringLiteral("name")).toVariant().toString();
        locations.append({id, name});
        if (id == _loc) label = name;
    }
    _locations->setItems(locations);
    _locations->setLabel(label);
    // The three counters use all loaded rows, so they stay the same while a search or filter
    // narrows the table.
    _all->setCount(int(_model->rows().size()));
    _low->setCount(_model->lowCount());
    _out->setCount(_model->outCount());
    _filters->setIndex(int(_filter));

    const int visible = visibleCount();
    const int pages = stockPages(visible);
    // With 3 pages, a _page of 7 shows index 2. The clamp needs an upper bound of at least 0, so
    // stockPages() must give 1 or more even for no rows.
    _paged->show(std::clamp(_page, 0, pages - 1));
    const bool none = visible == 0;
    _table->setVisible(!none);
    _empty->setVisible(none);
    _empty->setText(_busy ? QString() : !_error.isEmpty() ? _error : kestrova::tr("not_found"));
    _table->viewport()->update();
    // The footer's own callback leads here through setPage(), so deleting it directly would
    // destroy it while it is still running. Hiding it first takes it off the screen until the
    // event loop deletes it.
    if (_footer) {
        _footer->hide();
        _footer->deleteLater();
    }
    _footer =
        new PagerFooter(kestrova::tr("sk_goods_count") + QStringLiteral(": ") + QString::number(visible),
                        _paged->page(), pages, [this](int page) { setPage(page); });
    _footer->setObjectName(QStringLiteral("stockPager"));
    _footerSlot->addWidget(_footer);

    const std::optional<QJsonObject> row = selectedRow();
    // The card is rebuilt only when this key changes, which spares it on searches and page turns.
    // After the row's JSON come a cached flag and the number of moves: "00" while they are not
    // loaded, "10" for a loaded empty list, "13" for three moves. The error text is last, so a
    // failure also redraws the card.
    const QString key =
        row ? QString::fromUtf8(compactJson(*row)) + QString::number(_moves.contains(_selectedId)) +
                  QString::number(_moves.value(_selectedId).size()) + _movesErrors.value(_selectedId)
            : QString();
    if (key != _cardKey) {
        _cardKey = key;
        if (_cardWidget) {
            _cardWidget->hide();
            _cardWidget->deleteLater();
            _cardWidget = nullptr;
        }
        if (row) {
            _cardWidget = _buildCard(*row);
            _sideBox->addWidget(_cardWidget);
        }
    }
    _side->setVisible(row.has_value());
}

} // namespace kestrova
