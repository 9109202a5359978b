// The words of the payment sheet and of the till's small dialogs and snack bars: key, Russian,
// Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Payment sheet
    {u"v3_to_pay", u"К оплате", u"Toʻlanadi", u"To pay"},
    {u"v3_split_hint", u"Нажмите несколько способов, чтобы разделить оплату", u"Toʻlovni boʻlish uchun bir nechta usulni tanlang", u"Tap several methods to split the payment"},
    {u"left_to_pay", u"Осталось оплатить", u"Toʻlash qoldi", u"Left to pay"},
    {u"fl_points_balance", u"Баллы", u"Ballar", u"Points"},
    {u"fl_points_cap", u"Можно списать", u"Yechish mumkin", u"Can be used"},
    {u"received", u"Получено", u"Qabul qilindi", u"Received"},
    {u"v3_quick_sums", u"Быстрые суммы", u"Tezkor summalar", u"Quick sums"},
    {u"v3_accept_payment", u"Принять оплату", u"Toʻlovni qabul qilish", u"Accept payment"},

    // Dialogs and snack bars
    {u"ok", u"ОК", u"OK", u"OK"},
    {u"fl_undo", u"Отменить", u"Qaytarish", u"Undo"},
    {u"fl_move_to_group", u"Перенести в группу", u"Guruhga oʻtkazish", u"Move to group"},
    {u"fl_new_group", u"Новая группа", u"Yangi guruh", u"New group"},
    {u"fl_group", u"Группа", u"Guruh", u"Group"},
};
// clang-format on

const i18n::SectionTexts _reg("till", _rows);

} // namespace

} // namespace kestrova
