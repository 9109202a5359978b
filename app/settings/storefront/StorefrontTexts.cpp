// The words of the loyalty programme, the tags and sources, and the storefront tabs with the
// storefront's address and custom domains: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // loyalty programme
    {u"loyalty_hint", u"Покупатели копят баллы с каждой покупки и оплачивают ими следующие", u"Xaridorlar har bir xariddan ball yigʻadi va keyingilarini ular bilan toʻlaydi", u"Customers earn points on every purchase and pay for later ones with them"},
    {u"loyalty_name", u"Название программы", u"Dastur nomi", u"Programme name"},
    {u"loyalty_earn", u"Начисление", u"Hisoblash", u"Earn rate"},
    {u"loyalty_earn_hint", u"Какой процент суммы покупки возвращается баллами", u"Xarid summasining necha foizi ball boʻlib qaytadi", u"The share of a purchase returned as points"},
    {u"loyalty_redeem", u"Стоимость балла", u"Ball qiymati", u"Point value"},
    {u"loyalty_redeem_hint", u"Сколько денег стоит один балл при оплате", u"Toʻlovda bitta ball qancha pulga teng", u"How much money one point is worth at payment"},
    {u"loyalty_min", u"Минимум к списанию", u"Eng kam yechish", u"Minimum to redeem"},
    {u"loyalty_min_hint", u"Меньше этого числа баллов списать нельзя", u"Bundan kam ballni yechib boʻlmaydi", u"Fewer points than this cannot be used"},
    {u"loyalty_max", u"Максимум к списанию", u"Eng koʻp yechish", u"Maximum to redeem"},
    {u"loyalty_max_hint", u"Пусто — без ограничения", u"Boʻsh — cheklovsiz", u"Empty: no limit"},
    {u"loyalty_max_pct", u"Доля оплаты баллами", u"Ball bilan toʻlov ulushi", u"Share payable with points"},
    {u"loyalty_max_pct_hint", u"Какую часть чека можно оплатить баллами", u"Chekning qancha qismini ball bilan toʻlash mumkin", u"How much of a receipt points may pay"},
    {u"loyalty_default_sent", u"Не число: сохранено {v}", u"Son emas: {v} saqlandi", u"Not a number: {v} was saved"},
    {u"loyalty_no_limit_sent", u"Не число: сохранено без ограничения", u"Son emas: cheklovsiz saqlandi", u"Not a number: saved without a limit"},

    // tags and sources
    {u"tags_empty", u"Тегов пока нет", u"Teglar hali yoʻq", u"No tags yet"},
    {u"order_sources_empty", u"Источников заказов пока нет", u"Buyurtma manbalari hali yoʻq", u"No order sources yet"},
    {u"customer_sources_empty", u"Источников клиентов пока нет", u"Mijoz manbalari hali yoʻq", u"No customer sources yet"},
    {u"st_delete_q", u"Удалить «{n}»?", u"«{n}» oʻchirilsinmi?", u"Delete “{n}”?"},

    // storefront
    {u"sf_domains", u"Адрес и домены", u"Manzil va domenlar", u"Address and domains"},
    {u"v3_contacts", u"Контакты", u"Kontaktlar", u"Contacts"},
    {u"v3_open_storefront", u"Открыть витрину", u"Vitrinani ochish", u"Open storefront"},
    {u"sf_enabled", u"Витрина опубликована", u"Vitrina eʼlon qilingan", u"Storefront published"},
    {u"sf_enabled_hint", u"Покупатели видят каталог по адресу витрины", u"Xaridorlar katalogni vitrina manzilida koʻradi", u"Customers see the catalogue at the storefront's address"},
    {u"sf_slug_title", u"Адрес витрины", u"Vitrina manzili", u"Storefront address"},
    {u"sf_seo_title", u"Заголовок для поиска", u"Qidiruv uchun sarlavha", u"Search title"},
    {u"sf_seo_desc", u"Описание для поиска", u"Qidiruv uchun tavsif", u"Search description"},
    {u"sf_logo", u"Логотип", u"Logotip", u"Logo"},
    {u"st_logo_hint", u"Квадрат, PNG или JPG", u"Kvadrat, PNG yoki JPG", u"A square, PNG or JPG"},
    {u"sf_og", u"Картинка для ссылок", u"Havolalar uchun rasm", u"Link preview image"},
    {u"st_og_hint", u"Показывается в мессенджерах, 1200 × 630", u"Messenjerlarda koʻrinadi, 1200 × 630", u"Shown in messengers, 1200 × 630"},
    {u"sf_branding_title", u"Цвет витрины", u"Vitrina rangi", u"Accent colour"},
    {u"sf_inquiry", u"Форма заявки", u"Ariza shakli", u"Inquiry form"},
    {u"sf_branding", u"Знак сервиса внизу", u"Pastda xizmat belgisi", u"Service badge at the bottom"},
    {u"sf_bouquet_gen", u"ИИ-конструктор букетов", u"SI guldasta konstruktori", u"AI bouquet designer"},
    {u"sf_bunch", u"Сборка букета покупателем", u"Xaridor guldasta yigʻadi", u"Customer-built bunches"},
    {u"st_colour_own", u"Свой цвет", u"Oʻz rangi", u"Own colour"},
    {u"st_colour_bad", u"Введите цвет: # и 3 или 6 шестнадцатеричных цифр", u"Rangni kiriting: # va 3 yoki 6 ta oʻn oltilik raqam", u"Enter a colour: # and 3 or 6 hexadecimal digits"},
    {u"sf_contacts", u"Куда покупатели пишут с витрины", u"Xaridorlar vitrinadan qayerga yozadi", u"Where customers reach you from the storefront"},
    {u"v3_upload", u"Загрузить", u"Yuklash", u"Upload"},
    {u"v3_sf_preview", u"Предпросмотр", u"Oldindan koʻrish", u"Preview"},
    {u"v3_sf_preview_hint", u"Так покупатели увидят витрину", u"Xaridorlar vitrinani shunday koʻradi", u"How customers see the storefront"},
    {u"v3_to_cart", u"В корзину", u"Savatga", u"Add to cart"},

    // storefront address and custom domains
    {u"sf_tg_link", u"Ссылка для Telegram", u"Telegram uchun havola", u"Telegram link"},
    {u"sf_domain_add", u"Свой домен", u"Oʻz domeningiz", u"Custom domain"},
    {u"sf_dns", u"Настройте DNS", u"DNS sozlang", u"Set up DNS"},
    {u"sf_slug_hint", u"Латинские буквы, цифры и дефис. Старый адрес перестанет работать", u"Lotin harflari, raqamlar va chiziqcha. Eski manzil ishlamay qoladi", u"Latin letters, digits and hyphens. The old address stops working"},
    {u"dom_pending", u"Ожидает", u"Kutilmoqda", u"Pending"},
    {u"dom_validating", u"Проверяется", u"Tekshirilmoqda", u"Validating"},
    {u"dom_active", u"Работает", u"Ishlayapti", u"Active"},
    {u"dom_failed", u"Ошибка", u"Xato", u"Failed"},
    {u"dom_removed", u"Удалён", u"Oʻchirilgan", u"Removed"},
    {u"dom_verify", u"Проверить", u"Tekshirish", u"Verify"},
    {u"dom_primary", u"Сделать основным", u"Asosiy qilish", u"Make primary"},
    {u"dom_unprimary", u"Не основной", u"Asosiy emas", u"Unset primary"},
    {u"sf_no_slug", u"У витрины ещё нет адреса: задайте его", u"Vitrinaning hali manzili yoʻq: uni belgilang", u"The storefront has no address yet: set one"},
    {u"sf_bad_host", u"«{host}» — не имя сайта, по нему витрину не открыть", u"«{host}» sayt nomi emas, vitrinani u orqali ochib boʻlmaydi", u"“{host}” is not a site name; the storefront cannot be opened by it"},
    {u"sf_slug_unusable", u"Этот адрес нельзя выбрать", u"Bu manzilni tanlab boʻlmaydi", u"This address cannot be chosen"},
    {u"slug_ok", u"Адрес свободен", u"Manzil boʻsh", u"The address is free"},
    {u"slug_taken", u"Адрес уже занят", u"Manzil band", u"The address is taken"},
    {u"slug_reserved", u"Этот адрес зарезервирован", u"Bu manzil zaxiralangan", u"This address is reserved"},
    {u"slug_format", u"Только латинские буквы, цифры и дефис", u"Faqat lotin harflari, raqamlar va chiziqcha", u"Only Latin letters, digits and hyphens"},
    {u"slug_length", u"От 3 до 40 символов", u"3 dan 40 gacha belgi", u"From 3 to 40 characters"},
    {u"slug_current", u"Это текущий адрес", u"Bu joriy manzil", u"This is the current address"},
    {u"slug_cooldown", u"Адрес недавно меняли, попробуйте позже", u"Manzil yaqinda oʻzgartirilgan, keyinroq urinib koʻring", u"The address was changed recently; try later"},
    {u"slug_max_renames", u"Адрес больше нельзя менять", u"Manzilni endi oʻzgartirib boʻlmaydi", u"The address cannot be changed any more"},
    {u"slug_redirect_active", u"Адрес ещё ведёт на другую витрину", u"Manzil hali boshqa vitrinaga yoʻnaltiradi", u"The address still redirects to another storefront"},
};
// clang-format on

const i18n::SectionTexts _reg("settings", _rows);

} // namespace

} // namespace kestrova
