#pragma once
// Colours of the settings tabs that the theme does not hold.
#include <QColor>

namespace kestrova {

struct SettingsColors {
    QColor danger; // #D32F2F: destructive actions of the settings tabs (delete the shop, delete a method)
};

const SettingsColors& settingsColors();

} // namespace kestrova
