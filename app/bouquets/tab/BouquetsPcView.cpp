/*
 * Shows the bouquets tab of wide windows as a toolbar over one of three areas: a message or
 * spinner, card grids, or tables. The setters change state fields and schedule a refresh, which
 * hands the models the current page of rows. _load fills the rows and search keys of one kind and
 * moves _version on, so that _matches filters again. _build makes the areas once, and refresh only
 * shows, hides and refills them. Opening a page, loading and publishing are coroutines that check
 * a Guard after their wait, before they touch the view again.
 */
#include "bouquets/tab/BouquetsPcView.h"

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/BouquetWrites.h"
#include "bouquets/ready/BouquetFormScreen.h"
#include "bouquets/ready/BouquetScreen.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "stock/StockHelpers.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/ListTile.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollBar>

namespace kestrova {

namespace {

constexpr int _pcReadyRow = 330;
constexpr int _pcListingRow = 228;
constexpr int _pcGap = 16;

QWidget* _pcLine() {
    return new ui::Divider(Qt::Horizontal);
}

} // namespace

BouquetsPcView::BouquetsPcView(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("bouquetsPc"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 16, 16, 16);
    box->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setSpacing(12);
    _searchBox = new ToolbarSearch(kestrova::tr("bq3_search"), [this](const QString& text) { setSearch(text); });
    _searchBox->setObjectName(QStringLiteral("bouquetsSearch"));
    toolbar->addWidget(_searchBox, 1);
    _view = new ViewSwitch(_grid, [this](bool grid) { setGrid(grid); });
    _view->setObjectName(QStringLiteral("bouquetsView"));
    toolbar->addWidget(_view);
    _add = toolbarPrimary(kestrova::tr("bq3_assemble_btn"),
                          [this] { spawn(_create(), QStringLiteral("bouquets add")); });
    _add->setObjectName(QStringLiteral("bouquetsAdd"));
    toolbar->addWidget(_add);
    box->addLayout(toolbar);
    box->addSpacing(12);

    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(0, 0, 0, 0);
    tabsRow->setSpacing(12);
    _tabs = new ChipTabs({kestrova::tr("bq3_ready"), kestrova::tr("bq3_recipes"), kestrova::tr("bq3_listings")}, _tab,
                         [this](int index) { _setTab(index); });
    _tabs->setObjectName(QStringLiteral("bouquetsTabs"));
    tabsRow->addWidget(_tabs, 1);
    QList<DropdownItem> statuses;
    // The same word serves twice: as the value sent to the service and, behind "bq_", as the key
    // of its label, so "sold" is shown with the text of "bq_sold".
    for (const char* s : {"available", "sold", "written_off"})
        statuses.append({QString::fromLatin1(s), kestrova::tr(QStringLiteral("bq_") + QString::fromLatin1(s))});
    _statusMenu = new ToolbarDropdown({}, statuses, [this](const QVariant& v) { setStatus(v.toString()); },
                                      ToolbarDropdownOptions{0, 220});
    _statusMenu->setObjectName(QStringLiteral("bouquetsStatus"));
    tabsRow->addWidget(_statusMenu);
    box->addLayout(tabsRow);
    box->addSpacing(16);

    _slot = new QVBoxLayout;
    _slot->setContentsMargins(0, 0, 0, 0);
    box->addLayout(_slot, 1);
    // Has to come before the first load and refresh: the pointers to the areas, grids and models
    // have no initial value until this sets them.
    _build();

    // A bouquet or listing changed, also by a page left before its write ended: the kind shown
    // is read again (the other one is read when its tab is chosen).
    QObject::connect(&BouquetEvents::instance(), &BouquetEvents::readyChanged, this,
                     [this] { spawn(_load(), QStringLiteral("bouquets after a write")); });
    QObject::connect(&BouquetEvents::instance(), &BouquetEvents::listingsChanged, this,
                     [this] { spawn(_load(), QStringLiteral("bouquets after a write")); });
    // Started before the refresh below: the coroutine runs up to its first wait at once and raises
    // the request counter, so busy() is already true when the empty state is first shown.
    spawn(_load(), QStringLiteral("bouquets"));
    refresh();
}

bool BouquetsPcView::busy() const {
    // A kind is busy until its newest request is answered. With requests 1 and 2 running, the
    // answer to 1 is dropped and leaves the answered counter at 0; only the answer to 2 makes the
    // counters equal.
    return _kindShown() == Kind::ready ? _readyAnswered != _readyAsked : _listingsAnswered != _listingsAsked;
}

std::optional<QString> BouquetsPcView::error() const {
    return _kindShown() == Kind::ready ? _readyError : _listingsError;
}

const QList<int>& BouquetsPcView::_matches() const {
    // The returned reference points into _matched, so it holds only until a later call has to
    // filter again. Kind, query and version together decide whether the stored positions still
    // count.
    const Kind kind = _kindShown();
    const QString query = bouquetQuery(_search);
    if (_matched && _matched->kind == kind && _matched->query == query && _matched->version == _version)
        return _matched->positions;
    const QList<BouquetSearchKey>& keys = kind == Kind::ready ? _readyKeys : _listingKeys;
    // A query that holds the one before (a letter typed) can only match among its matches.
    const bool narrower = _matched && _matched->kind == kind && _matched->version == _version &&
                          !_matched->query.isEmpty() && query.contains(_matched->query);
    // Going from "ro" to "rose" tests only the earlier matches, while going back to "ro" tests the
    // whole list. The result stays in a local first, because the positions being read belong to
    // the _matched that the next line replaces.
    QList<int> found = narrower ? matchingIndices(keys, query, &_matched->positions) : matchingIndices(keys, query);
    _matched = Matched{kind, query, _version, std::move(found)};
    return _matched->positions;
}

QList<QJsonObject> BouquetsPcView::rows() const {
    const QList<QJsonObject>& source = _source();
    QList<QJsonObject> out;
    for (int i : _matches())
        if (i < source.size()) out.append(source[i]);
    return out;
}

int BouquetsPcView::pages() const {
    return bouquetPages(_matches().size());
}

int BouquetsPcView::pageShown() const {
    // _page keeps what was asked for and is put in range at each read: with 120 rows there are 3
    // pages, so a _page of 4 shows page 2, the last one counted from 0.
    return bouquetPageShown(_page, pages());
}

void BouquetsPcView::setSearch(const QString& text) {
    _search = text;
    _page = 0;
    // While typing, both texts are equal and the field is left alone, since setText would move the
    // cursor to the end. Only a search set from code is written into it.
    if (_searchBox->text() != text) _searchBox->lineEdit()->setText(text);
    scheduleRefresh();
}

void BouquetsPcView::setStatus(const QString& status) {
    _status = status;
    _page = 0;
    scheduleRefresh();
    // The service filters by status, so a new status needs a new request; the search and the page
    // work on the rows already in hand.
    spawn(_load(), QStringLiteral("bouquets status"));
}

void BouquetsPcView::setGrid(bool grid) {
    // The page stays: the same rows, shown another way.
    _grid = grid;
    scheduleRefresh();
}

void BouquetsPcView::setPage(int page) {
    _page = page;
    scheduleRefresh();
}

void BouquetsPcView::_setTab(int index) {
    _tab = index;
    _page = 0;
    scheduleRefresh();
    // Tabs 1 and 2 show the same listings, so the rows in hand can be shown at once while this
    // load brings newer ones.
    spawn(_load(), QStringLiteral("bouquets tab"));
}

QCoro::Task<> BouquetsPcView::_load() {
    // Kind and status are copied before the wait, because the user can change the tab or the
    // status while the request is on its way.
    const Kind kind = _kindShown();
    const bool listings = kind == Kind::listings;
    // Takes the next number of this kind. Ready bouquets and listings count apart, so a load of
    // one never makes a running load of the other out of date.
    const quint64 asked = listings ? ++_listingsAsked : ++_readyAsked;
    const QString status = _status;
    ui::Guard guard(this);
    scheduleRefresh();
    const auto newest = [&] { return asked == (listings ? _listingsAsked : _readyAsked); };
    std::optional<QString> failure;
    try {
        auto request = listings ? Api::instance().get(QStringLiteral("/bouquet-listings"))
                                : Api::instance().get(QStringLiteral("/composites"),
                                                      QJsonObject{{QStringLiteral("status"), status}});
        const QJsonValue answer = co_await std::move(request);
        // The guard is tested first, because newest() reads members that are gone once the view
        // is.
        if (!guard || !newest()) co_return;
        const std::optional<QJsonArray> rows = Offline::rowsOf(answer);
        // Caught below like a failed request, so an answer of the wrong shape also ends the load
        // with an error text and does not leave the view busy.
        if (!rows) throw ApiException(0, QStringLiteral("not a list of bouquets"));
        QList<QJsonObject> got = objectsOf(*rows);
        // Into the list of the kind asked for, whatever tab is shown by now.
        QList<BouquetSearchKey> keys;
        keys.reserve(got.size());
        // One key per row in the same order: _matches returns positions found in the keys, and
        // these are then used as indices into the rows.
        for (const QJsonObject& row : got) keys.append(listings ? listingSearchKey(row) : readySearchKey(row));
        // Makes the stored matches stale even if the query is the same, as their positions belong
        // to the list being replaced.
        ++_version;
        if (listings) {
            _listings = std::move(got);
            _listingKeys = std::move(keys);
            _listingsError.reset();
        } else {
            _ready = std::move(got);
            _readyKeys = std::move(keys);
            _readyError.reset();
        }
    } catch (const ApiException& e) {
        if (!guard || !newest()) co_return;
        failure = _err(e);
    }
    // Success and failure both come through here, so that either ends the busy state. A failure
    // leaves the rows and keys as they were and only sets the error.
    if (listings) {
        _listingsAnswered = asked;
        if (failure) _listingsError = failure;
    } else {
        _readyAnswered = asked;
        if (failure) _readyError = failure;
    }
    scheduleRefresh();
}

void BouquetsPcView::_build() {
    // The state of an empty list: its text, or the spinner while the list loads.
    _emptyState = bouquetListState();
    _state = new Panel(_emptyState.body);
    _slot->addWidget(_state);

    // The cards, with the pager below them.
    _cardsArea = new QWidget;
    auto* cards = new QVBoxLayout(_cardsArea);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(0);
    // Both card grids are made alike and differ in how many columns a width gives and in the row
    // height. The height function ignores its argument, so the rows of one grid are all equally
    // high.
    const auto grid = [](std::function<int(int)> columns, int rowHeight) {
        auto* view = new BouquetGridView({std::move(columns), [rowHeight](int) { return rowHeight; }, _pcGap, _pcGap,
                                          0, 16, 0, theme().colors.pageBackground, 12});
        view->setObjectName(QStringLiteral("bouquetsCards"));
        return view;
    };
    _readyGrid = grid(readyGridColumns, _pcReadyRow);
    _readyCards = new ReadyCardsModel([](const QJsonObject& row) { return ReadyCard(row); }, _readyGrid);
    _readyGrid->setModel(_readyCards);
    _readyGrid->setItemDelegate(new BouquetCellDelegate<ReadyCard>(_readyGrid));
    _readyGrid->setOnTap([this](const QModelIndex& i, QPointF) {
        if (i.row() < _readyCards->count()) {
            // A copy, since a load can replace the model's rows while the opened page is still in
            // use.
            const QJsonObject row = _readyCards->rows()[i.row()];
            spawn(_openReady(row), QStringLiteral("ready bouquet"));
        }
    });
    _listingGrid = grid(listingGridColumns, _pcListingRow);
    _listingCards = new ListingCardsModel([](const QJsonObject& row) { return ListingCard(row); }, _listingGrid);
    _listingGrid->setModel(_listingCards);
    _listingGrid->setItemDelegate(new BouquetCellDelegate<ListingCard>(_listingGrid));
    _listingGrid->setOnTap([this](const QModelIndex& i, QPointF at) {
        if (i.row() >= _listingCards->count()) return;
        const ListingCard card = _listingCards->cell(i.row());
        // The switch is a rectangle worked out by the card, so the tap is compared with it in a
        // box of the cell's size that starts at the origin. The layout direction goes in as well,
        // because left and right may be swapped.
        const QRectF box(QPointF(0, 0), QSizeF(_listingGrid->visualRect(i).size()));
        // The switch publishes; anywhere else the card opens its listing.
        if (card.switchRect(box).contains(bouquetLogicalPoint(box, at, _listingGrid->layoutDirection()))) {
            spawn(_publish(card.listing(), !card.published()), QStringLiteral("publish"));
            return;
        }
        spawn(_openListing(card.id()), QStringLiteral("listing"));
    });
    cards->addWidget(_readyGrid, 1);
    cards->addWidget(_listingGrid, 1);
    _cardsFooter = new QWidget;
    auto* cardsPager = new QVBoxLayout(_cardsFooter);
    cardsPager->setContentsMargins(0, 0, 0, 0);
    cards->addWidget(_cardsFooter);
    _slot->addWidget(_cardsArea);

    // The table: its head, the rows, a line and the pager, in a panel.
    auto* table = new QWidget;
    auto* box = new QVBoxLayout(table);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _readyHead = new TableHead(BouquetTableRow::readyCols());
    _recipeHead = new TableHead(BouquetTableRow::recipeCols());
    box->addWidget(_readyHead);
    box->addWidget(_recipeHead);
    // The model comes in as a reference to the member pointer, because this lambda is what sets
    // the member. Ready bouquets and recipes share everything else but their cells and what a tap
    // opens.
    const auto rowsView = [this](TableRowsModel*& model, bool recipe) {
        // One column and a fixed row height turn the grid view into a table; the head is a
        // separate widget above it and does not scroll along.
        auto* view = new BouquetGridView(
            {[](int) { return 1; }, [](int) { return BouquetTableRow::height; }, 0, 0, 0, 0, 0, theme().colors.surface});
        view->setObjectName(QStringLiteral("bouquetsTable"));
        model = new TableRowsModel(recipe ? BouquetTableRow::recipe : BouquetTableRow::ready, view);
        view->setModel(model);
        view->setItemDelegate(new BouquetCellDelegate<BouquetTableRow>(view));
        // The pointer is copied after it was set above, so the handler does not depend on the
        // reference parameter, which ends with this call.
        view->setOnTap([this, model, recipe](const QModelIndex& i, QPointF) {
            if (i.row() >= model->count()) return;
            const QJsonObject row = model->rows()[i.row()];
            if (recipe)
                spawn(_openListing(idText(row.value(QStringLiteral("id")))), QStringLiteral("listing"));
            else
                spawn(_openReady(row), QStringLiteral("ready bouquet"));
        });
        return view;
    };
    _readyTableView = rowsView(_readyRows, false);
    _recipeTableView = rowsView(_recipeRows, true);
    box->addWidget(_readyTableView, 1);
    box->addWidget(_recipeTableView, 1);
    box->addWidget(_pcLine());
    _tableFooter = new QWidget;
    auto* tablePager = new QVBoxLayout(_tableFooter);
    tablePager->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_tableFooter);
    _tableArea = new Panel(table);
    _slot->addWidget(_tableArea);
}

BouquetGridView* BouquetsPcView::cardGrid() const {
    // isHidden tells whether this area itself was hidden, so the result is right even before the
    // window is on screen, when isVisible would still be false.
    if (_cardsArea->isHidden()) return nullptr;
    return _tab == 0 ? _readyGrid : _listingGrid;
}

BouquetGridView* BouquetsPcView::table() const {
    if (_tableArea->isHidden()) return nullptr;
    return _tab == 0 ? _readyTableView : _recipeTableView;
}

QList<ReadyCard> BouquetsPcView::readyCards() const {
    // With the table or the empty state shown, cardGrid() is null and equals neither grid, so the
    // result is an empty list.
    return cardGrid() == _readyGrid && _readyGrid ? _readyCards->cells() : QList<ReadyCard>{};
}

QList<ListingCard> BouquetsPcView::listingCards() const {
    return cardGrid() == _listingGrid && _listingGrid ? _listingCards->cells() : QList<ListingCard>{};
}

QList<BouquetTableRow> BouquetsPcView::tableRows() const {
    BouquetGridView* shown = table();
    if (!shown) return {};
    return shown == _readyTableView ? _readyRows->cells() : _recipeRows->cells();
}

void BouquetsPcView::_setFooter(QWidget* holder, PagerShown& shown, qsizetype n, int page, int pages) {
    const PagerShown now{n, page, pages};
    // Each holder has its own record of figures. It starts at -1, which no real count or page
    // equals, so the first call gets past this test and builds the footer.
    if (shown == now) return;
    shown = now;
    const QString summary = kestrova::tr("bq3_count").replace(QStringLiteral("{n}"), QString::number(n));
    // Later calls find the footer made by the first one and only give it new figures, so its
    // buttons are not rebuilt under the user's pointer.
    if (auto* footer = holder->findChild<PagerFooter*>(QString(), Qt::FindDirectChildrenOnly)) {
        footer->set(summary, page, pages);
        return;
    }
    auto* footer = new PagerFooter(summary, page, pages, [this](int chosen) { setPage(chosen); });
    footer->setObjectName(QStringLiteral("bouquetsPager"));
    holder->layout()->addWidget(footer);
}

void BouquetsPcView::_showState() {
    QString text;
    // The order matters: a failed load is named before a search without matches, and that before a
    // list that is simply empty. A search of blanks alone counts as no search.
    if (const std::optional<QString> failed = error())
        text = *failed;
    else if (!bouquetQuery(_search).isEmpty())
        text = kestrova::tr("not_found");
    else
        text = kestrova::tr(_tab == 0 ? "no_bouquets" : "fl_listings_empty");
    _emptyState.show(busy(), text, QStringLiteral("bouquetsState"));
}

void BouquetsPcView::refresh() {
    // The toolbar changes only with the tab, the view and the status (a keystroke leaves it be).
    const ToolbarShown toolbar{_tab, _grid, _status};
    // The record starts with tab -1, so the first refresh sets all the controls; afterwards an
    // unchanged toolbar is skipped.
    if (toolbar != _toolbarShown) {
        _toolbarShown = toolbar;
        _tabs->setIndex(_tab);
        // Recipes are only ever shown as a table, so there is nothing to switch on that tab.
        _view->setVisible(_tab != 1);
        _view->setGrid(_grid);
        _add->setText(kestrova::tr(_tab == 0 ? "bq3_assemble_btn" : "bq3_listing_btn"));
        _statusMenu->setVisible(_tab == 0);
        _statusMenu->setLabel(kestrova::tr("bq3_status_is")
                                  .replace(QStringLiteral("{v}"), kestrova::tr(QStringLiteral("bq_") + _status)));
    }

    const QList<int>& matches = _matches();
    // Counts the matches on all pages: with 120 matches the footer says 120 while the models get
    // 50 rows at most.
    const qsizetype total = matches.size();
    if (total == 0) {
        _cardsArea->hide();
        _tableArea->hide();
        _showState();
        _state->show();
        return;
    }
    _state->hide();
    const int pages = bouquetPages(total);
    const int page = bouquetPageShown(_page, pages);
    const QList<QJsonObject>& source = _source();
    QList<QJsonObject> shown;
    for (int i : pageOf(matches, page, bouquetPageSize))
        if (i < source.size()) shown.append(source[i]);
    const bool cards = _tab != 1 && _grid;
    if (cards) {
        _tableArea->hide();
        _readyGrid->setVisible(_tab == 0);
        _listingGrid->setVisible(_tab == 2);
        if (_tab == 0) {
            _readyCards->setRows(shown);
            // A refresh with rows goes back to the top. This is why _setPublished changes a card
            // in place and schedules no refresh.
            _readyGrid->verticalScrollBar()->setValue(0);
        } else {
            _listingCards->setRows(shown);
            _listingGrid->verticalScrollBar()->setValue(0);
        }
        _setFooter(_cardsFooter, _cardsPager, total, page, pages);
        _cardsArea->show();
        return;
    }
    _cardsArea->hide();
    // Tab 2 comes here too when cards are switched off, and then shows its listings in the recipe
    // table.
    const bool recipes = _tab != 0;
    _readyHead->setVisible(!recipes);
    _recipeHead->setVisible(recipes);
    _readyTableView->setVisible(!recipes);
    _recipeTableView->setVisible(recipes);
    (recipes ? _recipeRows : _readyRows)->setRows(shown);
    (recipes ? _recipeTableView : _readyTableView)->verticalScrollBar()->setValue(0);
    _setFooter(_tableFooter, _tablePager, total, page, pages);
    _tableArea->show();
}

QCoro::Task<> BouquetsPcView::_openListing(QString id) {
    // Without a navigator above this widget there is nowhere to push the page, so the call ends
    // with nothing changed.
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([id] { return new BouquetListingScreen(id); },
                                             ui::isPc(this) ? ui::AppRoute::unlimited : 840));
    const QVariant result = co_await std::move(pushed);
    if (!guard || !result.toBool()) co_return;
    // The sync is started but not waited for, so the reload of the listings below does not depend
    // on when it ends.
    spawn(Store::instance().sync(), QStringLiteral("sync after a listing"));
    auto reload = _load();
    co_await std::move(reload);
}

// The bouquet is taken by value because the coroutine goes on after its caller has returned; a
// reference to the caller's row could dangle during the wait.
QCoro::Task<> BouquetsPcView::_openReady(QJsonObject bouquet) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([bouquet] { return new BouquetScreen(bouquet); }));
    const QVariant result = co_await std::move(pushed);
    // The list is read again only if the page closed with a true result; going back without one
    // costs no request.
    if (!guard || !result.toBool()) co_return;
    auto reload = _load();
    co_await std::move(reload);
}

QCoro::Task<> BouquetsPcView::_create() {
    // The add button follows the tab: on the recipe and listing tabs it opens a listing without an
    // id, on the ready tab the form for a new bouquet.
    if (_tab != 0) {
        auto open = _openListing({});
        co_await std::move(open);
        co_return;
    }
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([] { return new BouquetFormScreen; }, 640));
    const QVariant result = co_await std::move(pushed);
    if (!guard || !result.toBool()) co_return;
    auto reload = _load();
    co_await std::move(reload);
}

void BouquetsPcView::_setPublished(const QString& id, bool value) {
    // The rows of _listings change below, so the stored matches are marked as old, in keeping with
    // the rule that each change of the rows moves the version.
    ++_version;
    for (QJsonObject& row : _listings)
        if (idText(row.value(QStringLiteral("id"))) == id) row.insert(QStringLiteral("showOnStorefront"), value);
    // The card changes in place, so that the grid keeps its scroll position.
    const QList<QJsonObject>& rows = _listingCards->rows();
    // The model holds its own copies of the page's rows, so the change is made a second time here.
    // A listing on another page is not found, and then only _listings changes.
    for (int i = 0; i < rows.size(); ++i) {
        if (idText(rows[i].value(QStringLiteral("id"))) != id) continue;
        // The model gives its rows out read-only, so a changed copy is handed back through
        // replaceRow.
        QJsonObject row = rows[i];
        row.insert(QStringLiteral("showOnStorefront"), value);
        _listingCards->replaceRow(i, std::move(row));
    }
}

QCoro::Task<> BouquetsPcView::_publish(QJsonObject listing, bool value) {
    const QString id = idText(listing.value(QStringLiteral("id")));
    // The id is part of the request path and finds the row to change, so without one neither the
    // switch nor the service is touched.
    if (id.isEmpty()) co_return;
    // The switch moves at once; a refusal puts it back.
    _setPublished(id, value);
    ui::Guard guard(this);
    // Without an answer the change waits in the queue and the switch stays where it is.
    auto patching =
        Writes::instance().send(WriteIntent::patch(QStringLiteral("/bouquet-listings/") + pathSegment(id),
                                                   QJsonObject{{QStringLiteral("showOnStorefront"), value}}));
    const WriteOutcome out = co_await std::move(patching);
    if (!guard || out.accepted()) co_return;
    // The tap asked for the opposite of what the card showed, so the negated value is the state
    // from before it. Refusing a change to true sets false again, in the list and on the card.
    _setPublished(id, !value);
    toast(this, _err(out.error()), true);
}

} // namespace kestrova
