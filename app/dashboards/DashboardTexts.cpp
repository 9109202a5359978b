// The words of the home dashboard, the AI reports and the AI chat: key, Russian, Uzbek, English.
// The dashboard's first keys (revenue, average, walk-in, retry, months) are in the core's
// secondary table.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"home_sales_done", u"Продаж завершено", u"Yakunlangan sotuvlar", u"Sales completed"},
    {u"home_sales_today", u"Всего сегодня", u"Bugun jami", u"Made today"},
    {u"home_customers", u"Клиенты", u"Mijozlar", u"Customers"},
    {u"home_new_sale", u"Новая продажа", u"Yangi sotuv", u"New sale"},
    {u"home_sold_out", u"Закончились товары", u"Tugagan mahsulotlar", u"Sold out"},
    {u"home_to_stock", u"К остаткам", u"Qoldiqlarga", u"To stock"},
    {u"home_recent_sales", u"Последние продажи", u"Soʻnggi sotuvlar", u"Recent sales"},
    {u"home_top_month", u"Топ товаров", u"Top mahsulotlar", u"Top products"},
    {u"home_no_top", u"Пока нет продаж товаров", u"Hali mahsulot sotilmagan", u"No products sold yet"},
    {u"sec_reports", u"Отчёты", u"Hisobotlar", u"Reports"},
    {u"ai_chat", u"ИИ-чат", u"SI chat", u"AI chat"},
    {u"make_report", u"Создать отчёт", u"Hisobot yaratish", u"Make a report"},
    {u"no_reports", u"Отчётов пока нет", u"Hali hisobotlar yoʻq", u"No reports yet"},
    {u"report_generating", u"Отчёт готовится…", u"Hisobot tayyorlanmoqda…", u"The report is being written…"},
    {u"report_failed", u"Не удалось подготовить отчёт", u"Hisobotni tayyorlab boʻlmadi", u"The report could not be written"},
    {u"delete_report_q", u"Удалить отчёт?", u"Hisobot oʻchirilsinmi?", u"Delete the report?"},
    {u"chat_empty", u"Спросите о продажах, товарах или клиентах за период", u"Davr boʻyicha sotuvlar, mahsulotlar yoki mijozlar haqida soʻrang", u"Ask about the period's sales, products or customers"},
    {u"chat_clear", u"Очистить чат", u"Chatni tozalash", u"Clear the chat"},
    {u"chat_hint", u"Ваш вопрос", u"Savolingiz", u"Your question"},
    {u"period_7d", u"7 дней", u"7 kun", u"7 days"},
    {u"period_30d", u"30 дней", u"30 kun", u"30 days"},
    {u"period_90d", u"90 дней", u"90 kun", u"90 days"},
    {u"period_1y", u"Год", u"Yil", u"Year"},
    {u"period_custom", u"Свой период", u"Boshqa davr", u"Custom range"},
};
// clang-format on

const i18n::SectionTexts _reg("dashboards", _rows);

} // namespace

} // namespace kestrova
