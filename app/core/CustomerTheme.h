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
    QColor soonRow;       // #FFF8E1 amber 50: a birthday or event row of the list at most 7 days away
    QColor soonBadge;     // #FFB300 amber 600: the days badge of such a row (its text white)
    QColor laterBadge;    // #F1F2F6: the days badge of a row further away (its text #667085)
    QColor idleIcon;      // black at 26 %: the icon of a birthday or event row further away
    QColor danger;        // #D32F2F: the confirming button of a customer's deletion, the AI dialog's error
    bool operator==(const CustomerColors&) const = default;
};

const CustomerColors& customerColors();

} // namespace kestrova
