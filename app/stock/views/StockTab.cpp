/*
 * Draws the stock rows and runs the tab that loads them. Typing, the chip, scrolling, a pull and a
 * stock change all end in _load(), which builds the query from the fields, asks the service and
 * writes the answer into the model, the summary and the state fields. refresh() then redraws the
 * widgets from those fields alone. Loads may overlap: each takes a new number from _seq, and after
 * a wait only the newest may still change anything.
 */
#include "stock/views/StockTab.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "stock/StockPages.h"
#include "stock/StockRecord.h"
#include "stock/StockWrites.h"
#include "stock/views/AdjustSheet.h"
#include "stock/views/StockList.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrova {

// sizeHint() and paint() both call this, so the row's height and the number of lines drawn in it
// agree. An empty result means a row of one line.
QString stockRowSubtitle(const QJsonObject& row) {
    QStringList parts;
    if (stockReserved(row) > 0) parts << kestrova::tr("reserved") + QStringLiteral(": ") + formatQty(stockReserved(row));
    if (stockThreshold(row) > 0)
        parts << kestrova::tr("st_threshold_short") + QStringLiteral(": ") + formatQty(stockThreshold(row));
    if (phoneIsLow(row)) parts << kestrova::tr("low_stock");
    return parts.join(QStringLiteral(" · "));
}

QSize StockRowDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QJsonObject row = i.data(Qt::UserRole).value<QJsonObject>();
    // paint() takes 8 pixels off at the top and bottom, which leaves 40 for the name alone or 52
    // for name and subtitle.
    return QSize(o.rect.width(), stockRowSubtitle(row).isEmpty() ? 56 : 68);
}

void StockRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QJsonObject row = i.data(Qt::UserRole).value<QJsonObject>();
    const auto& c = theme().colors;
    const auto& t = theme().text;
    p->save();
    p->fillRect(o.rect, c.surface);
    const QRectF inner = QRectF(o.rect).adjusted(16, 8, -16, -8);
    const double q = stockQuantity(row);
    // Nothing in stock is tested first, so a row that is both empty and low gets the error colour.
    const QColor qtyColor = q <= 0 ? theme().colors.error : phoneIsLow(row) ? catalogColors().lowStock : c.text;
    const TextStyle qtyStyle = t.bodyLarge.withWeight(600).withColor(qtyColor);
    const QString qty = pcsText(q);
    p->setFont(qtyStyle.font());
    // The quantity is measured first and keeps its full width; the name and subtitle get the rest.
    // In a row 360 wide the inner part is 328, and a quantity of 44 leaves 328 - 44 - 12 = 272 for
    // the text.
    const qreal qtyWidth = QFontMetricsF(p->font()).horizontalAdvance(qty) + 4;
    p->setPen(qtyColor);
    p->drawText(QRectF(inner.right() - qtyWidth, inner.top(), qtyWidth, inner.height()), Qt::AlignRight | Qt::AlignVCenter, qty);
    const QRectF text(inner.left(), inner.top(), inner.width() - qtyWidth - 12, inner.height());
    QStringList lines{_name(row.value(QStringLiteral("variant")).toObject())};
    const QString subtitle = stockRowSubtitle(row);
    if (!subtitle.isEmpty()) lines << subtitle;
    // Centres the one or two lines as a block. With line heights of 24 and 20 in the 52 pixels of
    // a tall row, the first line starts (52 - 44) / 2 = 4 pixels down.
    qreal y = text.top() + (text.height() - (lines.size() == 1 ? t.bodyLarge.lineHeight : t.bodyLarge.lineHeight + t.bodyMedium.lineHeight)) / 2;
    for (int n = 0; n < lines.size(); ++n) {
        const TextStyle style = n == 0 ? t.bodyLarge : t.bodyMedium.withColor(c.textSecondary);
        p->setFont(style.font());
        p->setPen(style.color);
        // Taken after setFont(), so that the text is cut by the font it is drawn in.
        const QFontMetricsF fm(p->font());
        p->drawText(QRectF(text.left(), y, text.width(), style.lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(lines.at(n), Qt::ElideRight, text.width()));
        y += style.lineHeight;
    }
    p->setPen(c.border);
    // QRect's bottom() is the row's last pixel line, and the half pixel puts the stroke in the
    // middle of it, inside this row's own area.
    p->drawLine(QPointF(o.rect.left() + 16, o.rect.bottom() + 0.5), QPointF(o.rect.right(), o.rect.bottom() + 0.5));
    p->restore();
}

StockTab::StockTab(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("stockTab"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _field = new ui::TextField;
    _field->setObjectName(QStringLiteral("stockSearch"));
    _field->setHint(kestrova::tr("search"));
    _field->setPrefixIcon(ui::icons::search);
    auto* fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(12, 12, 12, 4);
    fieldBox->addWidget(_field);
    box->addLayout(fieldBox);
    connect(_field, &ui::TextField::textChanged, this, [this](const QString& text) { setSearch(text); });
    // Each keystroke starts the timer anew, so only the last one of a burst leads to a load.
    _debounce.setSingleShot(true);
    _debounce.setInterval(debounceMs);
    connect(&_debounce, &QTimer::timeout, this,
            [this] { spawn(_load(1, false), QStringLiteral("stock search")); });

    _summaryRow = new QWidget;
    auto* summary = new QHBoxLayout(_summaryRow);
    summary->setContentsMargins(16, 4, 16, 4);
    const TextStyle grey = theme().text.bodySmall.withColor(theme().colors.textSecondary);
    _units = new ui::Label({}, grey);
    _units->setObjectName(QStringLiteral("stockSummaryUnits"));
    _value = new ui::Label({}, grey);
    _value->setObjectName(QStringLiteral("stockSummaryValue"));
    summary->addWidget(_units, 1);
    summary->addWidget(_value);
    box->addWidget(_summaryRow);

    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(12, 6, 12, 6);
    chips->setSpacing(8);
    _lowChip = new ui::Chip(kestrova::tr("low_stock"));
    _lowChip->setObjectName(QStringLiteral("stockLowChip"));
    _lowChip->setSelectable(true);
    connect(_lowChip, &QAbstractButton::clicked, this, [this] { setLowStock(!_lowStock); });
    chips->addWidget(_lowChip);
    auto* ai = new ui::Chip(kestrova::tr("an_ai_btn_inventory"));
    ai->setObjectName(QStringLiteral("stockAiChip"));
    ai->setAvatar(ui::icons::autoAwesome, theme().colors.accent);
    connect(ai, &QAbstractButton::clicked, this, [this] {
        spawn(showAiInsight(this, AiInsight::inventory, Session::instance().locationId()), QStringLiteral("ai insight"));
    });
    chips->addWidget(ai);
    chips->addStretch(1);
    // On a narrow screen the chips scroll sideways here instead of widening the tab.
    auto* scroller = new QScrollArea;
    scroller->setWidget(strip);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFixedHeight(48);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->addWidget(scroller);

    _model = new JsonRowsModel(this);
    _list = new StockListFrame(_model);
    _list->view()->setObjectName(QStringLiteral("stockList"));
    _list->view()->setItemDelegate(new StockRowDelegate(_list->view()));
    _list->onNearEnd([this] {
        // The frame calls this repeatedly while the end is near; without the busy test the same
        // page would be asked for and appended more than once.
        if (_hasMore && !_busy) spawn(load(_page + 1), QStringLiteral("stock page"));
    });
    _list->onPull([this] { spawn(load(1), QStringLiteral("stock pull")); });
    connect(_list->view(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { spawn(open(i.row()), QStringLiteral("stock adjustment")); });
    box->addWidget(_list, 1);
    // A save of the adjustment sheet, a transfer or a correction, whoever made it.
    connect(&StockEvents::instance(), &StockEvents::stockChanged, this,
            [this] { spawn(load(1), QStringLiteral("stock after a write")); });
    // A QCoro task runs at once up to its first wait, and _load() calls refresh() before that, so
    // all widgets refresh() touches have to exist by this line.
    spawn(load(1), QStringLiteral("stock"));
    refresh();
}

const QList<QJsonObject>& StockTab::rows() const { return _model->rows(); }

void StockTab::setSearch(const QString& text) {
    // Stored before the pause ends, so a load started meanwhile by the chip or a pull already
    // carries the new text.
    _search = text;
    _debounce.start();
}

void StockTab::setLowStock(bool on) {
    _lowStock = on;
    // Shows the chip's new state at once, before the load is started.
    refresh();
    spawn(_load(1, false), QStringLiteral("stock low"));
}

QCoro::Task<> StockTab::load(int page) {
    auto loading = _load(page, true);
    co_await std::move(loading);
}

QCoro::Task<> StockTab::_load(int page, bool fresh) {
    // From here on, answers to earlier loads are dropped when they arrive, whatever page they were
    // for.
    const quint64 seq = ++_seq;
    // After a change (a write, a pull) the first pages held from before may be out of date.
    if (fresh && page == 1) _held.clear();
    const QString location = Session::instance().locationId();
    // This query is also the key of the held pages. The search goes in trimmed, so "milk" and
    // "milk " find the same page.
    QJsonObject query{{QStringLiteral("page"), page}, {QStringLiteral("limit"), pageSize}};
    if (!location.isEmpty()) query.insert(QStringLiteral("locationId"), location);
    if (!_search.trimmed().isEmpty()) query.insert(QStringLiteral("search"), _search.trimmed());
    if (_lowStock) query.insert(QStringLiteral("lowStock"), QStringLiteral("true"));
    // A first page this list was given a moment ago (the search cleared or typed back, the chip
    // set back) shows at once; the summary does not follow the search and stays.
    if (const std::optional<QJsonValue> held = page == 1 ? _held.find(query) : std::nullopt) {
        _model->setRows(objectsOf(held->toObject().value(QStringLiteral("data"))));
        _page = 1;
        _hasMore = _model->rows().size() >= pageSize;
        _error.clear();
        // A load overtaken by this one returns without clearing the flag, so it is cleared here;
        // otherwise paging would stay blocked.
        _busy = false;
        refresh();
        co_return;
    }
    _busy = true;
    refresh();
    QJsonObject summaryQuery;
    if (!location.isEmpty()) summaryQuery.insert(QStringLiteral("locationId"), location);
    StockGuard guard(this);
    try {
        // Both requests are started before either is awaited, so the summary does not wait for the
        // list to finish.
        auto list = Api::instance().get(QStringLiteral("/inventory"), query);
        std::optional<QCoro::Task<QJsonValue>> summary;
        if (page == 1) summary.emplace(Api::instance().get(QStringLiteral("/inventory/summary"), summaryQuery));
        const QJsonValue answer = co_await std::move(list);
        QJsonValue summaryAnswer;
        if (summary) summaryAnswer = co_await std::move(*summary);
        // The guard is tested first because _seq is a member and may be read only while the tab
        // exists.
        if (!guard || seq != _seq) co_return;
        // Tested before anything is changed: an answer of the wrong shape goes to the handler
        // below as an error, and the rows, page and summary stay as they were.
        if (!answer.isObject() || (page == 1 && !summaryAnswer.isObject()))
            throw ApiException(0, QStringLiteral("not a stock list"));
        const QList<QJsonObject> got = objectsOf(answer.toObject().value(QStringLiteral("data")));
        if (page == 1) {
            _model->setRows(got);
            _summary = summaryAnswer.toObject();
            _held.keep(query, answer);
        } else {
            _model->append(got);
        }
        _page = page;
        // A full page means there may be more. Of 45 rows, page 1 brings 30 and keeps this true,
        // page 2 brings 15 and ends the paging. Of exactly 60, an empty third page ends it.
        _hasMore = got.size() >= pageSize;
        _error.clear();
    } catch (const ApiException& e) {
        // A failed wait skips the check in the try block, so it is repeated before any member is
        // written.
        if (!guard || seq != _seq) co_return;
        // _page and _hasMore keep their values, so a page that failed is asked for again when the
        // list next scrolls near its end.
        _error = _err(e);
    }
    _busy = false;
    // Only a first page answers a pull. Without a pull running the call changes nothing.
    if (page == 1) _list->pullDone();
    refresh();
}

QCoro::Task<> StockTab::open(int row) {
    if (row < 0 || row >= rows().size()) co_return;
    // A save syncs and reloads the list through the stock notice, also when this tab is gone.
    auto sheet = openAdjustSheet(this, rows().at(row), AdjustMode::add);
    co_await std::move(sheet);
}

void StockTab::refresh() {
    _lowChip->setSelected(_lowStock);
    // The summary stays hidden until a first page has brought one; a later failure leaves the last
    // one in view.
    _summaryRow->setVisible(_summary.has_value());
    if (_summary) {
        _units->setText(kestrova::tr("total_units") + QStringLiteral(": ") +
                        formatQty(asNum(_summary->value(QStringLiteral("totalUnits")))));
        _value->setText(formatMoney(asNum(_summary->value(QStringLiteral("totalValueRetail"))), Session::instance().currency()));
    }
    _list->showState(_busy, _error, kestrova::tr("not_found"));
}

} // namespace kestrova
