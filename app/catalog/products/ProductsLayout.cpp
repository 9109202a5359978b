// The products tab's two layouts: the phone list with search, stock chips and the floating add
// button, and the desktop toolbar over the paged table or the grid with bulk showing and hiding;
// and how each follows the screen's state.

#include "catalog/products/ProductDelegates.h"
#include "catalog/products/ProductsScreen.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStackedWidget>

#include <algorithm>

namespace kestrova {

namespace {

// A list view whose viewport margins its owner sets (room under the last row, the grid's inset).
class RowsView : public QListView {
public:
    using QListView::QListView;
    using QListView::setViewportMargins;
};

// Shared setup for the phone list, the table and the tiles: rows are neither selectable nor
// editable by the view, so ticks live in _selected and reach the delegates through the row data.
// Uniform item sizes let the view measure one row and reuse that size, which holds as long as a
// delegate gives the same size for its rows.
RowsView* _makeList(const char* name, QWidget* parent) {
    auto* v = new RowsView(parent);
    v->setObjectName(QLatin1String(name));
    v->setFrameShape(QFrame::NoFrame);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setMouseTracking(true);
    v->setUniformItemSizes(true);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->viewport()->setAutoFillBackground(false);
    v->setAutoFillBackground(false);
    // A picture that finishes loading repaints the whole viewport, whatever its key, since the
    // delegates paint thumbnails and there is no widget per row to update. The viewport is the
    // context object, so the connection ends with it and the captured pointer is not used after
    // its destruction.
    QObject::connect(&ThumbImages::instance(), &ThumbImages::finished, v->viewport(),
                     [vp = v->viewport()](const QString&) { vp->update(); });
    return v;
}

// The label is made without a parent; adding it to a QStackedWidget gives it one. The text is set
// later, by refresh on the phone and by _syncPc on the desktop.
QLabel* _emptyLabel(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(theme().text.bodyLarge.font());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, theme().colors.textSecondary);
    l->setPalette(pal);
    return l;
}

// The table head with the page's check box over its first column.
class HeadRow : public QWidget {
public:
    // The check box is made by the caller, which connects its signal, and is taken over here as a
    // child. It has to be raised because the head covers the same rectangle and would otherwise be
    // able to cover it.
    HeadRow(ui::CheckBox* check, QWidget* parent = nullptr) : QWidget(parent), _check(check) {
        _head = new TableHead(productTableCols(), this);
        check->setParent(this);
        check->raise();
        setFixedHeight(TableHead::headHeight);
    }
    void setCols(QList<Col> cols) {
        _head->setCols(std::move(cols));
        // New columns can move the first label, so the check box is placed again at once. Passing
        // null works because the handler below never reads its event; keep it that way or change
        // this call too.
        resizeEvent(nullptr);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        _head->setGeometry(rect());
        // The box follows the first label's left edge, moved 4 pixels outwards, and is centred in
        // height: a 20 pixel box in a 48 pixel row starts at y = 14. With no labels, value(0)
        // gives an empty rectangle at the origin rather than reading past the end.
        const QRect slot = _head->labelRects().value(0);
        const QSize s = _check->sizeHint();
        _check->setGeometry(slot.left() - 4, (height() - s.height()) / 2, s.width(), s.height());
    }

private:
    TableHead* _head;
    ui::CheckBox* _check;
};

} // namespace

// A resize rebuilds rows only when the width crosses from one layout to the other. refresh stores
// the new answer in _pc, so further resizes on the same side cost just this comparison.
void ProductsScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    if (isPc(this) != _pc) refresh();
}

// Makes the phone widgets without rows or an empty text; the refresh at the end of the constructor
// fills them. The list and the empty label share a stacked widget, of which refresh shows one.
QWidget* ProductsScreen::_buildPhone() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("productsPhone"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(8);
    // The phone list has no pages, so unlike the desktop search this leaves _page alone.
    auto* search = new ToolbarSearch(kestrova::tr("search"), [this](const QString& t) {
        _query = t;
        refresh();
    });
    search->setObjectName(QStringLiteral("productsPhoneSearch"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(search);
    col->addLayout(searchRow);
    QList<FilterOption> options;
    // The enum travels as an int inside the option's value and is cast back in the handler below.
    // _filter is shared with the desktop, so a chip picked here still applies after the window
    // widens.
    for (StockFilter f : {StockFilter::all, StockFilter::low, StockFilter::out})
        options.append({int(f), kestrova::tr(stockFilterLabel(f))});
    _chips = new FilterChips(options, int(_filter), [this](const QVariant& v) {
        _filter = StockFilter(v.toInt());
        refresh();
    });
    _chips->setObjectName(QStringLiteral("productsChips"));
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(16, 0, 16, 0);
    chipRow->addWidget(_chips);
    auto* strip = new QWidget;
    strip->setFixedHeight(44);
    strip->setLayout(chipRow);
    col->addWidget(strip);

    auto* body = new QStackedWidget;
    _phoneModel = new ProductRowsModel(this);
    auto* phoneList = _makeList("productsPhoneList", body);
    // The button is 56 high and sits 16 above the bottom edge, which takes 72 pixels; 88 leaves
    // another 16 between it and the last row. The margin is set through the local pointer because
    // _phoneList is a plain QListView, where setViewportMargins is protected.
    phoneList->setViewportMargins(0, 0, 0, 88); // room for the floating button
    _phoneList = phoneList;
    _phoneList->setModel(_phoneModel);
    _phoneList->setItemDelegate(new ProductPhoneDelegate(_phoneList));
    // The index's row counts within the model's current rows, so the product is looked up there
    // and not in the store, whose order and length differ once a filter applies. Without the right
    // to edit, a tap does nothing.
    connect(_phoneList, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (canEdit() && i.isValid()) open(_phoneModel->rows().at(i.row()).item.productId);
    });
    _phoneEmpty = _emptyLabel("productsPhoneEmpty");
    body->addWidget(_phoneList);
    body->addWidget(_phoneEmpty);
    col->addWidget(body, 1);

    // The button is a child of the page but in no layout, so that it can float over the list. Its
    // place is computed in eventFilter on the page's resize events, which is why the filter is
    // installed below.
    auto* fab = new ui::IconButton(ui::icons::add, kestrova::tr("product_btn"), page);
    fab->setObjectName(QStringLiteral("productsAdd"));
    fab->setBackground(theme().colors.accent);
    fab->setColor(theme().colors.onAccent);
    fab->setButtonSize(56);
    fab->setIconSize(26);
    fab->setPadded(false);
    connect(fab, &QAbstractButton::clicked, this, [this] { open(QString()); });
    _fab = fab;
    page->installEventFilter(this);
    return page;
}

// Makes the desktop toolbar, bulk bar, head, table, tiles and footer slot. Rows, columns, labels
// and category choices are left to _syncPc, so a new control that shows state needs a line there
// as well.
QWidget* ProductsScreen::_buildPc() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("productsDesk"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(24, 16, 24, 16);
    col->setSpacing(16);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(12);
    _search = new ToolbarSearch(kestrova::tr("search"), [this](const QString& t) {
        // setQuery stores _query before it writes the text into this box, so the change it causes
        // stops here instead of refreshing a second time.
        if (t == _query) return;
        _query = t;
        _page = 0;
        refresh();
    });
    _search->setObjectName(QStringLiteral("productsSearch"));
    _search->setFixedHeight(40);
    _search->setMinimumWidth(260);
    bar->addWidget(_search, 1);
    // An invalid QVariant stands for no filter, and becomes nullopt. It differs from a valid empty
    // string, which would match items without a category. The choices start empty and are filled
    // by _syncPc.
    _categoryBox = new ToolbarDropdown(QString(), {}, [this](const QVariant& v) {
        setCategory(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    _categoryBox->setObjectName(QStringLiteral("productsCategory"));
    bar->addWidget(_categoryBox);
    QList<DropdownItem> stock;
    for (StockFilter f : {StockFilter::all, StockFilter::low, StockFilter::out})
        stock.append({int(f), kestrova::tr(stockFilterLabel(f))});
    _stockBox = new ToolbarDropdown(QString(), stock, [this](const QVariant& v) { setFilter(StockFilter(v.toInt())); });
    _stockBox->setObjectName(QStringLiteral("productsStock"));
    bar->addWidget(_stockBox);
    // Three choices map onto an optional bool: the invalid value is no filter, true keeps shown
    // products and false keeps hidden ones.
    _statusBox = new ToolbarDropdown(QString(),
                                     {{QVariant(), kestrova::tr("all")},
                                      {true, kestrova::tr("sk_active")},
                                      {false, kestrova::tr("sk_hidden")}},
                                     [this](const QVariant& v) {
                                         setStatus(v.isValid() ? std::optional<bool>(v.toBool()) : std::nullopt);
                                     });
    _statusBox->setObjectName(QStringLiteral("productsStatus"));
    bar->addWidget(_statusBox);
    _viewSwitch = new ViewSwitch(_grid, [this](bool g) { setGrid(g); });
    _viewSwitch->setObjectName(QStringLiteral("productsView"));
    bar->addWidget(_viewSwitch);
    bar->addStretch(0);
    auto* create = toolbarPrimary(kestrova::tr("product_btn"), [this] { open(QString()); });
    create->setObjectName(QStringLiteral("productsCreate"));
    _createButton = create;
    bar->addWidget(create);
    col->addLayout(bar);

    auto* inside = new QWidget;
    auto* in = new QVBoxLayout(inside);
    in->setContentsMargins(0, 0, 0, 0);
    in->setSpacing(0);
    _bulkBar = new QWidget;
    _bulkBar->setObjectName(QStringLiteral("productsBulk"));
    _bulkBar->setFixedHeight(48);
    _bulkBar->setAutoFillBackground(true);
    QPalette pal = _bulkBar->palette();
    pal.setColor(QPalette::Window, catalogColors().bulkBar);
    _bulkBar->setPalette(pal);
    auto* bulk = new QHBoxLayout(_bulkBar);
    bulk->setContentsMargins(16, 0, 8, 0);
    _bulkLabel = new QLabel;
    _bulkLabel->setObjectName(QStringLiteral("productsBulkCount"));
    _bulkLabel->setFont(theme().text.bodyMedium.withWeight(600).font());
    bulk->addWidget(_bulkLabel, 1);
    auto* show = new ui::TextButton(kestrova::tr("sk_show"));
    show->setObjectName(QStringLiteral("productsBulkShow"));
    // setActive takes the ids by value, so ticks changed while its requests are under way do not
    // alter the list being sent. The selection stays ticked afterwards, which lets the opposite
    // button undo the change.
    connect(show, &QAbstractButton::clicked, this, [this] { spawn(setActive(_selected, true), QStringLiteral("show products")); });
    auto* hide = new ui::TextButton(kestrova::tr("sk_hide"));
    hide->setObjectName(QStringLiteral("productsBulkHide"));
    connect(hide, &QAbstractButton::clicked, this, [this] { spawn(setActive(_selected, false), QStringLiteral("hide products")); });
    auto* close = new ui::IconButton(ui::icons::close);
    close->setObjectName(QStringLiteral("productsBulkClose"));
    connect(close, &QAbstractButton::clicked, this, [this] { clearSelection(); });
    bulk->addWidget(show);
    bulk->addWidget(hide);
    bulk->addWidget(close);
    // The bar's place is kept while nothing is selected, so that the first tick does not push the
    // rows down under the pointer.
    _bulkSlot = new QWidget;
    _bulkSlot->setObjectName(QStringLiteral("productsBulkSlot"));
    // The slot has the bar's own height and no margins. _syncPc hides the bar inside it when
    // nothing is ticked, and hides the slot itself when the user may not edit.
    _bulkSlot->setFixedHeight(48);
    auto* slot = new QVBoxLayout(_bulkSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->addWidget(_bulkBar);
    in->addWidget(_bulkSlot);

    _headCheck = new ui::CheckBox;
    _headCheck->setObjectName(QStringLiteral("productsPageCheck"));
    // Connected to clicked and not to toggled: _syncPc calls setChecked on this box, which emits
    // toggled but not clicked. With toggled, drawing the page's state would tick or clear the page
    // again.
    connect(_headCheck, &QAbstractButton::clicked, this, [this](bool on) { tickPage(on); });
    _head = new HeadRow(_headCheck);
    in->addWidget(_head);

    _body = new QStackedWidget;
    // The table and the tiles share this model, so switching between them needs no second copy of
    // the rows; what differs is how many rows _syncPc puts in.
    _deskModel = new ProductRowsModel(this);
    _table = _makeList("productsTable", _body);
    _table->setModel(_deskModel);
    _table->setItemDelegate(new ProductTableDelegate(canEdit(), _table));
    // The table listens to mouse releases on its viewport because a tap means different things at
    // different places in a row, and the clicked signal carries no position. The tiles open the
    // editor wherever they are tapped, so clicked is enough for them.
    _table->viewport()->installEventFilter(this);
    auto* tiles = _makeList("productsTiles", _body);
    tiles->setViewportMargins(12, 12, 0, 0);
    _tiles = tiles;
    _tiles->setModel(_deskModel);
    _tiles->setItemDelegate(new ProductTileDelegate(_tiles));
    _tiles->setFlow(QListView::LeftToRight);
    _tiles->setWrapping(true);
    // Adjust lays the tiles out again when the view is resized, so the number in a line follows
    // the width.
    _tiles->setResizeMode(QListView::Adjust);
    _tiles->setMovement(QListView::Static);
    connect(_tiles, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (canEdit() && i.isValid()) open(_deskModel->rows().at(i.row()).item.productId);
    });
    _deskEmpty = _emptyLabel("productsEmpty");
    _body->addWidget(_table);
    _body->addWidget(_tiles);
    _body->addWidget(_deskEmpty);
    in->addWidget(_body, 1);
    // Stays empty until _syncPc puts a footer in, and gets a new one on each sync.
    _footerSlot = new QVBoxLayout;
    _footerSlot->setContentsMargins(0, 0, 0, 0);
    in->addLayout(_footerSlot);
    col->addWidget(new Panel(inside), 1);
    return page;
}

// Watches two objects: the table's viewport for taps, and the phone page for resizes. The pointer
// checks matter because events can arrive while the constructor has built one layout and not yet
// the other.
bool ProductsScreen::eventFilter(QObject* o, QEvent* e) {
    if (_table && o == _table->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QModelIndex i = _table->indexAt(m->position().toPoint());
        if (m->button() == Qt::LeftButton && i.isValid()) _tapTable(i.row(), m->position().toPoint());
        // The release is passed on, so the list view still does its own handling of it.
        return false;
    }
    if (o == _phone && e->type() == QEvent::Resize && _fab) {
        const QSize s = _fab->sizeHint();
        // Keeps the button 16 pixels from the right and bottom edges: on a page of 400 by 700 a 56
        // pixel button goes to x = 328, y = 628. It is raised again so that it stays above the
        // list.
        _fab->setGeometry(_phone->width() - s.width() - 16, _phone->height() - s.height() - 16, s.width(), s.height());
        _fab->raise();
    }
    return ui::View::eventFilter(o, e);
}

// Brings the visible layout in line with the state; the hidden one is left stale until a refresh
// finds the width has changed. _pc is set first because shownRows and _open choose by it.
void ProductsScreen::refresh() {
    _pc = isPc(this);
    const bool edit = canEdit();
    const bool storeEmpty = Store::instance().items().isEmpty();
    // An empty store and a filter that matches nothing get different words.
    const QString empty = kestrova::tr(storeEmpty ? "no_products" : "not_found");
    if (!_pc) {
        _stack->setCurrentWidget(_phone);
        _chips->setSelected(int(_filter));
        _phoneModel->setRows(rows());
        _phoneEmpty->setText(empty);
        // The list's parent is the stacked widget it was added to in _buildPhone. This cast
        // depends on that, so wrapping the list in another widget would break it.
        auto* body = static_cast<QStackedWidget*>(_phoneList->parentWidget());
        body->setCurrentWidget(_phoneModel->rows().isEmpty() ? static_cast<QWidget*>(_phoneEmpty) : _phoneList);
        _phoneList->viewport()->setCursor(edit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        _fab->setVisible(edit);
        return;
    }
    _stack->setCurrentWidget(_desk);
    // Statuses are fetched the first time the desktop layout is shown. _loadStatus raises the flag
    // before it waits, so the refresh it makes on finishing does not start another load.
    if (!_statusRequested) spawn(_loadStatus(), QStringLiteral("product statuses"));
    _syncPc();
    (void)empty;
}

// Writes the whole desktop state into the widgets, from the filters to the footer. It reads the
// state and changes none of it except _pages, so it can run after any change.
void ProductsScreen::_syncPc() {
    const bool edit = canEdit();
    const QList<ProductRow> all = desktopRows();
    // Categories of the whole catalog, in plain character-code order.
    QStringList categories;
    // Taken from the store and not from the filtered rows, so choosing one category does not
    // remove the others from the menu. Items without a category add no entry.
    for (const Item& item : Store::instance().items())
        if (!item.category.isEmpty() && !categories.contains(item.category)) categories << item.category;
    std::sort(categories.begin(), categories.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    QList<DropdownItem> catItems{{QVariant(), kestrova::tr("all")}};
    for (const QString& c : categories) catItems.append({c, c});
    _categoryBox->setItems(catItems);
    _categoryBox->setLabel(kestrova::tr("sk_category_is").replace("{v}", _category ? *_category : kestrova::tr("all")));
    _stockBox->setLabel(kestrova::tr("sk_stock_is").replace("{v}", kestrova::tr(stockFilterLabel(_filter))));
    _statusBox->setLabel(kestrova::tr("sk_status_is").replace("{v}", !_status ? kestrova::tr("all")
                                                                     : *_status ? kestrova::tr("sk_active")
                                                                                : kestrova::tr("sk_hidden")));
    _viewSwitch->setGrid(_grid);
    _createButton->setVisible(edit);

    QList<ProductRow> shown;
    if (_grid) {
        _pages = 1;
        shown = all;
    } else {
        // Division rounded up: 101 rows give (101 + 49) / 50 = 3 pages, and 100 give 2. No rows
        // give 0, which the clamp lifts to 1 so that the page range below stays valid.
        _pages = std::clamp(int((all.size() + pageSize - 1) / pageSize), 1, 1000);
        // Pages count from 0. _page is clamped when read and not corrected: with _page at 4 and 3
        // pages left, index 2 is shown, and page 4 returns if the rows do.
        shown = pageOf(all, std::clamp(_page, 0, _pages - 1), pageSize);
    }
    const int page = _grid ? 0 : std::clamp(_page, 0, _pages - 1);
    // The end columns follow the widest values of the rows shown, in the head and the rows alike.
    const QList<Col> cols = productTableCols(shown, edit);
    // The head and the delegate must get the same columns, or labels and cells no longer line up.
    // _tapTable also reads the delegate's columns to find what was tapped.
    static_cast<HeadRow*>(_head)->setCols(cols);
    auto* delegate = static_cast<ProductTableDelegate*>(_table->itemDelegate());
    delegate->setCanEdit(edit);
    delegate->setCols(cols);
    _deskModel->setRows(shown);
    _table->viewport()->setCursor(edit ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _tiles->viewport()->setCursor(edit ? Qt::PointingHandCursor : Qt::ArrowCursor);

    _bulkSlot->setVisible(edit);
    _bulkBar->setVisible(edit && !_selected.isEmpty());
    // Counts the whole selection, including products on other pages or outside the current filter;
    // the bulk buttons act on those too.
    _bulkLabel->setText(kestrova::tr("sk_selected_n").replace("{n}", QString::number(_selected.size())));
    _head->setVisible(!_grid);
    const QStringList pageIds = productIdsOf(shown);
    // Ticked when no product on the page is left out. Starting from false for an empty page keeps
    // the box from showing a tick over no rows.
    bool allTicked = !pageIds.isEmpty();
    for (const QString& id : pageIds) allTicked = allTicked && _selected.contains(id);
    _headCheck->setChecked(allTicked);
    _headCheck->setVisible(edit);

    _deskEmpty->setText(kestrova::tr(Store::instance().items().isEmpty() ? "no_products" : "not_found"));
    // The cast gives both branches one pointer type, as a label and a list view have only QWidget
    // in common here.
    _body->setCurrentWidget(all.isEmpty() ? static_cast<QWidget*>(_deskEmpty) : _grid ? _tiles : _table);

    // The old footer may be the one whose button led here through setPage, so deleting it at once
    // would destroy an object still handling its click. It is hidden first so that two footers do
    // not show until the event loop removes it.
    if (_footer) {
        _footer->hide();
        _footer->deleteLater();
    }
    _footer = new PagerFooter(kestrova::tr("sk_products_count").replace("{n}", QString::number(all.size())), page, _pages,
                              [this](int p) { setPage(p); });
    _footer->setObjectName(QStringLiteral("productsFooter"));
    _footerSlot->addWidget(_footer);
}

} // namespace kestrova
