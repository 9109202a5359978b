// The words of the desktop dashboard and the desktop AI report page: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"v4_hi_night", u"Доброй ночи", u"Xayrli tun", u"Good night"},
    {u"v4_hi_morning", u"Доброе утро", u"Xayrli tong", u"Good morning"},
    {u"v4_hi_day", u"Добрый день", u"Xayrli kun", u"Good afternoon"},
    {u"v4_hi_evening", u"Добрый вечер", u"Xayrli kech", u"Good evening"},
    {u"v4_sales_today", u"Продажи сегодня", u"Bugungi sotuvlar", u"Sales today"},
    {u"v4_orders_today", u"Заказы на сегодня", u"Bugungi buyurtmalar", u"Orders for today"},
    {u"v4_today_orders", u"Заказы на сегодня", u"Bugungi buyurtmalar", u"Today's orders"},
    {u"v4_all_orders", u"Все заказы", u"Barcha buyurtmalar", u"All orders"},
    {u"v4_col_order", u"Заказ", u"Buyurtma", u"Order"},
    {u"v4_col_items", u"Товары", u"Mahsulotlar", u"Items"},
    {u"v4_col_delivery", u"Доставка", u"Yetkazish", u"Delivery"},
    {u"v4_no_orders_today", u"На сегодня заказов нет", u"Bugunga buyurtmalar yoʻq", u"No orders for today"},
    {u"v4_today", u"Сегодня", u"Bugun", u"Today"},
    {u"v4_attention", u"Требует внимания", u"Eʼtibor talab qiladi", u"Needs attention"},
    {u"v4_att_low", u"Мало на складе", u"Omborda kam qoldi", u"Low stock"},
    {u"v4_att_low_sub", u"Товаров ниже минимума: {n}", u"Minimumdan kam mahsulotlar: {n}", u"Products below their minimum: {n}"},
    {u"v4_att_inq", u"Новые заявки", u"Yangi soʻrovlar", u"New inquiries"},
    {u"v4_att_inq_sub", u"Непрочитанных заявок: {n}", u"Oʻqilmagan soʻrovlar: {n}", u"Unread inquiries: {n}"},
    {u"v4_att_unpaid", u"Неоплаченные заказы", u"Toʻlanmagan buyurtmalar", u"Unpaid orders"},
    {u"v4_att_unpaid_sub", u"{n} заказов ждут оплаты на {sum}", u"{n} ta buyurtma {sum} toʻlovini kutmoqda", u"{n} orders await {sum}"},
    {u"v4_week_sales", u"Продажи за неделю", u"Haftalik sotuvlar", u"This week's sales"},
    {u"v4_top_sales", u"Лидеры продаж", u"Eng koʻp sotilganlar", u"Top sellers"},
    {u"v4_all_products", u"Все товары", u"Barcha mahsulotlar", u"All products"},
    {u"v4_sold", u"Продано", u"Sotildi", u"Sold"},
    {u"v4_receive", u"Приёмка", u"Qabul qilish", u"Receive goods"},
    {u"v4_ai_report", u"ИИ-отчёт", u"SI hisobot", u"AI report"},
    {u"v4_history", u"История", u"Tarix", u"History"},
    {u"v4_make_report_now", u"Сформировать отчёт", u"Hisobot tuzish", u"Make a report now"},
    {u"v4_report_history", u"Недавние отчёты", u"Soʻnggi hisobotlar", u"Recent reports"},
    {u"v4_report_for", u"Отчёт за {p}", u"{p} uchun hisobot", u"Report for {p}"},
    {u"v4_revenue_period", u"Выручка за период", u"Davr tushumi", u"Revenue for the period"},
    {u"v4_report_note", u"Отчёт написан ИИ по данным магазина. Проверяйте важные цифры перед решениями.", u"Hisobotni SI doʻkon maʼlumotlari asosida yozgan. Muhim raqamlarni qaror qabul qilishdan oldin tekshiring.", u"The AI wrote this report from the shop's figures. Check the important numbers before you decide."},
    {u"v3_report_ready", u"Готов", u"Tayyor", u"Ready"},
    {u"v4_ask_title", u"Спросите ИИ", u"SI dan soʻrang", u"Ask the AI"},
    {u"v4_ask_sub", u"О продажах, товарах и клиентах за выбранный период", u"Tanlangan davrdagi sotuvlar, mahsulotlar va mijozlar haqida", u"About the chosen period's sales, products and customers"},
    {u"v4_ask_1", u"Почему изменилась выручка?", u"Tushum nega oʻzgardi?", u"Why did the revenue change?"},
    {u"v4_ask_2", u"Какие товары пора заказать?", u"Qaysi mahsulotlarni buyurtma qilish vaqti keldi?", u"Which products should I reorder?"},
    {u"v4_ask_3", u"Кто мои лучшие клиенты?", u"Eng yaxshi mijozlarim kimlar?", u"Who are my best customers?"},
    {u"v4_ask_hint", u"Задайте вопрос о своём бизнесе", u"Biznesingiz haqida savol bering", u"Ask about your business"},
};
// clang-format on

const i18n::SectionTexts _reg("dashboards-pc", _rows);

} // namespace

} // namespace kestrova
