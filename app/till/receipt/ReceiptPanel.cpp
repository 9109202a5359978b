/*
 * Builds the till's sale panel once and then refreshes its changing parts. The constructor makes
 * the fixed frame, from the header down to the pay and order buttons. Signals from the cart,
 * TillData and HeldSales lead to rebuild(), which updates the buttons and then fills the list and
 * the bottom block anew. The _compact flag decides which of those two holds the totals, so a
 * change of it must refresh both. Dialogs and the menu run as spawned coroutines that carry
 * QPointers, because the panel or the cart can go away while they wait.
 */
#include "till/receipt/ReceiptPanel.h"
#include "till/receipt/ReceiptParts.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "till/HeldSales.h"
#include "till/bouquet/BouquetLine.h"
#include "till/customer/CustomerPicker.h"
#include "till/held/HeldViews.h"
#include "trade/Cart.h"
#include "trade/Checkout.h"
#include "trade/TillData.h"
#include "trade/TillDialogs.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/Responsive.h"
#include "ui/ToastArea.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- ReceiptPanel ----

bool ReceiptPanel::holdOn() {
    // A missing key, null, the number 0 or the text "false" is not a bool, so the result is true
    // and holding stays on offer.
    const QJsonValue v = Store::instance().orgSettings().value(QStringLiteral("posShowHold"));
    return !(v.isBool() && !v.toBool());
}

// Later refreshes only change the state of these widgets or replace what is inside _list and
// _bottomColumn. The handlers argument has been moved from by the time the body runs, so the code
// below must read _handlers. The cart is not owned, and _cart becomes null when it is destroyed.
ReceiptPanel::ReceiptPanel(Cart& cart, Handlers handlers, bool busy, QWidget* parent)
    : QWidget(parent), _cart(&cart), _handlers(std::move(handlers)), _busy(busy) {
    setObjectName(QStringLiteral("receiptPanel"));
    const ThemeColors& c = theme().colors;
    // A white column, in the card beside the catalog and as a page of its own.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, c.surface);
    setPalette(background);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    // 1. Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    if (_handlers.onBack) {
        auto* back = new ui::IconButton(ui::icons::arrowBack, kestrova::tr("back"));
        back->setObjectName(QStringLiteral("receiptBack"));
        connect(back, &QAbstractButton::clicked, this, [this] {
            // Calling a local copy keeps the function object alive even if the callback leads to
            // this panel, and with it _handlers, being destroyed. The pay and order buttons do the
            // same.
            auto fn = _handlers.onBack;
            if (fn) fn();
        });
        header->addWidget(back);
    }
    auto* title = new ui::Label(kestrova::tr("receipt_title"), receiptparts::style(22, 800));
    title->setObjectName(QStringLiteral("receiptTitle"));
    title->setWordWrap(false);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    _menu = new ui::IconButton(ui::icons::moreVert);
    _menu->setObjectName(QStringLiteral("receiptMenu"));
    connect(_menu, &QAbstractButton::clicked, this, [this] { spawn(_openMenu(), QStringLiteral("receipt menu")); });
    header->addWidget(_menu);
    col->addLayout(header);

    // 2. Action row.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    const TextStyle buttonText = receiptparts::style(16, 600);
    // Both action buttons get the same height and stretch factor, so they share the row, and Clear
    // takes the whole width when Hold is hidden.
    auto receiptButton = [&](const QString& name, const QString& text, char16_t glyph) {
        auto* b = new ui::OutlinedButton(text);
        b->setObjectName(name);
        b->setGlyph(glyph);
        b->setColor(buttonText.color);
        b->setMinimumHeight(44);
        b->setFixedHeight(44);
        b->setFocusPolicy(Qt::NoFocus);
        actions->addWidget(b, 1);
        return b;
    };
    _hold = receiptButton(QStringLiteral("receiptHold"), kestrova::tr("hold_short"), ui::icons::schedule);
    connect(_hold, &QAbstractButton::clicked, this, [this] { spawn(receiptparts::parkFlow(this, _cart), QStringLiteral("hold")); });
    _clear = receiptButton(QStringLiteral("receiptClear"), kestrova::tr("clear"), ui::icons::deleteOutline);
    connect(_clear, &QAbstractButton::clicked, this, [this] {
        if (_cart) _cart->clear();
    });
    col->addLayout(actions);

    // 3. Customer row.
    auto* customerBox = new ui::Surface(ui::Radii::all(12), 0, true);
    customerBox->setObjectName(QStringLiteral("receiptCustomer"));
    auto* customerCol = new QVBoxLayout(customerBox);
    customerCol->setContentsMargins(0, 0, 0, 0);
    customerCol->addWidget(new CustomerPicker(cart));
    col->addWidget(customerBox);

    // 4. The list.
    _list = new ui::ScrollColumn;
    _list->setObjectName(QStringLiteral("receiptList"));
    _list->setSpacing(4);
    col->addWidget(_list, 1);

    // 5. Divider.
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, c.border);
    divider->setPalette(pal);
    col->addWidget(divider);

    // 6. Bottom block.
    _bottom = new QWidget;
    // A refresh empties only _bottomColumn. The pay and order buttons go into the outer column
    // instead, so they stay the same objects and merely change text and state.
    _bottom->setObjectName(QStringLiteral("receiptBottom"));
    _bottomColumn = new QVBoxLayout(_bottom);
    _bottomColumn->setContentsMargins(0, 0, 0, 0);
    _bottomColumn->setSpacing(8);
    col->addWidget(_bottom);
    _pay = new ui::FilledButton(kestrova::tr("pay"));
    _pay->setObjectName(QStringLiteral("tillPay"));
    _pay->setFixedHeight(64);
    _pay->setFocusPolicy(Qt::NoFocus);
    ui::keepClearOfToasts(_pay);
    connect(_pay, &QAbstractButton::clicked, this, [this] {
        auto fn = _handlers.onPay;
        if (fn) fn();
    });
    col->addWidget(_pay);
    _order = new ui::OutlinedButton(kestrova::tr("make_order"));
    _order->setObjectName(QStringLiteral("tillOrder"));
    _order->setFixedHeight(52);
    _order->setColor(theme().colors.accent);
    _order->setFocusPolicy(Qt::NoFocus);
    ui::keepClearOfToasts(_order);
    connect(_order, &QAbstractButton::clicked, this, [this] {
        auto fn = _handlers.onOrder;
        if (fn) fn();
    });
    col->addWidget(_order);

    _watchWidth();

    // Passing this as the context ends the connections with the panel, which matters because
    // TillData and HeldSales are shared instances that may outlive it.
    connect(&cart, &Notifier::changed, this, [this] { rebuild(); });
    connect(&TillData::instance(), &Notifier::changed, this, [this] { rebuild(); });
    connect(&HeldSales::instance(), &Notifier::changed, this, [this] { rebuild(); });
    // The first fill needs every widget above to exist, since the rebuild functions use them
    // without null checks.
    rebuild();
}

// Line thumbnails come and go with the desktop width. The panel is built before it reaches its
// window, so the width is watched again once it is shown there.
void ReceiptPanel::_watchWidth() {
    // Nothing to do while the same window is still followed. _pcWindow is a QPointer, so once its
    // window is destroyed it reads null and no longer matches.
    if (_pc && _pcWindow == window()) return;
    delete _pc;
    _pcWindow = window();
    _pc = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(_pc, &ui::Breakpoints::crossed, this, [this](int) { _rebuildList(); });
}

void ReceiptPanel::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _watchWidth();
    // Rows built before the panel reached its window may have used the wrong width class.
    // Comparing with _builtPc avoids a rebuild on every show.
    if (ui::isPc(this) != _builtPc) _rebuildList();
}

void ReceiptPanel::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    // Nothing in the list depends on _busy, so the bottom is enough.
    _rebuildBottom();
}

void ReceiptPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The comparison is strict: 639 pixels is compact, 640 is not. Only a crossing does any work,
    // which keeps ordinary resizing cheap. It then takes a full rebuild, because the totals move
    // between the list and the bottom block.
    const bool compact = height() < receiptpanel::compactHeight;
    if (compact == _compact) return;
    _compact = compact;
    rebuild();
}

void ReceiptPanel::rebuild() {
    if (!_cart) return;
    const bool has = !_cart->isEmpty();
    _hold->setVisible(holdOn());
    _hold->setEnabled(has);
    _clear->setEnabled(has);
    _refreshMenu();
    _rebuildList();
    _rebuildBottom();
}

void ReceiptPanel::_refreshMenu() {
    const int held = HeldSales::instance().count();
    _menu->setBadgeText(held > 0 ? QString::number(held) : QString());
}

QCoro::Task<> ReceiptPanel::_openMenu() {
    ui::Guard guard(this);
    // The local copy stays readable after the wait even when the panel and its _cart member are
    // gone.
    QPointer<Cart> cart = _cart;
    if (!cart) co_return;
    const int held = HeldSales::instance().count();
    QList<ui::MenuEntry> entries;
    ui::MenuEntry list;
    list.value = QStringLiteral("held");
    list.text = kestrova::tr("v3_held_receipts") + (held > 0 ? QStringLiteral(" (%1)").arg(held) : QString());
    entries << list;
    if (holdOn()) {
        ui::MenuEntry hold;
        hold.value = QStringLiteral("hold");
        hold.text = kestrova::tr("hold_short");
        // Enabled states are fixed when the entries are built and do not follow the cart while the
        // menu is open.
        hold.enabled = !cart->isEmpty();
        entries << hold;
    }
    ui::MenuEntry clear;
    clear.value = QStringLiteral("clear");
    clear.text = kestrova::tr("clear");
    clear.enabled = !cart->isEmpty();
    entries << clear;
    constexpr int width = 240;
    auto pending = ui::showMenu(_menu, ui::menuPositionBelow(_menu, width), width, entries);
    const QVariant chosen = co_await std::move(pending);
    // Either object may have been destroyed during the wait, so both are checked before the panel
    // or the cart is used again.
    if (!guard || !cart) co_return;
    const QString what = chosen.toString();
    QPointer<QWidget> self = this;
    if (what == u"held") {
        auto showing = receiptparts::heldFlow(self, cart);
        co_await std::move(showing);
    } else if (what == u"hold") {
        auto holding = receiptparts::parkFlow(self, cart);
        co_await std::move(holding);
    } else if (what == u"clear") {
        cart->clear();
    }
}

// Callers must have checked _cart, as it is dereferenced at once. The block comes back without a
// parent, and the layout it is added to takes it over. Its buttons capture QPointers by value,
// since the block may be replaced while a dialog started from it is open.
QWidget* ReceiptPanel::_totals() {
    const Cart& cart = *_cart;
    QPointer<QWidget> self = this;
    QPointer<Cart> target = _cart;
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("receiptTotals"));
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    auto* count = new ui::Label(itemsCount(cart.count()), receiptparts::style(15, 400, theme().colors.textSecondary));
    count->setObjectName(QStringLiteral("receiptCount"));
    count->setWordWrap(false);
    first->addWidget(count, 0, Qt::AlignVCenter);
    first->addStretch(1);
    // A custom total takes the place of the subtotal. With a subtotal of 120000 and a custom total
    // of 100000 the button shows 100000 and the chip 120000, and clicking the chip sets the
    // override back to nullopt.
    if (cart.customTotal())
        first->addWidget(receiptparts::resetChip(QStringLiteral("receiptBaseReset"), groupDigits(cart.subtotal()), [target] {
            if (target) target->setCustomTotal(std::nullopt);
        }));
    auto* base = new ui::TextButton(receiptparts::money(cart.customTotal().value_or(cart.subtotal())));
    base->setObjectName(QStringLiteral("receiptBase"));
    base->setColor(theme().colors.text);
    base->setFocusPolicy(Qt::NoFocus);
    connect(base, &QAbstractButton::clicked, this, [self, target] { spawn(receiptparts::editBase(self, target), QStringLiteral("price base")); });
    first->addWidget(base);
    col->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    auto* label = new ui::Label(kestrova::tr("discount"), receiptparts::style(15, 400, theme().colors.textSecondary));
    label->setWordWrap(false);
    second->addWidget(label, 0, Qt::AlignVCenter);
    second->addStretch(1);
    QString text = kestrova::tr("add");
    QColor color = theme().colors.accent;
    // With no discount the button keeps the accent-coloured "add" text. Otherwise the amount is
    // shown as a deduction, and in percent mode the entered percentage follows it, as in " (10%)"
    // for an input of 10.
    if (const double d = cart.orderDiscount(); d > 0) {
        text = formatMinusMoney(d, Session::instance().currency());
        if (cart.discountIsPercent()) text += QStringLiteral(" (") + formatQty(cart.discountInput()) + QStringLiteral("%)");
        color = theme().colors.error;
    }
    auto* discount = new ui::TextButton(text);
    discount->setObjectName(QStringLiteral("receiptDiscount"));
    discount->setColor(color);
    discount->setFocusPolicy(Qt::NoFocus);
    connect(discount, &QAbstractButton::clicked, this,
            [self, target] { spawn(receiptparts::editDiscount(self, target), QStringLiteral("order discount")); });
    second->addWidget(discount);
    col->addLayout(second);

    // This row is plain text without a button, so the personal discount can be seen but not edited
    // here. At zero the row is left out.
    if (const double personal = cart.personalDiscount(); personal > 0) {
        auto* third = new QHBoxLayout;
        auto* name = new ui::Label(kestrova::tr("fl_personal_discount") + QLatin1Char(' ') +
                                       formatQty(cart.personalPercent()) + QLatin1Char('%'),
                                   receiptparts::style(15, 400, theme().colors.textSecondary));
        name->setObjectName(QStringLiteral("receiptPersonal"));
        third->addWidget(name, 1);
        auto* amount = new ui::Label(formatMinusMoney(personal, Session::instance().currency()), receiptparts::style(15, 600, theme().colors.error));
        amount->setObjectName(QStringLiteral("receiptPersonalAmount"));
        amount->setWordWrap(false);
        third->addWidget(amount);
        third->setContentsMargins(0, 4, 12, 4);
        col->addLayout(third);
    }
    return block;
}

// Unlike the totals block, this row is part of the bottom even in compact mode or with an empty
// cart. It also needs a live _cart.
QWidget* ReceiptPanel::_totalRow() {
    const Cart& cart = *_cart;
    QPointer<QWidget> self = this;
    QPointer<Cart> target = _cart;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("receiptTotalRow"));
    auto* box = receiptparts::row(row, 8);
    auto* label = new ui::Label(kestrova::tr("total"), receiptparts::style(28, 800));
    label->setWordWrap(false);
    box->addWidget(label, 0, Qt::AlignVCenter);
    box->addStretch(1);
    // The chip sits beside the tap area, not inside it, so taking the override away does not open
    // the editor as well.
    if (cart.finalTotal())
        box->addWidget(receiptparts::resetChip(QStringLiteral("receiptTotalReset"), groupDigits(cart.computedTotal()), [target] {
                           if (target) target->setFinalTotal(std::nullopt);
                       }),
                       0, Qt::AlignVCenter);
    auto* amountArea = new TapArea;
    amountArea->setObjectName(QStringLiteral("receiptTotal"));
    // TapArea starts with a pointing hand, so an empty cart needs the arrow set back and gets no
    // tap action.
    if (cart.isEmpty()) amountArea->setCursor(Qt::ArrowCursor);
    else amountArea->setOnTap([self, target] { spawn(receiptparts::editFinalTotal(self, target), QStringLiteral("final total")); });
    auto* amountBox = receiptparts::row(amountArea, 0);
    auto* amount = new ui::FitLabel(receiptparts::money(cart.finalTotal().value_or(cart.computedTotal())),
                                    moneyStyle(30, {cart.finalTotal() ? theme().colors.accent : QColor(), 800}));
    amount->setObjectName(QStringLiteral("receiptTotalAmount"));
    amount->setAlignment(Qt::AlignTrailing);
    amountBox->addWidget(amount);
    box->addWidget(amountArea, 0, Qt::AlignVCenter);
    return row;
}

void ReceiptPanel::_rebuildBottom() {
    if (!_cart) return;
    const Cart& cart = *_cart;
    // takeAt hands over the layout item, and deleting that does not delete its widget. The widget
    // is hidden at once because deleteLater waits for the event loop, and it is deleted late
    // because a rebuild may run inside a click on a widget of this very block, such as a reset
    // chip.
    while (QLayoutItem* item = _bottomColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // In compact mode _rebuildList puts the totals into the scrolling list; adding them here too
    // would show them twice. An empty cart has none in either place.
    if (!cart.isEmpty() && !_compact) _bottomColumn->addWidget(_totals());
    _bottomColumn->addWidget(_totalRow());

    const bool has = !cart.isEmpty();
    _pay->setText(has ? kestrova::tr("pay") + QLatin1Char(' ') + receiptparts::money(cart.total()) : kestrova::tr("pay"));
    _pay->setBusy(_busy);
    // Paying needs both lines in the cart and no busy state.
    _pay->setEnabled(has && !_busy);
    // Orders are made in the orders section's form; without one the till offers none.
    _order->setVisible(hasOrderForm());
    _order->setEnabled(has);
}

} // namespace kestrova
