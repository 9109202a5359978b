// Keys that code builds at run time from a prefix and a value. Each value that the application
// or the service can produce needs a row in the full tables; a value without one shows as the raw
// key. A screen that builds keys this way lists its family here.

#include "core/i18n/Texts.h"

namespace kestrova::i18n {

namespace {

// The shell's tabs are titled `tr(tab key)`; "settings" is titled "nav_settings" instead.
constexpr QStringView _tabKeys[] = {
    u"till",      u"home",       u"orders",    u"products",  u"sales",    u"bouquets",
    u"inventory", u"stocktakes", u"purchases", u"suppliers", u"expenses", u"shifts",
    u"customers", u"inquiries",  u"analytics", u"reports",   u"more",
};

// "role_" + a user's or a membership's "role".
constexpr QStringView _roles[] = {u"owner", u"admin", u"manager", u"warehouse", u"cashier"};

// "st_" + a shop's "storeType": the types offered at registration, then the other types the
// service knows.
constexpr QStringView _storeTypes[] = {
    u"general",          u"flowers",  u"clothing",  u"shoes",         u"clothing_and_shoes",
    u"electronics",      u"pharmacy", u"cosmetics", u"jewelry",       u"auto_parts",
    u"grocery",          u"sports",   u"furniture", u"confectionery", u"cafe",
    u"bags_accessories", u"other",
};

// "cu_role_perm_" + a role that an invitation can give.
constexpr QStringView _inviteRoles[] = {u"cashier", u"manager", u"admin"};

// Analytics: "an_mon_" + a month number, "an_dow_" + a weekday as the service numbers it (1 Monday),
// "an_tab_" + a tab of the analytics screen.
constexpr QStringView _anMonthKeys[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"};
constexpr QStringView _anWeekdayKeys[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7"};
constexpr QStringView _anTabKeys[] = {u"overview",  u"products",   u"planning", u"forecast",
                                      u"customers", u"operations", u"finance",  u"ai"};
// "an_ai_title_" + an AI insight kind (aiInsightName).
constexpr QStringView _anAiInsightKinds[] = {u"inventory", u"purchases"};

// "order_status_" + an order's "status": the five of the board and the two others the service sends.
constexpr QStringView _orderStatuses[] = {u"pending",   u"confirmed", u"in_delivery", u"delivered",
                                          u"cancelled", u"draft",     u"returned"};
// "pmt_" + a payment method's "type": the types the settings editor offers.
constexpr QStringView _paymentTypes[] = {u"cash", u"card", u"qr", u"transfer", u"loyalty", u"mixed"};

// Bouquet listings: "fl_badge_" + a listing's "badge", "bq3_lang_" + a language of its texts.
constexpr QStringView _listingBadges[] = {u"bestseller", u"new", u"sale", u"limited"};
constexpr QStringView _listingLanguages[] = {u"ru", u"uz", u"en"};
// "po_" + a purchase order's "status".
constexpr QStringView _purchaseStatuses[] = {u"draft", u"sent", u"partial", u"received", u"canceled"};
// "bq_" + a ready bouquet's "status".
constexpr QStringView _readyStatuses[] = {u"available", u"sold", u"written_off"};

// Storefront settings: "dom_" + a custom domain's "status"; "slug_" + the reason of an address
// check, its hyphens written as underscores ("max-renames" is "slug_max_renames").
constexpr QStringView _domainStatuses[] = {u"pending", u"validating", u"active", u"failed", u"removed"};
constexpr QStringView _slugReasons[] = {u"ok",       u"taken",    u"reserved",    u"format",         u"length",
                                        u"current", u"cooldown", u"max_renames", u"redirect_active"};

// A counted text (trCount): the key followed by the plural form the count needs.
constexpr QStringView _pluralForms[] = {u"one", u"few", u"many"};

constexpr KeyFamily _families[] = {
    {u"", _tabKeys},
    {u"role_", _roles},
    {u"st_", _storeTypes},
    {u"cu_role_perm_", _inviteRoles},
    {u"an_mon_", _anMonthKeys},
    {u"an_dow_", _anWeekdayKeys},
    {u"an_tab_", _anTabKeys},
    {u"an_ai_title_", _anAiInsightKinds},
    {u"order_status_", _orderStatuses},
    {u"pmt_", _paymentTypes},
    {u"fl_badge_", _listingBadges},
    {u"bq3_lang_", _listingLanguages},
    {u"po_", _purchaseStatuses},
    {u"bq_", _readyStatuses},
    {u"dom_", _domainStatuses},
    {u"slug_", _slugReasons},
    {u"sk_n_positions_", _pluralForms},
    {u"pcs_", _pluralForms},
};

} // namespace

std::span<const KeyFamily> keyFamilies() {
    return _families;
}

} // namespace kestrova::i18n
