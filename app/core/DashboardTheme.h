#pragma once

// The dashboards section's theme tokens, defined with the others in Theme.cpp. A header of their
// own, so that the section's colours do not rebuild every file that includes Theme.h.

#include <QColor>

namespace kestrova {

// The home dashboard's figure tiles, sold-out strip and rows, and the AI reports and chat.
struct DashboardColors {
    QColor revenueTile;   // #3F51B5 indigo 500: the square behind the icon of today's revenue tile
    QColor doneTile;      // #4CAF50 green 500: the completed sales tile's square
    QColor averageTile;   // #2196F3 blue 500: the average sale tile's square
    QColor customersTile; // #9C27B0 purple 500: the customers tile's square
    QColor onTile;        // white: the icons on those squares
    QColor soldOutBack;   // #FFF8E1 amber 50: the sold-out strip's ground
    QColor soldOutBorder; // #FFE082 amber 200: its 1-pixel border
    QColor soldOutIcon;   // #FF8F00 amber 800: its warning icon
    QColor soldOutText;   // #FF6F00 amber 900: its count and the link to the stock tab
    QColor link;          // #2563EB: the sale number of a recent sale, the rank of a top product,
                          // a completed report's document icon
    QColor rankBack;      // #2563EB at 8 %: the circle behind a top product's rank
    QColor emptyIcon;     // black at 26 %: the icon of an empty panel
    QColor failed;        // #D32F2F: the alert icon of a failed report
    QColor userBubble;    // #2563EB: the shop's own question in the chat
    QColor onUserBubble;  // white: its text
    QColor answerBubble;  // white: the assistant's answer, and the report rows' ground
    QColor onSpinner;     // white: the spinner inside the busy report button
    QColor pcGrey;        // #F2F4F7: the desktop report page's answer bubbles and history row tiles
    QColor pcBlueLine;    // #C7D7FE: the border of the first suggested question on that page
    bool operator==(const DashboardColors&) const = default;
};

const DashboardColors& dashboardColors();

// The AI insight dialog and the desktop AI insights tab, besides the analytics colours they share.
struct AiInsightColors {
    QColor lowRow;       // #F44336: the tint of a purchase advice row with less than a week left
    QColor selectedCard; // #F5F8FF: the ground of the selected insight card
    QColor dangerBox;    // #F04438: the icon box of an urgent insight
    QColor onDangerBox;  // white: its icon
    bool operator==(const AiInsightColors&) const = default;
};

const AiInsightColors& aiInsightColors();

} // namespace kestrova
