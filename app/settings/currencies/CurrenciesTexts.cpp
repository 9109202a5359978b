// The words of the shop currencies tab: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"currencies_empty", u"Валюты пока не добавлены", u"Valyutalar hali qoʻshilmagan", u"No currencies added yet"},
    {u"currencies_hint", u"Суммы в сумах показываются и в этих валютах, каждая своим цветом", u"Soʻmdagi summalar shu valyutalarda ham, har biri oʻz rangida koʻrsatiladi", u"Amounts in sum are shown in these currencies too, each in its own colour"},
    {u"currency_delete_q", u"Убрать эту валюту из списка магазина?", u"Bu valyutani doʻkon roʻyxatidan olib tashlaysizmi?", u"Remove this currency from the shop's list?"},
};
// clang-format on

const i18n::SectionTexts _reg("settings", _rows);

} // namespace

} // namespace kestrova
