// The words of the till's customer row, its customer search and quick creation, and the shift
// bar: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Customer row and search
    {u"add_customer", u"Добавить клиента", u"Mijoz qoʻshish", u"Add customer"},
    {u"fl_personal_discount", u"Личная скидка", u"Shaxsiy chegirma", u"Personal discount"},
    {u"birthday", u"День рождения", u"Tugʻilgan kun", u"Birthday"},
    {u"fl_edit_customer", u"Изменить клиента", u"Mijozni tahrirlash", u"Edit customer"},
    {u"customer_search_hint", u"Имя или телефон", u"Ism yoki telefon", u"Name or phone"},
    {u"create", u"Создать", u"Yaratish", u"Create"},
    {u"new_customer", u"Новый клиент", u"Yangi mijoz", u"New customer"},
    // Shift bar
    {u"shift_closed", u"Смена не открыта. Откройте смену, чтобы начать продажи",
     u"Smena ochilmagan. Savdoni boshlash uchun smenani oching",
     u"No shift is open. Open a shift to start selling"},
    {u"open_shift", u"Открыть смену", u"Smenani ochish", u"Open shift"},
    {u"open_shift_hint", u"Сколько наличных в кассе сейчас?", u"Hozir kassada qancha naqd pul bor?",
     u"How much cash is in the drawer now?"},
};
// clang-format on

const i18n::SectionTexts _reg("till_customers", _rows);

} // namespace

} // namespace kestrova
