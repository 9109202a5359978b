// The words of the customers section: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"edit_customer", u"Редактировать клиента", u"Mijozni tahrirlash", u"Edit customer"},
    {u"cu_created", u"Клиент добавлен", u"Mijoz qoʻshildi", u"Customer added"},
    {u"name_or_phone", u"Укажите имя или телефон", u"Ism yoki telefonni kiriting", u"Enter a name or a phone"},
    {u"cu_phone_taken", u"Клиент с таким телефоном уже есть", u"Bu telefon raqamli mijoz allaqachon bor",
     u"A customer with this phone already exists"},
    {u"cu_record_loading", u"Загружаем карточку клиента…", u"Mijoz kartasi yuklanmoqda…", u"Loading the customer's record…"},
    {u"cu_fields_offline", u"Без сети теги, источник и поля клиента не изменить: они ещё не загружены",
     u"Internetsiz mijozning teglari, manbasi va maydonlarini oʻzgartirib boʻlmaydi: ular hali yuklanmagan",
     u"Tags, source and fields can't be changed offline: they haven't been loaded yet"},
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
    // The customer list, its birthdays and events, and the AI summary.
    {u"cu_tab_all", u"Все", u"Barchasi", u"All"},
    {u"cu_tab_birthdays", u"Дни рождения", u"Tugʻilgan kunlar", u"Birthdays"},
    {u"customer_search", u"Поиск по имени или телефону", u"Ism yoki telefon boʻyicha qidirish", u"Search by name or phone"},
    {u"no_customers", u"Клиентов пока нет", u"Hozircha mijozlar yoʻq", u"No customers yet"},
    {u"cu_no_birthdays", u"Ближайших дней рождения нет", u"Yaqin tugʻilgan kunlar yoʻq", u"No birthdays coming up"},
    {u"cu_no_events", u"Ближайших событий нет", u"Yaqin tadbirlar yoʻq", u"No events coming up"},
    {u"customer_btn", u"Клиент", u"Mijoz", u"Customer"},
    {u"loyalty_points", u"Баллы", u"Ballar", u"Points"},
    {u"last_visit", u"Последняя покупка", u"Oxirgi xarid", u"Last purchase"},
    {u"v3c_purchases", u"{n} покупок", u"{n} ta xarid", u"{n} purchases"},
    {u"col_last_purchase", u"Последняя покупка", u"Oxirgi xarid", u"Last purchase"},
    {u"col_purchases", u"Покупок", u"Xaridlar", u"Purchases"},
    {u"col_spent", u"Потрачено", u"Sarflangan", u"Spent"},
    {u"cu_ai", u"AI-анализ", u"AI tahlil", u"AI insights"},
    {u"cu_ai_title", u"AI-анализ клиентов", u"Mijozlar AI tahlili", u"AI insights on customers"},
    {u"cu_ai_offline", u"AI-анализ недоступен без интернета", u"AI tahlil internetsiz ishlamaydi",
     u"AI insights need an internet connection"},
    {u"cu_new_this_week", u"Новых за неделю", u"Shu hafta yangilar", u"New this week"},
    {u"cu_at_risk", u"Могут уйти", u"Ketib qolishi mumkin", u"At risk"},
    {u"visits", u"Покупок", u"Xaridlar", u"Visits"},
    // The customer card.
    {u"cu_edit", u"Изменить", u"Tahrirlash", u"Edit"},
    {u"v3_create_order", u"Создать заказ", u"Buyurtma yaratish", u"Create order"},
    {u"v3_regular", u"Постоянный", u"Doimiy", u"Regular"},
    {u"v3_purchases_n", u"Покупок", u"Xaridlar", u"Purchases"},
    {u"total_spent", u"Потрачено всего", u"Jami sarflangan", u"Total spent"},
    {u"cu_source", u"Источник", u"Manba", u"Source"},
    {u"v3_history_tab", u"История", u"Tarix", u"History"},
    {u"v3_data_tab", u"Данные", u"Maʼlumotlar", u"Details"},
    {u"v3_note", u"Заметка", u"Izoh", u"Note"},
    {u"cu_purchase_history", u"История покупок", u"Xaridlar tarixi", u"Purchase history"},
    {u"cu_no_purchases", u"Покупок пока нет", u"Hozircha xaridlar yoʻq", u"No purchases yet"},
    {u"cu_show_more", u"Показать ещё", u"Yana koʻrsatish", u"Show more"},
    {u"avg_check", u"Средний чек", u"Oʻrtacha chek", u"Average check"},
    {u"cu_member_since", u"Клиент с", u"Mijoz boʻlgan sana", u"Customer since"},
    {u"cu_st_completed", u"Завершена", u"Yakunlangan", u"Completed"},
    {u"cu_st_returned", u"Возврат", u"Qaytarilgan", u"Returned"},
    {u"cu_st_partial_return", u"Частичный возврат", u"Qisman qaytarilgan", u"Partly returned"},
    {u"cu_st_pending", u"В ожидании", u"Kutilmoqda", u"Pending"},
    {u"cu_st_draft", u"Черновик", u"Qoralama", u"Draft"},
    {u"cu_st_canceled", u"Отменена", u"Bekor qilingan", u"Cancelled"},
    {u"delete_customer_q", u"Удалить клиента?", u"Mijoz oʻchirilsinmi?", u"Delete the customer?"},
    {u"cu_delete_hint", u"История покупок останется, но карточка клиента будет удалена.",
     u"Xaridlar tarixi qoladi, mijoz kartasi esa oʻchiriladi.",
     u"The purchase history stays, but the customer's card is deleted."},
    {u"cu_events_hint", u"Добавьте даты, о которых стоит напомнить: годовщины, праздники",
     u"Eslatish kerak boʻlgan sanalarni qoʻshing: yilliklar, bayramlar",
     u"Add the dates worth a reminder: anniversaries, holidays"},
    {u"cu_event_added", u"Событие добавлено", u"Tadbir qoʻshildi", u"Event added"},
    {u"cu_event_saved", u"Событие сохранено", u"Tadbir saqlandi", u"Event saved"},
};
// clang-format on

const i18n::SectionTexts _reg("customers", _rows);

} // namespace

} // namespace kestrova
