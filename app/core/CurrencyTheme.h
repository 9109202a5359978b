#pragma once

// The shop currencies' theme tokens, defined with the others in Theme.cpp. A header of their own,
// so that these colours do not rebuild every file that includes Theme.h.

#include <QColor>

#include <array>

namespace kestrova {

// The colours a shop may give a currency in the settings' currencies tab, in the colour dialog's
// order: red #ef4444, orange #f97316, yellow #eab308, green #22c55e, teal #14b8a6, blue #3b82f6,
// indigo #6366f1, purple #a855f7, pink #ec4899, grey #6b7280. The tab sends each as its
// lower-case "#rrggbb" text, which the service stores as the currency's colour.
struct CurrencyPaletteColors {
    std::array<QColor, 10> palette;
    bool operator==(const CurrencyPaletteColors&) const = default;
};

const CurrencyPaletteColors& currencyPaletteColors();

} // namespace kestrova
