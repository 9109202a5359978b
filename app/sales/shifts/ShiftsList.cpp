/*
 * Turns shift records into the texts and colours of list rows and paints them. The model keeps a
 * copy of the records and the currency and works out each role when it is asked for. The delegate
 * takes those roles, measures the end text first and leaves the remaining width to the title and
 * subtitle, mirroring the positions itself for right-to-left layouts.
 */
#include "sales/shifts/ShiftsList.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/shifts/ShiftRecord.h"

#include <QPainter>

#include <cmath>

namespace kestrova {

// The open state is tested first, so an open shift shows its label even if its record has a
// difference. The empty result for a missing difference makes the delegate reserve no width.
ShiftRowEnd shiftRowEnd(const QJsonObject& shift, const QString& currency) {
    if (shiftOpen(shift)) return {kestrova::tr("shift_open"), shiftColors().open};
    const std::optional<double> difference = shiftDifference(shift);
    if (!difference) return {};
    const double d = *difference;
    const QString money = formatMoney(d, currency);
    // Rounded as the money text rounds it, so that a grey 0 never stands for half a unit.
    const double shown = std::round(d);
    // std::round takes halves away from zero: 0.4 gives 0 and stays grey, 0.5 gives 1 with a plus,
    // -0.5 gives -1 in the under colour.
    if (shown > 0) return {withPlus(money), shiftColors().open};
    if (shown < 0) return {money, shiftColors().under};
    return {money, theme().colors.textSecondary};
}

// The currency changes inside the same reset because the end texts depend on it. Views drop their
// selection on a reset.
void ShiftsListModel::setRows(const QList<QJsonObject>& rows, const QString& currency) {
    beginResetModel();
    _rows = rows;
    _currency = currency;
    endResetModel();
}

// A flat list: a row has no children, so a valid parent gives 0.
int ShiftsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ShiftsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const QJsonObject& shift = _rows.at(index.row());
    switch (role) {
    case TitleRole: {
        const std::optional<QDateTime> opened = parseDate(shift.value(QStringLiteral("openedAt")));
        return opened ? formatDateTime(*opened) : QStringLiteral("-");
    }
    case SubtitleRole:
        return shiftPerson(shift, QStringLiteral("openedBy")).value_or(QString());
    case EndRole:
        // Text and colour come from the same function, so they cannot disagree; painting a row
        // works it out twice.
        return shiftRowEnd(shift, _currency).text;
    case EndColorRole:
        return shiftRowEnd(shift, _currency).color;
    case IdRole:
        return idText(shift.value(QStringLiteral("id")));
    default:
        return {};
    }
}

QSize ShiftsListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

void ShiftsListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QRect r = option.rect;
    const bool rtl = option.direction == Qt::RightToLeft;
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = rtl ? Qt::AlignLeft : Qt::AlignRight;
    p->save();
    p->fillRect(r, theme().colors.surface);
    // Leaves the bottom pixel row to the divider: 71 of 72 pixels are tinted.
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r.adjusted(0, 0, 0, -1), theme().colors.hoverLayer);

    const QString endText = index.data(ShiftsListModel::EndRole).toString();
    int endWidth = 0;
    if (!endText.isEmpty()) {
        // The font is set before measuring, since the painter's metrics follow its current font.
        const TextStyle style = moneyStyle(16, {.weight = 600});
        p->setFont(style.font());
        endWidth = p->fontMetrics().horizontalAdvance(endText);
        // QRect::right() is the last pixel inside, hence the + 1. In a row from 0 that is 400
        // wide, right() is 399; a text of 80 starts at 296 and ends at 375, leaving 24 free.
        const QRect box = rtl ? QRect(r.left() + 24, r.top(), endWidth, r.height())
                              : QRect(r.right() - 24 - endWidth + 1, r.top(), endWidth, r.height());
        p->setPen(index.data(ShiftsListModel::EndColorRole).value<QColor>());
        p->drawText(box, end | Qt::AlignVCenter, endText);
    }
    // The gap of 16 exists only beside an end text. In the same row of 400 with a text of 80, the
    // titles run from 16 to 279; without one, to 375.
    const int textLeft = rtl ? r.left() + 24 + endWidth + (endWidth ? 16 : 0) : r.left() + 16;
    const int textRight = rtl ? r.right() - 16 : r.right() - 24 - endWidth - (endWidth ? 16 : 0);
    // An end text wider than the row would give a negative width, so it stops at 0.
    const QRect texts(textLeft, r.top() + 12, qMax(0, textRight - textLeft + 1), r.height() - 24);
    const TextStyle title = theme().text.bodyMedium.withWeight(500);
    const TextStyle subtitle = theme().text.bodySmall.withColor(theme().colors.textSecondary);
    const int titleHeight = int(title.lineHeight);
    p->setFont(title.font());
    p->setPen(title.color);
    const QString titleText = p->fontMetrics().elidedText(index.data(ShiftsListModel::TitleRole).toString(),
                                                          Qt::ElideRight, texts.width());
    const QString sub = index.data(ShiftsListModel::SubtitleRole).toString();
    // Without a subtitle the title alone is centred. Line heights of 20 and 16 would make a block
    // of 36, starting 6 pixels down in the 48 available.
    const int block = titleHeight + (sub.isEmpty() ? 0 : int(subtitle.lineHeight));
    const int top = texts.top() + (texts.height() - block) / 2;
    p->drawText(QRect(texts.left(), top, texts.width(), titleHeight), start | Qt::AlignVCenter, titleText);
    if (!sub.isEmpty()) {
        p->setFont(subtitle.font());
        p->setPen(subtitle.color);
        p->drawText(QRect(texts.left(), top + titleHeight, texts.width(), int(subtitle.lineHeight)),
                    start | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(sub, Qt::ElideRight, texts.width()));
    }
    // The divider, indented 16 at the start.
    const QRect line = rtl ? QRect(r.left(), r.bottom(), r.width() - 16, 1)
                           : QRect(r.left() + 16, r.bottom(), r.width() - 16, 1);
    p->fillRect(line, theme().colors.border);
    p->restore();
}

} // namespace kestrova
