#include "shell/kit/Table.h"

#include "core/Format.h"
#include "core/Notifier.h"
#include "core/Theme.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Tone.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Paint.h"
#include "ui/controls/Style.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace kestrova {

namespace {

constexpr int _tableGap = 8;

TextStyle _headStyle() {
    return TextStyle{12, 16, 600, theme().colors.textSecondary, {}};
}

TextStyle _rowStyle() {
    return TextStyle{14, 18, 400, theme().colors.text, {}};
}

TextStyle _miniStyle(int col) {
    return TextStyle{14, 14 * 1.2, col == 0 ? 600 : 500, theme().colors.text, {}};
}

qreal _natural(const QString& text, const TextStyle& style) {
    return QFontMetricsF(style.font()).horizontalAdvance(text);
}

// A widget's size hint within its own minimum and maximum, as a layout would take it.
QSize _hint(const QWidget* w) {
    return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
}

bool _atRight(bool alignEnd, Qt::LayoutDirection dir) {
    return alignEnd != (dir == Qt::RightToLeft);
}

// One line of text in `box`, vertically centred, at the start or the end of the box (`alignEnd`,
// in the layout direction). `whole`: drawn in full at its size, never cut (its column is sized for
// it); otherwise cut with an ellipsis. The line box is the style's line height, its baseline
// placed as ui::Label does.
void _paintLine(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style, bool alignEnd,
                bool whole, Qt::LayoutDirection dir) {
    if (text.isEmpty() || box.width() <= 0) return;
    const QFont font = style.font();
    const QFontMetricsF fm(font);
    const QString shown = whole ? text : cutLine(fm.elidedText(text, Qt::ElideRight, box.width()), text);
    const qreal w = fm.horizontalAdvance(shown);
    const qreal lh = style.lineHeight;
    const qreal baseline = lh * fm.ascent() / (fm.ascent() + fm.descent());
    p.save();
    p.setFont(font);
    p.setPen(style.color);
    p.setLayoutDirection(dir);
    const qreal x = _atRight(alignEnd, dir) ? box.right() - w : box.left();
    p.drawText(QPointF(x, box.top() + (box.height() - lh) / 2 + baseline), shown);
    p.restore();
}

} // namespace

QList<QRect> tableSlots(const QList<Col>& cols, const QRect& inner, Qt::LayoutDirection direction) {
    QList<QRect> out;
    const qsizetype n = cols.size();
    if (n == 0) return out;
    // Each column's outer width (its content plus the gap before it). A column whose share cannot
    // hold what it keeps is fixed at that width and the others share the rest; fixing one shrinks
    // the others' shares, so repeat until no share falls short.
    // Statuses give way to their abbreviations only where the names would go below their room.
    int needed = 0;
    for (qsizetype i = 0; i < n; ++i)
        needed += (i > 0 ? _tableGap : 0) + (cols[i].keep > 0 ? cols[i].keep : tableNameRoom);
    const bool tight = needed > inner.width();
    const auto keepOf = [&](qsizetype i) {
        return tight && cols[i].least > 0 ? std::min(cols[i].least, cols[i].keep) : cols[i].keep;
    };
    QList<qreal> outer(n, 0);
    QList<bool> fixed(n, false);
    for (;;) {
        qreal free = inner.width();
        int flex = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (fixed[i])
                free -= outer[i];
            else
                flex += std::max(1, cols[i].flex);
        }
        free = std::max<qreal>(0, free);
        bool changed = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (fixed[i]) continue;
            const int gap = i > 0 ? _tableGap : 0;
            outer[i] = flex > 0 ? free * std::max(1, cols[i].flex) / flex : 0;
            if (keepOf(i) > 0 && outer[i] - gap < keepOf(i)) {
                outer[i] = keepOf(i) + gap;
                fixed[i] = true;
                changed = true;
            }
        }
        if (!changed) break;
    }
    // Cumulative edges, rounded once each, so that the head and the rows agree to the pixel.
    qreal acc = 0;
    int left = inner.left();
    for (qsizetype i = 0; i < n; ++i) {
        acc += outer[i];
        const int right = inner.left() + int(std::lround(acc));
        const int start = left + (i > 0 ? _tableGap : 0);
        QRect slot(start, inner.top(), std::max(0, right - start), inner.height());
        out.append(QStyle::visualRect(direction, inner, slot));
        left = right;
    }
    return out;
}

int tableNeedsWidth(const QList<Col>& cols) {
    int w = 2 * TableHead::padding;
    for (qsizetype i = 0; i < cols.size(); ++i)
        w += (i > 0 ? _tableGap : 0) + (cols[i].keep > 0 ? cols[i].keep : tableNameRoom);
    return w;
}

namespace {
class _TableWidths : public Notifier {
public:
    using Notifier::notify;
};

_TableWidths& _widths() {
    static _TableWidths notifier;
    return notifier;
}
} // namespace

Notifier& tableWidths() {
    return _widths();
}

int listNeedsWidth(const QWidget* list) {
    if (!list) return 0;
    int need = 0;
    for (const QWidget* w : list->findChildren<QWidget*>()) {
        const auto* head = dynamic_cast<const TableHead*>(w);
        if (!head || !head->isVisibleTo(list)) continue;
        // The margins that the list and the boxes inside it keep on either side of the table.
        int around = 0;
        for (const QWidget* box = head->parentWidget(); box; box = box->parentWidget()) {
            const QMargins m = box->contentsMargins();
            around += m.left() + m.right();
            if (const QLayout* l = box->layout())
                around += l->contentsMargins().left() + l->contentsMargins().right();
            if (box == list) break;
        }
        need = std::max(need, tableNeedsWidth(head->cols()) + around);
    }
    return need;
}

int tableTextWidth(const QString& text, const TextStyle* style) {
    return int(std::ceil(_natural(text, style ? *style : _rowStyle())));
}

void fitColumns(QList<Col>& cols, const QList<QList<TableCell>>& rows) {
    for (qsizetype i = 0; i < cols.size(); ++i) {
        Col& c = cols[i];
        if (!c.keepsWhole()) continue;
        int widest = int(std::ceil(_natural(c.label, _headStyle())));
        int least = widest;
        for (const QList<TableCell>& row : rows) {
            if (i >= row.size()) continue;
            const TableCell& cell = row[i];
            if (cell.widget) {
                widest = std::max(widest, _hint(cell.widget).width());
                const auto* pill = dynamic_cast<const Pill*>(cell.widget);
                least = std::max(least, pill ? pill->leastWidth() : _hint(cell.widget).width());
            } else {
                widest = std::max(widest, tableTextWidth(cell.text));
                least = std::max(least, tableTextWidth(cell.text));
            }
        }
        c.keep = widest;
        c.least = least < widest ? least : 0;
    }
}

void fitColumns(QList<Col>& cols, const QList<QStringList>& rows, const TextStyle& style) {
    for (qsizetype i = 0; i < cols.size(); ++i) {
        Col& c = cols[i];
        if (!c.keepsWhole()) continue;
        int widest = int(std::ceil(_natural(c.label, _headStyle())));
        for (const QStringList& row : rows)
            widest = std::max(widest, tableTextWidth(row.value(i), &style));
        c.keep = widest;
    }
}

// ---- TableHead ----

TableHead::TableHead(QList<Col> cols, QWidget* parent) : QWidget(parent), _cols(std::move(cols)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TableHead::setCols(QList<Col> cols) {
    const int before = tableNeedsWidth(_cols);
    _cols = std::move(cols);
    updateGeometry();
    update();
    if (isVisible() && tableNeedsWidth(_cols) != before) _widths().notify();
}

void TableHead::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _widths().notify();
}

void TableHead::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    _widths().notify();
}

QList<QRect> TableHead::labelRects() const {
    return tableSlots(_cols, rect().adjusted(padding, 0, -padding, 0), layoutDirection());
}

QSize TableHead::sizeHint() const {
    int w = 2 * padding;
    for (const Col& c : _cols)
        w += int(std::ceil(_natural(c.label, _headStyle()))) + _tableGap;
    return QSize(w, headHeight);
}

QSize TableHead::minimumSizeHint() const {
    return QSize(2 * padding, headHeight);
}

// Box model: 44 high, the #F7F8FB strip over the whole width, no border; 16 pixels at the start
// and the end; one cell per column (its flex share, an 8-pixel gap before every cell but the
// first); each label 12 px weight 600 #667085 on one line, cut with an ellipsis, at the end of its
// cell for an end-aligned column and else at the start.
void TableHead::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), theme().colors.tableHeading);
    const QList<QRect> boxes = labelRects();
    const TextStyle style = _headStyle();
    for (int i = 0; i < boxes.size(); ++i)
        _paintLine(p, QRectF(boxes[i]), _cols[i].label, style, _cols[i].alignEnd, false, layoutDirection());
}

// ---- TableRowTile ----

TableRowTile::TableRowTile(QList<Col> cols, QList<TableCell> cells, std::function<void()> onTap, bool selected,
                           QWidget* parent)
    : QWidget(parent), _cols(std::move(cols)), _onTap(std::move(onTap)), _selected(selected) {
    for (int i = 0; i < cells.size(); ++i) {
        TableCell& cell = cells[i];
        if (i >= _cols.size()) {
            // Cells beyond the columns are not shown; the row owns what it was given.
            if (cell.widget) cell.widget->deleteLater();
            continue;
        }
        QWidget* w = cell.widget;
        if (!w && !cell.text.isEmpty()) {
            // An amount, a number or an identifier is shown whole at the body size; any other text
            // is cut with an ellipsis.
            ui::Label* label = nullptr;
            if (_cols[i].keepsWhole()) {
                label = new ui::Label(cell.text, _rowStyle());
                label->setWordWrap(false);
            } else {
                label = new ui::ElidedLabel(cell.text, _rowStyle());
            }
            // The row places a whole text's box as wide as the text at its slot's side; inside
            // that box the line starts at its left edge in either direction.
            if (_cols[i].keepsWhole()) label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            w = label;
        } else if (auto* pill = dynamic_cast<Pill*>(w)) {
            pill->setFitToWidth(true, _cols[i].alignEnd ? Qt::AlignTrailing : Qt::AlignLeading);
        }
        if (w) {
            w->setParent(this);
            w->show();
        }
        _cells.append(w);
    }
    while (_cells.size() < _cols.size())
        _cells.append(nullptr);

    const ThemeColors& c = theme().colors;
    _fill = new ui::ColorTransition(this, selected ? c.selectedBackground : QColor(Qt::transparent));
    _outline = new ui::ColorTransition(this, selected ? kitColors().selectedOutline : QColor(Qt::transparent));
    _line = new ui::ColorTransition(this, selected ? QColor(Qt::transparent) : kitColors().rowLine);
    if (_onTap) {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void TableRowTile::setSelected(bool on) {
    if (_selected == on) return;
    _selected = on;
    _syncColors();
}

void TableRowTile::_syncColors() {
    const ThemeColors& c = theme().colors;
    _fill->setTarget(_selected ? c.selectedBackground : QColor(Qt::transparent));
    _outline->setTarget(_selected ? kitColors().selectedOutline : QColor(Qt::transparent));
    _line->setTarget(_selected ? QColor(Qt::transparent) : kitColors().rowLine);
}

QRect TableRowTile::_inner(int w) const {
    return QRect(inset + paddingX, paddingY, std::max(0, w - 2 * (inset + paddingX)),
                 std::max(0, height() - 2 * paddingY));
}

QList<QRect> TableRowTile::slotRects() const {
    return tableSlots(_cols, _inner(width()), layoutDirection());
}

int TableRowTile::_cellHeight(QWidget* cell, int slotWidth) const {
    if (!cell) return 0;
    if (dynamic_cast<ui::Label*>(cell) || dynamic_cast<Pill*>(cell)) return cell->sizeHint().height();
    const QSize hint = _hint(cell);
    const bool fill = cell->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    const int w = fill ? std::min(slotWidth, cell->maximumWidth()) : std::min(hint.width(), slotWidth);
    return cell->hasHeightForWidth() ? cell->heightForWidth(w) : hint.height();
}

int TableRowTile::heightForWidth(int w) const {
    const QList<QRect> boxes = tableSlots(_cols, _inner(w), layoutDirection());
    int content = 0;
    for (int i = 0; i < boxes.size(); ++i)
        content = std::max(content, _cellHeight(_cells.value(i), boxes[i].width()));
    return std::max(minHeight, content + 2 * paddingY);
}

QSize TableRowTile::sizeHint() const {
    int w = 2 * (inset + paddingX);
    for (QWidget* cell : _cells)
        w += (cell ? cell->sizeHint().width() : 0) + 8;
    return QSize(w, heightForWidth(w));
}

QSize TableRowTile::minimumSizeHint() const {
    return QSize(2 * (inset + paddingX), minHeight);
}

void TableRowTile::_layout() {
    const Qt::LayoutDirection dir = layoutDirection();
    const QList<QRect> boxes = slotRects();
    for (int i = 0; i < boxes.size(); ++i) {
        QWidget* cell = _cells.value(i);
        if (!cell) continue;
        const QRect s = boxes[i];
        int w;
        int h;
        if (dynamic_cast<ui::Label*>(cell) && (_cols[i].keepsWhole() || dynamic_cast<ui::FitLabel*>(cell))) {
            // As wide as the text, at its side of the slot: a value is never cut nor shrunk. A slot
            // that its table did not size for it lends the rest from the row's start side.
            const QRect in = _inner(width());
            const int room =
                _atRight(_cols[i].alignEnd, dir) ? s.right() + 1 - in.left() : in.right() + 1 - s.left();
            w = std::min(cell->sizeHint().width(), std::max(room, 0));
            h = cell->sizeHint().height();
        } else if (dynamic_cast<ui::Label*>(cell)) {
            w = s.width();
            h = cell->sizeHint().height();
        } else if (auto* pill = dynamic_cast<Pill*>(cell)) {
            // A status shows its whole word, or its abbreviation, lending room from the row's
            // start side when its table did not size the column for it.
            const QRect in = _inner(width());
            const int room =
                _atRight(_cols[i].alignEnd, dir) ? s.right() + 1 - in.left() : in.right() + 1 - s.left();
            // Its abbreviation where its slot cannot hold the word; room is lent only for what
            // the slot cannot hold even then.
            const int whole = _hint(cell).width();
            const int least = pill->leastWidth();
            const bool abbreviates = least < whole;
            if (s.width() >= whole || (abbreviates && s.width() >= least))
                w = std::min(whole, s.width());
            else
                w = std::min(abbreviates ? least : whole, std::max(room, 0));
            h = _hint(cell).height();
        } else {
            const QSize hint = _hint(cell);
            const bool fill = cell->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
            w = fill ? std::min(s.width(), cell->maximumWidth()) : std::min(hint.width(), s.width());
            h = cell->hasHeightForWidth() ? cell->heightForWidth(w) : hint.height();
        }
        h = std::min(h, std::max(s.height(), 0));
        const int x = _atRight(_cols[i].alignEnd, dir) ? s.right() + 1 - w : s.left();
        cell->setGeometry(x, s.top() + (s.height() - h) / 2, w, h);
    }
}

void TableRowTile::resizeEvent(QResizeEvent*) {
    _layout();
}

void TableRowTile::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange) _layout();
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

// Box model: the row is inset 4 pixels from the table's left and right edges; inside it 12 pixels
// at the start and the end and 8 above and below, so that cells line up with the head's labels
// (4 + 12 = 16); at least 56 high, cells vertically centred in their boxes (flex shares, an
// 8-pixel gap before every slot but the first). Paint order inside the inset box (radius 8): the
// selected fill #EAF0FF, the hover and press layer of a tappable row, the 1-pixel outline of
// #2563EB at 50 %, and the 1-pixel #F0F2F5 bottom line of an unselected row; fill, outline and
// line move over 200 ms.
void TableRowTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Qt::LayoutDirection dir = layoutDirection();
    const QRectF r = QRectF(rect()).adjusted(inset, 0, -inset, 0);
    const QPainterPath shape = ui::roundedPath(r, ui::Radii::all(radius), dir);
    if (_fill->value().alpha() > 0) p.fillPath(shape, _fill->value());
    if (_onTap) {
        ui::ControlState s;
        s.enabled = isEnabled();
        s.hovered = underMouse();
        s.pressed = _pressed;
        s.focused = hasFocus() && _keyboardFocus;
        ui::Style::paintStateLayer(p, shape, s, theme().colors.text);
    }
    if (_outline->value().alpha() > 0) {
        p.setPen(QPen(_outline->value(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ui::roundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(radius - 0.5), dir));
    }
    if (_line->value().alpha() > 0) p.fillRect(QRectF(r.left(), height() - 1, r.width(), 1), _line->value());
}

void TableRowTile::mousePressEvent(QMouseEvent* e) {
    if (!_onTap || e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    _pressed = true;
    update();
}

void TableRowTile::mouseReleaseEvent(QMouseEvent* e) {
    if (!_onTap || e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const bool was = _pressed;
    _pressed = false;
    update();
    if (was && rect().contains(e->position().toPoint())) _onTap();
}

void TableRowTile::keyPressEvent(QKeyEvent* e) {
    if (_onTap && e->modifiers() == Qt::NoModifier &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        _onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TableRowTile::focusInEvent(QFocusEvent* e) {
    const Qt::FocusReason r = e->reason();
    _keyboardFocus = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void TableRowTile::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(e);
}

void TableRowTile::enterEvent(QEnterEvent* e) {
    if (_onTap) update();
    QWidget::enterEvent(e);
}

void TableRowTile::leaveEvent(QEvent* e) {
    _pressed = false;
    if (_onTap) update();
    QWidget::leaveEvent(e);
}

// ---- MiniTable ----

MiniTable::MiniTable(QList<Col> cols, QList<QStringList> rows, QWidget* parent)
    : QWidget(parent), _cols(std::move(cols)), _rows(std::move(rows)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Amounts and quantities keep the width of their widest value (in the heavier first-column
    // weight, which is the wider); the texts give way.
    fitColumns(_cols, _rows, _miniStyle(0));
}

QString MiniTable::text(int row, int col) const {
    return col < _cols.size() ? _rows.value(row).value(col) : QString();
}

QRect MiniTable::headRect() const {
    return QRect(1, 1, std::max(0, width() - 2), headHeight);
}

QRect MiniTable::rowRect(int row) const {
    return QRect(1, 1 + headHeight + row * rowHeight, std::max(0, width() - 2), rowHeight);
}

QList<QRect> MiniTable::slotRects(const QRect& strip) const {
    return tableSlots(_cols, strip.adjusted(paddingX, 0, -paddingX, 0), layoutDirection());
}

QSize MiniTable::sizeHint() const {
    // Wide enough that every column's longest text fits in its share.
    int total = 0;
    for (const Col& c : _cols)
        total += std::max(1, c.flex);
    qreal need = 0;
    for (int i = 0; i < _cols.size(); ++i) {
        qreal longest = _natural(_cols[i].label, _headStyle());
        for (int r = 0; r < _rows.size(); ++r)
            longest = std::max(longest, _natural(text(r, i), _miniStyle(i)));
        need = std::max(need, (longest + (i > 0 ? _tableGap : 0)) * total / std::max(1, _cols[i].flex));
    }
    return QSize(2 + 2 * paddingX + int(std::ceil(need)), 2 + headHeight + int(_rows.size()) * rowHeight);
}

QSize MiniTable::minimumSizeHint() const {
    return QSize(2 + 2 * paddingX, sizeHint().height());
}

// Box model: a 1-pixel #E4E7EC border with 8-pixel corners around everything, the content clipped
// to it and no fill of its own. Inside the border: the 34-pixel head strip (#F7F8FB, labels as in
// TableHead) and one 38-pixel strip per row with a 1-pixel #F0F2F5 line along its top edge; both
// keep 12 pixels at the start and the end, rows 8 above and below. Cell texts 14 px #101828, line
// height 1.2, weight 600 in the first column and 500 in the others; end-aligned texts are shown
// whole (their columns are as wide as their widest value), the others cut with an ellipsis.
void MiniTable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Qt::LayoutDirection dir = layoutDirection();
    const QRectF outer(rect());
    p.save();
    p.setClipPath(ui::roundedPath(outer, ui::Radii::all(radius), dir));
    const QRect head = headRect();
    p.fillRect(head, theme().colors.tableHeading);
    const QList<QRect> headSlots = slotRects(head);
    for (int i = 0; i < headSlots.size(); ++i)
        _paintLine(p, QRectF(headSlots[i]), _cols[i].label, _headStyle(), _cols[i].alignEnd, false, dir);
    for (int r = 0; r < _rows.size(); ++r) {
        const QRect strip = rowRect(r);
        p.fillRect(QRect(strip.left(), strip.top(), strip.width(), 1), kitColors().rowLine);
        const QList<QRect> boxes = slotRects(strip.adjusted(0, 8, 0, -8));
        for (int c = 0; c < boxes.size(); ++c)
            _paintLine(p, QRectF(boxes[c]), text(r, c), _miniStyle(c), _cols[c].alignEnd,
                       _cols[c].keepsWhole(), dir);
    }
    p.restore();
    p.setPen(QPen(theme().colors.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ui::roundedPath(outer.adjusted(0.5, 0.5, -0.5, -0.5), ui::Radii::all(radius - 0.5), dir));
}

} // namespace kestrova
