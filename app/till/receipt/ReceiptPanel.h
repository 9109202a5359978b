#pragma once

// The till's receipt: the sale being built in a cart, with its lines under their group headers,
// the price base, the order and personal discounts, the final total, the customer, holding and
// clearing, and the pay and make-order buttons. The panel keeps no data of its own: it is rebuilt
// from the cart, TillData, HeldSales and Store's shop settings whenever one of them notifies.
//
// It does not know where it stands: beside the catalog on wide windows, or as a page of its own on
// narrow ones, where it gets a back callback.

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrova {

class Cart;
class BouquetLine;

namespace ui {
class Breakpoints;
class Button;
class FilledButton;
class IconButton;
class OutlinedButton;
class ScrollColumn;
} // namespace ui

namespace receiptpanel {
// The panel scrolls its totals with the lines when it is given less height than this.
inline constexpr int compactHeight = 640;
inline constexpr int width = 400;
} // namespace receiptpanel

// What the discount dialog answers: a percentage (0 to 100, fractions kept) or a whole amount.
struct ReceiptDiscount {
    double value = 0;
    bool isPercent = true;
    bool operator==(const ReceiptDiscount&) const = default;
};

// The discount dialog for `cart`: it opens in the cart's mode and with its value when it has a
// discount (percent otherwise); nothing when cancelled or dismissed.
QCoro::Task<std::optional<ReceiptDiscount>> _askDiscount(QWidget* context, const Cart& cart);
// The dialog's reading of a typed text in one mode: percentages through the quantity parser
// (0 when it does not parse, at most 100), amounts from their digits.
double parseDiscountInput(const QString& text, bool isPercent);

// A widget that runs `onTap` on a click on itself (not on the buttons inside it).
class TapArea : public QWidget {
public:
    explicit TapArea(std::function<void()> onTap = {}, QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    void setFill(const QColor& fill); // a background; invalid: none

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::function<void()> _onTap;
    QColor _fill;
    bool _pressed = false;
};

class ReceiptPanel : public QWidget {
public:
    struct Handlers {
        std::function<void()> onPay;
        std::function<void()> onOrder;
        std::function<void()> onBack; // empty: no back button
    };

    ReceiptPanel(Cart& cart, Handlers handlers, bool busy = false, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool busy() const { return _busy; }
    bool compact() const { return _compact; }
    // Holding is offered unless the shop setting "posShowHold" is exactly false.
    static bool holdOn();

    // Rebuilds everything from the cart and the services.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _rebuildList();
    void _rebuildBottom();
    void _refreshMenu();
    QWidget* _totals();
    QWidget* _totalRow();
    QWidget* _lineRow(int index);
    QCoro::Task<> _openMenu();

    QPointer<Cart> _cart;
    Handlers _handlers;
    bool _busy = false;
    bool _compact = false;

    void _watchWidth();
    ui::Breakpoints* _pc = nullptr;
    QPointer<QWidget> _pcWindow; // the window whose width _pc follows
    bool _builtPc = false;       // the rows were built for a desktop-wide window
    ui::IconButton* _menu = nullptr;
    ui::OutlinedButton* _hold = nullptr;
    ui::OutlinedButton* _clear = nullptr;
    ui::ScrollColumn* _list = nullptr;
    QWidget* _bottom = nullptr;
    QVBoxLayout* _bottomColumn = nullptr;
    ui::FilledButton* _pay = nullptr;
    ui::OutlinedButton* _order = nullptr;
    // Bouquet rows outlive rebuilds so that an open composition stays open.
    QHash<const void*, QPointer<BouquetLine>> _bouquets;
};

} // namespace kestrova
