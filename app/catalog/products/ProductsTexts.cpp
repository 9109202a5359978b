// The words of the products tab: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"all", u"Все", u"Barchasi", u"All"},
    {u"low_stock", u"Мало", u"Kam qolgan", u"Low stock"},
    {u"out_of_stock", u"Нет в наличии", u"Mavjud emas", u"Out of stock"},
    {u"fl_held_short", u"В резерве", u"Bandda", u"Held"},
    {u"fl_in_bouquets", u"В букетах", u"Guldastalarda", u"In bouquets"},
    {u"sk_category_is", u"Категория: {v}", u"Kategoriya: {v}", u"Category: {v}"},
    {u"sk_stock_is", u"Остаток: {v}", u"Qoldiq: {v}", u"Stock: {v}"},
    {u"sk_status_is", u"Статус: {v}", u"Holat: {v}", u"Status: {v}"},
    {u"sk_active", u"Активен", u"Faol", u"Active"},
    {u"sk_hidden", u"Скрыт", u"Yashirin", u"Hidden"},
    {u"product_btn", u"Товар", u"Mahsulot", u"Product"},
    {u"sk_products_count", u"Товаров: {n}", u"Mahsulotlar: {n}", u"Products: {n}"},
    {u"col_name", u"Название", u"Nomi", u"Name"},
    {u"sk_sku", u"Артикул", u"Artikul", u"SKU"},
    {u"col_category", u"Категория", u"Kategoriya", u"Category"},
    {u"col_price", u"Цена", u"Narx", u"Price"},
    {u"col_status", u"Статус", u"Holat", u"Status"},
    {u"sk_selected_n", u"Выбрано: {n}", u"Tanlangan: {n}", u"Selected: {n}"},
    {u"sk_show", u"Показать", u"Koʻrsatish", u"Show"},
    {u"sk_hide", u"Скрыть", u"Yashirish", u"Hide"},
};
// clang-format on

const i18n::SectionTexts _reg("products", _rows);

} // namespace

} // namespace kestrova
