/*
 * Turns the English texts of an answer into the caller's language: refusal messages through a
 * fixed table, and row fields that carry their own translations through a pick by language code.
 * The language comes from answerLang, and the other functions take it as a plain string of "en",
 * "ru" or "uz". A refusal goes from localRefusal to localMessage, which tries an exact lookup
 * first and then patterns for messages with filled-in parts. Both lookups are built once from the
 * message table, on the first message that needs translating, and are only read afterwards.
 * Whatever has no translation goes out in English as the route wrote it.
 */
#include "Texts.h"

#include <QRegularExpression>

namespace kestrova::dev {

namespace {

// One row of the table. It holds bare pointers to string literals, so the whole array can be
// constexpr, and the lookups built from it can keep pointers to its rows for as long as the
// program runs.
struct Message {
    // This text is also the lookup key and is compared character by character, case and
    // punctuation included. When a route's wording changes, this entry has to change with it, or
    // the message silently goes out in English. A part's number may occur only once here, because
    // it becomes the name of a capture group and a pattern with two groups of the same name is
    // invalid.
    const char16_t* en; // as the routes write it; "%1", "%2" stand for the parts a route fills in
    // Parts are filled in by number and not by position, so a translation may reorder them: "Only
    // %1 of line %2 can be returned" names the line, %2, first in Russian.
    const char16_t* ru;
    // The same part numbers as in the English text must be used here: a number the English lacks
    // has no capture group and would stay in the answer as a literal "%3".
    const char16_t* uz;
};

// The messages staff can meet: refusals of what they asked for and the sign-in answers. Checks
// of a field's form that the client never trips ("isActive must be a boolean") stay English.
constexpr Message _messages[] = {
    // Sign-in, account and session
    {u"Unauthorized", u"Требуется вход", u"Kirish talab qilinadi"},
    {u"Invalid e-mail or password", u"Неверный e-mail или пароль", u"E-mail yoki parol notoʻgʻri"},
    {u"Invalid code", u"Неверный код", u"Kod notoʻgʻri"},
    {u"Invalid e-mail address", u"Неверный адрес e-mail", u"E-mail manzili notoʻgʻri"},
    {u"Invalid phone number", u"Неверный номер телефона", u"Telefon raqami notoʻgʻri"},
    {u"No account with this e-mail", u"Нет аккаунта с этим e-mail", u"Bu e-mail bilan akkaunt yoʻq"},
    {u"No account with this phone number", u"Нет аккаунта с этим номером телефона",
     u"Bu telefon raqami bilan akkaunt yoʻq"},
    {u"No code was sent", u"Код не отправлялся", u"Kod yuborilmagan"},
    {u"Request a code first", u"Сначала запросите код", u"Avval kodni soʻrang"},
    {u"The code has expired, request a new one", u"Срок действия кода истёк, запросите новый",
     u"Kodning muddati tugadi, yangisini soʻrang"},
    {u"Too many attempts, request a new code", u"Слишком много попыток, запросите новый код",
     u"Urinishlar juda koʻp, yangi kod soʻrang"},
    {u"This e-mail is already registered", u"Этот e-mail уже зарегистрирован",
     u"Bu e-mail allaqachon roʻyxatdan oʻtgan"},
    {u"This phone is already registered", u"Этот телефон уже зарегистрирован",
     u"Bu telefon allaqachon roʻyxatdan oʻtgan"},
    {u"Email already in use", u"Этот e-mail уже используется", u"Bu e-mail allaqachon ishlatilmoqda"},
    {u"Password must be at least 6 characters", u"Пароль должен быть не короче 6 символов",
     u"Parol kamida 6 ta belgidan iborat boʻlishi kerak"},
    {u"password must be longer than or equal to 8 characters", u"Пароль должен быть не короче 8 символов",
     u"Parol kamida 8 ta belgidan iborat boʻlishi kerak"},
    {u"newPassword must be longer than or equal to 8 characters",
     u"Новый пароль должен быть не короче 8 символов",
     u"Yangi parol kamida 8 ta belgidan iborat boʻlishi kerak"},
    {u"Please fill in all fields", u"Заполните все поля", u"Barcha maydonlarni toʻldiring"},
    {u"This account belongs to no shop", u"Этот аккаунт не привязан ни к одному магазину",
     u"Bu akkaunt hech qaysi doʻkonga biriktirilmagan"},
    {u"You are not a member of this shop", u"Вы не состоите в этом магазине",
     u"Siz bu doʻkon aʼzosi emassiz"},
    {u"A request with this key is in progress", u"Этот запрос уже выполняется",
     u"Bu soʻrov allaqachon bajarilmoqda"},
    {u"Not found", u"Не найдено", u"Topilmadi"},
    {u"Method not allowed", u"Действие не поддерживается", u"Amal qoʻllab-quvvatlanmaydi"},
    {u"A JSON object is required", u"Неверный запрос", u"Soʻrov notoʻgʻri"},
    {u"Body must be an object", u"Неверный запрос", u"Soʻrov notoʻgʻri"},
    {u"Nothing to change", u"Нечего изменять", u"Oʻzgartiradigan narsa yoʻq"},

    // Things that are not there
    {u"Bouquet not found", u"Букет не найден", u"Guldasta topilmadi"},
    {u"Brand not found", u"Бренд не найден", u"Brend topilmadi"},
    {u"Category not found", u"Категория не найдена", u"Turkum topilmadi"},
    {u"Courier not found", u"Курьер не найден", u"Kuryer topilmadi"},
    {u"Customer not found", u"Клиент не найден", u"Mijoz topilmadi"},
    {u"Domain not found", u"Домен не найден", u"Domen topilmadi"},
    {u"Event not found", u"Событие не найдено", u"Voqea topilmadi"},
    {u"Expense not found", u"Расход не найден", u"Xarajat topilmadi"},
    {u"Generated bouquet not found", u"Собранный букет не найден", u"Yigʻilgan guldasta topilmadi"},
    {u"Held sale not found", u"Отложенная продажа не найдена", u"Kechiktirilgan savdo topilmadi"},
    {u"Holiday not found", u"Праздник не найден", u"Bayram topilmadi"},
    {u"Inquiry not found", u"Заявка не найдена", u"Soʻrov topilmadi"},
    {u"Invitation not found", u"Приглашение не найдено", u"Taklifnoma topilmadi"},
    {u"Line not found", u"Строка не найдена", u"Qator topilmadi"},
    {u"Listing not found", u"Букет витрины не найден", u"Vitrina guldastasi topilmadi"},
    {u"Location not found", u"Точка не найдена", u"Filial topilmadi"},
    {u"Movement not found", u"Движение не найдено", u"Harakat topilmadi"},
    {u"Note not found", u"Заметка не найдена", u"Eslatma topilmadi"},
    {u"Notification not found", u"Уведомление не найдено", u"Bildirishnoma topilmadi"},
    {u"Order not found", u"Заказ не найден", u"Buyurtma topilmadi"},
    {u"Organization not found", u"Магазин не найден", u"Doʻkon topilmadi"},
    {u"Payment method not found", u"Способ оплаты не найден", u"Toʻlov usuli topilmadi"},
    {u"Payment not found", u"Платёж не найден", u"Toʻlov topilmadi"},
    {u"Photo not found", u"Фото не найдено", u"Rasm topilmadi"},
    {u"Product not found", u"Товар не найден", u"Mahsulot topilmadi"},
    {u"Purchase order not found", u"Закупка не найдена", u"Xarid topilmadi"},
    {u"Report not found", u"Отчёт не найден", u"Hisobot topilmadi"},
    {u"Role not found", u"Роль не найдена", u"Rol topilmadi"},
    {u"Sale not found", u"Продажа не найдена", u"Savdo topilmadi"},
    {u"Shift not found", u"Смена не найдена", u"Smena topilmadi"},
    {u"Stock row not found", u"Остаток не найден", u"Qoldiq topilmadi"},
    {u"Stocktake not found", u"Инвентаризация не найдена", u"Inventarizatsiya topilmadi"},
    {u"Supplier not found", u"Поставщик не найден", u"Yetkazib beruvchi topilmadi"},
    {u"Tag not found", u"Метка не найдена", u"Teg topilmadi"},
    {u"User not found", u"Пользователь не найден", u"Foydalanuvchi topilmadi"},
    {u"Variant not found", u"Вариант товара не найден", u"Mahsulot varianti topilmadi"},
    {u"No item with the code %1", u"Нет товара с кодом %1", u"%1 kodli mahsulot yoʻq"},
    {u"Unknown variant %1", u"Неизвестный товар %1", u"Nomaʼlum mahsulot %1"},
    {u"Unknown line %1", u"Неизвестная строка %1", u"Nomaʼlum qator %1"},
    {u"Unknown sale line %1", u"Неизвестная строка продажи %1", u"Nomaʼlum savdo qatori %1"},
    {u"Unknown bouquet listing %1", u"Неизвестный букет витрины %1", u"Nomaʼlum vitrina guldastasi %1"},
    {u"Unknown payment method %1", u"Неизвестный способ оплаты %1", u"Nomaʼlum toʻlov usuli %1"},
    {u"Unknown courier %1", u"Неизвестный курьер %1", u"Nomaʼlum kuryer %1"},
    {u"Unknown permission: %1", u"Неизвестное право: %1", u"Nomaʼlum huquq: %1"},
    {u"Unknown currency code", u"Неизвестный код валюты", u"Nomaʼlum valyuta kodi"},
    {u"Unknown customer", u"Неизвестный клиент", u"Nomaʼlum mijoz"},
    {u"Unknown export", u"Неизвестная выгрузка", u"Nomaʼlum eksport"},
    {u"Unknown fill mode", u"Неизвестный способ заполнения", u"Nomaʼlum toʻldirish usuli"},
    {u"Unknown inquiry outcome", u"Неизвестный итог заявки", u"Nomaʼlum soʻrov natijasi"},
    {u"Unknown inquiry status", u"Неизвестный статус заявки", u"Nomaʼlum soʻrov holati"},
    {u"Unknown location", u"Неизвестная точка", u"Nomaʼlum filial"},
    {u"Unknown order status", u"Неизвестный статус заказа", u"Nomaʼlum buyurtma holati"},
    {u"Unknown reason", u"Неизвестная причина", u"Nomaʼlum sabab"},
    {u"Unknown role", u"Неизвестная роль", u"Nomaʼlum rol"},
    {u"Unknown shift", u"Неизвестная смена", u"Nomaʼlum smena"},
    {u"Unknown store type", u"Неизвестный тип магазина", u"Nomaʼlum doʻkon turi"},

    // Sales, returns, shifts and held sales
    {u"A sale needs at least one item", u"В продаже должен быть хотя бы один товар",
     u"Savdoda kamida bitta mahsulot boʻlishi kerak"},
    {u"A held sale needs at least one item", u"В отложенной продаже должен быть хотя бы один товар",
     u"Kechiktirilgan savdoda kamida bitta mahsulot boʻlishi kerak"},
    {u"Add at least one item", u"Добавьте хотя бы один товар", u"Kamida bitta mahsulot qoʻshing"},
    {u"A return needs at least one line", u"В возврате должна быть хотя бы одна строка",
     u"Qaytarishda kamida bitta qator boʻlishi kerak"},
    {u"An exchange needs at least one new item", u"В обмене должен быть хотя бы один новый товар",
     u"Almashtirishda kamida bitta yangi mahsulot boʻlishi kerak"},
    {u"An undo needs at least one line", u"Для отмены нужна хотя бы одна строка",
     u"Bekor qilish uchun kamida bitta qator kerak"},
    {u"Only %1 of line %2 can be returned", u"По строке %2 можно вернуть только %1",
     u"%2-qator boʻyicha faqat %1 ta qaytarish mumkin"},
    {u"Only %1 of line %2 were returned", u"По строке %2 возвращено только %1",
     u"%2-qator boʻyicha faqat %1 ta qaytarilgan"},
    {u"Every item needs a quantity", u"Укажите количество каждого товара",
     u"Har bir mahsulot sonini kiriting"},
    {u"Every item needs a quantity above 0", u"Количество каждого товара должно быть больше 0",
     u"Har bir mahsulot soni 0 dan katta boʻlishi kerak"},
    {u"Every line needs a quantity above 0", u"Количество в каждой строке должно быть больше 0",
     u"Har bir qatordagi son 0 dan katta boʻlishi kerak"},
    {u"Every line needs a whole quantity of at least 1",
     u"В каждой строке нужно целое количество не меньше 1",
     u"Har bir qatorda kamida 1 ga teng butun son boʻlishi kerak"},
    {u"Every new item needs a whole quantity of at least 1",
     u"У каждого нового товара нужно целое количество не меньше 1",
     u"Har bir yangi mahsulot soni kamida 1 ga teng butun son boʻlishi kerak"},
    {u"A foreign currency needs an exchange rate above 0", u"Для иностранной валюты нужен курс больше 0",
     u"Chet el valyutasi uchun 0 dan katta kurs kerak"},
    {u"Not enough stock", u"Недостаточно товара на складе", u"Omborda mahsulot yetarli emas"},
    {u"A shift is already open at this location", u"На этой точке уже открыта смена",
     u"Bu filialda smena allaqachon ochiq"},
    {u"The shift is already closed", u"Смена уже закрыта", u"Smena allaqachon yopilgan"},
    {u"The shift is closed", u"Смена закрыта", u"Smena yopilgan"},
    {u"Only cash is taken from a shift", u"Из смены выдаются только наличные",
     u"Smenadan faqat naqd pul olinadi"},
    {u"The payment method is used by sales", u"Этот способ оплаты используется в продажах",
     u"Bu toʻlov usuli savdolarda ishlatilgan"},

    // Catalogue and stock
    {u"Barcode already in use", u"Этот штрихкод уже используется", u"Bu shtrix-kod allaqachon ishlatilmoqda"},
    {u"Category already exists", u"Такая категория уже есть", u"Bunday turkum allaqachon bor"},
    {u"A category cannot be its own parent", u"Категория не может быть вложена в саму себя",
     u"Turkum oʻz-oʻziga ichki boʻla olmaydi"},
    {u"At most 5 photos", u"Не больше 5 фото", u"Koʻpi bilan 5 ta rasm"},
    {u"The file is larger than 5 MB", u"Файл больше 5 МБ", u"Fayl 5 MB dan katta"},
    {u"The list must hold the product's photos", u"Список должен содержать фото этого товара",
     u"Roʻyxatda shu mahsulot rasmlari boʻlishi kerak"},
    {u"Not enough stock to transfer", u"Недостаточно товара для перемещения",
     u"Koʻchirish uchun mahsulot yetarli emas"},
    {u"Source and destination are the same", u"Точка отправления и назначения совпадают",
     u"Joʻnatish va qabul qilish filiali bir xil"},
    {u"Quantity below zero", u"Количество меньше нуля", u"Son noldan kichik"},
    {u"Not a write-off", u"Это не списание", u"Bu hisobdan chiqarish emas"},
    {u"A reason is required", u"Укажите причину", u"Sababni kiriting"},
    {u"Only an owner or an admin may post a stocktake",
     u"Провести инвентаризацию может только владелец или администратор",
     u"Inventarizatsiyani faqat egasi yoki administrator oʻtkaza oladi"},
    {u"Only an owner or an admin may switch blind mode",
     u"Слепой пересчёт может переключить только владелец или администратор",
     u"Koʻr sanashni faqat egasi yoki administrator almashtira oladi"},
    {u"The stocktake is no longer a draft", u"Инвентаризация уже не черновик",
     u"Inventarizatsiya endi qoralama emas"},

    // Bouquets
    {u"The bouquet has no stems", u"В букете нет цветов", u"Guldastada gul yoʻq"},
    {u"The bouquet is already assembled", u"Букет уже собран", u"Guldasta allaqachon yigʻilgan"},
    {u"The bouquet is no longer available", u"Букет больше недоступен", u"Guldasta endi mavjud emas"},
    {u"The bouquet needs a name", u"Укажите название букета", u"Guldasta nomini kiriting"},
    {u"The bouquet needs at least one stem", u"В букете должен быть хотя бы один цветок",
     u"Guldastada kamida bitta gul boʻlishi kerak"},
    {u"The listing has no recipe", u"У букета витрины нет состава", u"Vitrina guldastasining tarkibi yoʻq"},
    {u"Every stem needs a quantity above 0", u"Количество каждого цветка должно быть больше 0",
     u"Har bir gul soni 0 dan katta boʻlishi kerak"},
    {u"Every stem needs a variant and a whole quantity of at least 1",
     u"Для каждого цветка нужен товар и целое количество не меньше 1",
     u"Har bir gul uchun mahsulot va kamida 1 ga teng butun son kerak"},
    {u"Every stem needs a known variant and a whole quantity of at least 1",
     u"Для каждого цветка нужен известный товар и целое количество не меньше 1",
     u"Har bir gul uchun maʼlum mahsulot va kamida 1 ga teng butun son kerak"},
    {u"Not enough stems in stock to assemble the bouquet",
     u"Недостаточно цветов на складе, чтобы собрать букет",
     u"Guldastani yigʻish uchun omborda gul yetarli emas"},

    // Orders and inquiries
    {u"An order needs at least one item", u"В заказе должен быть хотя бы один товар",
     u"Buyurtmada kamida bitta mahsulot boʻlishi kerak"},
    {u"The order is canceled", u"Заказ отменён", u"Buyurtma bekor qilingan"},
    {u"The order is canceled already", u"Заказ уже отменён", u"Buyurtma allaqachon bekor qilingan"},

    // Customers
    {u"A customer needs a name or a phone", u"Укажите имя или телефон клиента",
     u"Mijozning ismi yoki telefonini kiriting"},
    {u"Customer with this email already exists", u"Клиент с таким e-mail уже есть",
     u"Bu e-mail bilan mijoz allaqachon bor"},
    {u"Customer with this phone already exists", u"Клиент с таким телефоном уже есть",
     u"Bu telefon bilan mijoz allaqachon bor"},
    {u"A note needs a text", u"Введите текст заметки", u"Eslatma matnini kiriting"},
    {u"Only the author may delete this note", u"Удалить заметку может только её автор",
     u"Eslatmani faqat uning muallifi oʻchira oladi"},
    {u"An event needs a date", u"Укажите дату события", u"Voqea sanasini kiriting"},
    {u"An event needs a title of up to 120 characters", u"Название события — до 120 символов",
     u"Voqea nomi 120 ta belgigacha boʻlishi kerak"},

    // Suppliers and purchases
    {u"A line needs a variant or a new product's name", u"В строке нужен товар или название нового товара",
     u"Qatorda mahsulot yoki yangi mahsulot nomi boʻlishi kerak"},
    {u"Nothing to receive", u"Нечего принимать", u"Qabul qiladigan narsa yoʻq"},
    {u"Only a draft can be deleted", u"Удалить можно только черновик", u"Faqat qoralamani oʻchirish mumkin"},
    {u"Only a received order can be unposted", u"Отменить проведение можно только у принятой закупки",
     u"Faqat qabul qilingan xaridning oʻtkazilishini bekor qilish mumkin"},
    {u"A received order is unposted, not canceled", u"Принятую закупку не отменяют, а отменяют её проведение",
     u"Qabul qilingan xarid bekor qilinmaydi, uning oʻtkazilishi bekor qilinadi"},
    {u"The order is received already", u"Закупка уже принята", u"Xarid allaqachon qabul qilingan"},

    // Team and shop settings
    {u"A member with this e-mail is already in the shop", u"Сотрудник с этим e-mail уже есть в магазине",
     u"Bu e-mail bilan xodim doʻkonda allaqachon bor"},
    {u"An invitation for this contact is already open", u"Приглашение для этого контакта уже отправлено",
     u"Bu kontakt uchun taklifnoma allaqachon yuborilgan"},
    {u"The owner cannot be removed", u"Владельца нельзя удалить", u"Egasini oʻchirib boʻlmaydi"},
    {u"The owner's role and locations cannot be changed", u"Роль и точки владельца изменить нельзя",
     u"Egasining roli va filiallarini oʻzgartirib boʻlmaydi"},
    {u"You cannot remove your own account", u"Нельзя удалить собственный аккаунт",
     u"Oʻz akkauntingizni oʻchira olmaysiz"},
    {u"Only the owner can delete the shop", u"Удалить магазин может только владелец",
     u"Doʻkonni faqat egasi oʻchira oladi"},
    {u"The main location cannot be switched off", u"Основную точку нельзя отключить",
     u"Asosiy filialni oʻchirib boʻlmaydi"},
    {u"The currency is already listed", u"Эта валюта уже добавлена", u"Bu valyuta allaqachon qoʻshilgan"},
    {u"The currency is not listed", u"Этой валюты нет в списке", u"Bu valyuta roʻyxatda yoʻq"},
    {u"The shop's own currency cannot be listed", u"Основную валюту магазина добавлять не нужно",
     u"Doʻkonning asosiy valyutasini qoʻshib boʻlmaydi"},
    {u"This address is reserved", u"Этот адрес зарезервирован", u"Bu manzil band qilingan"},
    {u"This address is taken by another shop", u"Этот адрес занят другим магазином",
     u"Bu manzil boshqa doʻkon tomonidan band"},
    {u"This domain is already added", u"Этот домен уже добавлен", u"Bu domen allaqachon qoʻshilgan"},
    {u"Only an active domain can be the primary one", u"Основным может быть только активный домен",
     u"Faqat faol domen asosiy boʻla oladi"},
    {u"The demo spreadsheet is missing", u"Демо-таблица не найдена", u"Demo jadval topilmadi"},
    {u"name must not be empty", u"Укажите название", u"Nomini kiriting"},
    {u"pin must be 4 digits", u"PIN-код — 4 цифры", u"PIN-kod 4 ta raqamdan iborat"},

    // Dashboard reports and questions
    {u"Invalid period: the start is after the end", u"Неверный период: начало позже конца",
     u"Davr notoʻgʻri: boshlanishi oxiridan keyin"},
    {u"Empty question", u"Пустой вопрос", u"Savol boʻsh"},
};

// A message with parts, in a form that can recognise the finished sentence and recover what the
// route put into it.
struct Pattern {
    // Matches the whole message, with the text of part %1 in the group "p1", that of %2 in "p2"
    // and so on. The group names are what localMessage uses to find the placeholders again.
    QRegularExpression match;
    // Points into _messages, not owned; the constructor of Table sets it for each pattern, so it
    // is not null.
    const Message* message;
};

// Messages without parts by their English text; those with parts as patterns.
struct Table {
    // Holds pointers so that a miss is visible: value() gives a null pointer for an unknown key.
    // If two entries had the same English text, the later one would win.
    QHash<QString, const Message*> plain;
    // Kept in the order of _messages, which matters if two patterns could fit one message:
    // localMessage takes the first that matches.
    QList<Pattern> patterns;
    // Sorts each entry into one of the two lookups, so that the many fixed messages cost a single
    // hash lookup and only those with parts need regular expressions.
    Table() {
        // A percent sign counts as a part only before a digit from 1 to 9. Numbers have one digit:
        // "%10" would be read as part 1 followed by a "0".
        static const QRegularExpression part(QStringLiteral("%[1-9]"));
        // The loop variable has to be a reference: the lookups store its address, and that of a
        // copy would dangle after the iteration.
        for (const Message& m : _messages) {
            const QString en = QString::fromUtf16(m.en);
            if (!en.contains(part)) {
                plain.insert(en, &m);
                continue;
            }
            // The text is escaped before the groups go in, so its own punctuation is matched
            // literally while the groups keep their meaning. "Unknown permission: %1" ends up with
            // its last two characters replaced by "(?<p1>.*)". The group also accepts an empty
            // part, but "." stops at a line break, so a message whose part spans lines is not
            // recognised.
            QString re = QRegularExpression::escape(en);
            // escape() writes "%1" as "\%1".
            re.replace(QRegularExpression(QStringLiteral(R"(\\%([1-9]))")), QStringLiteral("(?<p\\1>.*)"));
            patterns.append({QRegularExpression(QRegularExpression::anchoredPattern(re)), &m});
        }
    }
};

// Building the table compiles a regular expression for each message with parts, so it is done
// once, at the first call. The language guarantees that a static local is initialised by one
// thread while others wait, and the table is const from then on.
const Table& _table() {
    static const Table table;
    return table;
}

// Gives the text with its placeholders still in it; filling them is left to the caller. A code
// other than "ru" and "uz" yields English, so there is a result for whatever string comes in.
QString _in(const Message& m, const QString& lang) {
    if (lang == u"ru") return QString::fromUtf16(m.ru);
    if (lang == u"uz") return QString::fromUtf16(m.uz);
    return QString::fromUtf16(m.en);
}

} // namespace

// The result is one of exactly three codes, which lets the other functions compare with plain
// equality. A missing header reads as empty and so means English.
QString answerLang(const Request& request) {
    // Trimming and lower case make " RU " count as "ru".
    const QString lang = QString::fromLatin1(request.header("x-lang")).trimmed().toLower();
    // The whole value has to match: a regional form such as "ru-RU" is not cut down to its
    // language and gives "en".
    return (lang == u"ru" || lang == u"uz") ? lang : QStringLiteral("en");
}

// Picks one language out of a text stored as an object keyed by language code, such as {"en":
// "Rose", "ru": "Роза"}. With "ru" this gives "Роза"; with "uz", which is absent, it gives "Rose".
QJsonValue localText(const QJsonValue& text, const QString& lang) {
    // A plain string, a number or null passes through unchanged, so fields that were never
    // translated, or were already resolved to a string, can be handed in too.
    if (!text.isObject()) return text;
    const QJsonObject texts = text.toObject();
    const QJsonValue own = texts.value(lang);
    // An empty translation counts as absent: {"en": "Rose", "ru": ""} gives "Rose" for "ru" and
    // not a blank label.
    if (own.isString() && !own.toString().isEmpty()) return own;
    // The fallback is not checked further: an object without "en" makes the result undefined.
    return texts.value(QLatin1StringView("en"));
}

// Resolves the named fields of one row. The row is taken by value, so the caller's object, which
// may be the stored one, keeps all its languages for the next request.
QJsonObject localFields(QJsonObject row, std::initializer_list<QLatin1StringView> fields,
                        const QString& lang) {
    for (QLatin1StringView field : fields) {
        // Looking the field up first leaves a row that lacks it without it, so one list of fields
        // can serve rows of different shapes. Only names at the top level are found; nested
        // objects are not searched.
        const auto at = row.find(field);
        if (at != row.end()) *at = localText(*at, lang);
    }
    return row;
}

// Translates a finished sentence, in which the route has already filled in the parts. The text
// comes back unchanged when no entry fits, and localRefusal relies on that to tell that there is
// nothing to replace.
QString localMessage(const QString& message, const QString& lang) {
    // The table's keys are English already, so this also spares English callers from building it.
    if (lang == u"en") return message;
    const Table& table = _table();
    // The exact lookup goes first because it is cheap and settles messages without parts before
    // any pattern is tried.
    if (const Message* m = table.plain.value(message)) return _in(*m, lang);
    for (const Pattern& p : table.patterns) {
        const QRegularExpressionMatch found = p.match.match(message);
        if (!found.hasMatch()) continue;
        QString out = _in(*p.message, lang);
        // The list of names has an empty entry for the whole match at index 0, which is skipped.
        // For the others, dropping the "p" gives the placeholder: "p2" becomes "%2" and is
        // replaced by "5", so the Russian reads "По строке 5 можно вернуть только 2". The parts
        // themselves are inserted as they were, untranslated.
        for (const QString& name : p.match.namedCaptureGroups())
            if (!name.isEmpty()) out.replace(u'%' + name.mid(1), found.captured(name));
        return out;
    }
    // An unlisted message is an ordinary case and not an error.
    return message;
}

// Translates the "message" of a JSON error answer and leaves everything else about it as it was. A
// 404 with {"message": "Order not found"} stays a 404 and, for "ru", says "Заказ не найден".
Response localRefusal(Response response, const QString& lang) {
    // These tests come before the body is parsed, so successes, English callers and other content
    // types cost next to nothing. The type is compared by its start, which lets "application/json;
    // charset=utf-8" through.
    if (response.status < 400 || lang == u"en" || !response.contentType.startsWith("application/json"))
        return response;
    // A body that is not a JSON object becomes an empty object here, so it has no "message" and
    // the check below returns the answer untouched.
    QJsonObject body = response.parsed().toObject();
    const QJsonValue message = body.value(QLatin1StringView("message"));
    // A "message" that is missing or is, say, an array of texts is left alone.
    if (!message.isString()) return response;
    const QString local = localMessage(message.toString(), lang);
    // Returning the original here keeps the body byte for byte instead of serialising it again for
    // no change.
    if (local == message.toString()) return response;
    // Replaces the value under the existing key; the other fields of the body are kept.
    body.insert(QLatin1StringView("message"), local);
    // A fresh answer carries only the body and the status, so the two lines after it have to bring
    // over the rest.
    Response out = Response::json(body, response.status);
    // Without this, a translated refusal would lose headers such as "Retry-After" that the English
    // one has.
    out.headers = response.headers;
    // Restores the exact type of the original, including a charset suffix that the check above
    // allows.
    out.contentType = response.contentType;
    return out;
}

} // namespace kestrova::dev
