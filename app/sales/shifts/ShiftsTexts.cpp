// The words of the shifts tab, the shift screen, the desktop shifts page and the money dialog:
// key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _shiftsTextRows[] = {
    // The shift list
    {u"shift_open", u"Открыта", u"Ochiq", u"Open"},
    {u"no_shifts", u"Смен пока нет", u"Hozircha smenalar yoʻq", u"No shifts yet"},

    // The shift screen
    {u"shift", u"Смена", u"Smena", u"Shift"},
    {u"opened", u"Открыта", u"Ochilgan", u"Opened"},
    {u"closed", u"Закрыта", u"Yopilgan", u"Closed"},
    {u"opening_cash", u"Наличные на начало", u"Boshlangʻich naqd pul", u"Opening cash"},
    {u"cash_sales", u"Продажи наличными", u"Naqd savdolar", u"Cash sales"},
    {u"supplier_payments", u"Оплаты поставщикам", u"Yetkazib beruvchilarga toʻlovlar", u"Supplier payments"},
    {u"expected_cash", u"Ожидается в кассе", u"Kassada kutilmoqda", u"Expected cash"},
    {u"counted_cash", u"Посчитано в кассе", u"Kassada sanalgan", u"Counted cash"},
    {u"difference", u"Разница", u"Farq", u"Difference"},
    {u"st_shift_orders", u"Продаж", u"Sotuvlar soni", u"Sales"},
    {u"st_shift_noncash", u"Безналичные", u"Naqdsiz", u"Non-cash"},
    {u"st_shift_opened_by", u"Открыл", u"Ochgan", u"Opened by"},
    {u"st_shift_closed_by", u"Закрыл", u"Yopgan", u"Closed by"},
    {u"st_shift_exact", u"без расхождений", u"farqsiz", u"exact"},
    {u"st_shift_expense", u"Выдача из кассы", u"Kassadan berish", u"Cash out"},
    {u"st_shift_close", u"Закрыть смену", u"Smenani yopish", u"Close shift"},
    {u"st_shift_sales", u"Продажи", u"Sotuvlar", u"Sales"},
    {u"st_shift_cash", u"наличными", u"naqd", u"cash"},
    {u"st_shift_expenses", u"Выдачи из кассы", u"Kassadan chiqimlar", u"Cash-outs"},
    {u"st_none_yet", u"Пока нет", u"Hozircha yoʻq", u"None yet"},
    {u"st_amount", u"Сумма", u"Summa", u"Amount"},
    {u"st_shift_expense_cat", u"Категория", u"Turkum", u"Category"},
    {u"st_shift_closed", u"Смена закрыта", u"Smena yopildi", u"Shift closed"},
    {u"st_queued", u"Сохранено, отправится при появлении сети", u"Saqlandi, tarmoq paydo boʻlganda yuboriladi", u"Saved; it will be sent once online"},
    {u"st_shift_expense_done", u"Выдача записана", u"Chiqim yozildi", u"Cash-out recorded"},

    // The desktop shifts page
    {u"sk_shifts", u"Смены", u"Smenalar", u"Shifts"},
    {u"sk_shift_n", u"Смена №{n}", u"{n}-smena", u"Shift #{n}"},
    {u"sk_opened_at", u"Открыта {t}", u"Ochilgan: {t}", u"Opened {t}"},
    {u"sk_cashier_is", u"Кассир: {n}", u"Kassir: {n}", u"Cashier: {n}"},
    {u"sk_opening_cash", u"Начальная касса", u"Boshlangʻich kassa", u"Opening cash"},
    {u"sk_shift_sales", u"Продажи за смену", u"Smenadagi savdo", u"Shift sales"},
    {u"sk_cash_out", u"Изъято", u"Olingan", u"Taken out"},
    {u"sk_expected_cash", u"Ожидается в кассе", u"Kassada boʻlishi kerak", u"Expected in the drawer"},
    {u"sk_by_method", u"По способам оплаты", u"Toʻlov usullari boʻyicha", u"By payment method"},
    {u"sk_cash", u"Наличные", u"Naqd", u"Cash"},
    {u"sk_noncash", u"Безналичные", u"Naqdsiz", u"Non-cash"},
    {u"sk_take_out", u"Изъять из кассы", u"Kassadan olish", u"Take out cash"},
    {u"sk_close_shift", u"Закрыть смену", u"Smenani yopish", u"Close the shift"},
    {u"sk_no_open_shift", u"Нет открытой смены", u"Ochiq smena yoʻq", u"No open shift"},
    {u"sk_shift_history", u"История смен", u"Smenalar tarixi", u"Shift history"},
    {u"sk_period", u"Период", u"Davr", u"Period"},
    {u"sk_counted_cash", u"В кассе", u"Kassada", u"In the drawer"},
    {u"sk_open", u"Открыта", u"Ochiq", u"Open"},
    {u"sk_closed", u"Закрыта", u"Yopilgan", u"Closed"},
    {u"sk_shift_expenses", u"Изъятия за смену", u"Smenadagi chiqimlar", u"Cash taken out in this shift"},
    {u"col_date", u"Дата", u"Sana", u"Date"},
    {u"sk_category", u"Категория", u"Turkum", u"Category"},
    {u"sk_amount", u"Сумма", u"Summa", u"Amount"},

    // The money dialog
    {u"shift_amount_digits", u"Введите целую сумму цифрами, без точек и запятых", u"Butun summani raqamlar bilan, nuqta va vergulsiz kiriting", u"Enter a whole amount in digits, without points or commas"},
    {u"shift_amount_too_large", u"Слишком большая сумма", u"Summa juda katta", u"The amount is too large"},
};
// clang-format on

const i18n::SectionTexts _shiftsTextsRegistration("shifts", _shiftsTextRows);

} // namespace

} // namespace kestrova
