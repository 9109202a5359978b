/*
 * Rows are worked out in one routine, _place, which either only measures or also positions the
 * items. heightForWidth and setGeometry both go through it, so a height reserved for a width
 * matches the rows made at that width. The layout owns its items until takeAt hands one to the
 * caller.
 */
#include "ui/FlowLayout.h"

#include <QStyle>
#include <QWidget>

namespace kestrova::ui {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), _h(hSpacing), _v(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
    return _place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    // One row of everything: the width it would like.
    int w = 0, h = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        w += (w ? _h : 0) + s.width();
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _place(rect, true);
}

// With width 100, spacings of 8 and three 40 by 20 items, the second ends at 88 and the third
// would end at 136, so it wraps to y = 28 and the height is 48.
int FlowLayout::_place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
        int next = x + s.width();
        // right() is the last pixel inside, hence the + 1. A row without height yet never wraps,
        // so an over-wide first item leaves no blank row.
        if (next > area.right() + 1 && rowHeight > 0) {
            x = area.x();
            y += rowHeight + _v;
            next = x + s.width();
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QStyle::visualRect(dir, area, QRect(QPoint(x, y), s)));
        x = next + _h;
        rowHeight = std::max(rowHeight, s.height());
    }
    return y + rowHeight - rect.y() + m.bottom();
}

} // namespace kestrova::ui
