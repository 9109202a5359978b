/*
 * Holds the settings tabs' own colours in one object, built on first use.
 */
#include "settings/SettingsColors.h"

namespace kestrova {

const SettingsColors& settingsColors() {
    static const SettingsColors c = [] {
        SettingsColors s;
        s.danger = QColor(0xD3, 0x2F, 0x2F);
        return s;
    }();
    return c;
}

} // namespace kestrova
