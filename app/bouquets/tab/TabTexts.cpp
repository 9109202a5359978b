// The words of the bouquets tab: the phone chips and listing tiles, the desktop tabs, tables and
// cards: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _tabTextRows[] = {
    // On phones
    {u"fl_recipes", u"Букеты", u"Guldastalar", u"Bouquets"},
    {u"fl_listing_search", u"Название или цветок", u"Nomi yoki gul", u"Name or flower"},
    {u"fl_out_of_stock", u"Нет в наличии", u"Mavjud emas", u"Out of stock"},
    {u"fl_listing_off", u"Выключен", u"Oʻchirilgan", u"Off"},

    // On desktops
    {u"bq3_search", u"Поиск по названию или цветку", u"Nomi yoki gul boʻyicha qidirish", u"Search by name or flower"},
    {u"bq3_assemble_btn", u"Собрать букет", u"Guldasta yigʻish", u"Assemble a bouquet"},
    {u"bq3_listing_btn", u"Новый букет", u"Yangi guldasta", u"New bouquet"},
    {u"bq3_ready", u"Готовые", u"Tayyor", u"Ready"},
    {u"bq3_recipes", u"Рецепты", u"Retseptlar", u"Recipes"},
    {u"bq3_listings", u"Витрина", u"Vitrina", u"Storefront"},
    {u"bq3_status_is", u"Статус: {v}", u"Holati: {v}", u"Status: {v}"},
    {u"bq3_count", u"Всего: {n}", u"Jami: {n}", u"Total: {n}"},
    {u"bq3_bouquet_col", u"Букет", u"Guldasta", u"Bouquet"},
    {u"bq3_published", u"На витрине", u"Vitrinada", u"On the storefront"},
    {u"bq3_unpublished", u"Скрыт с витрины", u"Vitrinada yoʻq", u"Not on the storefront"},
    {u"bq3_photos", u"Фото: {n}", u"Rasmlar: {n}", u"Photos: {n}"},
    {u"bq3_lang_missing", u"Нет названия на языке {lang}", u"{lang} tilida nomi yoʻq", u"No name in {lang}"},
};
// clang-format on

const i18n::SectionTexts _tabTextsRegistration("bouquets_tab", _tabTextRows);

} // namespace

} // namespace kestrova
