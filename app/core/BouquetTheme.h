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

// The bouquets tab: the labels over a listing's picture, its language chips and the recipe
// table's difference.
struct BouquetTabColors {
    QColor outOfStockText;  // #D32F2F: the phone tile's "out of stock" label
    QColor outOfStockBack;  // #FFEBEE: behind it
    QColor offText;         // #667085: the phone tile's "off" label
    QColor offBack;         // #EEEEEE: behind it
    QColor queuedText;      // #EF6C00: the phone tile's "queued" label
    QColor queuedBack;      // #FFF3E0: behind it
    QColor langMissingBack; // #F7F8FB: a desktop card's chip of a language without a name
    QColor langMissingText; // #E4E7EC: its pale code
    QColor differenceUp;    // #027A48: a price at or above its stem cost in the recipe table
    QColor differenceDown;  // #B42318: a price below it
    bool operator==(const BouquetTabColors&) const = default;
};

const BouquetTabColors& bouquetTabColors();

} // namespace kestrova
