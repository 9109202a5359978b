#include "shell/kit/Tone.h"

#include "core/Theme.h"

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

const KitColors& kitColors() {
    static const KitColors colors = [] {
        KitColors k;
        k.rowLine = QColor(0xF0, 0xF2, 0xF5);
        k.selectedOutline = theme().colors.accent;
        k.selectedOutline.setAlphaF(0.5);
        k.tones = {{
            {QColor(0xE7, 0xF7, 0xEE), QColor(0x02, 0x7A, 0x48)}, // success
            {QColor(0xFE, 0xF3, 0xE2), QColor(0xB5, 0x47, 0x08)}, // warning
            {QColor(0xFE, 0xEC, 0xEB), QColor(0xB4, 0x23, 0x18)}, // danger
            {QColor(0xEA, 0xF0, 0xFF), QColor(0x25, 0x63, 0xEB)}, // info
            {QColor(0xF1, 0xF3, 0xF6), QColor(0x66, 0x70, 0x85)}, // neutral
        }};
        k.thumbs = {{
            {QColor(0xFD, 0xEC, 0xEF), QColor(0xD9, 0x46, 0x6B)},
            {QColor(0xEA, 0xF0, 0xFF), QColor(0x25, 0x63, 0xEB)},
            {QColor(0xE8, 0xF7, 0xEF), QColor(0x12, 0xB7, 0x6A)},
            {QColor(0xFF, 0xF4, 0xE5), QColor(0xDC, 0x68, 0x03)},
            {QColor(0xF1, 0xEC, 0xFE), QColor(0x7A, 0x5A, 0xF8)},
            {QColor(0xE6, 0xF6, 0xF8), QColor(0x0E, 0x93, 0x84)},
        }};
        return k;
    }();
    return colors;
}

ToneColors toneColors(Tone tone) {
    const int i = int(tone);
    const auto& tones = kitColors().tones;
    return i >= 0 && i < int(tones.size()) ? tones[size_t(i)] : tones[size_t(Tone::neutral)];
}

} // namespace kestrova
