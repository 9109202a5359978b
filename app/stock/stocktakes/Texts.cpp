// The words of the stocktake screens: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"st_draft", u"Черновик", u"Qoralama", u"Draft"},
    {u"st_posted", u"Проведена", u"Oʻtkazilgan", u"Posted"},
    {u"st_cancelled", u"Отменена", u"Bekor qilingan", u"Cancelled"},
    {u"st_reason", u"Причина расхождения", u"Farq sababi", u"Reason for the difference"},
    {u"st_reason_none", u"Без причины", u"Sababsiz", u"No reason"},
    {u"st_reason_spoilage", u"Порча", u"Buzilish", u"Spoilage"},
    {u"st_reason_theft", u"Кража", u"Oʻgʻirlik", u"Theft"},
    {u"st_reason_error", u"Ошибка учёта", u"Hisob xatosi", u"Booking error"},
    {u"st_reason_other", u"Другое", u"Boshqa", u"Other"},
    {u"no_stocktakes", u"Инвентаризаций пока нет", u"Hozircha inventarizatsiyalar yoʻq", u"No stocktakes yet"},
    {u"sk_st_search", u"Поиск по номеру, ответственному, точке", u"Raqam, masʼul, filial boʻyicha qidirish", u"Search by number, person or location"},
    {u"sk_stocktake_btn", u"Инвентаризация", u"Inventarizatsiya", u"Stocktake"},
    {u"sk_st_in_work", u"В работе", u"Jarayonda", u"In progress"},
    {u"sk_st_done", u"Завершённые", u"Yakunlangan", u"Finished"},
    {u"sk_responsible", u"Ответственный", u"Masʼul", u"Responsible"},
    {u"sk_positions", u"Позиций", u"Pozitsiyalar", u"Lines"},
    {u"sk_discrepancy", u"Расхождение", u"Farq", u"Difference"},
    {u"sk_st_count", u"Инвентаризаций: {n}", u"Inventarizatsiyalar: {n}", u"Stocktakes: {n}"},
    {u"sk_progress", u"Прогресс", u"Jarayon", u"Progress"},
    {u"sk_n_of_m", u"{n} из {m}", u"{m} dan {n}", u"{n} of {m}"},
    {u"sk_not_checked", u"Не проверено", u"Tekshirilmagan", u"Not checked"},
    {u"sk_found_diff", u"Расхождений", u"Farqlar", u"Differences"},
    {u"sk_st_details", u"Открыть документ", u"Hujjatni ochish", u"Open the document"},
    {u"sk_continue", u"Продолжить подсчёт", u"Sanashni davom ettirish", u"Continue counting"},
    {u"sk_open_btn", u"Открыть", u"Ochish", u"Open"},
    {u"new_stocktake", u"Новая инвентаризация", u"Yangi inventarizatsiya", u"New stocktake"},
    {u"fill_in_stock", u"В наличии", u"Mavjudlar", u"In stock"},
    {u"fill_all_items", u"Все товары", u"Barcha mahsulotlar", u"All items"},
    {u"fill_none", u"Пустая", u"Boʻsh", u"Empty"},
    {u"blind_count", u"Слепой подсчёт", u"Koʻr sanash", u"Blind count"},
    {u"blind_hint", u"Сотрудники не видят учётные остатки", u"Xodimlar hisobdagi qoldiqlarni koʻrmaydi", u"Staff do not see the quantities on the books"},
    {u"sec_stocktakes", u"Инвентаризация", u"Inventarizatsiya", u"Stocktake"},
    {u"st_fill", u"Заполнить", u"Toʻldirish", u"Fill"},
    {u"st_blind", u"Слепой режим", u"Koʻr rejim", u"Blind mode"},
    {u"st_blind_hint", u"Скрыть учётные остатки от сотрудников", u"Hisobdagi qoldiqlarni xodimlardan yashirish", u"Hide the quantities on the books from staff"},
    {u"scan_hint", u"Сканируйте штрихкод или введите артикул", u"Shtrix-kodni skanerlang yoki artikulni kiriting", u"Scan a barcode or type a SKU"},
    {u"st_filter_all", u"Все", u"Barchasi", u"All"},
    {u"st_filter_uncounted", u"Не посчитаны", u"Sanalmagan", u"Not counted"},
    {u"st_filter_diff", u"С расхождением", u"Farqi bor", u"With a difference"},
    {u"post_stocktake", u"Провести", u"Oʻtkazish", u"Post"},
    {u"expected", u"По учёту", u"Hisob boʻyicha", u"On the books"},
    {u"counted", u"Посчитано", u"Sanaldi", u"Counted"},
    {u"st_remove_line", u"Убрать", u"Olib tashlash", u"Remove"},
    {u"done", u"Готово", u"Tayyor", u"Done"},
    {u"st_fill_title", u"Заполнить инвентаризацию", u"Inventarizatsiyani toʻldirish", u"Fill the stocktake"},
    {u"st_fill_in_stock", u"Товары в наличии", u"Mavjud mahsulotlar", u"Items in stock"},
    {u"st_fill_all", u"Все товары", u"Barcha mahsulotlar", u"All items"},
    {u"cancel_stocktake_q", u"Отменить инвентаризацию?", u"Inventarizatsiya bekor qilinsinmi?", u"Cancel the stocktake?"},
    {u"post_stocktake_q", u"Провести инвентаризацию? Остатки будут изменены.", u"Inventarizatsiya oʻtkazilsinmi? Qoldiqlar oʻzgaradi.", u"Post the stocktake? Stock will be changed."},
    {u"uncounted", u"Не посчитано", u"Sanalmagan", u"Not counted"},
    {u"uncounted_hint", u"Непосчитанные позиции можно пропустить (остаток не изменится) или обнулить.", u"Sanalmagan pozitsiyalarni oʻtkazib yuborish (qoldiq oʻzgarmaydi) yoki nolga tenglash mumkin.", u"Lines not counted can be skipped (their stock stays) or set to zero."},
    {u"skip_uncounted", u"Пропустить", u"Oʻtkazib yuborish", u"Skip"},
    {u"zero_uncounted", u"Обнулить", u"Nolga tenglash", u"Set to zero"},
    {u"sk_stocktake_n", u"Инвентаризация №{n}", u"Inventarizatsiya №{n}", u"Stocktake №{n}"},
    {u"sk_all_items", u"Все позиции", u"Barcha pozitsiyalar", u"All lines"},
    {u"sk_uncounted", u"Не посчитаны", u"Sanalmagan", u"Not counted"},
    {u"sk_with_diff", u"С расхождением", u"Farqi bor", u"With a difference"},
    {u"sk_add_item", u"Добавить товар", u"Mahsulot qoʻshish", u"Add an item"},
    {u"sk_by_books", u"По учёту", u"Hisobda", u"On the books"},
    {u"sk_actual", u"Фактически", u"Haqiqatda", u"Actual"},
    {u"sk_diff_col", u"Разница", u"Farq", u"Difference"},
    {u"sk_counted_col", u"Посчитано", u"Sanaldi", u"Counted"},
    {u"sk_blind_mode", u"Слепой режим", u"Koʻr rejim", u"Blind mode"},
    {u"sk_discrepancies", u"Расхождения", u"Farqlar", u"Differences"},
    {u"sk_n_positions_one", u"{n} позиция", u"{n} ta pozitsiya", u"{n} line"},
    {u"sk_n_positions_few", u"{n} позиции", u"{n} ta pozitsiya", u"{n} lines"},
    {u"sk_n_positions_many", u"{n} позиций", u"{n} ta pozitsiya", u"{n} lines"},
    {u"sk_no_diff_hint", u"Пока всё сходится с учётом", u"Hozircha hammasi hisobga mos", u"Everything matches the books so far"},
    {u"sk_diff_found_hint", u"Проверьте позиции с расхождением", u"Farqi bor pozitsiyalarni tekshiring", u"Check the lines with a difference"},
    {u"sk_total_positions", u"Всего позиций", u"Jami pozitsiyalar", u"Lines in all"},
    {u"sk_left_to_count", u"Осталось посчитать", u"Sanash qoldi", u"Left to count"},
    {u"sk_diff_positions", u"Позиций с расхождением", u"Farqi bor pozitsiyalar", u"Lines with a difference"},
    {u"sk_finish_st", u"Завершить инвентаризацию", u"Inventarizatsiyani yakunlash", u"Finish the stocktake"},
    {u"sk_save_draft", u"Сохранить черновик", u"Qoralamani saqlash", u"Save the draft"},
    {u"st_counts_waiting", u"Часть подсчётов ещё ждёт отправки: провести можно, когда они дойдут до сервиса", u"Baʼzi sanoqlar hali yuborilishini kutmoqda: ular xizmatga yetib borgach oʻtkazish mumkin", u"Some counts are still waiting to be sent: the stocktake can be posted once they reach the service"},
    {u"st_queued_open", u"Инвентаризация создана без связи: откроется, когда дойдёт до сервиса", u"Inventarizatsiya aloqasiz yaratildi: xizmatga yetib borgach ochiladi", u"The stocktake was created offline: it opens once it reaches the service"},
};
// clang-format on

const i18n::SectionTexts _reg("stocktakes", _rows);

} // namespace

} // namespace kestrova
