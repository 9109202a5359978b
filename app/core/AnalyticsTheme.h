#pragma once

// The analytics overview's further theme tokens, besides AnalyticsColors in Theme.h; defined with
// the others in Theme.cpp. A header of their own, so that they do not rebuild every file that
// includes Theme.h.

#include <QColor>

namespace kestrova {

struct AnalyticsDeepColors {
    QColor champions;   // #4CAF50: the "champions" segment tile (tint, border, label)
    QColor loyal;       // #2196F3: the "loyal" segment tile
    QColor atRisk;      // #F44336: the "at risk" segment tile; a low-stock insight's quantity of 0 or less
    QColor hibernating; // #607D8B: the "hibernating" segment tile
    QColor classB;      // #FF8F00: the ABC card's class B tile
    QColor lowStock;    // #EF6C00: a low-stock insight's quantity above 0; the holidays' queued badge
    QColor track;       // #F1F3F6: the track under the desktop categories' bars
    QColor heatEmpty;   // #F1F2F6: a cell of the operations heatmap without orders or revenue
    bool operator==(const AnalyticsDeepColors&) const = default;
};

const AnalyticsDeepColors& analyticsDeepColors();

} // namespace kestrova
