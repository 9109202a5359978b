#pragma once

// The till's small shared views: the snack bar with one action (and its undo form), taking one off
// a cart line or removing it with undo, the amount, text and confirmation dialogs, and the menu
// that files a cart line under another group.

#include "trade/Cart.h"
#include "ui/controls/Buttons.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QValidator>

#include <functional>
#include <optional>

class QWidget;

namespace kestrova {

// Hides the snack bar or toast shown now in `context`'s window and shows a floating bar with the
// message and one action button for four seconds, then fades it out over half a second while it
// still takes its clicks. Pressing the action runs `onAction` once and hides the bar. Like the
// plain toast it keeps clear of the controls that ui::keepClearOfToasts names.
void actionToast(const QWidget* context, const QString& message, const QString& actionLabel,
                 std::function<void()> onAction);
// actionToast with the "fl_undo" action.
void undoToast(const QWidget* context, const QString& message, std::function<void()> onUndo);

// A quantity above 1 loses one (no snack bar) unless `all`; otherwise the line is removed and an
// undo snack bar offers to put the same line back where it was, with its group and quantity.
void removeOrDecrement(const QWidget* context, Cart& cart, CartLinePtr line, bool all = false);

// A whole amount: nothing when cancelled, 0 for a field without digits.
QCoro::Task<std::optional<qint64>> askAmount(QWidget* context, QString title, double initial);
// The trimmed text (at most 100 characters); nothing when cancelled or blank.
QCoro::Task<std::optional<QString>> askText(QWidget* context, QString title, QString initial);
// True only when "ok" was pressed; the button is red for a `danger` question.
QCoro::Task<bool> askConfirm(QWidget* context, QString title, QString message, bool danger = false);

// The icon button that opens the menu of the cart's other groups and "fl_new_group" for a line.
class MoveMenu : public ui::IconButton {
public:
    MoveMenu(Cart& cart, CartLinePtr line, QWidget* parent = nullptr);

private:
    QCoro::Task<> _open();
    QPointer<Cart> _cart;
    CartLinePtr _line;
};

// Money inputs take any text but refuse one whose digits would no longer fit a whole amount, so
// that a reading never overflows.
class MoneyDigitsValidator : public QValidator {
public:
    static constexpr int maxDigits = 15;
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

namespace tilldialogs {
inline constexpr int snackLifeMs = 4000;
inline constexpr int snackLeaveMs = 500; // the fade after the life, still taking its clicks
inline constexpr int textMaxLength = 100;
inline constexpr int moveMenuWidth = 240;

// The snack bar shown in `w`'s window now, or null.
QWidget* shownSnackBar(const QWidget* w);
} // namespace tilldialogs

} // namespace kestrova
