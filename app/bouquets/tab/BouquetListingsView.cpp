/*
 * Fetches the bouquet listings, keeps them beside a parallel list of search keys, and shows the
 * matching ones as painted tiles or, with none, a spinner or message. Loading, searching and
 * saving in the editor only change state and ask for a refresh; refresh() alone turns that state
 * into widgets. The counters _asked and _answered tie it together: they differ while an answer is
 * awaited. The widgets that refresh() uses come from _build(), which has to run first.
 */
#include "bouquets/tab/BouquetListingsView.h"

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/BouquetWrites.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>

namespace kestrova {

// ---- BouquetListingsViewState ----

BouquetListingsViewState::BouquetListingsViewState(QWidget* parent) : ui::View(parent), _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("bouquetListings"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    _build();
    // A listing changed, also by an editor closed before its photo removals ended.
    QObject::connect(&BouquetEvents::instance(), &BouquetEvents::listingsChanged, this,
                     [this] { spawn(load(), QStringLiteral("bouquet listings after a write")); });
    // load() raises _asked before it first waits, so the refresh below already finds the view busy
    // and can show the spinner.
    spawn(load(), QStringLiteral("bouquet listings"));
    refresh();
}

void BouquetListingsViewState::setSearch(const QString& text) {
    _search = text;
    // Only the filter changes: the listings held are matched again, without a request.
    scheduleRefresh();
}

QCoro::Task<> BouquetListingsViewState::load() {
    const quint64 asked = ++_asked;
    ui::Guard guard(this);
    scheduleRefresh();
    std::optional<QString> failure;
    try {
        auto request = Api::instance().get(QStringLiteral("/bouquet-listings"));
        const QJsonValue answer = co_await std::move(request);
        // Drops an answer overtaken by a newer load. With loads 1 and 2 under way, answer 1 finds
        // _asked at 2 and leaves, and the view stays busy until load 2 ends.
        if (!guard || asked != _asked) co_return;
        const std::optional<QJsonArray> rows = Offline::rowsOf(answer);
        // Thrown into the catch below, so an answer of the wrong shape ends like a failed request.
        if (!rows) throw ApiException(0, QStringLiteral("not a list of listings"));
        QList<QJsonObject> got = objectsOf(*rows);
        _keys.clear();
        _keys.reserve(got.size());
        // Keys and listings must match index by index, so both are replaced here with no wait
        // between them, the keys first because `got` is then moved away.
        for (const QJsonObject& row : got) _keys.append(listingSearchKey(row));
        _listings = std::move(got);
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard || asked != _asked) co_return;
        failure = _err(e);
    }
    // A failure leaves the earlier listings in place; its message appears only when there are no
    // tiles to show.
    if (failure) _error = failure;
    _answered = asked;
    scheduleRefresh();
}

QCoro::Task<> BouquetListingsViewState::open(QString id) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([id] { return new BouquetListingScreen(id); },
                                             ui::isPc(this) ? ui::AppRoute::unlimited : 840));
    const QVariant result = co_await std::move(pushed);
    // The view may be gone by the time the editor closes. A result that is empty or false means
    // nothing to read again.
    if (!guard || !result.toBool()) co_return;
    // Started without waiting, so the grid's reload is not held up by the sync.
    spawn(Store::instance().sync(), QStringLiteral("sync after a listing"));
    auto reload = load();
    co_await std::move(reload);
}

void BouquetListingsViewState::_build() {
    _emptyState = bouquetListState();
    _root->addWidget(_emptyState.body, 1);

    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("listingsGrid"));
    scroll->setContentMargins(16, 12, 16, 0);
    scroll->setOnRefresh([this]() -> QCoro::Task<> { return load(); });
    // After the two gaps come 0 above the first row, 88 pixels below the last and 0 at the sides,
    // since the scroll column has its own margins.
    _grid = new BouquetGridView({ListingTile::columns, ListingTile::heightFor, ListingTile::gap, ListingTile::gap, 0,
                                 88, 0});
    _grid->setObjectName(QStringLiteral("listingTiles"));
    // The grid takes its full height and the column around it does the scrolling.
    _grid->setFitsContent(true);
    _tiles = new ListingTilesModel([](const QJsonObject& row) { return ListingTile(row); }, _grid);
    _grid->setModel(_tiles);
    _grid->setItemDelegate(new BouquetCellDelegate<ListingTile>(_grid));
    _grid->setOnTap([this](const QModelIndex& i, QPointF) {
        if (i.row() < _tiles->count()) spawn(open(_tiles->cell(i.row()).id()), QStringLiteral("listing"));
    });
    scroll->addWidget(_grid);
    scroll->column()->addStretch(1);
    _scroll = scroll;
    _root->addWidget(scroll, 1);
}

QList<ListingTile> BouquetListingsViewState::tiles() const {
    // isHidden() tells whether refresh() hid the column, even while the window itself is not yet
    // on screen.
    return _scroll->isHidden() ? QList<ListingTile>{} : _tiles->cells();
}

BouquetGridView* BouquetListingsViewState::grid() const {
    return _scroll->isHidden() ? nullptr : _grid;
}

void BouquetListingsViewState::refresh() {
    // The search field stays while typing; it goes only when there is nothing to search.
    if (_listings.isEmpty() && _searchRow) {
        ui::discard(_searchRow);
        _searchRow = nullptr;
    } else if (!_listings.isEmpty() && !_searchRow) {
        auto* row = new QWidget;
        auto* box = new QVBoxLayout(row);
        box->setContentsMargins(16, 12, 16, 4);
        auto* field = new ui::TextField;
        field->setObjectName(QStringLiteral("listingsSearch"));
        field->setHint(kestrova::tr("fl_listing_search"));
        field->setPrefixIcon(ui::icons::search);
        // The text is set before the signal is connected, so restoring an earlier search does not
        // call setSearch().
        field->setText(_search);
        QObject::connect(field, &ui::TextField::textChanged, this, [this](const QString& text) { setSearch(text); });
        box->addWidget(field);
        _root->insertWidget(0, row);
        _searchRow = row;
    }

    const QList<QJsonObject> rows = shown();
    if (rows.isEmpty()) {
        _scroll->hide();
        _tiles->setRows({});
        // The spinner goes before any message, and an error before the other two: without one, no
        // listings gives "fl_listings_empty", and listings that all fail the search give
        // "not_found".
        _emptyState.show(busy(), _error.value_or(kestrova::tr(_listings.isEmpty() ? "fl_listings_empty" : "not_found")),
                         QStringLiteral("listingsState"));
        _emptyState.body->show();
        return;
    }
    _emptyState.body->hide();
    // This resets the model: tiles made earlier are dropped and made again when next needed.
    _tiles->setRows(rows);
    _scroll->show();
}

} // namespace kestrova
