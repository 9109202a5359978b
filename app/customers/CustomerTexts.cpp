// The words of the customer editor: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"edit_customer", u"Редактировать клиента", u"Mijozni tahrirlash", u"Edit customer"},
    {u"name_or_phone", u"Укажите имя или телефон", u"Ism yoki telefonni kiriting", u"Enter a name or a phone"},
    {u"cu_phone_taken", u"Клиент с таким телефоном уже есть", u"Bu telefon raqamli mijoz allaqachon bor",
     u"A customer with this phone already exists"},
    {u"cu_email_taken", u"Клиент с таким e-mail уже есть", u"Bu e-mail bilan mijoz allaqachon bor",
     u"A customer with this e-mail already exists"},
};
// clang-format on

const i18n::SectionTexts _reg("customers", _rows);

} // namespace

} // namespace kestrova
