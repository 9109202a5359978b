// The words of the sales section: sale statuses and payment labels, the return, exchange and undo
// screens: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _salesTextRows[] = {
    // Sale statuses
    {u"home_st_completed", u"Завершена", u"Yakunlangan", u"Completed"},
    {u"home_st_returned", u"Возвращена", u"Qaytarilgan", u"Returned"},
    {u"home_st_partial_return", u"Частичный возврат", u"Qisman qaytarilgan", u"Partly returned"},
    {u"home_st_canceled", u"Отменена", u"Bekor qilingan", u"Cancelled"},
    {u"home_st_draft", u"Черновик", u"Qoralama", u"Draft"},
    {u"home_st_pending", u"В обработке", u"Jarayonda", u"Pending"},

    // How a sale was paid
    {u"pm_mixed", u"Смешанная", u"Aralash", u"Mixed"},
    {u"pm_cash", u"Наличные", u"Naqd", u"Cash"},
    {u"pm_card", u"Карта", u"Karta", u"Card"},
    {u"pm_transfer", u"Перевод", u"Oʻtkazma", u"Transfer"},

    // The return dialog
    {u"return_goods", u"Возврат товара", u"Tovarni qaytarish", u"Return goods"},
    {u"return_reason", u"Причина возврата", u"Qaytarish sababi", u"Reason for return"},
    {u"reason_not_satisfied", u"Не подошёл товар", u"Tovar mos kelmadi", u"Not satisfied"},
    {u"reason_defective", u"Брак", u"Nuqsonli", u"Defective"},
    {u"reason_wrong_item", u"Не тот товар", u"Notoʻgʻri tovar", u"Wrong item"},
    {u"reason_other", u"Другое", u"Boshqa", u"Other"},
    {u"refund_method", u"Способ возврата денег", u"Pulni qaytarish usuli", u"Refund method"},
    {u"refund_total", u"К возврату", u"Qaytariladi", u"Refund total"},
    {u"return_done", u"Возврат оформлен", u"Qaytarish rasmiylashtirildi", u"Return recorded"},
    {u"return_needs_network", u"Нет связи с сервером. Попробуйте ещё раз", u"Server bilan aloqa yoʻq. Qayta urinib koʻring", u"No connection to the server. Try again"},

    // The exchange
    {u"exchange", u"Обмен", u"Almashtirish", u"Exchange"},
    {u"exchange_back", u"Возвращает", u"Qaytaradi", u"Given back"},
    {u"exchange_new", u"Берёт взамен", u"Evaziga oladi", u"Taken instead"},
    {u"exchange_pay_method", u"Способ доплаты", u"Qoʻshimcha toʻlov usuli", u"Payment method"},
    {u"exchange_even", u"Равноценный обмен", u"Teng qiymatli almashtirish", u"Even exchange"},
    {u"exchange_to_pay", u"Доплата", u"Qoʻshimcha toʻlov", u"To pay"},
    {u"exchange_to_refund", u"К возврату", u"Qaytariladi", u"To refund"},
    {u"exchange_done", u"Обмен оформлен", u"Almashtirish rasmiylashtirildi", u"Exchange recorded"},

    // Undoing returns
    {u"undo_return", u"Отменить возврат", u"Qaytarishni bekor qilish", u"Undo return"},
    {u"undo_return_hint", u"Сколько возвращённых единиц вернуть в продажу", u"Qaytarilgan birliklardan nechtasi sotuvga qaytsin", u"How many of the returned pieces go back to the sale"},
    {u"undo_return_done", u"Возврат отменён", u"Qaytarish bekor qilindi", u"Return undone"},
};
// clang-format on

const i18n::SectionTexts _salesTextsRegistration("sales", _salesTextRows);

} // namespace

} // namespace kestrova
