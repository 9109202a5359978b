/*
 * Builds the till's catalog pane and keeps its search row, chip row and four stacked body pages
 * (category tiles, grid, list, message) in step with one selection of items. Typing, taps and
 * submits go out through the handlers, and the owner answers with setData or setSelection, which
 * store the selection and call _refresh. _refresh sets the chips, fills the models, picks the page
 * and sizes the cells, so a change of state has to be followed by it. Chip taps and page changes
 * are queued, because they replace or relabel the buttons that were clicked. Category colours and
 * pictures arrive later from a coroutine and are merged in if the pane still exists.
 */
#include "till/catalog/CatalogPane.h"
#include "till/catalog/CatalogCells.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/ImageUrl.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Tone.h"
#include "till/catalog/ChipStrip.h"
#include "trade/TillData.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- CatalogPane ----

CatalogPane::CatalogPane(Handlers handlers, QWidget* parent) : QWidget(parent), _handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("catalogPane"));
    const ThemeColors& c = theme().colors;
    // A crossing of wideWidth swaps the controls that belong to one layout and refills the body,
    // since the paging depends on the width too.
    _points = new ui::Breakpoints(this, {wideWidth}, ui::Basis::Window);
    QObject::connect(_points, &ui::Breakpoints::crossed, this, [this](int) { _arrange(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Search row: the field, then the view switch (wide) or the bouquet square (narrow).
    auto* top = new QHBoxLayout;
    top->setContentsMargins(catalogcells::sidePad, catalogcells::sidePad, catalogcells::sidePad, 0);
    top->setSpacing(8);
    _search = new ui::TextField(QString(), this);
    _search->setObjectName(QStringLiteral("catalogSearch"));
    _search->setHint(kestrova::tr("search"));
    _search->setPrefixIcon(ui::icons::search);
    QLineEdit* edit = _search->lineEdit();
    edit->setObjectName(QStringLiteral("catalogSearchEdit"));
    QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The handler is copied to a local before the call, here and below, so the callable stays
        // alive even if the call replaces the handlers or deletes the pane.
        auto call = _handlers.onQuery;
        if (call) call(text);
    });
    QObject::connect(edit, &QLineEdit::returnPressed, this, [this] { _submit(); });
    top->addWidget(_search, 1, Qt::AlignVCenter);
    _viewSwitch = new catalogcells::ViewSwitch(false, [this](bool list) { _setListMode(list); }, this);
    top->addWidget(_viewSwitch, 0, Qt::AlignVCenter);
    // The bouquet controls exist only when a handler was given; the square serves narrow windows
    // and the button in the chip row wide ones, and _arrange shows one of them at a time.
    if (_handlers.onBouquet) {
        auto* square = new BoxButton(this);
        square->setObjectName(QStringLiteral("catalogBouquetSquare"));
        square->setFixedSize(52, 52);
        square->setRadius(12);
        square->setGlyph(ui::icons::localFlorist, 24);
        square->setColors(c.selectedBackground, {}, c.accent);
        square->setToolTip(kestrova::tr("build_bouquet"));
        square->setAccessibleName(kestrova::tr("build_bouquet"));
        QObject::connect(square, &QAbstractButton::clicked, this, [this] {
            auto call = _handlers.onBouquet;
            if (call) call();
        });
        top->addWidget(square, 0, Qt::AlignVCenter);
        _bouquetSquare = square;
    }
    column->addLayout(top);

    // Chip row: the scrolling chips, then the bouquet button on wide windows.
    _chipRow = new QWidget(this);
    _chipRow->setObjectName(QStringLiteral("catalogChips"));
    // The chip row's 8-pixel margins above and below make up the extra 16.
    _chipRow->setFixedHeight(catalogcells::chipRowHeight + 16);
    auto* chips = new QHBoxLayout(_chipRow);
    chips->setContentsMargins(catalogcells::sidePad, 8, catalogcells::sidePad, 8);
    chips->setSpacing(8);
    _chipStrip = new ChipStrip(_chipRow);
    _chipStrip->setObjectName(QStringLiteral("catalogChipStrip"));
    chips->addWidget(_chipStrip, 1);
    if (_handlers.onBouquet) {
        _bouquetChip = new ui::OutlinedButton(kestrova::tr("build_bouquet"), _chipRow);
        _bouquetChip->setObjectName(QStringLiteral("catalogBouquetButton"));
        _bouquetChip->setGlyph(ui::icons::localFlorist);
        _bouquetChip->setFixedHeight(catalogcells::chipRowHeight);
        QObject::connect(_bouquetChip, &QAbstractButton::clicked, this, [this] {
            auto call = _handlers.onBouquet;
            if (call) call();
        });
        chips->addWidget(_bouquetChip, 0, Qt::AlignVCenter);
    }
    column->addWidget(_chipRow);

    // Body.
    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("catalogBody"));
    column->addWidget(_body, 1);
    // A view does not take ownership of the model set on it, so this object owns all three models
    // and goes with the pane.
    _models = new QObject(this);
    // Both item models ask the pane at the moment a cell needs a value, so price, stock and cart
    // amounts are not copied into the rows.
    auto itemData = [this](const Item& item, int role) { return _itemData(item, role); };

    _tiles = catalogcells::makeView("catalogCategoryTiles", true, _body);
    _tiles->setModel(new catalogcells::CategoryModel(_models));
    _tiles->setItemDelegate(catalogcells::categoryDelegate(_tiles));
    catalogcells::onTap(_tiles, [this](const QModelIndex& i) {
        const QVariant category = i.data(CategoryRole);
        // The "all products" tile carries no category, so its role is invalid. Choosing it must
        // dismiss the tiles: with no category and an empty field, showsCategoryTiles would
        // otherwise stay true and the tap would lead back to the same page.
        if (category.isValid())
            _chooseCategory(category.toString(), false);
        else
            _chooseCategory(std::nullopt, true);
    });
    auto* tilesPage = new QWidget(_body);
    auto* tilesBox = new QVBoxLayout(tilesPage);
    tilesBox->setContentsMargins(catalogcells::sidePad, 4, catalogcells::sidePad - catalogcells::tileGap, 0);
    tilesBox->addWidget(_tiles);
    // The order of the addWidget calls on _body fixes the page numbers that _refresh uses: 0
    // tiles, 1 grid, 2 list, 3 the message. A new page belongs at the end, or those numbers must
    // change with it.
    _body->addWidget(tilesPage);

    _gridPage = new QWidget(_body);
    auto* gridBox = new QVBoxLayout(_gridPage);
    gridBox->setContentsMargins(0, 0, 0, 0);
    gridBox->setSpacing(0);
    auto* gridHolder = new QHBoxLayout;
    gridHolder->setContentsMargins(catalogcells::sidePad, 4, catalogcells::sidePad - catalogcells::tileGap, 0);
    _grid = catalogcells::makeView("catalogGrid", true, _gridPage);
    _grid->setModel(new catalogcells::ItemsModel(itemData, _models));
    _grid->setItemDelegate(catalogcells::tileDelegate(_grid));
    gridHolder->addWidget(_grid);
    gridBox->addLayout(gridHolder, 1);
    _pager = new catalogcells::PagerFooter([this](int p) {
        QPointer<CatalogPane> guard(this);
        // The footer is updated for the new page: not from inside its own click.
        QMetaObject::invokeMethod(
            this, [guard, p] { if (guard) guard->_setPage(p); }, Qt::QueuedConnection);
    }, _gridPage);
    _pager->hide();
    gridBox->addWidget(_pager);
    _body->addWidget(_gridPage);
    catalogcells::onTap(_grid, [this](const QModelIndex& i) {
        const auto* model = static_cast<const catalogcells::ItemsModel*>(_grid->model());
        // A copy and not a reference into the model, because onAdd may answer at once with
        // setData, which replaces the model's rows while the call still runs.
        const Item item = model->rows().value(i.row());
        auto call = _handlers.onAdd;
        if (call) call(item, 1);
    });

    _listPage = new QWidget(_body);
    auto* listBox = new QVBoxLayout(_listPage);
    listBox->setContentsMargins(catalogcells::sidePad, 4, catalogcells::sidePad, 0);
    listBox->setSpacing(0);
    auto* frame = new catalogcells::RoundedFrame(_listPage);
    frame->setObjectName(QStringLiteral("catalogListFrame"));
    auto* frameBox = new QVBoxLayout(frame);
    // The one pixel on each side keeps the list from painting over the frame's border.
    frameBox->setContentsMargins(1, 1, 1, 1);
    _list = catalogcells::makeView("catalogList", false, frame);
    _list->setModel(new catalogcells::ItemsModel(itemData, _models));
    _list->setItemDelegate(catalogcells::rowDelegate(_list));
    frameBox->addWidget(_list);
    listBox->addWidget(frame, 1);
    _listCount = new ui::Label(QString(), catalogcells::paneText(14, 500, c.textSecondary, 20), _listPage);
    _listCount->setObjectName(QStringLiteral("catalogListCount"));
    _listCount->setFixedHeight(catalogcells::listCountHeight);
    listBox->addWidget(_listCount);
    _body->addWidget(_listPage);
    catalogcells::onTap(_list, [this](const QModelIndex& i) {
        const auto* model = static_cast<const catalogcells::ItemsModel*>(_list->model());
        // Copied for the same reason as in the grid's tap: the rows may be replaced during onAdd.
        const Item item = model->rows().value(i.row());
        auto call = _handlers.onAdd;
        if (call) call(item, 1);
    });

    _empty = new ui::Label(QString(), catalogcells::paneText(16, 500, c.textSecondary, 22), _body);
    _empty->setObjectName(QStringLiteral("catalogEmpty"));
    _empty->setAlignment(Qt::AlignHCenter);
    auto* emptyPage = new QWidget(_body);
    auto* emptyBox = new QVBoxLayout(emptyPage);
    emptyBox->addStretch(1);
    emptyBox->addWidget(_empty);
    emptyBox->addStretch(1);
    _body->addWidget(emptyPage);

    // The cells follow the views' own widths, which settle only once their page is shown.
    _grid->installEventFilter(this);
    _tiles->installEventFilter(this);

    // Started after the widgets exist, because its last step may refill the tiles' model. The pane
    // is usable meanwhile, with tiles that have no colour or picture.
    spawn(_loadStyles(), QStringLiteral("category styles"));
    // The first refresh, before any data: it touches the views, the pager and the message label,
    // so it has to come after all of them are built.
    _arrange();
}

CatalogPane::~CatalogPane() = default;

QLineEdit* CatalogPane::searchEdit() const {
    return _search->lineEdit();
}

void CatalogPane::focusSearch() {
    _search->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Takes the width from the breakpoints and not from the pane's own width(), so that paging, view
// switch and column choice agree with the crossing that triggers _arrange.
bool CatalogPane::wide() const {
    return _points->width() >= wideWidth;
}

// Rounds up: pageSize items make one page and pageSize + 1 make two. No items still count as one
// page, which keeps the clamps of _page to 0..n-1 valid. maxPages limits the wide grid alone; the
// list and the narrow grid take all items.
int CatalogPane::pages() const {
    const qint64 n = _items.size();
    return int(std::clamp<qint64>((n + pageSize - 1) / pageSize, 1, maxPages));
}

// Computed from the current state at every call: there must be categories, none chosen, no
// dismissal and a search field that is empty apart from spaces. Since nothing is stored, a change
// of any of these shows only after _refresh.
bool CatalogPane::showsCategoryTiles() const {
    return !_categories.isEmpty() && !_category && !_tilesDismissed && _search->lineEdit()->text().trimmed().isEmpty();
}

// Columns come from the pane's width less both side paddings. A wide pane of 1000 gives 968 / 240
// = 4; a narrow one of 360 gives 328 / 170 = 1, which the clamp raises to 2.
int CatalogPane::gridColumns(int paneWidth, bool wide) {
    return std::clamp((paneWidth - 2 * catalogcells::sidePad) / (wide ? 240 : 170), 2, 8);
}

// The height follows the tile's own width, without the gaps between the columns. A wide pane of
// 1000 has 4 columns, so w = (1000 - 32 - 36) / 4 = 233 and the height is 233 / 1.5 + 92, rounded
// to 247. The gap below a tile is added in _layoutGrids.
int CatalogPane::gridTileHeight(int paneWidth, bool wide) {
    const int c = gridColumns(paneWidth, wide);
    const double w = double(paneWidth - 2 * catalogcells::sidePad - (c - 1) * catalogcells::tileGap) / c;
    return int(std::lround(w / 1.5 + 92));
}

// Same rule as gridColumns with other widths and at most 6 columns: a wide pane of 1000 gives 968
// / 220 = 4, one of 2000 gives 8, cut to 6.
int CatalogPane::categoryColumns(int paneWidth, bool wide) {
    return std::clamp((paneWidth - 2 * catalogcells::sidePad) / (wide ? 220 : 160), 2, 6);
}

// Reads the six characters after the first one: "#1a2b3c" becomes the opaque colour 0xFF1A2B3C,
// and anything past the seventh character is ignored. Text too short to hold a colour gives no
// fill, while text of full length with other characters than hex digits gives the theme's
// fallback.
std::optional<QColor> CatalogPane::categoryFill(const QString& color) {
    if (color.size() < 7) return std::nullopt;
    const QString digits = color.mid(1, 6);
    // Each character is tested first because toUInt ignores surrounding spaces, so a padded
    // shorter number would pass as a colour.
    bool ok = std::all_of(digits.begin(), digits.end(), [](QChar ch) {
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
    });
    const uint rgb = ok ? digits.toUInt(&ok, 16) : 0;
    if (!ok) return tillColors().categoryFallback;
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// Works out the amounts of one item at the session's location. Available is stock less reserved,
// so 7 in stock with 2 reserved gives 5, and it can fall below zero. It stays empty for a service,
// without a location, or when the item has no stock entry there; callers must tell that apart from
// 0.
CatalogPane::TileData CatalogPane::_data(const Item& item) const {
    TileData d;
    const QString& location = Session::instance().locationId();
    const std::optional<double> stock = location.isEmpty() ? std::nullopt : item.stock.find(location);
    d.reserved = TillData::instance().reservedOf(item.variantId);
    if (!item.isService && stock) d.available = *stock - d.reserved;
    d.inCart = _inCart.value(item.variantId, 0);
    return d;
}

// Answers the roles of both item models, for the delegates and for anyone reading the models. The
// amounts are worked out anew per role through _data, so a repaint after dataChanged shows the
// current cart and reservations.
QVariant CatalogPane::_itemData(const Item& item, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title();
    case VariantIdRole:
        return item.variantId;
    case PriceTextRole:
        return formatMoney(item.price, Session::instance().currency());
    case StockTextRole:
        return catalogcells::stockText(_data(item).available);
    case ReserveTextRole: {
        const TileData d = _data(item);
        // The reservation text is held back when no available amount is known, although
        // ReservedRole still reports the number.
        return d.available ? catalogcells::reserveText(d.reserved) : QString();
    }
    case InCartRole:
        return _data(item).inCart;
    case AvailableRole: {
        const TileData d = _data(item);
        return d.available ? QVariant(*d.available) : QVariant();
    }
    case ReservedRole:
        return _data(item).reserved;
    case ImageRole:
        return item.imageUrl;
    case NameRole:
        return item.name;
    default:
        return {};
    }
}

void CatalogPane::setData(QList<Item> items, QStringList categories, std::optional<QString> category,
                          QHash<QString, double> inCart) {
    setSelection(ShownItems(std::move(items)), std::move(categories), std::move(category), std::move(inCart));
}

// Takes over a new selection whole. The comparisons with the old category, categories and item
// count must run before the moves below overwrite them.
void CatalogPane::setSelection(ShownItems items, QStringList categories, std::optional<QString> category,
                               QHash<QString, double> inCart) {
    // Back to the first page on the first data, another category or another number of items. With
    // category and count unchanged, as after a change of the cart, the cashier stays on the
    // current page.
    if (!_hasData || category != _category || items.size() != _items.size()) _page = 0;
    _hasData = true;
    const bool chipsChanged = categories != _categories || category != _category;
    _items = std::move(items);
    _categories = std::move(categories);
    _category = std::move(category);
    _inCart = std::move(inCart);
    // Rebuilding deletes the chip widgets, so it is kept to a change of categories or choice;
    // otherwise _refresh corrects the selection on the existing chips.
    if (chipsChanged || !_chipContent) _rebuildChips();
    _refresh();
}

// Stores the number as given; _fillModels and _updatePager clamp it to the pages there are.
void CatalogPane::_setPage(int page) {
    _page = page;
    _refresh();
}

// _page is left alone, so returning from the list to the grid shows the page that was open before.
void CatalogPane::_setListMode(bool on) {
    _listMode = on;
    static_cast<catalogcells::ViewSwitch*>(_viewSwitch)->setList(on);
    _refresh();
}

// Passes a choice from a tile or chip to the owner. The dismissal is set before the call because
// the owner may answer with setData inside it, and that refresh already reads the flag. A false
// dismissTiles leaves the flag as it is; the Categories chip clears it itself.
void CatalogPane::_chooseCategory(const std::optional<QString>& category, bool dismissTiles) {
    if (dismissTiles) _tilesDismissed = true;
    auto call = _handlers.onCategory;
    if (call) call(category);
    // The till answers with setData; without one the tiles still follow the dismissal.
    _rebuildChips();
    _refresh();
}

// Hands the typed or scanned text over and readies the field for the next one. The handler may
// delete the pane, hence the guard before any member is used again.
void CatalogPane::_submit() {
    QPointer<CatalogPane> guard(this);
    const QString text = _search->lineEdit()->text();
    auto call = _handlers.onSubmit;
    if (call) call(text);
    if (!guard) return;
    // The next scan goes to an empty field; emptying it reports "" to onQuery.
    _search->lineEdit()->clear();
    focusSearch();
    // The emptied field can bring the category tiles back, so the body is chosen again even if no
    // new data came.
    _refresh();
}

// Builds a fresh row of chips and hands it to the strip: Categories, All products, then one per
// category in the given order.
void CatalogPane::_rebuildChips() {
    const ThemeColors& c = theme().colors;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("catalogChipContent"));
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    ChipButton::Look look;
    look.padding = QMargins(14, 0, 14, 0);
    look.height = catalogcells::chipRowHeight - 4;
    look.label = catalogcells::paneText(14, 600, c.text, 20);
    look.selectedLabel = catalogcells::paneText(14, 600, c.accent, 20);
    look.suffix = look.label;
    look.selectedSuffix = look.selectedLabel;
    // Tiles are shown only while no category is chosen, so the Categories chip, the All products
    // chip and a category's chip are not selected together.
    const bool tiles = showsCategoryTiles();
    auto add = [&](const QString& name, const QString& label, bool selected, std::function<void()> onTap) {
        auto* chip = new ChipButton(label, look, selected, content);
        chip->setObjectName(name);
        chip->setCursor(Qt::PointingHandCursor);
        // The action is copied into the queued call, so it survives the deletion of the chip that
        // started it.
        QObject::connect(chip, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
            // The chips are replaced from inside the tap: run it once the click is over.
            QPointer<CatalogPane> guard(this);
            QMetaObject::invokeMethod(
                this, [guard, onTap] { if (guard) onTap(); }, Qt::QueuedConnection);
        });
        row->addWidget(chip);
    };
    // Lifts an earlier dismissal before clearing the category; otherwise the body would go to all
    // products and not to the tiles.
    add(QStringLiteral("chipCategories"), kestrova::tr("categories"), tiles, [this] {
        _tilesDismissed = false;
        _chooseCategory(std::nullopt, false);
    });
    add(QStringLiteral("chipAllProducts"), kestrova::tr("all_products"), !tiles && !_category,
        [this] { _chooseCategory(std::nullopt, true); });
    for (const QString& name : _categories)
        add(QStringLiteral("chipCategory"), name, _category && *_category == name,
            [this, name] { _chooseCategory(name, false); });
    row->addStretch(1);
    _chipStrip->setContent(content); // deletes the previous chips
    _chipContent = content;
    // A category chosen elsewhere (a tile) shows its chip.
    for (ChipButton* chip : content->findChildren<ChipButton*>())
        if (chip->isSelected()) _chipStrip->reveal(chip);
}

// Wide windows get the view switch and the button in the chip row, narrow ones the square beside
// the search field. The view mode itself is kept across a crossing.
void CatalogPane::_arrange() {
    const bool w = wide();
    _viewSwitch->setVisible(w);
    if (_bouquetSquare) _bouquetSquare->setVisible(!w);
    if (_bouquetChip) _bouquetChip->setVisible(w);
    _refresh();
}

void CatalogPane::_refresh() {
    const bool w = wide();
    // Without categories the row is still needed in a wide window when it holds the bouquet
    // button.
    _chipRow->setVisible(!_categories.isEmpty() || (w && _handlers.onBouquet));
    // The chip selection follows the tiles (the field may just have been emptied or filled).
    if (_chipContent) {
        const bool tiles = showsCategoryTiles();
        // Category chips need no update here: their selection depends on _category alone, and
        // setSelection rebuilds the row when that changes.
        const auto chips = _chipContent->findChildren<ChipButton*>();
        for (ChipButton* chip : chips) {
            if (chip->objectName() == u"chipCategories") chip->setSelected(tiles);
            if (chip->objectName() == u"chipAllProducts") chip->setSelected(!tiles && !_category);
        }
    }
    // The models are filled before the page is switched, so the page appears with its new rows.
    _fillModels();
    if (showsCategoryTiles()) {
        _body->setCurrentIndex(0);
    } else if (!_items.isEmpty()) {
        _body->setCurrentIndex(_listMode ? 2 : 1);
    } else {
        // While a start still reads the catalog from disk, no items is not yet no products.
        const Store& store = Store::instance();
        _empty->setText(kestrova::tr(!store.items().isEmpty() ? "not_found"
                                     : store.loading()        ? "catalog_loading"
                                                              : "no_products"));
        _body->setCurrentIndex(3);
    }
    _layoutGrids();
}

// Fills the model of the view about to be shown. Between grid and list the unused one is emptied;
// while the tiles show, both keep their rows, and the pager needs no update because it sits on the
// hidden grid page.
void CatalogPane::_fillModels() {
    const bool w = wide();
    if (showsCategoryTiles()) {
        // Counted once per change of Store's items, not at every return to the tiles.
        const QHash<QString, qint64>& counts = tillsearch::storeCategories().counts;
        QList<catalogcells::CategoryTileRow> rows;
        for (const QString& name : _categories) {
            catalogcells::CategoryTileRow r;
            r.category = name;
            r.label = name;
            // A category without counted items reads as 0, and one without a style gets an empty
            // picture address and no fill.
            r.count = counts.value(name);
            const CategoryStyle style = _styles.value(name);
            r.imageUrl = style.imageUrl;
            r.fill = categoryFill(style.color);
            rows.append(r);
        }
        // The closing tile leaves its category unset, which is how the tap handler recognises it.
        // Its count is that of the whole store, not of the items currently selected.
        catalogcells::CategoryTileRow all_;
        all_.label = kestrova::tr("all_products");
        all_.count = Store::instance().items().size();
        rows.append(all_);
        static_cast<catalogcells::CategoryModel*>(_tiles->model())->setRows(std::move(rows));
        return;
    }
    auto* grid = static_cast<catalogcells::ItemsModel*>(_grid->model());
    auto* list = static_cast<catalogcells::ItemsModel*>(_list->model());
    if (_items.isEmpty()) {
        grid->setRows({});
        list->setRows({});
        _updatePager();
        return;
    }
    if (_listMode) {
        // The list scrolls through the full selection; paging applies to the wide grid alone.
        list->setRows(_items);
        grid->setRows({});
        _listCount->setText(itemsCount(double(_items.size())));
        _updatePager();
        return;
    }
    list->setRows({});
    // A narrow grid scrolls through all items too, without a pager.
    if (!w) {
        grid->setRows(_items);
        _updatePager();
        return;
    }
    const int n = pages();
    // _page may lie beyond the last page, so the shown page is clamped here while _page keeps its
    // value.
    const int shown = std::clamp(_page, 0, n - 1);
    // Page 2, counted from 0, starts at item 2 * pageSize, and the last page may be shorter. The
    // factor is widened to qsizetype before the multiplication, so the start is not computed in
    // int.
    grid->setRows(n == 1 ? _items : _items.mid(qsizetype(shown) * pageSize, pageSize));
    _updatePager();
}

// The pager shows for a wide grid with items. It gets the full item count for its summary and the
// same clamped page as _fillModels, so its marked box matches the rows.
void CatalogPane::_updatePager() {
    if (!wide() || _listMode || _items.isEmpty()) {
        _pager->hide();
        return;
    }
    const int n = pages();
    _pager->set(_items.size(), std::clamp(_page, 0, n - 1), n);
    _pager->show();
}

// Sets the cell sizes of both grids: the number of columns comes from the pane's width, the cell's
// width from the view's own. Calling it again with nothing changed has no effect.
void CatalogPane::_layoutGrids() {
    const int W = width();
    const bool w = wide();
    // Cells are the tile and the gap after it; the holder's end margin is 12 less than the start
    // so that the last gap falls outside. The room of a scroll bar is always kept, so that the
    // columns do not change when one appears; the list view keeps that room once more while it
    // lays out before its scroll bar shows, hence twice.
    auto cellWidth = [](const QListView* view, int columns) {
        const int room = view->width() - 2 * view->frameWidth() -
                         2 * view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        // A view not yet laid out can be narrower than the reserved room; the lower bound keeps
        // the cell width positive. Whole division leaves the odd pixels at the end of the row, so
        // the intended columns still fit.
        return std::max(1, room / columns);
    };
    const QSize grid(cellWidth(_grid, gridColumns(W, w)), gridTileHeight(W, w) + catalogcells::tileGap);
    // A new grid size makes the view lay its items out again, so an unchanged one is not set,
    // which matters as this runs on every resize.
    if (_grid->gridSize() != grid) _grid->setGridSize(grid);
    const QSize tiles(cellWidth(_tiles, categoryColumns(W, w)), catalogcells::categoryTileHeight + catalogcells::tileGap);
    if (_tiles->gridSize() != tiles) _tiles->setGridSize(tiles);
}

void CatalogPane::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _layoutGrids();
}

// Watches the two grid views for a width that changes without a resize of the pane, as when their
// page is first shown. The event is passed on, so the views still handle it themselves.
bool CatalogPane::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize && (watched == _grid || watched == _tiles))
        _layoutGrids();
    return QWidget::eventFilter(watched, e);
}

void CatalogPane::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _layoutGrids();
    // The search field takes the focus at the first showing; later ones leave the focus where it
    // is.
    if (!_focusedOnce) {
        _focusedOnce = true;
        focusSearch();
    }
}

// Reads the category styles in the background. The pane may be deleted while the request is
// awaited, so the guard is taken before it and tested before any member is touched. Results gather
// in a local, so a failed request leaves _styles as it was.
QCoro::Task<> CatalogPane::_loadStyles() {
    QPointer<CatalogPane> guard(this);
    QHash<QString, CategoryStyle> styles;
    try {
        auto read = Api::instance().all(QStringLiteral("/categories"));
        const QJsonArray rows = co_await std::move(read);
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            CategoryStyle s;
            s.color = idText(row.value("color"));
            s.imageUrl = idText(row.value("imageUrl"));
            const QString name = idText(row.value("name"));
            // A category with neither colour nor picture needs no entry, since a missing one reads
            // as the same empty style. If a name comes twice, the later styled row wins.
            if (s.color.isEmpty() && s.imageUrl.isEmpty()) continue;
            styles.insert(name, s);
        }
    } catch (const ApiException&) {
        co_return; // the tiles keep their plain look
    }
    if (!guard) co_return;
    _styles = std::move(styles);
    // With the tiles out of view there is nothing to repaint; the next refresh that shows them
    // reads _styles.
    if (showsCategoryTiles()) _fillModels();
}

} // namespace kestrova
