#pragma once

// The products tab: the shop's sellable items with price, stock, reservations and whether their
// product is shown, filtered by search text, stock, category and status. Below the desktop width
// a phone list with search and stock chips; from it a toolbar over a paged table or a grid of
// tiles, with bulk showing and hiding. Rows are painted by delegates over one model, so a shop
// with thousands of variants costs no widget per row. Rows open the product editor.

#include "catalog/products/ProductRows.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class QLabel;
class QListView;
class QStackedLayout;
class QStackedWidget;
class QVBoxLayout;

namespace kestrova {

class FilterChips;
class ToolbarDropdown;
class ToolbarSearch;
class ViewSwitch;

namespace ui {
class CheckBox;
class IconButton;
} // namespace ui

class ProductsScreen : public ui::View {
public:
    static constexpr int pageSize = 50;

    explicit ProductsScreen(QWidget* parent = nullptr);

    // State, for the views of the gallery and the tests.
    QString query() const { return _query; }
    StockFilter filter() const { return _filter; }
    std::optional<QString> category() const { return _category; }
    std::optional<bool> status() const { return _status; }
    bool grid() const { return _grid; }
    int page() const { return _page; }
    int pages() const { return _pages; }
    // The ticked products in the order they were ticked.
    const QStringList& selected() const { return _selected; }
    bool isActive(const QString& productId) const { return _statuses.value(productId, true); }
    bool canEdit() const;
    bool desktop() const { return _pc; }

    // The rows of both layouts (search and stock filter), and those the desktop shows in all
    // (category and status too) and on the current page.
    QList<ProductRow> rows() const;
    QList<ProductRow> desktopRows() const;
    const QList<ProductRow>& shownRows() const;

    void setQuery(const QString& text);
    void setFilter(StockFilter filter);
    void setCategory(std::optional<QString> category);
    void setStatus(std::optional<bool> status);
    void setGrid(bool grid);
    void setPage(int page);
    // Ticks or clears a product; a new tick goes to the end of the selection.
    void tick(const QString& productId, bool on);
    void tickPage(bool on);
    void clearSelection();

    // Shows or hides products on the service, one request after another in the given order.
    QCoro::Task<> setActive(QStringList productIds, bool active);
    // Opens the product editor; an empty id creates a product.
    void open(const QString& productId);

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QCoro::Task<> _loadStatus();
    QCoro::Task<> _open(QString productId);
    QWidget* _buildPhone();
    QWidget* _buildPc();
    void _syncPc();
    void _tapTable(int row, const QPoint& pos);

    QString _query;
    StockFilter _filter = StockFilter::all;
    std::optional<QString> _category;
    std::optional<bool> _status;
    bool _grid = false;
    int _page = 0;
    int _pages = 1;
    QStringList _selected;
    QHash<QString, bool> _statuses;
    bool _statusRequested = false;
    bool _pc = false;

    QStackedLayout* _stack = nullptr;
    // Phone.
    QWidget* _phone = nullptr;
    FilterChips* _chips = nullptr;
    QListView* _phoneList = nullptr;
    QLabel* _phoneEmpty = nullptr;
    ProductRowsModel* _phoneModel = nullptr;
    QWidget* _fab = nullptr;
    // Desktop.
    QWidget* _desk = nullptr;
    ToolbarSearch* _search = nullptr;
    ToolbarDropdown* _categoryBox = nullptr;
    ToolbarDropdown* _stockBox = nullptr;
    ToolbarDropdown* _statusBox = nullptr;
    ViewSwitch* _viewSwitch = nullptr;
    QWidget* _createButton = nullptr;
    QWidget* _bulkBar = nullptr;
    QWidget* _bulkSlot = nullptr; // keeps the bar's 48 pixels while it is hidden
    QLabel* _bulkLabel = nullptr;
    QWidget* _head = nullptr;
    ui::CheckBox* _headCheck = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _deskEmpty = nullptr;
    QListView* _table = nullptr;
    QListView* _tiles = nullptr;
    ProductRowsModel* _deskModel = nullptr;
    QVBoxLayout* _footerSlot = nullptr;
    QWidget* _footer = nullptr;
};

} // namespace kestrova
