#pragma once

// The colour roles of status marks. The kit's own colours (`kitColors()`) are theme tokens.

#include "core/Theme.h"

#include <QString>

namespace kestrova {

// The colour role of a status mark. Sections map their statuses onto tones (a delivered order is a
// success, a cancelled one a danger); the kit maps tones onto colours.
enum class Tone { success, warning, danger, info, neutral };

// "Tone." followed by the value's name ("Tone.success").
QString toneName(Tone tone);

using ToneColors = ColorPair;
ToneColors toneColors(Tone tone);

} // namespace kestrova
