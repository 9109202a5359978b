#pragma once
// Colours of the shell's notification and invitation views that the theme does not hold: the
// Material swatch shades of the notification looks and the blue of the invitation strips.
#include <QColor>

namespace kestrova {

struct ShellColors {
    QColor courierDoneBack;   // #C8E6C9 green 100: circle of "courier_delivered"
    QColor courierDoneIcon;   // #2E7D32 green 800
    QColor courierTakenBack;  // #C5CAE9 indigo 100: circle of "courier_accepted"
    QColor courierTakenIcon;  // #283593 indigo 800
    QColor amberBack;         // #FFECB3 amber 100: circle of "order_new" and of today's events
    QColor amberIcon;         // #FF8F00 amber 800
    QColor amberTile;         // #FFF8E1 amber 50: background of event tiles and invitation marks
    QColor amberDot;          // #FFC107 amber 500: the dot of event tiles
    QColor amberMark;         // #FFA000 amber 700: the icon of pending invitation rows
    QColor greyBack;          // #F5F5F5 grey 100: circle of other notification types
    QColor greyIcon;          // #424242 grey 800
    QColor unreadTile;        // #2563EB at 4 %: background of unread notification tiles
    QColor unreadDot;         // #2563EB: the dot of unread tiles
    QColor banner;            // #2563EB: invitation strips
    QColor bannerButton;      // white at 20 %: the accept button of invitation strips
    QColor onBanner;          // white: texts and icons on the strips
    QColor readyCheck;        // #388E3C: the check of a sent invitation
    QColor revoke;            // #D32F2F: the confirm button of a revocation
};

const ShellColors& shellColors();

} // namespace kestrova
