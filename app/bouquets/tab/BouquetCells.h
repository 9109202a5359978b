#pragma once

// The painted cells of the bouquets tab: a view of cells in rows of a fixed height (the desktop card
// grids, the desktop tables and the phone tiles), the model of the prepared cells a view shows and
// the delegate that paints them, and the painting helpers the cells share. A search or a change of
// page only hands the model other cells: no widget is built for a card or a row.

#include "core/Theme.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Tone.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QHelpEvent>
#include <QJsonObject>
#include <QPainter>
#include <QList>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace kestrova {

namespace ui {
class Label;
class Spinner;
} // namespace ui

// How a cell is painted now: under the pointer (and where), pressed, in a right-to-left layout.
struct BouquetCellState {
    bool hovered = false;
    bool pressed = false;
    QPointF pointer{-1, -1}; // in the view's coordinates as the cell's boxes name them, (-1, -1) when away
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// The cells of a view: the rows of the page shown, each made into its cell (`T`, made by `make`)
// the first time it is painted or asked for, so that a page prepares only what is seen. `T` has
// paint(QPainter&, QRectF, BouquetCellState), toolTipAt(QRectF cell, QPointF at) and
// accessibleText().
template <class T> class BouquetCellModel : public QAbstractListModel {
public:
    using Make = std::function<T(const QJsonObject&)>;
    explicit BouquetCellModel(Make make, QObject* parent = nullptr) : QAbstractListModel(parent), _make(std::move(make)) {}

    void setRows(QList<QJsonObject> rows) {
        beginResetModel();
        _rows = std::move(rows);
        _cells = QList<std::optional<T>>(_rows.size());
        endResetModel();
    }
    // One row changed in place: the view repaints its cell and keeps its scroll position.
    void replaceRow(int row, QJsonObject json) {
        if (row < 0 || row >= _rows.size()) return;
        _rows[row] = std::move(json);
        _cells[row].reset();
        emit dataChanged(index(row), index(row));
    }
    const QList<QJsonObject>& rows() const { return _rows; }
    int count() const { return int(_rows.size()); }
    const T& cell(int row) const {
        std::optional<T>& made = _cells[row];
        if (!made) made = _make(_rows[row]);
        return *made;
    }
    QList<T> cells() const {
        QList<T> out;
        for (int i = 0; i < count(); ++i) out.append(cell(i));
        return out;
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || i.row() >= count()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return cell(i.row()).accessibleText();
        return {};
    }

private:
    Make _make;
    QList<QJsonObject> _rows;
    mutable QList<std::optional<T>> _cells;
};

// Paints the cells of a BouquetCellModel<T> and shows their tooltips.
template <class T> class BouquetCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override;
};

// Cells in rows of a fixed height inside a vertical scroll: the columns come from the view's width,
// the cells share the width of a row, `hGap` and `vGap` apart, `bottom` pixels of space below the
// last row (a table is one column without gaps). A click (released over the cell it began on) or
// Enter or Space on the current cell calls `onTap` with the cell and the point inside it (none
// from the keyboard).
class BouquetGridView : public QAbstractItemView {
public:
    struct Geometry {
        std::function<int(int width)> columns;
        std::function<int(int cellWidth)> rowHeight;
        int hGap = 0, vGap = 0, top = 0, bottom = 0, side = 0;
        // What lies behind the cells, when it is one plain colour: the view fills it itself and
        // nothing under it is painted again (none: the parent shows through).
        QColor background = {};
        // The cells cover their boxes but for rounded corners of this radius (-1: they do not
        // cover them), so that the background is filled only around them.
        int coverRadius = -1;
    };
    using Tap = std::function<void(const QModelIndex& index, QPointF inCell)>;

    BouquetGridView(Geometry geometry, QWidget* parent = nullptr);

    void setOnTap(Tap onTap) { _onTap = std::move(onTap); }
    // Grows to the height of its cells instead of scrolling them (inside a column that scrolls).
    void setFitsContent(bool on);
    bool hasHeightForWidth() const override { return _fits; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int columns() const;
    int count() const;
    // A cell's box in the scrolled content (without the scroll offset).
    QRect cellRect(int row) const;
    // Where the pointer is, for the cells that paint a state under it.
    QPointF pointer() const { return _pointer; }
    bool isPressed(const QModelIndex& i) const { return _pressed.isValid() && _pressed == i; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    int _columnsFor(int width) const;
    int _cellWidth(int columns, int room) const;
    int _rowHeight() const;
    int _contentHeight(int width) const;

    Geometry _geometry;
    Tap _onTap;
    QPersistentModelIndex _pressed;
    QPersistentModelIndex _hover;
    QPointF _pointer{-1, -1};
    bool _fits = false;
};

// ---- painting helpers shared by the cells ----
namespace bouquetpaint {

// The cells' texts: bodyMedium's family at `size` pixels, lines `lineFactor` times as high.
TextStyle textStyle(int size, int weight, const QColor& color, qreal lineFactor = 1.3);
// One line of `text` in `box`, vertically centred on the style's line height and its baseline
// placed as ui::Label places it; at the start or, with `alignEnd`, at the end; `fit` scales it down
// (never up) to the box's width instead of cutting it with an ellipsis.
void line(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style, bool alignEnd = false,
          bool fit = false, Qt::LayoutDirection dir = Qt::LeftToRight);
// Up to `maxLines` lines broken at word boundaries, the last cut with an ellipsis; returns the lines.
QStringList wrapped(const QString& text, const TextStyle& style, qreal width, int maxLines);
qreal textWidth(const QString& text, const TextStyle& style);
// A label's height: its line height rounded up.
int lineBox(const TextStyle& style);

// The thumbnail of a product or a bouquet as ProductThumb paints it: the image covering the box once
// loaded (the views repaint when it arrives), the name's letter tile without an address or after a
// failure, nothing while it loads.
void thumb(QPainter& p, const QRectF& box, const QString& imageUrl, const QString& name, int radius);
// The picture itself, `imageUrl` as the service stores it: its thumbnail covering the box about its
// centre once loaded (nothing painted otherwise); its state, Failed without an address.
ThumbImages::State picture(QPainter& p, const QRectF& box, const QString& imageUrl);
// The white card: a 1-pixel border and 12-pixel corners.
void panel(QPainter& p, const QRectF& box);
// A box with rounded corners filled with `fill` and, when valid, a 1-pixel `border` inside its edge
// (as a path filled and stroked half a pixel in), drawn from pieces painted once per look.
void roundedBox(QPainter& p, const QRectF& box, int radius, const QColor& fill, const QColor& border);
// One line centred in `box` as drawText with Qt::AlignCenter places it.
void centred(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style);
// A status pill (12 px, 600, tone colours, radius 6, 22 high) at its natural width from the start
// of `box`, or from its end with `alignEnd`; narrower boxes scale it down (never up).
void pill(QPainter& p, const QRectF& box, const QString& text, Tone tone, char16_t icon, bool alignEnd,
          Qt::LayoutDirection dir = Qt::LeftToRight);
qreal pillWidth(const QString& text, char16_t icon);
// The switch as ui::Switch paints it, at `scale`, centred in `box` (the switch's whole target).
void toggle(QPainter& p, const QRectF& box, bool on, qreal scale, bool hovered, bool pressed,
            Qt::LayoutDirection dir = Qt::LeftToRight);
// A small rounded label (radius 6, [6][text 12 px][6], 20 high) filling `box`, its text cut to it.
void tag(QPainter& p, const QRectF& box, const QString& text, const QColor& background, const QColor& foreground,
         int weight = 600);
QSizeF tagSize(const QString& text, int weight = 600);

} // namespace bouquetpaint

// A point inside `cell` as the cell's own boxes name it: those are laid out left to right, and
// mirrored when painted right to left.
inline QPointF bouquetLogicalPoint(const QRectF& cell, QPointF at, Qt::LayoutDirection dir) {
    if (dir == Qt::RightToLeft) at.setX(cell.left() + cell.right() - at.x());
    return at;
}

// Shows `tip` at the event's place, or hides any tooltip without one; true when one was shown.
bool showToolTip(QHelpEvent* e, QAbstractItemView* view, const QString& tip);

// ---- templates ----

template <class T>
void BouquetCellDelegate<T>::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const auto* model = dynamic_cast<const BouquetCellModel<T>*>(i.model());
    if (!model || i.row() >= model->count()) return;
    BouquetCellState state;
    state.hovered = (o.state & QStyle::State_MouseOver) != 0;
    state.direction = o.direction;
    if (const auto* view = dynamic_cast<const BouquetGridView*>(o.widget)) {
        state.pressed = view->isPressed(i);
        if (state.hovered) state.pointer = bouquetLogicalPoint(QRectF(o.rect), view->pointer(), o.direction);
    }
    p->save();
    model->cell(i.row()).paint(*p, QRectF(o.rect), state);
    p->restore();
}

template <class T>
bool BouquetCellDelegate<T>::helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& o,
                                       const QModelIndex& i) {
    const auto* model = dynamic_cast<const BouquetCellModel<T>*>(i.model());
    if (!model || !e || i.row() >= model->count()) return false;
    const QString tip =
        model->cell(i.row()).toolTipAt(QRectF(o.rect), bouquetLogicalPoint(QRectF(o.rect), QPointF(e->pos()), o.direction));
    return showToolTip(e, view, tip);
}

// The state of an empty list, centred in `body`: its `text`, or the `spinner` while it loads.
struct BouquetListState {
    QWidget* body = nullptr;
    ui::Label* text = nullptr;
    ui::Spinner* spinner = nullptr;
    // The spinner, or `message` without it; `name` goes with the part shown, as the tests and the
    // gallery look for it.
    void show(bool spinning, const QString& message, const QString& name) const;
};
BouquetListState bouquetListState();

} // namespace kestrova
