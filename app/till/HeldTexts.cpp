// The words of the showcase of bouquets and of parked receipts: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Showcase of bouquets
    {u"showcase", u"Витрина", u"Vitrina", u"Showcase"},
    {u"search_bouquet", u"Поиск букета", u"Guldasta qidirish", u"Search bouquets"},
    {u"in_cart", u"В чеке", u"Chekda", u"In cart"},
    {u"can_make", u"Можно собрать", u"Yigʻish mumkin", u"Can make"},
    {u"no_bouquets", u"Букетов пока нет", u"Hozircha guldastalar yoʻq", u"No bouquets yet"},
};
// clang-format on

const i18n::SectionTexts _reg("held", _rows);

} // namespace

} // namespace kestrova
