// The words of the analytics forecast and operations tabs: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _fcOpsTextRows[] = {
    // forecast
    {u"an_fc_help", u"Прогноз выручки по месяцам с интервалом: сколько денег ждать", u"Oylar boʻyicha tushum prognozi oraligʻi bilan: qancha pul kutish mumkin", u"Monthly revenue forecast with its range: how much money to expect"},
    {u"an_fc_m3", u"3 месяца", u"3 oy", u"3 months"},
    {u"an_fc_m6", u"6 месяцев", u"6 oy", u"6 months"},
    {u"an_fc_history", u"Факт", u"Haqiqiy", u"Actual"},
    {u"an_fc_forecast", u"Прогноз", u"Prognoz", u"Forecast"},
    {u"an_fc_not_enough", u"Мало данных для прогноза: нужно хотя бы три месяца продаж", u"Prognoz uchun maʼlumot kam: kamida uch oylik savdo kerak", u"Not enough data for a forecast: at least three months of sales are needed"},
    {u"an_fc_insights", u"Выводы", u"Xulosalar", u"Insights"},
    {u"an_fc_next", u"Прогноз на следующий месяц", u"Keyingi oy prognozi", u"Next month's forecast"},
    {u"an_fc_flat", u"Выручка держится на одном уровне", u"Tushum bir xil darajada", u"Revenue is holding steady"},
    {u"an_fc_up", u"Выручка растёт в среднем на {pct}% в месяц", u"Tushum oyiga oʻrtacha {pct}% oʻsmoqda", u"Revenue grows by {pct}% a month on average"},
    {u"an_fc_down", u"Выручка снижается в среднем на {pct}% в месяц", u"Tushum oyiga oʻrtacha {pct}% kamaymoqda", u"Revenue falls by {pct}% a month on average"},
    {u"an_fc_peak", u"Пик продаж в {month}: на {pct}% выше среднего", u"Savdo choʻqqisi {month}: oʻrtachadan {pct}% yuqori", u"Sales peak in {month}: {pct}% above the average"},
    {u"an_fc_yoy_up", u"На {pct}% больше, чем год назад", u"Bir yil oldingidan {pct}% koʻp", u"{pct}% more than a year ago"},
    {u"an_fc_yoy_down", u"На {pct}% меньше, чем год назад", u"Bir yil oldingidan {pct}% kam", u"{pct}% less than a year ago"},
    {u"an_monl_1", u"январе", u"yanvarda", u"January"},
    {u"an_monl_2", u"феврале", u"fevralda", u"February"},
    {u"an_monl_3", u"марте", u"martda", u"March"},
    {u"an_monl_4", u"апреле", u"aprelda", u"April"},
    {u"an_monl_5", u"мае", u"mayda", u"May"},
    {u"an_monl_6", u"июне", u"iyunda", u"June"},
    {u"an_monl_7", u"июле", u"iyulda", u"July"},
    {u"an_monl_8", u"августе", u"avgustda", u"August"},
    {u"an_monl_9", u"сентябре", u"sentyabrda", u"September"},
    {u"an_monl_10", u"октябре", u"oktyabrda", u"October"},
    {u"an_monl_11", u"ноябре", u"noyabrda", u"November"},
    {u"an_monl_12", u"декабре", u"dekabrda", u"December"},
    {u"v4_fc_horizon", u"Горизонт прогноза", u"Prognoz muddati", u"Forecast horizon"},
    {u"v4_fc_next_n", u"Следующие {n} дней", u"Keyingi {n} kun", u"Next {n} days"},
    {u"v4_fc_monthly", u"Прогноз по месяцам", u"Oylik prognoz", u"Monthly forecast"},
    {u"v4_fc_no_history", u"Пока нет продаж, по которым можно построить прогноз", u"Prognoz tuzish uchun hozircha savdo yoʻq", u"No sales yet to build a forecast from"},
    {u"v4_fc_expected", u"Ожидаемая выручка", u"Kutilayotgan tushum", u"Expected revenue"},
    {u"v4_fc_interval", u"от {a} до {b}", u"{a} dan {b} gacha", u"from {a} to {b}"},
    {u"v4_fc_fact", u"Факт", u"Haqiqiy", u"Actual"},
    {u"v4_fc_forecast", u"Прогноз", u"Prognoz", u"Forecast"},
    {u"v4_fc_band", u"Интервал", u"Oraliq", u"Range"},
    {u"v4_fc_by_dow", u"Средняя выручка по дням недели", u"Hafta kunlari boʻyicha oʻrtacha tushum", u"Average revenue by weekday"},
    {u"v4_fc_by_dow_hint", u"По продажам последних 8 недель", u"Oxirgi 8 haftalik savdo boʻyicha", u"From the sales of the last 8 weeks"},
    {u"v4_fc_peaks", u"Самые сильные дни", u"Eng kuchli kunlar", u"Strongest days"},
    {u"v4_fc_peak", u"пик продаж", u"savdo choʻqqisi", u"sales peak"},
    {u"v4_fc_based", u"Прогноз по дням считается из средней выручки каждого дня недели за последние 8 недель; интервал — одно стандартное отклонение в обе стороны", u"Kunlik prognoz oxirgi 8 haftadagi har bir hafta kunining oʻrtacha tushumidan hisoblanadi; oraliq — ikki tomonga bitta standart ogʻish", u"The daily forecast is the mean revenue of each weekday over the last 8 weeks; the range is one standard deviation either side"},
    // operations
    {u"an_ops_aov", u"Средний чек по дням", u"Kunlik oʻrtacha chek", u"Average check by day"},
    {u"an_cell_aov", u"средний чек", u"oʻrtacha chek", u"average check"},
    {u"an_cell_orders", u"заказов", u"buyurtma", u"orders"},
    {u"an_heat_title", u"Загрузка по дням и часам", u"Kun va soatlar boʻyicha bandlik", u"Busy days and hours"},
    {u"an_heat_help", u"Чем темнее клетка, тем больше продаж в этот день недели и час", u"Katak qanchalik toʻq boʻlsa, shu kun va soatda savdo shunchalik koʻp", u"The darker a cell, the more sales on that weekday and hour"},
    {u"an_heat_tap", u"Нажмите на клетку, чтобы увидеть цифры", u"Raqamlarni koʻrish uchun katakni bosing", u"Tap a cell to see its figures"},
    {u"an_metric_count", u"Заказы", u"Buyurtmalar", u"Orders"},
    {u"an_metric_revenue", u"Выручка", u"Tushum", u"Revenue"},
    {u"an_ops_peak", u"Больше всего заказов: {day} в {hour} ({count})", u"Eng koʻp buyurtma: {day}, {hour} ({count})", u"Most orders: {day} at {hour} ({count})"},
    {u"an_ops_aov_peak", u"Самый высокий средний чек: {day} в {hour} ({value})", u"Eng yuqori oʻrtacha chek: {day}, {hour} ({value})", u"Highest average check: {day} at {hour} ({value})"},
    {u"an_emp_title", u"Сотрудники", u"Xodimlar", u"Employees"},
    {u"an_col_employee", u"Сотрудник", u"Xodim", u"Employee"},
    {u"an_col_receipts", u"Чеки", u"Cheklar", u"Receipts"},
    {u"an_emp_empty", u"Нет продаж сотрудников за период", u"Davr uchun xodimlar savdosi yoʻq", u"No employee sales in this period"},
    {u"v4_orders_n", u"Заказы с доставкой", u"Yetkaziladigan buyurtmalar", u"Delivery orders"},
    {u"v4_cancels", u"Отмены", u"Bekor qilinganlar", u"Cancellations"},
    {u"v4_order_stages", u"Заказы по этапам", u"Bosqichlar boʻyicha buyurtmalar", u"Orders by stage"},
    {u"v4_new_order", u"Новый заказ", u"Yangi buyurtma", u"New order"},
};
// clang-format on

const i18n::SectionTexts _fcOpsTextsRegistration("analytics-forecast-operations", _fcOpsTextRows);

} // namespace

} // namespace kestrova
