/*
 * Lets the user choose, for each line of a sale with returned pieces, how many of them go back to
 * the sale, then posts the choice as one write. The steppers write into a quantity map keyed by
 * order item id; refresh() derives the steppers and both buttons from that map and the busy flag,
 * and _submit() makes the request body from it. The outcome travels as the route's result, which
 * showUndoReturnDialog() turns into true, false or none.
 */
#include "sales/UndoReturnDialog.h"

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

#include <QBoxLayout>
#include <QPointer>

namespace kestrova {

namespace {

// The dialog's content; the dialog frame around it holds its two buttons.
class UndoDialog : public ui::View {
public:
    explicit UndoDialog(QJsonObject sale);

    static QWidget* build(const QJsonObject& sale);

    int chosen() const;

protected:
    void refresh() override;

private:
    QCoro::Task<> _submit();

    const QJsonObject _sale;
    // Must stay declared after _sale: members are initialised in this order, and the constructor
    // fills the lines from _sale.
    const QList<ReturnedLine> _lines;
    LineQuantities _qty;
    bool _busy = false;

    // One stepper for each entry of _lines, in the same order; refresh() pairs the two by index.
    QList<QtyStepper*> _steppers;
    QPointer<ui::TextButton> _cancel;
    QPointer<ui::FilledButton> _send;
};

// The parameter is moved from by the time the lines are read, so returnedLines() gets the member,
// not the argument.
UndoDialog::UndoDialog(QJsonObject sale) : _sale(std::move(sale)), _lines(returnedLines(_sale)) {
    setObjectName(QStringLiteral("undoDialog"));
    // Ready to take everything back.
    for (const ReturnedLine& line : _lines)
        _qty.insert(line.orderItemId, line.returned);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* body = new SaleDialogColumn;
    box->addWidget(body);
    QVBoxLayout* column = body->column();
    auto* hint =
        new ui::Label(kestrova::tr("undo_return_hint"),
                      theme().text.bodyMedium.withSize(14, 1.43).withColor(theme().colors.textSecondary));
    hint->setObjectName(QStringLiteral("undoHint"));
    column->addWidget(hint);
    for (const ReturnedLine& line : _lines) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("undoLine_") + line.orderItemId);
        auto* rowBox = new QHBoxLayout(row);
        rowBox->setContentsMargins(0, 0, 0, 0);
        rowBox->setSpacing(8);
        auto* title = new ui::Label(line.title, theme().text.bodyLarge);
        title->setMaxLines(2);
        rowBox->addWidget(title, 1);
        // The callback keeps its own copy of the id, its key into _qty.
        const QString id = line.orderItemId;
        auto* stepper = new QtyStepper(
            QStringLiteral("undoQty_") + id, line.returned,
            [](int value, int max) {
                return QString::number(value) + QStringLiteral(" / ") + QString::number(max);
            },
            [this, id](int value) {
                // Stored before refresh(), which reads the map again. With 2 and 1 pieces
                // returned, chosen() starts at 3; once both steppers are at 0, the send button
                // goes grey.
                _qty[id] = value;
                refresh();
            });
        _steppers.append(stepper);
        rowBox->addWidget(stepper, 0, Qt::AlignVCenter);
        column->addWidget(row);
    }
    column->addStretch(1);

    _cancel = new ui::TextButton(kestrova::tr("cancel"));
    _cancel->setObjectName(QStringLiteral("undoCancel"));
    connect(_cancel, &QPushButton::clicked, this, [this] {
        // Cancel does nothing while a write is under way, so the dialog cannot report false for an
        // undo already being sent.
        if (_busy) return;
        if (ui::Route* route = ui::Route::of(this)) route->close(false);
    });
    _send = new ui::FilledButton(kestrova::tr("undo_return"));
    _send->setObjectName(QStringLiteral("undoSubmit"));
    connect(_send, &QPushButton::clicked, this, [this] { ui::spawn(_submit()); });
    refresh();
}

QWidget* UndoDialog::build(const QJsonObject& sale) {
    // The constructor makes the two buttons without a parent; they are handed to the frame here,
    // while the content keeps only QPointers to them.
    auto* content = new UndoDialog(sale);
    return new ui::AlertDialog(kestrova::tr("undo_return"), content, {content->_cancel, content->_send});
}

int UndoDialog::chosen() const {
    int sum = 0;
    for (const ReturnedLine& line : _lines)
        sum += _qty.value(line.orderItemId, 0);
    return sum;
}

void UndoDialog::refresh() {
    for (int i = 0; i < _steppers.size(); ++i)
        _steppers.at(i)->setValue(_qty.value(_lines.at(i).orderItemId, 0));
    if (_cancel) _cancel->setEnabled(!_busy);
    if (_send) _send->setEnabled(!_busy && chosen() != 0);
}

QCoro::Task<> UndoDialog::_submit() {
    // Tested here as well as in refresh(), so a second call during a write, or one with nothing
    // chosen, sends nothing.
    if (_busy || chosen() == 0) co_return;
    // Built before the wait, so a stepper moved later does not change what is sent.
    const QJsonObject body = undoBody(_lines, _qty);
    auto submitting = submitSaleWrite(this, _send, {}, _sale, QStringLiteral("/undo-return"), body,
                                      kestrova::tr("undo_return_done"), [this](bool busy) {
                                          _busy = busy;
                                          refresh();
                                      });
    co_await std::move(submitting);
}

} // namespace

QCoro::Task<std::optional<bool>> showUndoReturnDialog(QWidget* context, QJsonObject sale) {
    auto pending = ui::showDialog(context, [sale]() -> QWidget* { return UndoDialog::build(sale); });
    const QVariant result = co_await std::move(pending);
    std::optional<bool> out;
    // An invalid result means that no button closed the dialog, and stays none; Cancel's false is
    // a valid result and comes through as false.
    if (result.isValid()) out = result.toBool();
    co_return out;
}

} // namespace kestrova
