/*
 * Pins how interface texts are looked up, in two halves: a small fixture catalog with known rows
 * proves the order of the lookup steps, while the other tests run against the real compiled-in
 * tables and the public functions built on them. Data-driven tests pair a slot with a "_data" slot
 * that fills its rows, and those going through tr or itemsCount first switch the process-wide
 * language with setLanguage. That language is the shared state, so it is saved before and put back
 * after each run. The later tests walk whole tables, gather the bad keys into a list and fail once
 * with all of them in the message.
 */
#include "core/Language.h"
#include "core/Tr.h"
#include "core/i18n/TextCatalog.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::i18n;

namespace {

// A small set of tables where each step of the lookup order decides one key.
// clang-format off
constexpr TextEntry _fixturePrimary[] = {
    {u"both", u"P-ru", u"P-uz", u"P-en"},
    {u"prim", u"Pr-ru", u"Pr-uz", u"Pr-en"},
    {u"ru_only", u"R-ru", u"", u""},
};
// The "S-" and "Sc-" marks show which table a text came from. "both" stands here as well as in the
// primary table on purpose: if the secondary table were asked first, the result would be "S-ru"
// instead of "P-ru".
constexpr TextEntry _fixtureSecondary[] = {
    {u"both", u"S-ru", u"S-uz", u"S-en"},
    {u"sec", u"Sc-ru", u"Sc-uz", u"Sc-en"},
};
// Holds rows for two keys of the primary table and one, "es_only", that neither full table has.
// "sec" is left out so that a Spanish lookup of it has to fall back. The rows stand in another
// order than in the primary table, so a match by position would give wrong texts.
constexpr LanguageText _fixtureEs[] = {
    {u"prim", u"Pr-es"},
    {u"both", u"B-es"},
    {u"es_only", u"E-es"},
};
// "fr" is registered with no rows, while a code such as "xx" is not registered at all. The two
// cases take different routes through a lookup and must both end in the English text.
constexpr LanguageTable _fixtureLanguages[] = {{u"es", _fixtureEs}, {u"fr", {}}};
// clang-format on

const TextCatalog& _fixture() {
    // Built on the first call and shared by all rows of lookupOrder. The arrays it is built from
    // are constants with static storage, so they stay valid for as long as the catalog does.
    static const TextCatalog catalog(_fixturePrimary, _fixtureSecondary, _fixtureLanguages);
    return catalog;
}

// The order is part of the contract: fixedTexts puts its expected texts in the order ru, uz, en
// and uses the same index for both lists. Reordering this list alone would compare Russian text
// with another language.
const QStringList _fullLanguages{"ru", "uz", "en"};
// partialLanguagesTranslateKnownKeys compares this list with the codes of the compiled-in tables,
// order included. A new partial language therefore has to be added here at the same position as in
// those tables.
const QStringList _partialLanguages{"es", "pt", "tr", "ar", "id", "vi", "fr"};

// Collects the distinct placeholders of a text, braces included: "{who} invites you to {shop}"
// gives the set of "{who}" and "{shop}". Being a set, it ignores order and repeats, so a
// translation may move a placeholder to fit its grammar. Only lowercase Latin letters between the
// braces count, so "{0}" or "{shop_name}" would not be collected.
QSet<QString> _placeholders(QStringView text) {
    static const QRegularExpression re(QStringLiteral("\\{[a-z]+\\}"));
    QSet<QString> found;
    // The iterator reads from the viewed text while the loop runs, so the caller's text must
    // outlive this call. The captured strings put into the set are copies of their own.
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

} // namespace

// Qt Test runs the private slots as tests, except init, cleanup and the "_data" slots. A failed
// QCOMPARE or QVERIFY2 returns from the current slot at once, so checks after it in the same run
// are skipped.
class TestTranslations : public QObject {
    Q_OBJECT

    QString _savedLanguage;

private slots:
    // Qt Test calls init and cleanup around each data row too, and cleanup also runs after a
    // failed check. Without this pair, the last language set by one test would leak into the next.
    void init() { _savedLanguage = language(); }
    void cleanup() { setLanguage(_savedLanguage); }

    // Together the rows spell out the order: the language's own text, then English, then Russian,
    // then the key itself. For the full languages the primary row wins over the secondary one.
    // Each row is built so that leaving out or swapping a step changes the result.
    void lookupOrder_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("primary beats secondary") << "both"
                                                 << "ru"
                                                 << "P-ru";
        QTest::newRow("primary beats secondary, en") << "both"
                                                     << "en"
                                                     << "P-en";
        QTest::newRow("secondary when primary lacks it") << "sec"
                                                         << "uz"
                                                         << "Sc-uz";
        QTest::newRow("partial language's own text") << "prim"
                                                     << "es"
                                                     << "Pr-es";
        // A partial language's own table is asked ahead of the fallback to English, so the answer
        // is "B-es" and neither "P-en" nor "S-en".
        QTest::newRow("partial language, key in both tables") << "both"
                                                              << "es"
                                                              << "B-es";
        QTest::newRow("partial language lacks the key: English") << "sec"
                                                                 << "es"
                                                                 << "Sc-en";
        // The key has no row in the full tables, so this passes only if a missing full row does
        // not end the lookup before the Spanish table is read. The fixture allows such a key;
        // partialLanguagesTranslateKnownKeys forbids it in the compiled-in tables.
        QTest::newRow("key only in a language's table") << "es_only"
                                                        << "es"
                                                        << "E-es";
        QTest::newRow("that key in another language: itself") << "es_only"
                                                              << "en"
                                                              << "es_only";
        QTest::newRow("language with an empty table: English") << "prim"
                                                               << "fr"
                                                               << "Pr-en";
        QTest::newRow("language without a table: English") << "prim"
                                                           << "xx"
                                                           << "Pr-en";
        // The row exists, but its Uzbek and English texts are empty. An empty text has to count as
        // missing: uz gives "", en gives "", and ru gives "R-ru".
        QTest::newRow("no English text: Russian") << "ru_only"
                                                  << "uz"
                                                  << "R-ru";
        QTest::newRow("no English text, partial language: Russian") << "ru_only"
                                                                    << "es"
                                                                    << "R-ru";
        QTest::newRow("no table knows the key") << "nowhere"
                                                << "ru"
                                                << "nowhere";
    }
    void lookupOrder() {
        QFETCH(QString, key);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        const QStringView text = _fixture().find(key, lang);
        // A null view means that no table has a text, and the key then stands in for it. An empty
        // view that is not null would be compared as it is and fail the row, so the two must not
        // be mixed up.
        QCOMPARE(text.isNull() ? key : text.toString(), expected);
    }

    // The rows whose texts are fixed for the three full languages.
    void fixedTexts_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ru");
        QTest::addColumn<QString>("uz");
        QTest::addColumn<QString>("en");
        QTest::newRow("till") << "till"
                              << "Касса"
                              << "Kassa"
                              << "Till";
        QTest::newRow("products") << "products"
                                  << "Товары"
                                  << "Tovarlar"
                                  << "Products";
        QTest::newRow("sales") << "sales"
                               << "Продажи"
                               << "Sotuvlar"
                               << "Sales";
        QTest::newRow("sections") << "sections"
                                  << "Разделы"
                                  << "Bo‘limlar"
                                  << "Sections";
        QTest::newRow("support") << "support"
                                 << "Поддержка"
                                 << "Qo‘llab-quvvatlash"
                                 << "Support";
        QTest::newRow("notifications") << "notifications"
                                       << "Уведомления"
                                       << "Bildirishnomalar"
                                       << "Notifications";
        QTest::newRow("no_notifications") << "no_notifications"
                                          << "Пока тихо"
                                          << "Hozircha jim"
                                          << "All quiet";
        QTest::newRow("read_all") << "read_all"
                                  << "Прочитать все"
                                  << "Hammasini o‘qish"
                                  << "Mark all read";
        QTest::newRow("shops") << "shops"
                               << "Магазины"
                               << "Do‘konlar"
                               << "Shops";
        QTest::newRow("shift_close_queued") << "shift_close_queued"
                                            << "Смена закрыта. Итог кассы придёт при связи"
                                            << "Smena yopildi. Kassa natijasi aloqa tiklanganda keladi"
                                            << "Shift closed. The drawer total arrives once online";
        QTest::newRow("pick_to_open") << "pick_to_open"
                                      << "Выберите запись слева"
                                      << "Chapdan yozuvni tanlang"
                                      << "Pick an item on the left";
        QTest::newRow("home") << "home"
                              << "Сводка"
                              << "Xulosa"
                              << "Overview";
        // Twelve names in one text, split at the commas by whoever reads it, so there is no space
        // after a comma and January comes first. The Russian names are in the genitive, the form
        // used after a day number, as in "5 января".
        QTest::newRow("home_months")
            << "home_months"
            << "января,февраля,марта,апреля,мая,июня,июля,августа,сентября,октября,ноября,декабря"
            << "yanvar,fevral,mart,aprel,may,iyun,iyul,avgust,sentabr,oktabr,noyabr,dekabr"
            << "January,February,March,April,May,June,July,August,September,October,November,December";
        QTest::newRow("home_revenue_today") << "home_revenue_today"
                                            << "Выручка сегодня"
                                            << "Bugungi tushum"
                                            << "Revenue today";
        QTest::newRow("home_avg_sale") << "home_avg_sale"
                                       << "Средний чек"
                                       << "O‘rtacha chek"
                                       << "Average sale";
        QTest::newRow("home_no_sales") << "home_no_sales"
                                       << "Сегодня продаж пока нет"
                                       << "Bugun hali sotuv yo‘q"
                                       << "No sales yet today";
        QTest::newRow("home_walk_in") << "home_walk_in"
                                      << "Покупатель"
                                      << "Xaridor"
                                      << "Walk-in";
        QTest::newRow("home_pcs") << "home_pcs"
                                  << "шт"
                                  << "dona"
                                  << "pcs";
        QTest::newRow("home_retry") << "home_retry"
                                    << "Повторить"
                                    << "Qayta urinish"
                                    << "Retry";
        // A null QString() marks a language whose wording this row leaves open. An empty string
        // literal would not do, because it is not null and fixedTexts would then expect an empty
        // translation.
        QTest::newRow("home_inv_text, English")
            << "home_inv_text" << QString() << QString() << "{who} invites you to {shop}";
        QTest::newRow("home_inv_joined, English")
            << "home_inv_joined" << QString() << QString() << "You joined {shop}";
        QTest::newRow("update_ready_hint, English")
            << "update_ready_hint" << QString() << QString()
            << "New version downloaded. Tap: Kestrova restarts in a few seconds";
    }
    void fixedTexts() {
        QFETCH(QString, key);
        QFETCH(QString, ru);
        QFETCH(QString, uz);
        QFETCH(QString, en);
        const QStringList texts{ru, uz, en};
        // The index ties three things together: the text to expect, the language to set and the
        // order of _fullLanguages. The language is switched before each lookup because tr takes
        // only the key.
        for (int i = 0; i < 3; ++i) {
            if (texts[i].isNull()) continue; // the row fixes only the English text
            setLanguage(_fullLanguages[i]);
            QCOMPARE(kestrova::tr(key), texts[i]);
        }
    }

    void partialLanguages_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("es till") << "es"
                                 << "till"
                                 << "Caja";
        QTest::newRow("es nav_settings") << "es"
                                         << "nav_settings"
                                         << "Ajustes";
        QTest::newRow("es pay") << "es"
                                << "pay"
                                << "Cobrar";
        QTest::newRow("es clear") << "es"
                                  << "clear"
                                  << "Limpiar";
        QTest::newRow("es cart") << "es"
                                 << "cart"
                                 << "Recibo";
        QTest::newRow("es search") << "es"
                                   << "search"
                                   << "Nombre, SKU o código de barras";
        QTest::newRow("es cart_empty") << "es"
                                       << "cart_empty"
                                       << "Elige un producto o escanea un código de barras";
        QTest::newRow("es no_notifications") << "es"
                                             << "no_notifications"
                                             << "Todo tranquilo";
        QTest::newRow("es sec_settings") << "es"
                                         << "sec_settings"
                                         << "Ajustes y equipo";
        QTest::newRow("es lacks the key: English") << "es"
                                                   << "ac_profile_saved"
                                                   << "Profile saved";
        // U+2066 opens a left-to-right isolate and U+2069 closes it. English text falling back
        // into a right-to-left interface would otherwise let its punctuation and neighbours change
        // places. The Spanish fallback row above expects the bare English text, since Spanish also
        // runs left to right.
        QTest::newRow("ar lacks the key: English, set apart left to right")
            << "ar"
            << "cu_inv_title" << QStringLiteral("\u2066Invite a team member\u2069");
        QTest::newRow("unknown language: English") << "xx"
                                                   << "till"
                                                   << "Till";
        QTest::newRow("no table knows the key") << "ru"
                                                << "no_such_key_anywhere"
                                                << "no_such_key_anywhere";
        // A status value that has no text yet must show up as its full key, not as an empty label.
        QTest::newRow("new status value shows the raw key") << "ru"
                                                            << "order_status_lost_in_space"
                                                            << "order_status_lost_in_space";
    }
    void partialLanguages() {
        QFETCH(QString, lang);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The language must be set before both comparisons, which read it as global state. The
        // keys in these rows are plain ASCII, so the Latin-1 conversion for the second comparison
        // loses nothing.
        setLanguage(lang);
        QCOMPARE(kestrova::tr(key), expected);
        // The literal overload gives the same text.
        QCOMPARE(kestrova::tr(key.toLatin1().constData()), expected);
    }

    // The same key is asked for after each switch, so a text remembered from the previous language
    // would come back stale and fail. The last step crosses from a full language to a partial one,
    // whose text comes from a different table.
    void followsLanguageChangeAtOnce() {
        setLanguage("ru");
        QCOMPARE(kestrova::tr("till"), QString("Касса"));
        setLanguage("uz");
        QCOMPARE(kestrova::tr("till"), QString("Kassa"));
        setLanguage("es");
        QCOMPARE(kestrova::tr("till"), QString("Caja"));
    }

    // The language is set to English, but no expected value here is a translation: each case ends
    // in an empty result or in the key itself.
    void literalKeyOverloadEdges() {
        setLanguage("en");
        // The cast picks the const char* overload; a bare nullptr names no type. A null key must
        // give an empty string, and since QCOMPARE treats null and empty QStrings as equal, the
        // test does not tell which of them comes back.
        QCOMPARE(kestrova::tr(static_cast<const char*>(nullptr)), QString());
        // A key of 200 characters must come back whole, so nothing on the way may cut it to a
        // fixed length. The Cyrillic key after it must survive as UTF-8 and not be read as
        // Latin-1, which would turn each letter into two characters.
        const QByteArray longKey(200, 'x');
        QCOMPARE(kestrova::tr(longKey.constData()), QString::fromLatin1(longKey));
        QCOMPARE(kestrova::tr("ключ"), QString("ключ"));
    }

    // The three full languages map to themselves and the others to "en", including an empty code
    // and an unknown one. The code is passed as an argument, so this test leaves the current
    // language alone.
    void apiLang_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        for (const char* l : {"ru", "uz", "en"})
            QTest::newRow(l) << l << l;
        for (const char* l : {"es", "pt", "tr", "ar", "id", "vi", "fr", "", "xx"})
            QTest::newRow(l) << l << "en";
    }
    void apiLang() {
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QCOMPARE(kestrova::apiLang(lang), expected);
    }

    // The count column is a double, and Qt Test checks the type of each value against its column.
    // That is why the rows below write 1.0 and not 1: an int would stop the test run.
    void itemsCount_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("expected");
        // Russian picks the form by the last digits of the rounded count. 1, 21 and 101 take
        // "товар"; 2 to 4 and 22 take "товара"; the rest take "товаров". The numbers 11 to 14 go
        // by their last two digits, so 111 gives "товаров" although it ends in 1. Rounding comes
        // first: 2.4 becomes 2 and 2.5 becomes 3. A negative count takes "товаров", and 1234567 is
        // written without group separators.
        const QList<QPair<double, const char*>> russian{{1, "1 товар"},
                                                        {2, "2 товара"},
                                                        {4, "4 товара"},
                                                        {5, "5 товаров"},
                                                        {11, "11 товаров"},
                                                        {12, "12 товаров"},
                                                        {14, "14 товаров"},
                                                        {20, "20 товаров"},
                                                        {21, "21 товар"},
                                                        {22, "22 товара"},
                                                        {25, "25 товаров"},
                                                        {101, "101 товар"},
                                                        {111, "111 товаров"},
                                                        {112, "112 товаров"},
                                                        {0, "0 товаров"},
                                                        {2.4, "2 товара"},
                                                        {2.5, "3 товара"},
                                                        {-1, "-1 товаров"},
                                                        {1234567, "1234567 товаров"}};
        for (const auto& [n, text] : russian)
            QTest::newRow(text) << "ru" << n << text;
        QTest::newRow("en 1") << "en" << 1.0 << "1 item";
        QTest::newRow("en 0") << "en" << 0.0 << "0 items";
        QTest::newRow("en 3") << "en" << 3.0 << "3 items";
        QTest::newRow("en 21") << "en" << 21.0 << "21 items";
        // The rounded number chooses the form, so 0.5 becomes 1 and reads "1 item". Halves round
        // away from zero: -0.5 becomes -1, which takes the plural because only exactly 1 is
        // singular in English.
        QTest::newRow("en 0.5 rounds up") << "en" << 0.5 << "1 item";
        QTest::newRow("en -0.5 rounds away") << "en" << -0.5 << "-1 items";
        // NaN compares unequal to everything and has no defined conversion to an integer, so it
        // needs a case of its own. The expected result is the same as for zero.
        QTest::newRow("en not a number") << "en" << qQNaN() << "0 items";
        QTest::newRow("uz 3") << "uz" << 3.0 << "3 ta mahsulot";
        QTest::newRow("uz 1") << "uz" << 1.0 << "1 ta mahsulot";
        QTest::newRow("es 1") << "es" << 1.0 << "1 producto";
        QTest::newRow("es 2") << "es" << 2.0 << "2 productos";
        QTest::newRow("pt 1") << "pt" << 1.0 << "1 produto";
        QTest::newRow("pt 0") << "pt" << 0.0 << "0 produtos";
        QTest::newRow("tr 5") << "tr" << 5.0 << "5 ürün";
        QTest::newRow("ar 5") << "ar" << 5.0 << "5 منتج";
        QTest::newRow("id 5") << "id" << 5.0 << "5 produk";
        QTest::newRow("vi 5") << "vi" << 5.0 << "5 sản phẩm";
        QTest::newRow("fr 1") << "fr" << 1.0 << "1 produit";
        QTest::newRow("fr 0") << "fr" << 0.0 << "0 produits";
        QTest::newRow("fr 2") << "fr" << 2.0 << "2 produits";
        QTest::newRow("unknown language: English") << "xx" << 2.0 << "2 items";
    }
    void itemsCount() {
        QFETCH(QString, lang);
        QFETCH(double, count);
        QFETCH(QString, expected);
        setLanguage(lang);
        QCOMPARE(kestrova::itemsCount(count), expected);
    }

    // A permission name is not always the key of its label: "pos" is shown with the "till" text,
    // while "settings" and "reports" use the "sec_" keys. The other three names here serve as
    // their own keys.
    void permissionLabelKey_data() {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("key");
        QTest::newRow("pos") << "pos"
                             << "till";
        QTest::newRow("orders") << "orders"
                                << "orders";
        QTest::newRow("sales") << "sales"
                               << "sales";
        QTest::newRow("products") << "products"
                                  << "products";
        QTest::newRow("settings") << "settings"
                                  << "sec_settings";
        QTest::newRow("reports") << "reports"
                                 << "sec_reports";
    }
    void permissionLabelKey() {
        QFETCH(QString, permission);
        QFETCH(QString, key);
        QCOMPARE(kestrova::permissionLabelKey(permission), key);
    }

    // Checks of the compiled-in tables that guard the rows later screens add.
    void tablesHaveNoDuplicates() {
        // The fixture holds a key in both tables to prove the order, so the ban on shared keys is
        // checked on the built-in catalog alone.
        const TextCatalog& c = TextCatalog::builtIn();
        QVERIFY2(c.duplicates().isEmpty(), qPrintable(c.duplicates().join(", ")));
        QStringList inBoth;
        for (const TextEntry& e : secondaryTexts())
            if (c.inBothTables(e.key)) inBoth << e.key.toString();
        // A secondary row for a primary key would never be shown.
        QVERIFY2(inBoth.isEmpty(), qPrintable(inBoth.join(", ")));
    }

    // Checks the rows themselves instead of calling tr, because the fallback to English, Russian
    // or the key would hide a gap. All faults are collected first, so one run lists each bad row.
    void fullLanguagesAreComplete() {
        QStringList faults;
        for (const auto& table : {primaryTexts(), secondaryTexts()}) {
            for (const TextEntry& e : table) {
                // Groups of lowercase letters and digits joined by single underscores:
                // "home_inv_text" passes, while "Home", "_home" and "home__inv" do not.
                static const QRegularExpression keyShape(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$"));
                if (!keyShape.match(e.key).hasMatch())
                    faults << e.key.toString() + QStringLiteral(": key shape");
                // Texts are trimmed first, so one made up of spaces also counts as empty.
                if (e.ru.trimmed().isEmpty() || e.uz.trimmed().isEmpty() || e.en.trimmed().isEmpty())
                    faults << e.key.toString() + QStringLiteral(": empty text");
                // The Russian text serves as the reference. If both other sets equal it, all three
                // languages carry the same placeholders, and a value filled in for one of them has
                // its place in the others too.
                const auto ph = _placeholders(e.ru);
                if (_placeholders(e.uz) != ph || _placeholders(e.en) != ph)
                    faults << e.key.toString() + QStringLiteral(": placeholders differ");
                // Uzbek oʻ and gʻ take U+02BB, not an ASCII or closing quote.
                if (e.uz.contains(u'\'') || e.uz.contains(u'’'))
                    faults << e.key.toString() + QStringLiteral(": Uzbek apostrophe");
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // Partial tables may leave keys out, but a row they do have must match a key of the full
    // tables. A mistyped key would otherwise never be asked for, and the screen would quietly stay
    // in English.
    void partialLanguagesTranslateKnownKeys() {
        const TextCatalog& c = TextCatalog::builtIn();
        QStringList codes, faults;
        for (const LanguageTable& t : languageTexts()) {
            codes << t.code.toString();
            for (const LanguageText& row : t.texts) {
                const TextEntry* e = c.entry(row.key);
                const QString where = t.code.toString() + QStringLiteral(": ") + row.key.toString();
                if (!e) {
                    faults << where + QStringLiteral(": no row in the full tables");
                    // There is no full row to compare with, and the checks below read through the
                    // pointer, so the row must be left here.
                    continue;
                }
                if (row.text.trimmed().isEmpty()) faults << where + QStringLiteral(": empty text");
                // Comparing with English alone is enough, since fullLanguagesAreComplete holds the
                // Russian and Uzbek placeholders to the same set.
                if (_placeholders(row.text) != _placeholders(e->en))
                    faults << where + QStringLiteral(": placeholders");
            }
        }
        // Compares order as well as content. It runs before the faults are reported, so a mismatch
        // in the codes hides them until it is settled.
        QCOMPARE(codes, _partialLanguages);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    void monthNamesAreTwelveInEveryLanguage() {
        for (const QString& lang : _fullLanguages + _partialLanguages) {
            setLanguage(lang);
            // split keeps empty parts, so a trailing or doubled comma gives 13 and fails. A
            // missing text would give the key itself, which has no comma and counts as 1. A
            // partial language without this row passes with the English months.
            QCOMPARE(kestrova::tr("home_months").split(u',').size(), 12);
        }
    }

    // These keys are put together from a prefix and a value, so a search of the code for the full
    // key may find nothing. Joining each pair here catches a value whose row was forgotten or
    // renamed; on screen it would appear as the raw key.
    void familyKeysHaveTexts() {
        const TextCatalog& c = TextCatalog::builtIn();
        QStringList missing;
        for (const KeyFamily& f : keyFamilies())
            for (QStringView value : f.values) {
                const QString key = f.prefix.toString() + value.toString();
                const TextEntry* e = c.entry(key);
                // The null test has to come first, as it guards the reads of the row's texts that
                // follow.
                if (!e || e->ru.isEmpty() || e->uz.isEmpty() || e->en.isEmpty()) missing << key;
            }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // The seven partial languages speak the shell and the till's first words.
    void partialLanguagesCoverTheShell() {
        const QStringList shell{"till",           "home",
                                "orders",         "products",
                                "sales",          "customers",
                                "nav_settings",   "more",
                                "settings_group", "help",
                                "grp_goods",      "shops",
                                "language",       "sign_out",
                                "shift_is_open",  "shift_is_closed",
                                "notifications",  "no_notifications",
                                "read_all",       "offline",
                                "queued",         "rejected",
                                "need_online",    "no_connection",
                                "cancel",         "save",
                                "sign_in",        "pay",
                                "clear",          "cart",
                                "search",         "cart_empty"};
        const TextCatalog& c = TextCatalog::builtIn();
        for (const QString& lang : _partialLanguages) {
            // Asks for the keys the language itself has. Going through tr would prove nothing,
            // since a missing row would come back as English text.
            const QList<QStringView> keys = c.languageKeys(lang);
            for (const QString& key : shell)
                QVERIFY2(keys.contains(QStringView(key)), qPrintable(lang + ": " + key));
        }
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
