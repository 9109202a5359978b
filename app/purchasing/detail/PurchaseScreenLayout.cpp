// The widgets of the purchase-order page: the app bar with the export button, the loading or
// error state in the middle, then one scrolling column of the head card, the lines and the action
// buttons of the order's status. refresh() brings them in line with the state.
#include "purchasing/detail/PurchaseScreen.h"

#include "core/Async.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/detail/PurchaseDocument.h"
#include "purchasing/detail/PurchaseLinesView.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QStackedLayout>

namespace kestrova {

namespace {

void _docClear(QVBoxLayout* box) {
    ui::discardAll(box);
}

// The label is made without a parent; adding it to a layout that already sits on a widget gives it
// one. Word wrap lets long names and notes run over several lines instead of widening the page.
ui::Label* _docLine(const QString& name, const QString& text, const TextStyle& style) {
    auto* label = new ui::Label(text, style);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Reads the name inside a nested object such as the supplier or the location. A missing key, a
// null or a bare id is not an object, so each of them gives an empty string.
QString _docName(const QJsonObject& order, const char* key) {
    const QJsonValue v = order.value(QLatin1String(key));
    return v.isObject() ? jsonValueText(v.toObject().value(QStringLiteral("name"))) : QString();
}

// "Waiting to be sent", with the actions that wait for the order when the queue names them.
QString _docWaiting(const QJsonObject& order) {
    // The outer loop keeps the order of the queue, and a name that matches none of the three
    // actions is left out. With receive and unpost queued, their two translated names are joined
    // by a comma and put in place of {actions}. A missing `_queuedActions` reads as an empty array
    // and so ends in the general text below.
    QStringList actions;
    for (const QJsonValue& name : order.value(QStringLiteral("_queuedActions")).toArray())
        for (const PoAction action : {PoAction::receive, PoAction::cancel, PoAction::unpost})
            if (name.toString() == poQueuedActionName(action)) actions << kestrova::tr(poActionKey(action));
    if (actions.isEmpty()) return kestrova::tr("po_queued");
    return kestrova::tr("po_waiting_for")
        .replace(QStringLiteral("{actions}"), actions.join(QStringLiteral(", ")));
}

} // namespace

// Creates the widgets that refresh() and the two fill methods use without a null check, so it has
// to run before the first refresh. The head and action boxes are left empty here; their content
// depends on the order and comes later.
void PurchaseScreen::_build() {
    const Theme& t = theme();
    _scaffold = new ui::Scaffold;
    // The button and the spinner share one box: refresh() shows one of the two while an order is
    // loaded and hides the whole box while there is none.
    _exportBox = new QWidget;
    auto* exportRow = new QHBoxLayout(_exportBox);
    exportRow->setContentsMargins(0, 0, 8, 0);
    _exportButton = new ui::IconButton(ui::icons::download, kestrova::tr("st_po_excel"));
    _exportButton->setObjectName(QStringLiteral("docExport"));
    connect(_exportButton, &QAbstractButton::clicked, this,
            [this] { spawn(_export(), QStringLiteral("purchase export")); });
    exportRow->addWidget(_exportButton);
    _exportSpinner = new ui::Spinner(20, 2.5);
    _exportSpinner->setObjectName(QStringLiteral("docExportSpinner"));
    exportRow->addWidget(_exportSpinner);
    _scaffold->setAppBar(new ui::AppBar(QString(), {_exportBox.data()}));

    auto* body = new QWidget;
    _stack = new QStackedLayout(body);
    auto* middle = new QWidget;
    auto* centre = new QVBoxLayout(middle);
    // This stretch and the one after the message share the spare height, which centres whichever
    // of the spinner and the message is visible.
    centre->addStretch();
    _waiting = new ui::Spinner;
    _waiting->setObjectName(QStringLiteral("docSpinner"));
    centre->addWidget(_waiting, 0, Qt::AlignHCenter);
    _message = new ui::Label(QString(), t.text.bodyLarge.withColor(t.colors.textSecondary));
    _message->setObjectName(QStringLiteral("docMessage"));
    _message->setAlignment(Qt::AlignHCenter);
    _message->setWordWrap(true);
    centre->addWidget(_message);
    centre->addStretch();
    // The first widget added gets index 0, the number refresh() uses for the loading and error
    // state. Changing the order of the two additions would swap the pages.
    _stack->addWidget(middle);

    auto* column = new ui::ScrollColumn;
    column->setObjectName(QStringLiteral("docColumn"));
    column->setContentMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* head = new QWidget;
    // Only this layout is kept as a member: _fillHead() empties and refills it while the card
    // around it stays in place.
    _head = new QVBoxLayout(head);
    _head->setContentsMargins(0, 0, 0, 0);
    _head->setSpacing(4);
    auto* headCard = new Panel(head, QMargins(16, 16, 16, 16));
    headCard->setObjectName(QStringLiteral("docHead"));
    column->addWidget(headCard);
    _linesView = new PurchaseLinesView;
    // The card is kept besides the view inside it, so that an order without rows can hide the
    // whole frame and not leave an empty one.
    _linesCard = new Panel(_linesView);
    _linesCard->setObjectName(QStringLiteral("docLinesCard"));
    column->addWidget(_linesCard);
    auto* actions = new QWidget;
    _actions = new QVBoxLayout(actions);
    _actions->setContentsMargins(0, 4, 0, 0);
    _actions->setSpacing(8);
    column->addWidget(actions);
    // The stretch takes the height a short order leaves over, so the cards keep their own height
    // and stay at the top.
    column->column()->addStretch(1);
    // This is index 1 of the stack, the page for a loaded order.
    _stack->addWidget(column);
    _scaffold->setBody(body);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_scaffold);
}

// Can be called after any change of state, as it derives everything from the members. A held order
// wins over an error: the column stays up even when `_error` is set, and the message is shown only
// without an order. The early return is needed because both fill methods read `_order` without
// testing it.
void PurchaseScreen::refresh() {
    const bool loaded = _order.has_value();
    if (_scaffold->appBar())
        _scaffold->appBar()->setTitle(loaded ? jsonValueText(_order->value(QStringLiteral("number")))
                                             : QString());
    _exportBox->setVisible(loaded);
    _exportButton->setVisible(!_exporting);
    _exportButton->setEnabled(!_exporting);
    _exportSpinner->setVisible(_exporting);
    if (!loaded) {
        // Neither an order nor an error means the answer is still awaited, so the spinner shows;
        // once there is an error, the message takes its place.
        _waiting->setVisible(!_error);
        _message->setVisible(_error.has_value());
        _message->setText(_error.value_or(QString()));
        _stack->setCurrentIndex(0);
        return;
    }
    _fillHead();
    _fillActions();
    _stack->setCurrentIndex(1);
}

void PurchaseScreen::_fillHead() {
    // Rebuilt only when another answer came: a busy or exporting state leaves it alone.
    const QJsonObject& order = *_order;
    // The counter starts at 0 and the shown version at -1, so the first loaded refresh gets
    // through. Code that changes `_order` must also move `_version` on, or the head and lines keep
    // showing the old content.
    if (_shownVersion == _version) return;
    _shownVersion = _version;
    _docClear(_head);
    const Theme& t = theme();
    const QString base = Session::instance().currency();
    const QString currency = poCurrency(order, base);
    const QString status = jsonValueText(order.value(QStringLiteral("status")));
    const TextStyle plain = t.text.bodyMedium.withColor(t.colors.text);

    _head->addWidget(_docLine(QStringLiteral("docStatus"), poStatusLabel(status),
                              t.text.bodyLarge.withWeight(700).withColor(poStatusColor(status))));
    if (order.value(QStringLiteral("_queued")).toBool())
        // What waits in the offline queue for this order, in the orange of work not done yet.
        _head->addWidget(_docLine(QStringLiteral("docQueued"), _docWaiting(order),
                                  t.text.bodyMedium.withWeight(600).withColor(purchaseColors().partial)));
    const QString supplier = _docName(order, "supplier");
    // The test is on the object, not on the name, so an order without a supplier gets no line at
    // all. The location below follows the same rule.
    if (order.value(QStringLiteral("supplier")).isObject())
        _head->addWidget(_docLine(QStringLiteral("docSupplier"),
                                  kestrova::tr("supplier") + QStringLiteral(": ") + supplier, plain));
    if (order.value(QStringLiteral("location")).isObject())
        _head->addWidget(
            _docLine(QStringLiteral("docLocation"),
                     kestrova::tr("location") + QStringLiteral(": ") + _docName(order, "location"), plain));
    _head->addWidget(
        _docLine(QStringLiteral("docDay"), poDay(order.value(QStringLiteral("createdAt"))), plain));
    const QString notes = jsonValueText(order.value(QStringLiteral("notes")));
    if (!notes.isEmpty()) _head->addWidget(_docLine(QStringLiteral("docNotes"), notes, plain));
    _head->addSpacing(8);
    _head->addWidget(_docLine(QStringLiteral("docTotal"), formatMoneyPrecise(poGrandTotal(order), currency),
                              moneyStyle(20, {t.colors.text, 700})));
    // The converted total and its rate come together or not at all. For an order in USD with EUR
    // as the base and a rate of 0.9, the second line reads "1 USD = ", the text poRateText() gives
    // for 0.9, and " EUR".
    if (const std::optional<double> converted = poConvertedTotal(order, base)) {
        _head->addWidget(_docLine(QStringLiteral("docConverted"),
                                  QStringLiteral("= ") + formatMoneyPrecise(*converted, base),
                                  moneyStyle(15, {t.colors.text, 600})));
        const double rate = asNum(order.value(QStringLiteral("exchangeRate")));
        _head->addWidget(_docLine(QStringLiteral("docRate"),
                                  QStringLiteral("1 ") + currency + QStringLiteral(" = ") + poRateText(rate) +
                                      QStringLiteral(" ") + base,
                                  t.text.bodySmall.withColor(t.colors.textSecondary)));
    }
    // The rows go in first because the visibility of the card is read back from the view on the
    // next line.
    _linesView->setRows(purchaseLineRows(order, base));
    _linesCard->setVisible(!_linesView->rows().isEmpty());
}

void PurchaseScreen::_fillActions() {
    const QString status = jsonValueText(_order->value(QStringLiteral("status")));
    // `_shownActions` starts without a value, which differs from every string, even an empty
    // status, so the first call builds the buttons. With the same status the existing buttons are
    // kept, so a refresh for a busy state does not replace the one just pressed.
    if (status != _shownActions) {
        _shownActions = status;
        _docClear(_actions);
        const QList<PoAction> allowed = poActions(status);
        // The red of a cancelled order marks the buttons that cancel or delete one.
        const QColor red = purchaseColors().canceled;
        // The cancel button comes along with receiving and is not looked up in `allowed`
        // separately; the delete button needs both receiving and its own entry.
        if (allowed.contains(PoAction::receive)) {
            auto* receive = new ui::FilledButton(kestrova::tr(poActionKey(PoAction::receive)));
            receive->setObjectName(QStringLiteral("docReceive"));
            connect(receive, &QPushButton::clicked, this,
                    [this] { spawn(_receive(), QStringLiteral("purchase receive")); });
            _actions->addWidget(receive);
            auto* row = new QWidget;
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(8);
            auto* cancel = new ui::OutlinedButton(kestrova::tr(poActionKey(PoAction::cancel)));
            cancel->setObjectName(QStringLiteral("docCancel"));
            cancel->setColor(red);
            connect(cancel, &QPushButton::clicked, this,
                    [this] { spawn(_cancelOrder(), QStringLiteral("purchase cancel")); });
            // Both buttons in this row have a stretch of 1: cancel fills the row when alone and
            // shares it equally when delete is there.
            box->addWidget(cancel, 1);
            if (allowed.contains(PoAction::remove)) {
                auto* remove = new ui::OutlinedButton(kestrova::tr(poActionKey(PoAction::remove)));
                remove->setObjectName(QStringLiteral("docDelete"));
                remove->setColor(red);
                connect(remove, &QPushButton::clicked, this,
                        [this] { spawn(_deleteOrder(), QStringLiteral("purchase delete")); });
                box->addWidget(remove, 1);
            }
            _actions->addWidget(row);
        }
        if (allowed.contains(PoAction::unpost)) {
            auto* unpost = new ui::OutlinedButton(kestrova::tr(poActionKey(PoAction::unpost)));
            unpost->setObjectName(QStringLiteral("docUnpost"));
            connect(unpost, &QPushButton::clicked, this,
                    [this] { spawn(_unpost(), QStringLiteral("purchase unpost")); });
            _actions->addWidget(unpost);
        }
    }
    // Stands outside the status test so that kept buttons follow `_busy` too, and buttons built
    // during a busy state start disabled. The search goes through nested children, which is how it
    // reaches cancel and delete inside their row.
    for (QPushButton* b : _actions->parentWidget()->findChildren<QPushButton*>())
        b->setEnabled(!_busy);
}

} // namespace kestrova
