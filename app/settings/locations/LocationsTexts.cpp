// The words of the locations tab and its editor: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"main_point", u"Основная", u"Asosiy", u"Main"},
    {u"new_location", u"Новая точка продаж", u"Yangi savdo nuqtasi", u"New location"},
    {u"address_short", u"Адрес", u"Manzil", u"Address"},
    {u"city", u"Город", u"Shahar", u"City"},
};
// clang-format on

const i18n::SectionTexts _reg("settings", _rows);

} // namespace

} // namespace kestrova
