#pragma once

// Segmented choices of the desktop sections: the segmented tabs that fill their width and the
// switch between a grid and a list. Like the chips they report a click and leave the selection to
// their owner (setIndex, setGrid, or a new control).

#include "core/Theme.h"

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kestrova::ui {
class ColorTransition;
}

namespace kestrova {

// A clickable box of the kit (segments, the view switch's halves, the pager's boxes): a rounded
// fill that moves to a new colour over 200 ms, an optional 1-pixel outline, and its content centred:
// a text on one line cut with an ellipsis, or a glyph. Hover and press layers stay inside the
// corners. A box that is not interactive shows no highlight and lets clicks through.
class BoxButton : public QAbstractButton {
public:
    explicit BoxButton(QWidget* parent = nullptr);

    void setRadius(qreal radius);
    // `outline` invalid: none. The fill moves over 200 ms; outline and content change at once.
    void setColors(const QColor& fill, const QColor& outline, const QColor& content);
    void setTextStyle(const TextStyle& style);
    void setGlyph(char16_t glyph, int px);
    char16_t glyph() const { return _glyph; }
    void setInteractive(bool on);
    bool isInteractive() const { return _interactive; }
    QColor fill() const;
    QColor outline() const { return _outlineColor; }
    QColor content() const { return _content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    qreal _radius = 8;
    ui::ColorTransition* _fill;
    QColor _outlineColor, _content;
    TextStyle _style;
    char16_t _glyph = 0;
    int _glyphPx = 18;
    bool _interactive = true;
    bool _keyboardFocus = false;
};

// A segmented control of equal segments that fills the width it is given: a 40-pixel box, white,
// 1-pixel #E4E7EC, radius 8, 3 pixels inside the border; one segment per label, all of one width
// and the full inner height (32), radius 6, the label centred at 14 px, 600. The segment at `index`
// is #EAF0FF with its label in #2563EB, the others transparent with #101828. A click calls
// `onChanged` with the segment's position (from 0), also for the one already selected.
class SegmentTabs : public QWidget {
public:
    SegmentTabs(QStringList labels, int index, std::function<void(int)> onChanged, QWidget* parent = nullptr);

    void setIndex(int index);
    int index() const { return _index; }
    BoxButton* segment(int index) const { return _segments.value(index); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _style();
    QStringList _labels;
    int _index;
    std::function<void(int)> _onChanged;
    QList<BoxButton*> _segments;
};

// The switch between the grid and the list view: a box sized to its content (white, 1-pixel
// #E4E7EC, radius 8, 3 pixels inside the border) holding two 38 x 32 segments 2 pixels apart, the
// grid first, each with radius 6 and an 18-pixel icon. The active one is filled #2563EB with a white
// icon, the other transparent with #101828. A click on the grid segment calls `onChanged(true)`, on
// the list segment `onChanged(false)`, also when that view is already shown.
class ViewSwitch : public QWidget {
public:
    ViewSwitch(bool grid, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    void setGrid(bool grid);
    bool grid() const { return _grid; }
    BoxButton* gridSegment() const { return _gridButton; }
    BoxButton* listSegment() const { return _listButton; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _style();
    bool _grid;
    std::function<void(bool)> _onChanged;
    BoxButton* _gridButton;
    BoxButton* _listButton;
};

} // namespace kestrova
