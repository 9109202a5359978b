/*
 * Holds the entries of the phone list and paints them. The model keeps raw JSON objects and makes
 * the texts each time a role is asked for, using one currency and one income flag for the whole
 * list. The delegate reads those roles back and lays a row out from the amount inwards: the amount
 * takes the width it needs, and the category and subtitle are cut to what remains. Left and right
 * swap for right-to-left languages.
 */
#include "sales/expenses/ExpensesList.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "sales/expenses/ExpenseRecord.h"

#include <QPainter>

namespace kestrova {

void ExpensesListModel::setRows(const QList<QJsonObject>& rows, bool income, const QString& currency) {
    beginResetModel();
    _rows = rows;
    _income = income;
    _currency = currency;
    endResetModel();
}

void ExpensesListModel::appendRows(const QList<QJsonObject>& rows) {
    // An empty page has to stop here, because the insert range below is inclusive: 20 rows after
    // 30 give 30 to 49, while none would give 30 to 29.
    if (rows.isEmpty()) return;
    const int first = int(_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    _rows.append(rows);
    endInsertRows();
}

int ExpensesListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: the rows hang under the invalid root index, and a row has no children of its
    // own.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ExpensesListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const QJsonObject& entry = _rows.at(index.row());
    switch (role) {
    case TitleRole:
        return jsonValueText(entry.value(QStringLiteral("category")));
    case SubtitleRole:
        return expenseSubtitle(entry);
    case AmountRole:
        return formatMoney(asNum(entry.value(QStringLiteral("amount"))), _currency);
    case IncomeRole:
        return _income;
    case IdRole:
        return idText(entry.value(QStringLiteral("id")));
    default:
        return {};
    }
}

QSize ExpensesListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

void ExpensesListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRect r = option.rect;
    const bool rtl = option.direction == Qt::RightToLeft;
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = rtl ? Qt::AlignLeft : Qt::AlignRight;
    p->save();
    p->fillRect(r, theme().colors.surface);
    // The hover fill stops one pixel short of the bottom, where the divider goes.
    if (option.state & QStyle::State_MouseOver && option.state & QStyle::State_Enabled)
        p->fillRect(r.adjusted(0, 0, 0, -1), theme().colors.hoverLayer);

    const QString amount = index.data(ExpensesListModel::AmountRole).toString();
    const TextStyle amountStyle = theme().text.bodyLarge.withWeight(600);
    p->setFont(amountStyle.font());
    const int amountWidth = p->fontMetrics().horizontalAdvance(amount);
    // QRect::right() is the last pixel inside, hence the + 1: in a row from 0 to 399, a 60 wide
    // amount starts at 324 and ends at 383, leaving 16 pixels free.
    const QRect amountBox = rtl ? QRect(r.left() + 16, r.top(), amountWidth, r.height())
                                : QRect(r.right() - 16 - amountWidth + 1, r.top(), amountWidth, r.height());
    p->setPen(index.data(ExpensesListModel::IncomeRole).toBool() ? expenseIncomeColor() : amountStyle.color);
    p->drawText(amountBox, end | Qt::AlignVCenter, amount);

    const int textLeft = rtl ? r.left() + 16 + amountWidth + 16 : r.left() + 16;
    const int textRight = rtl ? r.right() - 16 : r.right() - 16 - amountWidth - 16;
    // A very wide amount can leave no room for the texts; qMax keeps the width from going
    // negative.
    const QRect texts(textLeft, r.top() + 8, qMax(0, textRight - textLeft + 1), r.height() - 16);
    const TextStyle title = theme().text.bodyLarge;
    const TextStyle subtitle = theme().text.bodyMedium.withColor(theme().colors.textSecondary);
    const QString sub = index.data(ExpensesListModel::SubtitleRole).toString();
    const int titleHeight = int(title.lineHeight);
    // Without a subtitle the block is the title alone, which then sits in the middle of the row.
    const int block = titleHeight + (sub.isEmpty() ? 0 : int(subtitle.lineHeight));
    const int top = texts.top() + (texts.height() - block) / 2;
    p->setFont(title.font());
    p->setPen(title.color);
    p->drawText(QRect(texts.left(), top, texts.width(), titleHeight), start | Qt::AlignVCenter,
                p->fontMetrics().elidedText(index.data(ExpensesListModel::TitleRole).toString(),
                                            Qt::ElideRight, texts.width()));
    if (!sub.isEmpty()) {
        p->setFont(subtitle.font());
        p->setPen(subtitle.color);
        p->drawText(QRect(texts.left(), top + titleHeight, texts.width(), int(subtitle.lineHeight)),
                    start | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(sub, Qt::ElideRight, texts.width()));
    }
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), theme().colors.border);
    p->restore();
}

} // namespace kestrova
