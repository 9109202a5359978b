// The words of the purchase orders and their form: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"new_purchase", u"Новая закупка", u"Yangi xarid", u"New purchase"},
    {u"supplier", u"Поставщик", u"Yetkazib beruvchi", u"Supplier"},
    {u"cu_po_currency", u"Валюта", u"Valyuta", u"Currency"},
    {u"cu_po_rate", u"Курс", u"Kurs", u"Rate"},
    {u"cu_rate_required", u"Укажите курс валюты больше нуля", u"Valyuta kursini noldan katta qilib kiriting", u"Enter an exchange rate above zero"},
    {u"search_currency", u"Поиск валюты", u"Valyutani qidirish", u"Search currency"},
    {u"new_product_name", u"Название нового товара", u"Yangi mahsulot nomi", u"New product name"},
    {u"new_product_line", u"Новый товар", u"Yangi mahsulot", u"New product"},
    {u"extra_cost_label", u"Доп. расход", u"Qoʻshimcha xarajat", u"Extra cost"},
    {u"extra_cost_mode", u"Как распределить", u"Qanday taqsimlash", u"How to spread"},
    {u"extra_by_quantity", u"По количеству", u"Miqdor boʻyicha", u"By quantity"},
    {u"extra_by_value", u"По стоимости", u"Qiymat boʻyicha", u"By value"},
    {u"extra_cost_add", u"Добавить расход", u"Xarajat qoʻshish", u"Add extra cost"},
    {u"extra_costs", u"Доп. расходы", u"Qoʻshimcha xarajatlar", u"Extra costs"},
    {u"expected_date", u"Ожидаемая дата", u"Kutilayotgan sana", u"Expected date"},
    {u"save_draft", u"Сохранить черновик", u"Qoralamani saqlash", u"Save draft"},
    {u"receive_goods", u"Принять товар", u"Tovarni qabul qilish", u"Receive goods"},
    {u"po_qty_whole", u"Введите целое число", u"Butun son kiriting", u"Enter a whole number"},
    {u"po_price_bad", u"Введите сумму, например 1200 или 1.20", u"Summani kiriting, masalan 1200 yoki 1.20", u"Enter an amount such as 1200 or 1.20"},
    {u"po_fix_fields", u"Исправьте отмеченные поля", u"Belgilangan maydonlarni tuzating", u"Correct the marked fields"},
    {u"po_draft", u"Черновик", u"Qoralama", u"Draft"},
    {u"po_sent", u"Отправлен", u"Yuborilgan", u"Sent"},
    {u"po_partial", u"Частично принят", u"Qisman qabul qilingan", u"Partly received"},
    {u"po_received", u"Принят", u"Qabul qilingan", u"Received"},
    {u"po_canceled", u"Отменён", u"Bekor qilingan", u"Cancelled"},
    {u"po_queued", u"Ждёт отправки", u"Yuborilishi kutilmoqda", u"Waiting to be sent"},
    {u"po_saved_as_is", u"Заказ сохранён, но товар не принят. «Принять товар» примет заказ таким, каким он сохранён: здесь его уже не изменить.", u"Buyurtma saqlandi, lekin tovar qabul qilinmadi. «Tovarni qabul qilish» buyurtmani saqlangan holida qabul qiladi: uni bu yerda endi oʻzgartirib boʻlmaydi.", u"The order is saved, but its goods are not received. “Receive goods” receives the order as it was saved: it can no longer be changed here."},
    {u"po_waiting_for", u"Ждёт отправки: {actions}", u"Yuborilishi kutilmoqda: {actions}", u"Waiting to be sent: {actions}"},
    {u"cancel_po", u"Отменить", u"Bekor qilish", u"Cancel"},
    {u"unpost", u"Отменить проведение", u"Oʻtkazishni bekor qilish", u"Unpost"},
};
// clang-format on

const i18n::SectionTexts _reg("purchasing", _rows);

} // namespace

} // namespace kestrova
