#pragma once

// The small views the order forms are built from. None of them holds data of its own: each shows
// what it is given and reports the user's actions through the callbacks it is given.

#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

class Panel;

namespace ui {
class ElidedLabel;
}

// A titled card section: a panel without padding; the title row (16 left, top and right, 8
// below: the title at 17 px, 800, one line, and the optional action at its end), then the child
// inside `padding` with its top taken as 0.
class FormBlock : public QWidget {
public:
    FormBlock(const QString& title, QWidget* child, QWidget* action = nullptr, QMargins padding = {},
              QWidget* parent = nullptr);
    QWidget* child() const { return _child; }
    QWidget* action() const { return _action; }

private:
    QWidget* _child;
    QWidget* _action;
};

// A field under its label (14 px, 600, one line), 6 pixels between them.
class LabeledField : public QWidget {
public:
    LabeledField(const QString& label, QWidget* child, QWidget* parent = nullptr);
    QWidget* field() const { return _child; }
    QString label() const { return _label; }

private:
    QString _label;
    QWidget* _child;
};

// The kind of keyboard a form input asks for.
enum class FormKeyboard { Text, Phone, Number, Multiline };

// One dense text input without a floating label: exactly `maxLines` lines high (46 pixels for
// one), the hint while empty, the icon before the text. The screen keeps the text; every change
// is reported to `onChanged`. Without a kind, one line is plain text and more lines are multi-line.
class FormInput : public ui::TextField {
public:
    FormInput(const QString& text, char16_t icon = 0, const QString& hint = {},
              std::optional<FormKeyboard> keyboard = std::nullopt, int maxLines = 1,
              std::function<void(const QString&)> onChanged = {}, QWidget* parent = nullptr);
    FormKeyboard keyboard() const { return _keyboard; }
    int maxLines() const { return _maxLines; }

    static constexpr int denseHeight = 46;

protected:
    int boxHeight() const override;

private:
    FormKeyboard _keyboard;
    int _maxLines;
};

// An outlined picker button, 46 high: the icon, the label (grey while `placeholder`, as a hint
// reads) and a chevron; a click anywhere calls `onTap`.
class FormButton : public QAbstractButton {
public:
    FormButton(const QString& label, std::function<void()> onTap, char16_t icon, bool placeholder,
               QWidget* parent = nullptr);
    bool isPlaceholder() const { return _placeholder; }
    void setLabel(const QString& label, bool placeholder);
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    char16_t _icon;
    bool _placeholder;
    bool _keyboardFocus = false;
};

// Pickup or delivery: two equal segments in a bordered box; the chosen one filled in the accent.
// A tap reports its segment (false for pickup, true for delivery), also when it is already chosen.
class PickupDeliveryToggle : public QWidget {
public:
    PickupDeliveryToggle(bool delivery, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    bool delivery() const { return _delivery; }
    // Shows another choice (the screen's state changed); reports nothing.
    void setDelivery(bool delivery);
    QAbstractButton* pickupSegment() const { return _pickup; }
    QAbstractButton* deliverySegment() const { return _deliveryButton; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _delivery;
    QAbstractButton* _pickup;
    QAbstractButton* _deliveryButton;
};

// The order forms' row of fields, deciding by its own width: from 560 pixels one row, children
// aligned at their tops and sharing the width by their weights (`flex`, 1 each when empty) with
// 16 pixels between them; below, one column of full-width children 12 pixels apart. A field that
// its share would cut (narrower than its minimum size) takes a line of its own under the others.
class OrderFormRow : public QLayout {
public:
    static constexpr int sideBySideWidth = 560;
    static constexpr int rowGap = 16;
    static constexpr int columnGap = 12;

    explicit OrderFormRow(QList<QWidget*> children, QList<int> flex = {},
                          int sideBySideFrom = sideBySideWidth, int gap = rowGap, QWidget* parent = nullptr);
    ~OrderFormRow() override;

    bool sideBySide(int width) const { return width >= _from; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QRect> _place(const QRect& area) const;
    // The widths of `items` side by side in `width`, by their weights.
    QList<int> _shares(const QList<int>& items, int width) const;
    int _weight(int index) const;

    QList<QLayoutItem*> _items;
    QList<int> _flex;
    int _from;
    int _gap;
};

// A widget holding an OrderFormRow of `children`.
QWidget* orderFormRow(QList<QWidget*> children, QList<int> flex = {},
                      int sideBySideFrom = OrderFormRow::sideBySideWidth, int gap = OrderFormRow::rowGap);

} // namespace kestrova
