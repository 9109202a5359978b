// The words of the AI features page: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"v3_ai_features", u"ИИ-функции для покупателей", u"Xaridorlar uchun SI funksiyalari", u"AI features for customers"},
    {u"v3_ai_params", u"Параметры", u"Parametrlar", u"Settings"},
    {u"ai_tryon_on", u"Виртуальная примерка", u"Virtual kiyib koʻrish", u"Virtual try-on"},
    {u"ai_bouquet_on", u"ИИ-генератор букетов", u"SI guldasta generatori", u"AI bouquet generator"},
    {u"ai_allow_topup", u"Разрешить докупать попытки", u"Qoʻshimcha urinishlar sotib olishga ruxsat", u"Allow buying more uses"},
    {u"ai_trial_per_customer", u"Бесплатных попыток на покупателя", u"Har bir xaridorga bepul urinishlar", u"Free uses per customer"},
    {u"ai_not_for_type", u"ИИ-функции пока недоступны для вашего типа магазина", u"SI funksiyalari hozircha doʻkoningiz turi uchun mavjud emas", u"AI features are not available for your type of shop yet"},
    {u"ai_free_not_whole", u"Не целое число: сохранено 0", u"Butun son emas: 0 saqlandi", u"Not a whole number: 0 was saved"},
    {u"ai_free_clamped", u"Не больше 100 000: сохранено {n}", u"Koʻpi bilan 100 000: {n} saqlandi", u"At most 100,000: {n} was saved"},
};
// clang-format on

const i18n::SectionTexts _reg("settings_ai", _rows);

} // namespace

} // namespace kestrova
