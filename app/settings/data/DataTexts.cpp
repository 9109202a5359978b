// The words of the data page: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"v3_export_title", u"Экспорт данных", u"Maʼlumotlarni eksport qilish", u"Export data"},
    {u"export_hint", u"Таблица Excel, которую можно сохранить или отправить", u"Saqlash yoki yuborish mumkin boʻlgan Excel jadvali", u"An Excel spreadsheet to save or send"},
    {u"export_products", u"Товары", u"Tovarlar", u"Products"},
    {u"export_customers", u"Клиенты", u"Mijozlar", u"Customers"},
    {u"export_sales", u"Продажи", u"Savdolar", u"Sales"},
    {u"v3_download", u"Скачать", u"Yuklab olish", u"Download"},
    {u"storage", u"Хранилище", u"Xotira", u"Storage"},
    {u"v3_of", u"из", u"dan", u"of"},
    {u"v3_storage_products", u"Фото товаров", u"Tovar rasmlari", u"Product images"},
    {u"v3_storage_org", u"Изображения магазина", u"Doʻkon rasmlari", u"Shop images"},
    {u"export_file_failed", u"Не удалось сохранить файл", u"Faylni saqlab boʻlmadi", u"The file could not be saved"},
    {u"export_share_failed", u"Не удалось передать файл", u"Faylni ulashib boʻlmadi", u"The file could not be shared"},
};
// clang-format on

const i18n::SectionTexts _reg("settings_data", _rows);

} // namespace

} // namespace kestrova
