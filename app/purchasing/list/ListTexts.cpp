// The words of the purchases tab: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"sk_period_month", u"Этот месяц", u"Shu oy", u"This month"},
    {u"sk_period_prev", u"Прошлый месяц", u"Oʻtgan oy", u"Last month"},
    {u"sk_period_3m", u"Три месяца", u"Uch oy", u"Three months"},
    {u"sk_period_all", u"Всё время", u"Butun davr", u"All time"},
    {u"sk_purchase_btn", u"Закупка", u"Xarid", u"Purchase"},
    {u"sk_po_search", u"Поиск по номеру или поставщику", u"Raqam yoki yetkazib beruvchi boʻyicha qidirish", u"Search by number or supplier"},
    {u"sk_all_suppliers", u"Все поставщики", u"Barcha yetkazib beruvchilar", u"All suppliers"},
    {u"sk_all_statuses", u"Все статусы", u"Barcha holatlar", u"All statuses"},
    {u"sk_supplier", u"Поставщик", u"Yetkazib beruvchi", u"Supplier"},
    {u"sk_qty", u"Кол-во", u"Soni", u"Qty"},
    {u"sk_po_count", u"Закупок: {n}", u"Xaridlar: {n}", u"Purchase orders: {n}"},
    {u"sk_add_payment", u"Оплатить", u"Toʻlash", u"Record payment"},
    {u"sk_po_date", u"Дата", u"Sana", u"Date"},
    {u"sk_po_sum", u"Сумма товаров", u"Tovarlar summasi", u"Goods total"},
    {u"sk_extra_costs", u"Доп. расходы", u"Qoʻshimcha xarajatlar", u"Extra costs"},
    {u"sk_supplier_debt", u"Долг поставщику", u"Yetkazib beruvchiga qarz", u"Owed to supplier"},
    {u"sk_goods_n", u"Товары ({n})", u"Tovarlar ({n})", u"Goods ({n})"},
    {u"sk_price", u"Цена", u"Narx", u"Price"},
    {u"no_purchases", u"Закупок пока нет", u"Hozircha xaridlar yoʻq", u"No purchase orders yet"},
};
// clang-format on

const i18n::SectionTexts _reg("purchase-list", _rows);

} // namespace

} // namespace kestrova
