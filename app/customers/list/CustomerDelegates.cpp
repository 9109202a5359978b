/*
 * Paints the three kinds of customer row straight onto a view's painter, with no widget per row,
 * and turns a left-button release on a row into a call of the `CustomerOpen` callback with the
 * customer's id. All text and flags come from the index's roles; the delegates keep just their
 * callbacks. Layout is worked out left to right and reflected by `_mirror` for right-to-left. The
 * phone card is the one whose height depends on its content, so its `sizeHint` and `paint` share
 * the `_tile…` helpers and must reach the same widths, line counts and margins, or text runs out
 * of its card.
 */
#include "customers/list/CustomerDelegates.h"

#include "core/CustomerTheme.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "customers/CustomerRecord.h"
#include "customers/list/CustomerListModel.h"
#include "shell/kit/Initials.h"
#include "ui/controls/Icons.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantMap>

namespace kestrova {

namespace {

using Role = CustomerListModel::Role;

// Start and end follow the layout direction.
QRect _mirror(const QRect& box, const QRect& row, Qt::LayoutDirection dir) {
    // Reflects the box about the middle of `row`; applying it twice gives the box back. For a row
    // from x 0 to 99, a box from 10 to 29 moves to 0 + 99 - 29 = 70 and ends at 89, so its 10
    // pixels of margin change sides. Just the left and right of `row` count, not its height.
    if (dir != Qt::RightToLeft) return box;
    return QRect(row.left() + row.right() - box.right(), box.top(), box.width(), box.height());
}

// A colour of {} will do where the style is used for measuring alone, as in `badgeRect`.
TextStyle _style(int size, int lineHeight, int weight, QColor color) {
    TextStyle s;
    s.size = size;
    s.lineHeight = lineHeight;
    s.weight = weight;
    s.color = color;
    return s;
}

void _text(QPainter* p, const QRect& box, const QString& text, const TextStyle& style, Qt::Alignment align) {
    // A narrow card or cell can leave a column with no width, so callers may pass such a box
    // without checking first.
    if (text.isEmpty() || box.width() <= 0) return;
    p->setFont(style.font());
    p->setPen(style.color);
    // The text is elided with the metrics of the painter's font, so `setFont` has to come before
    // this.
    p->drawText(box, align | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(text, Qt::ElideRight, box.width()));
}

void _avatar(QPainter* p, const QRect& disc, const QString& name) {
    p->setPen(Qt::NoPen);
    p->setBrush(theme().colors.selectedBackground);
    p->drawEllipse(disc);
    // The letters scale with the disc: 0.36 * 52 = 18.72 gives size 19 on the card, 0.36 * 32 =
    // 11.52 gives 12 in the table. The lower bound of 1 keeps the font size valid for a tiny disc.
    p->setFont(TextStyle{std::max(1, int(std::lround(0.36 * disc.width()))), 0, 700, {}, {}}.font());
    p->setPen(theme().colors.accent);
    p->drawText(disc, Qt::AlignCenter, initialsOf(name));
}

// A tag badge as ColorBadge paints it, at most `maxWidth` wide; returns its width.
int _badge(QPainter* p, QPoint at, const QString& name, const QVariant& color, int maxWidth) {
    const TextStyle style = _style(12, 16, 600, theme().colors.onAccent);
    const QFontMetrics fm(style.font());
    // A pixel more than the text: elision compares with the unrounded width.
    const int w = std::min(fm.horizontalAdvance(name) + 13, maxWidth);
    // The text alone gives at least 13, so it is `maxWidth` that can bring the width down to 12 or
    // less. The two insets of 6 would then leave nothing for the name, and the 0 tells the caller
    // that no badge was painted.
    if (w <= 12) return 0;
    const QRect box(at, QSize(w, 20));
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 6, 6);
    p->fillPath(path, tagColour(QJsonValue::fromVariant(color)));
    p->setFont(style.font());
    p->setPen(style.color);
    // A name 40 wide gives a badge of 53 and an inside of 53 - 12 = 41, the one spare pixel that
    // keeps a name that fits from being elided.
    const QRect inner = box.adjusted(6, 2, -6, -2);
    p->drawText(inner, Qt::AlignVCenter | Qt::AlignLeading,
                fm.elidedText(name, Qt::ElideRight, inner.width()));
    return w;
}

bool _released(QEvent* e) {
    // The type is tested before the cast, since the views pass other kinds of event through
    // `editorEvent` too. Presses, moves and other buttons give false and stay with the view.
    if (e->type() != QEvent::MouseButtonRelease) return false;
    return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
}

// ---------- the phone's customer card ----------

TextStyle _tileThirdStyle() {
    // Used both to break the third line and to paint it; with two different fonts the breaks would
    // not match the painted text.
    return _style(14, 20, 400, theme().colors.textSecondary);
}

// "{n} purchases" when the customer has visits, else nothing.
QString _tilePurchases(const QModelIndex& index) {
    // The number in the raw row decides whether there is a line at all, while the text put in
    // place of {n} is the one from `VisitsRole`.
    const QJsonObject row = index.data(Role::RowRole).toJsonObject();
    if (asNum(row.value(QStringLiteral("visitCount"))) <= 0) return {};
    return kestrova::tr("v3c_purchases")
        .replace(QStringLiteral("{n}"), index.data(Role::VisitsRole).toString());
}

// The end column's width: the money spent, its conversion (at most a third of the inside) and
// the purchases; 0 without money spent.
int _tileEndWidth(const QModelIndex& index, int innerWidth) {
    // A width of 0 means no end column to both `_tileMiddleWidth` and `paint`: it also drops the
    // 12-pixel gap and the purchases line.
    if (index.data(Role::SpentRole).toDouble() <= 0) return 0;
    const ThemeColors& c = theme().colors;
    // These three styles are repeated in `paint`, which draws with them what is measured here. A
    // change to one needs the same change to the other.
    const TextStyle money = moneyStyle(17, {.weight = 800});
    const QString amount = index.data(Role::AmountRole).toString();
    const QString converted = index.data(Role::ConvertedRole).toString();
    const TextStyle small = _style(11, 14, 400, c.textSecondary);
    const TextStyle grey = _style(14, 20, 400, c.textSecondary);
    // Just the conversion is capped; amount and purchases get their full width. With 312 inside,
    // an amount of 90, a conversion of 150 and purchases of 80 give 2 + max(90, 104, 80) = 106,
    // and the conversion is elided when painted.
    return 2 + std::max({QFontMetrics(money.font()).horizontalAdvance(amount),
                         std::min(QFontMetrics(small.font()).horizontalAdvance(converted), innerWidth / 3),
                         QFontMetrics(grey.font()).horizontalAdvance(_tilePurchases(index))});
}

// The middle column's width of a card `cardWidth` wide.
int _tileMiddleWidth(const QModelIndex& index, int cardWidth) {
    // The same sum as `w` in `paint`, made from the card's width alone. A card of 336 has 312
    // inside; an end column of 106 leaves 312 - 52 - 12 - 118 = 130, and without one the middle
    // gets 248.
    const int inner = cardWidth - 24;
    const int endWidth = _tileEndWidth(index, inner);
    return std::max(0, inner - CustomerTileDelegate::avatar - 12 - (endWidth > 0 ? endWidth + 12 : 0));
}

// The last visit and birthday line broken into at most two lines of `width`, the second elided.
QStringList _tileThirdLines(const QString& text, int width) {
    if (text.isEmpty() || width <= 0) return {};
    const QFont font = _tileThirdStyle().font();
    const QFontMetrics fm(font);
    // The usual short text is done here, without the cost of a text layout.
    if (fm.horizontalAdvance(text) <= width) return {text};
    QTextLayout layout(text, font);
    layout.beginLayout();
    // One line is laid out just to learn where the word wrap breaks the text; the rest is not
    // wrapped again but elided as the second line.
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    const int cut = first.textLength();
    // No usable break, for instance one long word that overruns the width: the text stays on a
    // single elided line. If such a word is followed by others, the first line can still be too
    // wide, and `_text` elides it when painting.
    if (cut <= 0 || cut >= text.size()) return {fm.elidedText(text, Qt::ElideRight, width)};
    // The break leaves its space at the end of the first part, hence the trimming.
    return {text.left(cut).trimmed(), fm.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width)};
}

// The width a card of the list has: the view's viewport less the side margins.
int _tileCardWidth(const QStyleOptionViewItem& option) {
    // `sizeHint` needs the width that `paint` will later find in its rectangle, because the number
    // of third lines hangs on it. The viewport gives it without the scroll bar; the option's
    // rectangle serves when there is no item view. A viewport of 360 gives a card of 336.
    int width = option.rect.width();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        width = view->viewport()->width();
    return width - 2 * CustomerTileDelegate::sideMargin;
}

} // namespace

// `open` may be empty: releases are then consumed and nothing opens.
CustomerTileDelegate::CustomerTileDelegate(CustomerOpen open, QObject* parent)
    : QStyledItemDelegate(parent), _open(std::move(open)) {}

// Box model: above the first card 4 pixels, below every card 8 (the last 88); inside the 1-pixel
// border 12 pixels; the middle column: the name (24 high), the grey line (20), the third line (20
// a line, at most two) when there is one, the tags 4 pixels lower (20) when there are any; at
// least the avatar's 52.
QSize CustomerTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cast is unchecked, so the view has to use a `CustomerListModel` directly; a proxy model
    // in between would break this and `paint`.
    const auto* model = static_cast<const CustomerListModel*>(index.model());
    int middle = 24 + 20;
    if (model->hasThirdLine(index.row())) {
        const int lines = int(_tileThirdLines(index.data(Role::ThirdRole).toString(),
                                              _tileMiddleWidth(index, _tileCardWidth(option)))
                                  .size());
        // With no width left for the middle column `_tileThirdLines` returns no lines, yet the
        // height of one is kept because the model says there is a third line.
        middle += 20 * std::max(1, lines);
    }
    if (model->hasTags(index.row())) middle += 24;
    // Name and grey line alone make 44, so the avatar's 52 decides and the box is 76 high. A third
    // line broken in two and tags make 44 + 40 + 24 = 108, a box of 132, and 140 with the gap
    // below.
    int h = 12 + std::max(avatar, middle) + 12;
    h += index.row() == 0 ? firstAbove : 0;
    // A single row is first and last at once and gets both the 4 above and the 88 below.
    h += index.row() + 1 == model->rowCount() ? lastBelow : gapBelow;
    return {option.rect.width(), h};
}

void CustomerTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto* model = static_cast<const CustomerListModel*>(index.model());
    const Qt::LayoutDirection dir = option.direction;
    const Qt::Alignment start = dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    const ThemeColors& c = theme().colors;
    const bool last = index.row() + 1 == model->rowCount();
    // Takes off exactly the outer margins that `sizeHint` added, so what remains is the card's own
    // box. The two conditions have to change together.
    QRect card = option.rect.adjusted(sideMargin, index.row() == 0 ? firstAbove : 0, -sideMargin,
                                      -(last ? lastBelow : gapBelow));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Moved in by half a pixel so that the 1-pixel pen, which is centred on the path, covers whole
    // pixels; on the edge itself antialiasing would blur it over two.
    box.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p->fillPath(box, c.surface);
    // An inert row gets no hover layer, in step with `editorEvent`, which does not open it.
    if (option.state & QStyle::State_MouseOver && !index.data(Role::InertRole).toBool())
        p->fillPath(box, c.hoverLayer);
    p->setPen(QPen(c.border, 1));
    p->setBrush(Qt::NoBrush);
    p->drawPath(box);

    const QRect inner = card.adjusted(12, 12, -12, -12);
    const QString name = index.data(Role::TitleRole).toString();
    _avatar(p, _mirror(QRect(inner.left(), inner.top(), avatar, avatar), card, dir), name);

    // The end column, only with money spent.
    const int endWidth = _tileEndWidth(index, inner.width());
    if (endWidth > 0) {
        const TextStyle money = moneyStyle(17, {.weight = 800});
        const QString amount = index.data(Role::AmountRole).toString();
        const QString converted = index.data(Role::ConvertedRole).toString();
        const TextStyle small = _style(11, 14, 400, c.textSecondary);
        const TextStyle grey = _style(14, 20, 400, c.textSecondary);
        // `QRect::right()` is the last pixel inside, hence the + 1: with an inside ending at 323
        // and a width of 106 the column runs from 218 to 323.
        const QRect col =
            _mirror(QRect(inner.right() - endWidth + 1, inner.top(), endWidth, inner.height()), card, dir);
        int y = col.top();
        _text(p, QRect(col.left(), y, col.width(), 24), amount, money, end);
        y += 24;
        if (!converted.isEmpty()) {
            _text(p, QRect(col.left(), y, col.width(), 14), converted, small, end);
            // The conversion's 14 pixels and a gap of 2; without a conversion the purchases move
            // up directly under the amount.
            y += 16;
        }
        _text(p, QRect(col.left(), y, col.width(), 20), _tilePurchases(index), grey, end);
    }

    const int left = inner.left() + avatar + 12;
    const int right = inner.right() - (endWidth > 0 ? endWidth + 12 : 0);
    // Equals `_tileMiddleWidth` for this card, so the third line breaks here as it did in
    // `sizeHint`.
    const int w = std::max(0, right - left + 1);
    int y = inner.top();
    _text(p, _mirror(QRect(left, y, w, 24), card, dir), name, _style(17, 24, 700, c.text), start);
    y += 24;
    const TextStyle grey = _style(14, 20, 400, c.textSecondary);
    _text(p, _mirror(QRect(left, y, w, 20), card, dir), index.data(Role::SubtitleRole).toString(), grey,
          start);
    y += 20;
    if (model->hasThirdLine(index.row())) {
        for (const QString& line : _tileThirdLines(index.data(Role::ThirdRole).toString(), w)) {
            _text(p, _mirror(QRect(left, y, w, 20), card, dir), line, _tileThirdStyle(), start);
            y += 20;
        }
    }
    if (model->hasTags(index.row())) {
        // This gap and the 20-pixel badge are the 24 that `sizeHint` adds for tags.
        y += 4;
        int x = left;
        for (const QVariant& v : index.data(Role::TagsRole).toList()) {
            const QVariantMap tag = v.toMap();
            // `room` is what the earlier badges left of the middle column. With 130 pixels, a
            // first badge of 53 moves `x` on by 57 and leaves 73 for the next, whose name is
            // elided if it needs more. At 12 or less `_badge` would draw nothing, so the remaining
            // tags are left out.
            const int room = left + w - x;
            if (room <= 12) break;
            const int bw = _badge(p, _mirror(QRect(x, y, room, 20), card, dir).topLeft(),
                                  tag.value("name").toString(), tag.value("color"), room);
            x += bw + 4;
        }
    }
    p->restore();
}

bool CustomerTileDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem&,
                                       const QModelIndex& index) {
    if (!_released(e)) return false;
    // The release is consumed even when nothing opens, so an inert card does not pass it on for
    // other handling.
    if (index.data(Role::InertRole).toBool() || !_open) return true;
    _open(index.data(Role::IdRole).toString());
    return true;
}

// ---------- the desktop table's row ----------

QList<Col> CustomerRowDelegate::columns() {
    // `paint` fills the cells by position, so a column added, removed or moved here needs the same
    // change there. The two entries with true are the ones `paint` aligns to the end. The list is
    // built on each call, so the titles are translated anew.
    return {{kestrova::tr("customer"), 4, false},
            {kestrova::tr("phone"), 3, false},
            {kestrova::tr("col_last_purchase"), 3, false},
            {kestrova::tr("col_purchases"), 2, true},
            {kestrova::tr("col_spent"), 3, true}};
}

CustomerRowDelegate::CustomerRowDelegate(CustomerOpen open, std::function<bool(const QString&)> selected,
                                         QObject* parent)
    : QStyledItemDelegate(parent), _open(std::move(open)), _selected(std::move(selected)) {}

// The height does not depend on the index, so no data is read for it.
QSize CustomerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

// Box model: the row inset 4 pixels from the table's sides, radius 8; its cells 12 pixels further
// in, in the head's column boxes. Selected: the light blue fill and outline; otherwise the
// 1-pixel line at its foot and the hover layer under the pointer.
void CustomerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const Qt::LayoutDirection dir = option.direction;
    const Qt::Alignment start = dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    const ThemeColors& c = theme().colors;
    const QRect row = option.rect.adjusted(TableRowTile::inset, 0, -TableRowTile::inset, 0);
    // Asked at each paint and not stored, so the highlight follows the owner's state; without a
    // callback no row is selected.
    const bool selected = _selected && _selected(index.data(Role::IdRole).toString());
    const bool inert = index.data(Role::InertRole).toBool();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(row), TableRowTile::radius, TableRowTile::radius);
    if (selected) {
        p->fillPath(shape, c.selectedBackground);
        p->setPen(QPen(kitColors().selectedOutline, 1));
        p->setBrush(Qt::NoBrush);
        QPainterPath outline;
        // The radius shrinks by the same half pixel as the rectangle, which keeps the outline's
        // corners parallel to those of the fill.
        outline.addRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), TableRowTile::radius - 0.5,
                               TableRowTile::radius - 0.5);
        p->drawPath(outline);
    } else {
        if (option.state & QStyle::State_MouseOver && !inert) p->fillPath(shape, c.hoverLayer);
        // Drawn on the last pixel row inside the rectangle, after the hover layer so that the
        // layer does not tint it.
        p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), kitColors().rowLine);
    }
    const QRect inner = row.adjusted(TableRowTile::paddingX, TableRowTile::paddingY, -TableRowTile::paddingX,
                                     -TableRowTile::paddingY);
    // The direction goes into the slots, so cells 1 to 4 are painted where they come back. Just
    // the contents of the first cell are mirrored, and about that cell, not the row.
    const QList<QRect> boxes = tableSlots(columns(), inner, dir);
    const TextStyle body = _style(14, 18, 400, c.text);

    // The customer: avatar, name and, in a wide enough cell, the first tag.
    const QRect who = boxes.value(0);
    const QString name = index.data(Role::TitleRole).toString();
    // `center()` rounds down, so 15 and not 16 centres the 32-pixel disc: in a cell from y 0 to 55
    // the centre is 27 and the disc runs from 12 to 43, with 12 pixels on either side.
    _avatar(p, _mirror(QRect(boxes.value(0).left(), who.center().y() - 15, 32, 32), boxes.value(0), dir),
            name);
    const int textLeft = boxes.value(0).left() + 32 + 12;
    // A cell of 240 leaves 240 - 44 - 8 = 188 for the text, the 8 being kept free at the cell's
    // end.
    const int textWidth = std::max(0, boxes.value(0).right() - 8 - textLeft + 1);
    const QVariantList tags = index.data(Role::TagsRole).toList();
    const bool withTag = !tags.isEmpty() && boxes.value(0).width() >= tagFrom;
    // The split depends on the cell's width and not on the name's. Of 188 pixels the name gets
    // 112, and after a gap of 8 the tag has 68; at the threshold of 220 it is 100 and 60.
    const int nameWidth = withTag ? textWidth * 3 / 5 : textWidth;
    _text(p, _mirror(QRect(textLeft, who.top(), nameWidth, who.height()), boxes.value(0), dir), name,
          body.withWeight(600), start);
    if (withTag) {
        const QVariantMap tag = tags.first().toMap();
        const int tagLeft = textLeft + nameWidth + 8;
        const int room = std::max(0, textLeft + textWidth - tagLeft);
        _badge(p, _mirror(QRect(tagLeft, who.center().y() - 10, room, 20), boxes.value(0), dir).topLeft(),
               tag.value("name").toString(), tag.value("color"), room);
    }
    _text(p, boxes.value(1), index.data(Role::PhoneRole).toString(), body, start);
    _text(p, boxes.value(2), index.data(Role::LastPurchaseRole).toString(), body.withColor(c.textSecondary),
          start);
    _text(p, boxes.value(3), index.data(Role::VisitsRole).toString(), moneyStyle(14, {.weight = 500}), end);
    _text(p, boxes.value(4), index.data(Role::AmountRole).toString(), moneyStyle(14, {.weight = 600}), end);
    p->restore();
}

bool CustomerRowDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem&,
                                      const QModelIndex& index) {
    if (!_released(e)) return false;
    // The click changes nothing in the delegate: the highlight is whatever `_selected` answers at
    // the next paint.
    if (index.data(Role::InertRole).toBool() || !_open) return true;
    _open(index.data(Role::IdRole).toString());
    return true;
}

// ---------- birthday and event rows ----------

CustomerDayDelegate::CustomerDayDelegate(CustomerOpen open, QObject* parent)
    : QStyledItemDelegate(parent), _open(std::move(open)) {}

QSize CustomerDayDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The last row is 64 + 88 = 152 high; `paint` and `editorEvent` both have to leave out the
    // added part.
    const bool last = index.row() + 1 == index.model()->rowCount();
    return {option.rect.width(), rowHeight + (last ? CustomerTileDelegate::lastBelow : 0)};
}

// Height and vertical place come from `rowHeight`, not from `row`, so the taller rectangle of the
// last row gives the same box. In a row from x 0 to 359 a text of 60 gives a width of 76 and a box
// from 268 to 343, with 16 pixels free after it.
QRect CustomerDayDelegate::badgeRect(const QRect& row, const QString& text, Qt::LayoutDirection dir) {
    // Has to stay the font that `paint` uses for the badge, or the 8 pixels on each side no longer
    // hold.
    const QFontMetrics fm(_style(14, 20, 600, {}).font());
    const int w = fm.horizontalAdvance(text) + 16;
    const QRect box(row.right() - 16 - w + 1, row.top() + (rowHeight - 28) / 2, w, 28);
    return _mirror(box, row, dir);
}

// Box model: 64 high; the icon (24) 16 pixels from the start, the texts 56 from it, the badge 16
// from the end (14 px weight 600, inset 8 by 4, radius 6); a 1-pixel #E4E7EC line at the foot from
// 16 pixels in. A day at most 7 days away: the row #FFF8E1, the icon #FFA000, the badge #FFB300
// with white text; otherwise white, the icon black at 26 %, the badge #F1F2F6 with #667085 text.
void CustomerDayDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const auto* model = static_cast<const CustomerListModel*>(index.model());
    const Qt::LayoutDirection dir = option.direction;
    const Qt::Alignment start = dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const ThemeColors& c = theme().colors;
    const CustomerColors& cc = customerColors();
    // Cut to `rowHeight`, because the last item's rectangle also holds the 88 pixels below it,
    // which must stay unpainted.
    const QRect row(option.rect.left(), option.rect.top(), option.rect.width(), rowHeight);
    const bool soon = index.data(Role::SoonRole).toBool();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(row, soon ? cc.soonRow : c.surface);
    if (option.state & QStyle::State_MouseOver) p->fillRect(row, c.hoverLayer);
    // Any kind other than birthday gets the event icon.
    const char16_t glyph =
        model->kind() == CustomerListModel::Kind::birthday ? ui::icons::cake : ui::icons::event;
    ui::paintIcon(*p, _mirror(QRect(row.left() + 16, row.top() + 20, 24, 24), row, dir), glyph, 24,
                  soon ? cc.eventIcon : cc.idleIcon);
    const QString days = index.data(Role::DaysRole).toString();
    const QRect badge = days.isEmpty() ? QRect() : badgeRect(row, days, dir);
    if (!days.isEmpty()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(badge), 6, 6);
        p->fillPath(path, soon ? cc.soonBadge : cc.laterBadge);
        _text(p, badge, days, _style(14, 20, 600, soon ? c.onAccent : c.textSecondary), Qt::AlignHCenter);
    }
    // Badge width, 16 after it and 16 before it: a badge of 76 keeps 108 free, so in a row of 360
    // the texts end at 251 and the badge starts at 268. Without a badge just the margin of 16
    // remains.
    const int textEnd = days.isEmpty() ? 16 : badge.width() + 32;
    // The insets of 10 and the two lines of 24 and 20 add up to the row's 64.
    const QRect texts = _mirror(row.adjusted(56, 10, -textEnd, -10), row, dir);
    _text(p, QRect(texts.left(), texts.top(), texts.width(), 24), index.data(Role::TitleRole).toString(),
          _style(16, 24, 500, c.text), start);
    _text(p, QRect(texts.left(), texts.top() + 24, texts.width(), 20),
          index.data(Role::SubtitleRole).toString(), _style(14, 20, 400, c.textSecondary), start);
    p->fillRect(_mirror(QRect(row.left() + 16, row.bottom(), row.width() - 16, 1), row, dir), c.border);
    p->restore();
}

bool CustomerDayDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // Has to come first: the cast below is valid for mouse events alone.
    if (!_released(e)) return false;
    // The space under the last row is no part of it.
    if (static_cast<QMouseEvent*>(e)->position().y() > option.rect.top() + rowHeight) return true;
    // Unlike the other two delegates, this one does not look at `InertRole`, neither here nor for
    // the hover layer.
    if (_open) _open(index.data(Role::IdRole).toString());
    return true;
}

} // namespace kestrova
