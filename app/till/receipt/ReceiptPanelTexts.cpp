// The words of the till's receipt panel, its bouquet lines and the till screen's bottom bar: key,
// Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Till screen, narrow windows
    {u"v3p_cart", u"Корзина", u"Savat", u"Cart"},
    {u"v3p_open_receipt", u"Открыть чек", u"Chekni ochish", u"Open receipt"},
    {u"back", u"Назад", u"Orqaga", u"Back"},
    // Receipt panel
    {u"hold_short", u"Отложить", u"Kechiktirish", u"Hold"},
    {u"fl_group_empty", u"В группе пока нет товаров", u"Guruhda hali mahsulot yoʻq", u"No items in this group yet"},
    {u"fl_add_group", u"Добавить группу", u"Guruh qoʻshish", u"Add group"},
    {u"fl_item_unavailable", u"Товар больше не продаётся", u"Mahsulot endi sotilmaydi", u"Item no longer available"},
    {u"fl_group_active", u"активная", u"faol", u"active"},
    {u"fl_rename_group", u"Переименовать группу", u"Guruh nomini oʻzgartirish", u"Rename group"},
    {u"fl_duplicate_group", u"Дублировать группу", u"Guruhni nusxalash", u"Duplicate group"},
    {u"fl_delete_group", u"Удалить группу", u"Guruhni oʻchirish", u"Delete group"},
    {u"fl_duplicate_group_q", u"Создать копию группы «{label}» со всеми товарами?", u"«{label}» guruhining barcha mahsulotlari bilan nusxasi yaratilsinmi?", u"Make a copy of the group \"{label}\" with all its items?"},
    {u"fl_delete_group_q", u"Удалить группу «{label}» и её товары ({n})?", u"«{label}» guruhi va uning mahsulotlari ({n}) oʻchirilsinmi?", u"Delete the group \"{label}\" and its items ({n})?"},
    {u"fl_copy_suffix", u"копия", u"nusxa", u"copy"},
    {u"fl_price_base", u"Сумма до скидки", u"Chegirmagacha summa", u"Price before discount"},
    {u"fl_reset", u"Сбросить", u"Bekor qilish", u"Reset"},
    // Bouquet lines
    {u"composition", u"Состав", u"Tarkib", u"Composition"},
    {u"hide_composition", u"Скрыть состав", u"Tarkibni yashirish", u"Hide composition"},
    {u"add_flower", u"Добавить цветок", u"Gul qoʻshish", u"Add flower"},
};
// clang-format on

const i18n::SectionTexts _reg("till", _rows);

} // namespace

} // namespace kestrova
