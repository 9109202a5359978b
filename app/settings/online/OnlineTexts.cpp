// The words of the online payments page: key, Russian, Uzbek, English. The provider names and the
// labels "Merchant ID" and "Service ID" are the same in every language and are not here.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"online_pay_hint", u"Данные для приёма онлайн-оплаты в витрине и по ссылкам на оплату", u"Vitrinada va toʻlov havolalari orqali onlayn toʻlov qabul qilish uchun maʼlumotlar", u"The credentials for taking online payments in the storefront and through payment links"},
    {u"secret_key", u"Секретный ключ", u"Maxfiy kalit", u"Secret key"},
    {u"show_keys", u"Показать ключи", u"Kalitlarni koʻrsatish", u"Show keys"},
};
// clang-format on

const i18n::SectionTexts _reg("settings_online", _rows);

} // namespace

} // namespace kestrova
