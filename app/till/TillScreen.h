#pragma once

// The point-of-sale screen of the tab "till": the shift bar on top while the shop works with
// shifts and none is open; from a window width of 900 the catalog pane beside the 400-pixel
// receipt panel, below it the catalog alone with a bottom bar that opens the receipt as a page.
// It binds the checkout keys F1 (cash), F2 (card), F3 (QR) and F12, validates the cart's variants
// 600 ms after the cart's last change, and refreshes the till data and the held sales every 30
// seconds while it is open.

#include "core/Item.h"
#include "core/PollStagger.h"
#include "till/catalog/TillSearch.h"
#include "trade/Cart.h"
#include "trade/Checkout.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QStackedLayout;

namespace kestrova {

namespace tillscreen {
inline constexpr int refreshIntervalMs = 30000;
inline constexpr int validationDelayMs = 600;
// From this window width the receipt stands beside the catalog.
inline constexpr int wideWidth = 900;
inline constexpr int receiptPageMaxWidth = 840;
} // namespace tillscreen

class CatalogPane;
class ReceiptPanel;
class ShiftBar;

namespace ui {
class Breakpoints;
class Label;
} // namespace ui

class TillScreen : public QWidget {
public:
    explicit TillScreen(QWidget* parent = nullptr);
    ~TillScreen() override;

    Checkout& checkout() { return *_checkout; }
    bool paying() const { return _checkout->paying(); }

    // The search: its text, the chosen category, and the items they select from Store.
    const QString& query() const { return _search.query(); }
    const std::optional<QString>& category() const { return _search.category(); }
    void setQuery(const QString& query);
    void setCategory(const std::optional<QString>& category);
    QList<Item> items() const;
    // The distinct categories of Store's items, sorted.
    QStringList categories() const;
    // Enter in the search field: an exact barcode or SKU, else the one item the search selects, goes
    // into the cart, else the service is asked for the code; the field is emptied and keeps the focus.
    void submit(const QString& text);
    void addItem(const Item& item);
    void focusSearch();

    bool validationPending() const { return _validation.isActive(); }
    bool refreshing() const { return _refresh.isActive(); }

    // The layout in use: the receipt beside the catalog, or the bottom bar.
    bool wide() const;
    CatalogPane* catalog() const { return _catalog; }
    ReceiptPanel* receipt() const { return _receipt; }
    // Pushes the receipt as a page of its own (narrow windows).
    void openReceipt();

private:
    // The showcase of bouquet listings; a chosen one joins the cart as a bouquet line.
    void _pickBouquet();
    // A line change dropped pinned group prices: offer to put them back.
    void _onPinsDropped(const GroupAmounts& dropped);

    void _start();
    void _scheduleValidation();
    void _validate();
    void _refreshData();
    void _pay(std::optional<QString> prefer);
    void _order();
    void _refreshCatalog();
    void _refreshBar();
    void _arrange();
    void _reclaimFocus();

    std::unique_ptr<Checkout> _checkout;
    TillSearch _search;
    QTimer _refresh;
    PollStagger _refreshStagger; // the 30-second refresh keeps clear of the store's sync
    QTimer _validation;
    ui::Breakpoints* _points = nullptr;
    ShiftBar* _shiftBar = nullptr;
    CatalogPane* _catalog = nullptr;
    QWidget* _receiptSide = nullptr;
    ReceiptPanel* _receipt = nullptr;
    QWidget* _bottomBar = nullptr;
    ui::Label* _barCount = nullptr;
    ui::Label* _barTotal = nullptr;
};

} // namespace kestrova
