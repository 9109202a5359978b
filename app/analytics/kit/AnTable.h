#pragma once

// The table of the analytics views (also the AI views'): columns from a window width of 700,
// a stacked list of rows below it. Text cells are painted by the table itself, so a table of
// hundreds of rows costs one widget, and switching layouts only lays it out again; a cell that is
// a view is placed where its column puts it.
//
// Wide (window >= 700): a header row of the titles (grey 14 px at 600; 6 pixels above and below),
// then per row a 1-pixel #E4E7EC divider and the cells in boxes of the columns' weights (entry i of
// `flex`, else 3 for the first column and 2 for the others; cells beyond the titles take those
// defaults too); the first cell aligned to the start, the others to the end.
// Narrow: no header; per row the divider, the first cell in semibold, 4 pixels, and a wrap (14
// pixels across, 4 down) of each further cell that has a column title: the title and a space in
// grey 14 px, then the cell (text in 14 px). Cells without a title are not shown.
// Every row: 4 pixels of padding left and right, 10 above and below, an 8-pixel radius, tinted
// with its colour at 6 % when it has one, tappable only with a tap action.

#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrova {

class WindowBuckets;

// A cell: a text, or a view shown unchanged (the table takes it over).
struct AnCell {
    QString text;
    QWidget* view = nullptr;

    AnCell() = default;
    AnCell(const QString& t) : text(t) {}
    AnCell(const char* t) : text(QString::fromUtf8(t)) {}
    AnCell(QWidget* v) : view(v) {}
    // Any other value as its text: a JSON text as it is, a number in its shortest form ("12",
    // "12.5"), true or false, nothing for null.
    AnCell(const QJsonValue& value);
    AnCell(double value);
    AnCell(int value) : AnCell(double(value)) {}
};

// One row of a table: plain data; its view cells belong to the table it is given to.
struct AnRow {
    QList<AnCell> cells;
    std::function<void()> onTap;
    QColor color;
};

class AnTable : public QWidget {
public:
    AnTable(QStringList columns, QList<AnRow> rows, QList<int> flex = {}, QWidget* parent = nullptr);
    ~AnTable() override;

    // The weight of column `i`: entry i of `flex`, else 3 for the first and 2 for the others.
    static int weightOf(int i, const QList<int>& flex);

    bool wide() const;
    int rowCount() const { return int(_rows.size()); }
    // Where row `i` lies, in the table's coordinates (after the table has been laid out).
    QRect rowRect(int i) const;
    // The texts the layout shows for row `i`: in the wide layout every cell's text; in the narrow
    // one the first cell's text, then "title value" for each further cell shown (views as "").
    QStringList shownTexts(int i) const;
    bool headerShown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Piece {
        QRect rect;
        QString text; // painted text (empty for a view)
        int font = 0; // 0 body, 1 body semibold, 2 small, 3 small grey (titles), 4 heading
        Qt::Alignment align = Qt::AlignLeft;
        QWidget* view = nullptr;
    };
    struct RowBox {
        QRect rect;      // the tinted, tappable box (below its divider)
        int divider = 0; // y of the divider line
        QList<Piece> pieces;
    };
    struct Geometry {
        int width = -1;
        bool wide = false;
        int height = 0;
        QList<Piece> header;
        QList<RowBox> rows;
    };

    // What the texts measure, kept across layouts: shaping a text costs more than laying out the
    // whole table, so each text is measured once per font, and wrapped once per box width for the
    // last few widths.
    struct Measures;
    int _textWidth(const QString& text, int font) const;
    int _textHeight(const QString& text, int font, int width) const;

    const Geometry& _geometry(int width) const;
    Geometry _build(int width, bool wide) const;
    void _place();
    int _rowAt(const QPoint& pos) const;

    QStringList _columns;
    QList<AnRow> _rows;
    QList<int> _flex;
    WindowBuckets* _watch;
    bool _hasViews = false;
    mutable Geometry _cache;
    std::unique_ptr<Measures> _measures;
    int _hover = -1;
    int _pressed = -1;
};

} // namespace kestrova
