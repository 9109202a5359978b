// The words of the till's catalog pane and of the stem search page: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Catalog pane
    {u"categories", u"Категории", u"Kategoriyalar", u"Categories"},
    {u"all_products", u"Все товары", u"Barcha mahsulotlar", u"All products"},
    {u"not_found", u"Не найдено", u"Topilmadi", u"Not found"},
    {u"no_products", u"Товаров пока нет", u"Hozircha mahsulotlar yoʻq", u"No products yet"},
    {u"catalog_loading", u"Загружаем товары…", u"Mahsulotlar yuklanmoqda…", u"Loading the products…"},
    {u"available", u"Доступно", u"Mavjud", u"Available"},
    {u"v3_left", u"Осталось", u"Qoldi", u"Left"},
    {u"reserve", u"Резерв", u"Band", u"Reserved"},
    {u"v3_grid", u"Плитка", u"Plitka", u"Grid"},
    {u"v3_list", u"Список", u"Roʻyxat", u"List"},
    {u"build_bouquet", u"Собрать букет", u"Guldasta yigʻish", u"Build a bouquet"},

    // Stem search page
    {u"stock", u"Остаток", u"Qoldiq", u"Stock"},
};
// clang-format on

const i18n::SectionTexts _reg("till-catalog", _rows);

} // namespace

} // namespace kestrova
