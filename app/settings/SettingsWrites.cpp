/*
 * Carries a settings write through Writes to its follow-ups, and tells the outcome to a view that
 * may be gone by then. Both parts take a ShopStamp at the start and check it after the wait, so an
 * answer for a shop already left triggers no follow-up and no toast. A WriteWitness therefore has
 * to be made before its write is awaited.
 */
#include "settings/SettingsWrites.h"

#include "core/Async.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"

namespace kestrova {

SettingsEvents& SettingsEvents::instance() {
    // Never deleted, so no destructor runs at exit.
    static SettingsEvents* one = new SettingsEvents();
    return *one;
}

QCoro::Task<WriteOutcome> settingsWrite(WriteIntent intent, AfterWrite after) {
    const ShopStamp shop = ShopStamp::now();
    auto sent = Writes::instance().send(std::move(intent));
    const WriteOutcome out = co_await std::move(sent);
    if (!out.accepted() || !shop.current()) co_return out;
    if (after.mergeOrg && out.record.isObject()) {
        // A queued answer is the body itself: the session shows what was typed at once.
        auto merge = Session::instance().mergeOrg(out.record.toObject());
        co_await std::move(merge);
        // The merge waits as well, so the shop is checked again before the sync and the notice.
        if (!shop.current()) co_return out;
    }
    if (after.syncStore) spawn(Store::instance().sync(), QStringLiteral("store sync"));
    if (!after.list.isEmpty()) SettingsEvents::instance().notifyChanged(after.list);
    co_return out;
}

WriteWitness::WriteWitness(QWidget* view)
    : _view(view), _window(view ? view->window() : nullptr), _shop(ShopStamp::now()) {}

// Also null when both view and window are gone; tell then stays silent.
QWidget* WriteWitness::where() const {
    if (!_shop.current()) return nullptr;
    return _view ? _view.data() : _window.data();
}

void WriteWitness::tell(const QString& text, bool error) const {
    if (QWidget* w = where(); w && !text.isEmpty()) toast(w, text, error);
}

void WriteWitness::tell(const WriteOutcome& out, const QString& doneText) const {
    if (out.done())
        tell(doneText);
    else
        tell(out.text(), !out.queued());
}

QString withQueuedMark(const QString& subtitle, const QJsonObject& row) {
    // Only a JSON true counts; a missing key or the number 1 leaves the subtitle unmarked.
    if (row.value(QStringLiteral("_queued")) != QJsonValue(true)) return subtitle;
    const QString mark = kestrova::tr("queued");
    return subtitle.isEmpty() ? mark : subtitle + QStringLiteral(" · ") + mark;
}

} // namespace kestrova
