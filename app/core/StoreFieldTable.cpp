/*
 * Holds the extra form fields per kind of shop as one JSON text compiled into the program, and
 * turns it into a shared QJsonObject the first time it is asked for. Data flows one way: the raw
 * literal is parsed once, and callers then walk from entity to store type to an array of fields.
 * The arrays keep the display order, while QJsonObject sorts its keys, so the order of the store
 * types in the text is lost. Each block stands alone: the "gender" options, for instance, are
 * written out again in five product blocks, so a change to them has to be repeated in each.
 */
#include "core/StoreFields.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtGlobal>

namespace kestrova {

namespace {

// The store-type fields, entity -> store type -> fields in display order. One field per block;
// labels, option labels and placeholders in Russian, English and Uzbek (Latin script). A store
// type missing from an entity has no fields there.
const char _table[] = R"json(
{
"product": {
  "clothing": [
    {"key": "gender", "type": "select",
     "label": {"ru": "Пол", "en": "Gender", "uz": "Jinsi"},
     "options": [
       {"value": "women", "label": {"ru": "Женский", "en": "Women", "uz": "Ayollar"}},
       {"value": "men", "label": {"ru": "Мужской", "en": "Men", "uz": "Erkaklar"}},
       {"value": "kids", "label": {"ru": "Детский", "en": "Kids", "uz": "Bolalar"}},
       {"value": "unisex", "label": {"ru": "Унисекс", "en": "Unisex", "uz": "Unisex"}}]},
    {"key": "season", "type": "select",
     "label": {"ru": "Сезон", "en": "Season", "uz": "Mavsum"},
     "options": [
       {"value": "spring_summer", "label": {"ru": "Весна–лето", "en": "Spring–Summer", "uz": "Bahor–yoz"}},
       {"value": "fall_winter", "label": {"ru": "Осень–зима", "en": "Fall–Winter", "uz": "Kuz–qish"}},
       {"value": "all_season", "label": {"ru": "Всесезонный", "en": "All Season", "uz": "Barcha mavsumlar"}}]},
    {"key": "age_group", "type": "select",
     "label": {"ru": "Возрастная группа", "en": "Age Group", "uz": "Yosh guruhi"},
     "options": [
       {"value": "adult", "label": {"ru": "Взрослые", "en": "Adult", "uz": "Kattalar"}},
       {"value": "kids", "label": {"ru": "Дети", "en": "Kids", "uz": "Bolalar"}},
       {"value": "baby", "label": {"ru": "Малыши", "en": "Baby", "uz": "Chaqaloqlar"}}]},
    {"key": "material", "type": "text",
     "label": {"ru": "Материал", "en": "Material", "uz": "Material"},
     "placeholder": {"ru": "Хлопок, полиэстер…", "en": "Cotton, polyester…", "uz": "Paxta, poliester…"}}
  ],
  "shoes": [
    {"key": "gender", "type": "select",
     "label": {"ru": "Пол", "en": "Gender", "uz": "Jinsi"},
     "options": [
       {"value": "women", "label": {"ru": "Женский", "en": "Women", "uz": "Ayollar"}},
       {"value": "men", "label": {"ru": "Мужской", "en": "Men", "uz": "Erkaklar"}},
       {"value": "kids", "label": {"ru": "Детский", "en": "Kids", "uz": "Bolalar"}},
       {"value": "unisex", "label": {"ru": "Унисекс", "en": "Unisex", "uz": "Unisex"}}]},
    {"key": "season", "type": "select",
     "label": {"ru": "Сезон", "en": "Season", "uz": "Mavsum"},
     "options": [
       {"value": "spring_summer", "label": {"ru": "Весна–лето", "en": "Spring–Summer", "uz": "Bahor–yoz"}},
       {"value": "fall_winter", "label": {"ru": "Осень–зима", "en": "Fall–Winter", "uz": "Kuz–qish"}},
       {"value": "all_season", "label": {"ru": "Всесезонный", "en": "All Season", "uz": "Barcha mavsumlar"}}]},
    {"key": "age_group", "type": "select",
     "label": {"ru": "Возрастная группа", "en": "Age Group", "uz": "Yosh guruhi"},
     "options": [
       {"value": "adult", "label": {"ru": "Взрослые", "en": "Adult", "uz": "Kattalar"}},
       {"value": "kids", "label": {"ru": "Дети", "en": "Kids", "uz": "Bolalar"}},
       {"value": "baby", "label": {"ru": "Малыши", "en": "Baby", "uz": "Chaqaloqlar"}}]},
    {"key": "material", "type": "text",
     "label": {"ru": "Материал", "en": "Material", "uz": "Material"},
     "placeholder": {"ru": "Кожа, текстиль…", "en": "Leather, textile…", "uz": "Charm, tekstil…"}}
  ],
  "clothing_and_shoes": [
    {"key": "gender", "type": "select",
     "label": {"ru": "Пол", "en": "Gender", "uz": "Jinsi"},
     "options": [
       {"value": "women", "label": {"ru": "Женский", "en": "Women", "uz": "Ayollar"}},
       {"value": "men", "label": {"ru": "Мужской", "en": "Men", "uz": "Erkaklar"}},
       {"value": "kids", "label": {"ru": "Детский", "en": "Kids", "uz": "Bolalar"}},
       {"value": "unisex", "label": {"ru": "Унисекс", "en": "Unisex", "uz": "Unisex"}}]},
    {"key": "season", "type": "select",
     "label": {"ru": "Сезон", "en": "Season", "uz": "Mavsum"},
     "options": [
       {"value": "spring_summer", "label": {"ru": "Весна–лето", "en": "Spring–Summer", "uz": "Bahor–yoz"}},
       {"value": "fall_winter", "label": {"ru": "Осень–зима", "en": "Fall–Winter", "uz": "Kuz–qish"}},
       {"value": "all_season", "label": {"ru": "Всесезонный", "en": "All Season", "uz": "Barcha mavsumlar"}}]},
    {"key": "age_group", "type": "select",
     "label": {"ru": "Возрастная группа", "en": "Age Group", "uz": "Yosh guruhi"},
     "options": [
       {"value": "adult", "label": {"ru": "Взрослые", "en": "Adult", "uz": "Kattalar"}},
       {"value": "kids", "label": {"ru": "Дети", "en": "Kids", "uz": "Bolalar"}},
       {"value": "baby", "label": {"ru": "Малыши", "en": "Baby", "uz": "Chaqaloqlar"}}]},
    {"key": "material", "type": "text",
     "label": {"ru": "Материал", "en": "Material", "uz": "Material"},
     "placeholder": {"ru": "Хлопок, кожа…", "en": "Cotton, leather…", "uz": "Paxta, charm…"}}
  ],
  "confectionery": [
    {"key": "weight_g", "type": "number",
     "label": {"ru": "Вес (г)", "en": "Weight (g)", "uz": "Og'irligi (g)"}},
    {"key": "shelf_life_days", "type": "number",
     "label": {"ru": "Срок годности (дней)", "en": "Shelf Life (days)", "uz": "Yaroqlilik muddati (kun)"}},
    {"key": "composition", "type": "text",
     "label": {"ru": "Состав", "en": "Ingredients", "uz": "Tarkibi"},
     "placeholder": {"ru": "Мука, сахар, масло…", "en": "Flour, sugar, butter…", "uz": "Un, shakar, sariyog'…"}}
  ],
  "cafe": [
    {"key": "composition", "type": "text",
     "label": {"ru": "Состав", "en": "Ingredients", "uz": "Tarkibi"},
     "placeholder": {"ru": "Эспрессо, молоко…", "en": "Espresso, milk…", "uz": "Espresso, sut…"}},
    {"key": "has_caffeine", "type": "boolean",
     "label": {"ru": "Содержит кофеин", "en": "Contains caffeine", "uz": "Kofein saqlaydi"}},
    {"key": "calories", "type": "number",
     "label": {"ru": "Калорийность (ккал)", "en": "Calories (kcal)", "uz": "Kaloriyasi (kkal)"}}
  ],
  "flowers": [
    {"key": "flower_type", "type": "select",
     "label": {"ru": "Вид цветов", "en": "Flower Type", "uz": "Gul turi"},
     "options": [
       {"value": "rose", "label": {"ru": "Роза", "en": "Rose", "uz": "Atirgul"}},
       {"value": "tulip", "label": {"ru": "Тюльпан", "en": "Tulip", "uz": "Lola"}},
       {"value": "lily", "label": {"ru": "Лилия", "en": "Lily", "uz": "Liliya"}},
       {"value": "orchid", "label": {"ru": "Орхидея", "en": "Orchid", "uz": "Orxideya"}},
       {"value": "chrysanthemum", "label": {"ru": "Хризантема", "en": "Chrysanthemum", "uz": "Xrizantema"}},
       {"value": "carnation", "label": {"ru": "Гвоздика", "en": "Carnation", "uz": "Chinnigul"}},
       {"value": "sunflower", "label": {"ru": "Подсолнух", "en": "Sunflower", "uz": "Kungaboqar"}},
       {"value": "mixed", "label": {"ru": "Микс", "en": "Mixed", "uz": "Aralash"}},
       {"value": "other", "label": {"ru": "Другое", "en": "Other", "uz": "Boshqa"}}]},
    {"key": "occasion", "type": "select",
     "label": {"ru": "Повод", "en": "Occasion", "uz": "Munosabat"},
     "options": [
       {"value": "birthday", "label": {"ru": "День рождения", "en": "Birthday", "uz": "Tug'ilgan kun"}},
       {"value": "wedding", "label": {"ru": "Свадьба", "en": "Wedding", "uz": "To'y"}},
       {"value": "anniversary", "label": {"ru": "Годовщина", "en": "Anniversary", "uz": "Yubiley"}},
       {"value": "8march", "label": {"ru": "8 марта", "en": "March 8th", "uz": "8-mart"}},
       {"value": "newYear", "label": {"ru": "Новый год", "en": "New Year", "uz": "Yangi yil"}},
       {"value": "general", "label": {"ru": "Любой", "en": "General", "uz": "Umumiy"}},
       {"value": "funeral", "label": {"ru": "Траур", "en": "Funeral", "uz": "Aza"}}]},
    {"key": "stem_length_cm", "type": "number",
     "label": {"ru": "Длина стебля (см)", "en": "Stem Length (cm)", "uz": "Poya uzunligi (sm)"},
     "placeholder": {"ru": "50", "en": "50", "uz": "50"}},
    {"key": "freshness_days", "type": "number",
     "label": {"ru": "Стойкость (дней)", "en": "Vase Life (days)", "uz": "Guldonda turishi (kun)"},
     "placeholder": {"ru": "7", "en": "7", "uz": "7"}},
    {"key": "origin_country", "type": "text",
     "label": {"ru": "Страна происхождения", "en": "Country of Origin", "uz": "Kelib chiqish mamlakati"},
     "placeholder": {"ru": "Нидерланды, Эквадор…", "en": "Netherlands, Ecuador…", "uz": "Niderlandiya, Ekvador…"}},
    {"key": "care_instructions", "type": "text",
     "label": {"ru": "Уход", "en": "Care Instructions", "uz": "Parvarishlash"},
     "placeholder": {"ru": "Менять воду каждый день", "en": "Change the water daily", "uz": "Suvini har kuni almashtiring"}}
  ],
  "electronics": [
    {"key": "warranty_months", "type": "number",
     "label": {"ru": "Гарантия (мес.)", "en": "Warranty (months)", "uz": "Kafolat (oy)"}},
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Чёрный, белый…", "en": "Black, white…", "uz": "Qora, oq…"}},
    {"key": "model_year", "type": "number",
     "label": {"ru": "Год выпуска", "en": "Model Year", "uz": "Ishlab chiqarilgan yili"}}
  ],
  "pharmacy": [
    {"key": "dosage_form", "type": "select",
     "label": {"ru": "Форма выпуска", "en": "Dosage Form", "uz": "Dori shakli"},
     "options": [
       {"value": "tablet", "label": {"ru": "Таблетки", "en": "Tablets", "uz": "Tabletka"}},
       {"value": "capsule", "label": {"ru": "Капсулы", "en": "Capsules", "uz": "Kapsula"}},
       {"value": "syrup", "label": {"ru": "Сироп", "en": "Syrup", "uz": "Sirop"}},
       {"value": "injection", "label": {"ru": "Раствор для инъекций", "en": "Injection", "uz": "In'ektsiya"}},
       {"value": "cream", "label": {"ru": "Крем, мазь", "en": "Cream, ointment", "uz": "Krem, malham"}},
       {"value": "drops", "label": {"ru": "Капли", "en": "Drops", "uz": "Tomchi"}},
       {"value": "spray", "label": {"ru": "Спрей", "en": "Spray", "uz": "Sprey"}},
       {"value": "other", "label": {"ru": "Другое", "en": "Other", "uz": "Boshqa"}}]},
    {"key": "prescription_required", "type": "boolean",
     "label": {"ru": "Требует рецепта", "en": "Prescription Required", "uz": "Retsept kerak"}},
    {"key": "shelf_life_days", "type": "number",
     "label": {"ru": "Срок годности (дней)", "en": "Shelf Life (days)", "uz": "Yaroqlilik muddati (kun)"}},
    {"key": "manufacturer", "type": "text",
     "label": {"ru": "Производитель", "en": "Manufacturer", "uz": "Ishlab chiqaruvchi"}}
  ],
  "cosmetics": [
    {"key": "skin_type", "type": "select",
     "label": {"ru": "Тип кожи", "en": "Skin Type", "uz": "Teri turi"},
     "options": [
       {"value": "dry", "label": {"ru": "Сухая", "en": "Dry", "uz": "Quruq"}},
       {"value": "oily", "label": {"ru": "Жирная", "en": "Oily", "uz": "Yog'li"}},
       {"value": "combination", "label": {"ru": "Комбинированная", "en": "Combination", "uz": "Aralash"}},
       {"value": "sensitive", "label": {"ru": "Чувствительная", "en": "Sensitive", "uz": "Sezgir"}},
       {"value": "all", "label": {"ru": "Для всех типов", "en": "All Skin Types", "uz": "Barcha teri turlari"}}]},
    {"key": "gender", "type": "select",
     "label": {"ru": "Пол", "en": "Gender", "uz": "Jinsi"},
     "options": [
       {"value": "women", "label": {"ru": "Женский", "en": "Women", "uz": "Ayollar"}},
       {"value": "men", "label": {"ru": "Мужской", "en": "Men", "uz": "Erkaklar"}},
       {"value": "kids", "label": {"ru": "Детский", "en": "Kids", "uz": "Bolalar"}},
       {"value": "unisex", "label": {"ru": "Унисекс", "en": "Unisex", "uz": "Unisex"}}]},
    {"key": "age_group", "type": "select",
     "label": {"ru": "Возрастная группа", "en": "Age Group", "uz": "Yosh guruhi"},
     "options": [
       {"value": "teen", "label": {"ru": "Подростки", "en": "Teen", "uz": "O'smirlar"}},
       {"value": "adult", "label": {"ru": "Взрослые", "en": "Adult", "uz": "Kattalar"}},
       {"value": "mature", "label": {"ru": "Зрелый возраст", "en": "Mature", "uz": "Yetuk yosh"}},
       {"value": "all", "label": {"ru": "Все возрасты", "en": "All Ages", "uz": "Barcha yoshlar"}}]}
  ],
  "jewelry": [
    {"key": "metal", "type": "select",
     "label": {"ru": "Металл", "en": "Metal", "uz": "Metall"},
     "options": [
       {"value": "gold", "label": {"ru": "Золото", "en": "Gold", "uz": "Oltin"}},
       {"value": "silver", "label": {"ru": "Серебро", "en": "Silver", "uz": "Kumush"}},
       {"value": "platinum", "label": {"ru": "Платина", "en": "Platinum", "uz": "Platina"}},
       {"value": "other", "label": {"ru": "Другое", "en": "Other", "uz": "Boshqa"}}]},
    {"key": "purity", "type": "select",
     "label": {"ru": "Проба", "en": "Purity", "uz": "Proba"},
     "options": [
       {"value": "375", "label": {"ru": "375", "en": "375", "uz": "375"}},
       {"value": "585", "label": {"ru": "585", "en": "585", "uz": "585"}},
       {"value": "750", "label": {"ru": "750", "en": "750", "uz": "750"}},
       {"value": "925", "label": {"ru": "925 (серебро)", "en": "925 (silver)", "uz": "925 (kumush)"}},
       {"value": "999", "label": {"ru": "999", "en": "999", "uz": "999"}}]},
    {"key": "weight_g", "type": "number",
     "label": {"ru": "Вес (г)", "en": "Weight (g)", "uz": "Og'irligi (g)"}},
    {"key": "gemstone", "type": "text",
     "label": {"ru": "Камень", "en": "Gemstone", "uz": "Qimmatbaho tosh"},
     "placeholder": {"ru": "Бриллиант, изумруд…", "en": "Diamond, emerald…", "uz": "Olmos, zumrad…"}}
  ],
  "auto_parts": [
    {"key": "car_makes", "type": "text",
     "label": {"ru": "Марки авто", "en": "Car Makes", "uz": "Avtomobil markalari"},
     "placeholder": {"ru": "Chevrolet, Hyundai, Kia…", "en": "Chevrolet, Hyundai, Kia…", "uz": "Chevrolet, Hyundai, Kia…"}},
    {"key": "oem_number", "type": "text",
     "label": {"ru": "OEM-номер", "en": "OEM Number", "uz": "OEM raqami"}},
    {"key": "condition", "type": "select",
     "label": {"ru": "Состояние", "en": "Condition", "uz": "Holati"},
     "options": [
       {"value": "new", "label": {"ru": "Новая", "en": "New", "uz": "Yangi"}},
       {"value": "refurbished", "label": {"ru": "Восстановленная", "en": "Refurbished", "uz": "Qayta tiklangan"}},
       {"value": "used", "label": {"ru": "Б/у", "en": "Used", "uz": "Ishlatilgan"}}]}
  ],
  "grocery": [
    {"key": "shelf_life_days", "type": "number",
     "label": {"ru": "Срок годности (дней)", "en": "Shelf Life (days)", "uz": "Yaroqlilik muddati (kun)"}},
    {"key": "weight_g", "type": "number",
     "label": {"ru": "Вес/объём (г/мл)", "en": "Weight/Volume (g/ml)", "uz": "Og'irligi/hajmi (g/ml)"}},
    {"key": "is_halal", "type": "boolean",
     "label": {"ru": "Халяль", "en": "Halal", "uz": "Halol"}},
    {"key": "is_organic", "type": "boolean",
     "label": {"ru": "Органический", "en": "Organic", "uz": "Organik"}},
    {"key": "calories", "type": "number",
     "label": {"ru": "Калорийность (ккал)", "en": "Calories (kcal)", "uz": "Kaloriyasi (kkal)"}}
  ],
  "sports": [
    {"key": "sport_type", "type": "text",
     "label": {"ru": "Вид спорта", "en": "Sport", "uz": "Sport turi"},
     "placeholder": {"ru": "Футбол, бег, фитнес…", "en": "Football, running, fitness…", "uz": "Futbol, yugurish, fitnes…"}},
    {"key": "gender", "type": "select",
     "label": {"ru": "Пол", "en": "Gender", "uz": "Jinsi"},
     "options": [
       {"value": "women", "label": {"ru": "Женский", "en": "Women", "uz": "Ayollar"}},
       {"value": "men", "label": {"ru": "Мужской", "en": "Men", "uz": "Erkaklar"}},
       {"value": "kids", "label": {"ru": "Детский", "en": "Kids", "uz": "Bolalar"}},
       {"value": "unisex", "label": {"ru": "Унисекс", "en": "Unisex", "uz": "Unisex"}}]},
    {"key": "age_group", "type": "select",
     "label": {"ru": "Возрастная группа", "en": "Age Group", "uz": "Yosh guruhi"},
     "options": [
       {"value": "adult", "label": {"ru": "Взрослые", "en": "Adult", "uz": "Kattalar"}},
       {"value": "kids", "label": {"ru": "Дети", "en": "Kids", "uz": "Bolalar"}},
       {"value": "baby", "label": {"ru": "Малыши", "en": "Baby", "uz": "Chaqaloqlar"}}]}
  ],
  "furniture": [
    {"key": "room_type", "type": "select",
     "label": {"ru": "Помещение", "en": "Room", "uz": "Xona"},
     "options": [
       {"value": "bedroom", "label": {"ru": "Спальня", "en": "Bedroom", "uz": "Yotoqxona"}},
       {"value": "living", "label": {"ru": "Гостиная", "en": "Living Room", "uz": "Mehmonxona"}},
       {"value": "kitchen", "label": {"ru": "Кухня", "en": "Kitchen", "uz": "Oshxona"}},
       {"value": "office", "label": {"ru": "Офис", "en": "Office", "uz": "Ofis"}},
       {"value": "bathroom", "label": {"ru": "Ванная", "en": "Bathroom", "uz": "Vannaxona"}},
       {"value": "kids", "label": {"ru": "Детская", "en": "Kids' Room", "uz": "Bolalar xonasi"}}]},
    {"key": "material", "type": "text",
     "label": {"ru": "Материал", "en": "Material", "uz": "Material"},
     "placeholder": {"ru": "Дерево, ЛДСП, металл…", "en": "Wood, chipboard, metal…", "uz": "Yog'och, LDSP, metall…"}},
    {"key": "assembly_required", "type": "boolean",
     "label": {"ru": "Требует сборки", "en": "Assembly Required", "uz": "Yig'ish talab qilinadi"}},
    {"key": "dimensions", "type": "text",
     "label": {"ru": "Габариты (Д×Ш×В)", "en": "Dimensions (L×W×H)", "uz": "O'lchamlari (U×K×B)"},
     "placeholder": {"ru": "200×90×75 см", "en": "200×90×75 cm", "uz": "200×90×75 sm"}}
  ]
},

"variant": {
  "clothing": [
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Чёрный, белый…", "en": "Black, white…", "uz": "Qora, oq…"}},
    {"key": "size", "type": "text",
     "label": {"ru": "Размер", "en": "Size", "uz": "O'lcham"},
     "placeholder": {"ru": "S, M, L, XL / 44, 46…", "en": "S, M, L, XL / 44, 46…", "uz": "S, M, L, XL / 44, 46…"}}
  ],
  "clothing_and_shoes": [
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Чёрный, белый…", "en": "Black, white…", "uz": "Qora, oq…"}},
    {"key": "size", "type": "text",
     "label": {"ru": "Размер", "en": "Size", "uz": "O'lcham"},
     "placeholder": {"ru": "S, M, L / 38, 39, 40…", "en": "S, M, L / 38, 39, 40…", "uz": "S, M, L / 38, 39, 40…"}}
  ],
  "shoes": [
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Чёрный, коричневый…", "en": "Black, brown…", "uz": "Qora, jigarrang…"}},
    {"key": "size", "type": "text",
     "label": {"ru": "Размер", "en": "Size", "uz": "O'lcham"},
     "placeholder": {"ru": "38, 39, 40…", "en": "38, 39, 40…", "uz": "38, 39, 40…"}}
  ],
  "sports": [
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Чёрный, синий…", "en": "Black, blue…", "uz": "Qora, ko'k…"}},
    {"key": "size", "type": "text",
     "label": {"ru": "Размер", "en": "Size", "uz": "O'lcham"},
     "placeholder": {"ru": "S, M, L, XL / 40, 41…", "en": "S, M, L, XL / 40, 41…", "uz": "S, M, L, XL / 40, 41…"}}
  ],
  "electronics": [
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Чёрный, серебристый…", "en": "Black, silver…", "uz": "Qora, kumushrang…"}},
    {"key": "storage", "type": "text",
     "label": {"ru": "Память", "en": "Storage", "uz": "Xotira"},
     "placeholder": {"ru": "128 ГБ", "en": "128 GB", "uz": "128 GB"}}
  ],
  "cosmetics": [
    {"key": "shade", "type": "text",
     "label": {"ru": "Оттенок", "en": "Shade", "uz": "Tus"},
     "placeholder": {"ru": "01 Бежевый", "en": "01 Beige", "uz": "01 Bej"}},
    {"key": "volume", "type": "text",
     "label": {"ru": "Объём", "en": "Volume", "uz": "Hajmi"},
     "placeholder": {"ru": "50 мл", "en": "50 ml", "uz": "50 ml"}}
  ],
  "grocery": [
    {"key": "weight_volume", "type": "text",
     "label": {"ru": "Вес/объём", "en": "Weight/Volume", "uz": "Og'irligi/hajmi"},
     "placeholder": {"ru": "500 г, 1 л", "en": "500 g, 1 L", "uz": "500 g, 1 l"}},
    {"key": "packaging", "type": "text",
     "label": {"ru": "Упаковка", "en": "Packaging", "uz": "Qadoq"},
     "placeholder": {"ru": "Пакет, бутылка, коробка…", "en": "Bag, bottle, box…", "uz": "Paket, shisha, quti…"}}
  ],
  "pharmacy": [
    {"key": "dosage", "type": "text",
     "label": {"ru": "Дозировка", "en": "Dosage", "uz": "Dozasi"},
     "placeholder": {"ru": "500 мг", "en": "500 mg", "uz": "500 mg"}},
    {"key": "pack_size", "type": "text",
     "label": {"ru": "Количество в упаковке", "en": "Pack Size", "uz": "Qadoqdagi soni"},
     "placeholder": {"ru": "20 шт.", "en": "20 pcs", "uz": "20 dona"}}
  ],
  "jewelry": [
    {"key": "metal", "type": "select",
     "label": {"ru": "Металл", "en": "Metal", "uz": "Metall"},
     "options": [
       {"value": "gold", "label": {"ru": "Золото", "en": "Gold", "uz": "Oltin"}},
       {"value": "silver", "label": {"ru": "Серебро", "en": "Silver", "uz": "Kumush"}},
       {"value": "platinum", "label": {"ru": "Платина", "en": "Platinum", "uz": "Platina"}},
       {"value": "other", "label": {"ru": "Другое", "en": "Other", "uz": "Boshqa"}}]},
    {"key": "size", "type": "text",
     "label": {"ru": "Размер", "en": "Size", "uz": "O'lcham"},
     "placeholder": {"ru": "16, 17, 18…", "en": "16, 17, 18…", "uz": "16, 17, 18…"}}
  ],
  "furniture": [
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Белый, дуб, венге…", "en": "White, oak, wenge…", "uz": "Oq, eman, venge…"}},
    {"key": "dimensions", "type": "text",
     "label": {"ru": "Габариты (Д×Ш×В)", "en": "Dimensions (L×W×H)", "uz": "O'lchamlari (U×K×B)"},
     "placeholder": {"ru": "200×90×75 см", "en": "200×90×75 cm", "uz": "200×90×75 sm"}}
  ],
  "auto_parts": [
    {"key": "part_type", "type": "select",
     "label": {"ru": "Тип запчасти", "en": "Part Type", "uz": "Ehtiyot qism turi"},
     "options": [
       {"value": "original", "label": {"ru": "Оригинал", "en": "Original", "uz": "Original"}},
       {"value": "aftermarket", "label": {"ru": "Аналог", "en": "Aftermarket", "uz": "Analog"}}]}
  ],
  "cafe": [
    {"key": "volume", "type": "text",
     "label": {"ru": "Объём", "en": "Volume", "uz": "Hajmi"},
     "placeholder": {"ru": "250 мл", "en": "250 ml", "uz": "250 ml"}}
  ],
  "flowers": [
    {"key": "color", "type": "text",
     "label": {"ru": "Цвет", "en": "Color", "uz": "Rangi"},
     "placeholder": {"ru": "Красный, белый…", "en": "Red, white…", "uz": "Qizil, oq…"}},
    {"key": "stem_length", "type": "text",
     "label": {"ru": "Длина стебля", "en": "Stem Length", "uz": "Poya uzunligi"},
     "placeholder": {"ru": "60 см", "en": "60 cm", "uz": "60 sm"}}
  ]
},

"customer": {
  "flowers": [
    {"key": "fav_flowers", "type": "text",
     "label": {"ru": "Любимые цветы", "en": "Favorite Flowers", "uz": "Sevimli gullari"},
     "placeholder": {"ru": "Розы, пионы…", "en": "Roses, peonies…", "uz": "Atirgullar, pionlar…"}},
    {"key": "allergies", "type": "text",
     "label": {"ru": "Аллергия", "en": "Allergies", "uz": "Allergiya"},
     "placeholder": {"ru": "Лилии, пыльца…", "en": "Lilies, pollen…", "uz": "Liliyalar, gulchang…"}},
    {"key": "preferred_budget", "type": "text",
     "label": {"ru": "Обычный бюджет", "en": "Usual Budget", "uz": "Odatiy byudjet"},
     "placeholder": {"ru": "50 000–200 000 сум", "en": "50k–200k sum", "uz": "50 000–200 000 so'm"}}
  ],
  "pharmacy": [
    {"key": "allergies", "type": "text",
     "label": {"ru": "Аллергия", "en": "Allergies", "uz": "Allergiya"},
     "placeholder": {"ru": "Пенициллин, лактоза…", "en": "Penicillin, lactose…", "uz": "Penitsillin, laktoza…"}},
    {"key": "chronic_conditions", "type": "text",
     "label": {"ru": "Хронические заболевания", "en": "Chronic Conditions", "uz": "Surunkali kasalliklar"},
     "placeholder": {"ru": "Диабет, гипертония…", "en": "Diabetes, hypertension…", "uz": "Diabet, gipertoniya…"}}
  ],
  "auto_parts": [
    {"key": "car_make", "type": "text",
     "label": {"ru": "Марка авто", "en": "Car Make", "uz": "Avtomobil markasi"},
     "placeholder": {"ru": "Chevrolet", "en": "Chevrolet", "uz": "Chevrolet"}},
    {"key": "car_model", "type": "text",
     "label": {"ru": "Модель", "en": "Model", "uz": "Modeli"},
     "placeholder": {"ru": "Cobalt", "en": "Cobalt", "uz": "Cobalt"}},
    {"key": "car_year", "type": "number",
     "label": {"ru": "Год выпуска", "en": "Year", "uz": "Ishlab chiqarilgan yili"},
     "placeholder": {"ru": "2020", "en": "2020", "uz": "2020"}}
  ],
  "electronics": [
    {"key": "preferred_brands", "type": "text",
     "label": {"ru": "Любимые бренды", "en": "Preferred Brands", "uz": "Sevimli brendlari"},
     "placeholder": {"ru": "Apple, Samsung…", "en": "Apple, Samsung…", "uz": "Apple, Samsung…"}}
  ],
  "grocery": [
    {"key": "dietary", "type": "text",
     "label": {"ru": "Особенности питания", "en": "Dietary Preferences", "uz": "Ovqatlanish xususiyatlari"},
     "placeholder": {"ru": "Без глютена, вегетарианец…", "en": "Gluten-free, vegetarian…", "uz": "Glyutensiz, vegetarian…"}}
  ],
  "cosmetics": [
    {"key": "skin_type", "type": "select",
     "label": {"ru": "Тип кожи", "en": "Skin Type", "uz": "Teri turi"},
     "options": [
       {"value": "dry", "label": {"ru": "Сухая", "en": "Dry", "uz": "Quruq"}},
       {"value": "oily", "label": {"ru": "Жирная", "en": "Oily", "uz": "Yog'li"}},
       {"value": "combination", "label": {"ru": "Комбинированная", "en": "Combination", "uz": "Aralash"}},
       {"value": "sensitive", "label": {"ru": "Чувствительная", "en": "Sensitive", "uz": "Sezgir"}}]},
    {"key": "allergies", "type": "text",
     "label": {"ru": "Аллергия", "en": "Allergies", "uz": "Allergiya"},
     "placeholder": {"ru": "Отдушки, парабены…", "en": "Fragrances, parabens…", "uz": "Xushbo'y moddalar, parabenlar…"}},
    {"key": "preferred_brands", "type": "text",
     "label": {"ru": "Любимые бренды", "en": "Preferred Brands", "uz": "Sevimli brendlari"}}
  ],
  "jewelry": [
    {"key": "metal_preference", "type": "text",
     "label": {"ru": "Предпочитаемый металл", "en": "Preferred Metal", "uz": "Afzal ko'radigan metall"},
     "placeholder": {"ru": "Золото, серебро…", "en": "Gold, silver…", "uz": "Oltin, kumush…"}},
    {"key": "ring_size", "type": "text",
     "label": {"ru": "Размер кольца", "en": "Ring Size", "uz": "Uzuk o'lchami"},
     "placeholder": {"ru": "17", "en": "17", "uz": "17"}}
  ],
  "furniture": [
    {"key": "style", "type": "select",
     "label": {"ru": "Стиль", "en": "Style", "uz": "Uslub"},
     "options": [
       {"value": "modern", "label": {"ru": "Современный", "en": "Modern", "uz": "Zamonaviy"}},
       {"value": "classic", "label": {"ru": "Классический", "en": "Classic", "uz": "Klassik"}},
       {"value": "minimalist", "label": {"ru": "Минимализм", "en": "Minimalist", "uz": "Minimalizm"}},
       {"value": "loft", "label": {"ru": "Лофт", "en": "Loft", "uz": "Loft"}}]}
  ]
}
}
)json";

} // namespace

// Looks nothing up itself: a caller descends through the returned object, and a missing step gives
// an undefined value that converts to an empty object or array. For "variant" and "cafe" the walk
// ends in an array of one field, "volume"; for "customer" and "cafe" it ends in an empty array,
// the same result a misspelt name would give. A key has to be read together with its entity and
// store type, since its meaning varies: "age_group" offers adult, kids and baby for clothing, but
// teen, adult, mature and all for cosmetics, and "skin_type" has the option "all" for products but
// not for customers.
const QJsonObject& storeFieldTable() {
    // A function-local static is initialised when control first reaches it, so the parse costs
    // nothing until a caller needs the fields and is not repeated afterwards. The language makes
    // this initialisation thread-safe: a second thread arriving meanwhile waits for the lambda to
    // finish and then sees the complete table. Being const, the object can be read from several
    // threads without a lock. The lambda is called on the spot, which lets the parse and its error
    // check run inside the initialiser while the result stays const.
    static const QJsonObject all = [] {
        // Handed to the parser by pointer, because fromJson reports a failure through this struct
        // and not by an exception. The check below therefore has to come after the call, and
        // without it a broken text would look just like a table with no fields.
        QJsonParseError error{};
        // QByteArray copies the literal up to its terminating zero, so the text must not contain a
        // zero byte. The parser expects UTF-8, which means the Russian labels and signs such as
        // "…" and "×" depend on the source being compiled with UTF-8 narrow strings. The line
        // break right after the opening delimiter is plain JSON whitespace. The raw literal passes
        // quotes and backslashes on unchanged, so the text follows strict JSON rules: a trailing
        // comma or a comment inside it fails the whole document, not just the block it stands in.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(_table), &error);
        // The text is compiled in and checked by the tests; a broken edit shows here, not as a crash.
        if (error.error != QJsonParseError::NoError)
            qWarning("store field table: %s at %d", qPrintable(error.errorString()), error.offset);
        // After a parse error the document is null and object() gives an empty object, so every
        // lookup finds no fields for any entity, and the warning appears once per run because the
        // empty result is kept like a good one. The outermost value has to stay an object: an
        // array there would be valid JSON, pass the check above without a warning and still come
        // out empty here. The returned object shares ownership of the parsed data, so it outlives
        // the local document.
        return doc.object();
    }();
    // Refers to the static and not to a temporary, so callers may keep the reference, and each
    // call yields the same object. It stays valid until static objects are destroyed at program
    // exit, so destructors of other statics should not count on it. A caller that needs a modified
    // table takes a copy: QJsonObject is implicitly shared, so the copy is cheap and separates
    // from this one at its first write.
    return all;
}

} // namespace kestrova
