#pragma once

// The receipt panel's parts that its files share: its text role and money, a plain row, the chip
// that takes an override back, and the dialogs with the cart operations that follow them. They
// hold the cart, not the row: rows are rebuilt while a dialog is open, and the answer still
// applies to the cart.

#include "core/Theme.h"
#include "trade/Cart.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class QHBoxLayout;
class QWidget;

namespace kestrova::ui {
class Chip;
}

namespace kestrova::receiptparts {

// A money text in the shop's currency.
QString money(double amount);
// The body role at `px` pixels and `weight`, line height 1.3 times the size, in `color` (the
// text colour unless given).
TextStyle style(int px, int weight, const QColor& color = {});
// A horizontal row without margins on `on`.
QHBoxLayout* row(QWidget* on, int spacing = 8);
// A small chip that shows what an override replaced and takes the override away.
ui::Chip* resetChip(const QString& name, const QString& text, std::function<void()> onReset);

QCoro::Task<> editLinePrice(QPointer<QWidget> context, QPointer<Cart> cart, CartLinePtr line);
QCoro::Task<> renameGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label);
QCoro::Task<> duplicateGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label);
QCoro::Task<> deleteGroup(QPointer<QWidget> context, QPointer<Cart> cart, QString label);
QCoro::Task<> editGroupPrice(QPointer<QWidget> context, QPointer<Cart> cart, QString label);
QCoro::Task<> editBase(QPointer<QWidget> context, QPointer<Cart> cart);
QCoro::Task<> editDiscount(QPointer<QWidget> context, QPointer<Cart> cart);
QCoro::Task<> editFinalTotal(QPointer<QWidget> context, QPointer<Cart> cart);
// Parks the cart through the hold dialog; opens the held receipts.
QCoro::Task<> parkFlow(QPointer<QWidget> context, QPointer<Cart> cart);
QCoro::Task<> heldFlow(QPointer<QWidget> context, QPointer<Cart> cart);

} // namespace kestrova::receiptparts
