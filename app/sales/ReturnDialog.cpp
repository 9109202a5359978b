/*
 * Asks which goods of a sale come back, why, and by which method the money is refunded, then sends
 * the return. The ReturnDialog view keeps the choices in members; its controls write to them, and
 * refresh() turns them into stepper values, the total and the state of the buttons. build() puts
 * the view and its two buttons into the dialog frame. showReturnDialog() opens that frame and
 * passes its closing value to the caller.
 */
#include "sales/ReturnDialog.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/ReturnLines.h"
#include "sales/SaleWrite.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/View.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"

#include <QBoxLayout>
#include <QPointer>

namespace kestrova {

namespace {

// The dialog's content; the dialog frame around it holds its two buttons.
class ReturnDialog : public ui::View {
public:
    explicit ReturnDialog(QJsonObject sale);

    // The frame with title, this content and the actions.
    static QWidget* build(const QJsonObject& sale);

    // Worked out from the quantities on each call, so the total shown, the button and the check in
    // _submit() cannot disagree.
    double refund() const { return returnValue(_lines, _qty); }

protected:
    void refresh() override;

private:
    QWidget* _lineRow(const ReturnableLine& line);
    QCoro::Task<> _submit();

    // Must stay ahead of _lines and _refundMethodId, which are initialised from it.
    const QJsonObject _sale;
    // Fixed when the dialog opens: what it offers and the one client id every attempt carries,
    // so that the service keeps one return however often it is sent.
    const QList<ReturnableLine> _lines;
    const QString _clientId;
    // Keyed by order item id. Each line gets an entry of 0 in the constructor, so the dialog opens
    // with nothing to return.
    LineQuantities _qty;
    QString _reason = QStringLiteral("not_satisfied");
    std::optional<QString> _refundMethodId;
    bool _busy = false;

    // In the order of _lines; refresh() matches steppers and lines by index.
    QList<QtyStepper*> _steppers;
    ui::Label* _total = nullptr;
    // The two buttons are handed to the frame and not to this view, so they may be deleted before
    // it. These pointers then turn null, and refresh() tests them.
    QPointer<ui::TextButton> _cancel;
    QPointer<ui::FilledButton> _send;
};

ReturnDialog::ReturnDialog(QJsonObject sale)
    : _sale(std::move(sale)), _lines(returnableLines(_sale)), _clientId(newClientId()),
      _refundMethodId(defaultRefundMethod(_sale)) {
    setObjectName(QStringLiteral("returnDialog"));
    for (const ReturnableLine& line : _lines)
        _qty.insert(line.orderItemId(), 0);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* body = new SaleDialogColumn;
    box->addWidget(body);
    QVBoxLayout* column = body->column();
    for (const ReturnableLine& line : _lines)
        column->addWidget(_lineRow(line));

    auto* reason = new ui::DropdownField(kestrova::tr("return_reason"));
    reason->setObjectName(QStringLiteral("returnReason"));
    QList<std::pair<QVariant, QString>> reasons;
    for (const QString& r : returnReasons())
        reasons.append({r, kestrova::tr(returnReasonKey(r))});
    reason->setItems(reasons);
    // Shows the preset reason, so a return sent without touching this field still carries one.
    reason->setValue(_reason);
    connect(reason, &ui::DropdownField::valueChanged, this,
            [this](const QVariant& v) { _reason = v.toString(); });
    column->addSpacing(8);
    column->addWidget(reason);

    // Every method of the shop, active or not: the sale may have been paid with one since retired.
    const QList<QJsonObject>& methods = Store::instance().paymentMethods();
    if (!methods.isEmpty()) {
        auto* refundMethod = new ui::DropdownField(kestrova::tr("refund_method"));
        refundMethod->setObjectName(QStringLiteral("returnRefundMethod"));
        QList<std::pair<QVariant, QString>> items;
        for (const QJsonObject& m : methods)
            items.append({idText(m.value(QStringLiteral("id"))), idText(m.value(QStringLiteral("name")))});
        refundMethod->setItems(items);
        // A method that is not in the list shows nothing and is still sent.
        if (_refundMethodId) refundMethod->setValue(*_refundMethodId);
        // Connected after the preset value, so the sale's own method stays in _refundMethodId
        // until the user picks another.
        connect(refundMethod, &ui::DropdownField::valueChanged, this,
                [this](const QVariant& v) { _refundMethodId = v.toString(); });
        column->addWidget(refundMethod);
    }

    _total = new ui::Label(QString(), theme().text.bodyLarge.withWeight(700));
    _total->setObjectName(QStringLiteral("returnRefundTotal"));
    column->addSpacing(8);
    column->addWidget(_total);
    column->addStretch(1);

    _cancel = new ui::TextButton(kestrova::tr("cancel"));
    _cancel->setObjectName(QStringLiteral("returnCancel"));
    connect(_cancel, &QPushButton::clicked, this, [this] {
        // Cancelling is refused while the return is being sent, so the dialog stays open until the
        // outcome is known.
        if (_busy) return;
        // Closing with false lets the caller tell the cancel button from a dialog that ended
        // without a value.
        if (ui::Route* route = ui::Route::of(this)) route->close(false);
    });
    _send = new ui::FilledButton(kestrova::tr("return_goods"));
    _send->setObjectName(QStringLiteral("returnSubmit"));
    _send->setColor(salesColors().returnAction);
    connect(_send, &QPushButton::clicked, this, [this] { ui::spawn(_submit()); });
    // Comes last because it writes to the total and the buttons made above.
    refresh();
}

// The view comes first, since its constructor makes the buttons that the frame takes as its
// actions.
QWidget* ReturnDialog::build(const QJsonObject& sale) {
    auto* content = new ReturnDialog(sale);
    return new ui::AlertDialog(kestrova::tr("return_goods"), content, {content->_cancel, content->_send});
}

// Makes one line's row and appends its stepper to _steppers, so it must be called once per line
// and in the order of _lines. The stepper's text shows the choice against the limit, such as "2 /
// 5".
QWidget* ReturnDialog::_lineRow(const ReturnableLine& line) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("returnLine_") + line.orderItemId());
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new ui::Label(line.title(), theme().text.bodyLarge);
    title->setMaxLines(2);
    text->addWidget(title);
    text->addWidget(new ui::Label(formatMoney(line.unitPrice(), Session::instance().currency()),
                                  theme().text.bodyLarge.withColor(theme().colors.textSecondary)));
    box->addLayout(text, 1);
    const QString id = line.orderItemId();
    auto* stepper = new QtyStepper(
        QStringLiteral("returnQty_") + id, line.max(),
        [](int value, int max) {
            return QString::number(value) + QStringLiteral(" / ") + QString::number(max);
        },
        [this, id](int value) {
            // The callback holds a copy of the id, as the line passed in is a reference. The
            // refresh that follows updates the total and may enable the send button.
            _qty[id] = value;
            refresh();
        });
    _steppers.append(stepper);
    box->addWidget(stepper, 0, Qt::AlignVCenter);
    return row;
}

// Copies the state into the widgets. The send button needs a refund above 0, so goods with a price
// of 0 alone cannot be sent back from here.
void ReturnDialog::refresh() {
    for (int i = 0; i < _steppers.size(); ++i)
        _steppers.at(i)->setValue(_qty.value(_lines.at(i).orderItemId(), 0));
    _total->setText(kestrova::tr("refund_total") + QStringLiteral(": ") +
                    formatMoney(refund(), Session::instance().currency()));
    if (_cancel) _cancel->setEnabled(!_busy);
    // While the return goes out its hold greys the buttons and shows the ring on this one.
    if (_send) _send->setEnabled(!_busy && refund() > 0);
}

// Repeats the button's conditions before sending, so a press that comes while a return is out does
// nothing.
QCoro::Task<> ReturnDialog::_submit() {
    if (_busy || refund() <= 0) co_return;
    // What the user chose is what is sent, however long the answer takes.
    const QJsonObject body = returnBody(_reason, _refundMethodId, _clientId, _lines, _qty);
    auto submitting = submitSaleWrite(this, _send, {}, _sale, QStringLiteral("/return"), body,
                                      kestrova::tr("return_done"), [this](bool busy) {
                                          _busy = busy;
                                          // Runs at both ends of the busy state, greying the
                                          // buttons and later bringing them back if the refund is
                                          // still above 0.
                                          refresh();
                                      });
    co_await std::move(submitting);
}

} // namespace

// Gives true or false when the dialog closed with a value, and nothing when it closed without one.
QCoro::Task<std::optional<bool>> showReturnDialog(QWidget* context, QJsonObject sale) {
    auto pending = ui::showDialog(context, [sale]() -> QWidget* { return ReturnDialog::build(sale); });
    const QVariant result = co_await std::move(pending);
    std::optional<bool> out;
    if (result.isValid()) out = result.toBool();
    co_return out;
}

} // namespace kestrova
