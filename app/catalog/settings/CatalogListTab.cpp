/*
 * Loads the records of one list from the service and shows them as tappable rows, or a spinner or
 * message when there are none. The tab owns the records, the loading flag and the error text;
 * `_load` changes them and `_show` then rebuilds the page's rows from them. Writes come from
 * dialog buttons wired by `sendFromDialog`, which never touch the tab directly. The way back is a
 * `CatalogEvents` notice naming the list, on which the tab loads again.
 */
#include "catalog/settings/CatalogListTab.h"

#include "catalog/CatalogWrites.h"
#include "catalog/settings/Categories.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/FloatingAddButton.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QStackedLayout>

#include <functional>

namespace kestrova {

namespace {


// Every record of a catalog settings list as maps.
QCoro::Task<QList<QJsonObject>> _catalogRecords(QString path) {
    auto request = Api::instance().all(path);
    const QJsonArray answer = co_await std::move(request);
    QList<QJsonObject> rows;
    // An entry that is not a JSON object becomes an empty record here; it is not dropped.
    for (const QJsonValue& v : answer)
        rows.append(v.toObject());
    co_return rows;
}

} // namespace

// The view of a list tab: the empty state or the rows, and the floating add button.
class CatalogListPage : public QWidget {
public:
    CatalogListPage(QString emptyKey, std::function<QCoro::Task<>()> refresh, std::function<void()> onAdd,
                    QWidget* parent = nullptr);
    // Shows the rows (built by the tab) or the state of an empty list.
    void show(QList<QWidget*> rows, bool loading, const std::optional<QString>& error);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QString _emptyKey;
    QStackedLayout* _stack;
    QWidget* _empty;
    // The spinner or message now shown in `_empty`; null until the first call of `show` without
    // rows, then replaced by each further one.
    QWidget* _emptyContent = nullptr;
    ui::ScrollColumn* _list;
    QWidget* _fabButton;
};

ui::ListTile* catalogRow(const QJsonObject& record, const QString& title, const QString& subtitle,
                         const QString& objectName) {
    QString sub = subtitle;
    // A subtitle "A" becomes "A · queued" in the current language; an empty one becomes the word
    // alone, with no leading dot.
    if (record.value(QStringLiteral("_queued")).toBool())
        sub =
            sub.isEmpty() ? kestrova::tr("queued") : sub + QString::fromUtf8(" · ") + kestrova::tr("queued");
    auto* tile = new ui::ListTile(title, sub);
    tile->setObjectName(objectName);
    tile->setClickable(true);
    tile->setAutoFillBackground(true);
    QPalette pal = tile->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    tile->setPalette(pal);
    return tile;
}

CatalogListPage::CatalogListPage(QString emptyKey, std::function<QCoro::Task<>()> refresh,
                                 std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), _emptyKey(std::move(emptyKey)) {
    // Transparent: the settings page's background shows around the rows.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* stackHolder = new QWidget;
    _stack = new QStackedLayout(stackHolder);
    box->addWidget(stackHolder);
    _empty = new QWidget;
    _empty->setObjectName("catalogListEmpty");
    auto* emptyBox = new QVBoxLayout(_empty);
    // Two equal stretches: `show` inserts its spinner or message at index 1, between them, which
    // centres it vertically.
    emptyBox->addStretch(1);
    emptyBox->addStretch(1);
    _stack->addWidget(_empty);
    _list = new ui::ScrollColumn;
    _list->setObjectName("catalogList");
    _list->setContentMargins(0, 8, 0, 88);
    _list->setSpacing(0);
    _list->setOnRefresh(std::move(refresh));
    _stack->addWidget(_list);
    auto* fab = new FloatingAddButton(QStringLiteral("catalogFab"));
    QObject::connect(fab, &QAbstractButton::clicked, fab, [onAdd = std::move(onAdd)] {
        if (onAdd) onAdd();
    });
    _fabButton = fab;
    // The button is in no layout, so it can lie over the stack; `resizeEvent` places it.
    _fabButton->setParent(this);
    _fabButton->raise();
}

// The rows pass to the list's column. Without rows, the tiles of an earlier call stay in the
// hidden list until a call with rows replaces them.
void CatalogListPage::show(QList<QWidget*> rows, bool loading, const std::optional<QString>& error) {
    if (rows.isEmpty()) {
        // Deleting the old widget also takes it out of the layout, so index 1 is again the place
        // between the stretches.
        delete _emptyContent;
        if (loading) {
            _emptyContent = new ui::Spinner;
        } else {
            auto* text = new ui::Label(error ? *error : kestrova::tr(_emptyKey));
            text->setObjectName("catalogListMessage");
            text->setAlignment(Qt::AlignHCenter);
            text->setColor(theme().colors.textSecondary);
            _emptyContent = text;
        }
        static_cast<QVBoxLayout*>(_empty->layout())->insertWidget(1, _emptyContent, 0, Qt::AlignCenter);
        _stack->setCurrentWidget(_empty);
    } else {
        // Neither `loading` nor `error` is looked at once there are rows: after a failed reload
        // the earlier rows stay up without a message.
        QVBoxLayout* col = _list->column();
        ui::discardAll(col);
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0) col->addWidget(new ui::Divider(Qt::Horizontal, 16, 16));
            col->addWidget(rows[i]);
        }
        col->addStretch(1);
        _stack->setCurrentWidget(_list);
    }
    _fabButton->raise();
}

void CatalogListPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FloatingAddButton::place(_fabButton);
}

namespace {

// The arguments are taken by value because the coroutine runs on after the click handler has
// returned.
QCoro::Task<> _sendHeld(QPointer<ui::Button> trigger, WriteIntent intent, QString kind, QString answer) {
    ui::Guard guard(trigger);
    ui::Hold hold(trigger);
    auto sent = catalogWrite(std::move(intent), kind);
    const WriteOutcome out = co_await std::move(sent);
    // The dialog can be gone by the time the answer arrives; then there is no button left to
    // release, to show a toast on or to close a route from.
    if (!guard) co_return;
    hold.end();
    if (!out.accepted()) {
        toast(trigger, catalogWriteText(out), true);
        co_return;
    }
    // A queued write counts as accepted: the user is told, and the dialog closes as it does after
    // a sent one.
    if (out.queued()) toast(trigger, out.text());
    if (ui::Route* r = ui::Route::of(trigger)) r->close(answer);
}

} // namespace

void sendFromDialog(ui::Button* trigger, std::function<DialogWrite()> make, QString kind, QString answer) {
    QObject::connect(trigger, &QAbstractButton::clicked, trigger, [trigger, make, kind, answer] {
        if (ui::isHeld(trigger)) return;
        // `make` runs on every press that gets this far, so each attempt takes the fields as they
        // are then.
        DialogWrite w = make();
        if (!w.refusal.isEmpty()) {
            toast(trigger, w.refusal, true);
            return;
        }
        if (!w.intent) {
            // Nothing is sent here, so the notice is given by hand. `kind` must be the list's path
            // without its slash, such as "brands", or no list tab reloads.
            CatalogEvents::instance().notifyChanged(kind);
            if (ui::Route* r = ui::Route::of(trigger)) r->close(answer);
            return;
        }
        spawn(_sendHeld(trigger, std::move(*w.intent), kind, answer), kind);
    });
}

CatalogListTab::CatalogListTab(QString path, QString emptyKey, QString kind, QWidget* parent)
    : QWidget(parent), _path(std::move(path)), _kind(std::move(kind)) {
    // Every write of this kind reloads the list, also one whose dialog the user has left.
    connect(&CatalogEvents::instance(), &CatalogEvents::changed, this, [this](const QString& changed) {
        // Notices carry the plural path name: the tab of "/brands" answers to "brands". `_kind` is
        // not compared, it just names the background tasks.
        if (changed == _path.mid(1)) spawn(_load(), _kind + QStringLiteral(" list"));
    });
    _page = new CatalogListPage(
        std::move(emptyKey), [this]() -> QCoro::Task<> { return _load(); },
        [this] { spawn(_edit(std::nullopt), _kind); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_page);
}

void CatalogListTab::_start() {
    _show();
    spawn(_load(), _kind + QStringLiteral(" list"));
}

void CatalogListTab::_show() {
    QList<QWidget*> rows;
    for (const QJsonObject& record : _records) {
        ui::ListTile* tile = _tile(record);
        // The record is captured by copy, so a tap opens what the row shows even if `_records` has
        // been replaced since.
        connect(tile, &ui::ListTile::clicked, this, [this, record] { spawn(_edit(record), _kind); });
        rows << tile;
    }
    _page->show(rows, _loading, _loadError);
}

// `_records` is replaced only by a complete answer. An `ApiException` leaves the old records in
// place and sets the error, which a later success clears.
QCoro::Task<> CatalogListTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = _catalogRecords(_path);
        QList<QJsonObject> rows = co_await std::move(request);
        if (!guard) co_return;
        _records = rows;
        _loadError.reset();
    } catch (const ApiException& e) {
        // The failure also arrives after the wait, so the tab's existence has to be checked on
        // this path too before a member is touched.
        if (!guard) co_return;
        _loadError = catalogError(e);
    }
    // Cleared after success and failure alike and never set again, so later reloads show no
    // spinner in place of the message.
    _loading = false;
    _show();
}

} // namespace kestrova
