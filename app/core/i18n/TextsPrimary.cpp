// The primary table: key, Russian, Uzbek, English. One row per key, grouped by the screen that
// shows it. Uzbek is written in the Latin script with ʻ (U+02BB) in oʻ and gʻ and ʼ (U+02BC) for
// the glottal stop.

#include "core/i18n/Texts.h"

#include <vector>

namespace kestrova::i18n {

namespace {

// clang-format off
constexpr TextEntry _primary[] = {
    // Shell: tabs and the side menu
    {u"till", u"Касса", u"Kassa", u"Till"},
    {u"orders", u"Заказы", u"Buyurtmalar", u"Orders"},
    {u"products", u"Товары", u"Tovarlar", u"Products"},
    {u"sales", u"Продажи", u"Sotuvlar", u"Sales"},
    {u"bouquets", u"Букеты", u"Buketlar", u"Bouquets"},
    {u"inventory", u"Склад", u"Ombor", u"Stock"},
    {u"stocktakes", u"Инвентаризация", u"Inventarizatsiya", u"Stocktakes"},
    {u"purchases", u"Закупки", u"Xaridlar", u"Purchases"},
    {u"suppliers", u"Поставщики", u"Yetkazib beruvchilar", u"Suppliers"},
    {u"expenses", u"Расходы", u"Xarajatlar", u"Expenses"},
    {u"shifts", u"Смены", u"Smenalar", u"Shifts"},
    {u"customers", u"Клиенты", u"Mijozlar", u"Customers"},
    {u"inquiries", u"Заявки", u"Soʻrovlar", u"Inquiries"},
    {u"analytics", u"Аналитика", u"Analitika", u"Analytics"},
    {u"reports", u"Отчёты", u"Hisobotlar", u"Reports"},
    {u"nav_settings", u"Настройки", u"Sozlamalar", u"Settings"},
    {u"more", u"Ещё", u"Boshqa", u"More"},
    {u"sections", u"Разделы", u"Bo‘limlar", u"Sections"},
    {u"grp_goods", u"Товары и склад", u"Tovarlar va ombor", u"Goods & stock"},
    {u"settings_group", u"Аккаунт и устройство", u"Akkaunt va qurilma", u"Account & device"},
    {u"help", u"Помощь", u"Yordam", u"Help"},
    {u"support", u"Поддержка", u"Qo‘llab-quvvatlash", u"Support"},
    {u"menu_collapse", u"Свернуть меню", u"Menyuni yigʻish", u"Collapse menu"},
    {u"menu_expand", u"Развернуть меню", u"Menyuni yoyish", u"Expand menu"},

    // Shell: header, shop switcher and profile sheet
    {u"shops", u"Магазины", u"Do‘konlar", u"Shops"},
    {u"shop_switch_clear_failed", u"Не удалось убрать с устройства данные прежнего магазина, переход остановлен. Войдите снова", u"Oldingi doʻkon maʼlumotlarini qurilmadan oʻchirib boʻlmadi, oʻtish toʻxtatildi. Qayta kiring", u"This device could not clear the previous shop's data, so the switch was stopped. Please sign in again"},
    {u"shop_switch_bad_answer", u"Сервис не подтвердил переход в магазин. Попробуйте ещё раз", u"Xizmat do‘konga o‘tishni tasdiqlamadi. Qayta urinib ko‘ring", u"The service did not confirm the switch to that shop. Please try again"},
    {u"language", u"Язык", u"Til", u"Language"},
    {u"sign_out", u"Выйти", u"Chiqish", u"Sign out"},
    {u"shift_is_open", u"Смена открыта", u"Smena ochiq", u"Shift open"},
    {u"shift_is_closed", u"Смена закрыта", u"Smena yopiq", u"Shift closed"},
    {u"v3_my_profile", u"Мой профиль", u"Mening profilim", u"My profile"},

    // Roles ("role_" + the user's role)
    {u"role", u"Роль", u"Rol", u"Role"},
    {u"role_owner", u"Владелец", u"Egasi", u"Owner"},
    {u"role_admin", u"Администратор", u"Administrator", u"Administrator"},
    {u"role_manager", u"Менеджер", u"Menejer", u"Manager"},
    {u"role_warehouse", u"Кладовщик", u"Omborchi", u"Storekeeper"},
    {u"role_cashier", u"Кассир", u"Kassir", u"Cashier"},

    // Sync badge, rejected writes and failed calls
    {u"offline", u"Нет связи", u"Aloqa yoʻq", u"Offline"},
    {u"queued", u"В очереди", u"Navbatda", u"Queued"},
    {u"write_queued", u"Сохранено без связи: отправится, когда связь появится", u"Aloqasiz saqlandi: aloqa tiklanganda yuboriladi", u"Saved offline: it will be sent once you're online"},
    {u"write_waiting", u"Это уже ждёт отправки: дождитесь связи", u"Bu allaqachon yuborilishini kutmoqda: aloqani kuting", u"This is already waiting to be sent: wait for the connection"},
    {u"write_no_answer", u"Сервис не ответил. Попробуйте ещё раз: повтор не запишет это дважды", u"Xizmat javob bermadi. Qayta urinib koʻring: takror urinish buni ikki marta yozmaydi", u"The service did not answer. Try again: a second try will not record it twice"},
    {u"rejected", u"Отклонено", u"Rad etildi", u"Rejected"},
    {u"session_expired", u"Сессия истекла. Войдите снова", u"Seans muddati tugadi. Qaytadan kiring", u"Your session has expired. Please sign in again"},
    {u"need_online", u"Нужен интернет. Проверьте подключение", u"Internet kerak. Ulanishni tekshiring", u"You need to be online. Check your connection"},
    {u"no_connection", u"Нет связи с сервером. Проверьте интернет и попробуйте снова", u"Server bilan aloqa yoʻq. Internetni tekshirib, qayta urinib koʻring", u"Can't reach the server. Check your internet connection and try again"},

    // Shared actions and words
    {u"cancel", u"Отмена", u"Bekor qilish", u"Cancel"},
    {u"add", u"Добавить", u"Qoʻshish", u"Add"},
    {u"price", u"Цена", u"Narx", u"Price"},
    {u"pcs", u"шт", u"dona", u"pcs"},
    {u"save", u"Сохранить", u"Saqlash", u"Save"},
    {u"delete", u"Удалить", u"Oʻchirish", u"Delete"},
    {u"total", u"Итого", u"Jami", u"Total"},
    {u"name", u"Имя", u"Ism", u"Name"},
    {u"email", u"Эл. почта", u"Elektron pochta", u"Email"},
    {u"phone", u"Телефон", u"Telefon", u"Phone"},
    {u"password", u"Пароль", u"Parol", u"Password"},

    // Notifications
    {u"notifications", u"Уведомления", u"Bildirishnomalar", u"Notifications"},
    {u"no_notifications", u"Пока тихо", u"Hozircha jim", u"All quiet"},
    {u"read_all", u"Прочитать все", u"Hammasini o‘qish", u"Mark all read"},
    {u"ac_back", u"Назад", u"Orqaga", u"Back"},

    // Sign-in
    {u"login_title", u"Вход", u"Tizimga kirish", u"Sign in"},
    {u"v3_phone_number", u"Номер телефона", u"Telefon raqami", u"Phone number"},
    {u"get_code", u"Получить код", u"Kodni olish", u"Get code"},
    {u"code", u"Код подтверждения", u"Tasdiqlash kodi", u"Verification code"},
    {u"sign_in", u"Войти", u"Kirish", u"Sign in"},
    {u"forgot_password", u"Забыли пароль?", u"Parolni unutdingizmi?", u"Forgot password?"},
    {u"by_email", u"Войти по почте", u"Pochta orqali kirish", u"Sign in with email"},
    {u"by_phone", u"Войти по номеру телефона", u"Telefon raqami orqali kirish", u"Sign in with phone number"},
    {u"create_shop", u"Создать магазин", u"Doʻkon yaratish", u"Create a shop"},

    // Sign-in frame: brand panel and legal note ("v3_legal_prefix", "v3_terms", "v3_and", "v3_privacy", ".")
    {u"v3_auth_slogan", u"Касса, склад и заказы в одном месте", u"Kassa, ombor va buyurtmalar bir joyda", u"Till, stock and orders in one place"},
    {u"v3_legal_prefix", u"Продолжая, вы принимаете", u"Davom etib, siz quyidagilarga rozilik bildirasiz:", u"By continuing, you agree to the"},
    {u"v3_terms", u"условия использования", u"foydalanish shartlari", u"Terms of Use"},
    {u"v3_and", u"и", u"va", u"and"},
    {u"v3_privacy", u"политику конфиденциальности", u"maxfiylik siyosati", u"Privacy Policy"},

    // Registration
    {u"your_name", u"Ваше имя", u"Ismingiz", u"Your name"},
    {u"shop_name", u"Название магазина", u"Doʻkon nomi", u"Shop name"},
    {u"store_type", u"Тип магазина", u"Doʻkon turi", u"Shop type"},
    {u"password_min", u"Пароль — не менее 6 символов", u"Parol kamida 6 ta belgidan iborat boʻlsin", u"Password: at least 6 characters"},
    {u"v3_terms_accept", u"Принимаю условия использования", u"Foydalanish shartlarini qabul qilaman", u"I accept the Terms of Use"},
    {u"have_account", u"Уже есть аккаунт? Войти", u"Akkauntingiz bormi? Kirish", u"Already have an account? Sign in"},
    {u"fill_all", u"Заполните все поля", u"Barcha maydonlarni toʻldiring", u"Please fill in all fields"},

    // Password reset
    {u"forgot_hint", u"Укажите почту, и мы пришлём ссылку для сброса пароля", u"Pochtangizni kiriting, parolni tiklash uchun havola yuboramiz", u"Enter your email and we'll send you a link to reset your password"},
    {u"link_sent", u"Ссылка отправлена. Проверьте почту", u"Havola yuborildi. Pochtangizni tekshiring", u"Link sent. Check your inbox"},
    {u"send_link", u"Отправить ссылку", u"Havolani yuborish", u"Send link"},

    // Store types ("st_" + the shop's "storeType")
    {u"st_general", u"Обычный магазин", u"Umumiy doʻkon", u"General store"},
    {u"st_flowers", u"Цветочный магазин", u"Gul doʻkoni", u"Flower shop"},
    {u"st_clothing", u"Одежда", u"Kiyim-kechak", u"Clothing"},
    {u"st_shoes", u"Обувь", u"Poyabzal", u"Shoes"},
    {u"st_clothing_and_shoes", u"Одежда и обувь", u"Kiyim va poyabzal", u"Clothing & shoes"},
    {u"st_electronics", u"Электроника", u"Elektronika", u"Electronics"},
    {u"st_pharmacy", u"Аптека", u"Dorixona", u"Pharmacy"},
    {u"st_cosmetics", u"Косметика", u"Kosmetika", u"Cosmetics"},
    {u"st_jewelry", u"Ювелирные изделия", u"Zargarlik buyumlari", u"Jewelry"},
    {u"st_auto_parts", u"Автозапчасти", u"Avtoehtiyot qismlari", u"Auto parts"},
    {u"st_grocery", u"Продукты питания", u"Oziq-ovqat", u"Grocery"},
    {u"st_sports", u"Спорттовары", u"Sport tovarlari", u"Sporting goods"},
    {u"st_furniture", u"Мебель", u"Mebel", u"Furniture"},
    {u"st_confectionery", u"Кондитерская", u"Qandolat mahsulotlari", u"Confectionery"},
    {u"st_cafe", u"Кафе", u"Kafe", u"Cafe"},
    {u"st_bags_accessories", u"Сумки и аксессуары", u"Sumkalar va aksessuarlar", u"Bags & accessories"},
    {u"st_other", u"Другое", u"Boshqa", u"Other"},

    // Language picker
    {u"v3_app_language", u"Язык приложения", u"Ilova tili", u"App language"},
    {u"v3_lang_hint", u"Язык меняется только на этом устройстве. Сервис отвечает на русском, узбекском или английском", u"Til faqat shu qurilmada oʻzgaradi. Xizmat rus, oʻzbek yoki ingliz tilida javob beradi", u"This changes the language on this device only. The service answers in Russian, Uzbek or English"},
    {u"v3_apply", u"Применить", u"Qoʻllash", u"Apply"},

    // More screen and sign-out
    {u"location", u"Точка продаж", u"Savdo nuqtasi", u"Location"},
    {u"synced_at", u"Последняя синхронизация", u"Oxirgi sinxronlash", u"Last synced"},
    {u"never", u"Ещё не было", u"Hali boʻlmagan", u"Never"},
    {u"pending_count", u"Ждут отправки", u"Yuborilishi kutilmoqda", u"Waiting to be sent"},
    {u"sync_now", u"Синхронизировать", u"Sinxronlash", u"Sync now"},
    {u"printer", u"Принтер чеков", u"Chek printeri", u"Receipt printer"},
    {u"version", u"Версия", u"Versiya", u"Version"},
    {u"sign_out_queue", u"Не все продажи и смены отправлены. Они останутся на этом устройстве и отправятся после следующего входа. Выйти?", u"Baʼzi sotuvlar va smenalar hali yuborilmagan. Ular shu qurilmada qoladi va keyingi kirishda yuboriladi. Chiqasizmi?", u"Some sales and shift changes haven't been sent yet. They stay on this device and are sent after the next sign-in. Sign out?"},

    // Profile
    {u"ac_profile", u"Профиль", u"Profil", u"Profile"},
    {u"ac_account_info", u"Данные аккаунта", u"Akkaunt maʼlumotlari", u"Account details"},
    {u"v3_security", u"Безопасность", u"Xavfsizlik", u"Security"},
    {u"ac_password_title", u"Пароль", u"Parol", u"Password"},
    {u"ac_new_password", u"Новый пароль", u"Yangi parol", u"New password"},
    {u"ac_password_min", u"Не менее 8 символов", u"Kamida 8 ta belgi", u"At least 8 characters"},
    {u"ac_password_update", u"Сменить пароль", u"Parolni almashtirish", u"Change password"},
    {u"ac_email_not_set", u"Почта не указана", u"Pochta kiritilmagan", u"No email set"},
    {u"ac_name_short", u"Имя должно быть не короче 2 символов", u"Ism kamida 2 ta belgidan iborat boʻlishi kerak", u"The name needs at least 2 characters"},
    {u"ac_email_bad", u"Проверьте адрес почты", u"Pochta manzilini tekshiring", u"Check the email address"},
    {u"ac_profile_saved", u"Профиль сохранён", u"Profil saqlandi", u"Profile saved"},
    {u"ac_password_changed", u"Пароль изменён", u"Parol oʻzgartirildi", u"Password changed"},
    {u"ac_email_taken", u"Эта почта уже занята", u"Bu pochta allaqachon band", u"This email is already in use"},
    {u"ac_phone_taken", u"Этот номер уже зарегистрирован", u"Bu raqam allaqachon roʻyxatdan oʻtgan", u"This phone number is already registered"},
    {u"ac_profile_error", u"Не удалось сохранить профиль", u"Profilni saqlab boʻlmadi", u"Couldn't save the profile"},
    {u"ac_password_error", u"Не удалось сменить пароль", u"Parolni almashtirib boʻlmadi", u"Couldn't change the password"},
    {u"ac_offline_profile", u"Нет связи, изменения не сохранены. Попробуйте, когда появится интернет", u"Aloqa yoʻq, oʻzgarishlar saqlanmadi. Internet paydo boʻlganda qayta urinib koʻring", u"You're offline, so nothing was saved. Try again once you're online"},
    {u"v3_sign_out_account", u"Выйти из аккаунта", u"Akkauntdan chiqish", u"Sign out of your account"},

    // Team invitations
    {u"team", u"Команда", u"Jamoa", u"Team"},
    {u"cu_inv_title", u"Пригласить сотрудника", u"Xodimni taklif qilish", u"Invite a team member"},
    {u"cu_role_perm_cashier", u"Продажи на кассе, смены и клиенты", u"Kassada sotish, smenalar va mijozlar", u"Sales at the till, shifts and customers"},
    {u"cu_role_perm_manager", u"Товары, склад, заказы и отчёты", u"Tovarlar, ombor, buyurtmalar va hisobotlar", u"Products, stock, orders and reports"},
    {u"cu_role_perm_admin", u"Полный доступ, включая настройки и команду", u"Toʻliq ruxsat, jumladan sozlamalar va jamoa", u"Full access, including settings and the team"},
    {u"cu_inv_send", u"Отправить приглашение", u"Taklifnoma yuborish", u"Send invitation"},
    {u"cu_inv_with_password", u"Создать сотрудника с паролем", u"Xodimni parol bilan qoʻshish", u"Add a member with a password"},
    {u"cu_inv_contact_bad", u"Проверьте почту или номер телефона", u"Pochta yoki telefon raqamini tekshiring", u"Check the email or phone number"},
    {u"cu_inv_ready", u"Приглашение готово", u"Taklifnoma tayyor", u"Invitation ready"},
    {u"cu_inv_ready_hint", u"Отправьте эту ссылку сотруднику: по ней он присоединится к магазину", u"Ushbu havolani xodimga yuboring: u orqali doʻkonga qoʻshiladi", u"Send this link to your colleague so they can join the shop"},
    {u"copy_link", u"Копировать ссылку", u"Havoladan nusxa olish", u"Copy link"},
    {u"link_copied", u"Ссылка скопирована", u"Havoladan nusxa olindi", u"Link copied"},
    {u"link_open_failed", u"Не удалось открыть браузер. Ссылка: {url}", u"Brauzerni ochib boʻlmadi. Havola: {url}",
     u"No browser could be opened. The link: {url}"},
    {u"cu_share", u"Поделиться", u"Ulashish", u"Share"},
    {u"cu_back_to_team", u"Вернуться к команде", u"Jamoaga qaytish", u"Back to the team"},
    {u"cu_inv_pending", u"Приглашения без ответа", u"Javob berilmagan taklifnomalar", u"Pending invitations"},
    {u"cu_inv_by", u"От:", u"Taklif qilgan:", u"Invited by"},
    {u"cu_inv_expires", u"Действует до", u"Muddati:", u"Expires"},
    {u"cu_inv_revoke", u"Отозвать", u"Bekor qilish", u"Revoke"},
    {u"cu_inv_cancel_q", u"Отозвать приглашение?", u"Taklifnomani bekor qilasizmi?", u"Revoke this invitation?"},
    {u"cu_inv_cancelled", u"Приглашение отозвано", u"Taklifnoma bekor qilindi", u"Invitation revoked"},

    // UI kit: sample receipt
    {u"v3_receipt_empty", u"Здесь появятся товары из каталога", u"Bu yerda katalogdagi tovarlar koʻrinadi", u"Products from your catalog will show here"},

    // Photo strip
    {u"bq3_add_photo", u"Добавить фото", u"Rasm qoʻshish", u"Add photo"},
    {u"photo_delete_q", u"Удалить фото?", u"Rasm oʻchirilsinmi?", u"Delete this photo?"},
    {u"photo_camera", u"Камера", u"Kamera", u"Camera"},
    {u"photo_gallery", u"Галерея", u"Galereya", u"Gallery"},
    {u"photo_failed", u"Не удалось добавить фото", u"Rasmni qoʻshib boʻlmadi", u"Couldn't add the photo"},

    // Till: the words the shell and the outboxes share with it
    {u"pay", u"Оплата", u"Toʻlov", u"Charge"},
    {u"clear", u"Очистить", u"Tozalash", u"Clear"},
    {u"cart", u"Чек", u"Chek", u"Receipt"},
    {u"search", u"Название, артикул или штрихкод", u"Nomi, artikul yoki shtrix-kod", u"Name, SKU or barcode"},
    {u"cart_empty", u"Выберите товар или отсканируйте штрихкод", u"Tovarni tanlang yoki shtrix-kodni skanerlang", u"Pick a product or scan a barcode"},
    {u"sale_queued", u"Продажа сохранена и отправится, когда появится связь", u"Sotuv saqlandi, aloqa tiklanganda yuboriladi", u"Sale saved. It will be sent once you're online"},
    {u"bouquet_needs_network", u"Букет собирается на сервере, поэтому для продажи нужна связь", u"Buket serverda yigʻiladi, shuning uchun sotish uchun aloqa kerak", u"Bouquets are assembled on the server, so selling one needs a connection"},
    {u"shift_close_queued", u"Смена закрыта. Итог кассы придёт при связи", u"Smena yopildi. Kassa natijasi aloqa tiklanganda keladi", u"Shift closed. The drawer total arrives once online"},

    // Role editor: permission labels ("sec_" + a permission)
    {u"sec_settings", u"Настройки и команда", u"Sozlamalar va jamoa", u"Settings & team"},

    // Start-up
    {u"startup_failed", u"Не удалось запустить Kestrova", u"Kestrovani ishga tushirib boʻlmadi", u"Kestrova could not start"},
    {u"retry", u"Повторить", u"Qayta urinish", u"Try again"},
    {u"keyring_unavailable", u"Связка ключей недоступна: вход не будет сохранён на этом компьютере",
     u"Kalitlar ombori mavjud emas: kirish bu kompyuterda saqlanmaydi",
     u"The keyring is not available: your sign-in will not be remembered on this computer"},

    // Local files
    {u"disk_full", u"На диске нет места: данные не сохранены. Освободите место и повторите",
     u"Diskda joy qolmadi: maʼlumotlar saqlanmadi. Joy boʻshating va qayta urinib koʻring",
     u"The disk is full: nothing was saved. Free some space and try again"},
    {u"disk_read_only", u"Диск доступен только для чтения: данные не сохранены",
     u"Disk faqat oʻqish uchun: maʼlumotlar saqlanmadi",
     u"The disk is read-only: nothing was saved"},
    {u"disk_io", u"Ошибка чтения или записи диска: данные не сохранены",
     u"Diskni oʻqish yoki yozishda xato: maʼlumotlar saqlanmadi",
     u"The disk could not be read or written: nothing was saved"},

    // Application update
    {u"update_ready_hint", u"Новая версия загружена. Нажмите: Kestrova перезапустится через несколько секунд", u"Yangi versiya yuklab olindi. Bosing: Kestrova bir necha soniyada qayta ishga tushadi", u"New version downloaded. Tap: Kestrova restarts in a few seconds"},
};
// clang-format on

} // namespace

namespace {
// Hands out the one list of registered section tables, by mutable reference: the SectionTexts
// constructor appends to it and primaryTexts() reads it. It holds spans, not rows, so a registered
// array has to exist until primaryTexts() has copied it. The list has no lock of its own.
// Appending from one thread while another appends or reads is a data race, which is why
// registration belongs in static initialisation, before threads start.
std::vector<std::span<const TextEntry>>& _sections() {
    // A local static is constructed when control first reaches it, so the list exists for
    // whichever section registers first. As a plain namespace-scope vector it would depend on the
    // order in which translation units initialise, which C++ leaves open: a section's constructor
    // could then append to a vector not yet constructed, or have its entry lost when the vector's
    // own constructor ran later.
    static std::vector<std::span<const TextEntry>> sections;
    // Returning a copy here would compile, but the push_back of a registration would then go into
    // a temporary and the section's keys would be missing from the table.
    return sections;
}
} // namespace

// Registration is the constructor's whole effect: the object stores nothing, the section name is
// ignored, and destroying the object does not take the rows out again. Only the span is kept, so
// the rows must be an array with static storage, and a constexpr one is ready before any
// constructor runs. Registering the same table twice makes each of its keys a duplicate in the
// catalog. If a section's object file sits in a static library and nothing else refers to it, the
// linker may leave it out, and its rows with it.
SectionTexts::SectionTexts(const char*, std::span<const TextEntry> rows) { _sections().push_back(rows); }

// Joins the core rows and the registered section rows into one contiguous array, because
// TextCatalog takes the primary table as a single span. The first call freezes the content: a
// SectionTexts constructed later still lands in the list, but its keys do not reach this table. A
// text lookup made during static initialisation would therefore lose the sections whose
// initialisers have not run yet. The keys would then fall through to the secondary table or have
// no row at all, depending on the link order.
std::span<const TextEntry> primaryTexts() {
    // Built once, at the first lookup, after every section's table has registered itself.
    static const std::vector<TextEntry> all = [] {
        // The core rows go in first, and that order decides conflicts: TextCatalog keeps the first
        // row of a key. If a section also listed "save", the core row would go on answering and
        // the catalog would report "primary: save". Copying a TextEntry copies its four views and
        // not the characters, so the string literals behind them are shared with the original
        // tables.
        std::vector<TextEntry> rows(std::begin(_primary), std::end(_primary));
        // Sections follow in the order they registered. Within one source file that is the order
        // of definition, but between files it is unspecified, so two sections must not define the
        // same key with different texts: which one shows could change from build to build. As an
        // example, with 3 rows from the first section and 5 from the second, the first starts
        // right after the last core row, the second 3 rows later, and the table is 8 rows longer
        // than the core one. An empty section adds nothing.
        for (const auto& section : _sections()) rows.insert(rows.end(), section.begin(), section.end());
        // The insertions above may reallocate the vector and move its rows. That does no harm
        // while it is still local, since no pointer to a row has been given out. Once it has
        // become the const static, its rows keep their addresses, which the catalog relies on
        // because its index stores a pointer to each row. Appending rows after this point could
        // leave those pointers dangling.
        return rows;
    }();
    // The span does not own the rows; each call returns a view of the same array, valid until the
    // static is destroyed at exit. The built-in catalog calls this function while it is being
    // constructed, so this vector is completed before the catalog. Statics are destroyed in
    // reverse order of completion, so the catalog goes first and its pointers do not outlive the
    // rows. Code that keeps a view or a row pointer in another static needs the same order.
    return all;
}

} // namespace kestrova::i18n
