// The words of the roles and team tabs: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // roles
    {u"roles_empty", u"Своих ролей пока нет", u"Hali oʻz rollaringiz yoʻq", u"No custom roles yet"},
    {u"new_role", u"Новая роль", u"Yangi rol", u"New role"},
    {u"role_name", u"Название роли", u"Rol nomi", u"Role name"},
    {u"role_template", u"Шаблон", u"Shablon", u"Template"},
    {u"role_sections", u"Доступные разделы", u"Ruxsat etilgan boʻlimlar", u"Sections it may open"},
    {u"role_pick_one", u"Отметьте хотя бы один раздел", u"Kamida bitta boʻlimni belgilang", u"Tick at least one section"},
    {u"delete_role_q", u"Удалить роль?", u"Rolni oʻchirasizmi?", u"Delete this role?"},
    // permission labels ("sec_" + a permission)
    {u"sec_bouquets", u"Букеты", u"Buketlar", u"Bouquets"},
    {u"sec_inventory", u"Склад", u"Ombor", u"Stock"},
    {u"sec_purchases", u"Закупки", u"Xaridlar", u"Purchases"},
    {u"sec_suppliers", u"Поставщики", u"Yetkazib beruvchilar", u"Suppliers"},
    {u"sec_expenses", u"Расходы", u"Xarajatlar", u"Expenses"},
    {u"sec_shifts", u"Смены", u"Smenalar", u"Shifts"},
    {u"sec_customers", u"Клиенты", u"Mijozlar", u"Customers"},
    {u"sec_inquiries", u"Заявки", u"Soʻrovlar", u"Inquiries"},
    {u"sec_analytics", u"Аналитика", u"Analitika", u"Analytics"},

    // team
    {u"no_team", u"В команде пока никого нет", u"Jamoada hali hech kim yoʻq", u"Nobody in the team yet"},
    {u"new_user", u"Новый сотрудник", u"Yangi xodim", u"New team member"},
    {u"password_min8", u"Пароль (не короче 8 символов)", u"Parol (kamida 8 ta belgi)", u"Password (8 characters or more)"},
    {u"user_locations", u"Точки продаж", u"Savdo nuqtalari", u"Points of sale"},
    {u"user_locations_hint", u"Где сотрудник может работать", u"Xodim qayerda ishlay oladi", u"Where this member may work"},
    {u"user_fill", u"Заполните имя, e-mail и пароль не короче 8 символов", u"Ism, e-mail va kamida 8 belgili parolni kiriting", u"Fill in the name, the e-mail and a password of 8 characters or more"},
    {u"delete_user_q", u"Удалить сотрудника?", u"Xodimni oʻchirasizmi?", u"Remove this team member?"},
};
// clang-format on

const i18n::SectionTexts _reg("settings", _rows);

} // namespace

} // namespace kestrova
