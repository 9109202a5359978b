// The words of the catalog settings (categories, brands, couriers): key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Tabs
    {u"tab_categories", u"Категории", u"Kategoriyalar", u"Categories"},
    {u"tab_brands", u"Бренды", u"Brendlar", u"Brands"},
    {u"tab_couriers", u"Курьеры", u"Kuryerlar", u"Couriers"},

    // Categories
    {u"category", u"Категория", u"Kategoriya", u"Category"},
    {u"v3_search_category", u"Поиск категории", u"Kategoriyani qidirish", u"Search categories"},
    {u"v3_products_count", u"Товаров", u"Mahsulotlar", u"Products"},
    {u"no_categories", u"Категорий пока нет", u"Hozircha kategoriyalar yoʻq", u"No categories yet"},
    {u"new_category", u"Новая категория", u"Yangi kategoriya", u"New category"},
    {u"v3_edit_category", u"Редактирование категории", u"Kategoriyani tahrirlash", u"Edit category"},
    {u"parent_category", u"Родительская категория", u"Asosiy kategoriya", u"Parent category"},
    {u"no_parent", u"Без родителя", u"Asosiy kategoriyasiz", u"No parent"},
    {u"colour", u"Цвет", u"Rang", u"Colour"},
    {u"colour_default", u"По умолчанию", u"Standart", u"Default"},
    {u"description", u"Описание", u"Tavsif", u"Description"},
    {u"v3_photo", u"Фото", u"Rasm", u"Photo"},
    {u"show_on_storefront", u"Показывать на витрине", u"Vitrinada koʻrsatish", u"Show on storefront"},
    {u"name_required", u"Введите название", u"Nomini kiriting", u"Enter a name"},
    {u"category_exists", u"Категория с таким названием уже есть", u"Bunday nomli kategoriya allaqachon bor", u"A category with this name already exists"},
    {u"delete_category_q", u"Удалить категорию?", u"Kategoriya oʻchirilsinmi?", u"Delete this category?"},

    // Brands
    {u"no_brands", u"Брендов пока нет", u"Hozircha brendlar yoʻq", u"No brands yet"},
    {u"new_brand", u"Новый бренд", u"Yangi brend", u"New brand"},

    // Couriers
    {u"no_couriers", u"Курьеров пока нет", u"Hozircha kuryerlar yoʻq", u"No couriers yet"},
    {u"new_courier", u"Новый курьер", u"Yangi kuryer", u"New courier"},
    {u"courier_pin", u"PIN-код (4 цифры)", u"PIN-kod (4 raqam)", u"PIN (4 digits)"},
    {u"courier_pin_keep", u"Оставьте пустым, чтобы не менять PIN", u"PIN-kodni oʻzgartirmaslik uchun boʻsh qoldiring", u"Leave empty to keep the PIN"},
    {u"courier_pin_need", u"PIN-код — ровно 4 цифры", u"PIN-kod aniq 4 ta raqamdan iborat boʻlishi kerak", u"The PIN must be exactly 4 digits"},
    {u"new_link", u"Новая ссылка", u"Yangi havola", u"New link"},
    {u"link_copy_failed", u"Не удалось скопировать ссылку", u"Havoladan nusxa olib boʻlmadi", u"Could not copy the link"},
};
// clang-format on

const i18n::SectionTexts _reg("catalog_settings", _rows);

} // namespace

} // namespace kestrova
