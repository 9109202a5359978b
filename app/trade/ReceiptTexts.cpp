// The words of the printed receipt and of the printer's failures: key, Russian, Uzbek, English.
// Receipt lines are 32 characters on 58 mm paper, so these stay short.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Receipt lines
    {u"date", u"Дата", u"Sana", u"Date"},
    {u"cashier", u"Кассир", u"Kassir", u"Cashier"},
    {u"customer", u"Клиент", u"Mijoz", u"Customer"},
    {u"subtotal", u"Подытог", u"Oraliq summa", u"Subtotal"},
    {u"discount", u"Скидка", u"Chegirma", u"Discount"},
    {u"change", u"Сдача", u"Qaytim", u"Change"},
    {u"returned", u"Возвращено", u"Qaytarildi", u"Returned"},
    {u"payment", u"Оплата", u"Toʻlov", u"Payment"},
    {u"thanks", u"Спасибо за покупку!", u"Xaridingiz uchun rahmat!", u"Thank you for your purchase!"},
    {u"non_fiscal", u"Не является фискальным чеком", u"Fiskal chek emas", u"Not a fiscal receipt"},

    // Receipt printer
    {u"no_printer", u"Принтер не настроен", u"Printer sozlanmagan", u"No printer set up"},
    {u"printer_error", u"Ошибка печати", u"Chop etishda xatolik", u"Printing failed"},
};
// clang-format on

const i18n::SectionTexts _reg("till", _rows);

} // namespace

} // namespace kestrova
