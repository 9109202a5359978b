/*
 * Checks the per-store-type extra fields of products, variants and customers, from the table that
 * defines them to the helpers that read and write their values. Each field is flattened into a
 * short text, so a data row can state a store type's whole expected list; further tests cover
 * totals, completeness, exact labels and missing entries. The second half works on a JSON object
 * of stored values, passing it through the choice, switch and text helpers and comparing the
 * object afterwards. The current language and the Session and SecureStore instances are shared by
 * the whole process, so tests that change them have to put them back.
 */
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Language.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/StoreFields.h"

#include <QJsonArray>
#include <QSet>
#include <QtTest>

using namespace kestrova;

namespace {

// The loops over the table go through this list, so an entity missing here would go unchecked by
// them. totals() compares the table's own keys with a fixed list and fails if an entity is added
// there alone.
const QStringList _entities{"product", "variant", "customer"};

// One field in a line: key, ":" and type, a select's option values in brackets, "*" when the
// field has a placeholder.
QString _shape(const QJsonObject& f) {
    // A text field "material" with a placeholder comes out as "material:text*", and the gender
    // select as "gender:select(women,men,kids,unisex)". Labels are left out on purpose of the
    // comparison: a changed label does not alter the shape.
    QString s = f.value("key").toString() + ':' + f.value("type").toString();
    // Tests for the key and not for the type, so options on a field that is no select would show
    // up in the shape as well.
    if (f.contains("options")) {
        QStringList values;
        for (const QJsonValue& o : f.value("options").toArray())
            values << o.toObject().value("value").toString();
        s += '(' + values.join(',') + ')';
    }
    if (f.contains("placeholder")) s += '*';
    return s;
}

// Keeps the order storeFields() gives, which makes the order of fields part of what table()
// compares. The separator is one space, so expected shapes need exactly one between fields.
QString _shapes(const QList<QJsonObject>& fields) {
    QStringList out;
    for (const QJsonObject& f : fields)
        out << _shape(f);
    return out.join(' ');
}

// Takes the first field with the key, and gives an empty object when there is none. Callers that
// need the field must check for that, as givenLabels() does before it looks at labels.
QJsonObject _field(const QString& entity, const QString& storeType, const QString& key) {
    for (const QJsonObject& f : storeFields(entity, storeType))
        if (f.value("key") == key) return f;
    return {};
}

// A value that is not an object turns into an empty one and fails at "ru". Texts are trimmed
// first, so a label of spaces counts as missing.
bool _threeLabels(const QJsonValue& v) {
    const QJsonObject o = v.toObject();
    for (const char* lang : {"ru", "en", "uz"})
        if (o.value(lang).toString().trimmed().isEmpty()) return false;
    return true;
}

// Selects that recur in several rows of table_data(). The option values stand in display order,
// and since shapes are compared as plain text, reordering them here or in the table breaks the
// match.
const QString _gender = "gender:select(women,men,kids,unisex)";
const QString _season = "season:select(spring_summer,fall_winter,all_season)";
// Not used for cosmetics, whose age_group has the same key but other options (teen, adult, mature,
// all). That row spells its own out.
const QString _age = "age_group:select(adult,kids,baby)";
const QString _metal = "metal:select(gold,silver,platinum,other)";

// Hand-made fields with no more than a key and a type, which is what the typing rows need. They
// keep those rows independent of what the table holds for any store type.
const QJsonObject _text{{"key", "material"}, {"type", "text"}};
const QJsonObject _number{{"key", "weight_g"}, {"type", "number"}};

} // namespace

// Qt Test runs the private slots as tests, and a slot named like another with "_data" appended
// supplies its rows: the test then runs once per row and reads the columns by name with QFETCH.
// Renaming one of a pair means renaming the other.
class TestStoreFields : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and every data row, also when a check has failed and returned early.
    // labelLanguage() changes the process-wide language, and without this the next row would start
    // in whatever language the last one left.
    void cleanup() { setLanguage("ru"); }

    // The whole table, store type by store type, in display order.
    void table_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("storeType");
        QTest::addColumn<QString>("shape");
        // Plain C strings go in because addRow() formats the row's name printf-style; the name
        // becomes, for example, "product clothing", which also lets one row be run alone from the
        // command line.
        const auto row = [](const char* entity, const char* type, const QString& shape) {
            QTest::addRow("%s %s", entity, type) << QString(entity) << QString(type) << shape;
        };
        row("product", "clothing", QStringList{_gender, _season, _age, "material:text*"}.join(' '));
        row("product", "shoes", QStringList{_gender, _season, _age, "material:text*"}.join(' '));
        row("product", "clothing_and_shoes", QStringList{_gender, _season, _age, "material:text*"}.join(' '));
        row("product", "confectionery", "weight_g:number shelf_life_days:number composition:text*");
        row("product", "cafe", "composition:text* has_caffeine:boolean calories:number");
        // The pieces join without a separator, so the space at the end of a piece is part of the
        // expected shape. Dropping it would glue the last field of one piece to the first of the
        // next.
        row("product", "flowers",
            "flower_type:select(rose,tulip,lily,orchid,chrysanthemum,carnation,sunflower,mixed,other) "
            "occasion:select(birthday,wedding,anniversary,8march,newYear,general,funeral) "
            "stem_length_cm:number* freshness_days:number* origin_country:text* care_instructions:text*");
        row("product", "electronics", "warranty_months:number color:text* model_year:number");
        row("product", "pharmacy",
            "dosage_form:select(tablet,capsule,syrup,injection,cream,drops,spray,other) "
            "prescription_required:boolean shelf_life_days:number manufacturer:text");
        // The options of skin_type end in "all" here, while the customer row for cosmetics stops
        // at "sensitive": a product may suit all skin types, a customer has one of four.
        row("product", "cosmetics",
            "skin_type:select(dry,oily,combination,sensitive,all) " + _gender +
                " age_group:select(teen,adult,mature,all)");
        row("product", "jewelry",
            _metal + " purity:select(375,585,750,925,999) weight_g:number gemstone:text*");
        row("product", "auto_parts",
            "car_makes:text* oem_number:text condition:select(new,refurbished,used)");
        row("product", "grocery",
            "shelf_life_days:number weight_g:number is_halal:boolean is_organic:boolean calories:number");
        row("product", "sports", "sport_type:text* " + _gender + ' ' + _age);
        row("product", "furniture",
            "room_type:select(bedroom,living,kitchen,office,bathroom,kids) material:text* "
            "assembly_required:boolean dimensions:text*");

        row("variant", "clothing", "color:text* size:text*");
        row("variant", "clothing_and_shoes", "color:text* size:text*");
        row("variant", "shoes", "color:text* size:text*");
        row("variant", "sports", "color:text* size:text*");
        row("variant", "electronics", "color:text* storage:text*");
        row("variant", "cosmetics", "shade:text* volume:text*");
        row("variant", "grocery", "weight_volume:text* packaging:text*");
        row("variant", "pharmacy", "dosage:text* pack_size:text*");
        row("variant", "jewelry", _metal + " size:text*");
        row("variant", "furniture", "color:text* dimensions:text*");
        row("variant", "auto_parts", "part_type:select(original,aftermarket)");
        row("variant", "cafe", "volume:text*");
        row("variant", "flowers", "color:text* stem_length:text*");

        row("customer", "flowers", "fav_flowers:text* allergies:text* preferred_budget:text*");
        row("customer", "pharmacy", "allergies:text* chronic_conditions:text*");
        row("customer", "auto_parts", "car_make:text* car_model:text* car_year:number*");
        row("customer", "electronics", "preferred_brands:text*");
        row("customer", "grocery", "dietary:text*");
        // preferred_brands has no "*" here although the electronics customer's field of the same
        // key has one. Fields are defined per store type, so the same key may differ in its
        // placeholder.
        row("customer", "cosmetics",
            "skin_type:select(dry,oily,combination,sensitive) allergies:text* preferred_brands:text");
        row("customer", "jewelry", "metal_preference:text* ring_size:text*");
        row("customer", "furniture", "style:select(modern,classic,minimalist,loft)");
    }
    void table() {
        QFETCH(QString, entity);
        QFETCH(QString, storeType);
        QFETCH(QString, shape);
        // One text comparison covers keys, types, option values, placeholders and their order at
        // once; on failure Qt Test prints both shapes, which shows where they part.
        QCOMPARE(_shapes(storeFields(entity, storeType)), shape);
    }

    // The rows above are every store type the table has, and they add up to its totals.
    void totals() {
        // A reference to the table itself, where storeFields() gives lists of fields. The test
        // reads store types from the first and counts fields through the second, so both have to
        // agree.
        const QJsonObject& all = storeFieldTable();
        QVERIFY(!all.isEmpty());
        // QJsonObject gives its keys sorted, so the expected list is alphabetical and says nothing
        // about the order in which the table was written.
        QCOMPARE(all.keys(), (QStringList{"customer", "product", "variant"}));
        QHash<QString, int> byEntity, byType;
        QHash<QString, int> storeTypes;
        for (const QString& entity : _entities) {
            const QJsonObject types = all.value(entity).toObject();
            storeTypes[entity] = int(types.size());
            for (const QString& storeType : types.keys())
                for (const QJsonObject& f : storeFields(entity, storeType)) {
                    // Each field is counted twice, once under its entity and once under its type,
                    // so the two sets of totals must have the same sum: 53 + 24 + 16 = 93 and 50 +
                    // 25 + 13 + 5 = 93. Adding a field to the table means raising one number in
                    // each set.
                    ++byEntity[entity];
                    ++byType[f.value("type").toString()];
                }
        }
        // These count store types, one per row of table_data() for the entity. A store type added
        // to the table without a row there changes the count and fails here.
        QCOMPARE(storeTypes.value("product"), 14);
        QCOMPARE(storeTypes.value("variant"), 13);
        QCOMPARE(storeTypes.value("customer"), 8);
        QCOMPARE(byEntity.value("product"), 53);
        QCOMPARE(byEntity.value("variant"), 24);
        QCOMPARE(byEntity.value("customer"), 16);
        QCOMPARE(byType.value("text"), 50);
        QCOMPARE(byType.value("select"), 25);
        QCOMPARE(byType.value("number"), 13);
        QCOMPARE(byType.value("boolean"), 5);
        // Catches a fifth or misspelled type, which the four lookups above would not see. It works
        // because value() adds no entry for a key it does not find, so the size counts just the
        // types met in the loop.
        QCOMPARE(byType.size(), 4);
        // Every other entity's store types are among the product's.
        const QStringList productTypes = all.value("product").toObject().keys();
        for (const char* entity : {"variant", "customer"})
            for (const QString& storeType : all.value(entity).toObject().keys())
                QVERIFY2(productTypes.contains(storeType), qPrintable(storeType));
    }

    // Every field, option and placeholder speaks all three languages; keys and option values are
    // unique where they must be; only selects have options.
    void everyFieldComplete() {
        const QJsonObject& all = storeFieldTable();
        for (const QString& entity : _entities)
            for (const QString& storeType : all.value(entity).toObject().keys()) {
                // Starts afresh for each store type: a key must be unique within one list, since
                // stored values are looked up by it, while "material" may well appear under both
                // clothing and furniture.
                QSet<QString> keys;
                for (const QJsonObject& f : storeFields(entity, storeType)) {
                    const QString where = entity + ' ' + storeType + ' ' + f.value("key").toString();
                    QVERIFY2(!f.value("key").toString().isEmpty(), qPrintable(where));
                    QVERIFY2(!keys.contains(f.value("key").toString()), qPrintable(where));
                    keys << f.value("key").toString();
                    QVERIFY2(_threeLabels(f.value("label")), qPrintable(where));
                    if (f.contains("placeholder"))
                        QVERIFY2(_threeLabels(f.value("placeholder")), qPrintable(where));
                    const bool select = f.value("type") == QJsonValue("select");
                    // Compares both ways: a select without options fails, and so does any other
                    // type that has them.
                    QCOMPARE(f.contains("options"), select);
                    // Placeholders belong to fields that are typed into, so a select or a boolean
                    // must not carry one.
                    if (f.contains("placeholder"))
                        QVERIFY2(!select && f.value("type") != "boolean", qPrintable(where));
                    QSet<QString> values;
                    // For a field without options the array is empty and the loop does nothing, so
                    // no separate branch is needed.
                    for (const QJsonValue& ov : f.value("options").toArray()) {
                        const QJsonObject o = ov.toObject();
                        // Values that look like numbers, such as the purity "585", must still be
                        // strings in the table.
                        QVERIFY2(o.value("value").isString(), qPrintable(where));
                        QVERIFY2(!values.contains(o.value("value").toString()), qPrintable(where));
                        values << o.value("value").toString();
                        QVERIFY2(_threeLabels(o.value("label")),
                                 qPrintable(where + ' ' + o.value("value").toString()));
                    }
                    // An empty options array would pass the check for the key's presence above, so
                    // a select is also required to have at least one value.
                    if (select) QVERIFY2(!values.isEmpty(), qPrintable(where));
                }
            }
    }

    // The labels given word for word.
    void givenLabels_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("storeType");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("option"); // empty: the field's label, "*": its placeholder
        QTest::addColumn<QStringList>("ruEnUz");
        // The texts come in the order Russian, English, Uzbek, the same order in which
        // givenLabels() builds its list.
        const auto row = [](const char* name, const char* e, const char* t, const char* k, const char* o,
                            const QStringList& texts) {
            QTest::newRow(name) << QString(e) << QString(t) << QString(k) << QString(o) << texts;
        };
        row("gender", "product", "clothing", "gender", "", {"Пол", "Gender", "Jinsi"});
        row("women", "product", "clothing", "gender", "women", {"Женский", "Women", "Ayollar"});
        row("men", "product", "clothing", "gender", "men", {"Мужской", "Men", "Erkaklar"});
        row("kids", "product", "clothing", "gender", "kids", {"Детский", "Kids", "Bolalar"});
        row("unisex", "product", "clothing", "gender", "unisex", {"Унисекс", "Unisex", "Unisex"});
        row("purity", "product", "jewelry", "purity", "", {"Проба", "Purity", "Proba"});
        row("585", "product", "jewelry", "purity", "585", {"585", "585", "585"});
        row("925", "product", "jewelry", "purity", "925", {"925 (серебро)", "925 (silver)", "925 (kumush)"});
        row("occasion", "product", "flowers", "occasion", "", {"Повод", "Occasion", "Munosabat"});
        row("8march", "product", "flowers", "occasion", "8march", {"8 марта", "March 8th", "8-mart"});
        row("newYear", "product", "flowers", "occasion", "newYear", {"Новый год", "New Year", "Yangi yil"});
        row("general", "product", "flowers", "occasion", "general", {"Любой", "General", "Umumiy"});
        row("funeral", "product", "flowers", "occasion", "funeral", {"Траур", "Funeral", "Aza"});
        row("stem", "product", "flowers", "stem_length_cm", "",
            {"Длина стебля (см)", "Stem Length (cm)", "Poya uzunligi (sm)"});
        row("stem hint", "product", "flowers", "stem_length_cm", "*", {"50", "50", "50"});
        row("caffeine", "product", "cafe", "has_caffeine", "",
            {"Содержит кофеин", "Contains caffeine", "Kofein saqlaydi"});
        row("prescription", "product", "pharmacy", "prescription_required", "",
            {"Требует рецепта", "Prescription Required", "Retsept kerak"});
        row("dimensions", "product", "furniture", "dimensions", "",
            {"Габариты (Д×Ш×В)", "Dimensions (L×W×H)", "O'lchamlari (U×K×B)"});
        row("dimensions hint", "product", "furniture", "dimensions", "*",
            {"200×90×75 см", "200×90×75 cm", "200×90×75 sm"});
        // The key weight_g appears under three store types, and grocery labels it as weight or
        // volume while the other two say weight alone. The three rows guard against merging them
        // into one shared field.
        row("weight confectionery", "product", "confectionery", "weight_g", "",
            {"Вес (г)", "Weight (g)", "Og'irligi (g)"});
        row("weight jewelry", "product", "jewelry", "weight_g", "",
            {"Вес (г)", "Weight (g)", "Og'irligi (g)"});
        row("weight grocery", "product", "grocery", "weight_g", "",
            {"Вес/объём (г/мл)", "Weight/Volume (g/ml)", "Og'irligi/hajmi (g/ml)"});
        // Shoes and clothing share the key and label of size but not its placeholder, so the hints
        // are checked for each.
        row("shoe size", "variant", "shoes", "size", "", {"Размер", "Size", "O'lcham"});
        row("shoe size hint", "variant", "shoes", "size", "*", {"38, 39, 40…", "38, 39, 40…", "38, 39, 40…"});
        row("clothing size", "variant", "clothing", "size", "", {"Размер", "Size", "O'lcham"});
        row("clothing size hint", "variant", "clothing", "size", "*",
            {"S, M, L, XL / 44, 46…", "S, M, L, XL / 44, 46…", "S, M, L, XL / 44, 46…"});
        row("budget", "customer", "flowers", "preferred_budget", "",
            {"Обычный бюджет", "Usual Budget", "Odatiy byudjet"});
        row("budget hint", "customer", "flowers", "preferred_budget", "*",
            {"50 000–200 000 сум", "50k–200k sum", "50 000–200 000 so'm"});
    }
    void givenLabels() {
        QFETCH(QString, entity);
        QFETCH(QString, storeType);
        QFETCH(QString, key);
        QFETCH(QString, option);
        QFETCH(QStringList, ruEnUz);
        const QJsonObject f = _field(entity, storeType, key);
        // Stops at a wrong key or store type, so that such a slip in a row is reported here and
        // not as a difference in labels.
        QVERIFY(!f.isEmpty());
        QJsonValue labels;
        if (option.isEmpty())
            labels = f.value("label");
        else if (option == "*")
            labels = f.value("placeholder");
        else
            for (const QJsonValue& o : f.value("options").toArray())
                if (o.toObject().value("value") == option) labels = o.toObject().value("label");
        // The language is named in each call, so the result does not depend on the one currently
        // set.
        QCOMPARE((QStringList{_l(labels, "ru"), _l(labels, "en"), _l(labels, "uz")}), ruEnUz);
    }

    void noFields_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("storeType");
        // Makes 15 rows, five store types for each of three entities. "Clothing" differs from a
        // known type in its capital alone, which shows that the lookup is case-sensitive for store
        // types too.
        for (const QString& entity : _entities)
            for (const char* type : {"general", "bags_accessories", "other", "", "Clothing"})
                QTest::addRow("%s %s", qPrintable(entity), type) << entity << QString(type);
        // The types in these rows do exist for another entity: confectionery has product fields
        // but none for variants or customers, and clothing has none for customers. An empty list
        // must come back, not the product's fields.
        QTest::newRow("variant confectionery") << "variant"
                                               << "confectionery";
        QTest::newRow("customer confectionery") << "customer"
                                                << "confectionery";
        QTest::newRow("customer clothing") << "customer"
                                           << "clothing";
        QTest::newRow("unknown entity") << "order"
                                        << "clothing";
        QTest::newRow("entity is case-sensitive") << "Product"
                                                  << "clothing";
    }
    void noFields() {
        QFETCH(QString, entity);
        QFETCH(QString, storeType);
        QVERIFY(storeFields(entity, storeType).isEmpty());
    }

    // A shop with no store type, or a null one, counts as "general". The table has no such type,
    // as noFields_data() checks, so these shops end up without extra fields.
    void storeTypeOfShop_data() {
        QTest::addColumn<QJsonObject>("org");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no shop") << QJsonObject() << "general";
        QTest::newRow("no store type") << QJsonObject{{"id", "org1"}} << "general";
        QTest::newRow("null") << QJsonObject{{"storeType", QJsonValue::Null}} << "general";
        QTest::newRow("flowers") << QJsonObject{{"storeType", "flowers"}} << "flowers";
    }
    void storeTypeOfShop() {
        QFETCH(QJsonObject, org);
        QFETCH(QString, expected);
        QCOMPARE(storeTypeOf(org), expected);
    }

    // The signed-in shop's store type decides; a shop without one, or no shop, gets none.
    void fieldsOfTheSignedInShop_data() {
        QTest::addColumn<QJsonValue>("org"); // undefined: nobody signed in to a shop
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("keys");
        const QJsonValue none(QJsonValue::Undefined);
        // Leaves the key out when the type is undefined but stores an explicit null, which gives
        // the two cases "no store type" and "store type null" apart.
        const auto shop = [](const QJsonValue& type) {
            QJsonObject o{{"id", "org1"}, {"name", "Shop"}};
            if (!type.isUndefined()) o.insert("storeType", type);
            return QJsonValue(o);
        };
        QTest::newRow("clothing product") << shop("clothing") << "product"
                                          << "gender season age_group material";
        QTest::newRow("clothing variant") << shop("clothing") << "variant"
                                          << "color size";
        QTest::newRow("flowers customer") << shop("flowers") << "customer"
                                          << "fav_flowers allergies preferred_budget";
        QTest::newRow("confectionery variant") << shop("confectionery") << "variant"
                                               << "";
        QTest::newRow("no store type") << shop(none) << "product"
                                       << "";
        QTest::newRow("store type null") << shop(QJsonValue::Null) << "product"
                                         << "";
        QTest::newRow("no shop") << none << "product"
                                 << "";
    }
    void fieldsOfTheSignedInShop() {
        QFETCH(QJsonValue, org);
        QFETCH(QString, entity);
        QFETCH(QString, keys);
        testing::AppFixture app;
        QVERIFY(app.ok());
        // The in-memory store is put in place before Session is reset and used, so the sign-in
        // runs against it and not against the system's own secure storage.
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        QJsonObject answer{{"token", "t"}, {"user", QJsonObject{{"id", "u1"}}}};
        // With an undefined org the answer has a user and a token but no shop.
        if (!org.isUndefined()) answer.insert("org", org);
        testing::await(Session::instance().signIn(answer));
        QStringList got;
        // Called without a store type, so the list depends on the shop Session has just taken from
        // the answer.
        for (const QJsonObject& f : storeFields(entity))
            got << f.value("key").toString();
        // The reset comes before the comparison because QCOMPARE returns from the test when it
        // fails; the other order would leave the signed-in session and the in-memory store to
        // later tests. The keys were copied into got beforehand.
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        QCOMPARE(got.join(' '), keys);
    }

    // A caller's copy is its own: changing it leaves the table as it was.
    void storeFieldsGivesCopies() {
        QList<QJsonObject> fields = storeFields("product", "clothing");
        fields[0].insert("key", "changed");
        QCOMPARE(storeFields("product", "clothing").at(0).value("key"), QJsonValue("gender"));
    }

    // The order of fallback is the language asked for, then English, then Russian, then an empty
    // text. A label in some other language, as "de" in the "none of them" row, is not used as a
    // last resort.
    void labelLanguage_data() {
        QTest::addColumn<QJsonValue>("labels");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        const QJsonObject all{{"ru", "Пол"}, {"en", "Gender"}, {"uz", "Jinsi"}};
        QTest::newRow("ru") << QJsonValue(all) << "ru"
                            << "Пол";
        QTest::newRow("uz") << QJsonValue(all) << "uz"
                            << "Jinsi";
        QTest::newRow("en") << QJsonValue(all) << "en"
                            << "Gender";
        QTest::newRow("es falls back to English") << QJsonValue(all) << "es"
                                                  << "Gender";
        QTest::newRow("ar falls back to English") << QJsonValue(all) << "ar"
                                                  << "Gender";
        QTest::newRow("no English: Russian") << QJsonValue(QJsonObject{{"ru", "Пол"}}) << "fr"
                                             << "Пол";
        QTest::newRow("none of them") << QJsonValue(QJsonObject{{"de", "x"}}) << "fr"
                                      << "";
        QTest::newRow("no labels") << QJsonValue(QJsonValue::Undefined) << "ru"
                                   << "";
        QTest::newRow("not an object") << QJsonValue("Пол") << "ru"
                                       << "";
    }
    void labelLanguage() {
        QFETCH(QJsonValue, labels);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QCOMPARE(_l(labels, lang), expected);
        // The same rows again through the current language: _l() with one argument has to agree
        // with the call that names the language.
        setLanguage(lang);
        QCOMPARE(_l(labels), expected);
    }

    void choices() {
        const QJsonObject gender = _field("product", "clothing", "gender");
        // Entry 0 is "-", for no choice, so an option's entry is its place in the options plus
        // one: Women is 1 and Unisex is 4.
        QCOMPARE(choiceEntries(gender, "en"), (QStringList{"-", "Women", "Men", "Kids", "Unisex"}));
        QCOMPARE(choiceEntries(gender, "es"), choiceEntries(gender, "en"));
        QCOMPARE(choiceEntries(gender, "uz"), (QStringList{"-", "Ayollar", "Erkaklar", "Bolalar", "Unisex"}));

        QJsonObject values{{"season", "fall_winter"}};
        QCOMPARE(choiceEntry(gender, values), 0);
        // Entry 2 is the second option, so "men" is stored: the option's value and not its label,
        // which would change with the language. The season already there must survive.
        applyChoice(values, gender, 2);
        QCOMPARE(values, (QJsonObject{{"season", "fall_winter"}, {"gender", "men"}}));
        QCOMPARE(choiceEntry(gender, values), 2);
        // Choosing "-" removes the key; no empty text or null is left behind, so the object equals
        // the one before the choice.
        applyChoice(values, gender, 0);
        QCOMPARE(values, (QJsonObject{{"season", "fall_winter"}}));
        // No such entry: nothing changes.
        applyChoice(values, gender, 5);
        // The five entries run from 0 to 4, so 5 is the first past the end, and -1 is what Qt's
        // combo boxes report when nothing is selected.
        applyChoice(values, gender, -1);
        QCOMPARE(values, (QJsonObject{{"season", "fall_winter"}}));
    }

    // A value no option has shows as "-" and stays until another choice is made.
    void unknownChoiceStays_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("unknown text") << QJsonValue("female");
        QTest::newRow("a number") << QJsonValue(585);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    }
    // Entry 0 therefore has two meanings, no value or a value the options do not know. Code that
    // writes the shown entry back without the user choosing would delete the stored value, as
    // applying entry 0 removes the key.
    void unknownChoiceStays() {
        QFETCH(QJsonValue, stored);
        const QJsonObject field = _field("product", "clothing", "gender");
        const QJsonObject values{{"gender", stored}};
        QCOMPARE(choiceEntry(field, values), 0);
        QCOMPARE(values.value("gender"), stored);
    }

    void switches() {
        QJsonObject values;
        // A missing key reads as off, and reading it must not add it to the object.
        QVERIFY(!switchValue(values, "is_halal"));
        QVERIFY(!values.contains("is_halal"));
        applySwitch(values, "is_halal", true);
        QVERIFY(switchValue(values, "is_halal"));
        applySwitch(values, "is_halal", false);
        // Switching off stores false and keeps the key, unlike the "-" of a select: a switch set
        // to off stays distinct from one never touched.
        QCOMPARE(values, (QJsonObject{{"is_halal", false}}));
        QVERIFY(!switchValue(values, "is_halal"));
        // Only true itself is on.
        for (const QJsonValue& v : {QJsonValue("true"), QJsonValue(1), QJsonValue(QJsonValue::Null)})
            QVERIFY(!switchValue(QJsonObject{{"is_halal", v}}, "is_halal"));
    }

    void typing_data() {
        QTest::addColumn<QJsonObject>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonValue>("stored"); // undefined: the key is removed
        const QJsonValue removed(QJsonValue::Undefined);
        QTest::newRow("text trimmed") << _text << "  Cotton \n" << QJsonValue("Cotton");
        QTest::newRow("text inner spaces kept") << _text << "Cotton,  silk" << QJsonValue("Cotton,  silk");
        // The field's type decides and not the look of the text: "1,5" stays text here and becomes
        // the number 1.5 in a number field.
        QTest::newRow("text of digits stays text") << _text << "1,5" << QJsonValue("1,5");
        QTest::newRow("text emptied") << _text << "" << removed;
        QTest::newRow("text only spaces") << _text << "   " << removed;
        QTest::newRow("number comma") << _number << "1,5" << QJsonValue(1.5);
        QTest::newRow("number point") << _number << "2.25" << QJsonValue(2.25);
        QTest::newRow("number whole") << _number << " 250 " << QJsonValue(250);
        QTest::newRow("number negative") << _number << "-3" << QJsonValue(-3);
        // Input that is no number is kept as trimmed text, so what the user typed is not lost. A
        // reader of a number field must therefore be ready to find a string.
        QTest::newRow("number not a number") << _number << "abc" << QJsonValue("abc");
        QTest::newRow("number with unit") << _number << " 250 g " << QJsonValue("250 g");
        QTest::newRow("number split by a space") << _number << "12 5" << QJsonValue("12 5");
        // A comma counts as the decimal mark, not as a thousands separator, so this text has two
        // marks and is no number.
        QTest::newRow("number two separators") << _number << "1,234.5" << QJsonValue("1,234.5");
        // 1e999 is beyond the range of a double and would turn into infinity. JSON has no infinity
        // or NaN, so both rows expect the text itself to be kept.
        QTest::newRow("number infinite") << _number << "1e999" << QJsonValue("1e999");
        QTest::newRow("number nan") << _number << "nan" << QJsonValue("nan");
        QTest::newRow("number emptied") << _number << "" << removed;
        QTest::newRow("number only spaces") << _number << "  " << removed;
    }
    void typing() {
        QFETCH(QJsonObject, field);
        QFETCH(QString, text);
        QFETCH(QJsonValue, stored);
        const QString key = field.value("key").toString();
        // Starts with a value under the key, so that a removal can be told from a write that never
        // happened, and with a second key that typing must leave alone.
        QJsonObject values{{key, "before"}, {"other", 1}};
        applyText(values, field, text);
        QJsonObject expected{{"other", 1}};
        if (!stored.isUndefined()) expected.insert(key, stored);
        QCOMPARE(values, expected);
    }

    void initialText_data() {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QJsonObject() << "";
        QTest::newRow("null") << QJsonObject{{"k", QJsonValue::Null}} << "";
        QTest::newRow("text") << QJsonObject{{"k", "Cotton"}} << "Cotton";
        QTest::newRow("decimal") << QJsonObject{{"k", 1.5}} << "1.5";
        QTest::newRow("whole") << QJsonObject{{"k", 50}} << "50";
        // Guards the format: QString::number() with its default six digits would give
        // "1.23457e+06" for this value.
        QTest::newRow("large whole") << QJsonObject{{"k", 1234567}} << "1234567";
        QTest::newRow("bool") << QJsonObject{{"k", true}} << "true";
    }
    void initialText() {
        QFETCH(QJsonObject, values);
        QFETCH(QString, expected);
        QCOMPARE(fieldText(values, "k"), expected);
    }

    // Typed and shown again, a number reads back as the same number.
    void numberRoundTrip() {
        const QJsonObject field = _field("product", "flowers", "stem_length_cm");
        QJsonObject values;
        applyText(values, field, "62,5");
        QCOMPARE(values.value("stem_length_cm"), QJsonValue(62.5));
        // The comma typed becomes a point when shown: "62,5" is stored as 62.5, shown as "62.5"
        // and read as 62.5 again. Opening and saving a form thus leaves the number unchanged.
        const QString shown = fieldText(values, "stem_length_cm");
        applyText(values, field, shown);
        QCOMPARE(values.value("stem_length_cm"), QJsonValue(62.5));
    }
};

// Runs the tests under a QCoreApplication, which gives the event loop the sign-in waits on without
// needing a display. The moc include below it is required because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestStoreFields)
#include "tst_storefields.moc"
