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

// The customers and finance tabs' tokens.
struct AnalyticsTabColors {
    QColor cogsBox;       // #FEF3E2: the box behind the cost-of-goods tile's icon
    QColor cogsIcon;      // #DC6803: the cost-of-goods tile's icon
    QColor moneyOut;      // #FDB022: the money-out columns of the cash flow and their legend
    QColor cohortEmpty;   // #F2F5FB: a desktop cohort cell whose month is not known yet
    QColor cohortStrong;  // white: the text of a desktop cohort cell from 40 %
    QColor retention;     // #4CAF50: the fill of a phone retention cell, at its opacity
    QColor retentionText; // #1B5E20: the text of a phone retention cell above 0
    QColor retentionNone; // black at 26 %: the "-" of a phone retention cell of 0
    QColor segmentTrack;  // #F1F3F6: the track under the desktop segments' bars
    bool operator==(const AnalyticsTabColors&) const = default;
};

const AnalyticsTabColors& analyticsTabColors();

// The planning and products tabs' tokens.
struct AnalyticsPlanColors {
    QColor banner;     // #FEF0C7: the desktop planning's attention banner
    QColor bannerIcon; // #F79009: its icon
    QColor note;       // #F7F8FA: the box of the planning card's note
    QColor normal;     // #1976D2: the "normal" turnover bucket
    QColor fade;       // white: the end of the fade over a phone ABC class card's advice
    bool operator==(const AnalyticsPlanColors&) const = default;
};

const AnalyticsPlanColors& analyticsPlanColors();

} // namespace kestrova
