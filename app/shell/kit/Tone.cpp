/*
 * Gives a tone its printable name and its colours, with neutral as the fallback in both.
 */
#include "shell/kit/Tone.h"

namespace kestrova {

QString toneName(Tone tone) {
    switch (tone) {
    case Tone::success:
        return QStringLiteral("Tone.success");
    case Tone::warning:
        return QStringLiteral("Tone.warning");
    case Tone::danger:
        return QStringLiteral("Tone.danger");
    case Tone::info:
        return QStringLiteral("Tone.info");
    case Tone::neutral:
        return QStringLiteral("Tone.neutral");
    }
    return QStringLiteral("Tone.neutral");
}

ToneColors toneColors(Tone tone) {
    const int i = int(tone);
    const auto& tones = kitColors().tones;
    // The enum's value is the index into the table, so both must keep the same order, success 0 to
    // neutral 4.
    return i >= 0 && i < int(tones.size()) ? tones[size_t(i)] : tones[size_t(Tone::neutral)];
}

} // namespace kestrova
