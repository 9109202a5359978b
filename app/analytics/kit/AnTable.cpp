/*
 * Lays out and paints a table of text and widget cells, either in columns or as stacked rows,
 * depending on the window's width bucket. _build turns the cells into rectangles and _geometry
 * keeps the last result. Painting, hit-testing, size hints and widget placement all read that
 * result, so they agree on where a row lies. Text measurements are cached apart from it and
 * survive a new layout. A change that affects the layout but neither the width nor the bucket has
 * to clear the kept geometry, then place the widget cells and repaint.
 */
#include "analytics/kit/AnTable.h"

#include "analytics/kit/AnViews.h"
#include "core/Format.h"
#include "core/Theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr int _anTablePadX = 4;
constexpr int _anTablePadY = 10;
constexpr int _anTableHeadPadY = 6;
constexpr int _anTableFlowX = 14;
constexpr int _anTableFlowY = 4;

// The index is the one stored in Piece::font. The font array below and Measures::widths have the
// same five slots, so a new style has to be added in all three.
const TextStyle& _anTableStyle(int which) {
    static const TextStyle body = theme().text.bodyMedium.withColor(analyticsColors().ink);
    static const TextStyle bold = body.withWeight(600);
    static const TextStyle small{14, 20, 400, analyticsColors().ink, {}};
    static const TextStyle smallGrey{14, 20, 400, analyticsColors().grey, {}};
    static const TextStyle heading{14, 20, 600, analyticsColors().grey, {}};
    switch (which) {
    case 1:
        return bold;
    case 2:
        return small;
    case 3:
        return smallGrey;
    case 4:
        return heading;
    default:
        return body;
    }
}

// Indexes the array unchecked, so `which` must be 0 to 4; the style lookup above falls back to
// body instead.
const QFont& _anTableFont(int which) {
    static const QFont fonts[] = {_anTableStyle(0).font(), _anTableStyle(1).font(), _anTableStyle(2).font(), _anTableStyle(3).font(),
                                  _anTableStyle(4).font()};
    return fonts[which];
}

int _anTableLineHeight(int which) {
    return int(std::ceil(_anTableStyle(which).lineHeight));
}

// A view that wraps gets the height it needs at this width; for any other the width plays no part.
int _anTableViewHeight(QWidget* view, int width) {
    if (view->hasHeightForWidth()) return view->heightForWidth(width);
    return view->sizeHint().height();
}

} // namespace

// Null, arrays and objects match no branch and leave the text empty. Numbers get up to 15
// significant digits, which hides binary rounding: 0.1 + 0.2 becomes "0.3".
AnCell::AnCell(const QJsonValue& value) {
    if (value.isString())
        text = value.toString();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 15);
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
}

AnCell::AnCell(double value) : text(QString::number(value, 'g', 15)) {}

// Held through a pointer, so the const measuring methods can fill it.
struct AnTable::Measures {
    QHash<QString, int> widths[5];
    struct Wrapped {
        int font = 0;
        int width = 0;
        QHash<QString, int> heights;
    };
    QList<Wrapped> wrapped; // the most recent last
};

// The width a one-line text takes, rounded up, as the painter lays it out.
int AnTable::_textWidth(const QString& text, int font) const {
    QHash<QString, int>& known = _measures->widths[font];
    const auto it = known.constFind(text);
    if (it != known.cend()) return *it;
    const int w = int(std::ceil(QFontMetricsF(_anTableFont(font)).horizontalAdvance(text)));
    known.insert(text, w);
    return w;
}

// The height of a text wrapped into `width`: one line when it fits, which most cells do.
int AnTable::_textHeight(const QString& text, int font, int width) const {
    const int line = _anTableLineHeight(font);
    // An empty text still counts as one line, so a row of empty cells keeps its height.
    if (text.isEmpty() || _textWidth(text, font) <= width) return line;
    QList<Measures::Wrapped>& cache = _measures->wrapped;
    qsizetype at = -1;
    for (qsizetype i = 0; i < cache.size(); ++i)
        if (cache.at(i).font == font && cache.at(i).width == width) at = i;
    if (at < 0) {
        // At most eight pairs of font and width are kept. The pair added first goes, even if it
        // was used lately, because a hit does not move an entry. Without the limit, dragging a
        // window edge would add a map for every width passed through.
        if (cache.size() >= 8) cache.removeFirst();
        cache.append({font, width, {}});
        at = cache.size() - 1;
    }
    QHash<QString, int>& heights = cache[at].heights;
    const auto it = heights.constFind(text);
    if (it != heights.cend()) return *it;
    // Measured with the same wrap flag and the same keepFiguresTogether text that paintEvent
    // draws; if they differed, a row could be too low for its text. The width is at least 1
    // because a column can shrink to 0.
    const QRect r = QFontMetrics(_anTableFont(font))
                        .boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap,
                                      keepFiguresTogether(text));
    const int h = std::max(line, r.height());
    heights.insert(text, h);
    return h;
}

// Defined here, where Measures is complete: unique_ptr needs the full type to delete it, and the
// header only declares it.
AnTable::~AnTable() = default;

AnTable::AnTable(QStringList columns, QList<AnRow> rows, QList<int> flex, QWidget* parent)
    : QWidget(parent), _columns(std::move(columns)), _rows(std::move(rows)), _flex(std::move(flex)),
      _measures(std::make_unique<Measures>()) {
    setObjectName(QStringLiteral("anTable"));
    // Without tracking, move events arrive only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const AnRow& r : std::as_const(_rows))
        for (const AnCell& c : r.cells)
            if (c.view) {
                // As their Qt parent the table deletes the views with itself. A change of parent
                // hides a widget, which is why _place calls show().
                c.view->setParent(this);
                _hasViews = true;
            }
    // Created last: wide() reads _watch, so nothing above may ask for a layout. The two
    // arrangements differ in height at the same width, so the callback also tells the parent
    // layout through updateGeometry.
    _watch = new WindowBuckets(this, {anWidths::table}, [this](int) {
        _cache.width = -1;
        _place();
        updateGeometry();
        update();
    });
}

int AnTable::weightOf(int i, const QList<int>& flex) {
    if (i < flex.size()) return flex.at(i);
    return i == 0 ? 3 : 2;
}

// The window's width decides, not the table's, so a narrow table in a wide window still has
// columns.
bool AnTable::wide() const {
    return _watch->bucket() == 1;
}
bool AnTable::headerShown() const {
    return wide();
}

// Works downwards with y as the next free line: the header if wide, then for each row a divider
// pixel and the row's box.
AnTable::Geometry AnTable::_build(int width, bool wide) const {
    Geometry g;
    g.width = width;
    g.wide = wide;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Boxes are worked out from left to right and flipped last. QRect::right() is the last pixel
    // inside, hence the 1: in a width of 100, a box at 4 that is 20 wide ends at 23 and moves to
    // 100 - 23 - 1 = 76, again 4 from the edge.
    const auto mirror = [rtl, width](QRect r) {
        if (rtl) r.moveLeft(width - r.right() - 1);
        return r;
    };
    int y = 0;
    // The boxes of a row's cells across the inner width, by weight.
    const auto boxes = [](int n, int left, int inner, const QList<int>& flex) {
        QList<QPair<int, int>> out;
        int total = 0;
        for (int i = 0; i < n; ++i)
            total += std::max(0, AnTable::weightOf(i, flex));
        int x = left;
        int used = 0;
        for (int i = 0; i < n; ++i) {
            used += std::max(0, AnTable::weightOf(i, flex));
            // Each end comes from the running sum of weights, not from adding rounded widths, so
            // the boxes touch and the last one ends at the inner edge. With inner 100 and weights
            // 3, 2, 2 the ends lie 42, 71 and 100 past `left`, giving widths 42, 29 and 29.
            // Weights that sum to 0 give empty boxes.
            const int end = total > 0 ? left + int(qint64(inner) * used / total) : left;
            out.append({x, end - x});
            x = end;
        }
        return out;
    };
    if (wide) {
        const int inner = std::max(0, width - 2 * _anTablePadX);
        const auto cols = boxes(int(_columns.size()), _anTablePadX, inner, _flex);
        int h = 0;
        for (int i = 0; i < _columns.size(); ++i)
            h = std::max(h, _textHeight(_columns.at(i), 4, cols.at(i).second));
        for (int i = 0; i < _columns.size(); ++i)
            g.header.append({mirror(QRect(cols.at(i).first, _anTableHeadPadY, cols.at(i).second, h)), _columns.at(i),
                             4, i == 0 ? Qt::AlignLeading : Qt::AlignTrailing, nullptr});
        y = _anTableHeadPadY + h + _anTableHeadPadY;
    }
    for (const AnRow& row : _rows) {
        RowBox box;
        // The divider's pixel lies above the row's box, so it is neither tinted nor tappable.
        box.divider = y;
        y += 1;
        const int top = y;
        int inner = std::max(0, width - 2 * _anTablePadX);
        if (wide) {
            // Divided by this row's own number of cells, so the boxes line up with the titles when
            // the row has as many cells as there are columns.
            const auto cols = boxes(int(row.cells.size()), _anTablePadX, inner, _flex);
            int h = 0;
            for (int i = 0; i < row.cells.size(); ++i) {
                const AnCell& c = row.cells.at(i);
                h = std::max(h, c.view ? _anTableViewHeight(c.view, cols.at(i).second)
                                       : _textHeight(c.text, 0, cols.at(i).second));
            }
            for (int i = 0; i < row.cells.size(); ++i) {
                const AnCell& c = row.cells.at(i);
                const Qt::Alignment align = i == 0 ? Qt::AlignLeading : Qt::AlignTrailing;
                QRect r(cols.at(i).first, top + _anTablePadY, cols.at(i).second, h);
                if (!c.view) {
                    // Cells are centred across the row's height, as a wrapped neighbour makes it.
                    const int th = _textHeight(c.text, 0, r.width());
                    r = QRect(r.left(), r.top() + (h - th) / 2, r.width(), th);
                }
                if (c.view) {
                    // A view keeps its own width up to the box's, at the box's start or end, and
                    // is as high as it is at that width. A pixel more than its hint: a text
                    // measured to its natural width can still break at exactly that width.
                    const int vw = std::min(r.width(), std::max(c.view->sizeHint().width() + 1, 0));
                    const int vh = _anTableViewHeight(c.view, vw);
                    // right() + 1 is the edge just past the box. A view with a hint of 60 in a
                    // trailing box of 90 gets 61 pixels and starts 29 into the box.
                    r = QRect(i == 0 ? r.left() : r.right() + 1 - vw, r.top() + (h - vh) / 2, vw, vh);
                }
                box.pieces.append({mirror(r), c.view ? QString() : c.text, 0, align, c.view});
            }
            y = top + _anTablePadY + h + _anTablePadY;
        } else {
            int cy = top + _anTablePadY;
            if (!row.cells.isEmpty()) {
                const AnCell& first = row.cells.first();
                const int fw = first.view ? std::min(inner, first.view->sizeHint().width() + 1) : inner;
                const int h = first.view ? _anTableViewHeight(first.view, fw) : _textHeight(first.text, 1, inner);
                QRect r(_anTablePadX, cy, fw, h);
                box.pieces.append(
                    {mirror(r), first.view ? QString() : first.text, 1, Qt::AlignLeading, first.view});
                cy += h;
            }
            // Each further cell needs a title, so cells beyond the columns are left out.
            const int shown = int(std::min(row.cells.size(), _columns.size()));
            if (shown > 1) {
                cy += 4;
                int x = 0;
                int lineH = 0;
                int lineY = cy;
                for (int j = 1; j < shown; ++j) {
                    const AnCell& c = row.cells.at(j);
                    const QString title = _columns.at(j) + QLatin1Char(' ');
                    const int tw = _textWidth(title, 3) + 1;
                    int cw = c.view ? c.view->sizeHint().width() : _textWidth(c.text, 2) + 1;
                    // An item is at most one line wide, and the title takes its share first: with
                    // inner 200, a title of 80 and a cell of 150, the cell is left with 120. A
                    // title wider than the line leaves it 0.
                    int itemW = std::min(inner, tw + cw);
                    cw = std::max(0, itemW - tw);
                    const int ch = c.view ? _anTableViewHeight(c.view, cw) : _anTableLineHeight(2);
                    const int itemH = std::max(_anTableLineHeight(3), ch);
                    // The test on x keeps an item on an empty line however wide it is. With inner
                    // 300 and items of 120, 150 and 100, the second runs from 134 to 284; the
                    // third would start at 298, so it opens a new line.
                    if (x > 0 && x + itemW > inner) {
                        lineY += lineH + _anTableFlowY;
                        x = 0;
                        lineH = 0;
                    }
                    // Title and cell are appended as a pair, title first, also when the cell is a
                    // view; shownTexts relies on that order.
                    box.pieces.append({mirror(QRect(_anTablePadX + x, lineY + (itemH - _anTableLineHeight(3)) / 2,
                                                    std::min(tw, itemW), _anTableLineHeight(3))),
                                       title, 3, Qt::AlignLeading, nullptr});
                    box.pieces.append({mirror(QRect(_anTablePadX + x + tw, lineY + (itemH - ch) / 2, cw, ch)),
                                       c.view ? QString() : c.text, 2, Qt::AlignLeading, c.view});
                    x += itemW + _anTableFlowX;
                    lineH = std::max(lineH, itemH);
                }
                // lineY is the top of the last line, so that line's height is still to be added.
                cy = lineY + lineH;
            }
            y = cy + _anTablePadY;
        }
        // Spans the full width and both paddings, so the gaps between cells belong to the row for
        // tint, hover and tap.
        box.rect = QRect(0, top, width, y - top);
        g.rows.append(box);
    }
    g.height = y;
    return g;
}

// Only one layout is kept. A parent layout trying other widths through heightForWidth replaces it,
// and the next call at width() builds it again. The returned reference points at the kept layout,
// so finish with it before asking for another width.
const AnTable::Geometry& AnTable::_geometry(int width) const {
    const bool w = wide();
    if (_cache.width != width || _cache.wide != w) _cache = _build(width, w);
    return _cache;
}

int AnTable::heightForWidth(int width) const {
    return _geometry(width).height;
}

QSize AnTable::sizeHint() const {
    const int w = width() > 0 ? width() : 400;
    return QSize(400, _geometry(w).height);
}

// Lets a parent make the table narrower than its texts, which then wrap or are elided.
QSize AnTable::minimumSizeHint() const {
    return QSize(0, 0);
}

QRect AnTable::rowRect(int i) const {
    const Geometry& g = _geometry(width());
    return i >= 0 && i < g.rows.size() ? g.rows.at(i).rect : QRect();
}

QStringList AnTable::shownTexts(int i) const {
    QStringList out;
    const Geometry& g = _geometry(width());
    if (i < 0 || i >= g.rows.size()) return out;
    const QList<Piece>& pieces = g.rows.at(i).pieces;
    if (g.wide) {
        for (const Piece& p : pieces)
            out << p.text;
        return out;
    }
    if (!pieces.isEmpty()) out << pieces.first().text;
    // Past the first cell the pieces come in pairs, and the title ends in a space: "Sales " and
    // "12" join to "Sales 12".
    for (int k = 1; k + 1 < pieces.size(); k += 2)
        out << pieces.at(k).text + pieces.at(k + 1).text;
    return out;
}

// No Qt layout manages the view cells, so this has to run after every change of geometry: resize,
// bucket and direction.
void AnTable::_place() {
    if (!_hasViews) return; // text cells are painted where the geometry puts them
    const Geometry& g = _geometry(width());
    for (const RowBox& r : g.rows)
        for (const Piece& p : r.pieces)
            if (p.view) {
                p.view->setGeometry(p.rect);
                p.view->show();
            }
}

void AnTable::resizeEvent(QResizeEvent*) {
    _place();
}

void AnTable::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange) {
        // The kept rectangles are already mirrored and _geometry compares only width and mode, so
        // a change of direction has to drop them here.
        _cache.width = -1;
        _place();
        update();
    }
}

// Gives -1 over the header, a divider or the space below the last row. The index also fits _rows,
// since _build adds one box per row.
int AnTable::_rowAt(const QPoint& pos) const {
    const Geometry& g = _geometry(width());
    for (int i = 0; i < g.rows.size(); ++i)
        if (g.rows.at(i).rect.contains(pos)) return i;
    return -1;
}

void AnTable::mouseMoveEvent(QMouseEvent* e) {
    const int at = _rowAt(e->position().toPoint());
    // A row without an action counts as no row, so it gets neither highlight nor hand cursor.
    const int hover = at >= 0 && _rows.at(at).onTap ? at : -1;
    if (hover != _hover) {
        _hover = hover;
        setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void AnTable::leaveEvent(QEvent*) {
    if (_hover < 0) return;
    _hover = -1;
    unsetCursor();
    update();
}

void AnTable::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int at = _rowAt(e->position().toPoint());
    _pressed = at >= 0 && _rows.at(at).onTap ? at : -1;
    if (_pressed >= 0) update();
}

void AnTable::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int pressed = _pressed;
    _pressed = -1;
    if (pressed < 0) return;
    update();
    // Leaving the row before the release cancels the tap.
    if (_rowAt(e->position().toPoint()) != pressed) return;
    // The action may rebuild the page that holds this table.
    const std::function<void()> tap = _rows.at(pressed).onTap;
    // Runs the local copy, which outlives the table if the action deletes it. No member may be
    // touched after this call, which is why _pressed is reset earlier.
    if (tap) tap();
}

void AnTable::paintEvent(QPaintEvent* e) {
    const Geometry& g = _geometry(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect clip = e->rect();
    const auto text = [&](const Piece& piece) {
        if (piece.view || piece.text.isEmpty()) return;
        const TextStyle& s = _anTableStyle(piece.font);
        p.setFont(_anTableFont(piece.font));
        p.setPen(s.color);
        // The rectangles are mirrored already, but the alignment inside them is not: leading text
        // has to stand at the right when the layout runs right to left.
        const Qt::Alignment h = QStyle::visualAlignment(layoutDirection(), piece.align);
        // The stacked rows' titled cells stay on one line; the others wrap in their boxes.
        const bool oneLine = piece.font == 2 || piece.font == 3;
        // Figures wrap as a whole, never at a digit group.
        const QString whole = keepFiguresTogether(piece.text);
        const QString shown =
            oneLine
                ? cutLine(QFontMetrics(p.font()).elidedText(whole, Qt::ElideRight, piece.rect.width()), whole)
                : whole;
        p.drawText(piece.rect, int(h | Qt::AlignTop) | (oneLine ? 0 : int(Qt::TextWordWrap)), shown);
    };
    for (const Piece& piece : g.header)
        text(piece);
    for (int i = 0; i < g.rows.size(); ++i) {
        const RowBox& r = g.rows.at(i);
        // Rows outside the repainted area are skipped, so scrolling a long table draws only the
        // rows that come into view.
        if (r.rect.bottom() < clip.top() - 1 || r.divider > clip.bottom()) continue;
        p.fillRect(QRect(0, r.divider, width(), 1), analyticsColors().divider);
        const QColor tint = _rows.at(i).color;
        if (tint.isValid()) {
            QColor c = tint;
            c.setAlphaF(0.06f);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(r.rect), 8, 8);
        }
        // Drawn over the tint and under the text. On a row both hovered and pressed the press
        // layer wins.
        if (i == _hover || i == _pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == _pressed ? theme().colors.pressLayer : theme().colors.hoverLayer);
            p.drawRoundedRect(QRectF(r.rect), 8, 8);
        }
        for (const Piece& piece : r.pieces)
            text(piece);
    }
}

} // namespace kestrova
