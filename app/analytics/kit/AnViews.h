#pragma once

// The small views every analytics tab lays its blocks out with: the empty line, the badge, section
// titles, paired cards that fold on narrow windows, grids of figure tiles, rows of choice chips,
// the point-of-sale picker and a legend entry. Stateless: they show what they are given; the views
// whose arrangement depends on the window's width (pair, kpiGrid) follow it by themselves.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>

class QBoxLayout;
class QGridLayout;

namespace kestrova {

namespace ui {
class Label;
}

// Widths of the window at which the analytics layouts change.
namespace anWidths {
inline constexpr int table = 700;    // tables turn from stacked cells into columns
inline constexpr int kpiThree = 700; // figure grids: at most three tiles a row
inline constexpr int kpiAll = 1100;  // figure grids: every column asked for
inline constexpr int pair = 900;     // paired cards side by side
} // namespace anWidths

// Calls `onChange` with the bucket of `thresholds` (ascending) that the window width of `watched`
// falls into, whenever it moves into another one; follows the widget into another window.
class WindowBuckets : public QObject {
public:
    WindowBuckets(QWidget* watched, QList<int> thresholds, std::function<void(int)> onChange);
    int bucket() const; // for the window the widget is in now
    int windowWidth() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void _rewatch();
    void _check();
    QWidget* _watched;
    QWidget* _window = nullptr;
    QList<int> _thresholds;
    std::function<void(int)> _onChange;
    int _last = -1;
};

// The line for nothing to show: the text centred in `color` (grey unless given), 20 pixels of
// space above and below.
QWidget* emptyLine(const QString& text, const QColor& color = {});
// A small label: the text in 14 px at 600 in `color` on `color` at 12 %, radius 6, padding 6 × 2.
QWidget* badge(const QString& text, const QColor& color);
// A title in 18 px at 700 and, when given, a grey 14 px help line 2 pixels below it; 20 pixels of
// space above and 8 below.
QWidget* sectionTitle(const QString& title, const QString& help = {});
// A legend entry: the marker, 8 pixels and the label in 14 px, as narrow as its content.
QWidget* legendKey(QWidget* marker, const QString& label);

// A line of a card: `onTap` runs on a click (a pointing hand under the pointer); without it the
// line is inert. `objectName` names it for tests.
class TapRow : public QWidget {
public:
    explicit TapRow(std::function<void()> onTap, QWidget* parent = nullptr);
    bool tappable() const { return bool(_onTap); }
    void tap() const;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> _onTap;
};
// A box filled with `fill` (its alpha kept) at a corner radius; its layout holds the content.
class TintBox : public QWidget {
public:
    TintBox(const QColor& fill, int radius, QWidget* parent = nullptr);
    const QColor& fill() const { return _fill; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor _fill;
    int _radius;
};
// `color` at `alpha` (0..1).
QColor tinted(QColor color, double alpha);

// The name of a row: in the accent at 500, at most two lines, when it names a record (`linked`);
// in the plain text colour otherwise.
ui::Label* rowName(const QString& text, bool linked);

// Two views side by side with 12 pixels between them, sharing the width and aligned to the top,
// from a window width of 900; below it `left` above `right`, both full width, without a gap.
class AnPair : public QWidget {
public:
    AnPair(QWidget* left, QWidget* right, QWidget* parent = nullptr);
    bool sideBySide() const { return _side; }

private:
    void _arrange(bool side);
    QWidget* _left;
    QWidget* _right;
    QBoxLayout* _box;
    WindowBuckets* _watch;
    bool _side = false;
};
QWidget* pair(QWidget* left, QWidget* right);

// Tiles in rows, 12 pixels apart both ways, each exactly `height` high, followed by 12 pixels:
// `columns` a row from a window width of 1100, at most 3 from 700, 2 below. The grid takes the
// height it needs (the page scrolls). `gap` replaces the 12 pixels between tiles and below.
class KpiGrid : public QWidget {
public:
    KpiGrid(QList<QWidget*> tiles, int columns, int height = 112, int gap = 12, QWidget* parent = nullptr);
    int perRow() const { return _perRow; }
    // Tiles a row for a window width.
    static int perRowAt(int windowWidth, int columns);

private:
    void _arrange();
    QList<QWidget*> _tiles;
    int _columns;
    int _height;
    int _gap;
    int _perRow = 0;
    QGridLayout* _grid = nullptr;
    WindowBuckets* _watch;
};
QWidget* kpiGrid(QList<QWidget*> tiles, int columns, int height = 112, int gap = 12);

// One choice of a chip row or a period control: the value handed back and its label.
using AnOption = std::pair<QVariant, QString>;

// A horizontal scrolling strip 48 pixels high of choice chips, 8 pixels after each; the chip whose
// value equals `value` is selected. A tap on any chip, the selected one too, calls `onSelected`
// with its value; the owner shows the new choice by building the row again.
QWidget* chipRow(QList<AnOption> options, const QVariant& value,
                 std::function<void(const QVariant&)> onSelected);

// The point-of-sale picker over the locations that Store last synced, active or not: a drop-down
// labelled tr("location") whose first item, tr("an_all_locations"), stands for all of them (an
// empty id), then each location's name; 8 pixels follow it. A choice calls `onChanged` with the
// chosen id. Null when the shop has fewer than two points of sale (the caller adds nothing).
QWidget* locationPicker(const QString& value, std::function<void(const QString&)> onChanged);

} // namespace kestrova
