// The words of the orders section: statuses, payment states, the orders tab, the order form and
// the date picker it opens: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _orderTextRows[] = {
    // Order statuses ("order_status_" + status) and payment states
    {u"order_status_pending", u"Новый", u"Yangi", u"New"},
    {u"order_status_confirmed", u"Подтверждён", u"Tasdiqlangan", u"Confirmed"},
    {u"order_status_in_delivery", u"В доставке", u"Yetkazilmoqda", u"Out for delivery"},
    {u"order_status_delivered", u"Доставлен", u"Yetkazildi", u"Delivered"},
    {u"order_status_cancelled", u"Отменён", u"Bekor qilingan", u"Cancelled"},
    {u"order_status_draft", u"Черновик", u"Qoralama", u"Draft"},
    {u"order_status_returned", u"Возвращён", u"Qaytarilgan", u"Returned"},
    {u"pay_status_paid", u"Оплачен", u"Toʻlangan", u"Paid"},
    {u"pay_status_partial", u"Оплачен частично", u"Qisman toʻlangan", u"Partly paid"},
    {u"pay_status_unpaid", u"Не оплачен", u"Toʻlanmagan", u"Not paid"},
    {u"orders_paid", u"Оплачен", u"Toʻlangan", u"Paid"},
    {u"orders_advance", u"Аванс", u"Avans", u"Advance"},
    {u"orders_unpaid", u"Не оплачен", u"Toʻlanmagan", u"Not paid"},

    // The orders tab
    {u"orders_open", u"Активные", u"Faol", u"Open"},
    {u"orders_view_list", u"Список", u"Roʻyxat", u"List"},
    {u"orders_view_calendar", u"Календарь", u"Taqvim", u"Calendar"},
    {u"orders_view_kanban", u"Доска", u"Doska", u"Board"},
    {u"search_orders", u"Поиск по номеру, имени или телефону", u"Raqam, ism yoki telefon boʻyicha qidirish",
     u"Search by number, name or phone"},
    {u"col_order_no", u"№ заказа", u"Buyurtma №", u"Order no."},
    {u"col_when", u"Когда", u"Qachon", u"When"},
    {u"col_delivery", u"Доставка", u"Yetkazish", u"Delivery"},

    // Day and month names of the order views
    {u"v3_months", u"января,февраля,марта,апреля,мая,июня,июля,августа,сентября,октября,ноября,декабря",
     u"yanvar,fevral,mart,aprel,may,iyun,iyul,avgust,sentabr,oktabr,noyabr,dekabr",
     u"January,February,March,April,May,June,July,August,September,October,November,December"},
    {u"weekdays", u"Понедельник,Вторник,Среда,Четверг,Пятница,Суббота,Воскресенье",
     u"Dushanba,Seshanba,Chorshanba,Payshanba,Juma,Shanba,Yakshanba",
     u"Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday"},

    // The date picker of the order forms
    {u"pick_date_months", u"Январь,Февраль,Март,Апрель,Май,Июнь,Июль,Август,Сентябрь,Октябрь,Ноябрь,Декабрь",
     u"Yanvar,Fevral,Mart,Aprel,May,Iyun,Iyul,Avgust,Sentabr,Oktabr,Noyabr,Dekabr",
     u"January,February,March,April,May,June,July,August,September,October,November,December"},
    {u"pick_date_weekdays", u"Пн,Вт,Ср,Чт,Пт,Сб,Вс", u"Du,Se,Ch,Pa,Ju,Sh,Ya", u"Mo,Tu,We,Th,Fr,Sa,Su"},
    {u"pick_date_ok", u"Выбрать", u"Tanlash", u"Choose"},

    // The order form
    {u"new_order", u"Новый заказ", u"Yangi buyurtma", u"New order"},
    {u"v3o_step_data", u"Данные", u"Maʼlumotlar", u"Details"},
    {u"v3o_step_items", u"Товары", u"Tovarlar", u"Items"},
    {u"v3o_step_pay", u"Оплата", u"Toʻlov", u"Payment"},
    {u"v3o_step_of", u"Шаг {n} из 3", u"{n}-qadam, jami 3", u"Step {n} of 3"},
    {u"v3o_next", u"Далее: {s}", u"Keyingisi: {s}", u"Next: {s}"},
    {u"v3o_client_delivery", u"Клиент и доставка", u"Mijoz va yetkazib berish", u"Customer and delivery"},
    {u"recipient", u"Получатель", u"Qabul qiluvchi", u"Recipient"},
    {u"recipient_phone", u"Телефон получателя", u"Qabul qiluvchining telefoni", u"Recipient's phone"},
    {u"v3_how_to_get", u"Как получить", u"Qanday olish", u"How to receive"},
    {u"pickup", u"Самовывоз", u"Olib ketish", u"Pickup"},
    {u"v3_delivery", u"Доставка", u"Yetkazib berish", u"Delivery"},
    {u"delivery_date", u"Дата доставки", u"Yetkazish sanasi", u"Delivery date"},
    {u"time_slot", u"Время", u"Vaqt", u"Time slot"},
    {u"address", u"Адрес", u"Manzil", u"Address"},
    {u"courier", u"Курьер", u"Kuryer", u"Courier"},
    {u"no_courier", u"Без курьера", u"Kuryersiz", u"No courier"},
    {u"cu_order_source", u"Источник заказа", u"Buyurtma manbai", u"Order source"},
    {u"v3_order_items", u"Товары заказа", u"Buyurtma tovarlari", u"Order items"},
    {u"add_item", u"Добавить товар", u"Tovar qoʻshish", u"Add item"},
    {u"v3_items_total", u"Итого", u"Jami", u"Total"},
    {u"v3_comment", u"Комментарий", u"Izoh", u"Comment"},
    {u"card_text", u"Текст открытки", u"Otkritka matni", u"Card text"},
    {u"v3_order_total", u"Сумма заказа", u"Buyurtma summasi", u"Order total"},
    {u"v3_order_sum", u"Сумма", u"Summa", u"Amount"},
    {u"advance", u"Аванс", u"Avans", u"Advance"},
    {u"v3_left_to_pay", u"Осталось оплатить", u"Toʻlash qoldi", u"Left to pay"},
    {u"create_order", u"Создать заказ", u"Buyurtma yaratish", u"Create order"},
    {u"advance_needs_method", u"Чтобы принять аванс, добавьте способ оплаты в настройках",
     u"Avans olish uchun sozlamalarda toʻlov usulini qoʻshing", u"To take an advance, add a payment method in the settings"},
    {u"advance_too_big", u"Аванс больше суммы заказа", u"Avans buyurtma summasidan katta", u"The advance is more than the order total"},
    {u"order_needs_network", u"Заказ не создан: нет связи с сервером", u"Buyurtma yaratilmadi: server bilan aloqa yoʻq", u"The order was not created: no connection to the server"},
    {u"product", u"Товар", u"Tovar", u"Product"},
    {u"qty", u"Кол-во", u"Miqdor", u"Qty"},
    {u"amount", u"Сумма", u"Summa", u"Amount"},
};
// clang-format on

const i18n::SectionTexts _orderTextsRegistration("orders", _orderTextRows);

} // namespace

} // namespace kestrova
