/*
 * Asks the cashier for a value or a confirmation and writes the answer into the cart. The editing
 * flows share one shape: check both pointers, open a dialog that starts from the cart's present
 * value, wait, then change the cart if there is an answer and the cart still exists. A dismissed
 * dialog therefore changes nothing. The discount has a dialog of its own, whose text is read as a
 * percentage or as money depending on the chosen mode. Parking and the held receipts are passed on
 * to holdDialog and showHeld.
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

namespace {

// ---- the discount dialog ----

QCoro::Task<std::optional<ReceiptDiscount>> _discountDialog(QWidget* context, bool startPercent,
                                                            QString startText) {
    // The start values are captured by copy, because the dialog is built and used after the
    // caller's own values may be gone.
    auto pending = ui::showDialog(context, [startPercent, startText]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        auto* mode = new ui::SegmentedButton;
        mode->setObjectName(QStringLiteral("discountMode"));
        mode->setShowSelectedIcon(false);
        // The segment values are the isPercent flag itself: true for percent, false for the
        // currency. The answer map reads them back as a bool.
        mode->addSegment(true, QStringLiteral("%"));
        mode->addSegment(false, Session::instance().currency());
        mode->setSelected(startPercent);
        col->addWidget(mode);
        auto* field = new ui::TextField;
        field->setObjectName(QStringLiteral("discountField"));
        QLineEdit* edit = field->lineEdit();
        // Digits with one decimal point or comma: a percentage may be fractional.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9 ]{0,15}([.,][0-9]{0,4})?")), field));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setText(startText);
        col->addWidget(field);
        // Connected after the start mode has been set, so presetting it does not empty the field.
        // A later switch does: a 10 typed as percent must not turn into 10 of the currency.
        QObject::connect(mode, &ui::SegmentedButton::selectionChanged, field, [field] {
            field->setText({});
            field->lineEdit()->setFocus(Qt::OtherFocusReason);
        });

        auto* reset = new ui::TextButton(kestrova::tr("fl_reset"));
        reset->setObjectName(QStringLiteral("discountReset"));
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("discountCancel"));
        auto* ok = new ui::FilledButton(kestrova::tr("ok"));
        ok->setObjectName(QStringLiteral("discountOk"));
        auto* dialog = new ui::AlertDialog(kestrova::tr("discount"), content, {reset, cancel, ok});
        dialog->setObjectName(QStringLiteral("discountDialog"));
        dialog->setMinimumWidth(320);
        // The route is looked up on the click, since the dialog is not part of one while it is
        // being built.
        auto close = [dialog](const QVariant& v) {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(v);
        };
        // The mode is read when the answer is made, so it is the one chosen at that moment and not
        // the one the dialog opened with.
        auto answer = [mode](double value) {
            return QVariantMap{{QStringLiteral("value"), value},
                               {QStringLiteral("isPercent"), mode->selected().toBool()}};
        };
        // Reset is an answer, unlike cancel: it carries the value 0, which editDiscount writes
        // into the cart.
        QObject::connect(reset, &QPushButton::clicked, dialog, [close, answer] { close(answer(0)); });
        QObject::connect(cancel, &QPushButton::clicked, dialog, [close] { close({}); });
        // The text is parsed on confirming, under the current mode. An empty field has no number
        // and gives 0, the same answer as reset.
        QObject::connect(ok, &QPushButton::clicked, dialog, [close, answer, field, mode] {
            close(answer(parseDiscountInput(field->text(), mode->selected().toBool())));
        });
        ui::focusWhenShown(edit);
        return dialog;
    });
    const QVariant closedWith = co_await std::move(pending);
    std::optional<ReceiptDiscount> result;
    // Cancel closes with an invalid value, which leaves the result empty. A discount of 0 arrives
    // as a valid map, so the two stay distinct.
    if (closedWith.isValid()) {
        const QVariantMap m = closedWith.toMap();
        result = ReceiptDiscount{m.value(QStringLiteral("value")).toDouble(),
                                 m.value(QStringLiteral("isPercent")).toBool()};
    }
    co_return result;
}

} // namespace

double parseDiscountInput(const QString& text, bool isPercent) {
    // Text that is no number gives 0. Percentages are held to 0 to 100, so 150 becomes 100; money
    // has no such cap here.
    if (isPercent) return std::clamp(parseQtyInput(text).value_or(0), 0.0, 100.0);
    return double(parseMoneyInput(text).value_or(0));
}

QCoro::Task<std::optional<ReceiptDiscount>> askDiscount(QWidget* context, const Cart& cart) {
    // Read now: the dialog's start depends on the cart as it is when the dialog opens.
    const bool has = cart.discountInput() > 0;
    // This is a plain function, not a coroutine, so the cart reference is done with before the
    // task is returned; the dialog works on copies. Without a discount it opens in percent with an
    // empty field. A discount of 10 percent opens in percent with 10 filled in.
    return _discountDialog(context, has ? cart.discountIsPercent() : true,
                           has ? formatQty(cart.discountInput()) : QString());
}

namespace receiptparts {

// ---- dialogs and the cart operations that follow them ----

QCoro::Task<> editLinePrice(QPointer<QWidget> context, QPointer<Cart> cart, CartLinePtr line) {
    if (!context || !cart) co_return;
    auto asking = askAmount(context, kestrova::tr("price"), line->unitPrice);
    const std::optional<qint64> answer = co_await std::move(asking);
    // The optional is tested, not the number, so a confirmed price of 0 is set as well. The answer
    // is a whole number.
    if (answer && cart) cart->setUnitPrice(line, double(*answer));
}

QCoro::Task<> renameGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    auto asking = askText(context, kestrova::tr("fl_rename_group"), label);
    const std::optional<QString> answer = co_await std::move(asking);
    // The group is addressed by the label it had when the dialog opened.
    if (answer && cart) cart->renameGroup(label, *answer);
}

QCoro::Task<> duplicateGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    QString question = kestrova::tr("fl_duplicate_group_q");
    question.replace(QStringLiteral("{label}"), label);
    auto asking = askConfirm(context, kestrova::tr("fl_duplicate_group"), question);
    const bool yes = co_await std::move(asking);
    // The suffix for the copy is translated here and handed to the cart as text.
    if (yes && cart) cart->duplicateGroup(label, kestrova::tr("fl_copy_suffix"));
}

QCoro::Task<> deleteGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    int lines = 0;
    // The count is taken for the question's wording; the deletion itself goes by label.
    for (const CartLinePtr& line : cart->lines())
        if (line->group == label) ++lines;
    QString question = kestrova::tr("fl_delete_group_q");
    question.replace(QStringLiteral("{label}"), label).replace(QStringLiteral("{n}"), QString::number(lines));
    auto asking = askConfirm(context, kestrova::tr("fl_delete_group"), question);
    const bool yes = co_await std::move(asking);
    if (yes && cart) cart->deleteGroup(label);
}

QCoro::Task<> editGroupPrice(QPointer<QWidget> context, QPointer<Cart> cart, QString label) {
    if (!context || !cart) co_return;
    const double raw = cart->rawGroupSums().value(label).value_or(0);
    // A pinned price is offered before the sum of the lines. A label without a sum counts as 0.
    const double start = cart->groupPrices().value(label).value_or(raw);
    auto asking = askAmount(context, kestrova::tr("price") + QStringLiteral(": ") + label, start);
    const std::optional<qint64> answer = co_await std::move(asking);
    if (!answer || !cart) co_return;
    // The raw sum typed back unpins the group.
    const double now = cart->rawGroupSums().value(label).value_or(0);
    std::optional<double> value = double(*answer);
    // The comparison uses the sum as it is after the dialog, because lines may have changed
    // meanwhile. With a sum of 50000 and a pinned 45000, typing 50000 passes an empty value and
    // typing 48000 pins 48000.
    if (*value == now) value.reset();
    cart->setGroupPrice(label, value);
}

QCoro::Task<> editBase(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    // Starts from a base set by hand if there is one, else from the subtotal. Confirming the
    // subtotal unchanged still sets it as the custom total.
    auto asking =
        askAmount(context, kestrova::tr("fl_price_base"), cart->customTotal().value_or(cart->subtotal()));
    const std::optional<qint64> answer = co_await std::move(asking);
    if (answer && cart) cart->setCustomTotal(double(*answer));
}

QCoro::Task<> editDiscount(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    auto asking = askDiscount(context, *cart);
    const std::optional<ReceiptDiscount> answer = co_await std::move(asking);
    // Value and mode are set together, as the number means nothing without its mode.
    if (answer && cart) cart->setDiscount(answer->value, answer->isPercent);
}

QCoro::Task<> editFinalTotal(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    // A final total already set by hand is offered first, else the computed one. Confirming stores
    // the shown amount as the final total even if it was not changed.
    auto asking =
        askAmount(context, kestrova::tr("total"), cart->finalTotal().value_or(cart->computedTotal()));
    const std::optional<qint64> answer = co_await std::move(asking);
    if (answer && cart) cart->setFinalTotal(double(*answer));
}

QCoro::Task<> parkFlow(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    // holdDialog takes a reference, so the check above must come before the dereference. It
    // follows the cart with a pointer of its own from there on, and locking and emptying are
    // handled there.
    auto holding = holdDialog(context, *cart);
    co_await std::move(holding);
}

QCoro::Task<> heldFlow(QPointer<QWidget> context, QPointer<Cart> cart) {
    if (!context || !cart) co_return;
    // showHeld likewise keeps its own pointer to the cart while the receipts are open, so nothing
    // has to be checked or written here afterwards.
    auto showing = showHeld(context, *cart);
    co_await std::move(showing);
}

} // namespace receiptparts

} // namespace kestrova
