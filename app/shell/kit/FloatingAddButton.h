#pragma once

// The floating add button of the phone lists: a 56-pixel accent square with rounded corners and a
// white glyph (a plus unless told otherwise), darker while hovered and while pressed.

#include "ui/controls/Icons.h"

#include <QAbstractButton>

namespace kestrova {

class FloatingAddButton : public QAbstractButton {
public:
    static constexpr int size = 56;
    static constexpr int margin = 16; // in from the corner it stands in

    // Puts `button` `margin` pixels in from the bottom-end corner of the widget it lies on, the end
    // following that widget's layout direction.
    static void place(QWidget* button);

    explicit FloatingAddButton(const QString& objectName, const QString& toolTip = {},
                               char16_t glyph = ui::icons::add, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    char16_t _glyph;
};

} // namespace kestrova
