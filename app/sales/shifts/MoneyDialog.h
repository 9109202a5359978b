#pragma once

// The money dialog of the shift pages: a title, an optional grey hint, the amount field ("st_amount")
// and, when asked for, a second plain field (a cash-out's category); "cancel" and "save".
//
// Two ways of typing the amount. The shift screen's field is rewritten after every edit: its
// digits regrouped by three, emptied for 0, so it holds nothing or a positive grouped number; an
// edit that would pass the largest amount is undone. The desktop page's field is left as typed:
// "save" takes digits with spaces between the groups and refuses any other text with a message
// (a point or a comma in "12.5" is no whole amount, and a close counted wrong cannot be undone),
// and an amount too large for the books is refused the same way. In both, "save" on a field
// without a digit does nothing, as on an empty one; a typed "0" is an amount of 0.

#include "core/Writes.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

struct MoneyAnswer {
    qint64 amount = 0;
    QString extra; // the second field's text as typed
};

struct MoneyDialogOptions {
    QString title;
    QString hint;         // empty: none
    QString extraLabel;   // empty: no second field
    bool regroup = false; // rewrite the amount as it is typed (the shift screen)
    // The write of what "save" read, run while the dialog holds (its buttons greyed, its progress
    // on "save", nothing dismisses it): true closes the dialog with the answer, false keeps it
    // with what was typed (the write has said why). Without it "save" closes the dialog at once.
    std::function<QCoro::Task<bool>(QPointer<QWidget> dialog, MoneyAnswer answer)> submit;
};

// What "save" makes of the amount field's text.
struct MoneyReading {
    enum class Kind { nothing, amount, refused, tooLarge };
    Kind kind = Kind::nothing;
    qint64 amount = 0;
};
MoneyReading readMoneyText(const QString& text);

// The text the regrouping field shows after an edit to `typed`: the digits grouped by three, empty
// for 0; none when the digits pass the largest amount (the edit is then undone).
std::optional<QString> regroupMoneyText(const QString& typed);

// Completes with the amount and the second field's text, or nothing when cancelled or dismissed.
QCoro::Task<std::optional<MoneyAnswer>> askMoney(QWidget* context, MoneyDialogOptions options);

// A shift write run from the money dialog: done shows `doneText` (none when empty), queued
// "st_queued", both on the window, so that they show also when the page is gone by then; anything
// else shows in red over the dialog, which stays. True when the write was done or queued.
QCoro::Task<bool> sendFromMoneyDialog(QPointer<QWidget> dialog,
                                      QCoro::Task<std::optional<WriteOutcome>> write, QString doneText);

} // namespace kestrova
