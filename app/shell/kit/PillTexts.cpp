// The abbreviations of the statuses that pills show in narrow table columns: key, Russian, Uzbek,
// English. Each is the key of the status's own text followed by "_short"; a pill finds it by the
// text it shows (trShort).

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    // Orders
    {u"order_status_confirmed_short", u"Подтв.", u"Tasdiq.", u"Conf."},
    {u"order_status_in_delivery_short", u"В пути", u"Yoʻlda", u"En route"},
    {u"order_status_delivered_short", u"Дост.", u"Yetkaz.", u"Deliv."},
    {u"order_status_cancelled_short", u"Отм.", u"Bekor", u"Canc."},
    {u"order_status_draft_short", u"Черн.", u"Qoral.", u"Draft"},
    {u"order_status_returned_short", u"Возвр.", u"Qaytar.", u"Ret."},
    // Purchase orders
    {u"po_draft_short", u"Черн.", u"Qoral.", u"Draft"},
    {u"po_sent_short", u"Отпр.", u"Yubor.", u"Sent"},
    {u"po_partial_short", u"Част. принят", u"Qisman", u"Part. recv."},
    {u"po_received_short", u"Принят", u"Qabul", u"Recv."},
    {u"po_canceled_short", u"Отм.", u"Bekor", u"Canc."},
    {u"po_queued_short", u"Ждёт", u"Kutilmoqda", u"Waiting"},
    // Stocktakes
    {u"st_draft_short", u"Черн.", u"Qoral.", u"Draft"},
    {u"st_posted_short", u"Провед.", u"Oʻtkaz.", u"Posted"},
    {u"st_cancelled_short", u"Отм.", u"Bekor", u"Canc."},
    {u"queued_short", u"Ждёт", u"Navbatda", u"Queued"},
    // Sales
    {u"home_st_completed_short", u"Заверш.", u"Yakun.", u"Done"},
    {u"home_st_returned_short", u"Возвр.", u"Qaytar.", u"Ret."},
    {u"home_st_partial_return_short", u"Част. возвр.", u"Qisman qayt.", u"Part. ret."},
    {u"home_st_canceled_short", u"Отм.", u"Bekor", u"Canc."},
    {u"home_st_draft_short", u"Черн.", u"Qoral.", u"Draft"},
    {u"home_st_pending_short", u"В обраб.", u"Jarayon.", u"Pend."},
    // Inquiries
    {u"inq_in_progress_short", u"В раб.", u"Ishda", u"In prog."},
    {u"inq_resolved_short", u"Закр.", u"Yopil.", u"Resolv."},
};
// clang-format on

const i18n::SectionTexts _reg("pills", _rows);

} // namespace

} // namespace kestrova
