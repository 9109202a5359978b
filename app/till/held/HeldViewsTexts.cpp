// The words of the hold dialog, the list of held receipts and the held-receipts page: key,
// Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Hold dialog
    {u"hold", u"Отложить", u"Kechiktirish", u"Hold"},
    {u"fl_hold_label", u"Метка", u"Belgi", u"Label"},
    {u"fl_hold_label_hint", u"Например: Анна, стол 3", u"Masalan: Anna, 3-stol", u"For example: Anna, table 3"},
    {u"notes", u"Примечание", u"Izoh", u"Notes"},
    {u"fl_lines", u"поз.", u"qator", u"lines"},
    {u"held_saved", u"Чек отложен", u"Chek kechiktirildi", u"Receipt held"},
    // List of held receipts
    {u"held_empty", u"Нет отложенных чеков", u"Kechiktirilgan cheklar yoʻq", u"No held receipts"},
    {u"fl_no_label", u"Без метки", u"Belgisiz", u"No label"},
    {u"fl_held_queued", u"Ожидает отправки", u"Yuborilishi kutilmoqda", u"Waiting to upload"},
    {u"fl_held_device_only", u"Только на этом устройстве", u"Faqat shu qurilmada", u"On this device only"},
    {u"fl_discard_held", u"Удалить отложенный чек?", u"Kechiktirilgan chek oʻchirilsinmi?", u"Discard the held receipt?"},
    {u"fl_restored", u"Чек возвращён в кассу", u"Chek kassaga qaytarildi", u"Receipt is back at the till"},
    {u"held_dropped", u"Товаров больше нет в каталоге", u"Katalogda yoʻq mahsulotlar", u"Items no longer in the catalog"},
    // Held-receipts page
    {u"v3h_till", u"Касса", u"Kassa", u"Till"},
    {u"v3_held_receipts", u"Отложенные чеки", u"Kechiktirilgan cheklar", u"Held receipts"},
    {u"v3h_search", u"Поиск по метке, клиенту или товару", u"Belgi, mijoz yoki mahsulot boʻyicha qidirish", u"Search by label, customer or item"},
    {u"v3h_receipt_no", u"Чек №", u"Chek №", u"Receipt #"},
    {u"v3h_no_customer", u"Без клиента", u"Mijozsiz", u"No customer"},
    {u"v3h_lines", u"Позиций: {n}", u"Pozitsiyalar: {n}", u"Items: {n}"},
    {u"v3h_add_item", u"Добавить товар", u"Mahsulot qoʻshish", u"Add item"},
    {u"v3h_continue", u"Продолжить на кассе", u"Kassada davom ettirish", u"Continue at the till"},
    {u"v3h_delete", u"Удалить чек", u"Chekni oʻchirish", u"Delete receipt"},
};
// clang-format on

const i18n::SectionTexts _reg("heldviews", _rows);

} // namespace

} // namespace kestrova
