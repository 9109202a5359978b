#pragma once

// The colour roles of status marks, and the kit's own colour tokens: the measures and colours that
// every desktop table, card, pill and thumbnail repeats, so that sections never style their own.

#include <QColor>
#include <QString>

#include <array>

namespace kestrova {

// The colour role of a status mark. Sections map their statuses onto tones (a delivered order is a
// success, a cancelled one a danger); the kit maps tones onto colours.
enum class Tone { success, warning, danger, info, neutral };

// "Tone." followed by the value's name ("Tone.success").
QString toneName(Tone tone);

struct ToneColors {
    QColor background;
    QColor foreground;
};
ToneColors toneColors(Tone tone);

// The kit's tokens that the theme does not hold. The rest (accent, text, secondary text, border,
// selected background, table heading, surface) are the theme's own and read from `theme().colors`.
struct KitColors {
    QColor rowLine;         // #F0F2F5: the 1-pixel line between table rows (desktop and mini tables)
    QColor selectedOutline; // #2563EB at 50 %: the outline around a selected table row
    std::array<ToneColors, 5> tones; // by Tone: pill backgrounds and foregrounds
    // Fallback tiles of product thumbnails: background and letter, picked from the name.
    std::array<ToneColors, 6> thumbs;
};
const KitColors& kitColors();

} // namespace kestrova
