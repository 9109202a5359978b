// The words of the order cards, the board and the calendars: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _orderCardTextRows[] = {
    {u"no_orders", u"Заказов нет", u"Buyurtmalar yoʻq", u"No orders"},
    {u"no_date", u"Без даты", u"Sanasiz", u"No date"},
    {u"today", u"Сегодня", u"Bugun", u"Today"},
    {u"v3_orders_calendar", u"Календарь заказов", u"Buyurtmalar taqvimi", u"Orders calendar"},
    {u"v3_orders_short", u"зак.", u"buy.", u"ord."},
    {u"v3_deliveries", u"Доставки", u"Yetkazishlar", u"Deliveries"},
    {u"v3_new_order", u"Новый заказ", u"Yangi buyurtma", u"New order"},
    {u"orders_due_before_done", u"Заказ не оплачен полностью: примите оплату при завершении заказа",
     u"Buyurtma toʻliq toʻlanmagan: toʻlovni buyurtmani yakunlashda qabul qiling",
     u"The order is not fully paid: take the payment when you complete the order"},
};
// clang-format on

const i18n::SectionTexts _orderCardTextsRegistration("orders-cards", _orderCardTextRows);

} // namespace

} // namespace kestrova
