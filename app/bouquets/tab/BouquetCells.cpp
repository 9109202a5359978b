/*
 * Lays out the rows of an item model as a grid of equal cells, paints them through the view's
 * delegate, and supplies the drawing helpers that such cells are built from. The geometry
 * functions decide columns and row height; cellRect turns them into content coordinates, and
 * painting, hit testing and scrolling all start from it or from the same sums. A press remembers a
 * cell and a release over the same cell calls the tap handler, as does Enter or Space on the
 * current cell. The helpers keep fonts, shaped texts and box corners in static caches, so they
 * belong on the GUI thread. Some of them leave font, pen and layout direction changed on the
 * painter, so painting code sets its own before drawing.
 */
#include "bouquets/tab/BouquetCells.h"

#include "core/ImageUrl.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/Style.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QStyle>
#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QRegion>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace kestrova {

// ---- BouquetGridView ----

BouquetGridView::BouquetGridView(Geometry geometry, QWidget* parent)
    : QAbstractItemView(parent), _geometry(std::move(geometry)) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // never be noticed.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    // Qt no longer clears the viewport before a paint, so with a valid background paintEvent has
    // to cover every pixel of the dirty area, by its own fill or by the cells.
    if (_geometry.background.isValid()) viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A picture that arrives repaints the cells that wait for it.
    connect(&ThumbImages::instance(), &ThumbImages::finished, viewport(),
            [vp = viewport()](const QString&) { vp->update(); });
}

// At least one column, even without a function or when it answers 0, because the row arithmetic
// divides by this number.
int BouquetGridView::_columnsFor(int width) const {
    return std::max(1, _geometry.columns ? _geometry.columns(width) : 1);
}

// Counts from the width of the whole view, not of the viewport, so a scroll bar that comes or goes
// changes the cell width but not the number of columns.
int BouquetGridView::columns() const {
    return _columnsFor(width());
}

int BouquetGridView::count() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Shares out what the side margins and gaps leave. With room 1000, side 10, gap 20 and 3 columns,
// (980 - 40) / 3 gives 313, and the pixel left over stays empty at the end of the line. Never
// below 1, however narrow the view.
int BouquetGridView::_cellWidth(int cols, int room) const {
    room -= 2 * _geometry.side;
    return std::max(1, (room - (cols - 1) * _geometry.hGap) / cols);
}

int BouquetGridView::_rowHeight() const {
    return _geometry.rowHeight ? _geometry.rowHeight(_cellWidth(columns(), viewport()->width())) : 56;
}

// Height of everything, margins included, or 0 without cells. Seven cells in 3 columns make (7 +
// 2) / 3 = 3 rows with 2 gaps between them.
int BouquetGridView::_contentHeight(int width) const {
    const int n = count();
    if (n == 0) return 0;
    const int cols = _columnsFor(width);
    const int rows = (n + cols - 1) / cols;
    // A view grown to its cells shows no scroll bar, so the proposed width is all room for cells.
    // Otherwise the viewport's width is used, which already excludes a visible bar.
    const int room = _fits ? width : viewport()->width();
    const int h = _geometry.rowHeight ? _geometry.rowHeight(_cellWidth(cols, room)) : 56;
    return _geometry.top + rows * h + (rows - 1) * _geometry.vGap + _geometry.bottom;
}

// Switches between a view that scrolls and one as tall as its cells, whose layout asks
// heightForWidth for the height. The layout must be told through updateGeometry, as the size hints
// change with the mode.
void BouquetGridView::setFitsContent(bool on) {
    _fits = on;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    QSizePolicy policy(QSizePolicy::Expanding, on ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    updateGeometry();
}

int BouquetGridView::heightForWidth(int width) const {
    return _contentHeight(width);
}

QSize BouquetGridView::sizeHint() const {
    if (!_fits) return QAbstractItemView::sizeHint();
    // A view not yet laid out may still be very narrow, so the hint is worked out for at least 400
    // pixels.
    const int w = std::max(width(), 400);
    return QSize(w, heightForWidth(w));
}

QSize BouquetGridView::minimumSizeHint() const {
    return _fits ? QSize(0, 0) : QAbstractItemView::minimumSizeHint();
}

// Drops the pressed and hovered cells, whose indexes mean nothing after a model reset, and asks
// for a new height when the view follows its content.
void BouquetGridView::reset() {
    QAbstractItemView::reset();
    _pressed = QPersistentModelIndex();
    _hover = QPersistentModelIndex();
    if (_fits) updateGeometry();
    // Laid out now rather than from the view's own deferred layout, which would paint every
    // cell a second time.
    executeDelayedItemsLayout();
}

QRect BouquetGridView::cellRect(int row) const {
    if (row < 0 || row >= count()) return {};
    const int cols = columns();
    const int w = _cellWidth(cols, viewport()->width());
    const int h = _rowHeight();
    const int x = _geometry.side + (row % cols) * (w + _geometry.hGap);
    const QRect logical(x, _geometry.top + (row / cols) * (h + _geometry.vGap), w, h);
    return QStyle::visualRect(layoutDirection(), QRect(0, logical.top(), viewport()->width(), h), logical);
}

// The same cell in viewport coordinates. An index of another model gives an empty rectangle.
QRect BouquetGridView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model()) return {};
    return cellRect(index.row()).translated(0, -verticalOffset());
}

// The y coordinate gives the line directly, then each cell of that line is tested. Testing the
// rectangles covers mirrored layouts, and leaves points in gaps and margins without a cell.
QModelIndex BouquetGridView::indexAt(const QPoint& point) const {
    const int n = count();
    if (n == 0) return {};
    const QPoint at = point + QPoint(0, verticalOffset());
    const int h = _rowHeight();
    const int line = (at.y() - _geometry.top) / std::max(1, h + _geometry.vGap);
    const int cols = columns();
    for (int col = 0; col < cols; ++col) {
        const int row = line * cols + col;
        if (row >= 0 && row < n && cellRect(row).contains(at)) return model()->index(row, 0, rootIndex());
    }
    return {};
}

int BouquetGridView::verticalOffset() const {
    return verticalScrollBar()->value();
}

void BouquetGridView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(std::max(1, page));
    // The bar's value is the number of content pixels above the viewport: content of 900 in a page
    // of 600 scrolls from 0 to 300. Content that fits gives an empty range.
    bar->setRange(0, _fits ? 0 : std::max(0, _contentHeight(width()) - page));
    QAbstractItemView::updateGeometries();
}

void BouquetGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect r = cellRect(index.row());
    if (r.isEmpty()) return;
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int page = viewport()->height();
    // The rectangle is in content coordinates, so it compares directly with the bar's value.
    // EnsureVisible moves only for a cell cut off at the top or bottom; the + 1 further down is
    // there because QRect::bottom() is the last row inside the rectangle.
    if (hint == PositionAtTop || (hint == EnsureVisible && r.top() < top))
        bar->setValue(r.top());
    else if (hint == PositionAtBottom || (hint == EnsureVisible && r.bottom() >= top + page))
        bar->setValue(r.bottom() + 1 - page);
    else if (hint == PositionAtCenter)
        bar->setValue(r.center().y() - page / 2);
}

// Moves by whole rows of the model and clamps at both ends. With 7 cells in 3 columns, Down from
// row 5 asks for 8 and lands on 6, the last cell.
QModelIndex BouquetGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = count();
    if (n == 0) return {};
    const int cols = columns();
    int row = currentIndex().isValid() ? currentIndex().row() : 0;
    switch (action) {
    case MoveLeft:
    case MovePrevious: row -= 1; break;
    case MoveRight:
    case MoveNext: row += 1; break;
    case MoveUp: row -= cols; break;
    case MoveDown: row += cols; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = n - 1; break;
    case MovePageUp: row -= cols * std::max(1, viewport()->height() / std::max(1, _rowHeight())); break;
    case MovePageDown: row += cols * std::max(1, viewport()->height() / std::max(1, _rowHeight())); break;
    }
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

void BouquetGridView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect dirty = e->rect();
    const int n = count();
    if (_geometry.background.isValid()) {
        // The background goes only where no cell will cover it, so that those pixels are not
        // painted twice.
        QRegion behind(dirty);
        if (_geometry.coverRadius >= 0) {
            const int r = _geometry.coverRadius;
            for (int row = 0; row < n; ++row) {
                const QRect cell = visualRect(model()->index(row, 0, rootIndex()));
                if (!cell.intersects(dirty)) continue;
                // Takes out a cross that leaves the four corner squares of the cell in the region,
                // since the background shows behind rounded corners. For a cell of 100 x 50 and
                // radius 12, the squares left to fill are 12 x 12. A negative coverRadius skips
                // this and fills behind the cells too.
                behind -= QRegion(cell.adjusted(r, 0, -r, 0)) + QRegion(cell.adjusted(0, r, 0, -r));
            }
        }
        for (const QRect& r : behind) p.fillRect(r, _geometry.background);
    }
    // Comes after the background, so an empty view is still filled.
    if (n == 0 || !itemDelegate()) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int h = _rowHeight();
    const int cols = columns();
    const int offset = verticalOffset();
    // Only the rows that meet the area to paint.
    const int firstLine = std::max(0, (dirty.top() + offset - _geometry.top) / std::max(1, h + _geometry.vGap));
    const int lastLine = (dirty.bottom() + offset - _geometry.top) / std::max(1, h + _geometry.vGap);
    for (int line = firstLine; line <= lastLine; ++line) {
        for (int col = 0; col < cols; ++col) {
            const int row = line * cols + col;
            // Rows only grow from here on, so the first one past the end finishes the painting,
            // not just this line.
            if (row >= n) return;
            const QModelIndex index = model()->index(row, 0, rootIndex());
            option.rect = visualRect(index);
            if (!option.rect.intersects(dirty)) continue;
            // One option object serves all the cells, so the state is set afresh; otherwise the
            // hover or focus of one cell would carry over to the next.
            option.state = QStyle::State_Enabled;
            if (isEnabled() && _hover.isValid() && _hover == index) option.state |= QStyle::State_MouseOver;
            if (index == currentIndex() && hasFocus()) option.state |= QStyle::State_HasFocus;
            itemDelegate()->paint(&p, option, index);
        }
    }
}

// A new width changes the size of the cells and perhaps the columns, so the scroll range is worked
// out again and everything is repainted.
void BouquetGridView::resizeEvent(QResizeEvent* e) {
    QAbstractItemView::resizeEvent(e);
    updateGeometries();
    viewport()->update();
}

// Starts a possible tap. A press beside the cells leaves _pressed invalid, so the release after it
// does nothing.
void BouquetGridView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QAbstractItemView::mousePressEvent(e);
        return;
    }
    _pressed = indexAt(e->position().toPoint());
    if (_pressed.isValid()) {
        // NoUpdate moves the current cell, which the keyboard goes on from, without touching the
        // selection.
        selectionModel()->setCurrentIndex(_pressed, QItemSelectionModel::NoUpdate);
        viewport()->update(visualRect(_pressed));
    }
    e->accept();
}

void BouquetGridView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const QModelIndex now = indexAt(at);
    // The cell left and the cell entered are both repainted, even when they are the same one,
    // because the pointer has moved within it.
    if (_hover.isValid()) viewport()->update(visualRect(_hover));
    _hover = now;
    _pointer = QPointF(at);
    if (_hover.isValid()) viewport()->update(visualRect(_hover));
    e->accept();
}

void BouquetGridView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QAbstractItemView::mouseReleaseEvent(e);
        return;
    }
    const QPersistentModelIndex pressed = _pressed;
    // Cleared before the handler runs, so no press is left behind whatever the handler does. The
    // local copy is a persistent index and follows its row if the model changes.
    _pressed = QPersistentModelIndex();
    const QPoint at = e->position().toPoint();
    e->accept();
    if (!pressed.isValid()) return;
    viewport()->update(visualRect(pressed));
    // Released over another cell or beside them, the press is given up.
    if (indexAt(at) != pressed) return;
    const QRect cell = visualRect(pressed);
    // The handler gets the point relative to the cell's top left corner, the form in which a cell
    // can be hit-tested wherever it is scrolled to.
    if (_onTap) _onTap(pressed, QPointF(at) - QPointF(cell.topLeft()));
}

// Qt sends this event in place of the second press, so without it the second release would find no
// pressed cell.
void BouquetGridView::mouseDoubleClickEvent(QMouseEvent* e) {
    // A second click is a second tap, as on a card of its own.
    mousePressEvent(e);
}

void BouquetGridView::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) &&
        e->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        // A tap by keyboard has no point; (-1, -1) lies outside the cell, so it cannot fall on any
        // part of it.
        if (_onTap) _onTap(currentIndex(), QPointF(-1, -1));
        e->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(e);
}

void BouquetGridView::wheelEvent(QWheelEvent* e) {
    // Grown to its cells, the view has nothing to scroll: the column around it scrolls.
    if (_fits) {
        // An ignored wheel event passes on to the parent widget.
        e->ignore();
        return;
    }
    QAbstractItemView::wheelEvent(e);
}

bool BouquetGridView::viewportEvent(QEvent* e) {
    // No move event reports that the pointer has gone outside, so the last hovered cell is cleared
    // here.
    if (e->type() == QEvent::Leave) {
        if (_hover.isValid()) viewport()->update(visualRect(_hover));
        _hover = QPersistentModelIndex();
        _pointer = QPointF(-1, -1);
    }
    return QAbstractItemView::viewportEvent(e);
}

// Shows the tip and answers true, or hides the one still showing and answers false when there is
// no text for this place.
bool showToolTip(QHelpEvent* e, QAbstractItemView* view, const QString& tip) {
    if (tip.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
        return false;
    }
    QToolTip::showText(e->globalPos(), tip, view->viewport());
    return true;
}

// ---- painting helpers ----

namespace bouquetpaint {

namespace {

// A style's font and the metrics the lines are placed by, made once per style.
struct _BpFont {
    QFont font;
    qreal ascent, descent, height;
};

// Colour and line height are left out, so styles that differ only in these share one font. Both
// must be applied by whoever draws.
struct _BpFontKey {
    int size, weight;
    QString family;
    bool operator==(const _BpFontKey&) const = default;
};

size_t qHash(const _BpFontKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.size, k.weight, k.family);
}

// The reference points into the hash, where adding another style may move it: use it before asking
// for the next font.
const _BpFont& _bpFont(const TextStyle& style) {
    static QHash<_BpFontKey, _BpFont> fonts;
    const _BpFontKey key{style.size, style.weight, style.family};
    auto it = fonts.constFind(key);
    if (it == fonts.constEnd()) {
        const QFont font = style.font();
        const QFontMetricsF fm(font);
        it = fonts.insert(key, _BpFont{font, fm.ascent(), fm.descent(), fm.height()});
    }
    return *it;
}

} // namespace

namespace {

// Texts laid out once and kept: a repaint, and the same figure or name on another page, draws the
// glyphs without shaping the text again.
struct _BpTextKey {
    QString text;
    int size;
    int weight;
    QString family;
    int elidedTo; // the width it was cut to, -1 for the whole text
    // Part of the key because the two directions keep different characters of the same text.
    bool leftToRight;
    bool operator==(const _BpTextKey&) const = default;
};

size_t qHash(const _BpTextKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.size, k.weight, k.family, k.elidedTo, k.leftToRight);
}

// `text` laid out in `font`, cut with an ellipsis to `elideTo` pixels unless that is -1. In a
// left-to-right line the marks that keep an amount left to right among right-to-left text have
// nothing to do and go, so that the figures stand where a label puts them.
const QStaticText& _bpShaped(const QString& text, const TextStyle& style, const QFont& font, int elideTo = -1,
                             bool leftToRight = true) {
    // Holds 4000 texts and drops the least recently used. The cache owns them, so a reference is
    // good only until a later call adds a text.
    static QCache<_BpTextKey, QStaticText> cache(4000);
    const _BpTextKey key{text, style.size, style.weight, style.family, elideTo, leftToRight};
    if (QStaticText* hit = cache.object(key)) return *hit;
    QString shown = elideTo < 0 ? text : QFontMetricsF(font).elidedText(text, Qt::ElideRight, elideTo);
    if (leftToRight) {
        shown.remove(QChar(0x202A));
        shown.remove(QChar(0x202C));
    }
    auto* shaped = new QStaticText(shown);
    shaped->setTextFormat(Qt::PlainText);
    shaped->setPerformanceHint(QStaticText::ModerateCaching);
    // Sets the font as well, which size() depends on: before this call it would measure in another
    // font.
    shaped->prepare(QTransform(), font);
    cache.insert(key, shaped);
    return *cache.object(key);
}

} // namespace

TextStyle textStyle(int size, int weight, const QColor& color, qreal lineFactor) {
    return theme().text.bodyMedium.withSize(size, lineFactor).withWeight(weight).withColor(color);
}

// Measures the text uncut and through the same cache entry that centred draws, so widths planned
// with it match what is painted.
qreal textWidth(const QString& text, const TextStyle& style) {
    return text.isEmpty() ? 0 : _bpShaped(text, style, _bpFont(style).font).size().width();
}

// Nothing is cut or scaled: a text wider than the box runs over by the same amount on both sides.
void centred(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style) {
    if (text.isEmpty()) return;
    const _BpFont& f = _bpFont(style);
    const QStaticText& shaped = _bpShaped(text, style, f.font);
    // As drawText with Qt::AlignCenter places one line: its font height centred in the box.
    const QPointF at(box.left() + (box.width() - shaped.size().width()) / 2, box.top() + (box.height() - f.height) / 2);
    // Font and pen are set by every text painted, so they are left as they are.
    p.setFont(f.font);
    p.setPen(style.color);
    p.drawStaticText(at, shaped);
}

namespace {

struct _BpBoxKey {
    int radius;
    QRgb fill, border;
    bool operator==(const _BpBoxKey&) const = default;
};

size_t qHash(const _BpBoxKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.radius, k.fill, k.border);
}

} // namespace

void roundedBox(QPainter& p, const QRectF& box, int radius, const QColor& fill, const QColor& border) {
    // Painted once per look at (2r + 1) square, then drawn as nine pieces: the corners as they are,
    // the edges and the middle stretched from its centre line.
    static QCache<_BpBoxKey, QPixmap> cache(64);
    // 0 stands for no border in the key.
    const _BpBoxKey key{radius, fill.rgba(), border.isValid() ? border.rgba() : 0};
    QPixmap* piece = cache.object(key);
    if (!piece) {
        // With radius 12 the square is 25 wide: corners in 0 to 11 and 13 to 24, and the line to
        // stretch at 12.
        const int side = 2 * radius + 1;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0, 0, side, side);
        ip.fillPath(ui::roundedPath(r, ui::Radii::all(radius)), fill);
        if (border.isValid()) {
            ip.setPen(QPen(border, 1));
            ip.setBrush(Qt::NoBrush);
            // Half a pixel in, the 1-pixel pen falls exactly on the outermost pixels; the radius
            // shrinks by the same half to stay concentric with the fill.
            ip.drawPath(ui::roundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(std::max(0.0, radius - 0.5))));
        }
        ip.end();
        piece = new QPixmap(QPixmap::fromImage(image));
        cache.insert(key, piece);
        piece = cache.object(key);
    }
    const QRect t = box.toRect();
    const int r = radius;
    // Too small to hold four corners and a middle, the box is painted directly as a path, and the
    // painter's state is put back.
    if (t.width() < 2 * r + 1 || t.height() < 2 * r + 1) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(ui::roundedPath(box, ui::Radii::all(radius)), fill);
        if (border.isValid()) {
            p.setPen(QPen(border, 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(ui::roundedPath(box.adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(std::max(0.0, radius - 0.5))));
        }
        p.restore();
        return;
    }
    // The pieces meet without overlapping, so a translucent fill is not blended twice. For left
    // 10, width 100 and radius 12: x0 is 10, x1 is 22, x2 is 98 and the middle is 76 wide.
    const int x0 = t.left(), x1 = t.left() + r, x2 = t.left() + t.width() - r;
    const int y0 = t.top(), y1 = t.top() + r, y2 = t.top() + t.height() - r;
    const int mw = x2 - x1, mh = y2 - y1;
    p.drawPixmap(QRect(x0, y0, r, r), *piece, QRect(0, 0, r, r));
    p.drawPixmap(QRect(x2, y0, r, r), *piece, QRect(r + 1, 0, r, r));
    p.drawPixmap(QRect(x0, y2, r, r), *piece, QRect(0, r + 1, r, r));
    p.drawPixmap(QRect(x2, y2, r, r), *piece, QRect(r + 1, r + 1, r, r));
    p.drawPixmap(QRect(x1, y0, mw, r), *piece, QRect(r, 0, 1, r));
    p.drawPixmap(QRect(x1, y2, mw, r), *piece, QRect(r, r + 1, 1, r));
    p.drawPixmap(QRect(x0, y1, r, mh), *piece, QRect(0, r, r, 1));
    p.drawPixmap(QRect(x2, y1, r, mh), *piece, QRect(r + 1, r, r, 1));
    p.fillRect(QRect(x1, y1, mw, mh), fill);
}

int lineBox(const TextStyle& style) {
    return int(std::ceil(style.lineHeight));
}

// Paints one line at the start or end of the box, centred vertically. A text too wide is shrunk
// when fit is set and otherwise cut with an ellipsis; an empty text or a box without width paints
// nothing.
void line(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style, bool alignEnd, bool fit,
          Qt::LayoutDirection dir) {
    if (text.isEmpty() || box.width() <= 0) return;
    const _BpFont& f = _bpFont(style);
    const qreal lh = style.lineHeight;
    // The line height is shared out in the ratio of ascent to descent. With line height 24, ascent
    // 15 and descent 5 the baseline is at 18, so the glyphs start 18 - 15 = 3 below the top of the
    // line.
    const qreal baseline = lh * f.ascent / (f.ascent + f.descent);
    // The end is on the right from left to right and the start is on the right from right to left,
    // so exactly one of the two conditions must hold.
    const bool right = alignEnd != (dir == Qt::RightToLeft);
    // Laid out once; cut (and laid out again) only when it does not fit.
    const bool ltr = dir == Qt::LeftToRight;
    const QStaticText* shaped = &_bpShaped(text, style, f.font, -1, ltr);
    const qreal natural = shaped->size().width();
    const bool fits = natural <= box.width();
    // A text 200 wide in a box of 150 is drawn at 0.75. The lower bound keeps the scale from
    // reaching zero in a tiny box.
    const qreal scale = fit && !fits ? std::max(0.05, box.width() / natural) : 1.0;
    if (!fit && !fits) shaped = &_bpShaped(text, style, f.font, int(std::floor(box.width())), ltr);
    const qreal w = shaped->size().width();
    // Font and pen are set by every text painted, so they are left as they are; a scaled line
    // puts the transform back.
    p.setFont(f.font);
    p.setPen(style.color);
    p.setLayoutDirection(dir);
    const qreal x = right ? box.right() - w * scale : box.left();
    // A line taller than its box starts at the box's top instead of rising above it.
    const qreal y = box.top() + std::max<qreal>(0, (box.height() - lh * scale) / 2);
    if (scale < 1) {
        const QTransform before = p.transform();
        p.translate(x, y);
        p.scale(scale, scale);
        p.drawStaticText(QPointF(0, baseline - f.ascent), *shaped);
        p.setTransform(before);
        return;
    }
    p.drawStaticText(QPointF(x, y + baseline - f.ascent), *shaped);
}

// Breaks a text into at most maxLines lines. Blank text or no lines allowed gives an empty list.
QStringList wrapped(const QString& text, const TextStyle& style, qreal width, int maxLines) {
    const QFontMetricsF fm(style.font());
    QStringList out;
    QString rest = text.trimmed();
    while (!rest.isEmpty() && out.size() < maxLines) {
        // The last line allowed takes all that is left, cut with an ellipsis if needed; a
        // remainder that already fits comes through unchanged.
        if (out.size() == maxLines - 1 || fm.horizontalAdvance(rest) <= width) {
            out << fm.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // The longest start of whole words that fits, else the longest start that fits.
        int cut = int(rest.size());
        // Stops at one character, so each round uses up some text and the loop ends even when the
        // width is less than a single letter.
        while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > width)
            --cut;
        // Looks one character past the cut, so that a word ending right there stays whole: for "a
        // red roses" cut at 5 it finds the space at 5 and keeps "a red", not just "a".
        const int space = int(rest.left(cut + 1).lastIndexOf(u' '));
        if (space > 0) cut = space;
        out << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    return out;
}

namespace {

// The thumbnail at `address` covering `box` once loaded.
ThumbImages::State _bpCover(QPainter& p, const QRectF& box, const QString& address) {
    // No address counts as a failure, so the caller paints its substitute at once.
    if (address.isEmpty()) return ThumbImages::State::Failed;
    QImage image;
    const ThumbImages::State state = ThumbImages::instance().request(address, &image);
    // Until the picture has loaded nothing is painted; the grid view repaints itself when
    // ThumbImages reports one finished.
    if (state != ThumbImages::State::Loaded || image.isNull()) return state;
    ui::drawCover(p, box, image);
    return state;
}

} // namespace

// Returns the state so that a caller can tell a picture that failed from one still on its way.
ThumbImages::State picture(QPainter& p, const QRectF& box, const QString& imageUrl) {
    return _bpCover(p, box, imageUrl.isEmpty() ? QString() : imageUrlOf(imageUrl, true));
}

// Paints the picture, or a letter on a colour chosen from the name when there is none. The quick
// way without a clip needs 36 pixels, as the letter's line is 34 high; smaller boxes are clipped
// below.
void thumb(QPainter& p, const QRectF& box, const QString& imageUrl, const QString& name, int radius) {
    const QString address = imageUrl.isEmpty() ? QString() : imageUrlOf(imageUrl, true);
    if (address.isEmpty() && std::min(box.width(), box.height()) >= 36) {
        // The letter tile: no clip needed, the letter stays inside the box.
        const ToneColors colors = thumbColors(name);
        roundedBox(p, box, radius, colors.background, {});
        centred(p, box, thumbLetter(name), TextStyle{28, 34, 700, colors.foreground, {}});
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius > 0) p.setClipPath(ui::roundedPath(box, ui::Radii::all(radius)), Qt::IntersectClip);
    // Only a failure brings the letter. A picture still loading leaves the box as it was painted
    // before.
    if (_bpCover(p, box, address) == ThumbImages::State::Failed) {
        const ToneColors colors = thumbColors(name);
        p.fillRect(box, colors.background);
        p.setFont(TextStyle{28, 34, 700, {}, {}}.font());
        p.setPen(colors.foreground);
        p.drawText(box, Qt::AlignCenter, thumbLetter(name));
    }
    p.restore();
}

void panel(QPainter& p, const QRectF& box) {
    roundedBox(p, box, 12, theme().colors.surface, theme().colors.border);
}

namespace {
// Shared by pillWidth and pill, which must agree: pill takes its scale and its positions from that
// width.
constexpr int _bpPillPad = 8;
constexpr int _bpPillIcon = 13;
constexpr int _bpPillIconGap = 4;
TextStyle _bpPillText() {
    return TextStyle{12, 16, 600, {}, {}};
}
} // namespace

// A text 30.4 wide takes 16 + 31 = 47 pixels, and 13 + 4 more with an icon, so 64.
qreal pillWidth(const QString& text, char16_t icon) {
    return 2 * _bpPillPad + (icon ? _bpPillIcon + _bpPillIconGap : 0) + std::ceil(textWidth(text, _bpPillText()));
}

void pill(QPainter& p, const QRectF& box, const QString& text, Tone tone, char16_t icon, bool alignEnd,
          Qt::LayoutDirection dir) {
    const qreal natural = pillWidth(text, icon);
    const qreal h = 22;
    // The whole pill shrinks rather than cutting its text: 80 wide in a box of 60 is drawn at
    // 0.75, so 16.5 high instead of 22.
    const qreal s = box.width() < natural ? std::max(0.05, box.width() / natural) : 1.0;
    const bool right = alignEnd != (dir == Qt::RightToLeft);
    const qreal x = right ? box.right() - natural * s : box.left();
    const qreal y = box.top() + (box.height() - h * s) / 2;
    const ToneColors colors = toneColors(tone);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(x, y);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.background);
    p.drawRoundedRect(QRectF(0, 0, natural, h), 6, 6);
    const bool rtl = dir == Qt::RightToLeft;
    // Counted from the pill's leading edge, so the icon comes before the text in both directions;
    // from right to left it is turned into a distance from the right.
    qreal at = _bpPillPad;
    if (icon) {
        const qreal ix = rtl ? natural - at - _bpPillIcon : at;
        ui::paintIcon(p, QRectF(ix, (h - _bpPillIcon) / 2.0, _bpPillIcon, _bpPillIcon), icon, _bpPillIcon,
                      colors.foreground, rtl && ui::isDirectional(icon));
        at += _bpPillIcon + _bpPillIconGap;
    }
    const TextStyle style = _bpPillText();
    const QFontMetricsF fm(style.font());
    const qreal tw = fm.horizontalAdvance(text);
    p.setFont(style.font());
    p.setPen(colors.foreground);
    const qreal lh = style.lineHeight;
    // The text line sits 3 pixels inside a pill of 22, which leaves 16. That is also the line
    // height of the pill's text, so the last term is 0 for now and only matters if the style
    // changes.
    const qreal baseline = 3 + lh * fm.ascent() / (fm.ascent() + fm.descent()) + (h - 6 - lh) / 2;
    p.drawText(QPointF(rtl ? natural - at - tw : at, baseline), text);
    p.restore();
}

// Draws around the centre of the box at the given scale. The box neither sizes nor clips it, so
// its caller has to leave room for the track and halo.
void toggle(QPainter& p, const QRectF& box, bool on, qreal scale, bool hovered, bool pressed,
            Qt::LayoutDirection dir) {
    const ThemeColors& c = theme().colors;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center());
    p.scale(scale, scale);
    const QRectF track(-26, -16, 52, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? c.accent : c.switchTrackOff);
    p.drawRoundedRect(track, 16, 16);
    if (!on) {
        p.setPen(QPen(c.border, 2));
        p.setBrush(Qt::NoBrush);
        // The 2-pixel outline is moved in by 1, so that it stays within the track.
        p.drawRoundedRect(track.adjusted(1, 1, -1, -1), 15, 15);
    }
    const qreal along = on ? 36 : 16;
    // The knob's centre is measured from the leading edge, so from left to right it stands at -10
    // when off and at 10 when on, and the other way round from right to left.
    const qreal cx = dir == Qt::RightToLeft ? track.right() - along : track.left() + along;
    const QPointF centre(cx, 0);
    ui::ControlState s;
    s.hovered = hovered;
    s.pressed = pressed;
    QPainterPath halo;
    // A radius of 20 against the track's 16 lets the halo reach 4 unscaled pixels above and below
    // the track.
    halo.addEllipse(centre, 20, 20);
    ui::Style::paintStateLayer(p, halo, s, on ? c.accent : c.text);
    const qreal d = pressed ? 28 : (on ? 24 : 16);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? c.onAccent : c.textSecondary);
    p.drawEllipse(centre, d / 2, d / 2);
    p.restore();
}

// The 12 are the 6 pixels at each side that tag keeps free; change both together, or a tag of this
// size would cut its own text.
QSizeF tagSize(const QString& text, int weight) {
    return QSizeF(std::ceil(textWidth(text, textStyle(12, weight, {}))) + 12, 20);
}

void tag(QPainter& p, const QRectF& box, const QString& text, const QColor& background, const QColor& foreground,
         int weight) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(box, 6, 6);
    const QFont font = textStyle(12, weight, foreground).font();
    p.setFont(font);
    p.setPen(foreground);
    // Narrower than its text (a long label on a small picture), the tag cuts it with an ellipsis.
    p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignCenter,
               QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width() - 12));
    p.restore();
}

} // namespace bouquetpaint

// Builds a message and a spinner in the middle of a widget, held there by equal stretches above
// and below. The body has no parent yet, so the caller has to take it over; the label and spinner
// belong to it. Call show() to choose between the two.
BouquetListState bouquetListState() {
    auto* body = new QWidget;
    auto* centre = new QVBoxLayout(body);
    centre->addStretch(1);
    auto* label = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    label->setAlignment(Qt::AlignHCenter);
    centre->addWidget(label, 0, Qt::AlignHCenter);
    auto* spinner = new ui::Spinner;
    centre->addWidget(spinner, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    return {body, label, spinner};
}

// Shows one of the two and hides the other. The object name goes with the visible one and is taken
// off the hidden one, so a search by name finds what is on screen. While spinning, the label keeps
// its last message.
void BouquetListState::show(bool spinning, const QString& message, const QString& name) const {
    spinner->setVisible(spinning);
    text->setVisible(!spinning);
    spinner->setObjectName(spinning ? name : QString());
    text->setObjectName(spinning ? QString() : name);
    if (!spinning) text->setText(message);
}

} // namespace kestrova
