// The words of the AI insight dialog and the desktop AI insights: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"an_ai_title_inventory", u"AI-прогноз остатков", u"AI qoldiq prognozi", u"AI stock forecast"},
    {u"an_ai_title_purchases", u"AI-рекомендации по закупкам", u"AI xarid tavsiyalari", u"AI purchase advice"},
    {u"an_ai_btn_purchases", u"AI-рекомендации по закупкам", u"AI xarid tavsiyalari", u"AI purchase advice"},
    {u"an_ai_thinking", u"ИИ анализирует данные…", u"SI maʼlumotlarni tahlil qilmoqda…", u"The AI is looking at your figures…"},
    {u"an_ai_offline", u"Нет связи с сервером. AI-анализ работает только онлайн.", u"Server bilan aloqa yoʻq. SI tahlili faqat onlayn ishlaydi.", u"No connection to the server. The AI analysis works online only."},
    {u"an_ai_again", u"Повторить", u"Qayta urinish", u"Try again"},
    {u"an_close", u"Закрыть", u"Yopish", u"Close"},
    {u"an_ai_no_low", u"Товаров с низким остатком нет", u"Qoldigʻi kam mahsulotlar yoʻq", u"Nothing is running low"},
    {u"an_ai_to_order", u"Что заказать", u"Nimani buyurtma qilish kerak", u"To order"},
    {u"an_ai_order_qty", u"Заказать", u"Buyurtma", u"Order"},
    {u"an_col_stock", u"Остаток", u"Qoldiq", u"Stock"},
    {u"an_plan_days_left", u"Дней осталось", u"Qolgan kunlar", u"Days left"},
    {u"an_plan_suggested", u"Рекомендуем", u"Tavsiya", u"Suggested"},
    {u"v4_ai_title", u"ИИ-инсайты", u"SI tavsiyalari", u"AI insights"},
    {u"v4_ai_window", u"Последние 7 дней против недели до них", u"Oxirgi 7 kun oldingi haftaga nisbatan", u"The last 7 days against the week before"},
    {u"v4_ai_updated", u"Обновлено в {t}", u"{t} da yangilandi", u"Updated at {t}"},
    {u"v4_ai_calm", u"Всё спокойно: срочных выводов нет", u"Hammasi joyida: shoshilinch xulosalar yoʻq", u"All calm: nothing needs your attention"},
    {u"ai_question_queued", u"Нет сети: вопрос отправится, когда она появится, за тот же период", u"Tarmoq yoʻq: savol u paydo boʻlganda xuddi shu davr uchun yuboriladi", u"No network: the question will be sent when it is back, for the same period"},
    {u"v4_ai_ask", u"Спросите ИИ о продажах, товарах или остатках", u"SI dan sotuvlar, mahsulotlar yoki qoldiqlar haqida soʻrang", u"Ask the AI about sales, products or stock"},
    {u"v4_ai_evidence", u"Данные", u"Dalillar", u"Evidence"},
    {u"v4_ai_metric", u"Показатель", u"Koʻrsatkich", u"Metric"},
    {u"v4_ai_value", u"Значение", u"Qiymat", u"Value"},
    {u"v4_ai_advice", u"Совет", u"Maslahat", u"Advice"},
    {u"v4_ai_check", u"Выводы сделаны по вашим данным: проверьте их перед решением", u"Xulosalar maʼlumotlaringiz asosida: qaror qilishdan oldin tekshiring", u"Worked out from your figures: check them before you decide"},
    {u"v4_ai_runs_out", u"Скоро закончится: {name}", u"Tez orada tugaydi: {name}", u"Running out: {name}"},
    {u"v4_ai_runs_out_text", u"При нынешних продажах запаса хватит примерно на {d} дн.", u"Hozirgi sotuvda zaxira taxminan {d} kunga yetadi.", u"At the current sales the stock lasts about {d} days."},
    {u"v4_ai_stock", u"Остаток", u"Qoldiq", u"In stock"},
    {u"v4_ai_demand", u"Продажи в день", u"Kunlik sotuv", u"Sold per day"},
    {u"v4_ai_reorder_point", u"Точка заказа", u"Buyurtma nuqtasi", u"Reorder point"},
    {u"v4_ai_days_left", u"Дней до конца", u"Tugashiga kunlar", u"Days left"},
    {u"v4_ai_advice_order", u"Закажите {q} шт., чтобы не остаться без товара.", u"Mahsulotsiz qolmaslik uchun {q} dona buyurtma qiling.", u"Order {q} pcs so that it does not run out."},
    {u"v4_ai_advice_watch", u"Следите за остатком и закажите, когда он дойдёт до точки заказа.", u"Qoldiqni kuzating va buyurtma nuqtasiga yetganda buyurtma bering.", u"Watch the stock and order when it reaches the reorder point."},
    {u"v4_ai_open_stock", u"Открыть остатки", u"Qoldiqlarni ochish", u"Open stock"},
    {u"v4_ai_grows", u"Спрос растёт: {name}", u"Talab oshmoqda: {name}", u"Demand grows: {name}"},
    {u"v4_ai_grows_text", u"За неделю продано на {pct}% больше, чем неделей раньше.", u"Bu hafta oldingi haftadan {pct}% koʻp sotildi.", u"{pct}% more sold this week than the week before."},
    {u"v4_ai_sold_week", u"Продано за неделю", u"Haftada sotildi", u"Sold this week"},
    {u"v4_ai_was", u"Неделей раньше", u"Bir hafta oldin", u"The week before"},
    {u"v4_ai_growth", u"Рост", u"Oʻsish", u"Growth"},
    {u"v4_ai_advice_grow", u"Проверьте запас и цену: спрос может расти и дальше.", u"Zaxira va narxni tekshiring: talab yana oshishi mumkin.", u"Check the stock and the price: demand may keep growing."},
    {u"v4_ai_open_products", u"Открыть товары", u"Mahsulotlarni ochish", u"Open products"},
    {u"v4_ai_idle", u"Не продаётся: {name}", u"Sotilmayapti: {name}", u"Not selling: {name}"},
    {u"v4_ai_idle_text", u"Товар давно не продавался, в нём заморожены деньги.", u"Mahsulot uzoq vaqt sotilmadi, unda pul muzlab qolgan.", u"It has not sold for a long time, and money is tied up in it."},
    {u"v4_ai_frozen", u"Заморожено", u"Muzlatilgan", u"Tied up"},
    {u"v4_ai_idle_days", u"Дней без продаж", u"Sotuvsiz kunlar", u"Days without sales"},
    {u"v4_ai_advice_idle", u"Сделайте скидку, соберите набор или переместите товар в другую точку.", u"Chegirma qiling, toʻplam tuzing yoki mahsulotni boshqa filialga oʻtkazing.", u"Offer a discount, make a bundle or move it to another location."},
};
// clang-format on

const i18n::SectionTexts _reg("dashboards-ai", _rows);

} // namespace

} // namespace kestrova
