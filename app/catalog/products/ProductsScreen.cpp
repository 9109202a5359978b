/*
 * Holds the products tab's filters, ticks and known statuses, and turns store items into the rows
 * that the two layouts show. Setters change this state and call refresh, which computes the rows
 * anew through rows() or desktopRows(), so the lists are not patched in place. Changes in the
 * store, the till data and the session ask for a refresh through scheduleRefresh. Showing and
 * hiding goes through setActive, which changes _statuses first, then sends the requests and takes
 * back what was refused. A tap in the table reaches _tapTable, which turns its position into a
 * tick, a status change or the editor.
 */
#include "catalog/products/ProductsScreen.h"

#include "catalog/CatalogWrites.h"
#include "catalog/editor/ProductEditScreen.h"
#include "catalog/products/ProductDelegates.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/SectionPages.h"
#include "shell/kit/Toolbar.h"
#include "trade/TillData.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QStackedLayout>

#include <map>

namespace kestrova {

// Both layouts are built before the first refresh, because refresh uses their widgets without null
// checks. The till data is requested here, and its arrival is picked up through the connection
// made just before.
ProductsScreen::ProductsScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("productsScreen"));
    _stack = new QStackedLayout(this);
    _phone = _buildPhone();
    _desk = _buildPc();
    _stack->addWidget(_phone);
    _stack->addWidget(_desk);
    connect(&Store::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    connect(&TillData::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    connect(&Session::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    spawn(TillData::instance().refresh(), QStringLiteral("products till data"));
    refresh();
}

bool ProductsScreen::canEdit() const { return Session::instance().can(QStringLiteral("products")); }

// Makes one row per store item that passes the search and stock filter. Status and tick are looked
// up by product id, stock and reservations per variant, so variants of one product are ticked and
// hidden together.
QList<ProductRow> ProductsScreen::rows() const {
    const QString q = _query.trimmed().toLower();
    const QString location = Session::instance().locationId();
    const TillData& till = TillData::instance();
    QList<ProductRow> out;
    for (const Item& item : Store::instance().items()) {
        if (!q.isEmpty() && !item._haystack().contains(q)) continue;
        ProductRow r;
        r.item = item;
        // With no location chosen, goods count as 0 in stock. Services skip this line and keep the
        // row's initial stock value, which is what keepStock then judges.
        if (!item.isService) r.stock = location.isEmpty() ? 0.0 : item.stockAt(location);
        if (!keepStock(_filter, r.stock)) continue;
        r.reserved = till.reservedOf(item.variantId);
        r.inBouquets = till.byVariant().value(item.variantId, 0);
        r.active = isActive(item.productId);
        r.selected = _selected.contains(item.productId);
        out << r;
    }
    return out;
}

// Narrows rows() further, so search and stock are applied in one place for both layouts. An unset
// optional lets everything through.
QList<ProductRow> ProductsScreen::desktopRows() const {
    QList<ProductRow> out;
    for (const ProductRow& r : rows()) {
        if (_category && r.item.category != *_category) continue;
        if (_status && r.active != *_status) continue;
        out << r;
    }
    return out;
}

// The reference points into the model, whose rows the next refresh replaces; copy what must
// outlast one.
const QList<ProductRow>& ProductsScreen::shownRows() const {
    return _pc ? _deskModel->rows() : _phoneModel->rows();
}

void ProductsScreen::setQuery(const QString& text) {
    _query = text;
    if (_pc) _page = 0;
    if (_search && _search->text() != text) _search->lineEdit()->setText(text);
    refresh();
}
void ProductsScreen::setFilter(StockFilter filter) {
    _filter = filter;
    if (_pc) _page = 0;
    refresh();
}
void ProductsScreen::setCategory(std::optional<QString> category) {
    _category = std::move(category);
    _page = 0;
    refresh();
}
void ProductsScreen::setStatus(std::optional<bool> status) {
    _status = status;
    _page = 0;
    refresh();
}
// _page is kept, so going to the grid and back returns to the same page of the table.
void ProductsScreen::setGrid(bool grid) {
    _grid = grid;
    refresh();
}
void ProductsScreen::setPage(int page) {
    _page = page;
    refresh();
}

// The check before adding keeps ids unique, which the selected count and the bulk requests rely
// on.
void ProductsScreen::tick(const QString& productId, bool on) {
    if (!canEdit()) return;
    if (on && !_selected.contains(productId)) _selected << productId;
    if (!on) _selected.removeAll(productId);
    refresh();
}

// Works on the rows in the desktop model, which in the table is the current page. Ticks made on
// other pages stay as they are.
void ProductsScreen::tickPage(bool on) {
    if (!canEdit()) return;
    for (const QString& id : productIdsOf(_deskModel->rows())) {
        if (on && !_selected.contains(id)) _selected << id;
        if (!on) _selected.removeAll(id);
    }
    refresh();
}

void ProductsScreen::clearSelection() {
    _selected.clear();
    refresh();
}

QCoro::Task<> ProductsScreen::setActive(QStringList productIds, bool active) {
    ui::Guard guard(this);
    // What each product showed before, so that a refusal puts back the ones it did not reach.
    std::map<QString, std::optional<bool>> before;
    for (const QString& id : productIds) {
        // An id given twice must keep its first record, since by the second time _statuses already
        // holds the new value. nullopt records that no status was known, so that undoing removes
        // the entry instead of inventing one.
        if (!before.count(id)) before[id] = _statuses.contains(id) ? std::optional<bool>(_statuses.value(id)) : std::nullopt;
        _statuses.insert(id, active);
    }
    refresh();
    bool queued = false;
    for (qsizetype i = 0; i < productIds.size(); ++i) {
        const QString path = QStringLiteral("/products/") + pathSegment(productIds.at(i));
        QJsonObject body;
        body.insert(QStringLiteral("isActive"), active);
        auto request = Writes::instance().send(WriteIntent::patch(path, body));
        const WriteOutcome out = co_await std::move(request);
        if (!out.accepted()) {
            if (!guard) co_return;
            // Products before i were accepted and keep the new status. If B is refused in A, B, C,
            // then A stays changed while B and C go back, and C is never sent.
            for (qsizetype j = i; j < productIds.size(); ++j) {
                const std::optional<bool>& was = before[productIds.at(j)];
                if (was) _statuses.insert(productIds.at(j), *was);
                else _statuses.remove(productIds.at(j));
            }
            toast(this, catalogWriteText(out), true);
            refresh();
            co_return;
        }
        queued = queued || out.queued();
        // The screen may have been destroyed during the wait; its members must not be touched
        // then, and the remaining ids are not sent.
        if (!guard) co_return;
    }
    // The statuses shown already say what was asked; the user hears that it goes later.
    if (queued) toast(this, kestrova::tr(QStringLiteral("write_queued")));
}

// Asked once per screen: the flag stays set even when the request fails.
QCoro::Task<> ProductsScreen::_loadStatus() {
    _statusRequested = true;
    ui::Guard guard(this);
    try {
        auto request = Api::instance().all(QStringLiteral("/products"));
        const QJsonArray answer = co_await std::move(request);
        if (!guard) co_return;
        for (const QJsonValue& v : answer) {
            const QJsonObject row = v.toObject();
            // Just an explicit false hides a product; a missing or null field counts as shown, in
            // line with the default in isActive.
            _statuses.insert(idText(row.value(QStringLiteral("id"))), row.value(QStringLiteral("isActive")) != QJsonValue(false));
        }
        refresh();
    } catch (const ApiException&) {
        // Every product then counts as shown, unless changed here.
    }
}

void ProductsScreen::open(const QString& productId) { spawn(_open(productId), QStringLiteral("product editor")); }

// The id is taken by value because the coroutine can outlive the caller's string. The editor's
// width is fixed by the layout in use at the moment of opening.
QCoro::Task<> ProductsScreen::_open(QString productId) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    const qreal width = _pc ? ui::AppRoute::unlimited : 640;
    auto pushed = nav->push(new ui::AppRoute([productId]() -> QWidget* { return new ProductEditScreen(productId); }, width));
    // The list follows the store, which the editor syncs after a save.
    co_await std::move(pushed);
}


void ProductsScreen::_tapTable(int row, const QPoint& pos) {
    if (!canEdit() || row < 0 || row >= _deskModel->rows().size()) return;
    // A copy, because tick refreshes the model and would leave a reference into its rows dangling.
    const ProductRow r = _deskModel->rows().at(row);
    const auto* delegate = static_cast<const ProductTableDelegate*>(_table->itemDelegate());
    const QList<QRect> s =
        productRowSlots(delegate->cols(), _table->visualRect(_deskModel->index(row)), layoutDirection());
    // The tick area reaches 8 pixels left of its slot: a slot from 16 to 55 answers from 8 to 55,
    // at any height in the row. The switch is widened by 6 sideways and 10 up and down. What is
    // left of the row opens the editor.
    if (pos.x() >= s[0].left() - 8 && pos.x() <= s[0].right()) {
        tick(r.item.productId, !r.selected);
    } else if (productSwitchBox(s[7]).adjusted(-6, -10, 6, 10).contains(pos)) {
        spawn(setActive({r.item.productId}, !r.active), QStringLiteral("product status"));
    } else {
        open(r.item.productId);
    }
}

namespace {
// Registers the tab under its key during static initialisation; the callback handed to the factory
// is not used.
const SectionPage _page("products", [](std::function<void(QString)>) -> QWidget* { return new ProductsScreen; });
} // namespace

} // namespace kestrova
