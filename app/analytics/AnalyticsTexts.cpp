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
};
// clang-format on

const i18n::SectionTexts _anTextsRegistration("analytics", _anTextRows);

} // namespace

} // namespace kestrova
