/*
 * Lets a user search the till's items and pick one. pickStem opens a StemPicker in a modal and
 * waits; a change of the query runs _rebuild, which filters the store's items through stemRows and
 * gives copies to StemRowsModel, and StemRowDelegate paints the rows from the model's roles.
 * choose hands the item to the callback first and then closes the route with true, and pickStem
 * relies on that order. compositeProductIds stands apart from this path and reads the catalog from
 * disk; its result fits the set of excluded products.
 */
#include "bouquets/StemPicker.h"

#include "core/Disk.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace kestrova {

namespace {

constexpr int _stemRowHeight = 64;

// One row as a list tile draws it: the title over the subtitle at the start, the quantity mark
// at the end, a hover layer under the pointer.
class StemRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const auto& colors = theme().colors;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
            p->fillRect(option.rect, colors.hoverLayer);
        QRect text = option.rect.adjusted(16, 8, -24, -8);
        const QString mark = index.data(StemRowsModel::markRole).toString();
        // The mark is drawn first because its width narrows the texts: a mark 20 wide takes 36
        // from them, 16 of it as a gap.
        if (!mark.isEmpty()) {
            const TextStyle markStyle = theme().text.bodyLarge.withWeight(700);
            p->setFont(markStyle.font());
            p->setPen(colors.accent);
            const int w = QFontMetrics(p->font()).horizontalAdvance(mark);
            p->drawText(text, Qt::AlignVCenter | Qt::AlignTrailing, mark);
            text.setRight(text.right() - w - 16);
        }
        const TextStyle& titleStyle = theme().text.bodyMedium.withWeight(500);
        const TextStyle& subStyle = theme().text.bodySmall;
        // With rows of 64 the text area is 48 high and half is 24: the title sits at the bottom of
        // the upper 24, the subtitle at the top of the lower part after a gap of 2.
        const int half = text.height() / 2;
        p->setFont(titleStyle.font());
        p->setPen(colors.text);
        const QRect titleBox(text.left(), text.top(), text.width(), half);
        p->drawText(titleBox, Qt::AlignBottom | Qt::AlignLeading,
                    QFontMetrics(p->font()).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       titleBox.width()));
        p->setFont(subStyle.font());
        p->setPen(colors.textSecondary);
        const QRect subBox(text.left(), text.top() + half + 2, text.width(), text.height() - half - 2);
        p->drawText(subBox, Qt::AlignTop | Qt::AlignLeading,
                    QFontMetrics(p->font()).elidedText(index.data(StemRowsModel::subtitleRole).toString(),
                                                       Qt::ElideRight, subBox.width()));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The width of 0 is no limit: a vertical QListView widens its rows to the viewport.
        return {0, _stemRowHeight};
    }
};

} // namespace

QList<qsizetype> stemRows(const QList<Item>& items, const QSet<QString>& excludeProductIds,
                          const QString& query, int limit) {
    // The contains() below minds the case, so lower-casing the query works only with a _haystack()
    // in lower case.
    const QString q = query.trimmed().toLower();
    QList<qsizetype> out;
    const bool excluding = !excludeProductIds.isEmpty();
    for (qsizetype i = 0; i < items.size() && out.size() < limit; ++i) {
        const Item& item = items.at(i);
        if (excluding && excludeProductIds.contains(item.productId)) continue;
        if (!q.isEmpty() && !item._haystack().contains(q)) continue;
        out.append(i);
    }
    return out;
}

QString stemSubtitle(const Item& item) {
    const Session& session = Session::instance();
    QString text = formatMoney(item.price, session.currency());
    if (!item.isService) {
        const double stock = session.locationId().isEmpty() ? 0 : item.stockAt(session.locationId());
        text += QStringLiteral(" · ") + kestrova::tr("stock") + QStringLiteral(": ") + formatQty(stock);
    }
    return text;
}

QCoro::Task<QSet<QString>> compositeProductIds() {
    const QJsonValue doc = co_await Disk::read(QStringLiteral("catalog"));
    QSet<QString> ids;
    if (!doc.isObject()) co_return ids;
    // A missing or differently typed "products" becomes an empty array, so the loop is skipped and
    // the set stays empty.
    for (const QJsonValue& v : doc.toObject().value(QStringLiteral("products")).toArray()) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("productType")).toString() != QStringLiteral("composite")) continue;
        const QString id = idText(p.value(QStringLiteral("id")));
        // An empty id in the set would also exclude items whose productId is empty.
        if (!id.isEmpty()) ids.insert(id);
    }
    co_return ids;
}

void StemRowsModel::setRows(QList<Item> rows, QMap<QString, int> quantities) {
    // Both fields change between begin and end, so the view drops its old indexes and never reads
    // new rows with old quantities.
    beginResetModel();
    _rows = std::move(rows);
    _quantities = std::move(quantities);
    endResetModel();
}

int StemRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant StemRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const Item& item = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title();
    case subtitleRole:
        return stemSubtitle(item);
    case markRole: {
        const auto it = _quantities.constFind(item.variantId);
        // The empty string is the sign for no mark, which the delegate tests for; a quantity of 3
        // gives ×3.
        if (it == _quantities.constEnd()) return QString();
        return QString(QChar(0x00D7)) + QString::number(it.value());
    }
    default:
        return {};
    }
}

StemPicker::StemPicker(QSet<QString> excludeProductIds, QMap<QString, int> quantities,
                       std::function<void(const Item&)> onChosen, QWidget* parent)
    : QWidget(parent), _exclude(std::move(excludeProductIds)), _quantities(std::move(quantities)),
      _onChosen(std::move(onChosen)), _search(new ui::TextField), _list(new QListView),
      _model(new StemRowsModel(this)) {
    setObjectName(QStringLiteral("stemPicker"));
    _search->setObjectName(QStringLiteral("stemSearch"));
    _search->setHint(kestrova::tr("fl_pick_stem"));
    _search->setPrefixIcon(ui::icons::search);
    connect(_search, &ui::TextField::textChanged, this, [this](const QString& text) { setQuery(text); });

    _list->setObjectName(QStringLiteral("stemList"));
    _list->setModel(_model);
    _list->setItemDelegate(new StemRowDelegate(_list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    // The view may measure one row for all, which holds because the delegate gives the same height
    // for each.
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = _list->palette();
    pal.setColor(QPalette::Base, theme().colors.surface);
    _list->setPalette(pal);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    _searchRow = new QHBoxLayout;
    _searchRow->setContentsMargins(16, 0, 16, 0);
    _searchRow->addWidget(_search);
    // This also makes the picker the parent of _search, which was created without one.
    column->addLayout(_searchRow);
    column->addWidget(_list, 1);
    _rebuild();
}

void StemPicker::setQuery(const QString& text) {
    if (text == _query) return;
    _query = text;
    // Setting the field's text emits textChanged and so calls setQuery again; _query is already
    // new by then and the first test ends that call.
    if (_search->text() != text) _search->setText(text);
    _rebuild();
}

int StemPicker::rowCount() const {
    return _model->rowCount();
}

const Item& StemPicker::rowItem(int row) const {
    return _model->item(row);
}

void StemPicker::_rebuild() {
    const QList<Item>& items = Store::instance().items();
    QList<Item> rows;
    // The positions are used at once on the same list, with no wait in between in which a sync
    // could replace it.
    for (qsizetype i : stemRows(items, _exclude, _query, maxRows))
        rows.append(items.at(i));
    _model->setRows(std::move(rows), _quantities);
    _list->verticalScrollBar()->setValue(0);
}

void StemPicker::choose(int row) {
    if (row < 0 || row >= _model->rowCount()) return;
    // The callback runs before the close, so the item is already stored when pickStem goes on.
    if (_onChosen) _onChosen(_model->item(row));
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

QSize StemPicker::sizeHint() const {
    // 75 % of the window's height, whatever the list holds.
    const QWidget* top = window();
    // A window 1000 high gives 750; 600 is used while the picker has no window but itself.
    const int height = top && top != this ? int(top->height() * 0.75) : 600;
    return {560, height};
}

void StemPicker::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const int height = sizeHint().height();
    // Equal minimum and maximum fix the height, so the sheet does not shrink when few rows match.
    // It is done on showing because the window is known only once the picker has been placed in
    // it.
    setMinimumHeight(height);
    setMaximumHeight(height);
    // 16 pixels at the sides; in a dialog the end leaves room for its close button.
    _searchRow->setContentsMargins(16, 0, adaptiveModalIsDialog(this) ? 56 : 16, 0);
    // Focused at once, so that typing starts the search.
    QTimer::singleShot(0, _search, [search = _search] {
        // The field is the timer's context object, so this does not run if it has been destroyed
        // before then.
        if (search->lineEdit()) search->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<std::optional<Item>> pickStem(QWidget* context, QSet<QString> excludeProductIds,
                                          QMap<QString, int> quantities) {
    // Shared between the callback and this coroutine, so the item outlives the picker that chose
    // it.
    auto chosen = std::make_shared<std::optional<Item>>();
    QCoro::Task<QVariant> modal = showAdaptiveModal(
        [chosen, exclude = std::move(excludeProductIds), quantities = std::move(quantities)]() -> QWidget* {
            return new StemPicker(exclude, quantities, [chosen](const Item& item) { *chosen = item; });
        },
        context, true, true);
    const QVariant result = co_await std::move(modal);
    // Anything but true counts as closed without a choice.
    if (!result.toBool()) co_return std::nullopt;
    co_return *chosen;
}

} // namespace kestrova
