// The words of the bouquets section: the listing editor, its stem picker and the listings page:
// key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _bouquetTextRows[] = {
    // The stem picker
    {u"fl_pick_stem", u"Найти стебель", u"Poya qidirish", u"Find a stem"},

    // The listing editor on phones
    {u"fl_new_listing", u"Новый букет", u"Yangi guldasta", u"New bouquet"},
    {u"fl_edit_listing", u"Букет", u"Guldasta", u"Bouquet"},
    {u"fl_components", u"Состав", u"Tarkibi", u"Stems"},
    {u"add_stem", u"Добавить стебель", u"Poya qoʻshish", u"Add a stem"},
    {u"fl_needed", u"нужно", u"kerak", u"needed"},
    {u"fl_listing_name", u"Название", u"Nomi", u"Name"},
    {u"fl_optional_lang", u"Необязательно ({lang})", u"Ixtiyoriy ({lang})", u"Optional ({lang})"},
    {u"fl_photos", u"Фото", u"Rasmlar", u"Photos"},
    {u"fl_listing_price", u"Цена букета", u"Guldasta narxi", u"Bouquet price"},
    {u"fl_sale_discount", u"Скидка", u"Chegirma", u"Discount"},
    {u"fl_percent_whole", u"Скидку в процентах укажите целым числом", u"Foizli chegirmani butun son bilan kiriting", u"Give a percentage discount as a whole number"},
    {u"fl_badge", u"Метка", u"Belgi", u"Badge"},
    {u"fl_badge_none", u"Без метки", u"Belgisiz", u"No badge"},
    {u"fl_badge_bestseller", u"Хит продаж", u"Xit", u"Bestseller"},
    {u"fl_badge_new", u"Новинка", u"Yangi", u"New"},
    {u"fl_badge_sale", u"Скидка", u"Chegirma", u"Sale"},
    {u"fl_badge_limited", u"Ограниченная серия", u"Cheklangan", u"Limited"},
    {u"fl_listing_active", u"Продаётся", u"Sotuvda", u"On sale"},
    {u"fl_show_on_site", u"Показывать на сайте", u"Saytda koʻrsatish", u"Show on the website"},
    {u"fl_components_cost", u"Себестоимость состава", u"Tarkib tannarxi", u"Cost of the stems"},
    {u"fl_customer_pays", u"Клиент платит", u"Mijoz toʻlaydi", u"Customer pays"},
    {u"fl_margin", u"Наценка", u"Ustama", u"Margin"},
    {u"fl_listing_fill", u"Укажите название и добавьте хотя бы один стебель", u"Nomini kiriting va kamida bitta poya qoʻshing", u"Give a name and add at least one stem"},
    {u"fl_listing_delete_q", u"Удалить этот букет?", u"Bu guldasta oʻchirilsinmi?", u"Delete this bouquet?"},
    {u"fl_file_too_big", u"Файл слишком большой", u"Fayl juda katta", u"The file is too big"},
    {u"fl_upload_failed", u"Не удалось загрузить фото", u"Rasmni yuklab boʻlmadi", u"The photo could not be uploaded"},
    {u"fl_photos_later", u"Букет сохранится, когда появится связь. Фото добавьте после этого", u"Guldasta aloqa tiklanganda saqlanadi. Rasmlarni keyin qoʻshing", u"The bouquet will be saved once online. Add the photos after that"},
    {u"fl_photos_removing", u"Фото продолжают удаляться в фоне", u"Rasmlar fonda oʻchirilishda davom etmoqda", u"The photos are still being removed in the background"},
    {u"fl_queued", u"Сохранится, когда появится связь", u"Aloqa tiklanganda saqlanadi", u"Will be saved once online"},

    // The listing editor on desktops
    {u"bq3_lang_ru", u"Русский", u"Ruscha", u"Russian"},
    {u"bq3_lang_uz", u"Узбекский", u"Oʻzbekcha", u"Uzbek"},
    {u"bq3_lang_en", u"Английский", u"Inglizcha", u"English"},
    {u"bq3_photos_title", u"Фотографии", u"Rasmlar", u"Photos"},
    {u"bq3_of", u"{n} из 5", u"{n} / 5", u"{n} of 5"},
    {u"bq3_composition", u"Состав букета", u"Guldasta tarkibi", u"What the bouquet holds"},
    {u"bq3_component", u"Компонент", u"Komponent", u"Component"},
    {u"bq3_add_component", u"Добавить компонент", u"Komponent qoʻshish", u"Add a component"},
    {u"bq3_discount", u"Скидка", u"Chegirma", u"Discount"},
    {u"bq3_on", u"Включена", u"Yoqilgan", u"On"},
    {u"bq3_off", u"Выключена", u"Oʻchirilgan", u"Off"},
    {u"bq3_active", u"Активен", u"Faol", u"Active"},
    {u"bq3_show_on_site", u"На сайте", u"Saytda", u"On the website"},
    {u"bq3_preview", u"Предпросмотр", u"Oldindan koʻrish", u"Preview"},

    // The bouquets tab's listings
    {u"fl_listings_empty", u"Букетов пока нет", u"Hozircha guldastalar yoʻq", u"No bouquets yet"},
};
// clang-format on

const i18n::SectionTexts _bouquetTextsRegistration("bouquets", _bouquetTextRows);

} // namespace

} // namespace kestrova
