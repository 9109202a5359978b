#pragma once

// Chip-shaped choices of the desktop sections: filter chips (mutually exclusive filters with an
// optional count) and chip tabs (the tabs of a desktop page). Neither changes its own selection: a
// click reports the value or position, and the owner shows the new choice with setSelected or
// setIndex (or by building the control again).

#include "core/Theme.h"

#include <QAbstractButton>
#include <QList>
#include <QMargins>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova::ui {
class ColorTransition;
}

namespace kestrova {

// The rounded button the kit's chips and tabs are made of (also the settings tabs): radius 8, a
// 1-pixel outline; selected, fill and outline are #EAF0FF, otherwise white with a #E4E7EC outline.
// Fill and outline move over 200 ms; hover and press layers stay inside the corners. An optional
// suffix (a filter's count) follows the label after two spaces in its own style.
//
// Box model: [padding.left][label][2 spaces][suffix][padding.right] across; down either
// [padding.top][line][padding.bottom] or a fixed height with the text centred.
class ChipButton : public QAbstractButton {
public:
    struct Look {
        QMargins padding;
        int height = 0; // 0: the padding and one line of the label
        TextStyle label, selectedLabel;
        TextStyle suffix, selectedSuffix;
    };
    ChipButton(const QString& label, const Look& look, bool selected, QWidget* parent = nullptr);

    void setSelected(bool on);
    bool isSelected() const { return _selected; }
    void setSuffix(const QString& suffix);
    QString suffix() const { return _suffix; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    const TextStyle& _labelStyle() const { return _selected ? _look.selectedLabel : _look.label; }
    const TextStyle& _suffixStyle() const { return _selected ? _look.selectedSuffix : _look.suffix; }
    QString _suffixText() const;
    void _retarget();

    Look _look;
    bool _selected;
    QString _suffix;
    ui::ColorTransition* _fill;
    ui::ColorTransition* _outline;
    bool _keyboardFocus = false;
};

// One filter: the value handed back, its label, and a count shown after it when given.
struct FilterOption {
    QVariant value;
    QString label;
    std::optional<qint64> count = std::nullopt;
};

// Mutually exclusive filters as chips that flow from the start edge and wrap, 8 pixels apart both
// ways. The chip whose value equals `selected` is selected (none when no value matches). A click on
// any chip, the selected one included, calls `onSelected` with its value; a chip cannot be
// deselected. Chip: label 14 px at 600, #2563EB when selected, else #101828; the count at 500,
// #2563EB when selected, else #667085; 11.5 pixels above and below, 12 either side (the theme's 8
// of chip padding and 4 of label padding).
class FilterChips : public QWidget {
public:
    FilterChips(QList<FilterOption> options, const QVariant& selected,
                std::function<void(const QVariant&)> onSelected, QWidget* parent = nullptr);

    void setSelected(const QVariant& value);
    QVariant selected() const { return _selected; }
    const QList<FilterOption>& options() const { return _options; }
    ChipButton* chip(int index) const { return _chips.value(index); }

private:
    QList<FilterOption> _options;
    QVariant _selected;
    std::function<void(const QVariant&)> _onSelected;
    QList<ChipButton*> _chips;
};

// Tabs shaped like chips that switch the content of a desktop page: they flow from the start edge,
// 8 pixels apart, and wrap without a gap between lines. The tab at `index` is selected; a click
// calls `onChanged` with the tab's position (from 0), also for the tab already shown. Tab: 16
// pixels either side, 10 above and below, the label 14 px at 600, #2563EB selected, else #101828.
class ChipTabs : public QWidget {
public:
    ChipTabs(QStringList labels, int index, std::function<void(int)> onChanged, QWidget* parent = nullptr);

    void setIndex(int index);
    int index() const { return _index; }
    ChipButton* tab(int index) const { return _tabs.value(index); }

private:
    int _index;
    std::function<void(int)> _onChanged;
    QList<ChipButton*> _tabs;
};

} // namespace kestrova
