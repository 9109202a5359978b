// The words of the ready bouquets: the page of one ready bouquet and the assembly form: key,
// Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _readyTextRows[] = {
    // Statuses
    {u"bq_available", u"В наличии", u"Mavjud", u"Available"},
    {u"bq_sold", u"Проданы", u"Sotilgan", u"Sold"},
    {u"bq_written_off", u"Списаны", u"Hisobdan chiqarilgan", u"Written off"},

    // The page of a ready bouquet
    {u"recipe", u"Состав", u"Tarkibi", u"Recipe"},
    {u"make_more", u"Собрать ещё", u"Yana yigʻish", u"Make more"},
    {u"change_price", u"Изменить цену", u"Narxni oʻzgartirish", u"Change the price"},
    {u"disassemble", u"Разобрать", u"Qismlarga ajratish", u"Take apart"},
    {u"disassemble_q", u"Разобрать букет и вернуть цветы на склад?", u"Guldasta ajratilib, gullar omborga qaytarilsinmi?", u"Take the bouquet apart and put the stems back in stock?"},
    {u"write_off_bouquet", u"Списать букет", u"Guldastani hisobdan chiqarish", u"Write the bouquet off"},
    {u"copies", u"Количество", u"Soni", u"Copies"},
    {u"bq_price_whole", u"Укажите цену целым числом", u"Narxni butun son bilan kiriting", u"Give the price as a whole number"},
    {u"bq3_rename", u"Переименовать", u"Nomini oʻzgartirish", u"Rename"},
    {u"bq3_sale_price", u"Цена продажи", u"Sotuv narxi", u"Sale price"},
    {u"bq3_in_stock", u"На складе", u"Omborda", u"In stock"},
    {u"bq3_made", u"Собран", u"Yigʻilgan", u"Made"},
    {u"bq3_materials", u"Материалы", u"Materiallar", u"Materials"},
    {u"bq3_quantity", u"Количество", u"Miqdori", u"Quantity"},
    {u"bq3_difference", u"Разница", u"Farq", u"Difference"},
    {u"bq3_qty_to_make", u"Сколько собрать", u"Nechta yigʻish", u"How many to make"},
    {u"assemble", u"Собрать", u"Yigʻish", u"Assemble"},

    // The assembly form
    {u"new_bouquet", u"Новый букет", u"Yangi guldasta", u"New bouquet"},
    {u"stems_sum", u"Стоимость цветов", u"Gullar narxi", u"Cost of the stems"},
    {u"bouquet_fill", u"Добавьте цветы, укажите цену и количество", u"Gullarni qoʻshing, narx va sonini kiriting", u"Add the stems and give a price and the copies"},
};
// clang-format on

const i18n::SectionTexts _readyTextsRegistration("bouquets_ready", _readyTextRows);

} // namespace

} // namespace kestrova
