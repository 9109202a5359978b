// The words of the expenses tab, the expense form and the desktop expenses page: key, Russian,
// Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _expensesTextRows[] = {
    // The phone list
    {u"income", u"Доходы", u"Daromadlar", u"Income"},
    {u"this_month", u"В этом месяце", u"Shu oyda", u"This month"},
    {u"net_profit", u"Чистая прибыль", u"Sof foyda", u"Net profit"},
    {u"no_expenses", u"Записей пока нет", u"Hozircha yozuvlar yoʻq", u"No entries yet"},

    // The expense form
    {u"cu_ex_new_expense", u"Новый расход", u"Yangi xarajat", u"New expense"},
    {u"cu_ex_new_income", u"Новый доход", u"Yangi daromad", u"New income"},
    {u"cu_ex_edit_expense", u"Изменить расход", u"Xarajatni tahrirlash", u"Edit expense"},
    {u"cu_ex_edit_income", u"Изменить доход", u"Daromadni tahrirlash", u"Edit income"},
    {u"delete_expense_q", u"Удалить расход?", u"Xarajat oʻchirilsinmi?", u"Delete this expense?"},
    {u"cu_ex_delete_income_q", u"Удалить доход?", u"Daromad oʻchirilsinmi?", u"Delete this income?"},
    {u"expense_fill", u"Укажите категорию и сумму больше нуля", u"Turkum va noldan katta summani kiriting", u"Enter a category and an amount above zero"},
    {u"expense_date", u"Дата", u"Sana", u"Date"},

    // The desktop page
    {u"sk_months", u"Январь,Февраль,Март,Апрель,Май,Июнь,Июль,Август,Сентябрь,Октябрь,Ноябрь,Декабрь",
        u"Yanvar,Fevral,Mart,Aprel,May,Iyun,Iyul,Avgust,Sentabr,Oktabr,Noyabr,Dekabr",
        u"January,February,March,April,May,June,July,August,September,October,November,December"},
    {u"sk_all_categories", u"Все категории", u"Barcha turkumlar", u"All categories"},
    {u"sk_incomes", u"Доходы", u"Daromadlar", u"Income"},
    {u"sk_expense_btn", u"Добавить расход", u"Xarajat qoʻshish", u"Add expense"},
    {u"sk_income_btn", u"Добавить доход", u"Daromad qoʻshish", u"Add income"},
    {u"sk_description", u"Описание", u"Tavsif", u"Description"},
    {u"sk_point", u"Точка", u"Nuqta", u"Location"},
    {u"sk_paid_from", u"Откуда", u"Qayerdan", u"Paid from"},
    {u"sk_from_till", u"Из кассы", u"Kassadan", u"From the till"},
    {u"sk_not_till", u"Не из кассы", u"Kassadan emas", u"Not from the till"},
    {u"sk_expense", u"Расход", u"Xarajat", u"Expense"},
    {u"sk_income", u"Доход", u"Daromad", u"Income"},
    {u"sk_comment", u"Комментарий", u"Izoh", u"Comment"},
    {u"sk_edit", u"Изменить", u"Tahrirlash", u"Edit"},
};
// clang-format on

const i18n::SectionTexts _expensesTextsRegistration("expenses", _expensesTextRows);

} // namespace

} // namespace kestrova
