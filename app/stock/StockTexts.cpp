// The words of the stock screens: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"stock_tab", u"Остатки", u"Qoldiqlar", u"Stock"},
    {u"movements", u"Движения", u"Harakatlar", u"Movements"},
    {u"transfer", u"Перемещение", u"Koʻchirish", u"Transfer"},
    {u"total_units", u"Всего единиц", u"Jami birlik", u"Total units"},
    {u"an_ai_btn_inventory", u"AI-прогноз остатков", u"AI qoldiq prognozi", u"AI stock forecast"},
    {u"close", u"Закрыть", u"Yopish", u"Close"},
    {u"reserved", u"В резерве", u"Bandda", u"Reserved"},
    {u"st_threshold_short", u"Мин.", u"Min.", u"Min."},
    {u"adj_add", u"Приход", u"Kirim", u"Add"},
    {u"adj_writeoff", u"Списание", u"Hisobdan chiqarish", u"Write-off"},
    {u"adj_set", u"Установить", u"Belgilash", u"Set"},
    {u"in_stock", u"В наличии", u"Mavjud", u"In stock"},
    {u"quantity", u"Количество", u"Miqdor", u"Quantity"},
    {u"reason", u"Причина", u"Sabab", u"Reason"},
    {u"st_threshold", u"Минимальный остаток", u"Minimal qoldiq", u"Low-stock threshold"},
    {u"st_threshold_hint", u"При остатке на этом уровне или ниже товар считается заканчивающимся. 0 — без порога.", u"Qoldiq shu darajada yoki undan past boʻlsa, mahsulot tugayotgan hisoblanadi. 0 — chegarasiz.", u"At or below this quantity the item counts as running low. 0 means no threshold."},
    {u"st_threshold_bad", u"Порог — целое число от 0", u"Chegara 0 dan boshlab butun son boʻlishi kerak", u"The threshold must be a whole number of 0 or more"},
    {u"qty_required", u"Введите корректное количество", u"Toʻgʻri miqdorni kiriting", u"Enter a valid quantity"},
    {u"mv_purchase", u"Приход", u"Kirim", u"Purchase"},
    {u"mv_sale", u"Продажа", u"Sotuv", u"Sale"},
    {u"mv_return_in", u"Возврат от клиента", u"Mijozdan qaytarish", u"Customer return"},
    {u"mv_return_out", u"Возврат поставщику", u"Yetkazib beruvchiga qaytarish", u"Return to supplier"},
    {u"mv_transfer_in", u"Перемещение (приход)", u"Koʻchirish (kirim)", u"Transfer in"},
    {u"mv_transfer_out", u"Перемещение (расход)", u"Koʻchirish (chiqim)", u"Transfer out"},
    {u"mv_adjustment", u"Корректировка", u"Tuzatish", u"Adjustment"},
    {u"mv_write_off", u"Списание", u"Hisobdan chiqarish", u"Write-off"},
    {u"no_movements", u"Движений нет", u"Harakatlar yoʻq", u"No movements"},
    {u"st_wo_edit", u"Изменить списание", u"Hisobdan chiqarishni oʻzgartirish", u"Edit write-off"},
    {u"st_wo_qty", u"Списано, шт", u"Hisobdan chiqarildi, dona", u"Written off, pcs"},
    {u"st_wo_hint", u"Укажите, сколько на самом деле нужно было списать. Разница вернётся на склад.", u"Aslida qancha hisobdan chiqarish kerak boʻlganini kiriting. Farq omborga qaytadi.", u"Enter how much should really have been written off. The difference goes back into stock."},
    {u"st_wo_restore", u"Отменить списание и вернуть товар", u"Hisobdan chiqarishni bekor qilish va qaytarish", u"Cancel the write-off and restore the goods"},
    {u"st_wo_restored", u"Списание отменено, товар возвращён", u"Hisobdan chiqarish bekor qilindi, mahsulot qaytarildi", u"Write-off cancelled, goods restored"},
    {u"st_wo_saved", u"Списание изменено", u"Hisobdan chiqarish oʻzgartirildi", u"Write-off updated"},
    {u"one_location_only", u"Для перемещения нужна ещё одна активная точка", u"Koʻchirish uchun yana bitta faol filial kerak", u"A transfer needs another active location"},
    {u"from_location", u"Откуда", u"Qayerdan", u"From"},
    {u"to_location", u"Куда", u"Qayerga", u"To"},
    {u"transfer_fill", u"Выберите точку и добавьте товары с количеством", u"Filialni tanlang va miqdori bilan mahsulot qoʻshing", u"Choose a location and add items with a quantity"},
    {u"transfer_done", u"Перемещение выполнено", u"Koʻchirish bajarildi", u"Transfer done"},
    {u"sk_filter_all", u"Все", u"Barchasi", u"All"},
    {u"sk_low", u"Мало", u"Kam", u"Low"},
    {u"sk_none", u"Нет", u"Yoʻq", u"Out"},
    {u"sk_goods_count", u"Товаров", u"Mahsulotlar", u"Items"},
    {u"sk_history", u"История", u"Tarix", u"History"},
    {u"sk_product", u"Товар", u"Mahsulot", u"Product"},
    {u"sk_pcs", u"шт", u"dona", u"pcs"},
    {u"pcs_one", u"{n} шт", u"{n} dona", u"{n} pc"},
    {u"pcs_few", u"{n} шт", u"{n} dona", u"{n} pcs"},
    {u"pcs_many", u"{n} шт", u"{n} dona", u"{n} pcs"},
    {u"sk_available", u"Доступно", u"Mavjud", u"Available"},
    {u"sk_mv_set", u"Установить остаток", u"Qoldiqni belgilash", u"Set quantity"},
    {u"sk_mv_in", u"Приход", u"Kirim", u"Stock in"},
    {u"sk_mv_out", u"Списание", u"Hisobdan chiqarish", u"Write off"},
    {u"sk_mv_transfer", u"Перемещение", u"Koʻchirish", u"Transfer"},
    {u"sk_create_move", u"Движение", u"Harakat", u"Movement"},
    {u"sk_recent_moves", u"Последние движения", u"Soʻnggi harakatlar", u"Recent movements"},
    {u"sk_no_moves", u"Движений пока нет", u"Hozircha harakatlar yoʻq", u"No movements yet"},
};
// clang-format on

const i18n::SectionTexts _reg("stock", _rows);

} // namespace

} // namespace kestrova
