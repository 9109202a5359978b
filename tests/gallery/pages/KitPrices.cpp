// The converted price line as the customer list, the customer card and the purchase form show it:
// the shop's currency colours, a currency without a colour, no rates at all, and right to left.

#include "Gallery.h"

#include <core/CurrencyRates.h>
#include <shell/kit/ConvertedPrice.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Replaces the shared rates with three fixed ones, so the lines do not depend on a server. The
// rates are strings, as decimal text. RUB has a null colour, which makes it the currency without
// one.
void _rates() {
    CurrencyRates::setForTests(
        QJsonArray{QJsonObject{{"code", "USD"}, {"rateToUzs", "12650.00"}}, QJsonObject{{"code", "EUR"}, {"rateToUzs", "14385.70"}},
                   QJsonObject{{"code", "RUB"}, {"rateToUzs", "160.42"}}},
        QJsonObject{{"USD", QJsonObject{{"code", "USD"}, {"precision", 2}, {"symbol", "$"}}},
                    {"EUR", QJsonObject{{"code", "EUR"}, {"precision", 2}, {"symbol", "€"}}},
                    {"RUB", QJsonObject{{"code", "RUB"}, {"precision", 2}, {"symbol", "₽"}}}},
        QJsonObject{{"USD", "#22c55e"}, {"EUR", "#3b82f6"}, {"RUB", QJsonValue()}});
}

// Sets the rates on each call because the "no rates" cell clears them for the whole program; the
// result then does not depend on the order of the cells. At 12650.00 to the dollar, 1265000 comes
// to 100.00 USD.
QWidget* _price(double amount, qreal size, Qt::Alignment align, bool rtl = false) {
    _rates();
    auto* p = new ConvertedPrice(amount, size, align);
    if (rtl) p->setLayoutDirection(Qt::RightToLeft);
    p->setMinimumWidth(260);
    return p;
}

const Registration _reg(Board{"kit-prices", {
    Section{"converted price", {
        Cell{"purchase form: 14, start", [] { return _price(1265000, 14, Qt::AlignLeading); }},
        Cell{"customer row: 11, end", [] { return _price(4380000, 11, Qt::AlignTrailing); }},
        Cell{"customer card: 11, start", [] { return _price(99000, 11, Qt::AlignLeading); }},
        Cell{"large amount wraps between currencies", [] {
            // _price() asks for at least 260. The fixed width replaces that with 220, too narrow
            // for the long amounts on one line.
            auto* p = _price(987654321, 14, Qt::AlignLeading);
            p->setMinimumWidth(0);
            p->setFixedWidth(220);
            return p;
        }},
        Cell{"right to left, start", [] { return _price(1265000, 14, Qt::AlignLeading, true); }},
        Cell{"no rates: takes no room", [] {
            // Clears the rates before the line is built, since an earlier cell has usually set
            // them.
            CurrencyRates::setForTests({}, {}, {});
            return new ConvertedPrice(1265000, 14);
        }},
    }},
}});

} // namespace
