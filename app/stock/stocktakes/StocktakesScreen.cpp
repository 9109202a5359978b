/*
 * Holds the loaded stocktakes and shows them as a phone list or as the desktop page, whichever
 * ui::isPc() calls for. _load() fills the rows, _detail() fetches single documents into a cache by
 * id, and listed() and shownRow() derive from these what the desktop page draws. The setters only
 * change state and ask for a refresh, and refresh() passes the state on to the layouts. After a
 * page is closed or a change is announced, the cached document is dropped and the list loaded
 * again, so old figures do not linger. A coroutine that goes on using the screen after a wait
 * checks its guard first, because the screen may be gone by then.
 */
#include "stock/stocktakes/StocktakesScreen.h"
#include "shell/kit/FloatingAddButton.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/SectionPages.h"
#include "shell/kit/Tone.h"
#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"
#include "stock/StockWrites.h"
#include "stock/stocktakes/NewStocktakeSheet.h"
#include "stock/stocktakes/StocktakeRecord.h"
#include "stock/stocktakes/StocktakeScreen.h"
#include "stock/stocktakes/StocktakeWrites.h"
#include "stock/stocktakes/StocktakesPc.h"
#include "stock/views/StockList.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Icons.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

// The number text and the note are joined by a middle dot; without a note the number text stands
// alone.
QString stocktakeTitle(const QJsonObject& row) {
    QString title = stocktakeNumberText(row);
    const QString note = jsonValueText(row.value(QStringLiteral("note")));
    if (!note.isEmpty()) title += QStringLiteral(" · ") + note;
    return title;
}

// The local day is what counts: a time given as 23:30 UTC on 4 March reads 05.03 in a zone two
// hours ahead. An unreadable date gives an empty string, on which paint() draws the title alone.
QString stocktakeDay(const QJsonObject& row) {
    const std::optional<QDateTime> at = parseDate(row.value(QStringLiteral("createdAt")));
    return at ? at->toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

namespace {

// Reads the name inside a nested object of the row. toObject() gives an empty object for a missing
// or different value, so the chain needs no checks between its steps.
QString _nameOf(const QJsonObject& row, const char* key) {
    return jsonValueText(row.value(QLatin1String(key)).toObject().value(QStringLiteral("name")));
}

constexpr int _listRowHeight = 64;
constexpr int _listTop = 8;     // room above the first row
constexpr int _listBottom = 88; // room below the last row, clear of the add button

// A phone row: the title and the day at the start, the status pill at the end. The first row
// carries the list's room above it, the last the room below it.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static int above(const QModelIndex& i) { return i.row() == 0 ? _listTop : 0; }
    // An invalid index has no model, hence the check before the row count is asked.
    static int below(const QModelIndex& i) {
        return i.model() && i.row() + 1 == i.model()->rowCount() ? _listBottom : 0;
    }
    // A middle row is 64 high, the first 8 + 64 = 72 and the last 64 + 88 = 152. A single row is
    // both first and last and gets 8 + 64 + 88 = 160.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        return QSize(o.rect.width(), above(i) + _listRowHeight + below(i));
    }
    // Whether the last press or release fell on a row rather than on the room around the rows.
    bool onRow() const { return _onRow; }
    // The view passes a release here before it emits clicked(), so onRow() speaks of that same
    // click. In a last row 152 high, a release at 100 lies below the 64 of the row and sets it to
    // false. Returning false lets the view go on with its own handling.
    bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& o,
                     const QModelIndex& i) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)
            _onRow = o.rect.adjusted(0, above(i), 0, -below(i)).contains(static_cast<QMouseEvent*>(e)->pos());
        return false;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QJsonObject row = i.data(Qt::UserRole).value<QJsonObject>();
        const auto& c = theme().colors;
        const auto& text = theme().text;
        // The same box as in editorEvent(), so what is drawn and what can be clicked agree.
        const QRect box = o.rect.adjusted(0, above(i), 0, -below(i));
        // The painter is shared with the other items of the view, so the changes made here are
        // undone by restore() at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillRect(box, c.surface);
        p->fillRect(QRect(box.left() + 16, box.bottom(), box.width() - 16, 1), c.border);
        const QRect inner = box.adjusted(16, 8, -16, -8);
        const QString label = stocktakeRowLabel(row);
        const ToneColors tone = toneColors(stocktakeRowTone(row));
        const TextStyle pill{12, 16, 600, tone.foreground, {}};
        // The pill is measured first because the title gets the width that is left. A label 60
        // wide makes a pill of 80, 10 on either side of the text, and the title then ends 80 + 12
        // = 92 before the inner edge.
        const qreal pw = QFontMetricsF(pill.font()).horizontalAdvance(label) + 20;
        const QRectF pillBox(inner.right() - pw, inner.center().y() - 12, pw, 24);
        p->setPen(Qt::NoPen);
        p->setBrush(tone.background);
        p->drawRoundedRect(pillBox, 12, 12);
        p->setFont(pill.font());
        p->setPen(tone.foreground);
        p->drawText(pillBox, Qt::AlignCenter, label);
        const QRect start = inner.adjusted(0, 0, -int(pw) - 12, 0);
        const TextStyle title = text.bodyLarge.withColor(c.text);
        p->setFont(title.font());
        p->setPen(title.color);
        const QString day = stocktakeDay(row);
        const QString shown =
            QFontMetricsF(title.font()).elidedText(stocktakeTitle(row), Qt::ElideRight, start.width());
        // The inner box is 64 - 16 = 48 high. With a day, the title sits at the bottom of the
        // upper 24 and the day at the top of the lower 24, so they meet in the middle; without
        // one, the title is centered over the full height.
        if (day.isEmpty()) {
            p->drawText(start, Qt::AlignLeft | Qt::AlignVCenter, shown);
        } else {
            p->drawText(start.adjusted(0, 0, 0, -start.height() / 2), Qt::AlignLeft | Qt::AlignBottom, shown);
            const TextStyle sub = text.bodyMedium.withColor(c.textSecondary);
            p->setFont(sub.font());
            p->setPen(sub.color);
            p->drawText(start.adjusted(0, start.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, day);
        }
        p->restore();
    }

private:
    // Starts as true, so a click that no press or release came before counts as one on a row.
    bool _onRow = true;
};

} // namespace

QString stocktakeRowLocation(const QJsonObject& row) {
    return _nameOf(row, "location");
}
QString stocktakeRowCreator(const QJsonObject& row) {
    return _nameOf(row, "createdBy");
}

// Builds the phone page at once and leaves the desktop page to refresh(), which makes it when it
// is first needed.
StocktakesScreen::StocktakesScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("stocktakesScreen"));
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _phone = new QWidget;
    _phone->setObjectName(QStringLiteral("stocktakesPhone"));
    auto* box = new QVBoxLayout(_phone);
    box->setContentsMargins(0, 0, 0, 0);
    _model = new JsonRowsModel(this);
    _frame = new StockListFrame(_model);
    _frame->view()->setObjectName(QStringLiteral("stocktakesList"));
    // A view does not take ownership of its delegate, so the view is made its parent to have it
    // deleted along.
    auto* rows = new RowDelegate(_frame->view());
    _frame->view()->setItemDelegate(rows);
    // The first and the last row are taller by the list's room above and below.
    _frame->view()->setUniformItemSizes(false);
    connect(_frame->view(), &QAbstractItemView::clicked, this, [this, rows](const QModelIndex& i) {
        if (!rows->onRow()) return; // the room below the last row opens nothing
        spawn(_open(idText(i.data(Qt::UserRole).value<QJsonObject>().value(QStringLiteral("id")))),
              QStringLiteral("stocktake"));
    });
    _frame->onPull([this] {
        // The screen is handed over as a parameter and not captured: a coroutine keeps its
        // parameters in its own frame, while captures would end with the temporary lambda. _load()
        // handles its ApiException itself, so pullDone() is reached after a failed load too.
        spawn(
            [](StocktakesScreen* self) -> QCoro::Task<> {
                ui::Guard guard(self);
                auto load = self->_load();
                co_await std::move(load);
                if (guard) self->_frame->pullDone();
            }(this),
            QStringLiteral("stocktakes pull"));
    });
    box->addWidget(_frame);
    _fab = new FloatingAddButton(QStringLiteral("stocktakesFab"));
    _fab->setParent(_phone);
    _phone->installEventFilter(this);
    connect(static_cast<QAbstractButton*>(_fab), &QAbstractButton::clicked, this,
            [this] { spawn(_create(_fab), QStringLiteral("new stocktake")); });
    _stack->addWidget(_phone);
    auto* points = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(points, &ui::Breakpoints::crossed, this, [this](int) { scheduleRefresh(); });
    // A stocktake created, posted or cancelled, also by a page that is gone by now.
    connect(&StockEvents::instance(), &StockEvents::stocktakeChanged, this, [this](const QString& id) {
        // Without this _detail() would find the id in the cache and return, and the card would
        // keep the figures from before the write.
        _docs.remove(id);
        spawn(_load(), QStringLiteral("stocktakes after a write"));
    });
    // Draws a first frame without waiting for the service; _load() refreshes again when its answer
    // is in.
    refresh();
    spawn(_load(), QStringLiteral("stocktakes"));
}

bool StocktakesScreen::eventFilter(QObject* watched, QEvent* e) {
    // The phone page gets its size from the stack only once it is laid out, after this screen's
    // own first resize: the button follows the page itself.
    if (watched == _phone && e->type() == QEvent::Resize) {
        FloatingAddButton::place(_fab);
        // The list is a sibling on the same page, so the button is raised to stay above it.
        _fab->raise();
    }
    return ui::View::eventFilter(watched, e);
}

// Works on the rows already loaded and starts no request. It affects the desktop page, as the
// phone list's model gets the rows unfiltered.
void StocktakesScreen::setFilter(Filter filter) {
    _filter = filter;
    scheduleRefresh();
}

void StocktakesScreen::setQuery(const QString& text) {
    _query = text;
    scheduleRefresh();
}

// The refresh may ask for the same document; _detail() returns at once if it is cached or being
// fetched, so only one request goes out.
void StocktakesScreen::select(const QString& id) {
    _selectedId = id;
    scheduleRefresh();
    spawn(_detail(id), QStringLiteral("stocktake card"));
}

// Keeps the order of the service. Drafts count as work and every other status as done.
QList<QJsonObject> StocktakesScreen::listed() const {
    const QString q = _query.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject& row : _rows) {
        const bool isDraft = jsonValueText(row.value(QStringLiteral("status"))) == u"draft";
        if (_filter == Filter::work && !isDraft) continue;
        if (_filter == Filter::done && isDraft) continue;
        if (!q.isEmpty()) {
            // The fields are joined in a fixed order and searched as one text: for "7 kim north"
            // the query "7 kim" matches and "kim 7" does not.
            const QString hay = (jsonValueText(row.value(QStringLiteral("number"))) + QLatin1Char(' ') +
                                 stocktakeRowCreator(row) + QLatin1Char(' ') + stocktakeRowLocation(row))
                                    .toLower();
            if (!hay.contains(q)) continue;
        }
        out.append(row);
    }
    return out;
}

// The selected row if it is still listed, otherwise the first one, or nothing for an empty list.
// The selected id is kept, so its row is shown again once a filter that hid it is lifted.
std::optional<QJsonObject> StocktakesScreen::shownRow() const {
    const QList<QJsonObject> rows = listed();
    for (const QJsonObject& row : rows)
        if (idText(row.value(QStringLiteral("id"))) == _selectedId && !_selectedId.isEmpty()) return row;
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

// A cached document gives the number of lines that differ. Without one, a posted row gives surplus
// less shortage, for example 5 - 2 = 3, and any other row "-".
QString StocktakesScreen::_diffText(const QJsonObject& row) const {
    const QString id = idText(row.value(QStringLiteral("id")));
    if (_docs.contains(id)) {
        int found = 0;
        for (const QJsonObject& line : objectsOf(_docs.value(id).value(QStringLiteral("items"))))
            found += hasDiscrepancy(line) ? 1 : 0;
        return QString::number(found);
    }
    if (jsonValueText(row.value(QStringLiteral("status"))) == u"posted")
        return formatQty(asNum(row.value(QStringLiteral("surplusQty"))) -
                         asNum(row.value(QStringLiteral("shortageQty"))));
    return QStringLiteral("-");
}

// Asks for at most 50 stocktakes, limited to the session's location if one is set. On failure the
// earlier rows stay and only the error is set.
QCoro::Task<> StocktakesScreen::_load() {
    QJsonObject query{{QStringLiteral("limit"), 50}};
    const QString location = Session::instance().locationId();
    if (!location.isEmpty()) query.insert(QStringLiteral("locationId"), location);
    StockGuard guard(this);
    try {
        auto request = Api::instance().get(QStringLiteral("/stocktakes"), query);
        const QJsonValue answer = co_await std::move(request);
        if (!guard) co_return;
        // An answer of the wrong shape is thrown as an ApiException so that it takes the same path
        // as a failed request.
        if (!answer.isObject() || !answer.toObject().value(QStringLiteral("items")).isArray())
            throw ApiException(0, QStringLiteral("not a stocktake list"));
        _rows = objectsOf(answer.toObject().value(QStringLiteral("items")));
        _model->setRows(_rows);
        _error.clear();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    // Reached after success and failure alike, so the spinner ends in both cases.
    _loading = false;
    refresh();
}

// Fetches one document into the cache, with one request per id at a time. A failure is silent and
// starts no refresh, so refresh() cannot fall into a loop of requests; the next refresh for
// another reason tries again.
QCoro::Task<> StocktakesScreen::_detail(QString id) {
    if (id.isEmpty() || _docs.contains(id) || _fetching.contains(id)) co_return;
    _fetching.insert(id);
    StockGuard guard(this);
    try {
        auto request = Api::instance().get(QStringLiteral("/stocktakes/") + pathSegment(id));
        const QJsonValue answer = co_await std::move(request);
        if (!guard) co_return;
        // Taken out before the answer is looked at, so an answer that is not kept does not block a
        // later try.
        _fetching.remove(id);
        // Only a document is kept: anything else leaves the card on the row's own figures.
        if (answer.isObject() && answer.toObject().value(QStringLiteral("items")).isArray()) {
            _docs.insert(id, answer.toObject());
            scheduleRefresh();
        }
    } catch (const ApiException&) {
        if (guard) _fetching.remove(id);
    }
}

// Opens the page of a stocktake and goes on when the awaited push ends. An empty id or a missing
// navigator ends it quietly.
QCoro::Task<> StocktakesScreen::_open(QString id) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav || id.isEmpty()) co_return;
    // A creation still waiting offline has no document yet to count in.
    if (isLocalId(id) && stocktakeCreationWaits(Session::instance().locationId())) {
        toast(this, kestrova::tr("st_queued_open"));
        co_return;
    }
    StockGuard guard(this);
    auto page = nav->push(new ui::AppRoute([id] { return new StocktakeScreen(id); }));
    co_await std::move(page);
    if (!guard) co_return;
    // Counts may have changed on the page, so both the document and the list are read anew.
    _docs.remove(id);
    spawn(_load(), QStringLiteral("stocktakes"));
}

// Refuses if a creation already waits, then asks for the options, sends the request and opens the
// result.
QCoro::Task<> StocktakesScreen::_create(QWidget* trigger) {
    StockGuard guard(this);
    // The button may be deleted while the sheet is open; the QPointer then turns null instead of
    // dangling.
    const QPointer<QWidget> button = trigger;
    const QString location = Session::instance().locationId();
    // One waits offline already: a second would count the same shelves twice.
    if (stocktakeCreationWaits(location)) {
        toast(this, kestrova::tr("write_waiting"), true);
        co_return;
    }
    auto ask = askNewStocktake(this);
    const std::optional<NewStocktake> chosen = co_await std::move(ask);
    if (!guard || !chosen) co_return;
    // Without a location the field is sent as an explicit null, not as an empty text.
    const QJsonObject body{{QStringLiteral("locationId"),
                            location.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(location)},
                           {QStringLiteral("fill"), chosen->fill},
                           {QStringLiteral("blind"), chosen->blind}};
    // The list hears of the new one from the section, also when this screen is gone by then.
    ui::Hold hold(button);
    auto creating = createStocktake(body);
    const WriteOutcome out = co_await std::move(creating);
    if (!guard) co_return;
    // Ended before _open(), which waits for the pushed page; otherwise the hold would last as long
    // as that page is open.
    hold.end();
    if (!out.accepted()) {
        toast(this, stockWriteError(out), true);
        co_return;
    }
    if (out.queued()) {
        // Its queued row shows in the list once it is read again (the section's notice).
        toast(this, out.text());
        co_return;
    }
    auto open = _open(idText(out.record.toObject().value(QStringLiteral("id"))));
    co_await std::move(open);
}

// The desktop page, once made, is kept and synced even while the phone page is shown, so a change
// of width only has to switch the stack.
void StocktakesScreen::refresh() {
    const bool pc = ui::isPc(this);
    if (pc && !_pc) {
        _pc = new StocktakesPc(this);
        _stack->addWidget(_pc);
    }
    _pcShown = pc;
    _frame->showState(_loading, _error, kestrova::tr("no_stocktakes"));
    if (_pc) _pc->sync();
    _stack->setCurrentWidget(pc ? static_cast<QWidget*>(_pc) : _phone);
    // The card's document is fetched once the frame with the shown row is drawn.
    if (pc) {
        if (const std::optional<QJsonObject> row = shownRow()) {
            const QString id = idText(row->value(QStringLiteral("id")));
            // The first row can be shown without any select(), so its document is asked for here.
            // When it arrives _detail() schedules another refresh, which finds it in the cache and
            // stops.
            if (!_docs.contains(id) && !_fetching.contains(id))
                QTimer::singleShot(0, this,
                                   [this, id] { spawn(_detail(id), QStringLiteral("stocktake card")); });
        }
    }
}

// Set up during static initialization. It ties the name to a function that makes a new screen on
// each call and ignores the callback it is given.
const SectionPage _stocktakesPage("stocktakes", [](std::function<void(QString)>) -> QWidget* {
    return new StocktakesScreen;
});

} // namespace kestrova
