/*
 * Draws product rows, table cells and tiles directly with QPainter, taking the data from
 * ProductRowsModel. Each delegate's paint fetches its ProductRow by index, works out rectangles
 * for the parts and hands them to the shared helpers for thumbnails, text, pills, the check box
 * and the switch. The table needs one step beforehand: productTableCols measures the rows, setCols
 * gives the result to the delegate, and productRowSlots turns it into cell rectangles during
 * paint. Measuring and painting therefore have to agree on fonts, padding and column order. Theme
 * and currency are read again on every paint.
 */
#include "catalog/products/ProductDelegates.h"

#include "catalog/products/ProductRows.h"
#include "core/Format.h"
#include "core/ImageUrl.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// The cast is unchecked, so the index must come straight from a ProductRowsModel; an index of a
// proxy model put in between would be read as the wrong type.
const ProductRowsModel* _modelOf(const QModelIndex& i) { return static_cast<const ProductRowsModel*>(i.model()); }
// The reference points into the model's own list and holds only until the next setRows, which is
// enough for one paint call.
const ProductRow& _rowOf(const QModelIndex& i) { return _modelOf(i)->rows().at(i.row()); }

constexpr int _phoneRowHeight = 68;
constexpr int _tableRowHeight = 56;
constexpr int _tileWidth = 220;
constexpr int _tileHeight = 230;
constexpr int _tileGap = 12;

// Fills the box in one of three ways: the image cropped to cover it, a coloured letter, or a plain
// square. The letter needs the Failed state, so an image still on its way shows the plain square
// and does not flash a letter first. The save and restore pair keeps the rounded clip from cutting
// whatever is painted next.
void _paintThumb(QPainter& p, const QRectF& box, const QString& imageUrl, const QString& name, int radius,
                 bool letterFallback) {
    p.save();
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(radius)));
    const QString address = imageUrlOf(imageUrl, true);
    QImage image;
    // Starting from Failed lets a product without an image address go straight to the letter
    // without a request.
    ThumbImages::State state = ThumbImages::State::Failed;
    if (!address.isEmpty()) state = ThumbImages::instance().request(address, &image);
    if (state == ThumbImages::State::Loaded && !image.isNull()) {
        ui::drawCover(p, box, image);
    } else if (letterFallback && state == ThumbImages::State::Failed) {
        const ToneColors colors = thumbColors(name);
        p.fillRect(box, colors.background);
        // The letter is 40 % of the box height within 14 to 28 px: the table's 36 px box gives 14,
        // and a tile's 142 px photo would give 56 and is held at 28.
        const int px = std::clamp(int(box.height() * 0.4), 14, 28);
        p.setFont(TextStyle{px, qreal(px), 700, {}, {}}.font());
        p.setPen(colors.foreground);
        p.drawText(box, Qt::AlignCenter, thumbLetter(name));
    } else {
        p.fillRect(box, theme().colors.border); // the empty square of an image that did not load
    }
    p.restore();
}

// Elides the text to the width of the box, so a long value loses its end and does not run into the
// next cell. The font and pen stay set on the painter afterwards.
void _paintText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style, Qt::Alignment align) {
    p.setFont(style.font());
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    p.drawText(box, align | Qt::AlignVCenter,
               cutLine(fm.elidedText(text, Qt::ElideRight, box.width()), text));
}

// A pill painted in a cell: tone colours, radius 999, 12 px semi-bold text, 8 either side.
void _pill(QPainter& p, const QRectF& slot, const QString& text, Tone tone, bool atEnd) {
    const ToneColors c = toneColors(tone);
    const TextStyle style{12, 16, 600, c.foreground, {}};
    const QFontMetricsF fm(style.font());
    // The 16 is the padding of both sides together, and productTableCols adds the same 16 when it
    // measures; change both or the pill is cut. A slot that is too narrow caps the pill, and its
    // text is then elided.
    const qreal w = std::min(slot.width(), fm.horizontalAdvance(text) + 16);
    const QRectF box(atEnd ? slot.right() - w : slot.left(), slot.center().y() - 12, w, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(c.background);
    p.drawRoundedRect(box, 12, 12);
    _paintText(p, box, text, style, Qt::AlignHCenter);
}

// A check box painted in a cell, 18 square.
void _check(QPainter& p, const QRectF& slot, bool on) {
    const QRectF box(slot.left(), slot.center().y() - 9, 18, 18);
    const auto& c = theme().colors;
    p.setPen(QPen(on ? c.accent : c.textSecondary, 2));
    p.setBrush(on ? c.accent : Qt::transparent);
    // The 2 px pen is centred on the outline, so pulling the box in by 1 keeps the whole stroke
    // inside the 18 px square.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    if (on) ui::paintIcon(p, box, ui::icons::check, 16, c.onAccent);
}

void _switch(QPainter& p, const QRectF& slot, bool on) {
    const QRectF box = productSwitchBox(slot);
    const auto& c = theme().colors;
    p.setPen(on ? Qt::NoPen : QPen(c.textSecondary, 1.6));
    p.setBrush(on ? c.accent : c.switchTrackOff);
    p.drawRoundedRect(box.adjusted(0.8, 0.8, -0.8, -0.8), box.height() / 2, box.height() / 2);
    // With the box 25.6 high the knob is 19.2 across when on and 12.8 when off. Its centre stays
    // half the box height, 12.8, from the end it rests at, which is the centre of the rounded end.
    const qreal d = on ? box.height() * 0.75 : box.height() * 0.5;
    const QPointF centre(on ? box.right() - box.height() / 2 : box.left() + box.height() / 2, box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(on ? c.onAccent : c.textSecondary);
    p.drawEllipse(centre, d / 2, d / 2);
}

QString _pcs(double stock) { return formatQty(stock) + " " + kestrova::tr("pcs"); }

// Can go below 0 when more is reserved than is in stock: 2 in stock with 5 reserved gives -3. A
// missing stock counts as 0, so callers test isService first to avoid showing a service as sold
// out.
double _available(const ProductRow& r) { return r.stock.value_or(0) - r.reserved; }

} // namespace

QList<Col> productTableCols(const QList<ProductRow>& rows, bool canEdit) {
    QList<Col> cols{{QString(), 1},
                    {kestrova::tr("col_name"), 6},
                    {kestrova::tr("sk_sku"), 2},
                    {kestrova::tr("col_category"), 2},
                    {kestrova::tr("col_price"), 2, true},
                    {kestrova::tr("available"), 2, true},
                    {kestrova::tr("reserve"), 2, true},
                    {kestrova::tr("col_status"), 2, true}};
    // The end columns hold their widest value whole, as painted below; the texts give way.
    const QString currency = Session::instance().currency();
    const TextStyle head{12, 16, 600, {}, {}};
    const TextStyle pill{12, 16, 600, {}, {}};
    const TextStyle plain = theme().text.bodyMedium;
    const TextStyle medium = plain.withWeight(500);
    const TextStyle money = moneyStyle(14);
    // Indexes 0 to 3 stay at 0 and hold no width; from 4 on each column starts at the width of its
    // heading, so it fits even when there are no rows.
    QList<int> keep(cols.size(), 0);
    for (int i = 4; i < cols.size(); ++i)
        keep[i] = tableTextWidth(cols[i].label, &head);
    const auto widen = [&keep](int col, int w) { keep[col] = std::max(keep[col], w); };
    for (const ProductRow& r : rows) {
        widen(4, tableTextWidth(formatMoney(r.item.price, currency), &money));
        // A service has blank available and reserve cells, so only its price counts towards the
        // widths.
        if (r.item.isService) continue;
        const double avail = _available(r);
        // The tone decides between pill and plain figure exactly as the table's paint does, so
        // each value is measured in the font it is drawn in. An available 5 is a pill and gets the
        // extra 16; 6 is plain text.
        widen(5, availabilityTone(avail) ? tableTextWidth(formatQty(avail), &pill) + 16
                                         : tableTextWidth(formatQty(avail), &medium));
        widen(6, tableTextWidth(formatQty(r.reserved), &plain));
    }
    // The status width does not depend on the rows. The switch is 41.6 wide, rounded up to 42;
    // without editing, the wider of the two pill labels counts, whichever of them is on show.
    widen(7, canEdit ? int(std::ceil(productSwitchBox(QRectF()).width()))
                     : std::max(tableTextWidth(kestrova::tr("sk_active"), &pill),
                                tableTextWidth(kestrova::tr("sk_hidden"), &pill)) +
                           16);
    for (int i = 4; i < cols.size(); ++i)
        cols[i].keep = keep[i];
    return cols;
}

QList<QRect> productRowSlots(const QList<Col>& cols, const QRect& rect, Qt::LayoutDirection dir) {
    // Takes the tile's inset and padding off both sides, so cell contents start inside the rounded
    // band that paint draws.
    const QRect inner = rect.adjusted(TableRowTile::inset + TableRowTile::paddingX, 0,
                                      -(TableRowTile::inset + TableRowTile::paddingX), 0);
    return tableSlots(cols, inner, dir);
}

QRectF productSwitchBox(const QRectF& slot) {
    const QSizeF s(52 * 0.8, 32 * 0.8);
    return QRectF(slot.right() - s.width(), slot.center().y() - s.height() / 2, s.width(), s.height());
}

QSize ProductPhoneDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return QSize(o.rect.width(), _phoneRowHeight);
}

// Places both ends first and gives the title and subtitle what is left between them. Both text
// lines are 22 high and meet at the row's vertical centre.
void ProductPhoneDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const ProductRow& r = _rowOf(i);
    const auto& c = theme().colors;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(o.rect).adjusted(16, 0, -16, 0);
    if (o.state & QStyle::State_MouseOver && (o.state & QStyle::State_Enabled))
        p->fillRect(o.rect, c.hoverLayer);
    qreal left = rect.left();
    // Without an image the text moves to the left edge, as no placeholder is drawn; with one it
    // starts 56 further in.
    if (!r.item.imageUrl.isEmpty()) {
        _paintThumb(*p, QRectF(left, rect.center().y() - 22, 44, 44), r.item.imageUrl, r.item.name, 8, false);
        left += 44 + 12;
    }
    // The end column: price over stock.
    const QString price = formatMoney(r.item.price, Session::instance().currency());
    const TextStyle priceStyle = theme().text.bodyLarge.withWeight(600).withColor(c.text);
    TextStyle stockStyle = theme().text.bodySmall;
    // Coloured by the stock itself, without taking off reservations: 0 is an error, 3 is low, 4 is
    // grey. The null test must come first, because the later branches dereference the value.
    stockStyle.color = !r.stock ? c.textSecondary
                       : *r.stock <= 0 ? c.error
                       : *r.stock <= 3 ? catalogColors().lowStock
                                       : c.textSecondary;
    const QString stock = r.stock ? _pcs(*r.stock) : QString();
    const qreal endWidth = std::max(QFontMetricsF(priceStyle.font()).horizontalAdvance(price),
                                    QFontMetricsF(stockStyle.font()).horizontalAdvance(stock));
    const QRectF end(rect.right() - endWidth, rect.top(), endWidth, rect.height());
    _paintText(*p, QRectF(end.left(), rect.center().y() - 22, endWidth, 22), price, priceStyle, Qt::AlignRight);
    if (r.stock) _paintText(*p, QRectF(end.left(), rect.center().y(), endWidth, 22), stock, stockStyle, Qt::AlignRight);
    // A very wide price could leave less than nothing here, so the width is held at 0 or more.
    const QRectF mid(left, rect.top(), std::max<qreal>(0, end.left() - 12 - left), rect.height());
    _paintText(*p, QRectF(mid.left(), rect.center().y() - 22, mid.width(), 22), r.item.title(),
          theme().text.bodyLarge.withColor(c.text), Qt::AlignLeft);
    _paintText(*p, QRectF(mid.left(), rect.center().y(), mid.width(), 22), productSubtitle(r),
          theme().text.bodySmall.withColor(c.textSecondary), Qt::AlignLeft);
    // o.rect is a QRect, whose bottom() is its last pixel row, so the 1 px line lies inside this
    // row and the next row does not paint over it.
    p->fillRect(QRectF(rect.left(), o.rect.bottom(), rect.width(), 1), c.border);
    p->restore();
}

QSize ProductTableDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return QSize(o.rect.width(), _tableRowHeight);
}

// Paints the background first, then the cells from left to right. Cells are picked by fixed index
// 0 to 7, so the columns given to setCols must keep the order and number that productTableCols
// returns.
void ProductTableDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const ProductRow& r = _rowOf(i);
    const auto& c = theme().colors;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF band = QRectF(o.rect).adjusted(TableRowTile::inset, 2, -TableRowTile::inset, -2);
    if (r.selected) {
        p->setPen(QPen(kitColors().selectedOutline, 1));
        p->setBrush(c.selectedBackground);
        // Half a pixel inwards puts the 1 px outline on whole pixels; on the edge itself
        // antialiasing would smear it over two.
        p->drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), TableRowTile::radius, TableRowTile::radius);
    } else {
        if (_canEdit && (o.state & QStyle::State_MouseOver)) {
            p->setPen(Qt::NoPen);
            p->setBrush(c.hoverLayer);
            p->drawRoundedRect(band, TableRowTile::radius, TableRowTile::radius);
        }
        p->fillRect(QRectF(o.rect.left(), o.rect.bottom(), o.rect.width(), 1), kitColors().rowLine);
    }
    const QList<QRect> s = productRowSlots(_cols, o.rect, o.direction);
    if (_canEdit) _check(*p, s[0], r.selected);
    const QRectF thumb(s[1].left(), s[1].center().y() - 18, 36, 36);
    _paintThumb(*p, thumb, r.item.imageUrl, r.item.name, 8, true);
    const TextStyle name = theme().text.bodyMedium.withWeight(700).withColor(r.active ? c.text : c.textSecondary);
    _paintText(*p, QRectF(thumb.right() + 12, s[1].top(), s[1].right() - thumb.right() - 12, s[1].height()),
          r.item.title(), name, Qt::AlignLeft);
    const TextStyle grey = theme().text.bodyMedium.withColor(c.textSecondary);
    _paintText(*p, s[2], r.item.sku, grey, Qt::AlignLeft);
    _paintText(*p, s[3], r.item.category, grey, Qt::AlignLeft);
    _paintText(*p, s[4], formatMoney(r.item.price, Session::instance().currency()), moneyStyle(14), Qt::AlignRight);
    if (!r.item.isService) {
        const double avail = _available(r);
        // For example, 10 in stock with 6 reserved leaves 4 and a warning pill, while 10 with 2
        // reserved leaves 8 and a plain figure.
        if (const auto tone = availabilityTone(avail)) _pill(*p, s[5], formatQty(avail), *tone, true);
        else _paintText(*p, s[5], formatQty(avail), theme().text.bodyMedium.withWeight(500).withColor(c.text), Qt::AlignRight);
        _paintText(*p, s[6], formatQty(r.reserved), theme().text.bodyMedium.withColor(c.text), Qt::AlignRight);
    }
    if (_canEdit) _switch(*p, s[7], r.active);
    else if (r.active) _pill(*p, s[7], kestrova::tr("sk_active"), Tone::success, true);
    else _pill(*p, s[7], kestrova::tr("sk_hidden"), Tone::neutral, true);
    p->restore();
}

QSize ProductTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The gap is part of the cell, 232 by 242, and paint leaves it empty at the right and bottom,
    // which keeps neighbouring tiles apart.
    return QSize(_tileWidth + _tileGap, _tileHeight + _tileGap);
}

void ProductTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const ProductRow& r = _rowOf(i);
    const auto& c = theme().colors;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(o.rect).adjusted(0, 0, -_tileGap, -_tileGap);
    p->setPen(QPen(r.selected ? kitColors().selectedOutline : c.border, 1));
    p->setBrush(r.selected ? c.selectedBackground : c.surface);
    p->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QRectF inner = card.adjusted(10, 10, -10, -10);
    // Room for the lines below the photo: 6 above, 20 for the title, 2 between and 20 for the
    // price make 48; another 2 and 18 for the available line make 68. A service lacks that last
    // line, so its photo is 20 taller.
    const qreal textHeight = r.item.isService ? 48 : 68;
    _paintThumb(*p, QRectF(inner.left(), inner.top(), inner.width(), inner.height() - textHeight), r.item.imageUrl,
                r.item.name, 8, true);
    qreal y = inner.bottom() - textHeight + 6;
    _paintText(*p, QRectF(inner.left(), y, inner.width(), 20), r.item.title(),
          theme().text.bodyMedium.withWeight(600).withColor(r.active ? c.text : c.textSecondary), Qt::AlignLeft);
    y += 22;
    _paintText(*p, QRectF(inner.left(), y, inner.width(), 20), formatMoney(r.item.price, Session::instance().currency()),
          moneyStyle(16), Qt::AlignLeft);
    y += 22;
    if (!r.item.isService)
        _paintText(*p, QRectF(inner.left(), y, inner.width(), 18),
              kestrova::tr("available") + ": " + formatQty(_available(r)),
              theme().text.bodySmall.withColor(c.textSecondary), Qt::AlignLeft);
    p->restore();
}

} // namespace kestrova
