/*
 * Fills the colour table once, on the first call, and hands out the same constant object for the
 * rest of the run, so callers may keep the reference.
 */
#include "shell/ShellColors.h"

namespace kestrova {

const ShellColors& shellColors() {
    static const ShellColors c = [] {
        ShellColors s;
        s.courierDoneBack = QColor(0xC8, 0xE6, 0xC9);
        s.courierDoneIcon = QColor(0x2E, 0x7D, 0x32);
        s.courierTakenBack = QColor(0xC5, 0xCA, 0xE9);
        s.courierTakenIcon = QColor(0x28, 0x35, 0x93);
        s.amberBack = QColor(0xFF, 0xEC, 0xB3);
        s.amberIcon = QColor(0xFF, 0x8F, 0x00);
        s.amberTile = QColor(0xFF, 0xF8, 0xE1);
        s.amberDot = QColor(0xFF, 0xC1, 0x07);
        s.amberMark = QColor(0xFF, 0xA0, 0x00);
        s.greyBack = QColor(0xF5, 0xF5, 0xF5);
        s.greyIcon = QColor(0x42, 0x42, 0x42);
        // The fourth number is alpha out of 255: 10 gives about 4 %, and the 51 of bannerButton
        // gives 20 %, so the background shows through both.
        s.unreadTile = QColor(0x25, 0x63, 0xEB, 10);
        s.unreadDot = QColor(0x25, 0x63, 0xEB);
        s.banner = QColor(0x25, 0x63, 0xEB);
        s.bannerButton = QColor(255, 255, 255, 51);
        s.onBanner = QColor(255, 255, 255);
        s.readyCheck = QColor(0x38, 0x8E, 0x3C);
        s.revoke = QColor(0xD3, 0x2F, 0x2F);
        return s;
    }();
    return c;
}

} // namespace kestrova
