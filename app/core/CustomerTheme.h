#pragma once

// The customers section's theme tokens, defined with the others in Theme.cpp. A header of their own,
// so that the section's colours do not rebuild every file that includes Theme.h.

#include <QColor>

#include <array>

namespace kestrova {

struct CustomerColors {
    QColor tagFallback;   // #607D8B blue-grey: a tag badge whose colour text is missing or too short
    QColor tagUnreadable; // #9E9E9E: a tag badge whose colour digits are not hexadecimal; the editor's
                          // tag dot whenever the colour cannot be read
    QColor eventIcon;     // #FFA000 amber: the icon of a pending event in the editor
    // The colours a tag made in the customer editor takes one of, in the service's "#RRGGBB" form:
    // #6B7280, #EF4444, #F97316, #F59E0B, #EAB308, #84CC16, #22C55E, #14B8A6, #06B6D4, #3B82F6,
    // #6366F1, #8B5CF6, #A855F7, #EC4899, #F43F5E.
    std::array<QColor, 15> tagPalette;
    bool operator==(const CustomerColors&) const = default;
};

const CustomerColors& customerColors();

} // namespace kestrova
