// The words of the purchase-order page and its receive dialog: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"st_po_excel", u"Выгрузить в Excel", u"Excelga yuklab olish", u"Export to Excel"},
    {u"cancel_po_q", u"Отменить закупку?", u"Xaridni bekor qilasizmi?", u"Cancel this purchase order?"},
    {u"delete_po_q", u"Удалить черновик закупки?", u"Xarid qoralamasini oʻchirasizmi?", u"Delete this draft purchase order?"},
    {u"unpost_q", u"Отменить проведение? Остатки и долг поставщику вернутся как были до приёмки.", u"Oʻtkazish bekor qilinsinmi? Qoldiqlar va yetkazib beruvchiga qarz qabul qilishdan oldingi holatga qaytadi.", u"Unpost this order? Stock and the supplier's balance go back to what they were before receiving."},
    {u"receive_partial_hint", u"Укажите, сколько пришло по каждой позиции. 0 — позиция не пришла.", u"Har bir pozitsiya boʻyicha qancha kelganini kiriting. 0 — pozitsiya kelmadi.", u"Enter how much arrived of each line. 0 means the line did not arrive."},
    {u"margin_pct", u"Наценка", u"Ustama", u"Margin"},
    {u"margin_hint", u"Цена = себестоимость × (1 + наценка)", u"Narx = tannarx × (1 + ustama)", u"Price = landed cost × (1 + margin)"},
    {u"po_margin_bad", u"Введите число, например 25 или 12,5", u"Son kiriting, masalan 25 yoki 12,5", u"Enter a number such as 25 or 12.5"},
    {u"po_export_failed", u"Не удалось сохранить файл", u"Faylni saqlab boʻlmadi", u"Could not save the file"},
    {u"po_share_failed", u"Не удалось передать файл", u"Faylni ulashib boʻlmadi", u"Could not share the file"},
};
// clang-format on

const i18n::SectionTexts _reg("purchase-document", _rows);

} // namespace

} // namespace kestrova
