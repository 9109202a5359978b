#pragma once

// Rounded white surfaces: dialogs, menus, sheets and cards.

#include "ui/Paint.h"

#include <QWidget>

namespace kestrova::ui {

// A white surface with rounded corners and a 1-pixel border, its children clipped to the shape. Over
// a modal barrier the modal's frame draws its shadow for `elevation`. Give it a layout for content.
class Surface : public QWidget {
public:
    Surface(const Radii& radii, int elevation, bool border = true, QWidget* parent = nullptr);
    const Radii& radii() const { return _radii; }
    int elevation() const { return _elevation; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Radii _radii;
    int _elevation;
};

// The theme's card: white, radius 12, a 1-pixel #E4E7EC border, no elevation, no margin.
class Card : public Surface {
public:
    explicit Card(QWidget* parent = nullptr);
};

} // namespace kestrova::ui
