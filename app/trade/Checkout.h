#pragma once

// The checkout of the till: the till's cart becomes a stored sale. It checks the cart, asks the
// payment sheet for the payments, assembles the ready bouquets of bouquet lines on the service,
// puts the sale into Store's outbox, prints the receipt when automatic printing is on and shows the
// completed sale. It also hands the cart to the orders section's order form (through its door).

#include "core/ApiException.h"
#include "core/Store.h"
#include "trade/Cart.h"
#include "shell/Doors.h"
#include "trade/ReceiptData.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

// Runs for one till screen: `till` is the screen, the context of every sheet, toast and page, and
// what "still shown" refers to. The screen owns the checkout.
class Checkout {
public:
    explicit Checkout(QWidget* till);

    // A checkout is between the payment sheet's answer and the stored sale (or its failure). The
    // sale stored is the cart as it was when the sheet was accepted; meanwhile the till's cart is
    // locked, and a change of session or shop, or of the cart's total, stops the sale unstored.
    bool paying() const { return _paying; }
    // Told whenever `paying` changes, so the till can show its pay button busy.
    std::function<void()> onPayingChanged;
    // Runs when the completed sale's view has closed: the till puts the focus back into its search.
    std::function<void()> onSaleShown;

    // The checkout with a preferred payment method type ("cash", "card", "qr") or none. Completes
    // when the checkout has ended, whichever way.
    QCoro::Task<> pay(std::optional<QString> prefer);
    // An order from the cart through the order form; completes when the form has closed.
    QCoro::Task<> order();

    // The receipt of the till's cart (or of `cart`) as it stands, paid with these payment entries.
    static ReceiptData receiptFor(const QJsonArray& payments);
    static ReceiptData receiptFor(const Cart& cart, const QJsonArray& payments);

private:
    // The text of a failed bouquet assembly for the lines of `cart`.
    static QString _bouquetError(const ApiException& error, const Cart& cart);
    // Prints the receipt when automatic printing is on and a printer is set; a printer failure
    // becomes an error toast while `context` is still shown.
    static QCoro::Task<> _autoPrint(ReceiptData receipt, QPointer<QWidget> context);
    // The bouquet lines' listings with their quantities summed, in order of first occurrence.
    static QList<Store::BouquetPair> _bouquetPairs(const Cart& cart);

    void _setPaying(bool on);

    QPointer<QWidget> _till;
    bool _paying = false;
};

} // namespace kestrova
