// The words of the customers section: key, Russian, Uzbek, English.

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
    {u"cu_today", u"Сегодня", u"Bugun", u"Today"},
    {u"cu_tomorrow", u"Завтра", u"Ertaga", u"Tomorrow"},
    {u"cu_in_days", u"Через {n} дн.", u"{n} kundan keyin", u"In {n} days"},
    {u"gender", u"Пол", u"Jinsi", u"Gender"},
    {u"gender_men", u"Мужской", u"Erkak", u"Male"},
    {u"gender_women", u"Женский", u"Ayol", u"Female"},
    {u"cu_gender_other", u"Другой", u"Boshqa", u"Other"},
    {u"cu_source_q", u"Откуда узнали о нас?", u"Biz haqimizda qayerdan bildingiz?", u"How did they find us?"},
    {u"clothing_size", u"Размер одежды", u"Kiyim oʻlchami", u"Clothing size"},
    {u"shoe_size", u"Размер обуви", u"Poyabzal oʻlchami", u"Shoe size"},
    {u"cu_new_tag", u"Новый тег", u"Yangi teg", u"New tag"},
    {u"personal_discount", u"Персональная скидка, %", u"Shaxsiy chegirma, %", u"Personal discount, %"},
    {u"cu_discount_hint", u"Применяется ко всем покупкам клиента", u"Mijozning barcha xaridlariga qoʻllaniladi",
     u"Applied to every purchase of the customer"},
    {u"discount_range", u"Скидка — целое число от 0 до 100", u"Chegirma 0 dan 100 gacha butun son boʻlishi kerak",
     u"The discount is a whole number from 0 to 100"},
    {u"events", u"События", u"Tadbirlar", u"Events"},
    {u"cu_new_event", u"Новое событие", u"Yangi tadbir", u"New event"},
    {u"cu_edit_event", u"Изменить событие", u"Tadbirni tahrirlash", u"Edit event"},
    {u"cu_event_title", u"Название", u"Nomi", u"Title"},
    {u"cu_event_title_hint", u"Например, годовщина свадьбы", u"Masalan, toʻy yilligi", u"For example, a wedding anniversary"},
};
// clang-format on

const i18n::SectionTexts _reg("customers", _rows);

} // namespace

} // namespace kestrova
