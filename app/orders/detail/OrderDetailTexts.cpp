// The words of the order detail, its status changes and the order editor: key, Russian, Uzbek,
// English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _orderDetailTextRows[] = {
    // The detail
    {u"order", u"Заказ", u"Buyurtma", u"Order"},
    {u"v3_edit", u"Изменить", u"Tahrirlash", u"Edit"},
    {u"v3_delivery_info", u"Доставка", u"Yetkazib berish", u"Delivery"},
    {u"v3_pickup_info", u"Самовывоз", u"Olib ketish", u"Pickup"},
    {u"v3_paid", u"Оплачено", u"Toʻlangan", u"Paid"},
    {u"order_payment_failed", u"Не прошёл", u"Oʻtmadi", u"Failed"},
    {u"order_payment_refunded", u"Возвращён", u"Qaytarilgan", u"Refunded"},
    {u"courier_collects", u"Курьер принимает оплату", u"Kuryer toʻlovni oladi", u"The courier collects the payment"},
    {u"history", u"История", u"Tarix", u"History"},
    {u"event_created", u"Заказ создан", u"Buyurtma yaratildi", u"Order created"},
    {u"event_note", u"Заметка", u"Izoh", u"Note"},
    {u"orders_need_network", u"Нет связи с сервером. Заказы не загружены", u"Server bilan aloqa yoʻq. Buyurtmalar yuklanmadi", u"No connection to the server. The orders could not be loaded"},

    // Status changes
    {u"confirm_order", u"Подтвердить", u"Tasdiqlash", u"Confirm"},
    {u"send_to_delivery", u"Отправить в доставку", u"Yetkazishga yuborish", u"Send for delivery"},
    {u"v3_mark_ready", u"Выполнен", u"Bajarildi", u"Complete"},
    {u"cancel_order", u"Отменить заказ", u"Buyurtmani bekor qilish", u"Cancel order"},
    {u"restore_order", u"Восстановить", u"Tiklash", u"Restore"},
    {u"restore_order_q", u"Вернуть заказ в работу?", u"Buyurtma qayta ishga qaytarilsinmi?", u"Put the order back to work?"},
    {u"cancel_reason", u"Причина отмены", u"Bekor qilish sababi", u"Reason for cancelling"},
    {u"edit_order", u"Редактировать заказ", u"Buyurtmani tahrirlash", u"Edit order"},
    {u"order_updated", u"Заказ обновлён", u"Buyurtma yangilandi", u"Order updated"},
    {u"order_done", u"Заказ выполнен", u"Buyurtma bajarildi", u"Order completed"},
    {u"order_cancelled", u"Заказ отменён", u"Buyurtma bekor qilindi", u"Order cancelled"},
    {u"order_restored", u"Заказ восстановлен", u"Buyurtma tiklandi", u"Order restored"},

    // The editor
    {u"delivery_notes", u"Примечание к доставке", u"Yetkazish boʻyicha izoh", u"Delivery notes"},
    {u"v3_save_changes", u"Сохранить изменения", u"Oʻzgarishlarni saqlash", u"Save changes"},
    {u"add_items_first", u"Сначала добавьте товары", u"Avval tovar qoʻshing", u"Add items first"},
};
// clang-format on

const i18n::SectionTexts _orderDetailTextsRegistration("order_detail", _orderDetailTextRows);

} // namespace

} // namespace kestrova
