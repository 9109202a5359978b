#include "bouquets/tab/BouquetsPcView.h"

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/ready/BouquetFigures.h"
#include "bouquets/ready/BouquetFormScreen.h"
#include "bouquets/ready/BouquetScreen.h"
#include "bouquets/tab/BouquetCards.h"
#include "core/ApiException.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>

namespace kestrova {

namespace {

constexpr int _pcReadyRow = 330;
constexpr int _pcListingRow = 228;
constexpr int _pcGap = 16;

// The rows of a list answer: a JSON array, or the "data" array of a paged answer. Anything else is
// no answer at all.
std::optional<QList<QJsonObject>> _pcRowsOf(const QJsonValue& answer) {
    if (answer.isArray()) return objectsOf(answer);
    if (answer.isObject() && answer.toObject().value(QStringLiteral("data")).isArray())
        return objectsOf(answer.toObject().value(QStringLiteral("data")));
    return std::nullopt;
}

ui::Label* _pcMoney(const QString& text, int weight, const QColor& color = {}) {
    auto* label = new ui::Label(text, moneyStyle(14, {color.isValid() ? color : theme().colors.text, weight}));
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignTrailing);
    return label;
}

ui::Label* _pcGreyLine(const QString& text) {
    auto* label = new ui::ElidedLabel(text, theme().text.bodyMedium.withSize(14, 1.43).withColor(theme().colors.textSecondary));
    label->setWordWrap(false);
    return label;
}

QWidget* _pcLine() {
    return new ui::Divider(Qt::Horizontal);
}

// A PATCH that holds what it sends: the view may be gone before the answer comes.
QCoro::Task<QJsonValue> _pcPatch(QString path, QJsonObject body) {
    auto patching = Api::instance().patch(path, body);
    QJsonValue answer = co_await std::move(patching);
    co_return answer;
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

    spawn(_load(), QStringLiteral("bouquets"));
    refresh();
}

bool BouquetsPcView::busy() const {
    return _kindShown() == Kind::ready ? _readyAnswered != _readyAsked : _listingsAnswered != _listingsAsked;
}

std::optional<QString> BouquetsPcView::error() const {
    return _kindShown() == Kind::ready ? _readyError : _listingsError;
}

QList<QJsonObject> BouquetsPcView::rows() const {
    return _kindShown() == Kind::ready ? matchingRows(_ready, _readyKeys, _search)
                                       : matchingRows(_listings, _listingKeys, _search);
}

int BouquetsPcView::pages() const {
    return bouquetPages(rows().size());
}

int BouquetsPcView::pageShown() const {
    return bouquetPageShown(_page, pages());
}

void BouquetsPcView::setSearch(const QString& text) {
    _search = text;
    _page = 0;
    if (_searchBox->text() != text) _searchBox->lineEdit()->setText(text);
    scheduleRefresh();
}

void BouquetsPcView::setStatus(const QString& status) {
    _status = status;
    _page = 0;
    scheduleRefresh();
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
    spawn(_load(), QStringLiteral("bouquets tab"));
}

QCoro::Task<> BouquetsPcView::_load() {
    const Kind kind = _kindShown();
    const bool listings = kind == Kind::listings;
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
        if (!guard || !newest()) co_return;
        std::optional<QList<QJsonObject>> got = _pcRowsOf(answer);
        if (!got) throw ApiException(0, QStringLiteral("not a list of bouquets"));
        // Into the list of the kind asked for, whatever tab is shown by now.
        QList<BouquetSearchKey> keys;
        keys.reserve(got->size());
        for (const QJsonObject& row : *got) keys.append(listings ? listingSearchKey(row) : readySearchKey(row));
        if (listings) {
            _listings = std::move(*got);
            _listingKeys = std::move(keys);
            _listingsError.reset();
        } else {
            _ready = std::move(*got);
            _readyKeys = std::move(keys);
            _readyError.reset();
        }
    } catch (const ApiException& e) {
        if (!guard || !newest()) co_return;
        failure = _err(e);
    }
    if (listings) {
        _listingsAnswered = asked;
        if (failure) _listingsError = failure;
    } else {
        _readyAnswered = asked;
        if (failure) _readyError = failure;
    }
    scheduleRefresh();
}

QString BouquetsPcView::compsLine(const QJsonObject& bouquet) {
    QStringList parts;
    for (const QJsonObject& c : ready::components(bouquet))
        parts << jsonValueText(c.value(QStringLiteral("name"))) + QStringLiteral(" × ") +
                     formatQty(asNum(c.value(QStringLiteral("quantity"))));
    return parts.join(QStringLiteral(", "));
}

QWidget* BouquetsPcView::_nameCell(const QString& name, const QString& imageUrl) {
    auto* cell = new QWidget;
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* thumb = new ProductThumb(imageUrl, name, 8);
    thumb->setFixedSize(40, 40);
    row->addWidget(thumb);
    TextStyle style = theme().text.bodyMedium;
    style.weight = 600;
    auto* label = new ui::ElidedLabel(name, style.withColor(theme().colors.text));
    label->setObjectName(QStringLiteral("bouquetsNameCell"));
    row->addWidget(label, 1);
    return cell;
}

QList<QWidget*> BouquetsPcView::_recipeTable(const QList<QJsonObject>& rows) {
    const QList<Col> cols{{kestrova::tr("bq3_bouquet_col"), 4, false}, {kestrova::tr("recipe"), 5, false},
                          {kestrova::tr("cost_price"), 2, true},       {kestrova::tr("price"), 2, true},
                          {kestrova::tr("bq3_difference"), 2, true},   {kestrova::tr("can_make"), 2, true}};
    const QString currency = Session::instance().currency();
    const ThemeColors& c = theme().colors;
    QList<QWidget*> out{new TableHead(cols)};
    for (const QJsonObject& listing : rows) {
        const QJsonValue recipe = listing.value(QStringLiteral("recipe"));
        QStringList lines;
        for (const QJsonObject& line : objectsOf(recipe))
            lines << jsonValueText(line.value(QStringLiteral("productName"))) + QStringLiteral(" × ") +
                         formatQty(asNum(line.value(QStringLiteral("quantity"))));
        const double cost = bouquetCost(recipe);
        const double price = asNum(listing.value(QStringLiteral("price")));
        const double diff = price - cost;
        const double count = asNum(listing.value(QStringLiteral("availableCount")));
        auto* pill = new Pill(formatQty(count) + QLatin1Char(' ') + kestrova::tr("pcs"),
                              count > 0 ? Tone::success : Tone::danger);
        pill->setObjectName(QStringLiteral("recipeCanMake"));
        auto* difference = _pcMoney(formatMoney(diff, currency), 700,
                                    diff >= 0 ? bouquetTabColors().differenceUp : bouquetTabColors().differenceDown);
        difference->setObjectName(QStringLiteral("recipeDifference"));
        const QString id = idText(listing.value(QStringLiteral("id")));
        auto* tile = new TableRowTile(
            cols,
            {_nameCell(jsonValueText(listing.value(QStringLiteral("name"))),
                       jsonValueText(listing.value(QStringLiteral("imageUrl")))),
             _pcGreyLine(lines.join(QStringLiteral(", "))), _pcMoney(formatMoney(cost, currency), 500, c.textSecondary),
             _pcMoney(formatMoney(price, currency), 700), difference, pill},
            [this, id] { spawn(_openListing(id), QStringLiteral("listing")); });
        tile->setObjectName(QStringLiteral("recipeRow"));
        out.append(tile);
    }
    return out;
}

QList<QWidget*> BouquetsPcView::_readyTable(const QList<QJsonObject>& rows) {
    const QList<Col> cols{{kestrova::tr("bq3_bouquet_col"), 4, false},
                          {kestrova::tr("recipe"), 5, false},
                          {kestrova::tr("price"), 2, true},
                          {kestrova::tr("cost_price"), 2, true},
                          {kestrova::tr("bq3_in_stock"), 2, true}};
    const QString currency = Session::instance().currency();
    const ThemeColors& c = theme().colors;
    QList<QWidget*> out{new TableHead(cols)};
    for (const QJsonObject& bouquet : rows) {
        auto* tile = new TableRowTile(
            cols,
            {_nameCell(jsonValueText(bouquet.value(QStringLiteral("name"))), bouquetPhoto(bouquet).value_or(QString())),
             _pcGreyLine(compsLine(bouquet)),
             _pcMoney(formatMoney(asNum(bouquet.value(QStringLiteral("price"))), currency), 700),
             _pcMoney(formatMoney(bouquetCost(bouquet.value(QStringLiteral("components"))), currency), 500,
                      c.textSecondary),
             _pcMoney(formatQty(asNum(bouquet.value(QStringLiteral("stock")))) + QLatin1Char(' ') + kestrova::tr("pcs"),
                      700)},
            [this, bouquet] { spawn(_openReady(bouquet), QStringLiteral("ready bouquet")); });
        tile->setObjectName(QStringLiteral("readyRow"));
        out.append(tile);
    }
    return out;
}

QWidget* BouquetsPcView::_footer(qsizetype n, int page, int pages) {
    auto* footer =
        new PagerFooter(kestrova::tr("bq3_count").replace(QStringLiteral("{n}"), QString::number(n)), page, pages,
                        [this](int chosen) { setPage(chosen); });
    footer->setObjectName(QStringLiteral("bouquetsPager"));
    return footer;
}

QWidget* BouquetsPcView::_content(const QList<QJsonObject>& rows) {
    const ThemeColors& c = theme().colors;
    if (rows.isEmpty()) {
        auto* state = new QWidget;
        auto* centre = new QVBoxLayout(state);
        centre->addStretch(1);
        QWidget* shown;
        if (busy()) {
            shown = new ui::Spinner;
        } else {
            QString text;
            if (const std::optional<QString> failed = error())
                text = *failed;
            else if (!_search.isEmpty())
                text = kestrova::tr("not_found");
            else
                text = kestrova::tr(_tab == 0 ? "no_bouquets" : "fl_listings_empty");
            auto* label = new ui::Label(text, theme().text.bodyMedium.withColor(c.textSecondary));
            label->setAlignment(Qt::AlignHCenter);
            shown = label;
        }
        shown->setObjectName(QStringLiteral("bouquetsState"));
        centre->addWidget(shown, 0, Qt::AlignHCenter);
        centre->addStretch(1);
        return new Panel(state);
    }

    const int pages = bouquetPages(rows.size());
    const int page = bouquetPageShown(_page, pages);
    const QList<QJsonObject> shown = pageOf(rows, page, bouquetPageSize);
    auto* area = new QWidget;
    auto* box = new QVBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    if (_tab != 1 && _grid) {
        auto* scroll = new ui::ScrollColumn;
        scroll->setObjectName(QStringLiteral("bouquetsCards"));
        scroll->setContentMargins(0, 0, 0, 16);
        const bool readyTab = _tab == 0;
        auto* grid = new BouquetCardGrid(readyTab ? readyGridColumns : listingGridColumns,
                                  [readyTab](int) { return readyTab ? _pcReadyRow : _pcListingRow; }, _pcGap, _pcGap);
        grid->setBasis(scroll);
        for (const QJsonObject& row : shown) {
            if (readyTab) {
                grid->addCard(new ReadyCard(row, [this, row] { spawn(_openReady(row), QStringLiteral("ready bouquet")); }));
            } else {
                const QString id = idText(row.value(QStringLiteral("id")));
                grid->addCard(new ListingCard(
                    row, [this, id] { spawn(_openListing(id), QStringLiteral("listing")); },
                    [this, row](bool on) { spawn(_publish(row, on), QStringLiteral("publish")); }));
            }
        }
        scroll->addWidget(grid);
        scroll->column()->addStretch(1);
        _cards = grid;
        box->addWidget(scroll, 1);
        box->addWidget(_footer(rows.size(), page, pages));
        return area;
    }

    const QList<QWidget*> table = _tab == 0 ? _readyTable(shown) : _recipeTable(shown);
    box->addWidget(table.first());
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("bouquetsTable"));
    scroll->setSpacing(0);
    for (qsizetype i = 1; i < table.size(); ++i) scroll->addWidget(table[i]);
    scroll->column()->addStretch(1);
    box->addWidget(scroll, 1);
    box->addWidget(_pcLine());
    box->addWidget(_footer(rows.size(), page, pages));
    return new Panel(area);
}

void BouquetsPcView::refresh() {
    _tabs->setIndex(_tab);
    _view->setVisible(_tab != 1);
    _view->setGrid(_grid);
    _add->setText(kestrova::tr(_tab == 0 ? "bq3_assemble_btn" : "bq3_listing_btn"));
    _statusMenu->setVisible(_tab == 0);
    _statusMenu->setLabel(
        kestrova::tr("bq3_status_is").replace(QStringLiteral("{v}"), kestrova::tr(QStringLiteral("bq_") + _status)));

    if (_shown) ui::discard(_shown);
    _cards = nullptr;
    _shown = _content(rows());
    _slot->addWidget(_shown);
}

QCoro::Task<> BouquetsPcView::_openListing(QString id) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([id] { return new BouquetListingScreen(id); },
                                             ui::isPc(this) ? ui::AppRoute::unlimited : 840));
    const QVariant result = co_await std::move(pushed);
    if (!guard || !result.toBool()) co_return;
    spawn(Store::instance().sync(), QStringLiteral("sync after a listing"));
    auto reload = _load();
    co_await std::move(reload);
}

QCoro::Task<> BouquetsPcView::_openReady(QJsonObject bouquet) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([bouquet] { return new BouquetScreen(bouquet); }));
    const QVariant result = co_await std::move(pushed);
    if (!guard || !result.toBool()) co_return;
    auto reload = _load();
    co_await std::move(reload);
}

QCoro::Task<> BouquetsPcView::_create() {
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
    for (QJsonObject& row : _listings)
        if (idText(row.value(QStringLiteral("id"))) == id) row.insert(QStringLiteral("showOnStorefront"), value);
    // The card changes in place, so that the grid keeps its scroll position.
    if (!_cards) return;
    for (QWidget* w : _cards->cards())
        if (auto* card = dynamic_cast<ListingCard*>(w); card && idText(card->listing().value(QStringLiteral("id"))) == id)
            card->setPublished(value);
}

QCoro::Task<> BouquetsPcView::_publish(QJsonObject listing, bool value) {
    const QString id = idText(listing.value(QStringLiteral("id")));
    if (id.isEmpty()) co_return;
    // The switch moves at once; a refusal puts it back.
    _setPublished(id, value);
    ui::Guard guard(this);
    try {
        // Without an answer the change waits in the queue and the switch stays where it is.
        auto patching = _pcPatch(QStringLiteral("/bouquet-listings/") + pathSegment(id),
                                 QJsonObject{{QStringLiteral("showOnStorefront"), value}});
        co_await std::move(patching);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _setPublished(id, !value);
        toast(this, _err(e), true);
    }
}

} // namespace kestrova
