// The words of the suppliers tab, the supplier's act, its payments and the supplier editor: key,
// Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"we_owe", u"Мы должны", u"Bizning qarzimiz", u"We owe"},
    {u"pay_supplier", u"Оплатить поставщику", u"Yetkazib beruvchiga toʻlash", u"Pay supplier"},
    {u"purchase", u"Закупка", u"Xarid", u"Purchase"},
    {u"note", u"Примечание", u"Izoh", u"Note"},
    {u"amount_required", u"Введите сумму больше нуля", u"Noldan katta summani kiriting", u"Enter an amount above zero"},
    {u"cu_sp_payment_added", u"Оплата записана", u"Toʻlov yozildi", u"Payment recorded"},
    {u"cu_sp_payment_removed", u"Оплата удалена", u"Toʻlov oʻchirildi", u"Payment removed"},
    {u"cu_sp_payment_delete_q", u"Удалить оплату?", u"Toʻlov oʻchirilsinmi?", u"Remove this payment?"},
    {u"cu_sp_closing", u"Сальдо на конец", u"Yakuniy qoldiq", u"Closing balance"},
    {u"cu_sp_opening", u"Сальдо на начало", u"Boshlangʻich qoldiq", u"Opening balance"},
    {u"cu_sp_no_entries", u"За этот период движений нет", u"Bu davrda harakatlar yoʻq", u"No entries in this period"},
    {u"cu_sp_from_shift", u"из кассы", u"kassadan", u"from the till"},
    {u"cu_sp_balance", u"Остаток", u"Qoldiq", u"Balance"},
    {u"cu_sp_method", u"Способ оплаты", u"Toʻlov usuli", u"Payment method"},
    {u"cu_sp_from_till", u"Из кассы смены", u"Smena kassasidan", u"From the shift's till"},
    {u"cu_sp_from_till_hint", u"Наличные, взятые из открытой смены, уменьшат ожидаемую сумму в кассе", u"Ochiq smenadan olingan naqd pul kassadagi kutilgan summani kamaytiradi", u"Cash taken from an open shift lowers the cash expected in its till"},
    {u"cu_sp_not_from_till", u"Не из кассы", u"Kassadan emas", u"Not from the till"},
    {u"cu_sp_owe", u"На {date} мы должны {supplier} {amount}", u"{date} holatiga biz {supplier}ga {amount} qarzdormiz", u"On {date} we owe {supplier} {amount}"},
    {u"cu_sp_overpaid", u"На {date} {supplier} должен нам {amount}", u"{date} holatiga {supplier} bizga {amount} qarzdor", u"On {date} {supplier} owes us {amount}"},
    {u"cu_sp_settled", u"На {date} расчёты с {supplier} закрыты", u"{date} holatiga {supplier} bilan hisob-kitob yopilgan", u"On {date} we and {supplier} are settled"},
    {u"cu_sp_act", u"Акт сверки", u"Solishtirma dalolatnoma", u"Reconciliation statement"},
    {u"no_suppliers", u"Поставщиков пока нет", u"Hozircha yetkazib beruvchilar yoʻq", u"No suppliers yet"},
    {u"new_supplier", u"Новый поставщик", u"Yangi yetkazib beruvchi", u"New supplier"},
    {u"edit_supplier", u"Изменить поставщика", u"Yetkazib beruvchini tahrirlash", u"Edit supplier"},
    {u"sk_supplier_search", u"Поиск по имени или телефону", u"Ism yoki telefon boʻyicha qidirish", u"Search by name or phone"},
    {u"sk_filter", u"Фильтр", u"Filtr", u"Filter"},
    {u"sk_filter_debt", u"С долгом", u"Qarzi borlar", u"With debt"},
    {u"sk_supplier_btn", u"Поставщик", u"Yetkazib beruvchi", u"Supplier"},
    {u"sk_name", u"Название", u"Nomi", u"Name"},
    {u"sk_phone", u"Телефон", u"Telefon", u"Phone"},
    {u"sk_email", u"Эл. почта", u"E-pochta", u"E-mail"},
    {u"sk_address", u"Адрес", u"Manzil", u"Address"},
    {u"sk_notes", u"Заметки", u"Eslatmalar", u"Notes"},
    {u"sk_purchases", u"Закупки", u"Xaridlar", u"Purchases"},
    {u"sk_purchases_sum", u"Сумма закупок", u"Xaridlar summasi", u"Purchases total"},
    {u"sk_debt", u"Долг", u"Qarz", u"Debt"},
    {u"sk_overpaid", u"Переплата", u"Ortiqcha toʻlov", u"Overpaid"},
    {u"sk_suppliers_count", u"Поставщиков: {n}", u"Yetkazib beruvchilar: {n}", u"Suppliers: {n}"},
    {u"sk_act", u"Акт сверки", u"Solishtirma dalolatnoma", u"Statement"},
    {u"sk_data", u"Данные", u"Maʼlumotlar", u"Details"},
    {u"sk_recent_purchases", u"Последние закупки", u"Oxirgi xaridlar", u"Recent purchases"},
    {u"sk_number", u"Номер", u"Raqam", u"Number"},
    {u"sk_no_purchases", u"Закупок у поставщика нет", u"Bu yetkazib beruvchidan xaridlar yoʻq", u"No purchases from this supplier"},
    {u"sk_new_purchase", u"Новая закупка", u"Yangi xarid", u"New purchase"},
};
// clang-format on

const i18n::SectionTexts _reg("suppliers", _rows);

} // namespace

} // namespace kestrova
