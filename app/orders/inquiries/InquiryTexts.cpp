// The words of the inquiries tab and of one inquiry: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _inquiryTextRows[] = {
    // Statuses ("inq_" + status) and outcomes ("outcome_" + outcome)
    {u"inq_new", u"Новая", u"Yangi", u"New"},
    {u"inq_in_progress", u"В работе", u"Ishda", u"In progress"},
    {u"inq_resolved", u"Закрыта", u"Yopilgan", u"Resolved"},
    {u"inq_spam", u"Спам", u"Spam", u"Spam"},
    {u"outcome_sold", u"Продажа", u"Sotildi", u"Sold"},
    {u"outcome_no_purchase", u"Без покупки", u"Xaridsiz", u"No purchase"},
    {u"outcome_other", u"Другое", u"Boshqa", u"Other"},
    {u"outcome", u"Итог", u"Natija", u"Outcome"},

    // The list
    {u"no_inquiries", u"Заявок нет", u"Soʻrovlar yoʻq", u"No inquiries"},
    {u"v3_channel", u"Канал", u"Kanal", u"Channel"},
    {u"col_message", u"Сообщение", u"Xabar", u"Message"},
    {u"v3_storefront", u"Витрина", u"Vitrina", u"Storefront"},

    // One inquiry
    {u"inquiry", u"Заявка", u"Soʻrov", u"Inquiry"},
    {u"mark_spam", u"Отметить как спам", u"Spam deb belgilash", u"Mark as spam"},
    {u"reopen", u"Открыть снова", u"Qayta ochish", u"Reopen"},
    {u"v3_requested_item", u"Запрошенный товар", u"Soʻralgan tovar", u"Requested item"},
    {u"v3_client_message", u"Сообщение клиента", u"Mijoz xabari", u"Client's message"},
    {u"v3_inquiry_history", u"История заявки", u"Soʻrov tarixi", u"Inquiry history"},
    {u"v3_received", u"Заявка получена", u"Soʻrov qabul qilindi", u"Inquiry received"},
    {u"st_note_delete", u"Удалить заметку", u"Izohni oʻchirish", u"Delete note"},
    {u"new_note", u"Новая заметка", u"Yangi izoh", u"New note"},
    {u"take_in_work", u"Взять в работу", u"Ishga olish", u"Take in work"},
    {u"resolve", u"Закрыть", u"Yopish", u"Resolve"},
};
// clang-format on

const i18n::SectionTexts _inquiryTextsRegistration("inquiries", _inquiryTextRows);

} // namespace

} // namespace kestrova
