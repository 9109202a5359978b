#pragma once

// The till's catalog: the search field that also takes the scanner's codes, the category chips,
// the large category tiles offered before anything is chosen or typed, and the sellable items as a
// paged tile grid or as rows, each adding itself to the cart when tapped.
//
// The till screen owns the state behind it (query, category, cart) and hands the pane what to
// show with setData on every change of Store, the cart or TillData; the pane keeps only its own
// page, view mode, dismissed tiles and category looks. It owns the search field and exposes it so
// that the till can return the focus there.

#include "core/Item.h"
#include "till/catalog/ItemSelection.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLineEdit;
class QListView;
class QStackedWidget;
class QBoxLayout;

namespace kestrova::ui {
class Breakpoints;
class Label;
class TextField;
class IconButton;
class OutlinedButton;
} // namespace kestrova::ui

namespace kestrova {

class ChipStrip;
namespace catalogcells {
class PagerFooter;
}

class CatalogPane : public QWidget {
public:
    struct Handlers {
        std::function<void(const std::optional<QString>&)> onCategory; // a category, or none for all
        std::function<void(const QString&)> onQuery;                    // every change of the text
        std::function<void(const QString&)> onSubmit;                   // Enter (a scanner's too)
        std::function<void(const Item&, double)> onAdd;                 // an item and a quantity
        std::function<void()> onBouquet;                                // empty: no bouquet button
    };

    // A category's look from the service: a colour text and an image address, empty when unset.
    struct CategoryStyle {
        QString color;
        QString imageUrl;
    };

    // Window widths from this one are "wide": paged grid, view switch, bouquet button in the chips.
    static constexpr int wideWidth = 600;
    static constexpr int pageSize = 50;
    static constexpr int maxPages = 1000;

    // What the item views answer besides the title (Qt::DisplayRole).
    enum Role {
        VariantIdRole = Qt::UserRole + 1,
        PriceTextRole,   // formatMoney(price, currency)
        StockTextRole,   // "available: n" / "v3_left: n", empty without a known available stock
        ReserveTextRole, // "reserve: n", empty without a reservation
        InCartRole,      // the quantity in the cart, 0 when none
        // Category tiles
        CategoryRole, // the category name; null for the "all_products" tile
        CountRole,    // the number of items counted for the tile
        // For the painters
        AvailableRole, // the available stock, null when unknown
        ReservedRole,  // the reserved quantity
        ImageRole,     // the image address as the service stores it
        NameRole,      // the name that a thumbnail without image shows the letter of
        ColorRole,     // a category tile's fill (QColor), null for a plain tile
    };

    explicit CatalogPane(Handlers handlers, QWidget* parent = nullptr);
    ~CatalogPane() override;

    // What to show: the filtered items in store order, the category names of all items (sorted),
    // the chosen category (none: all) and the cart's quantity per variant of its plain lines. A new
    // category or another number of items brings the grid back to its first page.
    void setData(QList<Item> items, QStringList categories, std::optional<QString> category,
                 QHash<QString, double> inCart);
    // The same with the items as positions into Store's items (the till's own path: nothing is
    // copied, the models are updated in place and the pager is reused).
    void setSelection(ShownItems items, QStringList categories, std::optional<QString> category,
                      QHash<QString, double> inCart);

    QLineEdit* searchEdit() const;
    void focusSearch();

    // The pane's own state.
    int page() const { return _page; }
    int pages() const;
    bool listMode() const { return _listMode; }
    bool tilesDismissed() const { return _tilesDismissed; }
    bool wide() const;
    bool showsCategoryTiles() const;
    const QHash<QString, CategoryStyle>& categoryStyles() const { return _styles; }
    const ShownItems& items() const { return _items; }

    // Geometry of the grids from the pane's width.
    static int gridColumns(int paneWidth, bool wide);
    static int gridTileHeight(int paneWidth, bool wide);
    static int categoryColumns(int paneWidth, bool wide);
    // The colour a category tile is filled with: none unless the text is at least 7 characters;
    // the six hexadecimal digits after its first character at full opacity, else grey #9E9E9E.
    static std::optional<QColor> categoryFill(const QString& color);

    // Parts the till and the tests reach.
    QListView* gridView() const { return _grid; }
    QListView* listView() const { return _list; }
    QListView* categoryTilesView() const { return _tiles; }
    ChipStrip* chipStrip() const { return _chipStrip; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct TileData {
        std::optional<double> available;
        double reserved = 0;
        double inCart = 0;
    };
    TileData _data(const Item& item) const;
    QVariant _itemData(const Item& item, int role) const;

    void _setPage(int page);
    void _setListMode(bool on);
    void _submit();
    void _refresh();      // the body and the chips for the current state
    void _arrange();      // the parts that differ between wide and narrow windows
    void _rebuildChips();
    void _updatePager();
    void _layoutGrids();
    void _fillModels();
    void _chooseCategory(const std::optional<QString>& category, bool dismissTiles);
    QCoro::Task<> _loadStyles();

    Handlers _handlers;
    ShownItems _items;
    QStringList _categories;
    std::optional<QString> _category;
    QHash<QString, double> _inCart;
    bool _hasData = false;

    int _page = 0;
    bool _listMode = false;
    bool _tilesDismissed = false;
    QHash<QString, CategoryStyle> _styles;
    bool _focusedOnce = false;

    ui::Breakpoints* _points = nullptr;
    ui::TextField* _search = nullptr;
    QWidget* _viewSwitch = nullptr;
    QWidget* _bouquetSquare = nullptr;
    QWidget* _chipRow = nullptr;
    ChipStrip* _chipStrip = nullptr;
    QPointer<QWidget> _chipContent;
    ui::OutlinedButton* _bouquetChip = nullptr;
    QStackedWidget* _body = nullptr;
    QListView* _tiles = nullptr;
    QWidget* _gridPage = nullptr;
    QListView* _grid = nullptr;
    catalogcells::PagerFooter* _pager = nullptr;
    QWidget* _listPage = nullptr;
    QListView* _list = nullptr;
    ui::Label* _listCount = nullptr;
    ui::Label* _empty = nullptr;
    QObject* _models = nullptr; // parent of the three models
};

} // namespace kestrova
