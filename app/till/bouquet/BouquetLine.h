#pragma once

// A bouquet line of the receipt: the number of bouquets and their price, and the composition that
// opens under it, where stem quantities and prices change and stems are added from the catalog.
// Every stem change prices the bouquet at the sum of its stems; the line keeps stems lowered to 0
// (hidden), so that their removal can be undone and reported with the sale.

#include "trade/CartLine.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kestrova {

class Cart;

class BouquetLine : public QWidget {
public:
    BouquetLine(Cart& cart, CartLinePtr line, QWidget* parent = nullptr);

    const CartLinePtr& line() const { return _line; }
    bool expanded() const { return _expanded; }
    void setExpanded(bool on);
    // Shows the line as the cart holds it now; the composition stays open or closed.
    void refresh();

    // The stems shown: those with a quantity above 0, by their index in the line's parts.
    static QList<qsizetype> visibleStems(const CartLine& line);

private:
    QWidget* _head();
    QWidget* _stem(qsizetype index);

    QPointer<Cart> _cart;
    CartLinePtr _line;
    bool _expanded = false;
    QVBoxLayout* _column = nullptr;
};

} // namespace kestrova
