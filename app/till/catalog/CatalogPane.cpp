#include "till/catalog/CatalogPane.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/ImageUrl.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Pager.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Tone.h"
#include "till/catalog/ChipStrip.h"
#include "till/TillData.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr int _pad = 16;           // the pane's side padding (the grids' "W - 32")
constexpr int _tileGap = 12;           // between tiles
constexpr int _chipRowHeight = 44;
constexpr int _categoryTileHeight = 104;
constexpr int _rowHeight = 72;     // a 48-pixel thumbnail and 12 above and below
constexpr int _listCountHeight = 56;
constexpr char16_t _gridGlyph = 0xe9b0; // grid_view
constexpr char16_t _listGlyph = 0xe8ef; // view_list

TextStyle _text(int px, int weight, const QColor& color, qreal lineHeight = 0) {
    return TextStyle{px, lineHeight > 0 ? lineHeight : std::round(px * 1.3), weight, color, {}};
}

void _drawText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(style.font());
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    p.drawText(box, int(align), fm.elidedText(text, Qt::ElideRight, box.width()));
}

// Up to two lines, the second cut with an ellipsis; returns the height used.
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
        while (cut > 0 && fm.horizontalAdvance(text.left(cut)) > box.width())
            --cut;
        const int space = int(text.left(cut + 1).lastIndexOf(u' '));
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
    if (radius > 0) p.setClipPath(ui::roundedPath(box, ui::Radii::all(radius)));
    const QString address = imageUrlOf(imageUrl, true);
    QImage image;
    ThumbImages::State state = ThumbImages::State::Failed;
    if (!address.isEmpty()) state = ThumbImages::instance().request(address, &image);
    if (state == ThumbImages::State::Loaded && !image.isNull()) {
        const qreal scale = std::max(box.width() / image.width(), box.height() / image.height());
        const QSizeF part(box.width() / scale, box.height() / scale);
        p.drawImage(box, image,
                    QRectF(QPointF((image.width() - part.width()) / 2, (image.height() - part.height()) / 2), part));
    } else if (state == ThumbImages::State::Failed) {
        const ToneColors colors = thumbColors(name);
        p.fillRect(box, colors.background);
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

    QSizeF size() const {
        const QFontMetricsF fm(_style().font());
        return QSizeF(std::max<qreal>(24, fm.horizontalAdvance(formatQty(quantity)) + 12), 22);
    }
    // Paints with its top-right corner at `topRight`.
    void paint(QPainter& p, const QPointF& topRight) const { paintAt(p, QRectF(topRight - QPointF(size().width(), 0), size())); }
    void paintAt(QPainter& p, const QRectF& box) const {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.accent);
        p.drawRoundedRect(box, 6, 6);
        _drawText(p, box, formatQty(quantity), _style(), Qt::AlignCenter);
        p.restore();
    }
    static TextStyle _style() { return _text(14, 700, theme().colors.onAccent, 18); }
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
    QString title;
    QString name;
    QString imageUrl;
    QString price;
    double inCart = 0;
    std::optional<double> available;
    double reserved = 0;

    void paint(QPainter& p, const QRectF& rect, bool hovered) const {
        const ThemeColors& c = theme().colors;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const bool chosen = inCart > 0;
        const qreal bw = chosen ? 2 : 1;
        const QRectF frame = rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        p.setPen(QPen(chosen ? c.accent : c.border, bw));
        p.setBrush(hovered ? ui::blend(c.surface, c.hoverLayer) : c.surface);
        p.drawRoundedRect(frame, 12, 12);

        const QRectF inner = rect.adjusted(8, 8, -8, -8);
        const TextStyle titleStyle = _text(16, 600, c.text, 20);
        const qreal stockTop = inner.bottom() - stockLineHeight;
        const qreal priceTop = stockTop - 2 - priceLineHeight;
        const qreal titleTop = priceTop - 2 - 2 * titleStyle.lineHeight;
        const QRectF thumb(inner.left(), inner.top(), inner.width(), std::max<qreal>(0, titleTop - 4 - inner.top()));
        _paintThumb(p, thumb, imageUrl, name, 8);
        if (chosen) CountBadge{inCart}.paint(p, thumb.topRight() + QPointF(-4, 4));

        _drawTwoLines(p, QRectF(inner.left(), titleTop, inner.width(), 2 * titleStyle.lineHeight), title, titleStyle);
        _drawText(p, QRectF(inner.left(), priceTop, inner.width(), priceLineHeight), price, moneyStyle(17));
        paintStockLine(p, QRectF(inner.left(), stockTop, inner.width(), stockLineHeight), available, reserved);
        p.restore();
    }

    // The stock line: empty without a known available stock; a small chip up to 5 (red text at 0
    // and below, "v3_left" in dark amber otherwise), plain text above; then the reservation.
    static void paintStockLine(QPainter& p, const QRectF& line, std::optional<double> available, double reserved) {
        if (!available) return;
        const ThemeColors& c = theme().colors;
        qreal x = line.left();
        const TextStyle small = _text(12, 600, c.textSecondary, 16);
        const QString text = stockText(available);
        if (*available <= 5) {
            const TextStyle chip = small.withColor(*available <= 0 ? c.error : kitColors().tones[size_t(Tone::warning)].foreground);
            const QFontMetricsF fm(chip.font());
            const qreal w = std::min(line.width(), fm.horizontalAdvance(text) + 12);
            const QRectF box(x, line.top(), w, line.height());
            p.setPen(Qt::NoPen);
            p.setBrush(tillColors().lowStockChip);
            p.drawRoundedRect(box, 6, 6);
            _drawText(p, box.adjusted(6, 0, -6, 0), text, chip);
            x += w + 6;
        } else {
            const TextStyle plain = _text(12, 500, c.textSecondary, 16);
            const QFontMetricsF fm(plain.font());
            const qreal w = std::min(line.width(), fm.horizontalAdvance(text));
            _drawText(p, QRectF(x, line.top(), w, line.height()), text, plain);
            x += w + 6;
        }
        if (reserved > 0 && x < line.right())
            _drawText(p, QRectF(x, line.top(), line.right() - x, line.height()), reserveText(reserved),
                      _text(12, 500, c.textSecondary, 16));
    }

    static QString stockText(std::optional<double> available) {
        if (!available) return {};
        const QString key = *available <= 5 && *available > 0 ? QStringLiteral("v3_left") : QStringLiteral("available");
        return kestrova::tr(key) + QStringLiteral(": ") + formatQty(*available);
    }
    static QString reserveText(double reserved) {
        return reserved > 0 ? kestrova::tr("reserve") + QStringLiteral(": ") + formatQty(reserved) : QString();
    }
};

// ---- models ----

// The items one view shows; what each answers comes from the pane.
class ItemsModel : public QAbstractListModel {
public:
    using DataFn = std::function<QVariant(const Item&, int)>;
    ItemsModel(DataFn data, QObject* parent) : QAbstractListModel(parent), _fn(std::move(data)) {}

    // The same items again (a change of the cart or of stock) repaint in place, so the view keeps
    // its scroll position; other items replace the rows.
    void setRows(QList<Item> rows) {
        bool same = rows.size() == _rows.size();
        for (qsizetype i = 0; same && i < rows.size(); ++i)
            same = rows[i].variantId == _rows[i].variantId;
        if (same) {
            _rows = std::move(rows);
            if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1));
            return;
        }
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    const QList<Item>& rows() const { return _rows; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= _rows.size()) return {};
        return _fn(_rows[index.row()], role);
    }

private:
    DataFn _fn;
    QList<Item> _rows;
};

struct CategoryTileRow {
    std::optional<QString> category; // none: "all_products"
    QString label;
    qint64 count = 0;
    std::optional<QColor> fill;
    QString imageUrl;
};

class CategoryModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<CategoryTileRow> rows) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    const CategoryTileRow& row(int i) const { return _rows[i]; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= _rows.size()) return {};
        const CategoryTileRow& r = _rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return r.label;
        case CatalogPane::CategoryRole:
            return r.category ? QVariant(*r.category) : QVariant();
        case CatalogPane::CountRole:
            return r.count;
        case CatalogPane::ColorRole:
            return r.fill ? QVariant(*r.fill) : QVariant();
        case CatalogPane::ImageRole:
            return r.imageUrl;
        default:
            return {};
        }
    }

private:
    QList<CategoryTileRow> _rows;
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
        if (a.isValid()) t.available = a.toDouble();
        t.reserved = i.data(CatalogPane::ReservedRole).toDouble();
        t.paint(*p, QRectF(o.rect).adjusted(0, 0, -_tileGap, -_tileGap), o.state & QStyle::State_MouseOver);
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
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
        if (inCart > 0)
            p->fillRect(r, c.selectedBackground);
        else if (o.state & QStyle::State_MouseOver)
            p->fillRect(r, c.hoverLayer);
        if (i.row() + 1 < i.model()->rowCount()) p->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), c.border);

        const QRectF thumb(r.left() + 12, r.top() + (r.height() - 48) / 2, 48, 48);
        _paintThumb(*p, thumb, i.data(CatalogPane::ImageRole).toString(), i.data(CatalogPane::NameRole).toString(), 8);

        const TextStyle money = moneyStyle(17);
        const QString price = i.data(CatalogPane::PriceTextRole).toString();
        const qreal priceW = QFontMetricsF(money.font()).horizontalAdvance(price) + 2;
        qreal end = r.right() - 12;
        _drawText(*p, QRectF(end - priceW, r.top(), priceW, r.height()), price, money,
                  Qt::AlignRight | Qt::AlignVCenter);
        end -= priceW + 12;
        if (inCart > 0) {
            const CountBadge badge{inCart};
            const QSizeF s = badge.size();
            badge.paintAt(*p, QRectF(end - s.width(), r.top() + (r.height() - s.height()) / 2, s.width(), s.height()));
            end -= s.width() + 12;
        }
        const qreal left = thumb.right() + 12;
        // Rows always say "available", whatever the quantity (the tiles' low-stock chip is theirs).
        const QVariant available = i.data(CatalogPane::AvailableRole);
        const QString stock = available.isValid()
                                  ? kestrova::tr("available") + QStringLiteral(": ") + formatQty(available.toDouble())
                                  : QString();
        const QString reserve = i.data(CatalogPane::ReserveTextRole).toString();
        const TextStyle titleStyle = _text(16, 600, c.text, 22);
        const TextStyle small = _text(13, 400, c.textSecondary, 18);
        if (stock.isEmpty()) {
            _drawText(*p, QRectF(left, r.top(), end - left, r.height()), i.data(Qt::DisplayRole).toString(), titleStyle);
        } else {
            const qreal top = r.top() + (r.height() - 22 - 18) / 2;
            _drawText(*p, QRectF(left, top, end - left, 22), i.data(Qt::DisplayRole).toString(), titleStyle);
            const QString line = reserve.isEmpty() ? stock : stock + QStringLiteral("   ") + reserve;
            _drawText(*p, QRectF(left, top + 22, end - left, 18), line, small);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(200, _rowHeight); }
};

// A large category tile. Box model: the cell less the gap, radius 12; an image tile shows the
// image (radius 8, 8 pixels in) above its name; otherwise [16][icon 28][8][name 16 px 600][count].
class CategoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ThemeColors& c = theme().colors;
        const QRectF r = QRectF(o.rect).adjusted(0.5, 0.5, -_tileGap - 0.5, -_tileGap - 0.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QString label = i.data(Qt::DisplayRole).toString();
        const QString image = imageUrlOf(i.data(CatalogPane::ImageRole).toString(), true);
        const QVariant fillValue = i.data(CatalogPane::ColorRole);
        const bool filled = image.isEmpty() && fillValue.isValid();
        const QColor fill = filled ? fillValue.value<QColor>() : c.surface;
        const QColor ink = filled ? c.onAccent : c.text;
        QColor back = fill;
        if (o.state & QStyle::State_MouseOver) back = ui::blend(fill, c.hoverLayer);
        p->setPen(QPen(filled ? fill : c.border, 1));
        p->setBrush(back);
        p->drawRoundedRect(r, 12, 12);
        const QRectF inner = r.adjusted(12, 10, -12, -10);
        const TextStyle name = _text(16, 600, ink, 20);
        if (!image.isEmpty()) {
            const QRectF pic(inner.left(), inner.top(), inner.width(), inner.height() - 24);
            QImage img;
            const ThumbImages::State state = ThumbImages::instance().request(image, &img);
            if (state == ThumbImages::State::Loaded && !img.isNull()) {
                p->save();
                p->setClipPath(ui::roundedPath(pic, ui::Radii::all(8)));
                const qreal scale = std::max(pic.width() / img.width(), pic.height() / img.height());
                const QSizeF part(pic.width() / scale, pic.height() / scale);
                p->drawImage(pic, img,
                             QRectF(QPointF((img.width() - part.width()) / 2, (img.height() - part.height()) / 2), part));
                p->restore();
            } else if (state == ThumbImages::State::Failed) {
                ui::paintIcon(*p, pic, ui::icons::category, 28, c.textSecondary);
            }
            _drawText(*p, QRectF(inner.left(), inner.bottom() - 20, inner.width(), 20), label, name);
        } else {
            const bool all = !i.data(CatalogPane::CategoryRole).isValid();
            ui::paintIcon(*p, QRectF(inner.left(), inner.top(), 28, 28), all ? _gridGlyph : ui::icons::category, 24,
                          filled ? ink : c.accent);
            _drawText(*p, QRectF(inner.left(), inner.bottom() - 40, inner.width(), 20), label, name);
            _drawText(*p, QRectF(inner.left(), inner.bottom() - 18, inner.width(), 18),
                      itemsCount(double(i.data(CatalogPane::CountRole).toLongLong())),
                      _text(13, 400, filled ? ink : c.textSecondary, 18));
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        const auto* view = qobject_cast<const QListView*>(o.widget);
        return view ? view->gridSize() : QSize(160, _categoryTileHeight + _tileGap);
    }
};

// A view of painted cells that flow in rows (grid) or stack (list), with the pointing hand.
QListView* _makeView(const char* name, bool grid, QWidget* parent) {
    auto* v = new QListView(parent);
    v->setObjectName(QLatin1String(name));
    v->setFrameShape(QFrame::NoFrame);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setFocusPolicy(Qt::NoFocus);
    v->setMouseTracking(true);
    v->setUniformItemSizes(true);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->verticalScrollBar()->setSingleStep(24);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->viewport()->setCursor(Qt::PointingHandCursor);
    v->viewport()->setAutoFillBackground(false);
    v->setAutoFillBackground(false);
    if (grid) {
        v->setViewMode(QListView::ListMode);
        v->setFlow(QListView::LeftToRight);
        v->setWrapping(true);
        v->setResizeMode(QListView::Adjust);
        v->setMovement(QListView::Static);
    }
    QObject::connect(&ThumbImages::instance(), &ThumbImages::finished, v->viewport(),
                     [vp = v->viewport()](const QString&) { vp->update(); });
    return v;
}

// The pane's own view switch and pager, named apart from the kit's.
namespace part {

// ---- ViewSwitch ----

// Two adjacent 48 x 42 segments, grid then list, each with a 20-pixel icon and a tooltip, in a
// white box with a 1-pixel border and radius 8; the active one is filled with the accent and
// shows a white icon. Tapping grid reports false (not the list), tapping list true.
class ViewSwitch : public QWidget {
public:
    ViewSwitch(bool list, std::function<void(bool)> onChanged, QWidget* parent)
        : QWidget(parent), _onChanged(std::move(onChanged)) {
        setObjectName(QStringLiteral("catalogViewSwitch"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(1, 1, 1, 1);
        row->setSpacing(0);
        auto make = [&](const char* name, char16_t glyph, const char* tip, bool value) {
            auto* b = new BoxButton(this);
            b->setObjectName(QLatin1String(name));
            b->setGlyph(glyph, 20);
            b->setRadius(7);
            b->setFixedSize(48, 42);
            b->setToolTip(kestrova::tr(tip));
            b->setAccessibleName(kestrova::tr(tip));
            QObject::connect(b, &QAbstractButton::clicked, this, [this, value] {
                auto call = _onChanged;
                if (call) call(value);
            });
            row->addWidget(b);
            return b;
        };
        _grid = make("catalogViewGrid", _gridGlyph, "v3_grid", false);
        _list = make("catalogViewList", _listGlyph, "v3_list", true);
        setList(list);
    }
    void setList(bool list) {
        const ThemeColors& c = theme().colors;
        _grid->setColors(list ? QColor(Qt::transparent) : c.accent, {}, list ? c.text : c.onAccent);
        _list->setColors(list ? c.accent : QColor(Qt::transparent), {}, list ? c.onAccent : c.text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.setBrush(theme().colors.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    std::function<void(bool)> _onChanged;
    BoxButton* _grid;
    BoxButton* _list;
};

// ---- PagerFooter ----

// The till's pager: 56 high, itemsCount(total) at the start and, with more than one page, a
// previous arrow, the page boxes and a next arrow at the end, each a 38-pixel square 8 apart; the
// current page filled with the accent and a white number; an arrow at its end greyed and inert.
class PagerFooter : public QWidget {
public:
    PagerFooter(qint64 total, int page, int pages, std::function<void(int)> onPage, QWidget* parent)
        : QWidget(parent), _onPage(std::move(onPage)) {
        setObjectName(QStringLiteral("catalogPager"));
        setFixedHeight(56);
        const ThemeColors& c = theme().colors;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(_pad, 0, _pad, 0);
        row->setSpacing(8);
        auto* summary = new ui::ElidedLabel(itemsCount(double(total)), _text(14, 500, c.textSecondary, 20), this);
        summary->setObjectName(QStringLiteral("catalogPagerTotal"));
        row->addWidget(summary, 1, Qt::AlignVCenter);
        if (pages <= 1) return;
        const TextStyle number = _text(14, 600, c.text, 20);
        auto box = [&](const QString& name) {
            auto* b = new BoxButton(this);
            b->setObjectName(name);
            b->setRadius(8);
            b->setFixedSize(38, 38);
            b->setTextStyle(number);
            row->addWidget(b, 0, Qt::AlignVCenter);
            return b;
        };
        auto arrow = [&](const QString& name, char16_t glyph, bool leads, int target) {
            BoxButton* b = box(name);
            b->setGlyph(glyph, 18);
            b->setColors(c.surface, c.border, leads ? c.text : c.disabledContent);
            b->setInteractive(leads);
            b->setEnabled(leads);
            if (leads) QObject::connect(b, &QAbstractButton::clicked, this, [this, target] { _go(target); });
        };
        arrow(QStringLiteral("catalogPagerPrev"), ui::icons::chevronLeft, page > 0, page - 1);
        const int start = std::clamp(page - 2, 0, std::clamp(pages - 5, 0, pages));
        const int end = std::clamp(start + 5, 0, pages);
        for (int p = start; p < end; ++p) {
            BoxButton* b = box(QStringLiteral("catalogPagerBox%1").arg(p + 1));
            b->setText(QString::number(p + 1));
            b->setAccessibleName(QString::number(p + 1));
            const bool current = p == page;
            b->setColors(current ? c.accent : c.surface, current ? c.accent : c.border, current ? c.onAccent : c.text);
            QObject::connect(b, &QAbstractButton::clicked, this, [this, p] { _go(p); });
        }
        arrow(QStringLiteral("catalogPagerNext"), ui::icons::chevronRight, page < pages - 1, page + 1);
    }

private:
    void _go(int page) {
        auto call = _onPage; // the pane replaces this footer from inside
        if (call) call(page);
    }
    std::function<void(int)> _onPage;
};

} // namespace part

// A white box with a 1-pixel border and radius 12 around the rows.
class RoundedFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.setBrush(theme().colors.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// A view that reports a tap on a cell (the click's release over the cell it began on).
void _onTap(QListView* view, std::function<void(const QModelIndex&)> fn) {
    // Run once the click is over: the tap may replace the view's rows.
    QObject::connect(view, &QAbstractItemView::clicked, view, [view, fn = std::move(fn)](const QModelIndex& i) {
        if (!i.isValid()) return;
        const int row = i.row();
        QPointer<QListView> guard(view);
        QMetaObject::invokeMethod(
            view, [guard, row, fn] {
                if (guard && row < guard->model()->rowCount()) fn(guard->model()->index(row, 0));
            },
            Qt::QueuedConnection);
    });
}

} // namespace

// ---- CatalogPane ----

CatalogPane::CatalogPane(Handlers handlers, QWidget* parent) : QWidget(parent), _handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("catalogPane"));
    const ThemeColors& c = theme().colors;
    _points = new ui::Breakpoints(this, {wideWidth}, ui::Basis::Window);
    QObject::connect(_points, &ui::Breakpoints::crossed, this, [this](int) { _arrange(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Search row: the field, then the view switch (wide) or the bouquet square (narrow).
    auto* top = new QHBoxLayout;
    top->setContentsMargins(_pad, _pad, _pad, 0);
    top->setSpacing(8);
    _search = new ui::TextField(QString(), this);
    _search->setObjectName(QStringLiteral("catalogSearch"));
    _search->setHint(kestrova::tr("search"));
    _search->setPrefixIcon(ui::icons::search);
    QLineEdit* edit = _search->lineEdit();
    edit->setObjectName(QStringLiteral("catalogSearchEdit"));
    QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        auto call = _handlers.onQuery;
        if (call) call(text);
    });
    QObject::connect(edit, &QLineEdit::returnPressed, this, [this] { _submit(); });
    top->addWidget(_search, 1, Qt::AlignVCenter);
    _viewSwitch = new part::ViewSwitch(false, [this](bool list) { _setListMode(list); }, this);
    top->addWidget(_viewSwitch, 0, Qt::AlignVCenter);
    if (_handlers.onBouquet) {
        auto* square = new BoxButton(this);
        square->setObjectName(QStringLiteral("catalogBouquetSquare"));
        square->setFixedSize(52, 52);
        square->setRadius(12);
        square->setGlyph(ui::icons::localFlorist, 24);
        square->setColors(c.selectedBackground, {}, c.accent);
        square->setToolTip(kestrova::tr("build_bouquet"));
        square->setAccessibleName(kestrova::tr("build_bouquet"));
        QObject::connect(square, &QAbstractButton::clicked, this, [this] {
            auto call = _handlers.onBouquet;
            if (call) call();
        });
        top->addWidget(square, 0, Qt::AlignVCenter);
        _bouquetSquare = square;
    }
    column->addLayout(top);

    // Chip row: the scrolling chips, then the bouquet button on wide windows.
    _chipRow = new QWidget(this);
    _chipRow->setObjectName(QStringLiteral("catalogChips"));
    _chipRow->setFixedHeight(_chipRowHeight + 16);
    auto* chips = new QHBoxLayout(_chipRow);
    chips->setContentsMargins(_pad, 8, _pad, 8);
    chips->setSpacing(8);
    _chipStrip = new ChipStrip(_chipRow);
    _chipStrip->setObjectName(QStringLiteral("catalogChipStrip"));
    chips->addWidget(_chipStrip, 1);
    if (_handlers.onBouquet) {
        _bouquetChip = new ui::OutlinedButton(kestrova::tr("build_bouquet"), _chipRow);
        _bouquetChip->setObjectName(QStringLiteral("catalogBouquetButton"));
        _bouquetChip->setGlyph(ui::icons::localFlorist);
        _bouquetChip->setFixedHeight(_chipRowHeight);
        QObject::connect(_bouquetChip, &QAbstractButton::clicked, this, [this] {
            auto call = _handlers.onBouquet;
            if (call) call();
        });
        chips->addWidget(_bouquetChip, 0, Qt::AlignVCenter);
    }
    column->addWidget(_chipRow);

    // Body.
    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("catalogBody"));
    column->addWidget(_body, 1);
    _models = new QObject(this);
    auto itemData = [this](const Item& item, int role) { return _itemData(item, role); };

    _tiles = _makeView("catalogCategoryTiles", true, _body);
    _tiles->setModel(new CategoryModel(_models));
    _tiles->setItemDelegate(new CategoryDelegate(_tiles));
    _onTap(_tiles, [this](const QModelIndex& i) {
        const QVariant category = i.data(CategoryRole);
        if (category.isValid())
            _chooseCategory(category.toString(), false);
        else
            _chooseCategory(std::nullopt, true);
    });
    auto* tilesPage = new QWidget(_body);
    auto* tilesBox = new QVBoxLayout(tilesPage);
    tilesBox->setContentsMargins(_pad, 4, _pad - _tileGap, 0);
    tilesBox->addWidget(_tiles);
    _body->addWidget(tilesPage);

    _gridPage = new QWidget(_body);
    auto* gridBox = new QVBoxLayout(_gridPage);
    gridBox->setContentsMargins(0, 0, 0, 0);
    gridBox->setSpacing(0);
    auto* gridHolder = new QHBoxLayout;
    gridHolder->setContentsMargins(_pad, 4, _pad - _tileGap, 0);
    _grid = _makeView("catalogGrid", true, _gridPage);
    _grid->setModel(new ItemsModel(itemData, _models));
    _grid->setItemDelegate(new TileDelegate(_grid));
    gridHolder->addWidget(_grid);
    gridBox->addLayout(gridHolder, 1);
    _pagerSlot = new QVBoxLayout;
    _pagerSlot->setContentsMargins(0, 0, 0, 0);
    gridBox->addLayout(_pagerSlot);
    _body->addWidget(_gridPage);
    _onTap(_grid, [this](const QModelIndex& i) {
        const auto* model = static_cast<const ItemsModel*>(_grid->model());
        const Item item = model->rows().value(i.row());
        auto call = _handlers.onAdd;
        if (call) call(item, 1);
    });

    _listPage = new QWidget(_body);
    auto* listBox = new QVBoxLayout(_listPage);
    listBox->setContentsMargins(_pad, 4, _pad, 0);
    listBox->setSpacing(0);
    auto* frame = new RoundedFrame(_listPage);
    frame->setObjectName(QStringLiteral("catalogListFrame"));
    auto* frameBox = new QVBoxLayout(frame);
    frameBox->setContentsMargins(1, 1, 1, 1);
    _list = _makeView("catalogList", false, frame);
    _list->setModel(new ItemsModel(itemData, _models));
    _list->setItemDelegate(new RowDelegate(_list));
    frameBox->addWidget(_list);
    listBox->addWidget(frame, 1);
    _listCount = new ui::Label(QString(), _text(14, 500, c.textSecondary, 20), _listPage);
    _listCount->setObjectName(QStringLiteral("catalogListCount"));
    _listCount->setFixedHeight(_listCountHeight);
    listBox->addWidget(_listCount);
    _body->addWidget(_listPage);
    _onTap(_list, [this](const QModelIndex& i) {
        const auto* model = static_cast<const ItemsModel*>(_list->model());
        const Item item = model->rows().value(i.row());
        auto call = _handlers.onAdd;
        if (call) call(item, 1);
    });

    _empty = new ui::Label(QString(), _text(16, 500, c.textSecondary, 22), _body);
    _empty->setObjectName(QStringLiteral("catalogEmpty"));
    _empty->setAlignment(Qt::AlignHCenter);
    auto* emptyPage = new QWidget(_body);
    auto* emptyBox = new QVBoxLayout(emptyPage);
    emptyBox->addStretch(1);
    emptyBox->addWidget(_empty);
    emptyBox->addStretch(1);
    _body->addWidget(emptyPage);

    // The cells follow the views' own widths, which settle only once their page is shown.
    _grid->installEventFilter(this);
    _tiles->installEventFilter(this);

    spawn(_loadStyles(), QStringLiteral("category styles"));
    _arrange();
}

CatalogPane::~CatalogPane() = default;

QLineEdit* CatalogPane::searchEdit() const {
    return _search->lineEdit();
}

void CatalogPane::focusSearch() {
    _search->lineEdit()->setFocus(Qt::OtherFocusReason);
}

bool CatalogPane::wide() const {
    return _points->width() >= wideWidth;
}

int CatalogPane::pages() const {
    const qint64 n = _items.size();
    return int(std::clamp<qint64>((n + pageSize - 1) / pageSize, 1, maxPages));
}

bool CatalogPane::showsCategoryTiles() const {
    return !_categories.isEmpty() && !_category && !_tilesDismissed && _search->lineEdit()->text().trimmed().isEmpty();
}

int CatalogPane::gridColumns(int paneWidth, bool wide) {
    return std::clamp((paneWidth - 2 * _pad) / (wide ? 240 : 170), 2, 8);
}

int CatalogPane::gridTileHeight(int paneWidth, bool wide) {
    const int c = gridColumns(paneWidth, wide);
    const double w = double(paneWidth - 2 * _pad - (c - 1) * _tileGap) / c;
    return int(std::lround(w / 1.5 + 92));
}

int CatalogPane::categoryColumns(int paneWidth, bool wide) {
    return std::clamp((paneWidth - 2 * _pad) / (wide ? 220 : 160), 2, 6);
}

std::optional<QColor> CatalogPane::categoryFill(const QString& color) {
    if (color.size() < 7) return std::nullopt;
    const QString digits = color.mid(1, 6);
    bool ok = std::all_of(digits.begin(), digits.end(), [](QChar ch) {
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
    });
    const uint rgb = ok ? digits.toUInt(&ok, 16) : 0;
    if (!ok) return tillColors().categoryFallback;
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

CatalogPane::TileData CatalogPane::_data(const Item& item) const {
    TileData d;
    const QString& location = Session::instance().locationId();
    std::optional<double> stock;
    if (!location.isEmpty()) {
        const auto it = item.stock.constFind(location);
        if (it != item.stock.constEnd()) stock = it.value();
    }
    d.reserved = TillData::instance().reservedOf(item.variantId);
    if (!item.isService && stock) d.available = *stock - d.reserved;
    d.inCart = _inCart.value(item.variantId, 0);
    return d;
}

QVariant CatalogPane::_itemData(const Item& item, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title();
    case VariantIdRole:
        return item.variantId;
    case PriceTextRole:
        return formatMoney(item.price, Session::instance().currency());
    case StockTextRole:
        return Tile::stockText(_data(item).available);
    case ReserveTextRole: {
        const TileData d = _data(item);
        return d.available ? Tile::reserveText(d.reserved) : QString();
    }
    case InCartRole:
        return _data(item).inCart;
    case AvailableRole: {
        const TileData d = _data(item);
        return d.available ? QVariant(*d.available) : QVariant();
    }
    case ReservedRole:
        return _data(item).reserved;
    case ImageRole:
        return item.imageUrl;
    case NameRole:
        return item.name;
    default:
        return {};
    }
}

void CatalogPane::setData(QList<Item> items, QStringList categories, std::optional<QString> category,
                          QHash<QString, double> inCart) {
    if (!_hasData || category != _category || items.size() != _items.size()) _page = 0;
    _hasData = true;
    const bool chipsChanged = categories != _categories || category != _category;
    _items = std::move(items);
    _categories = std::move(categories);
    _category = std::move(category);
    _inCart = std::move(inCart);
    if (chipsChanged || !_chipContent) _rebuildChips();
    _refresh();
}

void CatalogPane::_setPage(int page) {
    _page = page;
    _refresh();
}

void CatalogPane::_setListMode(bool on) {
    _listMode = on;
    static_cast<part::ViewSwitch*>(_viewSwitch)->setList(on);
    _refresh();
}

void CatalogPane::_chooseCategory(const std::optional<QString>& category, bool dismissTiles) {
    if (dismissTiles) _tilesDismissed = true;
    auto call = _handlers.onCategory;
    if (call) call(category);
    // The till answers with setData; without one the tiles still follow the dismissal.
    _rebuildChips();
    _refresh();
}

void CatalogPane::_submit() {
    QPointer<CatalogPane> guard(this);
    const QString text = _search->lineEdit()->text();
    auto call = _handlers.onSubmit;
    if (call) call(text);
    if (!guard) return;
    // The next scan goes to an empty field; emptying it reports "" to onQuery.
    _search->lineEdit()->clear();
    focusSearch();
    _refresh();
}

void CatalogPane::_rebuildChips() {
    const ThemeColors& c = theme().colors;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("catalogChipContent"));
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    ChipButton::Look look;
    look.padding = QMargins(14, 0, 14, 0);
    look.height = _chipRowHeight - 4;
    look.label = _text(14, 600, c.text, 20);
    look.selectedLabel = _text(14, 600, c.accent, 20);
    look.suffix = look.label;
    look.selectedSuffix = look.selectedLabel;
    const bool tiles = showsCategoryTiles();
    auto add = [&](const QString& name, const QString& label, bool selected, std::function<void()> onTap) {
        auto* chip = new ChipButton(label, look, selected, content);
        chip->setObjectName(name);
        chip->setCursor(Qt::PointingHandCursor);
        QObject::connect(chip, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
            // The chips are replaced from inside the tap: run it once the click is over.
            QPointer<CatalogPane> guard(this);
            QMetaObject::invokeMethod(
                this, [guard, onTap] { if (guard) onTap(); }, Qt::QueuedConnection);
        });
        row->addWidget(chip);
    };
    add(QStringLiteral("chipCategories"), kestrova::tr("categories"), tiles, [this] {
        _tilesDismissed = false;
        _chooseCategory(std::nullopt, false);
    });
    add(QStringLiteral("chipAllProducts"), kestrova::tr("all_products"), !tiles && !_category,
        [this] { _chooseCategory(std::nullopt, true); });
    for (const QString& name : _categories)
        add(QStringLiteral("chipCategory"), name, _category && *_category == name,
            [this, name] { _chooseCategory(name, false); });
    row->addStretch(1);
    _chipStrip->setContent(content); // deletes the previous chips
    _chipContent = content;
    // A category chosen elsewhere (a tile) shows its chip.
    for (ChipButton* chip : content->findChildren<ChipButton*>())
        if (chip->isSelected()) _chipStrip->reveal(chip);
}

void CatalogPane::_arrange() {
    const bool w = wide();
    _viewSwitch->setVisible(w);
    if (_bouquetSquare) _bouquetSquare->setVisible(!w);
    if (_bouquetChip) _bouquetChip->setVisible(w);
    _refresh();
}

void CatalogPane::_refresh() {
    const bool w = wide();
    _chipRow->setVisible(!_categories.isEmpty() || (w && _handlers.onBouquet));
    // The chip selection follows the tiles (the field may just have been emptied or filled).
    if (_chipContent) {
        const bool tiles = showsCategoryTiles();
        const auto chips = _chipContent->findChildren<ChipButton*>();
        for (ChipButton* chip : chips) {
            if (chip->objectName() == u"chipCategories") chip->setSelected(tiles);
            if (chip->objectName() == u"chipAllProducts") chip->setSelected(!tiles && !_category);
        }
    }
    _fillModels();
    if (showsCategoryTiles()) {
        _body->setCurrentIndex(0);
    } else if (!_items.isEmpty()) {
        _body->setCurrentIndex(_listMode ? 2 : 1);
    } else {
        _empty->setText(kestrova::tr(Store::instance().items().isEmpty() ? "no_products" : "not_found"));
        _body->setCurrentIndex(3);
    }
    _layoutGrids();
}

void CatalogPane::_fillModels() {
    const bool w = wide();
    if (showsCategoryTiles()) {
        QHash<QString, qint64> counts;
        const QList<Item>& all = Store::instance().items();
        for (const Item& item : all)
            if (!item.category.isEmpty()) ++counts[item.category];
        QList<CategoryTileRow> rows;
        for (const QString& name : _categories) {
            CategoryTileRow r;
            r.category = name;
            r.label = name;
            r.count = counts.value(name);
            const CategoryStyle style = _styles.value(name);
            r.imageUrl = style.imageUrl;
            r.fill = categoryFill(style.color);
            rows.append(r);
        }
        CategoryTileRow all_;
        all_.label = kestrova::tr("all_products");
        all_.count = all.size();
        rows.append(all_);
        static_cast<CategoryModel*>(_tiles->model())->setRows(std::move(rows));
        return;
    }
    if (_items.isEmpty()) {
        static_cast<ItemsModel*>(_grid->model())->setRows({});
        static_cast<ItemsModel*>(_list->model())->setRows({});
        return;
    }
    if (_listMode) {
        static_cast<ItemsModel*>(_list->model())->setRows(_items);
        static_cast<ItemsModel*>(_grid->model())->setRows({});
        _listCount->setText(itemsCount(double(_items.size())));
        return;
    }
    static_cast<ItemsModel*>(_list->model())->setRows({});
    auto* grid = static_cast<ItemsModel*>(_grid->model());
    if (!w) {
        grid->setRows(_items);
        _rebuildPager();
        return;
    }
    const int n = pages();
    const int shown = std::clamp(_page, 0, n - 1);
    grid->setRows(n == 1 ? _items : pageOf(_items, shown, pageSize));
    _rebuildPager();
}

void CatalogPane::_rebuildPager() {
    if (_pager) {
        _pager->hide();
        _pager->deleteLater();
    }
    if (!wide() || _listMode || _items.isEmpty()) return;
    const int n = pages();
    auto* footer = new part::PagerFooter(_items.size(), std::clamp(_page, 0, n - 1), n, [this](int p) {
        QPointer<CatalogPane> guard(this);
        // The footer is replaced by the new page's: not from inside its own click.
        QMetaObject::invokeMethod(
            this, [guard, p] { if (guard) guard->_setPage(p); }, Qt::QueuedConnection);
    }, _gridPage);
    _pagerSlot->addWidget(footer);
    _pager = footer;
}

void CatalogPane::_layoutGrids() {
    const int W = width();
    const bool w = wide();
    // Cells are the tile and the gap after it; the holder's end margin is 12 less than the start
    // so that the last gap falls outside. The room of a scroll bar is always kept, so that the
    // columns do not change when one appears; the list view keeps that room once more while it
    // lays out before its scroll bar shows, hence twice.
    auto cellWidth = [](const QListView* view, int columns) {
        const int room = view->width() - 2 * view->frameWidth() -
                         2 * view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        return std::max(1, room / columns);
    };
    const QSize grid(cellWidth(_grid, gridColumns(W, w)), gridTileHeight(W, w) + _tileGap);
    if (_grid->gridSize() != grid) _grid->setGridSize(grid);
    const QSize tiles(cellWidth(_tiles, categoryColumns(W, w)), _categoryTileHeight + _tileGap);
    if (_tiles->gridSize() != tiles) _tiles->setGridSize(tiles);
}

void CatalogPane::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _layoutGrids();
}

bool CatalogPane::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize && (watched == _grid || watched == _tiles))
        _layoutGrids();
    return QWidget::eventFilter(watched, e);
}

void CatalogPane::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _layoutGrids();
    if (!_focusedOnce) {
        _focusedOnce = true;
        focusSearch();
    }
}

QCoro::Task<> CatalogPane::_loadStyles() {
    QPointer<CatalogPane> guard(this);
    QHash<QString, CategoryStyle> styles;
    try {
        auto read = Api::instance().all(QStringLiteral("/categories"));
        const QJsonArray rows = co_await std::move(read);
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            CategoryStyle s;
            s.color = idText(row.value("color"));
            s.imageUrl = idText(row.value("imageUrl"));
            const QString name = idText(row.value("name"));
            if (s.color.isEmpty() && s.imageUrl.isEmpty()) continue;
            styles.insert(name, s);
        }
    } catch (const ApiException&) {
        co_return; // the tiles keep their plain look
    }
    if (!guard) co_return;
    _styles = std::move(styles);
    if (showsCategoryTiles()) _fillModels();
}

} // namespace kestrova
