// The secondary table: key, Russian, Uzbek, English, consulted only for keys that the primary
// table lacks. It holds the dashboard's "home" keys and the split view's placeholder. A key
// belongs to one table only.

#include "core/i18n/Texts.h"

namespace kestrova::i18n {

namespace {

// clang-format off
constexpr TextEntry _secondary[] = {
    // Dashboard
    {u"home", u"Сводка", u"Xulosa", u"Overview"},
    {u"home_revenue_today", u"Выручка сегодня", u"Bugungi tushum", u"Revenue today"},
    {u"home_avg_sale", u"Средний чек", u"O‘rtacha chek", u"Average sale"},
    {u"home_no_sales", u"Сегодня продаж пока нет", u"Bugun hali sotuv yo‘q", u"No sales yet today"},
    {u"home_walk_in", u"Покупатель", u"Xaridor", u"Walk-in"},
    {u"home_pcs", u"шт", u"dona", u"pcs"},
    {u"home_retry", u"Повторить", u"Qayta urinish", u"Retry"},

    // Dates: twelve month names, split at ","; Russian in the genitive ("7 марта")
    {u"home_months", u"января,февраля,марта,апреля,мая,июня,июля,августа,сентября,октября,ноября,декабря", u"yanvar,fevral,mart,aprel,may,iyun,iyul,avgust,sentabr,oktabr,noyabr,dekabr", u"January,February,March,April,May,June,July,August,September,October,November,December"},

    // Notifications: how long ago ("{n}" is the number)
    {u"home_ago_now", u"только что", u"hozirgina", u"just now"},
    {u"home_ago_min", u"{n} мин назад", u"{n} daqiqa oldin", u"{n} min ago"},
    {u"home_ago_h", u"{n} ч назад", u"{n} soat oldin", u"{n} h ago"},
    {u"home_ago_d", u"{n} дн. назад", u"{n} kun oldin", u"{n} d ago"},
    {u"home_event_today", u"Сегодня", u"Bugun", u"Today"},

    // Invitations banner ("{who}" the inviter, "{shop}" the inviting shop)
    {u"home_inv_text", u"{who} приглашает вас в магазин {shop}", u"{who} sizni {shop} doʻkoniga taklif qilmoqda", u"{who} invites you to {shop}"},
    {u"home_accept", u"Принять", u"Qabul qilish", u"Accept"},
    {u"home_decline", u"Отклонить", u"Rad etish", u"Decline"},
    {u"home_inv_joined", u"Вы в команде магазина {shop}", u"Siz {shop} doʻkoni jamoasiga qoʻshildingiz", u"You joined {shop}"},
    {u"home_inv_open_q", u"Перейти в этот магазин сейчас?", u"Hozir shu doʻkonga oʻtasizmi?", u"Switch to this shop now?"},
    {u"home_later", u"Позже", u"Keyinroq", u"Later"},
    {u"home_open_shop", u"Открыть магазин", u"Doʻkonni ochish", u"Open shop"},

    // Split view: the empty detail pane
    {u"pick_to_open", u"Выберите запись слева", u"Chapdan yozuvni tanlang", u"Pick an item on the left"},
};
// clang-format on

} // namespace

std::span<const TextEntry> secondaryTexts() {
    return _secondary;
}

} // namespace kestrova::i18n
