// The words of the settings hub, the payment methods and the shop tab: key, Russian, Uzbek,
// English. The group titles and tab labels of every settings tab live here, with the hub's table.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _settingsTextRows[] = {
    // groups and tabs of the hub
    {u"tab_shop", u"Магазин", u"Doʻkon", u"Shop"},
    {u"v3_main", u"Основное", u"Asosiy", u"General"},
    {u"locations", u"Точки продаж", u"Savdo nuqtalari", u"Locations"},
    {u"tab_roles", u"Роли", u"Rollar", u"Roles"},
    {u"sg_money", u"Платежи", u"Toʻlovlar", u"Payments"},
    {u"v3_pay_methods", u"Способы оплаты", u"Toʻlov usullari", u"Payment methods"},
    {u"tab_online", u"Онлайн-оплата", u"Onlayn toʻlov", u"Online payments"},
    {u"tab_currencies", u"Валюты", u"Valyutalar", u"Currencies"},
    {u"tab_loyalty", u"Лояльность", u"Sodiqlik", u"Loyalty"},
    {u"sg_catalog", u"Каталог", u"Katalog", u"Catalog"},
    {u"tab_tags", u"Теги", u"Teglar", u"Tags"},
    {u"tab_order_sources", u"Источники заказов", u"Buyurtma manbalari", u"Order sources"},
    {u"tab_customer_sources", u"Источники клиентов", u"Mijoz manbalari", u"Customer sources"},
    {u"v3_sg_storefront", u"Витрина", u"Vitrina", u"Storefront"},
    {u"v3_sg_ai", u"ИИ-функции", u"SI funksiyalari", u"AI features"},
    {u"tab_data", u"Данные", u"Maʼlumotlar", u"Data"},
    {u"v3_sg_printer", u"Принтер", u"Printer", u"Printer"},

    // payment methods
    {u"v3_pay_methods_hint", u"Что касса предлагает при оплате", u"Kassa toʻlovda taklif qiladigan usullar", u"What the till offers at checkout"},
    {u"v3_add_method", u"Добавить", u"Qoʻshish", u"Add method"},
    {u"no_payment_methods", u"Способов оплаты пока нет", u"Toʻlov usullari hali yoʻq", u"No payment methods yet"},
    {u"shop_currency", u"Валюта магазина", u"Doʻkon valyutasi", u"Shop currency"},
    {u"new_payment_method", u"Новый способ оплаты", u"Yangi toʻlov usuli", u"New payment method"},
    {u"v3_pm_name", u"Название", u"Nomi", u"Name"},
    {u"type", u"Тип", u"Turi", u"Type"},
    {u"v3_pm_active_hint", u"Неактивные способы не предлагаются на кассе", u"Faol boʻlmagan usullar kassada taklif qilinmaydi", u"Inactive methods are not offered at the till"},
    {u"delete_pm_q", u"Удалить способ оплаты?", u"Toʻlov usulini oʻchirasizmi?", u"Delete this payment method?"},
    {u"pm_in_use", u"Этот способ оплаты уже использован в продажах", u"Bu toʻlov usuli savdolarda ishlatilgan", u"This payment method is used by sales"},
    {u"pmt_cash", u"Наличные", u"Naqd", u"Cash"},
    {u"pmt_card", u"Карта", u"Karta", u"Card"},
    {u"pmt_qr", u"QR-код", u"QR-kod", u"QR code"},
    {u"pmt_transfer", u"Перечисление", u"Oʻtkazma", u"Transfer"},
    {u"pmt_loyalty", u"Баллы", u"Ballar", u"Loyalty points"},
    {u"pmt_mixed", u"Смешанная", u"Aralash", u"Mixed"},

    // the shop
    {u"v3_shop_logo", u"Логотип", u"Logotip", u"Logo"},
    {u"v3_upload_logo", u"Загрузить логотип", u"Logotipni yuklash", u"Upload logo"},
    {u"v3_logo_formats", u"PNG или JPG, квадрат от 256 px", u"PNG yoki JPG, kamida 256 px kvadrat", u"PNG or JPG, a square of 256 px or more"},
    {u"timezone", u"Часовой пояс", u"Vaqt mintaqasi", u"Time zone"},
    {u"shop_language", u"Язык магазина", u"Doʻkon tili", u"Shop language"},
    {u"till_settings", u"Касса", u"Kassa", u"Till"},
    {u"pos_show_hold", u"Отложенные чеки", u"Kechiktirilgan cheklar", u"Held receipts"},
    {u"pos_show_hold_hint", u"Кнопка «Отложить» на кассе", u"Kassada «Kechiktirish» tugmasi", u"The hold button at the till"},
    {u"pos_negative", u"Продажа без остатка", u"Qoldiqsiz sotish", u"Sell without stock"},
    {u"pos_negative_hint", u"Разрешить продавать то, чего нет в наличии", u"Mavjud boʻlmagan tovarni sotishga ruxsat berish", u"Allow selling what is out of stock"},
    {u"pos_shifts", u"Кассовые смены", u"Kassa smenalari", u"Cash shifts"},
    {u"pos_shifts_hint", u"Открывать и закрывать смену на кассе", u"Kassada smenani ochish va yopish", u"Open and close a shift at the till"},
    {u"smart_alerts", u"Умные уведомления", u"Aqlli bildirishnomalar", u"Smart alerts"},
    {u"smart_alerts_hint", u"Ежедневная сводка о продажах и остатках", u"Savdo va qoldiqlar boʻyicha kunlik xulosa", u"A daily summary of sales and stock"},
    {u"delete_shop", u"Удалить магазин", u"Doʻkonni oʻchirish", u"Delete shop"},
    {u"delete_shop_q", u"Удалить магазин?", u"Doʻkonni oʻchirasizmi?", u"Delete the shop?"},
    {u"delete_shop_note", u"Все данные магазина будут удалены безвозвратно", u"Doʻkonning barcha maʼlumotlari butunlay oʻchiriladi", u"All of the shop's data will be deleted for good"},
    {u"delete_shop_queued", u"Ещё не отправлено на сервис: {n}. Продажи и изменения, которые ждут связи, пропадут вместе с магазином", u"Xizmatga hali yuborilmagan: {n}. Aloqani kutayotgan savdolar va oʻzgarishlar doʻkon bilan birga yoʻqoladi", u"Not sent to the service yet: {n}. The sales and changes waiting for the connection are lost with the shop"},
    {u"st_saved", u"Сохранено", u"Saqlandi", u"Saved"},
};
// clang-format on

const i18n::SectionTexts _settingsTextsReg("settings", _settingsTextRows);

} // namespace

} // namespace kestrova
