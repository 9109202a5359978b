#include "sales/list/SalesScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "sales/SaleRecord.h"
#include "sales/SaleWrite.h"
#include "sales/detail/SaleDetailScreen.h"
#include "sales/list/SalesListDelegate.h"
#include "sales/list/SalesListModel.h"
#include "shell/SectionPages.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "ui/Navigator.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>

namespace kestrova {

SalesScreen::SalesScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("salesScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Sales that enter or leave the outbox or the refused list show or vanish at once; a sale that
    // left the outbox is at the service now, so the page is read again to hold it.
    _queuedSales = _queuedSaleCount();
    connect(&Store::instance(), &Notifier::changed, this, [this] {
        const qsizetype queued = _queuedSaleCount();
        if (queued < _queuedSales) spawn(_load(), QStringLiteral("sales list after the outbox"));
        _queuedSales = queued;
        scheduleRefresh();
    });
    // A return, an exchange or an undo shows in its row at once, as the service answered it.
    connect(&SaleChanges::instance(), &SaleChanges::changed, this, [this](const QString& saleId) {
        const QJsonObject record = SaleChanges::instance().record(saleId);
        if (record.isEmpty() || !_rows) return;
        for (QJsonObject& row : *_rows)
            if (idText(row.value(QStringLiteral("id"))) == saleId) row = record;
        if (_table)
            _fillTable();
        else
            scheduleRefresh();
    });
    refresh();
    spawn(_load(), QStringLiteral("sales list"));
}

qsizetype SalesScreen::_queuedSaleCount() {
    qsizetype n = 0;
    for (const QJsonObject& e : Store::instance().outbox())
        if (!e.contains(QStringLiteral("_kind")) && Store::ofSignedInShop(e)) ++n;
    return n;
}

bool SalesScreen::returned(const QJsonObject& row) {
    return inReturnedGroup(row);
}

bool SalesScreen::passes(const QJsonObject& row, const QString& filter, const QString& key) {
    if (filter != u"all" && returned(row) != (filter == u"returns")) return false;
    if (key.isEmpty()) return true;
    const QString text = jsonValueText(row.value(QStringLiteral("number"))) + QLatin1Char(' ') +
                         jsonValueText(row.value(QStringLiteral("customerName"))) + QLatin1Char(' ') +
                         jsonValueText(row.value(QStringLiteral("customer")).toObject().value(QStringLiteral("name")));
    return text.toLower().contains(key);
}

QList<QJsonObject> SalesScreen::shown() const {
    QList<QJsonObject> out;
    if (!_rows) return out;
    const QString key = _query.trimmed().toLower();
    for (const QJsonObject& row : *_rows)
        if (passes(row, _filter, key)) out.append(row);
    return out;
}

void SalesScreen::setQuery(const QString& text) {
    if (text == _query) return;
    _query = text;
    if (_table) _applySearch();
}

void SalesScreen::setFilter(const QString& filter) {
    if (filter == _filter) return;
    _filter = filter;
    if (_chips) _chips->setSelected(filter);
    if (_table) _applySearch();
}

QCoro::Task<> SalesScreen::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // The query of the warm-up after each sync, so that an offline start finds its page.
    QJsonObject query{{QStringLiteral("limit"), pageLimit}};
    if (!session.locationId().isEmpty()) query.insert(QStringLiteral("locationId"), session.locationId());
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/sales"), query);
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || session.generation() != generation) co_return;
    ++_loads;
    // A page is an object whose "data" (when given) is a list; anything else is no answer.
    std::optional<QJsonArray> data;
    if (!failure && answer.isObject()) {
        const QJsonValue d = answer.toObject().value(QStringLiteral("data"));
        if (d.isUndefined() || d.isNull())
            data = QJsonArray();
        else if (d.isArray())
            data = d.toArray();
    }
    if (failure || !data) {
        _failed = true;
    } else {
        QList<QJsonObject> rows;
        rows.reserve(data->size());
        // A page read before a write of ours reached the service still shows that sale as before.
        for (const QJsonValue& v : *data)
            rows.append(SaleChanges::instance().newest(v.toObject()));
        _rows = std::move(rows);
    }
    if (_table)
        _fillTable();
    else
        scheduleRefresh();
}

QCoro::Task<> SalesScreen::_pulled() {
    ui::Guard guard(this);
    // What the till made offline goes out first, so that the page read next may hold it.
    auto flushing = Store::instance().flush();
    co_await std::move(flushing);
    if (!guard) co_return;
    auto loading = _load();
    co_await std::move(loading);
}

QCoro::Task<> SalesScreen::_openSale(QJsonObject row) {
    ui::Guard guard(this);
    const QString id = idText(row.value(QStringLiteral("id")));
    auto opening = SplitView::open(this, [id] { return new SaleDetailScreen(id); }, id);
    co_await std::move(opening);
    if (!guard) co_return;
    // Returns, exchanges and undone returns made on it show in the list.
    auto loading = _load();
    co_await std::move(loading);
}

void SalesScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    _watchSplit();
    scheduleRefresh();
}

void SalesScreen::_watchSplit() {
    SplitView* split = SplitView::of(this);
    if (split == _split) return;
    if (_split) disconnect(_split, nullptr, this, nullptr);
    _split = split;
    if (_split) connect(_split, &SplitView::scopeChanged, this, [this] { refresh(); });
}

void SalesScreen::refresh() {
    _watchSplit();
    const Store& store = Store::instance();
    const bool table = SplitView::isWide(this) && store.outbox().isEmpty() && store.rejected().isEmpty();
    if (table != showsTable() || !_content) {
        if (_content) ui::discard(_content);
        _content = nullptr;
        _list = nullptr;
        _model = nullptr;
        _spinner = nullptr;
        _table = nullptr;
        _search = nullptr;
        _chips = nullptr;
        _toolbar = nullptr;
        _chipsHolder = nullptr;
        _body = nullptr;
        _bodyHolder = nullptr;
        _empty = nullptr;
        _tableRows.clear();
        if (table)
            _buildTable();
        else
            _buildList();
        layout()->addWidget(_content);
    }
    if (_table)
        _fillTable();
    else
        _fillList();
}

void SalesScreen::_buildList() {
    _list = new ui::PullListView;
    _list->setObjectName(QStringLiteral("salesList"));
    _model = new SalesListModel(_list);
    SalesListDelegate::Callbacks callbacks;
    callbacks.open = [this](const QJsonObject& sale) { spawn(_openSale(sale), QStringLiteral("sale open")); };
    callbacks.retry = [](const QString& id) { spawn(Store::instance().retryRejected(id), QStringLiteral("sale retry")); };
    callbacks.dismiss = [](const QString& id) {
        spawn(Store::instance().dismissRejected(id), QStringLiteral("sale dismiss"));
    };
    _list->setItemDelegate(new SalesListDelegate(callbacks, _list));
    _list->setModel(_model);
    _list->setOnRefresh([this] { return _pulled(); });
    _content = _list;
}

void SalesScreen::_fillList() {
    const Store& store = Store::instance();
    SalesListModel::Source source;
    source.outbox = store.outbox();
    source.rejected = store.rejected();
    source.rows = _rows;
    source.failed = _failed;
    source.currency = Session::instance().currency();
    _model->rebuild(std::move(source));
    // The ring of a first load turns over its row.
    const int loading = _model->firstOf(SalesListModel::Kind::loading);
    if (loading >= 0) {
        auto* holder = new QWidget;
        auto* h = new QHBoxLayout(holder);
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("salesLoading"));
        h->addWidget(spinner, 0, Qt::AlignCenter);
        _list->setIndexWidget(_model->index(loading), holder);
    }
}

namespace {

const SectionPage _salesSectionPage("sales", [](std::function<void(QString)>) -> QWidget* {
    return new SplitView(QStringLiteral("sales"), new SalesScreen, 460);
});

} // namespace

} // namespace kestrova
