// The words of the analytics screen, its tab frame, cards and helpers: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _anTextRows[] = {
    {u"an_tab_overview", u"Обзор", u"Umumiy", u"Overview"},
    {u"an_tab_products", u"Товары", u"Mahsulotlar", u"Products"},
    {u"an_tab_planning", u"Планирование", u"Rejalashtirish", u"Planning"},
    {u"an_tab_forecast", u"Прогноз", u"Prognoz", u"Forecast"},
    {u"an_tab_customers", u"Клиенты", u"Mijozlar", u"Customers"},
    {u"an_tab_operations", u"Операции", u"Operatsiyalar", u"Operations"},
    {u"an_tab_finance", u"Финансы", u"Moliya", u"Finance"},
    {u"an_tab_ai", u"ИИ", u"SI", u"AI"},
    {u"v4_tab_ai", u"ИИ-аналитика", u"SI tahlili", u"AI insights"},
    {u"an_offline", u"Нет подключения к интернету", u"Internetga ulanish yoʻq", u"No internet connection"},
    {u"an_no_data", u"Нет данных", u"Maʼlumot yoʻq", u"No data"},
    {u"an_all_locations", u"Все точки", u"Barcha nuqtalar", u"All locations"},
    {u"an_p_30d", u"30 дней", u"30 kun", u"30 days"},
    {u"an_p_90d", u"90 дней", u"90 kun", u"90 days"},
    {u"an_p_1y_short", u"Год", u"Yil", u"Year"},
    {u"an_p_3m", u"3 мес", u"3 oy", u"3 mo"},
    {u"an_p_6m", u"6 мес", u"6 oy", u"6 mo"},
    {u"v4_period", u"Период", u"Davr", u"Period"},
    {u"v4_vs_prev", u"к прошлому периоду", u"oldingi davrga nisbatan", u"vs previous period"},
    {u"an_mln", u" млн", u" mln", u"M"},
    {u"an_thd", u" тыс", u" ming", u"K"},
    {u"an_mon_1", u"янв", u"yan", u"Jan"},
    {u"an_mon_2", u"фев", u"fev", u"Feb"},
    {u"an_mon_3", u"мар", u"mar", u"Mar"},
    {u"an_mon_4", u"апр", u"apr", u"Apr"},
    {u"an_mon_5", u"май", u"may", u"May"},
    {u"an_mon_6", u"июн", u"iyun", u"Jun"},
    {u"an_mon_7", u"июл", u"iyul", u"Jul"},
    {u"an_mon_8", u"авг", u"avg", u"Aug"},
    {u"an_mon_9", u"сен", u"sen", u"Sep"},
    {u"an_mon_10", u"окт", u"okt", u"Oct"},
    {u"an_mon_11", u"ноя", u"noy", u"Nov"},
    {u"an_mon_12", u"дек", u"dek", u"Dec"},
    {u"an_dow_1", u"Пн", u"Du", u"Mon"},
    {u"an_dow_2", u"Вт", u"Se", u"Tue"},
    {u"an_dow_3", u"Ср", u"Ch", u"Wed"},
    {u"an_dow_4", u"Чт", u"Pa", u"Thu"},
    {u"an_dow_5", u"Пт", u"Ju", u"Fri"},
    {u"an_dow_6", u"Сб", u"Sh", u"Sat"},
    {u"an_dow_7", u"Вс", u"Ya", u"Sun"},
    {u"an_cu_spent", u"Всего покупок", u"Jami xaridlar", u"Total spent"},
    {u"an_cu_visits", u"Визитов", u"Tashriflar", u"Visits"},
    {u"an_p_7d", u"7 дней", u"7 kun", u"7 days"},
    {u"an_p_1y", u"Год", u"Yil", u"Year"},
    {u"an_p_custom", u"Свой период", u"Boshqa davr", u"Custom range"},
    {u"an_kpi_revenue", u"Выручка", u"Tushum", u"Revenue"},
    {u"an_kpi_orders", u"Заказы", u"Buyurtmalar", u"Orders"},
    {u"an_kpi_units", u"Продано единиц", u"Sotilgan birliklar", u"Units sold"},
    {u"an_kpi_new_customers", u"Новые клиенты", u"Yangi mijozlar", u"New customers"},
    {u"an_kpi_aov", u"Средний чек", u"Oʻrtacha chek", u"Average check"},
    {u"an_chart_revenue", u"Выручка по дням", u"Kunlik tushum", u"Revenue by day"},
    {u"an_chart_top_products", u"Топ товаров", u"Top mahsulotlar", u"Top products"},
    {u"an_chart_payments", u"Способы оплаты", u"Toʻlov usullari", u"Payment methods"},
    {u"an_chart_top_qty", u"Топ по количеству", u"Miqdor boʻyicha top", u"Top by quantity"},
    {u"an_chart_funnel", u"Воронка клиентов", u"Mijozlar voronkasi", u"Customer funnel"},
    {u"an_chart_categories", u"Продажи по категориям", u"Kategoriyalar boʻyicha savdo", u"Sales by category"},
    {u"an_chart_hourly", u"Выручка по часам", u"Soatlar boʻyicha tushum", u"Revenue by hour"},
    {u"an_no_data_period", u"Нет данных за период", u"Bu davr uchun maʼlumot yoʻq", u"No data for this period"},
    {u"an_orders_word", u"заказов", u"buyurtma", u"orders"},
    {u"an_col_product", u"Товар", u"Mahsulot", u"Product"},
    {u"an_col_qty", u"Кол-во", u"Soni", u"Qty"},
    {u"an_other", u"Другое", u"Boshqa", u"Other"},
    {u"an_total", u"Всего", u"Jami", u"Total"},
    {u"an_funnel_total", u"Все клиенты", u"Barcha mijozlar", u"All customers"},
    {u"an_funnel_active", u"Активные за период", u"Davrda faol", u"Active in period"},
    {u"an_funnel_repeat", u"Повторные", u"Qayta xarid qilganlar", u"Repeat buyers"},
    {u"an_funnel_loyal", u"Постоянные", u"Doimiy mijozlar", u"Loyal"},
    {u"an_deep", u"Глубокий анализ", u"Chuqur tahlil", u"In-depth analysis"},
};
// clang-format on

const i18n::SectionTexts _anTextsRegistration("analytics", _anTextRows);

} // namespace

} // namespace kestrova
