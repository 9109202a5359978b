/*
 * Asks for an amount of money in a dialog and, when the caller supplies a write, runs it before
 * closing. The save handler passes the field's text through readMoneyText; a good amount goes
 * either to _moneySubmit, which awaits the write, or straight into the route's result. askMoney
 * then turns that result back into a MoneyAnswer. sendFromMoneyDialog is meant for use inside such
 * a write: it reports the outcome in a toast and yields the bool that decides whether the dialog
 * closes.
 */
#include "sales/shifts/MoneyDialog.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/shifts/ShiftWrites.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace kestrova {

// The order of the tests decides the answer: "abc" has no digit and gives nothing, "12.5" has
// digits and a point and is refused, "12 500" goes on to the parser and gives 12500.
MoneyReading readMoneyText(const QString& text) {
    const QString trimmed = text.trimmed();
    // Compared by code so that only 0 to 9 pass; QChar::isDigit would also take the digits of
    // other scripts.
    const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    // Without a digit there is no amount at all: as on an empty field, nothing happens.
    if (std::none_of(trimmed.begin(), trimmed.end(), digit)) return {};
    for (const QChar c : trimmed)
        if (!digit(c) && !c.isSpace()) return {MoneyReading::Kind::refused, 0};
    // Just digits and spaces are left by now, so a failed parse is taken to mean an amount past
    // the limit.
    const std::optional<qint64> amount = parseMoneyInput(trimmed);
    if (!amount) return {MoneyReading::Kind::tooLarge, 0};
    return {MoneyReading::Kind::amount, *amount};
}

std::optional<QString> regroupMoneyText(const QString& typed) {
    const std::optional<qint64> amount = parseMoneyInput(typed);
    if (!amount) return std::nullopt;
    return *amount == 0 ? QString() : groupDigits(*amount);
}

namespace {

// The route's result is a QVariant, so the answer travels as a map; askMoney reads the same two
// keys back.
QVariantMap _moneyResult(const MoneyAnswer& answer) {
    return {{QStringLiteral("amount"), answer.amount}, {QStringLiteral("extra"), answer.extra}};
}

// "save" with a write: the dialog holds until it ends, and closes only when it was made.
QCoro::Task<> _moneySubmit(QPointer<QWidget> dialog, QPointer<QWidget> save, MoneyDialogOptions options,
                           MoneyAnswer answer, std::shared_ptr<bool> sending) {
    *sending = true;
    ui::Hold hold(save.data());
    auto submitting = options.submit(dialog, answer);
    const bool made = co_await std::move(submitting);
    // Ended by hand, not at the end of the scope, so that the hold is over when the route is
    // closed below.
    hold.end();
    *sending = false;
    // The dialog may have been destroyed during the wait; the QPointer is null then and there is
    // no route to close.
    if (!made || !dialog) co_return;
    if (ui::Route* r = ui::Route::of(dialog)) r->close(_moneyResult(answer));
}

} // namespace

QCoro::Task<bool> sendFromMoneyDialog(QPointer<QWidget> dialog,
                                      QCoro::Task<std::optional<WriteOutcome>> write, QString doneText) {
    // Taken before the wait, because a dialog destroyed meanwhile could no longer tell its window.
    const QPointer<QWidget> window = dialog ? dialog->window() : nullptr;
    const std::optional<WriteOutcome> outcome = co_await std::move(write);
    // No outcome at all ends quietly: no toast here, and false keeps the dialog open.
    if (!outcome) co_return false;
    if (outcome->accepted()) {
        const QString said = outcome->queued() ? kestrova::tr("st_queued") : doneText;
        if (window && !said.isEmpty()) toast(window, said);
        co_return true;
    }
    if (dialog) toast(dialog, shiftWriteFailure(*outcome), true);
    co_return false;
}

QCoro::Task<std::optional<MoneyAnswer>> askMoney(QWidget* context, MoneyDialogOptions options) {
    auto pending = ui::showDialog(context, [options]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        if (!options.hint.isEmpty()) {
            auto* hint =
                new ui::Label(options.hint, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            hint->setObjectName(QStringLiteral("moneyHint"));
            col->addWidget(hint);
        }
        auto* amount = new ui::TextField(kestrova::tr("st_amount"));
        amount->setObjectName(QStringLiteral("moneyAmount"));
        amount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        col->addWidget(amount);
        ui::TextField* extra = nullptr;
        if (!options.extraLabel.isEmpty()) {
            extra = new ui::TextField(options.extraLabel);
            extra->setObjectName(QStringLiteral("moneyExtra"));
            col->addWidget(extra);
        }
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("moneyCancel"));
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName(QStringLiteral("moneySave"));
        auto* dialog = new ui::AlertDialog(options.title, content, {cancel, save});
        dialog->setObjectName(QStringLiteral("moneyDialog"));

        if (options.regroup) {
            // What the field last held, to go back to when an edit passes the largest amount.
            auto shown = std::make_shared<QString>();
            QLineEdit* line = amount->lineEdit();
            // textEdited comes from the user's edits and not from setText, so the rewrite below
            // does not call this handler again.
            QObject::connect(line, &QLineEdit::textEdited, dialog, [line, shown](const QString& typed) {
                const QString text = regroupMoneyText(typed).value_or(*shown);
                *shown = text;
                // A text that is already right is left alone, which keeps the cursor where the
                // user is editing; setText would move it to the end.
                if (text != typed) {
                    line->setText(text);
                    line->setCursorPosition(int(text.size()));
                }
            });
        }
        // Shared on the heap because accept is copied into two connections, and both copies and
        // _moneySubmit must see the same flag.
        auto sending = std::make_shared<bool>(false);
        const auto accept = [dialog, amount, extra, save, options, sending] {
            // One write at a time: Enter in the field while it runs is not a second press.
            if (*sending) return;
            const MoneyReading reading = readMoneyText(amount->text());
            switch (reading.kind) {
            case MoneyReading::Kind::nothing:
                return;
            case MoneyReading::Kind::refused:
                amount->setError(kestrova::tr("shift_amount_digits"));
                return;
            case MoneyReading::Kind::tooLarge:
                amount->setError(kestrova::tr("shift_amount_too_large"));
                return;
            case MoneyReading::Kind::amount:
                break;
            }
            const MoneyAnswer answer{reading.amount, extra ? extra->text() : QString()};
            if (options.submit) {
                spawn(_moneySubmit(dialog, save, options, answer, sending),
                      QStringLiteral("money dialog write"));
                return;
            }
            if (ui::Route* r = ui::Route::of(dialog)) r->close(_moneyResult(answer));
        };
        // An error from the last press goes away with the next change of the text.
        QObject::connect(amount, &ui::TextField::textChanged, dialog, [amount] { amount->setError({}); });
        QObject::connect(save, &QPushButton::clicked, dialog, accept);
        QObject::connect(amount, &ui::TextField::submitted, dialog, accept);
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
            // Closed without a value, so askMoney finds an invalid result and returns nothing.
            if (ui::Route* r = ui::Route::of(dialog)) r->close();
        });
        ui::focusWhenShown(amount);
        return dialog;
    });
    const QVariant result = co_await std::move(pending);
    std::optional<MoneyAnswer> out;
    if (result.isValid()) {
        const QVariantMap map = result.toMap();
        out = MoneyAnswer{map.value(QStringLiteral("amount")).toLongLong(),
                          map.value(QStringLiteral("extra")).toString()};
    }
    co_return out;
}

} // namespace kestrova
