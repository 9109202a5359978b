#pragma once

// The theme tokens of an order's AI-generated bouquets and their recipe editor, defined with the
// others in Theme.cpp.

#include <QColor>

namespace kestrova {

struct GeneratedBouquetColors {
    QColor panelBack;   // #FCE4EC pink 50: the panel of one generated bouquet
    QColor panelBorder; // #F8BBD0 pink 100: its border
    QColor mark;        // #D81B60 pink 600: the panel's title icon and the picture's placeholder icon
    QColor cardNote;    // #FFF8E1 amber 50: the box of the card text
    QColor assembled;   // #388E3C green 700: the line of an assembled bouquet
    QColor removeStem;  // #D32F2F red 700: the bin button of a line of the recipe editor
    QColor previewBack; // black at 0xE0: behind the zoomable picture
    bool operator==(const GeneratedBouquetColors&) const = default;
};

const GeneratedBouquetColors& generatedBouquetColors();

} // namespace kestrova
