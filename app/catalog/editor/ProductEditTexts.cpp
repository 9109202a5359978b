// The words of the product editor: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Page and form
    {u"new_product", u"Новый товар", u"Yangi mahsulot", u"New product"},
    {u"edit_product", u"Редактировать товар", u"Mahsulotni tahrirlash", u"Edit product"},
    {u"product_name", u"Название товара", u"Mahsulot nomi", u"Product name"},
    {u"fl_description", u"Описание", u"Tavsif", u"Description"},
    {u"brand", u"Бренд", u"Brend", u"Brand"},
    {u"unit", u"Единица измерения", u"Oʻlchov birligi", u"Unit"},
    {u"active", u"Активен", u"Faol", u"Active"},
    {u"service_no_stock", u"Услуга (без остатков)", u"Xizmat (qoldiqsiz)", u"Service (no stock)"},
    {u"has_variants", u"Есть варианты", u"Variantlari bor", u"Has variants"},
    {u"product_params", u"Параметры товара", u"Mahsulot parametrlari", u"Product details"},
    {u"add_variant", u"Добавить вариант", u"Variant qoʻshish", u"Add variant"},
    {u"variant_name", u"Название варианта", u"Variant nomi", u"Variant name"},
    {u"cost_price", u"Себестоимость", u"Tannarx", u"Cost price"},
    {u"barcode", u"Штрихкод", u"Shtrix-kod", u"Barcode"},
    {u"generate_barcode", u"Сгенерировать штрихкод", u"Shtrix-kod yaratish", u"Generate barcode"},
    {u"sku", u"Артикул", u"Artikul", u"SKU"},
    {u"initial_stock", u"Начальный остаток", u"Boshlangʻich qoldiq", u"Initial stock"},
    {u"delete_product_q", u"Удалить товар?", u"Mahsulot oʻchirilsinmi?", u"Delete the product?"},

    // Refusals of a save
    {u"st_sort_order_bad", u"Порядок — целое число от 1", u"Tartib 1 dan boshlab butun son boʻlishi kerak", u"The sort order must be a whole number from 1"},
    {u"price_required", u"Укажите цену", u"Narxni kiriting", u"Enter a price"},
    {u"variant_name_required", u"Введите название варианта", u"Variant nomini kiriting", u"Enter the variant name"},

    // Photos
    {u"st_photo_main", u"Сделать главным", u"Asosiy qilish", u"Make main"},
    {u"st_photo_left", u"Переместить влево", u"Chapga surish", u"Move left"},
    {u"st_photo_right", u"Переместить вправо", u"Oʻngga surish", u"Move right"},
    {u"st_photo_uploaded", u"Фото загружено", u"Rasm yuklandi", u"The photo is uploaded"},
    {u"st_photo_removed", u"Фото удалено", u"Rasm oʻchirildi", u"The photo is deleted"},
    {u"st_photo_queued", u"Фото будет загружено при появлении сети", u"Rasm tarmoq paydo boʻlganda yuklanadi", u"The photo will be uploaded once online"},

    // Visibility and points of sale
    {u"st_visibility", u"Видимость", u"Koʻrinish", u"Visibility"},
    {u"st_on_site", u"Показывать на сайте", u"Saytda koʻrsatish", u"Show on the storefront"},
    {u"st_badge", u"Бейдж", u"Belgi", u"Badge"},
    {u"st_badge_none", u"Без бейджа", u"Belgisiz", u"No badge"},
    {u"st_badge_bestseller", u"Хит продаж", u"Xit", u"Bestseller"},
    {u"st_badge_new", u"Новинка", u"Yangi", u"New"},
    {u"st_badge_sale", u"Скидка", u"Chegirma", u"Sale"},
    {u"st_badge_limited", u"Ограниченная серия", u"Cheklangan seriya", u"Limited"},
    {u"st_sort_order", u"Порядок сортировки", u"Saralash tartibi", u"Sort order"},
    {u"st_sort_order_hint", u"Меньшее число — выше на сайте", u"Kichik son saytda yuqoriroq", u"Lower numbers show first on the storefront"},
    {u"st_in_bouquets", u"Использовать в букетах", u"Guldastalarda ishlatish", u"Use in bouquets"},
    {u"st_in_bouquets_service", u"Услуги не входят в букеты", u"Xizmatlar guldastaga kirmaydi", u"Services are not used in bouquets"},
    {u"st_in_bouquets_hint", u"Товар можно выбрать в составе букета", u"Mahsulotni guldasta tarkibida tanlash mumkin", u"The product can be chosen as a bouquet stem"},
    {u"st_in_bouquets_photo", u"Добавьте фото, чтобы товар был виден в конструкторе букетов", u"Guldasta konstruktorida koʻrinishi uchun rasm qoʻshing", u"Add a photo so the product shows in the bouquet builder"},
    {u"st_in_bunch", u"Продаётся пучками", u"Bogʻlam bilan sotiladi", u"Sold in bunches"},
    {u"st_in_bunch_hint", u"Покупатель выбирает количество стеблей", u"Xaridor poyalar sonini tanlaydi", u"The customer chooses the number of stems"},
    {u"st_points", u"Точки продаж", u"Savdo nuqtalari", u"Points of sale"},
    {u"st_points_all_hint", u"Продаётся во всех точках, включая новые", u"Barcha nuqtalarda, yangilari bilan birga sotiladi", u"Sold at every point of sale, new ones included"},
    {u"st_points_some_hint", u"Продаётся только в отмеченных точках", u"Faqat belgilangan nuqtalarda sotiladi", u"Sold only at the ticked points of sale"},

    // Stock, usage and movements
    {u"sk_pe_stock", u"Остатки", u"Qoldiqlar", u"Stock"},
    {u"sk_shop", u"Магазин", u"Doʻkon", u"Shop"},
    {u"on_hand", u"В наличии", u"Mavjud", u"On hand"},
    {u"sk_in_bouquets", u"В букетах", u"Guldastalarda", u"In bouquets"},
    {u"sk_pe_stock_hint", u"Остатки меняются приходом, продажей, списанием и инвентаризацией", u"Qoldiqlar kirim, sotuv, hisobdan chiqarish va inventarizatsiya bilan oʻzgaradi", u"Stock changes through receiving, sales, write-offs and stocktakes"},
    {u"fl_usage_title", u"Где используется", u"Qayerda ishlatiladi", u"Where it is used"},
    {u"fl_usage_empty", u"Нигде не используется", u"Hech qayerda ishlatilmaydi", u"Not used anywhere"},
    {u"fl_usage_reserved", u"Зарезервировано", u"Zaxiralangan", u"Reserved"},
    {u"fl_usage_held", u"Отложенный чек", u"Kechiktirilgan chek", u"Held receipt"},
    {u"fl_usage_in_order", u"Заказ №{n}", u"Buyurtma №{n}", u"Order #{n}"},
    {u"fl_usage_recipes", u"В рецептах букетов", u"Guldasta retseptlarida", u"In bouquet recipes"},
    {u"fl_per_bouquet", u"{n} на букет", u"guldastaga {n}", u"{n} per bouquet"},
    {u"st_mv_title", u"Движения", u"Harakatlar", u"Movements"},
    {u"st_mv_empty", u"Движений пока нет", u"Hozircha harakatlar yoʻq", u"No movements yet"},
    {u"st_mv_disassembly", u"Разборка: {n}", u"Qismlarga ajratish: {n}", u"Disassembly: {n}"},
    {u"st_mv_assembly", u"Сборка: {n}", u"Yigʻish: {n}", u"Assembly: {n}"},
    {u"st_mv_sale", u"Продажа", u"Sotuv", u"Sale"},
    {u"st_mv_purchase", u"Приход", u"Kirim", u"Purchase"},
    {u"st_mv_writeoff", u"Списание", u"Hisobdan chiqarish", u"Write-off"},
    {u"st_mv_return", u"Возврат", u"Qaytarish", u"Return"},
    {u"st_mv_adjustment", u"Корректировка", u"Tuzatish", u"Adjustment"},

    // AI description
    {u"fl_ai_write", u"Написать с ИИ", u"SI bilan yozish", u"Write with AI"},
    {u"fl_ai_offline", u"ИИ недоступен без сети", u"SI tarmoqsiz ishlamaydi", u"AI needs a connection"},

    // Desktop layout
    {u"sk_products", u"Товары", u"Mahsulotlar", u"Products"},
    {u"sk_pe_editing", u"Редактирование", u"Tahrirlash", u"Editing"},
    {u"sk_pe_main", u"Основное", u"Asosiy", u"Main"},
    {u"sk_pe_variants", u"Варианты", u"Variantlar", u"Variants"},
    {u"sk_pe_active", u"Активен в продаже", u"Sotuvda faol", u"On sale"},
    {u"sk_pe_product_name", u"Название", u"Nomi", u"Name"},
    {u"sk_unit_short", u"Ед. изм.", u"Oʻlch. bir.", u"Unit"},
    {u"sk_pe_sell_price", u"Цена продажи", u"Sotish narxi", u"Selling price"},
    {u"sk_pe_buy_price", u"Цена закупки", u"Xarid narxi", u"Purchase price"},
    {u"sk_pe_more", u"Дополнительно", u"Qoʻshimcha", u"More"},
    {u"sk_pe_variant", u"Вариант", u"Variant", u"Variant"},
    {u"sk_pe_single", u"Основной", u"Asosiy", u"Default"},
};
// clang-format on

const i18n::SectionTexts _reg("catalog-editor", _rows);

} // namespace

} // namespace kestrova
