// The planning and products tabs' words: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // ---- planning ----
    {u"an_plan_help", u"Сколько дней хватит остатка и что пора заказать. Расчёт по продажам за выбранный период.", u"Qoldiq necha kunga yetadi va nimani buyurtma qilish vaqti keldi. Tanlangan davrdagi sotuvlar asosida.", u"How long the stock lasts and what to order now, worked out from the sales of the chosen window."},
    {u"an_plan_lookback", u"Продажи за", u"Sotuvlar davri", u"Sales over"},
    {u"an_plan_lead", u"Срок поставки, дн.", u"Yetkazib berish muddati, kun", u"Lead time, days"},
    {u"an_plan_safety", u"Запас, дн.", u"Zaxira, kun", u"Safety stock, days"},
    {u"an_plan_auto", u"Авто", u"Avto", u"Auto"},
    {u"an_plan_lead_whole", u"Целое число дней больше 0", u"0 dan katta butun kunlar soni", u"A whole number of days above 0"},
    {u"an_plan_safety_whole", u"Целое число дней", u"Butun kunlar soni", u"A whole number of days"},
    {u"an_plan_lead_note", u"Срок поставки в расчёте", u"Hisobdagi yetkazib berish muddati", u"Lead time used"},
    {u"an_src_history", u"по прошлым приходам", u"oldingi kirimlar boʻyicha", u"from past receipts"},
    {u"an_src_manual", u"указан вами", u"siz kiritgansiz", u"as you typed it"},
    {u"an_src_default", u"по умолчанию", u"standart", u"default"},
    {u"an_plan_total", u"Всего позиций", u"Jami pozitsiyalar", u"Items planned"},
    {u"an_plan_below", u"Ниже точки заказа", u"Buyurtma nuqtasidan past", u"Below reorder point"},
    {u"an_plan_critical", u"Критично", u"Jiddiy", u"Critical"},
    {u"an_plan_out", u"Нет в наличии", u"Mavjud emas", u"Out of stock"},
    {u"an_plan_only_below", u"Только ниже точки заказа", u"Faqat buyurtma nuqtasidan pastlar", u"Only below the reorder point"},
    {u"an_plan_empty", u"Нет товаров для показа", u"Koʻrsatish uchun mahsulot yoʻq", u"Nothing to show"},
    {u"an_plan_velocity", u"В день", u"Kuniga", u"Per day"},
    {u"an_plan_reorder", u"Точка заказа", u"Buyurtma nuqtasi", u"Reorder point"},
    {u"an_plan_no_sales", u"Нет продаж", u"Sotuv yoʻq", u"No sales"},
    {u"an3_planning", u"Планирование запасов", u"Zaxiralarni rejalashtirish", u"Inventory planning"},
    {u"an3_attention", u"Требуют внимания: {n}", u"Eʼtibor talab qiladi: {n}", u"Need attention: {n}"},
    {u"an3_find_product", u"Найти товар", u"Mahsulotni topish", u"Find a product"},
    {u"an3_f_all", u"Все товары", u"Barcha mahsulotlar", u"All products"},
    {u"an3_f_attention", u"Требуют внимания", u"Eʼtibor talab qiladi", u"Need attention"},
    {u"an3_f_order", u"Нужно заказать", u"Buyurtma kerak", u"To order"},
    {u"an3_f_out", u"Закончились", u"Tugaganlar", u"Out of stock"},
    {u"an3_days_left", u"Хватит на", u"Yetadi", u"Lasts"},
    {u"an3_suggested", u"Рекомендуем заказать", u"Buyurtma tavsiyasi", u"Suggested order"},
    {u"an3_forecast", u"Продажи за 14 дней", u"14 kunlik sotuvlar", u"Sales of the last 14 days"},
    {u"an3_sold", u"Продано", u"Sotildi", u"Sold"},
    {u"an3_per_day", u"Продаётся в день", u"Kuniga sotiladi", u"Sold per day"},
    {u"an3_lead", u"Срок поставки", u"Yetkazib berish muddati", u"Lead time"},
    {u"an3_reorder_point", u"Точка заказа", u"Buyurtma nuqtasi", u"Reorder point"},
    {u"an3_with_reserve", u"Из остатка {n} шт. в резерве под заказы", u"Qoldiqdan {n} dona buyurtmalar uchun band", u"{n} pcs of the stock are held for customer orders"},
    {u"an3_create_purchase", u"Создать закупку", u"Xarid yaratish", u"Create a purchase order"},
    {u"an3_plan_note", u"Рекомендация учитывает продажи, срок поставки и запас. Проверьте количество перед заказом.", u"Tavsiya sotuvlar, yetkazib berish muddati va zaxirani hisobga oladi. Buyurtmadan oldin miqdorni tekshiring.", u"The suggestion counts the sales, the lead time and the safety stock. Check the quantity before you order."},
    // ---- products ----
    {u"an_profit_title", u"Прибыль", u"Foyda", u"Profit"},
    {u"an_margin", u"Маржа", u"Marja", u"Margin"},
    {u"an_top_profit", u"Больше всего прибыли", u"Eng koʻp foyda", u"Most profit"},
    {u"an_top_margin", u"Самая высокая маржа", u"Eng yuqori marja", u"Highest margin"},
    {u"an_by_category", u"По категориям", u"Kategoriyalar boʻyicha", u"By category"},
    {u"an_col_category", u"Категория", u"Kategoriya", u"Category"},
    {u"an_col_profit", u"Прибыль", u"Foyda", u"Profit"},
    {u"an_col_margin", u"Маржа", u"Marja", u"Margin"},
    {u"an_abcf_title", u"ABC-анализ", u"ABC-tahlil", u"ABC analysis"},
    {u"an_abcf_help", u"A — 80% выручки, B — следующие 15%, C — остальное", u"A — tushumning 80%, B — keyingi 15%, C — qolgani", u"A brings 80% of the revenue, B the next 15%, C the rest"},
    {u"an_abcf_a", u"Главные товары", u"Asosiy mahsulotlar", u"Key products"},
    {u"an_abcf_b", u"Середина", u"Oʻrtacha", u"Middle"},
    {u"an_abcf_c", u"Хвост", u"Qolganlar", u"Long tail"},
    {u"an_abcf_a_rec", u"Держите в наличии всегда и следите за остатком.", u"Doim mavjud boʻlsin, qoldiqni kuzating.", u"Always keep them in stock and watch their stock."},
    {u"an_abcf_b_rec", u"Заказывайте по плану, без больших запасов.", u"Reja boʻyicha buyurtma qiling, katta zaxirasiz.", u"Order to plan, without large stocks."},
    {u"an_abcf_c_rec", u"Пересмотрите ассортимент: заказывайте под спрос.", u"Assortimentni qayta koʻring: talabga qarab buyurtma qiling.", u"Review the range: order on demand."},
    {u"an_col_class", u"Класс", u"Sinf", u"Class"},
    {u"an_col_cum", u"Накопл.", u"Jamlangan", u"Cumul."},
    {u"an_turn_title", u"Оборачиваемость", u"Aylanuvchanlik", u"Turnover"},
    {u"an_turn_help", u"За сколько дней продаётся остаток", u"Qoldiq necha kunda sotiladi", u"How many days the stock takes to sell"},
    {u"an_b_fast", u"Быстрые", u"Tez", u"Fast"},
    {u"an_b_normal", u"Обычные", u"Oddiy", u"Normal"},
    {u"an_b_slow", u"Медленные", u"Sekin", u"Slow"},
    {u"an_b_dead", u"Не продаются", u"Sotilmaydi", u"Not selling"},
    {u"an_turn_frozen", u"Заморожено в медленных и непродаваемых", u"Sekin va sotilmaydiganlarda muzlatilgan", u"Tied up in slow and unsold stock"},
    {u"an_col_sold", u"Продано", u"Sotildi", u"Sold"},
    {u"an_col_turn_days", u"Оборот", u"Aylanish", u"Turnover"},
    {u"an_col_speed", u"Скорость", u"Tezlik", u"Speed"},
    {u"an3_products", u"Товаров", u"Mahsulotlar", u"Products"},
    {u"an3_returns", u"Возвраты", u"Qaytarishlar", u"Returns"},
    {u"an3_rating", u"Рейтинг товаров", u"Mahsulotlar reytingi", u"Product rating"},
    {u"an3_sold_pcs", u"Продано, шт", u"Sotildi, dona", u"Sold, pcs"},
    {u"an3_margin_pct", u"Маржа, %", u"Marja, %", u"Margin, %"},
    {u"an3_trend", u"Динамика", u"Dinamika", u"Trend"},
    {u"an3_new", u"Новый", u"Yangi", u"New"},
    {u"an3_top5", u"Топ-5 по выручке", u"Tushum boʻyicha top-5", u"Top 5 by revenue"},
    {u"an3_abc", u"ABC-классы", u"ABC-sinflar", u"ABC classes"},
    {u"an3_abc_help", u"Товары по вкладу в выручку периода", u"Mahsulotlar davr tushumidagi ulushi boʻyicha", u"Products by their part of the period's revenue"},
    {u"an3_n_products", u"{n} товаров", u"{n} ta mahsulot", u"{n} products"},
    {u"an3_abc_a", u"Приносят основную выручку", u"Asosiy tushumni keltiradi", u"Bring most of the revenue"},
    {u"an3_abc_b", u"Стабильный средний спрос", u"Barqaror oʻrtacha talab", u"Steady middle demand"},
    {u"an3_abc_c", u"Малая доля выручки", u"Tushumdagi kichik ulush", u"A small part of the revenue"},
};
// clang-format on

const i18n::SectionTexts _reg("analytics-planning-products", _rows);

} // namespace

} // namespace kestrova
