#pragma once

// The point-of-sale screen of the tab "till": the till's cart, the catalog search and the receipt,
// the checkout keys F1 (cash), F2 (card), F3 (QR) and F12, the variant validation 600 ms after the
// cart's last change, and the refresh of the till data every 30 seconds while it is open.
//
// The screen's state (this class) is kept apart from its layout (TillLayout in TillScreen.cpp),
// which only shows the state and calls back into it.

#include "core/Item.h"
#include "till/Cart.h"
#include "till/Checkout.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;

namespace kestrova {

namespace tillscreen {
inline constexpr int refreshIntervalMs = 30000;
inline constexpr int validationDelayMs = 600;
} // namespace tillscreen

class TillLayout;

class TillScreen : public QWidget {
public:
    explicit TillScreen(QWidget* parent = nullptr);
    ~TillScreen() override;

    Checkout& checkout() { return *_checkout; }
    bool paying() const { return _checkout->paying(); }

    // The search: its text, the chosen category, and the items they select from Store.
    const QString& query() const { return _query; }
    const std::optional<QString>& category() const { return _category; }
    void setQuery(const QString& query);
    void setCategory(const std::optional<QString>& category);
    QList<Item> items() const;
    // The distinct categories of Store's items, sorted.
    QStringList categories() const;
    // Enter in the search field: an exact barcode or SKU, else the one item the search selects, goes
    // into the cart; then the field is emptied and keeps the focus.
    void submit(const QString& text);
    void addItem(const Item& item);
    void focusSearch();

    // The showcase of bouquet listings; a chosen one joins the cart as a bouquet line.
    void _pickBouquet();
    // A line change dropped pinned group prices: offer to put them back.
    void _onPinsDropped(const GroupAmounts& dropped);

    bool validationPending() const { return _validation.isActive(); }
    bool refreshing() const { return _refresh.isActive(); }

private:
    void _start();
    void _scheduleValidation();
    void _validate();
    void _refreshData();
    void _pay(std::optional<QString> prefer);
    void _order();

    friend class TillLayout;
    std::unique_ptr<Checkout> _checkout;
    QString _query;
    std::optional<QString> _category;
    QTimer _refresh;
    QTimer _validation;
    TillLayout* _layout = nullptr;
};

} // namespace kestrova
