/*
 * Paints the rows of the sales list and turns clicks on them into callbacks. The model's KindRole
 * decides the height, the drawing and the reaction of a row, so a new kind has to be handled in
 * sizeHint(), paint() and editorEvent() alike. Refused rows carry two painted buttons that are not
 * widgets: painting, clicks and tooltips all take their place from retryRect() and dismissRect(),
 * which keeps the three in step. Boxes are worked out for left to right and then mirrored within
 * the row.
 */
#include "sales/list/SalesListDelegate.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/list/SalesListModel.h"
#include "ui/controls/Icons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kestrova {

namespace {

using SalesKind = SalesListModel::Kind;

SalesKind _salesRowKind(const QModelIndex& index) {
    return SalesKind(index.data(SalesListModel::KindRole).toInt());
}

// Start and end follow the layout direction.
QRect _salesRowMirror(const QRect& box, const QRect& row, Qt::LayoutDirection dir) {
    if (dir != Qt::RightToLeft) return box;
    // The distance to the right edge becomes the distance to the left edge. In a row from 0 to
    // 399, a box from 340 to 379 gets the left edge 0 + 399 - 379 = 20, so it keeps its 20 pixels
    // of margin on the other side.
    return QRect(row.left() + row.right() - box.right(), box.top(), box.width(), box.height());
}

} // namespace

SalesListDelegate::SalesListDelegate(Callbacks callbacks, QObject* parent)
    : QStyledItemDelegate(parent), _callbacks(std::move(callbacks)) {}

QRect SalesListDelegate::dismissRect(const QRect& row, Qt::LayoutDirection dir) {
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: the button's own right
    // edge lands exactly 16 pixels before the row's.
    const QRect box(row.right() - 16 - buttonSize + 1, row.center().y() - buttonSize / 2, buttonSize, buttonSize);
    return _salesRowMirror(box, row, dir);
}

QRect SalesListDelegate::retryRect(const QRect& row, Qt::LayoutDirection dir) {
    // One button further in than dismissRect(), with 4 free pixels between the two so that their
    // click areas do not overlap.
    const QRect box(row.right() - 16 - 2 * buttonSize - 4 + 1, row.center().y() - buttonSize / 2, buttonSize, buttonSize);
    return _salesRowMirror(box, row, dir);
}

QSize SalesListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Heights are fixed by kind and no text is measured, so the offsets in paint() have to fit the
    // constants used here.
    const int w = option.rect.width();
    switch (_salesRowKind(index)) {
    case SalesKind::header:
        return {w, headerHeight};
    case SalesKind::queued:
    case SalesKind::refused:
        return {w, localHeight};
    case SalesKind::loading:
    case SalesKind::message:
        return {w, messageHeight};
    case SalesKind::sale:
        return {w, saleHeight};
    }
    // Reached only when KindRole holds a number outside the enum, since the cast in
    // _salesRowKind() does not check it.
    return {w, saleHeight};
}

void SalesListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    const Qt::LayoutDirection dir = option.direction;
    const Qt::Alignment start = dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    // The view lends the same painter to other rows. Every case leaves the switch by break, so the
    // restore() at the end is always reached and no font, pen or hint leaks.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const SalesKind kind = _salesRowKind(index);
    const QString title = index.data(SalesListModel::TitleRole).toString();
    switch (kind) {
    case SalesKind::header: {
        p->setFont(theme().text.titleSmall.withWeight(700).font());
        p->setPen(theme().colors.textSecondary);
        p->drawText(r.adjusted(16, 12, -16, -4), start | Qt::AlignVCenter, title);
        break;
    }
    case SalesKind::message: {
        p->setFont(theme().text.bodyMedium.font());
        p->setPen(theme().colors.textSecondary);
        p->drawText(r, Qt::AlignCenter, title);
        break;
    }
    case SalesKind::loading:
        break; // the view puts a turning ring over this row
    case SalesKind::queued:
    case SalesKind::refused: {
        p->fillRect(r, theme().colors.surface);
        const bool refused = kind == SalesKind::refused;
        const QRect icon = _salesRowMirror(QRect(r.left() + 16, r.top() + 16, 24, 24), r, dir);
        ui::paintIcon(*p, icon, refused ? ui::icons::errorOutline : ui::icons::schedule, 24,
                  refused ? theme().colors.error : theme().colors.pending);
        // The two buttons take 16 + 2 * buttonSize + 4 pixels from the trailing edge; 28 instead
        // of 20 leaves 8 more between the text and the retry button. A queued row has no buttons
        // and needs only the margin.
        const int textEnd = refused ? 2 * buttonSize + 28 : 24;
        QRect text = r.adjusted(56, 12, -textEnd, -12);
        text = _salesRowMirror(text, r, dir);
        p->setFont(moneyStyle(16, {.weight = 600}).font());
        p->setPen(theme().colors.text);
        p->drawText(QRect(text.left(), text.top(), text.width(), 22), start | Qt::AlignVCenter, title);
        p->setFont(theme().text.bodySmall.font());
        p->setPen(theme().colors.textSecondary);
        const QStringList lines = index.data(SalesListModel::SubtitleRole).toString().split(QLatin1Char('\n'));
        // The metrics must come after setFont(), because they measure for the eliding below with
        // the small font, not the title's.
        const QFontMetrics fm(p->font());
        // The first line starts 36 pixels below the row's top and each takes 18, so two lines end
        // at 72. The loop sets no limit, so localHeight has to suit the number of lines the model
        // sends.
        int y = text.top() + 24;
        for (const QString& line : lines) {
            p->drawText(QRect(text.left(), y, text.width(), 18), start | Qt::AlignVCenter,
                        fm.elidedText(line, Qt::ElideRight, text.width()));
            y += 18;
        }
        if (refused) {
            ui::paintIcon(*p, retryRect(r, dir), ui::icons::replay, 22, theme().colors.text);
            ui::paintIcon(*p, dismissRect(r, dir), ui::icons::close, 22, theme().colors.text);
        }
        break;
    }
    case SalesKind::sale: {
        p->fillRect(r, theme().colors.surface);
        if (option.state & QStyle::State_MouseOver) p->fillRect(r, theme().colors.hoverLayer);
        const QString amount = index.data(SalesListModel::TrailingRole).toString();
        const TextStyle money = moneyStyle(16, {.color = index.data(SalesListModel::GreyRole).toBool()
                                                             ? theme().colors.disabledContent
                                                             : theme().colors.text,
                                                .weight = 600});
        p->setFont(money.font());
        // The amount is measured first because it is drawn in full, and the title gets what
        // remains. An amount 90 pixels wide ends the text 24 + 90 + 16 = 130 pixels before the
        // trailing edge, and a longer title is elided there.
        const int amountWidth = QFontMetrics(p->font()).horizontalAdvance(amount);
        p->setPen(money.color);
        p->drawText(r.adjusted(16, 0, -24, 0), end | Qt::AlignVCenter, amount);
        const QRect text = _salesRowMirror(r.adjusted(16, 14, -(24 + amountWidth + 16), -14), r, dir);
        p->setFont(theme().text.bodyMedium.withWeight(500).font());
        p->setPen(theme().colors.text);
        const QFontMetrics fm(p->font());
        p->drawText(QRect(text.left(), text.top(), text.width(), 22), start | Qt::AlignVCenter,
                    fm.elidedText(title, Qt::ElideRight, text.width()));
        p->setFont(theme().text.bodySmall.font());
        p->setPen(theme().colors.textSecondary);
        p->drawText(QRect(text.left(), text.top() + 24, text.width(), 20), start | Qt::AlignVCenter,
                    index.data(SalesListModel::SubtitleRole).toString());
        p->fillRect(QRect(r.left() + 16, r.bottom(), r.width() - 16, 1), theme().colors.border);
        break;
    }
    }
    p->restore();
}

bool SalesListDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    // Only the release of the left button acts; other events return false, which reports them as
    // not handled.
    if (e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    const QPoint at = m->position().toPoint();
    const SalesKind kind = _salesRowKind(index);
    // A sale opens from anywhere in its row, so the position is not looked at.
    if (kind == SalesKind::sale && _callbacks.open) {
        _callbacks.open(index.data(SalesListModel::SaleRole).toJsonObject());
        return true;
    }
    if (kind == SalesKind::refused) {
        // The id is copied out before a callback runs, and the index is not used afterwards, so a
        // callback may change the model. Clicks beside both buttons, or on one whose callback is
        // not set, fall through to false.
        const QString id = index.data(SalesListModel::ClientIdRole).toString();
        if (retryRect(option.rect, option.direction).contains(at) && _callbacks.retry) {
            _callbacks.retry(id);
            return true;
        }
        if (dismissRect(option.rect, option.direction).contains(at) && _callbacks.dismiss) {
            _callbacks.dismiss(id);
            return true;
        }
    }
    return false;
}

bool SalesListDelegate::helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    // Only the two buttons have tooltips of their own, since they show icons without words. Other
    // places, other kinds and a null event go to the base class.
    if (e && _salesRowKind(index) == SalesKind::refused) {
        if (retryRect(option.rect, option.direction).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), kestrova::tr("retry"), view);
            return true;
        }
        if (dismissRect(option.rect, option.direction).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), kestrova::tr("dismiss"), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(e, view, option, index);
}

} // namespace kestrova
