/*
 * Lists the shop's product variants with search, filters and stock figures, as a phone list or, in
 * a wide window, as a paged table or a grid of tiles. rows() joins the Store's items with the
 * stock at the session's location, the TillData reservations and the known visibility; refresh()
 * picks the layout and puts the result into a ProductRowsModel, which the delegates paint. User
 * actions and three notifiers change state and lead to a refresh, so labels, ticks and rows are
 * derived again from that state. Rows are variants, but ticks, visibility and the editor go by
 * product id, so variants of one product change together.
 */
#include "catalog/ProductsScreen.h"

#include "catalog/ProductEditScreen.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/ImageUrl.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/SectionPages.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Panel.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "till/TillData.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <map>

namespace kestrova {

// Returns a text key, not the words themselves; callers pass it through tr.
QString stockFilterLabel(StockFilter filter) {
    switch (filter) {
    case StockFilter::low: return QStringLiteral("low_stock");
    case StockFilter::out: return QStringLiteral("out_of_stock");
    case StockFilter::all: break;
    }
    return QStringLiteral("all");
}

// Services carry no stock value and so pass only the "all" filter. For goods, a stock of 3 is low,
// 3.5 is neither low nor out, and 0 or less is out.
bool keepStock(StockFilter filter, std::optional<double> stock) {
    switch (filter) {
    case StockFilter::all: return true;
    case StockFilter::low: return stock && *stock > 0 && *stock <= 3;
    case StockFilter::out: return stock && *stock <= 0;
    }
    return true;
}

// Takes the stock left after reservations, not the raw stock. With 8 in stock and 3 reserved, 5
// are available and the tone is warning; 6 would give no tone and so no pill.
std::optional<Tone> availabilityTone(double available) {
    if (available <= 0) return Tone::danger;
    if (available <= 5) return Tone::warning;
    return std::nullopt;
}

// Replaces the rows as a model reset, so views drop their old indexes. References into the old
// rows, such as those from rows(), do not survive this call.
void ProductRowsModel::setRows(QList<ProductRow> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

// The list is flat: a valid parent is a row, and rows have no children.
int ProductRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

// The delegates read the ProductRow itself, so the model gives out only the title, as the display
// text.
QVariant ProductRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    if (role == Qt::DisplayRole) return _rows.at(index.row()).item.title();
    return {};
}

namespace {

// The cast holds only for views that sit directly on a ProductRowsModel; a proxy model in between
// would break it.
const ProductRowsModel* _modelOf(const QModelIndex& i) { return static_cast<const ProductRowsModel*>(i.model()); }
const ProductRow& _rowOf(const QModelIndex& i) { return _modelOf(i)->rows().at(i.row()); }

constexpr int _phoneRowHeight = 68;
constexpr int _tableRowHeight = 56;
constexpr int _tileWidth = 220;
constexpr int _tileHeight = 230;
constexpr int _tileGap = 12;

// The desktop table's columns: the check box, name, SKU, category, then four at the end.
QList<Col> _cols() {
    // The order is a contract: TableRowDelegate paints into slots 0 to 7 by index, _tapTable tests
    // slots 0 and 7, and HeadRow puts its check box over slot 0. A column added or moved here
    // needs the same change there.
    return {{QString(), 1},
            {kestrova::tr("col_name"), 6},
            {kestrova::tr("sk_sku"), 2},
            {kestrova::tr("col_category"), 2},
            {kestrova::tr("col_price"), 2, true},
            {kestrova::tr("available"), 2, true},
            {kestrova::tr("reserve"), 2, true},
            {kestrova::tr("col_status"), 2, true}};
}

void _paintThumb(QPainter& p, const QRectF& box, const QString& imageUrl, const QString& name, int radius,
                 bool letterFallback) {
    p.save();
    p.setClipPath(ui::roundedPath(box, ui::Radii::all(radius)));
    // Without an address the state stays Failed, which leads to the letter where the caller allows
    // one and to the plain square otherwise.
    const QString address = imageUrlOf(imageUrl, true);
    QImage image;
    ThumbImages::State state = ThumbImages::State::Failed;
    // Painting is what requests the image. While it is still on its way the plain square is drawn,
    // and the finished signal connected in _makeList repaints the view.
    if (!address.isEmpty()) state = ThumbImages::instance().request(address, &image);
    if (state == ThumbImages::State::Loaded && !image.isNull()) {
        // Fills the box and crops the overhang evenly. A 400 x 200 image in a 36 x 36 box gives
        // scales of 0.09 and 0.18; the larger wins, so a 200 x 200 part is taken, starting 100
        // from the left.
        const qreal scale = std::max(box.width() / image.width(), box.height() / image.height());
        const QSizeF part(box.width() / scale, box.height() / scale);
        p.drawImage(box, image,
                    QRectF(QPointF((image.width() - part.width()) / 2, (image.height() - part.height()) / 2), part));
    } else if (letterFallback && state == ThumbImages::State::Failed) {
        const ToneColors colors = thumbColors(name);
        p.fillRect(box, colors.background);
        // The letter is 40 % of the box height within limits: 36 gives 14, while the 142 high
        // picture of a tile would give 56 and is held at 28.
        const int px = std::clamp(int(box.height() * 0.4), 14, 28);
        p.setFont(TextStyle{px, qreal(px), 700, {}, {}}.font());
        p.setPen(colors.foreground);
        p.drawText(box, Qt::AlignCenter, thumbLetter(name));
    } else {
        p.fillRect(box, theme().colors.border); // the empty square of an image that did not load
    }
    p.restore();
}

void _paintText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style, Qt::Alignment align) {
    // The font goes to the painter first, because the width for eliding is measured with the
    // painter's own font.
    p.setFont(style.font());
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    p.drawText(box, align | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, box.width()));
}

// A pill painted in a cell: tone colours, radius 999, 12 px semi-bold text, 8 either side.
void _pill(QPainter& p, const QRectF& slot, const QString& text, Tone tone, bool atEnd) {
    const ToneColors c = toneColors(tone);
    const TextStyle style{12, 16, 600, c.foreground, {}};
    const QFontMetricsF fm(style.font());
    // The pill is as wide as its text plus 8 on each side, but no wider than the slot: a text of
    // 50 makes 66. When the slot is the limit, _paintText elides the text.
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
    // The inset of 1 is half the pen width, which keeps the outline inside the 18 px square.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    if (on) ui::paintIcon(p, box, ui::icons::check, 16, c.onAccent);
}

// The status switch drawn at 80 % of its 52 x 32 size.
QRectF _switchBox(const QRectF& slot) {
    // Gives 41.6 x 25.6, flush with the slot's right edge. _tapTable tests clicks against this
    // same box, so the drawn switch and its target move together.
    const QSizeF s(52 * 0.8, 32 * 0.8);
    return QRectF(slot.right() - s.width(), slot.center().y() - s.height() / 2, s.width(), s.height());
}

void _switch(QPainter& p, const QRectF& slot, bool on) {
    const QRectF box = _switchBox(slot);
    const auto& c = theme().colors;
    p.setPen(on ? Qt::NoPen : QPen(c.textSecondary, 1.6));
    p.setBrush(on ? c.accent : c.switchTrackOff);
    p.drawRoundedRect(box.adjusted(0.8, 0.8, -0.8, -0.8), box.height() / 2, box.height() / 2);
    // The knob grows when the switch is on: 19.2 across against 12.8 when off. Its centre stays
    // half the track height, 12.8, from the end it rests at.
    const qreal d = on ? box.height() * 0.75 : box.height() * 0.5;
    const QPointF centre(on ? box.right() - box.height() / 2 : box.left() + box.height() / 2, box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(on ? c.onAccent : c.textSecondary);
    p.drawEllipse(centre, d / 2, d / 2);
}

QString _pcs(double stock) { return formatQty(stock) + " " + kestrova::tr("pcs"); }

class PhoneRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        return QSize(o.rect.width(), _phoneRowHeight);
    }
    // Works from both ends: the thumbnail takes the left, price and stock the right, and title and
    // subtitle get what remains between them.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ProductRow& r = _rowOf(i);
        const auto& c = theme().colors;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF rect = QRectF(o.rect).adjusted(16, 0, -16, 0);
        if (o.state & QStyle::State_MouseOver && (o.state & QStyle::State_Enabled))
            p->fillRect(o.rect, c.hoverLayer);
        qreal left = rect.left();
        // A product without an image gets no placeholder here; its text simply starts at the left
        // edge.
        if (!r.item.imageUrl.isEmpty()) {
            _paintThumb(*p, QRectF(left, rect.center().y() - 22, 44, 44), r.item.imageUrl, r.item.name, 8, false);
            left += 44 + 12;
        }
        // The end column: price over stock.
        const QString price = formatMoney(r.item.price, Session::instance().currency());
        const TextStyle priceStyle = theme().text.bodyLarge.withWeight(600).withColor(c.text);
        TextStyle stockStyle = theme().text.bodySmall;
        // Uses the raw stock with the same limits as keepStock, so a row found by the low or out
        // filter also shows that filter's colour. Services have no stock and draw no second line.
        stockStyle.color = !r.stock ? c.textSecondary
                           : *r.stock <= 0 ? c.error
                           : *r.stock <= 3 ? catalogColors().lowStock
                                           : c.textSecondary;
        const QString stock = r.stock ? _pcs(*r.stock) : QString();
        // The wider of the two texts sets the width of the end column, so the price is never cut
        // in favour of the title.
        const qreal endWidth = std::max(QFontMetricsF(priceStyle.font()).horizontalAdvance(price),
                                        QFontMetricsF(stockStyle.font()).horizontalAdvance(stock));
        const QRectF end(rect.right() - endWidth, rect.top(), endWidth, rect.height());
        _paintText(*p, QRectF(end.left(), rect.center().y() - 22, endWidth, 22), price, priceStyle, Qt::AlignRight);
        if (r.stock) _paintText(*p, QRectF(end.left(), rect.center().y(), endWidth, 22), stock, stockStyle, Qt::AlignRight);
        // In a row 360 wide with a thumbnail, the text starts at 72. An end column 90 wide starts
        // at 254, which leaves 254 - 12 - 72 = 170 for the title. The lower limit of 0 covers rows
        // too narrow for both.
        const QRectF mid(left, rect.top(), std::max<qreal>(0, end.left() - 12 - left), rect.height());
        _paintText(*p, QRectF(mid.left(), rect.center().y() - 22, mid.width(), 22), r.item.title(),
              theme().text.bodyLarge.withColor(c.text), Qt::AlignLeft);
        _paintText(*p, QRectF(mid.left(), rect.center().y(), mid.width(), 22), productSubtitle(r),
              theme().text.bodySmall.withColor(c.textSecondary), Qt::AlignLeft);
        // QRect::bottom() is the last pixel row inside the item, 67 for a row 68 high at the top,
        // so the line stays within this row's own area.
        p->fillRect(QRectF(rect.left(), o.rect.bottom(), rect.width(), 1), c.border);
        p->restore();
    }
};

} // namespace

// Empty parts are skipped, so no separator is left dangling. Category "Vases", SKU "V-1", no
// barcode and 2 reserved give "Vases · V-1 · " followed by the held text and ": 2". Services list
// neither reservations nor bouquets.
QString productSubtitle(const ProductRow& row) {
    QStringList parts;
    for (const QString& v : {row.item.category, row.item.sku, row.item.barcode})
        if (!v.isEmpty()) parts << v;
    if (!row.item.isService) {
        if (row.reserved > 0) parts << kestrova::tr("fl_held_short") + ": " + formatQty(row.reserved);
        if (row.inBouquets > 0) parts << kestrova::tr("fl_in_bouquets") + ": " + formatQty(row.inBouquets);
    }
    return parts.join(QStringLiteral(" · "));
}

namespace {

// Goes below zero when more is reserved than is in stock, which availabilityTone then shows as
// danger. The number in bouquets is not subtracted.
double _available(const ProductRow& r) { return r.stock.value_or(0) - r.reserved; }

// The slots of a table row inside the view's width, lined up with the head.
QList<QRect> _rowSlots(const QRect& rect, Qt::LayoutDirection dir) {
    const QRect inner = rect.adjusted(TableRowTile::inset + TableRowTile::paddingX, 0,
                                      -(TableRowTile::inset + TableRowTile::paddingX), 0);
    // Both the painting and the hit test in _tapTable take their slots from here; working them out
    // separately would let clicks drift away from what is drawn.
    return tableSlots(_cols(), inner, dir);
}

class TableRowDelegate : public QStyledItemDelegate {
public:
    TableRowDelegate(bool canEdit, QObject* parent) : QStyledItemDelegate(parent), _canEdit(canEdit) {}
    // The right to edit can change while the screen is open, so _syncPc sets this again on each
    // pass.
    void setCanEdit(bool on) { _canEdit = on; }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        return QSize(o.rect.width(), _tableRowHeight);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ProductRow& r = _rowOf(i);
        const auto& c = theme().colors;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF band = QRectF(o.rect).adjusted(TableRowTile::inset, 2, -TableRowTile::inset, -2);
        // A selected row has its outline and fill in place of the hover shade and the bottom line.
        if (r.selected) {
            p->setPen(QPen(kitColors().selectedOutline, 1));
            p->setBrush(c.selectedBackground);
            // The half pixel puts the one pixel wide outline on whole pixels.
            p->drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), TableRowTile::radius, TableRowTile::radius);
        } else {
            // The hover shade promises that a click does something, so it needs the right to edit,
            // as _tapTable does.
            if (_canEdit && (o.state & QStyle::State_MouseOver)) {
                p->setPen(Qt::NoPen);
                p->setBrush(c.hoverLayer);
                p->drawRoundedRect(band, TableRowTile::radius, TableRowTile::radius);
            }
            p->fillRect(QRectF(o.rect.left(), o.rect.bottom(), o.rect.width(), 1), kitColors().rowLine);
        }
        const QList<QRect> s = _rowSlots(o.rect, o.direction);
        // Without the right to edit the first slot stays blank; the other columns keep their
        // places under the head.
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
        // Services leave the available and reserve cells empty, as they have no stock to count.
        if (!r.item.isService) {
            const double avail = _available(r);
            if (const auto tone = availabilityTone(avail)) _pill(*p, s[5], formatQty(avail), *tone, true);
            else _paintText(*p, s[5], formatQty(avail), theme().text.bodyMedium.withWeight(500).withColor(c.text), Qt::AlignRight);
            _paintText(*p, s[6], formatQty(r.reserved), theme().text.bodyMedium.withColor(c.text), Qt::AlignRight);
        }
        // With the right to edit the status is a switch that _tapTable reacts to; otherwise it is
        // a pill that only informs.
        if (_canEdit) _switch(*p, s[7], r.active);
        else if (r.active) _pill(*p, s[7], kestrova::tr("sk_active"), Tone::success, true);
        else _pill(*p, s[7], kestrova::tr("sk_hidden"), Tone::neutral, true);
        p->restore();
    }

private:
    bool _canEdit;
};

class TileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The gap is part of the item, 232 x 242 in all. paint() cuts it off again at the right and
    // bottom, and the view's margins of 12 at the left and top supply the other two sides.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(_tileWidth + _tileGap, _tileHeight + _tileGap);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ProductRow& r = _rowOf(i);
        const auto& c = theme().colors;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(o.rect).adjusted(0, 0, -_tileGap, -_tileGap);
        p->setPen(QPen(r.selected ? kitColors().selectedOutline : c.border, 1));
        p->setBrush(r.selected ? c.selectedBackground : c.surface);
        p->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QRectF inner = card.adjusted(10, 10, -10, -10);
        // Room for the text under the picture: 6 above, two lines at steps of 22 and an
        // availability line of 18 make 68. A service ends after the price: 6 + 22 + 20 = 48.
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
};

// A list view whose viewport margins its owner sets (room under the last row, the grid's inset).
class RowsView : public QListView {
public:
    using QListView::QListView;
    using QListView::setViewportMargins;
};

RowsView* _makeList(const char* name, QWidget* parent) {
    auto* v = new RowsView(parent);
    v->setObjectName(QLatin1String(name));
    v->setFrameShape(QFrame::NoFrame);
    // Ticks live in the screen's _selected list and reach the delegates through ProductRow, so the
    // view's own selection is switched off.
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setMouseTracking(true);
    // Lets the view measure one item for all. It holds because each delegate gives the same size
    // for every row; a delegate with varying heights would need this off.
    v->setUniformItemSizes(true);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->viewport()->setAutoFillBackground(false);
    v->setAutoFillBackground(false);
    // Any finished image repaints the whole viewport, whichever row it belongs to. The viewport is
    // the context object, so the connection ends with it.
    QObject::connect(&ThumbImages::instance(), &ThumbImages::finished, v->viewport(),
                     [vp = v->viewport()](const QString&) { vp->update(); });
    return v;
}

QLabel* _emptyLabel(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(theme().text.bodyLarge.font());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, theme().colors.textSecondary);
    l->setPalette(pal);
    return l;
}

// The ids of rows in their order, each once.
QStringList _productIds(const QList<ProductRow>& rows) {
    // Variants of one product share its id: rows of p1, p1, p2 give p1, p2. The set answers what
    // was seen, the list keeps the order.
    QStringList ids;
    QSet<QString> seen;
    for (const ProductRow& r : rows)
        if (!seen.contains(r.item.productId)) {
            seen.insert(r.item.productId);
            ids << r.item.productId;
        }
    return ids;
}

} // namespace

namespace {

// The table head with the page's check box over its first column.
class HeadRow : public QWidget {
public:
    // The screen creates the check box and keeps using it, but this row becomes its parent and so
    // deletes it. It is raised because it overlaps the head.
    HeadRow(ui::CheckBox* check, QWidget* parent = nullptr) : QWidget(parent), _check(check) {
        _head = new TableHead(_cols(), this);
        check->setParent(this);
        check->raise();
        setFixedHeight(TableHead::headHeight);
    }

protected:
    // No layout is used, since the check box lies on top of the head; both are placed by hand. The
    // head gets its size first, as its label rectangles are read right after. value(0) yields an
    // empty rectangle if there are none.
    void resizeEvent(QResizeEvent*) override {
        _head->setGeometry(rect());
        const QRect slot = _head->labelRects().value(0);
        const QSize s = _check->sizeHint();
        _check->setGeometry(slot.left() - 4, (height() - s.height()) / 2, s.width(), s.height());
    }

private:
    TableHead* _head;
    ui::CheckBox* _check;
};

} // namespace

// Builds both layouts at once and keeps them for the life of the screen, so a change of window
// width only switches the stack and refills a model.
ProductsScreen::ProductsScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("productsScreen"));
    _stack = new QStackedLayout(this);
    _phone = _buildPhone();
    _desk = _buildPc();
    _stack->addWidget(_phone);
    _stack->addWidget(_desk);
    connect(&Store::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    connect(&TillData::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    connect(&Session::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    spawn(TillData::instance().refresh(), QStringLiteral("products till data"));
    // Fills the screen directly, without waiting for a notifier. It must come after both builders,
    // because refresh() uses their widgets.
    refresh();
}

// Asks the session each time, so a change of rights takes effect with the next refresh or click.
bool ProductsScreen::canEdit() const { return Session::instance().can(QStringLiteral("products")); }

// Applies only the search and the stock filter, which both layouts share; desktopRows() adds the
// rest. The result keeps the order of the Store's items.
QList<ProductRow> ProductsScreen::rows() const {
    const QString q = _query.trimmed().toLower();
    const QString location = Session::instance().locationId();
    const TillData& till = TillData::instance();
    QList<ProductRow> out;
    for (const Item& item : Store::instance().items()) {
        if (!q.isEmpty() && !item._haystack().contains(q)) continue;
        ProductRow r;
        r.item = item;
        // Without a chosen location goods count as 0 in stock, so the out filter shows them all.
        // Services keep an empty stock, which is how the filter and the delegates tell them apart.
        if (!item.isService) r.stock = location.isEmpty() ? 0.0 : item.stockAt(location);
        // Comes before the till lookups, so rows that are filtered out cost none.
        if (!keepStock(_filter, r.stock)) continue;
        r.reserved = till.reservedOf(item.variantId);
        r.inBouquets = till.byVariant().value(item.variantId, 0);
        r.active = isActive(item.productId);
        r.selected = _selected.contains(item.productId);
        out << r;
    }
    return out;
}

// Category and status narrow the desktop only; the phone list takes rows() as it is. An unset
// optional means no filter, which for the status differs from false, the hidden products.
QList<ProductRow> ProductsScreen::desktopRows() const {
    QList<ProductRow> out;
    for (const ProductRow& r : rows()) {
        if (_category && r.item.category != *_category) continue;
        if (_status && r.active != *_status) continue;
        out << r;
    }
    return out;
}

// These are the rows after filtering and paging, so in the table just one page of them.
const QList<ProductRow>& ProductsScreen::shownRows() const {
    return _pc ? _deskModel->rows() : _phoneModel->rows();
}

void ProductsScreen::setQuery(const QString& text) {
    _query = text;
    if (_pc) _page = 0;
    // Setting the field may call the search callback again. _query already holds the same text by
    // then, so the callback returns at once and no second refresh starts.
    if (_search && _search->text() != text) _search->lineEdit()->setText(text);
    refresh();
}
void ProductsScreen::setFilter(StockFilter filter) {
    _filter = filter;
    // A narrower list may not reach the current page any more, so a new filter starts at the
    // first. The phone list has no pages.
    if (_pc) _page = 0;
    refresh();
}
void ProductsScreen::setCategory(std::optional<QString> category) {
    _category = std::move(category);
    _page = 0;
    refresh();
}
void ProductsScreen::setStatus(std::optional<bool> status) {
    _status = status;
    _page = 0;
    refresh();
}
void ProductsScreen::setGrid(bool grid) {
    // The page number is left alone: the grid ignores it and the table picks it up again.
    _grid = grid;
    refresh();
}
void ProductsScreen::setPage(int page) {
    // Stored unchecked; _syncPc clamps it to the pages that exist at that moment.
    _page = page;
    refresh();
}

void ProductsScreen::tick(const QString& productId, bool on) {
    if (!canEdit()) return;
    // Keeps each id at most once, which the selection count and the bulk requests depend on.
    if (on && !_selected.contains(productId)) _selected << productId;
    if (!on) _selected.removeAll(productId);
    refresh();
}

void ProductsScreen::tickPage(bool on) {
    if (!canEdit()) return;
    // Covers just the rows the desktop model holds, in the table the current page. Ticks made on
    // other pages stay as they are.
    for (const QString& id : _productIds(_deskModel->rows())) {
        if (on && !_selected.contains(id)) _selected << id;
        if (!on) _selected.removeAll(id);
    }
    refresh();
}

void ProductsScreen::clearSelection() {
    _selected.clear();
    refresh();
}

// Shows the new state at once and then sends one request after another. Both arguments are copies,
// so a bulk action works through the selection as it was at the click, even if ticks change during
// the waits.
QCoro::Task<> ProductsScreen::setActive(QStringList productIds, bool active) {
    ui::Guard guard(this);
    // What each product showed before, so that a refusal puts back the ones it did not reach.
    std::map<QString, std::optional<bool>> before;
    for (const QString& id : productIds) {
        // Only the first sight of an id is recorded; a repeated id would otherwise store the value
        // just set here as its old one. An empty optional means that no status was known.
        if (!before.count(id)) before[id] = _statuses.contains(id) ? std::optional<bool>(_statuses.value(id)) : std::nullopt;
        _statuses.insert(id, active);
    }
    refresh();
    for (qsizetype i = 0; i < productIds.size(); ++i) {
        const QString path = QStringLiteral("/products/") + pathSegment(productIds.at(i));
        QJsonObject body;
        body.insert(QStringLiteral("isActive"), active);
        try {
            auto request = Api::instance().patch(path, body);
            co_await std::move(request);
        } catch (const ApiException& e) {
            if (!guard) co_return;
            // Goes back from the refused product to the end. With A, B, C and a refusal at B, A
            // keeps its new state because the service took it, while B and C return to their old
            // one; C is never sent.
            for (qsizetype j = i; j < productIds.size(); ++j) {
                const std::optional<bool>& was = before[productIds.at(j)];
                // A product without a known status loses its entry again instead of getting a
                // made-up value.
                if (was) _statuses.insert(productIds.at(j), *was);
                else _statuses.remove(productIds.at(j));
            }
            toast(this, e.message(), true);
            refresh();
            co_return;
        }
        if (!guard) co_return;
    }
}

QCoro::Task<> ProductsScreen::_loadStatus() {
    // Set before the wait, so the refreshes that happen meanwhile do not start a second load.
    _statusRequested = true;
    ui::Guard guard(this);
    try {
        auto request = Api::instance().all(QStringLiteral("/products"));
        const QJsonArray answer = co_await std::move(request);
        if (!guard) co_return;
        for (const QJsonValue& v : answer) {
            const QJsonObject row = v.toObject();
            // Only an explicit false hides a product; a missing isActive compares unequal to false
            // and counts as shown.
            _statuses.insert(idText(row.value(QStringLiteral("id"))), row.value(QStringLiteral("isActive")) != QJsonValue(false));
        }
        refresh();
    } catch (const ApiException&) {
        // Every product then counts as shown, unless changed here.
    }
}

void ProductsScreen::open(const QString& productId) { spawn(_open(productId), QStringLiteral("product editor")); }

// Both add buttons come here without a product id, rows with theirs. Outside a navigator the call
// does nothing.
QCoro::Task<> ProductsScreen::_open(QString productId) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    // The editor is held to a width of 640 from the phone layout and gets the full width on the
    // desktop.
    const qreal width = _pc ? ui::AppRoute::unlimited : 640;
    auto pushed = nav->push(new ui::AppRoute([productId]() -> QWidget* { return new ProductEditScreen(productId); }, width));
    // The list follows the store, which the editor syncs after a save.
    co_await std::move(pushed);
}

void ProductsScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    // Rows adapt to the width by themselves, so a refresh is needed only when the window crosses
    // between the two layouts. refresh() stores the new _pc, which ends the comparison until the
    // next crossing.
    if (isPc(this) != _pc) refresh();
}

QWidget* ProductsScreen::_buildPhone() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("productsPhone"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(8);
    auto* search = new ToolbarSearch(kestrova::tr("search"), [this](const QString& t) {
        // Sets the query directly and leaves the page number alone, as the phone list has no
        // pages.
        _query = t;
        refresh();
    });
    search->setObjectName(QStringLiteral("productsPhoneSearch"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(search);
    col->addLayout(searchRow);
    QList<FilterOption> options;
    for (StockFilter f : {StockFilter::all, StockFilter::low, StockFilter::out})
        options.append({int(f), kestrova::tr(stockFilterLabel(f))});
    _chips = new FilterChips(options, int(_filter), [this](const QVariant& v) {
        _filter = StockFilter(v.toInt());
        refresh();
    });
    _chips->setObjectName(QStringLiteral("productsChips"));
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(16, 0, 16, 0);
    chipRow->addWidget(_chips);
    auto* strip = new QWidget;
    strip->setFixedHeight(44);
    strip->setLayout(chipRow);
    col->addWidget(strip);

    auto* body = new QStackedWidget;
    _phoneModel = new ProductRowsModel(this);
    // The list must stay a direct child of this stack: refresh() reaches the stack through the
    // list's parentWidget().
    auto* phoneList = _makeList("productsPhoneList", body);
    phoneList->setViewportMargins(0, 0, 0, 88); // room for the floating button
    _phoneList = phoneList;
    _phoneList->setModel(_phoneModel);
    _phoneList->setItemDelegate(new PhoneRowDelegate(_phoneList));
    connect(_phoneList, &QListView::clicked, this, [this](const QModelIndex& i) {
        // The right is checked at the click, not when the list is built. Whatever part of the row
        // is clicked, the editor opens.
        if (canEdit() && i.isValid()) open(_phoneModel->rows().at(i.row()).item.productId);
    });
    _phoneEmpty = _emptyLabel("productsPhoneEmpty");
    body->addWidget(_phoneList);
    body->addWidget(_phoneEmpty);
    col->addWidget(body, 1);

    // The button belongs to the page but to no layout, so that it floats over the list. The event
    // filter installed below moves it whenever the page is resized.
    auto* fab = new ui::IconButton(ui::icons::add, kestrova::tr("product_btn"), page);
    fab->setObjectName(QStringLiteral("productsAdd"));
    fab->setBackground(theme().colors.accent);
    fab->setColor(theme().colors.onAccent);
    fab->setButtonSize(56);
    fab->setIconSize(26);
    fab->setPadded(false);
    connect(fab, &QAbstractButton::clicked, this, [this] { open(QString()); });
    _fab = fab;
    page->installEventFilter(this);
    return page;
}

QWidget* ProductsScreen::_buildPc() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("productsDesk"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(24, 16, 24, 16);
    col->setSpacing(16);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(12);
    _search = new ToolbarSearch(kestrova::tr("search"), [this](const QString& t) {
        // Ignores text that setQuery() put into the field itself; without this a programmatic
        // change would refresh twice.
        if (t == _query) return;
        _query = t;
        _page = 0;
        refresh();
    });
    _search->setObjectName(QStringLiteral("productsSearch"));
    _search->setFixedHeight(40);
    _search->setMinimumWidth(260);
    bar->addWidget(_search, 1);
    // Starts without entries; _syncPc fills in the categories and the label. The entry for all
    // categories carries an invalid QVariant, which becomes an unset filter.
    _categoryBox = new ToolbarDropdown(QString(), {}, [this](const QVariant& v) {
        setCategory(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    _categoryBox->setObjectName(QStringLiteral("productsCategory"));
    bar->addWidget(_categoryBox);
    QList<DropdownItem> stock;
    for (StockFilter f : {StockFilter::all, StockFilter::low, StockFilter::out})
        stock.append({int(f), kestrova::tr(stockFilterLabel(f))});
    _stockBox = new ToolbarDropdown(QString(), stock, [this](const QVariant& v) { setFilter(StockFilter(v.toInt())); });
    _stockBox->setObjectName(QStringLiteral("productsStock"));
    bar->addWidget(_stockBox);
    // Three states in one box: an invalid value for all, true for shown, false for hidden. Hence
    // the isValid() test before toBool(), which alone would turn "all" into hidden.
    _statusBox = new ToolbarDropdown(QString(),
                                     {{QVariant(), kestrova::tr("all")},
                                      {true, kestrova::tr("sk_active")},
                                      {false, kestrova::tr("sk_hidden")}},
                                     [this](const QVariant& v) {
                                         setStatus(v.isValid() ? std::optional<bool>(v.toBool()) : std::nullopt);
                                     });
    _statusBox->setObjectName(QStringLiteral("productsStatus"));
    bar->addWidget(_statusBox);
    _viewSwitch = new ViewSwitch(_grid, [this](bool g) { setGrid(g); });
    _viewSwitch->setObjectName(QStringLiteral("productsView"));
    bar->addWidget(_viewSwitch);
    bar->addStretch(0);
    auto* create = toolbarPrimary(kestrova::tr("product_btn"), [this] { open(QString()); });
    create->setObjectName(QStringLiteral("productsCreate"));
    _createButton = create;
    bar->addWidget(create);
    col->addLayout(bar);

    auto* inside = new QWidget;
    auto* in = new QVBoxLayout(inside);
    in->setContentsMargins(0, 0, 0, 0);
    in->setSpacing(0);
    _bulkBar = new QWidget;
    _bulkBar->setObjectName(QStringLiteral("productsBulk"));
    _bulkBar->setFixedHeight(48);
    _bulkBar->setAutoFillBackground(true);
    QPalette pal = _bulkBar->palette();
    pal.setColor(QPalette::Window, catalogColors().bulkBar);
    _bulkBar->setPalette(pal);
    auto* bulk = new QHBoxLayout(_bulkBar);
    bulk->setContentsMargins(16, 0, 8, 0);
    _bulkLabel = new QLabel;
    _bulkLabel->setObjectName(QStringLiteral("productsBulkCount"));
    _bulkLabel->setFont(theme().text.bodyMedium.withWeight(600).font());
    bulk->addWidget(_bulkLabel, 1);
    auto* show = new ui::TextButton(kestrova::tr("sk_show"));
    show->setObjectName(QStringLiteral("productsBulkShow"));
    // The selection is not cleared afterwards, so the same products can be shown and hidden again
    // in turn.
    connect(show, &QAbstractButton::clicked, this, [this] { spawn(setActive(_selected, true), QStringLiteral("show products")); });
    auto* hide = new ui::TextButton(kestrova::tr("sk_hide"));
    hide->setObjectName(QStringLiteral("productsBulkHide"));
    connect(hide, &QAbstractButton::clicked, this, [this] { spawn(setActive(_selected, false), QStringLiteral("hide products")); });
    auto* close = new ui::IconButton(ui::icons::close);
    close->setObjectName(QStringLiteral("productsBulkClose"));
    connect(close, &QAbstractButton::clicked, this, [this] { clearSelection(); });
    bulk->addWidget(show);
    bulk->addWidget(hide);
    bulk->addWidget(close);
    // The bar's place is kept while nothing is selected, so that the first tick does not push the
    // rows down under the pointer.
    _bulkSlot = new QWidget;
    _bulkSlot->setObjectName(QStringLiteral("productsBulkSlot"));
    _bulkSlot->setFixedHeight(48);
    auto* slot = new QVBoxLayout(_bulkSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->addWidget(_bulkBar);
    in->addWidget(_bulkSlot);

    _headCheck = new ui::CheckBox;
    _headCheck->setObjectName(QStringLiteral("productsPageCheck"));
    // Listens to clicked and not to toggled: _syncPc sets the check mark from code, and toggled
    // would turn that into a tickPage() and another refresh.
    connect(_headCheck, &QAbstractButton::clicked, this, [this](bool on) { tickPage(on); });
    _head = new HeadRow(_headCheck);
    in->addWidget(_head);

    _body = new QStackedWidget;
    _deskModel = new ProductRowsModel(this);
    _table = _makeList("productsTable", _body);
    _table->setModel(_deskModel);
    _table->setItemDelegate(new TableRowDelegate(canEdit(), _table));
    // The view's clicked signal names only the row. The table also needs the position inside it,
    // to tell check box, switch and the rest apart, so it watches the mouse release itself.
    _table->viewport()->installEventFilter(this);
    auto* tiles = _makeList("productsTiles", _body);
    tiles->setViewportMargins(12, 12, 0, 0);
    _tiles = tiles;
    // Table and tiles share one model, so _syncPc fills only the one and switching the view needs
    // no second copy.
    _tiles->setModel(_deskModel);
    _tiles->setItemDelegate(new TileDelegate(_tiles));
    _tiles->setFlow(QListView::LeftToRight);
    _tiles->setWrapping(true);
    _tiles->setResizeMode(QListView::Adjust);
    _tiles->setMovement(QListView::Static);
    connect(_tiles, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (canEdit() && i.isValid()) open(_deskModel->rows().at(i.row()).item.productId);
    });
    _deskEmpty = _emptyLabel("productsEmpty");
    _body->addWidget(_table);
    _body->addWidget(_tiles);
    _body->addWidget(_deskEmpty);
    in->addWidget(_body, 1);
    // Left empty here, as _syncPc puts a new footer in on each pass.
    _footerSlot = new QVBoxLayout;
    _footerSlot->setContentsMargins(0, 0, 0, 0);
    in->addLayout(_footerSlot);
    col->addWidget(new Panel(inside), 1);
    return page;
}

bool ProductsScreen::eventFilter(QObject* o, QEvent* e) {
    if (_table && o == _table->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QModelIndex i = _table->indexAt(m->position().toPoint());
        if (m->button() == Qt::LeftButton && i.isValid()) _tapTable(i.row(), m->position().toPoint());
        // The event is only observed; returning false lets the table handle the release as usual.
        return false;
    }
    if (o == _phone && e->type() == QEvent::Resize && _fab) {
        // Runs on each resize of the phone page and keeps the button 16 from the right and bottom
        // edges.
        const QSize s = _fab->sizeHint();
        _fab->setGeometry(_phone->width() - s.width() - 16, _phone->height() - s.height() - 16, s.width(), s.height());
        _fab->raise();
    }
    return ui::View::eventFilter(o, e);
}

void ProductsScreen::_tapTable(int row, const QPoint& pos) {
    if (!canEdit() || row < 0 || row >= _deskModel->rows().size()) return;
    // A copy on purpose: tick() and setActive() refresh, which replaces the model's rows while
    // this one is still in use.
    const ProductRow r = _deskModel->rows().at(row);
    const QList<QRect> s = _rowSlots(_table->visualRect(_deskModel->index(row)), layoutDirection());
    // Check box first, then switch, and everything else opens the editor. The first zone reaches 8
    // beyond the slot's left edge, so a click slightly beside the box still ticks the row.
    if (pos.x() >= s[0].left() - 8 && pos.x() <= s[0].right()) {
        tick(r.item.productId, !r.selected);
    } else if (_switchBox(s[7]).adjusted(-6, -10, 6, 10).contains(pos)) {
        spawn(setActive({r.item.productId}, !r.active), QStringLiteral("product status"));
    } else {
        open(r.item.productId);
    }
}

// The one place that brings the widgets in line with the state; the setters, the notifiers and a
// layout change all end up here. Only the visible layout is updated, so the other one may hold old
// rows until it is shown and refreshed.
void ProductsScreen::refresh() {
    // Must come first, because _pc decides which layout is filled and what shownRows() returns.
    _pc = isPc(this);
    const bool edit = canEdit();
    const bool storeEmpty = Store::instance().items().isEmpty();
    // Tells an empty shop from a search or filter that matched nothing.
    const QString empty = kestrova::tr(storeEmpty ? "no_products" : "not_found");
    if (!_pc) {
        _stack->setCurrentWidget(_phone);
        _chips->setSelected(int(_filter));
        _phoneModel->setRows(rows());
        _phoneEmpty->setText(empty);
        auto* body = static_cast<QStackedWidget*>(_phoneList->parentWidget());
        body->setCurrentWidget(_phoneModel->rows().isEmpty() ? static_cast<QWidget*>(_phoneEmpty) : _phoneList);
        _phoneList->viewport()->setCursor(edit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        _fab->setVisible(edit);
        return;
    }
    _stack->setCurrentWidget(_desk);
    // Visibility is loaded when the desktop layout first appears, since phone rows do not show it.
    if (!_statusRequested) spawn(_loadStatus(), QStringLiteral("product statuses"));
    _syncPc();
    (void)empty;
}

void ProductsScreen::_syncPc() {
    const bool edit = canEdit();
    // All matches before paging; the page count, the total in the footer and the empty state go by
    // these and not by the rows of one page.
    const QList<ProductRow> all = desktopRows();
    // Categories of the whole catalog, in plain character-code order.
    QStringList categories;
    // Collected from the whole store and not from the filtered rows; otherwise choosing one
    // category would remove the others from the box.
    for (const Item& item : Store::instance().items())
        if (!item.category.isEmpty() && !categories.contains(item.category)) categories << item.category;
    std::sort(categories.begin(), categories.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    QList<DropdownItem> catItems{{QVariant(), kestrova::tr("all")}};
    for (const QString& c : categories) catItems.append({c, c});
    _categoryBox->setItems(catItems);
    _categoryBox->setLabel(kestrova::tr("sk_category_is").replace("{v}", _category ? *_category : kestrova::tr("all")));
    _stockBox->setLabel(kestrova::tr("sk_stock_is").replace("{v}", kestrova::tr(stockFilterLabel(_filter))));
    _statusBox->setLabel(kestrova::tr("sk_status_is").replace("{v}", !_status ? kestrova::tr("all")
                                                                     : *_status ? kestrova::tr("sk_active")
                                                                                : kestrova::tr("sk_hidden")));
    _viewSwitch->setGrid(_grid);
    _createButton->setVisible(edit);

    QList<ProductRow> shown;
    if (_grid) {
        _pages = 1;
        shown = all;
    } else {
        // Rounds up: if a page held 20, then 41 rows would give (41 + 19) / 20 = 3 pages. An empty
        // list still counts as one page, so the clamp below has a valid upper limit of 0.
        _pages = std::clamp(int((all.size() + pageSize - 1) / pageSize), 1, 1000);
        // After a filter shortens the list, a page beyond the end shows the last one. _page itself
        // keeps its value; only what is shown is clamped.
        shown = pageOf(all, std::clamp(_page, 0, _pages - 1), pageSize);
    }
    const int page = _grid ? 0 : std::clamp(_page, 0, _pages - 1);
    _deskModel->setRows(shown);
    static_cast<TableRowDelegate*>(_table->itemDelegate())->setCanEdit(edit);
    _table->viewport()->setCursor(edit ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _tiles->viewport()->setCursor(edit ? Qt::PointingHandCursor : Qt::ArrowCursor);

    // The slot goes by the right to edit alone and the bar inside it also by the selection; that
    // keeps the rows still when the first tick makes the bar appear.
    _bulkSlot->setVisible(edit);
    _bulkBar->setVisible(edit && !_selected.isEmpty());
    _bulkLabel->setText(kestrova::tr("sk_selected_n").replace("{n}", QString::number(_selected.size())));
    _head->setVisible(!_grid);
    const QStringList pageIds = _productIds(shown);
    // An empty page must not count as fully ticked, which a check over no ids would otherwise
    // report.
    bool allTicked = !pageIds.isEmpty();
    for (const QString& id : pageIds) allTicked = allTicked && _selected.contains(id);
    _headCheck->setChecked(allTicked);
    _headCheck->setVisible(edit);

    _deskEmpty->setText(kestrova::tr(Store::instance().items().isEmpty() ? "no_products" : "not_found"));
    // The empty text replaces both the table and the tiles, judged by all matches.
    _body->setCurrentWidget(all.isEmpty() ? static_cast<QWidget*>(_deskEmpty) : _grid ? _tiles : _table);

    // The old footer may be the very widget whose page callback led here, so it is deleted later
    // and not at once. Hiding it keeps the two from showing together until then.
    if (_footer) {
        _footer->hide();
        _footer->deleteLater();
    }
    _footer = new PagerFooter(kestrova::tr("sk_products_count").replace("{n}", QString::number(all.size())), page, _pages,
                              [this](int p) { setPage(p); });
    _footer->setObjectName(QStringLiteral("productsFooter"));
    _footerSlot->addWidget(_footer);
}

namespace {
// Built during static initialisation, as a constant at namespace scope. The factory makes a new
// screen on each call and does not use the function it is given.
const SectionPage _page("products", [](std::function<void(QString)>) -> QWidget* { return new ProductsScreen; });
} // namespace

} // namespace kestrova
