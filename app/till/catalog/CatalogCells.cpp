/*
 * Paints the catalog's item tiles, list rows and category tiles, and sets up the list views that
 * show them. A delegate reads the roles of a model index and draws directly on the view's painter,
 * through shared helpers for text, thumbnails and the count badge. Thumbnails are requested while
 * painting: a picture that is not there yet leaves its box empty, and when ThumbImages reports it
 * finished, the view from makeView repaints and asks again. makeView leaves the model, the
 * delegate and the grid size to its caller, and grid cells are painted less tileGap, so the grid
 * size has to include that gap.
 */
#include "till/catalog/CatalogCells.h"

#include "core/Format.h"
#include "core/ImageUrl.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Tone.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace kestrova::catalogcells {

// Without a positive lineHeight the line is 1.3 times the pixel size, rounded: 14 px gives 18.2,
// so 18.
TextStyle paneText(int px, int weight, const QColor& color, qreal lineHeight) {
    return TextStyle{px, lineHeight > 0 ? lineHeight : std::round(px * 1.3), weight, color, {}};
}

// Draws one line, cut with an ellipsis when it is wider than the box. The painter keeps the font
// and pen set here, so callers save and restore around it.
void _drawText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(style.font());
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    p.drawText(box, int(align), fm.elidedText(text, Qt::ElideRight, box.width()));
}

// Up to two lines, the second cut with an ellipsis; returns the height used.
QString stockText(std::optional<double> available) {
    // An unknown stock gives no text. Above 0 and up to 5 the "v3_left" label is used, so 3 and 5
    // get it, while 0, -2 and 6 get "available". Tile::paintStockLine splits at the same 5; the
    // two limits have to move together.
    if (!available) return {};
    const QString key =
        *available <= 5 && *available > 0 ? QStringLiteral("v3_left") : QStringLiteral("available");
    return kestrova::tr(key) + QStringLiteral(": ") + formatQty(*available);
}

// Empty for zero or less, so nothing is shown for an item without a reservation.
QString reserveText(double reserved) {
    return reserved > 0 ? kestrova::tr("reserve") + QStringLiteral(": ") + formatQty(reserved) : QString();
}

namespace {

// Draws the text on one line if it fits, else splits it once and cuts the remainder with an
// ellipsis. Returns one or two line heights, according to what was drawn.
qreal _drawTwoLines(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style) {
    p.setFont(style.font());
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    const qreal lh = style.lineHeight;
    QString first = text;
    QString rest;
    if (fm.horizontalAdvance(text) > box.width()) {
        // The longest start of whole words that fits, else the longest start that fits.
        int cut = int(text.size());
        // Drops one character at a time from the end until the start fits; in a box with no width
        // this ends at 0 and the text goes to the second line.
        while (cut > 0 && fm.horizontalAdvance(text.left(cut)) > box.width())
            --cut;
        // Looks one character past the cut, so a word that ends exactly there is kept whole. For
        // "Red roses long" with room for "Red roses", cut is 9 and the space at 9 is found;
        // searching only the first 9 characters would fall back to "Red".
        const int space = int(text.left(cut + 1).lastIndexOf(u' '));
        // Without a space the word itself is split at the cut. A space at 0 does not count, as it
        // would leave the first line empty.
        if (space > 0) cut = space;
        first = text.left(cut);
        rest = text.mid(cut).trimmed();
    }
    p.drawText(QRectF(box.left(), box.top(), box.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, first);
    if (rest.isEmpty()) return lh;
    p.drawText(QRectF(box.left(), box.top() + lh, box.width(), lh), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(rest, Qt::ElideRight, box.width()));
    return 2 * lh;
}

// The thumbnail of an item painted in a view: the image covering the box once loaded (the view
// repaints when it arrives), the name's letter tile without one or when it failed.
void _paintThumb(QPainter& p, const QRectF& box, const QString& imageUrl, const QString& name, int radius) {
    p.save();
    // The clip rounds the picture and the letter tile alike, and lasts until the restore at the
    // end.
    if (radius > 0) p.setClipPath(ui::roundedPath(box, ui::Radii::all(radius)));
    const QString address = imageUrlOf(imageUrl, true);
    QImage image;
    // Starts as Failed so that an item without an address gets the letter tile with no request
    // made.
    ThumbImages::State state = ThumbImages::State::Failed;
    if (!address.isEmpty()) state = ThumbImages::instance().request(address, &image);
    if (state == ThumbImages::State::Loaded && !image.isNull()) {
        ui::drawCover(p, box, image);
    } else if (state == ThumbImages::State::Failed) {
        const ToneColors colors = thumbColors(name);
        p.fillRect(box, colors.background);
        // The letter is 0.4 of the box height, kept between 14 and 28: a 48-pixel box gives 19, a
        // 100-pixel one would give 40 and gets 28.
        const int px = std::clamp(int(box.height() * 0.4), 14, 28);
        p.setFont(TextStyle{px, qreal(px), 700, {}, {}}.font());
        p.setPen(colors.foreground);
        p.drawText(box, Qt::AlignCenter, thumbLetter(name));
    }
    p.restore();
}

// ---- CountBadge ----

// formatQty(quantity) in white bold 14-pixel text on an accent label, radius 6, at least 24 wide.
// Box model: [6][text][6] across, 22 high.
struct CountBadge {
    double quantity;

    // Measured with the font that paintAt draws with, so the text fits inside its 6-pixel
    // paddings. A text 8 wide would need 20 and gets the minimum of 24; one 20 wide gets 32.
    QSizeF size() const {
        const QFontMetricsF fm(_style().font());
        return QSizeF(std::max<qreal>(24, fm.horizontalAdvance(formatQty(quantity)) + 12), 22);
    }
    // Paints with its top-right corner at `topRight`.
    void paint(QPainter& p, const QPointF& topRight) const {
        // The right edge is fixed, so a longer quantity grows the badge to the left.
        paintAt(p, QRectF(topRight - QPointF(size().width(), 0), size()));
    }
    void paintAt(QPainter& p, const QRectF& box) const {
        // Tile and row go on drawing with the same painter, so the pen, brush and font changed
        // here have to be put back.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.accent);
        p.drawRoundedRect(box, 6, 6);
        _drawText(p, box, formatQty(quantity), _style(), Qt::AlignCenter);
        p.restore();
    }
    static TextStyle _style() { return paneText(14, 700, theme().colors.onAccent, 18); }
};

// ---- Tile ----

// One item of the grid. Box model: the tile's rectangle, radius 12, a 1-pixel grey border (2 in the
// accent while in the cart); inside 8 pixels of padding, from the bottom up: the 20-pixel stock
// line, 2, the price line (money, 17 px, 20 high), 2, room for two title lines (16 px, 600, 20
// each) and 4; the thumbnail (radius 8) fills the width above, with the count badge 4 pixels inside
// its top-right corner. A two-line title therefore never reaches the price.
struct Tile {
    static constexpr qreal stockLineHeight = 20;
    static constexpr qreal priceLineHeight = 20;
    // title is the text drawn on the tile; name only feeds the letter tile that stands in for a
    // picture.
    QString title;
    QString name;
    QString imageUrl;
    QString price;
    double inCart = 0;
    // Empty means unknown and hides the stock line, reservation included; 0 is a known quantity
    // and is shown in red.
    std::optional<double> available;
    double reserved = 0;

    void paint(QPainter& p, const QRectF& rect, bool hovered) const {
        const ThemeColors& c = theme().colors;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const bool chosen = inCart > 0;
        const qreal bw = chosen ? 2 : 1;
        // A pen is centred on its path, so the frame is drawn in by half its width to keep the
        // whole border inside the tile: 1 pixel for the accent border, half a pixel for the grey
        // one.
        const QRectF frame = rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        p.setPen(QPen(chosen ? c.accent : c.border, bw));
        p.setBrush(hovered ? ui::blend(c.surface, c.hoverLayer) : c.surface);
        p.drawRoundedRect(frame, 12, 12);

        const QRectF inner = rect.adjusted(8, 8, -8, -8);
        const TextStyle titleStyle = paneText(16, 600, c.text, 20);
        // Measured upwards from the bottom, so the texts keep their places and the thumbnail takes
        // what is left. In a tile 200 high the stock line starts at 172, the price at 150 and the
        // title at 108, leaving 96 for the thumbnail. Below 104 the thumbnail has no height, and
        // the max keeps it from turning negative.
        const qreal stockTop = inner.bottom() - stockLineHeight;
        const qreal priceTop = stockTop - 2 - priceLineHeight;
        const qreal titleTop = priceTop - 2 - 2 * titleStyle.lineHeight;
        const QRectF thumb(inner.left(), inner.top(), inner.width(),
                           std::max<qreal>(0, titleTop - 4 - inner.top()));
        _paintThumb(p, thumb, imageUrl, name, 8);
        // After the thumbnail, because the badge lies on top of it.
        if (chosen) CountBadge{inCart}.paint(p, thumb.topRight() + QPointF(-4, 4));

        // A title of one line uses the upper slot and leaves the lower one empty, so prices line
        // up across a row of tiles.
        _drawTwoLines(p, QRectF(inner.left(), titleTop, inner.width(), 2 * titleStyle.lineHeight), title,
                      titleStyle);
        _drawText(p, QRectF(inner.left(), priceTop, inner.width(), priceLineHeight), price, moneyStyle(17));
        paintStockLine(p, QRectF(inner.left(), stockTop, inner.width(), stockLineHeight), available,
                       reserved);
        p.restore();
    }

    // The stock line: empty without a known available stock; a small chip up to 5 (red text at 0
    // and below, "v3_left" in dark amber otherwise), plain text above; then the reservation.
    static void paintStockLine(QPainter& p, const QRectF& line, std::optional<double> available,
                               double reserved) {
        // The pen, brush and font are changed without being saved here; Tile::paint restores them.
        if (!available) return;
        const ThemeColors& c = theme().colors;
        qreal x = line.left();
        const TextStyle small = paneText(12, 600, c.textSecondary, 16);
        const QString text = stockText(available);
        if (*available <= 5) {
            const TextStyle chip = small.withColor(
                *available <= 0 ? c.error : kitColors().tones[size_t(Tone::warning)].foreground);
            const QFontMetricsF fm(chip.font());
            // The chip is the text plus 6 pixels on each side, but no wider than the line; a
            // longer text is then cut by _drawText.
            const qreal w = std::min(line.width(), fm.horizontalAdvance(text) + 12);
            const QRectF box(x, line.top(), w, line.height());
            p.setPen(Qt::NoPen);
            p.setBrush(tillColors().lowStockChip);
            p.drawRoundedRect(box, 6, 6);
            _drawText(p, box.adjusted(6, 0, -6, 0), text, chip);
            x += w + 6;
        } else {
            const TextStyle plain = paneText(12, 500, c.textSecondary, 16);
            const QFontMetricsF fm(plain.font());
            const qreal w = std::min(line.width(), fm.horizontalAdvance(text));
            _drawText(p, QRectF(x, line.top(), w, line.height()), text, plain);
            x += w + 6;
        }
        // The reservation takes the width left after the stock text and 6 pixels of space, and is
        // dropped when nothing is left.
        if (reserved > 0 && x < line.right())
            _drawText(p, QRectF(x, line.top(), line.right() - x, line.height()), reserveText(reserved),
                      paneText(12, 500, c.textSecondary, 16));
    }
};

// ---- delegates ----

// Cells of a grid: the view's grid size, the tile drawn in it without the gap at its end and bottom.
class TileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        Tile t;
        t.title = i.data(Qt::DisplayRole).toString();
        t.name = i.data(CatalogPane::NameRole).toString();
        t.imageUrl = i.data(CatalogPane::ImageRole).toString();
        t.price = i.data(CatalogPane::PriceTextRole).toString();
        t.inCart = i.data(CatalogPane::InCartRole).toDouble();
        const QVariant a = i.data(CatalogPane::AvailableRole);
        // An invalid value has to stay empty: converted to a number it would be 0, and the tile
        // would show a red chip for a stock nobody knows.
        if (a.isValid()) t.available = a.toDouble();
        t.reserved = i.data(CatalogPane::ReservedRole).toDouble();
        t.paint(*p, QRectF(o.rect).adjusted(0, 0, -tileGap, -tileGap), o.state & QStyle::State_MouseOver);
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        // The cell size is the view's own grid size, so whoever sizes the grid sizes the tiles;
        // the fixed size serves only when the option's widget is not a QListView.
        const auto* view = qobject_cast<const QListView*>(o.widget);
        return view ? view->gridSize() : QSize(160, 200);
    }
};

// A row of the list. Box model: 72 high, [12][thumb 48][12][title / stock line][12][badge][12]
// [price][12], a 1-pixel divider at the bottom of every row but the last; #EAF0FF while in the cart.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ThemeColors& c = theme().colors;
        const QRectF r(o.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const double inCart = i.data(CatalogPane::InCartRole).toDouble();
        // Being in the cart wins over the pointer, so such a row does not change on hover.
        if (inCart > 0)
            p->fillRect(r, c.selectedBackground);
        else if (o.state & QStyle::State_MouseOver)
            p->fillRect(r, c.hoverLayer);
        if (i.row() + 1 < i.model()->rowCount())
            p->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), c.border);

        const QRectF thumb(r.left() + 12, r.top() + (r.height() - 48) / 2, 48, 48);
        _paintThumb(*p, thumb, i.data(CatalogPane::ImageRole).toString(),
                    i.data(CatalogPane::NameRole).toString(), 8);

        const TextStyle money = moneyStyle(17);
        const QString price = i.data(CatalogPane::PriceTextRole).toString();
        // The 2 extra pixels leave slack, so that _drawText does not cut a price that just fits.
        const qreal priceW = QFontMetricsF(money.font()).horizontalAdvance(price) + 2;
        // end is the right limit of what is still free and moves left past the price and the
        // badge; the title gets the rest. In a row 400 wide with a price text of 60, the price
        // spans 326 to 388 and end becomes 314; a 24-wide badge brings it to 278, and the title
        // runs from 72 to 278.
        qreal end = r.right() - 12;
        _drawText(*p, QRectF(end - priceW, r.top(), priceW, r.height()), price, money,
                  Qt::AlignRight | Qt::AlignVCenter);
        end -= priceW + 12;
        if (inCart > 0) {
            const CountBadge badge{inCart};
            const QSizeF s = badge.size();
            badge.paintAt(
                *p, QRectF(end - s.width(), r.top() + (r.height() - s.height()) / 2, s.width(), s.height()));
            end -= s.width() + 12;
        }
        const qreal left = thumb.right() + 12;
        // Rows always say "available", whatever the quantity (the tiles' low-stock chip is theirs).
        const QVariant available = i.data(CatalogPane::AvailableRole);
        const QString stock = available.isValid() ? kestrova::tr("available") + QStringLiteral(": ") +
                                                        formatQty(available.toDouble())
                                                  : QString();
        const QString reserve = i.data(CatalogPane::ReserveTextRole).toString();
        const TextStyle titleStyle = paneText(16, 600, c.text, 22);
        const TextStyle small = paneText(13, 400, c.textSecondary, 18);
        // Without a known stock the title is centred over the full height, and the reservation is
        // not drawn either.
        if (stock.isEmpty()) {
            _drawText(*p, QRectF(left, r.top(), end - left, r.height()), i.data(Qt::DisplayRole).toString(),
                      titleStyle);
        } else {
            // The two lines are centred as a block of 40: in a row 72 high the title starts at 16
            // and the stock line at 38.
            const qreal top = r.top() + (r.height() - 22 - 18) / 2;
            _drawText(*p, QRectF(left, top, end - left, 22), i.data(Qt::DisplayRole).toString(), titleStyle);
            const QString line = reserve.isEmpty() ? stock : stock + QStringLiteral("   ") + reserve;
            _drawText(*p, QRectF(left, top + 22, end - left, 18), line, small);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(200, rowHeight);
    }
};

// A large category tile. Box model: the cell less the gap, radius 12; an image tile shows the
// image (radius 8, 8 pixels in) above its name; otherwise [16][icon 28][8][name 16 px 600][count].
class CategoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ThemeColors& c = theme().colors;
        // The extra half pixel on each side puts the 1-pixel border on whole pixels and inside the
        // cell.
        const QRectF r = QRectF(o.rect).adjusted(0.5, 0.5, -tileGap - 0.5, -tileGap - 0.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QString label = i.data(Qt::DisplayRole).toString();
        const QString image = imageUrlOf(i.data(CatalogPane::ImageRole).toString(), true);
        const QVariant fillValue = i.data(CatalogPane::ColorRole);
        // An image address takes precedence over the category's colour, even while the picture is
        // loading or after it failed.
        const bool filled = image.isEmpty() && fillValue.isValid();
        const QColor fill = filled ? fillValue.value<QColor>() : c.surface;
        const QColor ink = filled ? c.onAccent : c.text;
        QColor back = fill;
        if (o.state & QStyle::State_MouseOver) back = ui::blend(fill, c.hoverLayer);
        p->setPen(QPen(filled ? fill : c.border, 1));
        p->setBrush(back);
        p->drawRoundedRect(r, 12, 12);
        const QRectF inner = r.adjusted(12, 10, -12, -10);
        const TextStyle name = paneText(16, 600, ink, 20);
        if (!image.isEmpty()) {
            // The 24 pixels below the picture hold the 20-pixel name and a gap of 4.
            const QRectF pic(inner.left(), inner.top(), inner.width(), inner.height() - 24);
            QImage img;
            const ThumbImages::State state = ThumbImages::instance().request(image, &img);
            if (state == ThumbImages::State::Loaded && !img.isNull()) {
                p->save();
                p->setClipPath(ui::roundedPath(pic, ui::Radii::all(8)));
                ui::drawCover(*p, pic, img);
                // The rounded clip ends here, before the name is drawn below the picture.
                p->restore();
            } else if (state == ThumbImages::State::Failed) {
                ui::paintIcon(*p, pic, ui::icons::category, 28, c.textSecondary);
            }
            _drawText(*p, QRectF(inner.left(), inner.bottom() - 20, inner.width(), 20), label, name);
        } else {
            // An index without a category value stands for the whole catalog and gets gridGlyph
            // instead of the category icon.
            const bool all = !i.data(CatalogPane::CategoryRole).isValid();
            ui::paintIcon(*p, QRectF(inner.left(), inner.top(), 28, 28),
                          all ? gridGlyph : ui::icons::category, 24, filled ? ink : c.accent);
            // Name and count are placed from the bottom: the name takes 40 to 20 pixels above it,
            // the count the last 18, with 2 between them.
            _drawText(*p, QRectF(inner.left(), inner.bottom() - 40, inner.width(), 20), label, name);
            _drawText(*p, QRectF(inner.left(), inner.bottom() - 18, inner.width(), 18),
                      itemsCount(double(i.data(CatalogPane::CountRole).toLongLong())),
                      paneText(13, 400, filled ? ink : c.textSecondary, 18));
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        const auto* view = qobject_cast<const QListView*>(o.widget);
        return view ? view->gridSize() : QSize(160, categoryTileHeight + tileGap);
    }
};

} // namespace

// The delegate classes are private to this file, so views get them through these three functions.
// A view does not own its delegate; the parent given here is what deletes it.
QStyledItemDelegate* tileDelegate(QObject* parent) {
    return new TileDelegate(parent);
}
QStyledItemDelegate* rowDelegate(QObject* parent) {
    return new RowDelegate(parent);
}
QStyledItemDelegate* categoryDelegate(QObject* parent) {
    return new CategoryDelegate(parent);
}

QListView* makeView(const char* name, bool grid, QWidget* parent) {
    auto* v = new QListView(parent);
    v->setObjectName(QLatin1String(name));
    v->setFrameShape(QFrame::NoFrame);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setFocusPolicy(Qt::NoFocus);
    v->setMouseTracking(true);
    v->setUniformItemSizes(true);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With pixel scrolling a step counts in pixels, so one step moves the content by 24.
    v->verticalScrollBar()->setSingleStep(24);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->viewport()->setCursor(Qt::PointingHandCursor);
    // Neither the view nor its viewport fills its background, so the parent shows through the gaps
    // between tiles.
    v->viewport()->setAutoFillBackground(false);
    v->setAutoFillBackground(false);
    if (grid) {
        // A left-to-right flow that wraps turns the list into a grid; Adjust lays it out again
        // when the view is resized, and Static keeps users from dragging tiles about.
        v->setViewMode(QListView::ListMode);
        v->setFlow(QListView::LeftToRight);
        v->setWrapping(true);
        v->setResizeMode(QListView::Adjust);
        v->setMovement(QListView::Static);
    }
    // Any finished picture repaints the whole viewport, whatever its address, and the delegates
    // then request their images again. With the viewport as the context object the connection ends
    // when it is destroyed, so vp cannot be used after that.
    QObject::connect(&ThumbImages::instance(), &ThumbImages::finished, v->viewport(),
                     [vp = v->viewport()](const QString&) { vp->update(); });
    return v;
}

} // namespace kestrova::catalogcells
