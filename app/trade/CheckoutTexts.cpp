// The words of the checkout, the completed sale and the till screen's own messages: key, Russian,
// Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Checkout
    {u"bouquet_empty", u"В букете нет ни одного цветка", u"Guldastada birorta ham gul yoʻq", u"A bouquet has no stems"},
    {u"bouquet_short", u"Не хватает для сборки букета", u"Guldastani yigʻish uchun yetmaydi", u"Not enough to assemble the bouquet"},
    {u"fl_assembled_note", u"Собран букет «{name}» × {n}", u"«{name}» guldastasi yigʻildi × {n}", u"Assembled bouquet \"{name}\" × {n}"},
    {u"fl_dead_in_cart", u"В чеке есть товары, которых больше нет в каталоге", u"Chekda katalogda endi yoʻq tovarlar bor", u"The receipt has products that are no longer in the catalog"},
    {u"fl_remove_dead", u"Убрать", u"Olib tashlash", u"Remove"},
    {u"sale_shop_changed", u"Продажа не сохранена: магазин сменился или вы вышли из аккаунта", u"Sotuv saqlanmadi: doʻkon almashtirildi yoki hisobdan chiqdingiz", u"The sale was not saved: the shop was changed or you signed out"},
    {u"sale_cart_changed", u"Продажа не сохранена: чек изменился во время оплаты", u"Sotuv saqlanmadi: toʻlov vaqtida chek oʻzgardi", u"The sale was not saved: the receipt changed during payment"},
    {u"till_wait_paying", u"Подождите: продажа сохраняется", u"Kuting: sotuv saqlanmoqda", u"Wait: the sale is being saved"},
    {u"sale_save_failed", u"Не удалось сохранить продажу", u"Sotuvni saqlab boʻlmadi", u"Couldn't save the sale"},
    {u"order_created", u"Заказ создан", u"Buyurtma yaratildi", u"Order created"},
    {u"make_order", u"Оформить заказ", u"Buyurtma berish", u"Make an order"},
    {u"fl_group_price_reset", u"Цена группы сброшена", u"Guruh narxi bekor qilindi", u"Group price reset"},

    // Completed sale
    {u"v3_payment_accepted", u"Оплата принята", u"Toʻlov qabul qilindi", u"Payment accepted"},
    {u"v3_new_receipt", u"Новый чек", u"Yangi chek", u"New receipt"},
    {u"v3_print_receipt", u"Печать чека", u"Chekni chop etish", u"Print receipt"},
    {u"v3_share", u"Поделиться", u"Ulashish", u"Share"},
    {u"receipt_title", u"Чек", u"Chek", u"Receipt"},
    {u"printed", u"Чек напечатан", u"Chek chop etildi", u"Receipt printed"},
};
// clang-format on

const i18n::SectionTexts _reg("checkout", _rows);

} // namespace

} // namespace kestrova
