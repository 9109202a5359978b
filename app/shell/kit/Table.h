#pragma once

// Desktop tables: one list of columns shared by the head and every row, so that cells line up
// with their labels; and the small framed table of texts used inside cards. Start and end follow
// the layout direction: in right-to-left text the first column stands at the right.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kestrova {

class Notifier;

namespace ui {
class ColorTransition;
}

struct TableCell;
struct TextStyle;

// One column of a desktop table: its label (may be empty, as over a column of actions), its share
// of the row's width, and whether its cells stand at the end (numbers and amounts). `keep`: the
// width its widest value needs; the column never gets less, the other columns give way.
struct Col {
    QString label;
    int flex = 1;
    bool alignEnd = false;
    bool whole = false; // an identifier or a status: kept whole like an end-aligned column
    int keep = 0;
    // What it can make do with when the kept widths of the row do not all fit: a status's
    // abbreviation. 0: its keep.
    int least = 0;

    // Whether the column's values are kept whole rather than cut (numbers, amounts, identifiers).
    bool keepsWhole() const { return alignEnd || whole; }
};

// The content boxes of the columns inside `inner`: each column takes its `flex` share of the width
// and every column but the first keeps an 8-pixel gap at its start. A column whose share is
// narrower than its `keep` gets that width, taken from the columns that keep nothing (the names,
// which are cut first) in proportion to their shares. When the kept widths would leave a name less
// than tableNameRoom, the columns with a `least` take that instead. Mirrored for right-to-left.
QList<QRect> tableSlots(const QList<Col>& cols, const QRect& inner, Qt::LayoutDirection direction);

// The room a name column (one that keeps nothing) is left at least before the statuses of the row
// give way to their abbreviations.
inline constexpr int tableNameRoom = 64;

// The width a table of these columns needs to show its kept values whole and its names cut to a
// few letters: padding, gaps, the kept widths and tableNameRoom for each name.
int tableNeedsWidth(const QList<Col>& cols);

// The width `list` needs to show the kept values of each of its tables whole: the widest need of
// the tables shown in it (tableNeedsWidth) plus what surrounds each table inside the list. 0 for a
// list that shows no table.
int listNeedsWidth(const QWidget* list);

// Notifies when a table came on screen, left it, or its kept widths changed (rows came): what a
// screen needs beside the side menu may have changed.
Notifier& tableWidths();

// The width a text needs on one line in a table row's style (or the given one).
int tableTextWidth(const QString& text, const TextStyle* style = nullptr);

// Sets `keep` of every column whose values are kept whole to the width of its widest value among
// `rows` (texts in the row style, widgets at their size hint) and of its label, and `least` to the
// widest abbreviation where its pills have one.
void fitColumns(QList<Col>& cols, const QList<QList<TableCell>>& rows);
// The same for texts already formatted, each column's texts in `style`.
void fitColumns(QList<Col>& cols, const QList<QStringList>& rows, const TextStyle& style);

// The 44-pixel header strip of a desktop table.
class TableHead : public QWidget {
public:
    explicit TableHead(QList<Col> cols, QWidget* parent = nullptr);
    const QList<Col>& cols() const { return _cols; }
    // New columns for new rows (their kept widths follow the widest values shown).
    void setCols(QList<Col> cols);
    QList<QRect> labelRects() const; // where each label is painted

    static constexpr int headHeight = 44;
    static constexpr int padding = 16;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QList<Col> _cols;
};

// A cell of a table row: a text in the row's style, or a widget of the section's own (a pill, a
// thumbnail, a button), which the row takes over.
struct TableCell {
    TableCell() = default;
    TableCell(const QString& t) : text(t) {}
    TableCell(const char* t) : text(QString::fromUtf8(t)) {}
    TableCell(QWidget* w) : widget(w) {}
    QString text;
    QWidget* widget = nullptr;
};

// One row of a desktop table, laid out like its TableHead, at least 56 pixels high. With `onTap`
// it highlights under the pointer and a click (or Enter or Space) calls it; without, it neither
// highlights nor reacts. A selected row has a light blue fill and outline instead of its bottom
// line; changes animate over 200 ms.
class TableRowTile : public QWidget {
public:
    TableRowTile(QList<Col> cols, QList<TableCell> cells, std::function<void()> onTap = {},
                 bool selected = false, QWidget* parent = nullptr);

    void setSelected(bool on);
    bool isSelected() const { return _selected; }
    bool isTappable() const { return bool(_onTap); }
    // The widget shown in slot `i` (a text's label included); nullptr for an empty slot.
    QWidget* cellWidget(int i) const { return _cells.value(i); }
    QList<QRect> slotRects() const;
    int cellCount() const { return int(_cells.size()); }

    static constexpr int inset = 4;     // from the table's left and right edges
    static constexpr int paddingX = 12; // 4 + 12 lines the cells up with the head's 16
    static constexpr int paddingY = 8;
    static constexpr int minHeight = 56;
    static constexpr int radius = 8;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QRect _inner(int w) const;
    int _cellHeight(QWidget* cell, int slotWidth) const;
    void _layout();
    void _syncColors();

    QList<Col> _cols;
    QList<QWidget*> _cells; // one per column; nullptr where no cell was given
    std::function<void()> _onTap;
    bool _selected;
    bool _pressed = false;
    bool _keyboardFocus = false;
    ui::ColorTransition* _fill;
    ui::ColorTransition* _outline;
    ui::ColorTransition* _line;
};

// A small framed table of texts, used inside cards: a 34-pixel header like TableHead, then one
// strip per row. Missing texts show empty; texts beyond the columns are not shown. Columns whose
// values are kept whole are as wide as their widest text.
class MiniTable : public QWidget {
public:
    MiniTable(QList<Col> cols, QList<QStringList> rows, QWidget* parent = nullptr);
    const QList<Col>& cols() const { return _cols; }
    const QList<QStringList>& rows() const { return _rows; }
    // The text shown in row `row`, column `col` (empty for a missing one).
    QString text(int row, int col) const;
    QRect headRect() const;
    QRect rowRect(int row) const;
    QList<QRect> slotRects(const QRect& strip) const;

    static constexpr int headHeight = 34;
    static constexpr int rowHeight = 38;
    static constexpr int paddingX = 12;
    static constexpr int radius = 8;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<Col> _cols;
    QList<QStringList> _rows;
};

} // namespace kestrova
