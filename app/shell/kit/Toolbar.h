#pragma once

// The controls of a desktop section's toolbar: the search field, the drop-down button, and the
// filled and outlined toolbar buttons. Like the rest of the kit they hold only what they are given:
// the search text is reported through `onChanged`, a drop-down choice through `onSelected`, and the
// owner shows the new state by setting it (or building the control again).

#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>

class QLineEdit;

namespace kestrova {

// The toolbar's search field: one line, 44 high, the theme's field box (white, 1-pixel #E4E7EC,
// radius 8; 2 pixels of accent while focused), an 18-pixel search icon at the start.
//
// Box model: [12][icon 18][8][text, 14 px][12] across, [10][text 24][10] down.
class ToolbarSearch : public QWidget {
public:
    ToolbarSearch(const QString& hint, std::function<void(const QString&)> onChanged,
                  QWidget* parent = nullptr);

    QString text() const;
    QLineEdit* lineEdit() const { return _edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void _place();
    QLineEdit* _edit;
    std::function<void(const QString&)> _onChanged;
};

// One entry of a drop-down: the value handed back and the text shown for it.
using DropdownItem = std::pair<QVariant, QString>;

struct ToolbarDropdownOptions {
    char16_t icon = 0; // a 16-pixel glyph before the label; none unless given
    int width = 0;     // a fixed width with the chevron at the end; 0: as wide as the content
};

// The toolbar's drop-down button: 40 high, white, 1-pixel #E4E7EC, radius 8. A click opens a menu
// of `items` below it (48-pixel entries); choosing one calls `onSelected` with its value, closing the
// menu without a choice calls nothing. `label` is the text of the current choice, set by the owner.
//
// Box model: [12][icon 16][8][label, 14 px, cut with an ellipsis][8][chevron 16][12].
class ToolbarDropdown : public QAbstractButton {
public:
    ToolbarDropdown(const QString& label, QList<DropdownItem> items,
                    std::function<void(const QVariant&)> onSelected, ToolbarDropdownOptions options = {},
                    QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return text(); }
    void setItems(QList<DropdownItem> items);
    const QList<DropdownItem>& items() const { return _items; }
    void open(); // what a click does
    bool isOpen() const { return _open; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int _contentWidth() const;
    int _menuWidth() const;
    QList<DropdownItem> _items;
    std::function<void(const QVariant&)> _onSelected;
    ToolbarDropdownOptions _options;
    bool _open = false;
    bool _keyboardFocus = false;
};

// The toolbar's buttons: at least 44 high with 16 pixels either side of the content and an
// 18-pixel icon before the label. The primary one is the theme's filled button with a plus icon
// unless another is given; the outlined one has its text and 1-pixel outline in the accent and no
// icon unless one is given. Without `onPressed` the button is disabled.
ui::Button* toolbarPrimary(const QString& label, std::function<void()> onPressed,
                           char16_t icon = ui::icons::add);
ui::Button* toolbarOutlined(const QString& label, std::function<void()> onPressed, char16_t icon = 0);

} // namespace kestrova
