// The words of the bouquet views under order and sale lines: the generated bouquets of an order and
// the editor of their recipes: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _generatedTextRows[] = {
    // The generated bouquets of an order
    {u"fl_ai_recipe", u"AI-рецепт букета", u"AI guldasta retsepti", u"AI bouquet recipe"},
    {u"fl_gb_generated", u"Предложен", u"Taklif qilingan", u"Proposed"},
    {u"fl_gb_ordered", u"Заказан", u"Buyurtma qilingan", u"Ordered"},
    {u"fl_gb_assembled", u"Собран", u"Yigʻilgan", u"Assembled"},
    {u"fl_assembled_ok", u"Букет собран, стебли списаны со склада", u"Guldasta yigʻildi, poyalar ombordan chiqarildi", u"Bouquet assembled, its stems taken from stock"},
    {u"fl_budget", u"Бюджет", u"Byudjet", u"Budget"},
    {u"fl_florist_note", u"Флористу", u"Floristga", u"For the florist"},
    {u"fl_edit_composition", u"Изменить состав", u"Tarkibni oʻzgartirish", u"Edit the stems"},

    // The editor of a generated recipe
    {u"fl_reset_to_cost", u"Цена по себестоимости", u"Tannarx boʻyicha narx", u"Price at cost"},
    {u"fl_image_cleared", u"Сохранено. Состав изменился, поэтому фото букета удалено", u"Saqlandi. Tarkib oʻzgargani uchun guldasta rasmi oʻchirildi", u"Saved. The stems changed, so the bouquet's picture was removed"},
};
// clang-format on

const i18n::SectionTexts _generatedTextsRegistration("bouquets_generated", _generatedTextRows);

} // namespace

} // namespace kestrova
