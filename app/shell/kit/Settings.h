#pragma once

// The views settings forms are built from: the tabs of a settings page, the settings card, the
// labelled form row, the switch row and its icon tile, the page body in one or two columns, and the
// content of a busy save button. They hold only what they are given; the form's values and its
// saving state belong to the page.

#include "shell/kit/Chips.h"
#include "ui/Surface.h"

#include <QList>
#include <QMargins>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kestrova::ui {
class Button;
class Label;
class Switch;
} // namespace kestrova::ui

namespace kestrova {

// The tabs of a settings page: a row of buttons 8 pixels apart that scrolls sideways when wider
// than the page (the wheel scrolls it too); on a desktop-wide window the buttons that do not fit
// wrap onto further rows, 8 pixels apart, instead. Each button is 44 high with 24 pixels either side,
// radius 8 and a 1-pixel outline; the one at `index` is #EAF0FF (outline too) with its label in
// #2563EB at 600, the others white with a #E4E7EC outline and the label in #101828 at 500, the
// default size. A click calls `onChanged` with the button's position (from 0), also for the
// selected one; the owner shows the new tab with setIndex.
class SettingsTabs : public QScrollArea {
public:
    SettingsTabs(QStringList labels, int index, std::function<void(int)> onChanged,
                 QWidget* parent = nullptr);

    void setIndex(int index);
    int index() const { return _index; }
    ChipButton* tab(int index) const { return _tabs.value(index); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _arrange(bool wrap);

    bool _wrap = false;
    int _index;
    std::function<void(int)> _onChanged;
    QList<ChipButton*> _tabs;
};

struct SettingsCardOptions {
    QString title;               // none when empty
    QString subtitle;            // none when empty
    QWidget* trailing = nullptr; // at the end of the title line; shown only with a title
    QMargins padding{24, 24, 24, 24};
};

// A card of a settings form: white, 1-pixel #E4E7EC, radius 12, content clipped, `padding` inside.
// In a column as high as its content: the title (20 px, 700) with `trailing` at its natural size
// at the end; the subtitle (#667085) 4 pixels below; a 16-pixel gap when either is shown; then the
// children, each as wide as the card's inside.
class SettingsCard : public ui::Card {
public:
    SettingsCard(SettingsCardOptions options, const QList<QWidget*>& children, QWidget* parent = nullptr);
};

// One labelled field of a settings form, with 12 pixels below it. The label block is the label
// (500, default size) over the hint (14 px, #667085) when given. From 560 pixels of the row's own
// width: the label block in a `labelWidth` column, a 16-pixel gap and the field taking the rest,
// centred against each other; narrower: the label block over the field, 8 pixels apart, the field
// as wide as the row.
class FormRow : public QWidget {
public:
    FormRow(const QString& label, QWidget* child, const QString& hint = {}, int labelWidth = 220,
            QWidget* parent = nullptr);
    QWidget* field() const { return _child; }
    bool isSideBySide() const;

private:
    QWidget* _child;
};

// A setting switched on or off, 8 pixels above and below, centred in a row: the `leading` view
// (an IconTile) and a 12-pixel gap when given; the title (600, #101828) over the hint (14 px,
// #667085) taking the room left; a 12-pixel gap; the switch showing `value`. Toggling the switch
// calls `onChanged` with the new state and leaves the switch as it is until the owner sets the
// value (setValue). Without `onChanged` the switch is disabled and the title grey (#667085).
class SwitchRow : public QWidget {
public:
    SwitchRow(const QString& title, bool value, std::function<void(bool)> onChanged, const QString& hint = {},
              QWidget* leading = nullptr, QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const;
    ui::Switch* toggle() const { return _switch; }

private:
    ui::Switch* _switch;
    std::function<void(bool)> _onChanged;
};

// A square tile `size` wide (44 on every page), #F7F8FA with radius 8, the icon centred at 22 px
// in `color`.
class IconTile : public QWidget {
public:
    IconTile(char16_t icon, const QColor& color, int size = 44, QWidget* parent = nullptr);
    char16_t icon() const { return _icon; }
    QSize sizeHint() const override { return QSize(_size, _size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    char16_t _icon;
    QColor _color;
    int _size;
};

// The body of a settings page, laid out by its own width. From 900 pixels with views on the right:
// two columns aligned at the top, `padding`'s left and right around the pair, the left one taking
// the room left, a 12-pixel gap and the right one `rightWidth` wide, each scrolling by itself with
// `padding`'s top and bottom inside. Otherwise one scrolling column of the left views and then the
// right ones, with the whole `padding` inside. Views in a column are 12 pixels apart. The views
// move between the two arrangements as they are, so what a form holds survives a resize.
class SettingsColumns : public QWidget {
public:
    SettingsColumns(const QList<QWidget*>& left, const QList<QWidget*>& right, int rightWidth = 480,
                    QMargins padding = {0, 0, 0, 16}, QWidget* parent = nullptr);

    bool isTwoColumns() const { return _two; }
    QScrollArea* leftArea() const { return _leftArea; }
    QScrollArea* rightArea() const { return _rightArea; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _arrange(bool two);
    QList<QWidget*> _left, _right;
    int _rightWidth;
    QMargins _padding;
    bool _two = false;
    QScrollArea* _leftArea;
    QScrollArea* _rightArea;
    QVBoxLayout* _leftColumn;
    QVBoxLayout* _rightColumn;
};

// The content of a form's save button: while `busy`, a 20-pixel progress ring with a 2-pixel
// stroke in the button's foreground (white on a filled button) and no label; otherwise `label`.
// The ring keeps that colour when the page disables the button while it saves.
void busyLabel(ui::Button* button, bool busy, const QString& label);

} // namespace kestrova
