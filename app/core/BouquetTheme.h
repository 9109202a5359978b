#pragma once

// The bouquet section's theme tokens, defined with the others in Theme.cpp. A header of their own,
// so that the section's colours do not rebuild every file that includes Theme.h.

#include <QColor>

namespace kestrova {

struct BouquetColors {
    QColor shortText;     // #D32F2F: the phone recipe card's subtitle of a stem short of stock, a
                          // negative margin on the phone, the bin buttons of the phone editor
    QColor goodPhone;     // #388E3C: a margin of 0 or more and the discounted price on the phone
    QColor goodPc;        // #12B76A: the same on the desktop editor
    QColor thumbBack;     // #F1F2F6: the tile of a stem without a picture
    QColor thumbIcon;     // #BDBDBD: the picture icon on that tile
    QColor deleteConfirm; // #D32F2F: the confirm button of the listing's deletion
    bool operator==(const BouquetColors&) const = default;
};

const BouquetColors& bouquetColors();

} // namespace kestrova
