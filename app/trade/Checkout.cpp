#include "trade/Checkout.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "trade/payment/PaymentSheet.h"
#include "trade/ReceiptPrinter.h"
#include "trade/payment/SaleDone.h"
#include "trade/SalePayload.h"
#include "trade/TillCart.h"
#include "trade/TillData.h"
#include "trade/TillDialogs.h"
#include "trade/TillShop.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QLineEdit> // before the payment sheet is used: it holds a QPointer<QLineEdit>
#include <QSet>

#include <cmath>

namespace kestrova {

namespace {

// The money the sheet asks for: whole units, halves away from zero, never below 0.
double _due(const Cart& cart) { return std::max(0.0, std::round(cart.total())); }

bool _hasDead(const Cart& cart, const QSet<QString>& dead) {
    for (const CartLinePtr& line : cart.lines())
        if (dead.contains(line->item.variantId)) return true;
    return false;
}

bool _hasEmptyBouquet(const Cart& cart) {
    for (const CartLinePtr& line : cart.lines()) {
        if (!line->isBouquet()) continue;
        bool stem = false;
        for (const BouquetPart& part : line->parts.value_or(QList<BouquetPart>()))
            stem = stem || part.quantity > 0;
        if (!stem) return true;
    }
    return false;
}

} // namespace

Checkout::Checkout(QWidget* till) : _till(till) {}

void Checkout::_setPaying(bool on) {
    if (_paying == on) return;
    _paying = on;
    if (onPayingChanged) onPayingChanged();
}

QCoro::Task<> Checkout::pay(std::optional<QString> prefer) {
    Session& session = Session::instance();
    Cart& cart = tillCart();
    if (session.locationId().isEmpty() || !_till) co_return;
    // Past an await, `this` lives only while the till does: the till owns its checkout.
    ui::Guard guard(_till);
    QPointer<QWidget> till = _till;
    const tillshop::Key shop = tillshop::current();

    std::optional<QJsonArray> payments;
    double due = 0;
    for (;;) {
        // A locked cart is being sold by a checkout already.
        if (cart.isEmpty() || _paying || cart.locked()) co_return;
        const QSet<QString> dead = TillData::instance().deadVariants();
        if (_hasDead(cart, dead)) {
            actionToast(till, kestrova::tr("fl_dead_in_cart"), kestrova::tr("fl_remove_dead"), [dead] {
                Cart& c = tillCart();
                const QList<CartLinePtr> lines = c.lines();
                for (const CartLinePtr& line : lines)
                    if (dead.contains(line->item.variantId)) c.setQty(line, 0);
            });
            co_return;
        }
        if (_hasEmptyBouquet(cart)) {
            toast(till, kestrova::tr("bouquet_empty"), true);
            co_return;
        }

        std::optional<double> balance;
        if (cart.customer()) {
            const QJsonValue account = cart.customer()->value("loyaltyAccount");
            if (account.isObject()) balance = asNum(account.toObject().value("balance"));
        }
        due = _due(cart);
        PaymentSheetOptions options;
        options.prefer = prefer;
        options.loyaltyCap = TillData::instance().loyaltyCap(balance.value_or(0), due);
        options.loyaltyBalance = balance;
        auto sheet = showPaymentSheet(till, due, options);
        payments = co_await std::move(sheet);
        if (!payments || !guard) co_return;
        if (!tillshop::live(shop)) {
            toast(till, kestrova::tr("sale_shop_changed"), true);
            co_return;
        }
        // The total moved while the sheet was open (a customer's full record arrived, say): these
        // payments are for another amount, so the sheet asks again.
        if (cart.isEmpty() || _due(cart) == due) break;
    }
    if (cart.isEmpty() || _paying || cart.locked()) co_return;

    // What the cashier accepted is what is stored: the lines, totals, customer and shop as they
    // stand now. The till's cart takes no change until the sale is stored or given up.
    Cart sale;
    sale.assign(cart);
    const double accepted = cart.total();
    // A total with a fraction is charged as its whole-number rounding, so that the payments add up
    // to the sale's total.
    if (sale.total() != due) sale.setFinalTotal(due);
    const QString locationId = session.locationId();
    const QString token = Api::instance().token();
    const ReceiptData receipt = receiptFor(sale, *payments);
    const QJsonObject meta = saleMeta(sale);
    const quint64 ticket = cart.lock();
    _setPaying(true);

    // Why the sale can no longer be stored as accepted, checked after every wait: another shop or
    // nobody signed in (the cart is the next shop's), or a cart that is not the one paid for.
    const auto interruption = [&cart, shop, accepted]() -> std::optional<QString> {
        if (!tillshop::live(shop)) return kestrova::tr("sale_shop_changed");
        if (cart.total() != accepted) return kestrova::tr("sale_cart_changed");
        return std::nullopt;
    };
    // The end of a checkout that stored nothing: the cart is the cashier's again.
    const auto giveUp = [this, &cart, ticket, &guard, till](const QString& message) {
        cart.unlock(ticket);
        if (!guard) return;
        _setPaying(false);
        toast(till, message, true);
    };

    Store::BouquetAssembly assembly;
    QString note;
    if (sale.hasBouquets()) {
        std::optional<ApiException> failure;
        try {
            auto assembling = Store::instance().assembleBouquets(_bouquetPairs(sale), locationId,
                                                                 [shop] { return tillshop::live(shop); });
            assembly = co_await std::move(assembling);
        } catch (const ApiException& e) {
            failure = e;
        }
        if (const std::optional<QString> why = interruption()) {
            // The ready bouquets go back to stems only with the token they were made with; once the
            // shop is left they stay assembled, which a later sale can still sell.
            giveUp(*why);
            auto undo =
                Store::disassembleBouquets(assembly.products, token, [shop] { return tillshop::live(shop); });
            co_await std::move(undo);
            co_return;
        }
        if (failure) {
            giveUp(_bouquetError(*failure, sale));
            co_return;
        }
        QStringList notes;
        for (const CartLinePtr& line : sale.lines()) {
            if (!line->isBouquet()) continue;
            notes << kestrova::tr("fl_assembled_note")
                         .replace(QStringLiteral("{name}"), line->item.name)
                         .replace(QStringLiteral("{n}"), formatQty(line->quantity));
        }
        note = notes.join('\n');
    }

    std::optional<QString> failure;
    QJsonObject payload;
    QString clientId;
    try {
        payload = sale.toPayload(locationId, *payments, note, assembly.variants);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure) {
        // Nothing has waited since the shop was last found current: the outbox entry is stamped
        // with the shop the sale was accepted in.
        try {
            auto storing = Store::instance().addSale(payload, meta);
            clientId = co_await std::move(storing);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (failure) {
        // Nothing was stored: the ready bouquets made for this sale go back to stems, and the cart
        // stays as it was so that the cashier can try again.
        giveUp(kestrova::tr("sale_save_failed") + ": " + *failure);
        auto undo =
            Store::disassembleBouquets(assembly.products, token, [shop] { return tillshop::live(shop); });
        co_await std::move(undo);
        co_return;
    }

    // Stored. The cart is emptied only while it is still this shop's: after a switch it may hold
    // the next sale already.
    cart.unlock(ticket);
    if (tillshop::live(shop)) cart.clear();
    if (guard) _setPaying(false);
    spawn(_autoPrint(receipt, till), QStringLiteral("automatic receipt print"));
    spawn(TillData::instance().refresh(), QStringLiteral("till data refresh"));
    if (!guard) co_return;
    auto done = showSaleDone(till, receipt, saleWasQueued(), clientId);
    co_await std::move(done);
    if (guard && onSaleShown) onSaleShown();
}

QCoro::Task<> Checkout::order() {
    Cart& cart = tillCart();
    if (cart.isEmpty() || !_till || !hasOrderForm()) co_return;
    // A cart being sold cannot become an order as well.
    if (cart.refuseIfLocked()) co_return;
    ui::Guard guard(_till);
    QPointer<QWidget> till = _till;
    ui::Navigator* nav = ui::Navigator::of(till);
    if (!nav) co_return;
    const OrderFormFactory form = orderForm();
    ui::Builder build = [form]() -> QWidget* { return form(tillCart()); };
    const qreal width = ui::isPc(till) ? ui::AppRoute::unlimited : 640;
    const tillshop::Key shop = tillshop::current();
    auto pushed = nav->push(new ui::AppRoute(build, width));
    const QVariant result = co_await std::move(pushed);
    // The shop being left has emptied its cart already; nothing of its order lands on the next.
    if (!tillshop::live(shop)) co_return;
    // A queued order has no number yet, but it is taken: the cart is done with all the same.
    const bool queued = isQueuedOrderResult(result);
    const QString number = queued ? QString() : result.toString();
    if (!guard || (!queued && number.isEmpty())) co_return;
    tillCart().clear();
    spawn(TillData::instance().refresh(), QStringLiteral("till data refresh"));
    toast(till, queued ? kestrova::tr("order_created") : kestrova::tr("order_created") + " №" + number);
}

ReceiptData Checkout::receiptFor(const QJsonArray& payments) { return receiptFor(tillCart(), payments); }

ReceiptData Checkout::receiptFor(const Cart& cart, const QJsonArray& payments) {
    const Session& session = Session::instance();
    ReceiptData r;
    const QString shop = session.org().value("name").toString();
    r.shopName = shop.isEmpty() ? QStringLiteral("Kestrova") : shop;
    r.date = QDateTime::currentDateTime();
    const QJsonValue cashier = session.user().value("name");
    if (cashier.isString() && !cashier.toString().isEmpty()) r.cashier = cashier.toString();
    if (cart.customer()) {
        const QJsonValue name = cart.customer()->value("name");
        if (name.isString() && !name.toString().isEmpty()) r.customer = name.toString();
    }
    for (const CartLinePtr& line : cart.lines())
        r.lines.append(ReceiptLine{line->item.title(), line->quantity, line->unitPrice, line->sum()});
    const double subtotal = cart.subtotal(), total = cart.total();
    r.subtotal = subtotal > total ? subtotal : total;
    r.discount = subtotal > total ? subtotal - total : 0;
    r.total = total;
    const QList<QJsonObject>& methods = Store::instance().paymentMethods();
    for (const QJsonValue& v : payments) {
        const QJsonObject entry = v.toObject();
        const QString methodId = idText(entry.value("paymentMethodId"));
        ReceiptPayment p;
        p.name = kestrova::tr("payment");
        for (const QJsonObject& m : methods)
            if (idText(m.value("id")) == methodId) {
                p.name = m.value("name").toString();
                break;
            }
        p.amount = asNum(entry.value("amount"));
        if (entry.contains("tenderedAmount")) p.tenderedAmount = asNum(entry.value("tenderedAmount"));
        r.payments.append(p);
    }
    return r;
}

QString Checkout::_bouquetError(const ApiException& error, const Cart& cart) {
    if (error.status() == 0) return kestrova::tr("bouquet_needs_network");
    const QJsonValue shortages = error.body().toObject().value("shortages");
    if (shortages.isArray() && !shortages.toArray().isEmpty()) {
        QStringList titles;
        for (const QJsonValue& sv : shortages.toArray()) {
            const QString variantId = idText(sv.toObject().value("variantId"));
            for (const CartLinePtr& line : cart.lines())
                for (const BouquetPart& part : line->parts.value_or(QList<BouquetPart>()))
                    if (part.variantId == variantId && !titles.contains(part.title())) titles << part.title();
        }
        return kestrova::tr("bouquet_short") + ": " + titles.join(", ");
    }
    return kestrova::tr("bouquet_short") + ": " + error.message();
}

QCoro::Task<> Checkout::_autoPrint(ReceiptData receipt, QPointer<QWidget> context) {
    ui::Guard guard(context);
    const PrinterSettings settings = co_await PrinterSettings::load();
    if (!settings.autoPrint || !settings.configured()) co_return;
    const QStringList lines = receipt.toLines(settings.width, Session::instance().currency());
    std::optional<QString> failure;
    try {
        co_await ReceiptPrinter::printLines(settings, lines);
    } catch (const PrinterException& e) {
        failure = e.message();
    }
    // The sale is stored whatever the printer did; only the cashier hears of a failure.
    if (failure && guard) toast(context, kestrova::tr("printer_error") + ": " + *failure, true);
}

QList<Store::BouquetPair> Checkout::_bouquetPairs(const Cart& cart) {
    QList<Store::BouquetPair> pairs;
    QHash<QString, double> sums;
    for (const CartLinePtr& line : cart.lines()) {
        if (!line->isBouquet()) continue;
        if (!sums.contains(*line->listingId)) pairs.append({*line->listingId, 0});
        sums[*line->listingId] += line->quantity;
    }
    for (Store::BouquetPair& pair : pairs) pair.second = int(std::lround(sums.value(pair.first)));
    return pairs;
}

} // namespace kestrova
