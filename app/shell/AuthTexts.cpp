// Texts of the signed-out screens and the language dialog that the shared table lacks: key,
// Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Tooltips of icon buttons
    {u"auth_close", u"Закрыть", u"Yopish", u"Close"},
};
// clang-format on

const i18n::SectionTexts _reg("auth", _rows);

} // namespace

} // namespace kestrova
