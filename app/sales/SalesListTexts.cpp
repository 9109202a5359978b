// The words of the sales list, the sale detail and its pages, and the desktop return page: key,
// Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _salesListTextRows[] = {
    // The sales list
    {u"recent_sales", u"Последние продажи", u"Soʻnggi sotuvlar", u"Recent sales"},
    {u"no_sales", u"Продаж пока нет", u"Hozircha sotuvlar yoʻq", u"No sales yet"},
    {u"dismiss", u"Убрать", u"Olib tashlash", u"Dismiss"},
    {u"search_sales", u"Поиск по номеру или клиенту", u"Raqam yoki mijoz boʻyicha qidirish", u"Search by number or customer"},
    {u"paid_plural", u"Оплаченные", u"Toʻlanganlar", u"Paid"},
    {u"returns", u"Возвраты", u"Qaytarishlar", u"Returns"},
    {u"col_receipt", u"Чек", u"Chek", u"Receipt"},
    {u"col_time", u"Время", u"Vaqt", u"Time"},
    {u"no_customer", u"Без клиента", u"Mijozsiz", u"No customer"},

    // The sale detail
    {u"sale", u"Продажа", u"Sotuv", u"Sale"},
    {u"print_receipt", u"Печать чека", u"Chekni chop etish", u"Print receipt"},
    {u"items", u"Товары", u"Tovarlar", u"Items"},
    {u"fully_returned", u"Возвращена полностью", u"Toʻliq qaytarilgan", u"Fully returned"},
    {u"v3_open_sale", u"Открыть продажу", u"Sotuvni ochish", u"Open sale"},
    {u"v3_print", u"Печать", u"Chop etish", u"Print"},
    {u"v3_return", u"Возврат", u"Qaytarish", u"Return"},
    {u"v3_sale_info", u"О продаже", u"Sotuv haqida", u"Sale details"},
    {u"v3_point_of_sale", u"Точка продаж", u"Savdo nuqtasi", u"Point of sale"},
    {u"v3_pay_method", u"Способ оплаты", u"Toʻlov usuli", u"Payment method"},
    {u"v3_history", u"История", u"Tarix", u"History"},
    {u"v3_ev_created", u"Продажа создана", u"Sotuv yaratildi", u"Sale created"},
    {u"v3_ev_paid", u"Оплачено", u"Toʻlandi", u"Paid"},

    // The desktop return page
    {u"v3r_title", u"Возврат по чеку {n}", u"{n}-chek boʻyicha qaytarish", u"Return on receipt {n}"},
    {u"v3r_sale_sum", u"Сумма продажи", u"Sotuv summasi", u"Sale total"},
    {u"v3r_sale_date", u"Дата продажи", u"Sotuv sanasi", u"Sale date"},
    {u"v3r_product", u"Товар", u"Tovar", u"Product"},
    {u"v3r_sum", u"Сумма", u"Summa", u"Amount"},
    {u"v3r_can_return", u"Можно вернуть: {n}", u"Qaytarish mumkin: {n}", u"Can return: {n}"},
    {u"v3r_reason", u"Причина возврата", u"Qaytarish sababi", u"Reason for return"},
    {u"v3r_restock", u"Товар вернётся на склад", u"Tovar omborga qaytadi", u"The goods go back to stock"},
    {u"v3r_method", u"Способ возврата денег", u"Pulni qaytarish usuli", u"Refund method"},
    {u"v3r_calc", u"Расчёт", u"Hisob-kitob", u"Calculation"},
    {u"v3r_original", u"Сумма чека", u"Chek summasi", u"Receipt total"},
    {u"v3r_returned_before", u"Возвращено ранее", u"Avval qaytarilgan", u"Returned before"},
    {u"v3r_left", u"Остаётся", u"Qoladi", u"Left"},
    {u"v3r_submit", u"Оформить возврат", u"Qaytarishni rasmiylashtirish", u"Make the return"},
};
// clang-format on

const i18n::SectionTexts _salesListTextsRegistration("sales_list", _salesListTextRows);

} // namespace

} // namespace kestrova
