// The words of the analytics customers and finance tabs: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Customers tab
    {u"an_p_60d", u"60 дней", u"60 kun", u"60 days"},
    {u"an_p_90d_days", u"90 дней", u"90 kun", u"90 days"},
    {u"an_ltv_title", u"Ценность клиента (LTV)", u"Mijoz qiymati (LTV)", u"Customer lifetime value"},
    {u"an_ltv_avg", u"Средний LTV", u"Oʻrtacha LTV", u"Average LTV"},
    {u"an_ltv_new", u"LTV новых", u"Yangilar LTV", u"New customers' LTV"},
    {u"an_ltv_repeat", u"LTV повторных", u"Qaytganlar LTV", u"Repeat customers' LTV"},
    {u"an_ltv_share", u"Доля повторных", u"Qaytganlar ulushi", u"Repeat customers"},
    {u"an_cohort_title", u"Когорты", u"Kogortalar", u"Cohorts"},
    {u"an_cohort_help", u"Сколько клиентов месяца первой покупки вернулись через 1, 2 и 3 месяца", u"Birinchi xarid oyi mijozlaridan qanchasi 1, 2 va 3 oydan keyin qaytgan", u"How many customers of each first-purchase month came back after 1, 2 and 3 months"},
    {u"an_cohort_first", u"Первая покупка", u"Birinchi xarid", u"First purchase"},
    {u"an_cohort_size", u"Клиентов", u"Mijozlar", u"Customers"},
    {u"an_cohort_m1", u"1-й мес", u"1-oy", u"Month 1"},
    {u"an_cohort_m2", u"2-й мес", u"2-oy", u"Month 2"},
    {u"an_cohort_m3", u"3-й мес", u"3-oy", u"Month 3"},
    {u"an_churn_title", u"Отток клиентов", u"Mijozlar ketishi", u"Customer churn"},
    {u"an_churn_help", u"Клиенты, которые не покупали дольше выбранного срока", u"Tanlangan muddatdan uzoq xarid qilmagan mijozlar", u"Customers who have not bought for longer than the chosen window"},
    {u"an_churn_count", u"Ушли", u"Ketganlar", u"Churned"},
    {u"an_churn_value", u"Под угрозой", u"Xavf ostida", u"Value at risk"},
    {u"an_churn_avg", u"В среднем на клиента", u"Mijozga oʻrtacha", u"Average per customer"},
    {u"an_col_customer", u"Клиент", u"Mijoz", u"Customer"},
    {u"an_col_last_order", u"Последняя покупка", u"Oxirgi xarid", u"Last order"},
    {u"an_col_days_ago", u"Дней назад", u"Necha kun oldin", u"Days ago"},
    {u"an_col_orders", u"Покупок", u"Xaridlar", u"Orders"},
    {u"an_col_spent", u"Потратил", u"Sarflagan", u"Spent"},
    {u"v4_cu_active", u"Активные клиенты", u"Faol mijozlar", u"Active customers"},
    {u"v4_cu_repeat", u"Повторные покупки", u"Takroriy xaridlar", u"Repeat purchases"},
    {u"v4_cohort_title", u"Удержание по когортам", u"Kogortalar boʻyicha ushlab qolish", u"Retention by cohort"},
    {u"v4_cohort_sub", u"Доля клиентов, вернувшихся в следующие месяцы", u"Keyingi oylarda qaytgan mijozlar ulushi", u"Share of customers who came back in the following months"},
    {u"v4_cohort", u"Когорта", u"Kogorta", u"Cohort"},
    {u"v4_month_n", u"Мес {n}", u"{n}-oy", u"Month {n}"},
    {u"v4_segments", u"Сегменты", u"Segmentlar", u"Segments"},
    {u"v4_segments_sub", u"Клиенты по поведению покупок", u"Xarid xulqi boʻyicha mijozlar", u"Customers by buying behaviour"},
    {u"v4_rating", u"Рейтинг клиентов", u"Mijozlar reytingi", u"Customer rating"},
    {u"v4_rating_sub", u"Пять клиентов, потративших больше всех", u"Eng koʻp sarflagan besh mijoz", u"The five customers who spent the most"},
    {u"v4_col_purchases", u"Покупок", u"Xaridlar", u"Purchases"},
    {u"v4_col_last_visit", u"Последний визит", u"Oxirgi tashrif", u"Last visit"},
    {u"v4_churn_head", u"{n} клиентов не покупали {d} дней", u"{n} mijoz {d} kundan beri xarid qilmagan", u"{n} customers have not bought for {d} days"},
    {u"v4_churn_none", u"Никто не ушёл за {d} дней", u"{d} kun ichida hech kim ketmagan", u"Nobody has left in {d} days"},
    {u"v4_churn_text", u"Напомните им о себе: скидка или новинка вернут часть из них", u"Oʻzingizni eslating: chegirma yoki yangilik ularning bir qismini qaytaradi", u"Remind them of you: a discount or something new brings some of them back"},
    {u"v4_churn_open", u"Показать ушедших", u"Ketganlarni koʻrsatish", u"Show who left"},

    // Finance tab
    {u"an_pnl_title", u"Прибыль и убытки", u"Foyda va zarar", u"Profit and loss"},
    {u"an_gross_profit", u"Валовая прибыль", u"Yalpi foyda", u"Gross profit"},
    {u"an_cogs", u"Себестоимость", u"Tannarx", u"Cost of goods"},
    {u"an_opex", u"Расходы", u"Xarajatlar", u"Operating expenses"},
    {u"an_net_profit", u"Чистая прибыль", u"Sof foyda", u"Net profit"},
    {u"an_net_margin", u"Маржа", u"Marja", u"Net margin"},
    {u"an_empty_period", u"Нет данных за период", u"Bu davr uchun maʼlumot yoʻq", u"No data for this period"},
    {u"an_col_month", u"Месяц", u"Oy", u"Month"},
    {u"an_be_title", u"Точка безубыточности", u"Zararsizlik nuqtasi", u"Break-even point"},
    {u"an_be_help", u"Выручка в месяц, при которой расходы покрыты", u"Xarajatlar qoplanadigan oylik tushum", u"The monthly revenue that covers the costs"},
    {u"an_be_no_opex", u"Нет расходов за период: внесите их в разделе «Расходы»", u"Bu davrda xarajatlar yoʻq: ularni «Xarajatlar» boʻlimiga kiriting", u"No expenses in this period: record them under Expenses"},
    {u"an_be_monthly", u"Безубыточность в месяц", u"Oylik zararsizlik", u"Break-even a month"},
    {u"an_be_daily", u"Безубыточность в день", u"Kunlik zararsizlik", u"Break-even a day"},
    {u"an_be_current", u"Средняя выручка в месяц", u"Oylik oʻrtacha tushum", u"Average monthly revenue"},
    {u"an_be_cm", u"Маржинальный доход", u"Marjinal daromad", u"Contribution margin"},
    {u"an_be_above", u"Выше точки безубыточности", u"Zararsizlik nuqtasidan yuqori", u"Above break-even"},
    {u"an_be_below", u"Ниже точки безубыточности", u"Zararsizlik nuqtasidan past", u"Below break-even"},
    {u"v4_cash_flow", u"Денежный поток", u"Pul oqimi", u"Cash flow"},
    {u"v4_money_in", u"Поступления", u"Kirim", u"Money in"},
    {u"v4_money_out", u"Расходы", u"Chiqim", u"Money out"},
    {u"v4_fin_figures", u"Показатели", u"Koʻrsatkichlar", u"Figures"},
};
// clang-format on

const i18n::SectionTexts _reg("analytics-customers-finance", _rows);

} // namespace

} // namespace kestrova
