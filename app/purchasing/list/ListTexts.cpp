// The words of the purchases tab: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"no_purchases", u"Закупок пока нет", u"Hozircha xaridlar yoʻq", u"No purchase orders yet"},
};
// clang-format on

const i18n::SectionTexts _reg("purchase-list", _rows);

} // namespace

} // namespace kestrova
