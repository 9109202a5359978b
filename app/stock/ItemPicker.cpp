/*
 * Lets the user search the local catalog in a modal and hands the picked item to a waiting
 * coroutine. Typed text goes through setQuery to _rebuild, which filters the Store's items into
 * the model that the list shows. A click or activation goes to choose, which closes the
 * surrounding route with the item in a QVariant; pickItem awaits that value and unpacks it.
 */
#include "stock/ItemPicker.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace kestrova {

namespace {

constexpr int _rowHeight = 48;
// Shared by model and delegate: the model answers this role only when prices are switched on, and
// an empty answer makes the delegate give the title the full width.
constexpr int _priceRole = Qt::UserRole + 1;

// One row: the item's title on the sheet's surface, a hover layer under the pointer.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const auto& colors = theme().colors;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
            p->fillRect(option.rect, colors.hoverLayer);
        const TextStyle& style = theme().text.bodyLarge;
        p->setFont(style.font());
        p->setPen(colors.text);
        QRect text = option.rect.adjusted(16, 0, -16, 0);
        const QString price = index.data(_priceRole).toString();
        if (!price.isEmpty()) {
            const int priceWidth = QFontMetrics(p->font()).horizontalAdvance(price);
            p->drawText(text, Qt::AlignVCenter | Qt::AlignTrailing, price);
            // The price takes its room first and the title is cut to the rest: in a row 500 wide
            // the text area is 468, and a price 60 wide leaves the title 468 - 60 - 16 = 392.
            text.setRight(text.right() - priceWidth - 16);
        }
        const QString title = QFontMetrics(p->font()).elidedText(index.data(Qt::DisplayRole).toString(),
                                                                 Qt::ElideRight, text.width());
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeading, title);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, _rowHeight}; }
};

} // namespace

// The limit counts matches, not items looked at, and is checked before an item is added, so a
// limit of 0 gives an empty list. A blank query matches every item. Only the query is lower-cased
// here (" Rose " becomes "rose"), so matching regardless of case depends on _haystack() being
// lower case.
QList<Item> pickableItems(const QString& query, int limit, bool includeServices,
                          const QSet<QString>& excludeProductIds) {
    const QString q = query.trimmed().toLower();
    QList<Item> out;
    for (const Item& item : Store::instance().items()) {
        if (out.size() >= limit) break;
        if (item.isService && !includeServices) continue;
        if (excludeProductIds.contains(item.productId)) continue;
        if (!q.isEmpty() && !item._haystack().contains(q)) continue;
        out << item;
    }
    return out;
}

void ItemPickerModel::setItems(QList<Item> items) {
    beginResetModel();
    _items = std::move(items);
    endResetModel();
}

int ItemPickerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant ItemPickerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _items.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return _items.at(index.row()).title();
    if (role == _priceRole && _showPrices)
        return formatMoney(_items.at(index.row()).price, Session::instance().currency());
    return {};
}

ItemPicker::ItemPicker(ItemPickerOptions options, QWidget* parent)
    : QWidget(parent), _options(options), _search(new ui::TextField), _list(new QListView),
      _model(new ItemPickerModel(this)) {
    _model->setShowPrices(options.showPrices);
    setObjectName(QStringLiteral("itemPicker"));
    _search->setObjectName(QStringLiteral("itemPickerSearch"));
    _search->setHint(kestrova::tr("search"));
    _search->setPrefixIcon(ui::icons::search);
    connect(_search, &ui::TextField::textChanged, this, [this](const QString& text) { setQuery(text); });

    _list->setObjectName(QStringLiteral("itemPickerList"));
    _list->setModel(_model);
    _list->setItemDelegate(new RowDelegate(_list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    // Holds because RowDelegate gives every row the same height; rows of differing heights would
    // need this off.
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
    column->setContentsMargins(16, 8, 56, 8); // clear of the dialog's close button
    column->setSpacing(8);
    column->addWidget(_search);
    column->addWidget(_list, 1);
    _rebuild();
}

void ItemPicker::setQuery(const QString& text) {
    if (text == _query) return;
    // Stored before the field is set: when the field reports the new text back through
    // textChanged, the nested call finds it equal and returns, so the list is rebuilt once.
    _query = text;
    if (_search->text() != text) _search->setText(text);
    _rebuild();
}

void ItemPicker::_rebuild() {
    _model->setItems(pickableItems(_query, maxRows, _options.includeServices, _options.excludeProductIds));
    // The old scroll position belonged to the previous rows; a new result starts at its best-known
    // place, the top.
    _list->verticalScrollBar()->setValue(0);
}

void ItemPicker::choose(int row) {
    if (row < 0 || row >= _model->items().size()) return;
    // The variant holds its own copy of the item, so the result does not depend on the model or
    // the picker after the sheet closes.
    const QVariant chosen = QVariant::fromValue(_model->items().at(row));
    if (ui::Route* route = ui::Route::of(this)) route->close(chosen);
}

QSize ItemPicker::sizeHint() const {
    // 70 % of the window's height, whatever the list holds.
    const QWidget* top = window();
    const int height = top && top != this ? int(top->height() * 0.7) : 560;
    return {560, height};
}

void ItemPicker::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Measured on show, when the picker sits in its final window: 1,000 pixels high gives 700.
    // Equal minimum and maximum keep the sheet from changing height as the search shortens the
    // list.
    const int height = sizeHint().height();
    setMinimumHeight(height);
    setMaximumHeight(height);
    // Focused at once, so that typing starts the search; unless the caller keeps the focus away
    // (the keyboard stays down until the field is tapped): then the sheet holds it, also when the
    // page below hands its focus on as the sheet covers it.
    if (!_options.focusSearch) {
        QTimer::singleShot(0, this, [this] {
            const QWidget* focused = QApplication::focusWidget();
            // Takes the focus when nobody has it, when the search field or its inner editor has
            // it, or when it lies outside the picker. Focus elsewhere inside, such as on the list,
            // is left alone.
            if (!focused || focused == _search || _search->isAncestorOf(focused) || !isAncestorOf(focused))
                setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    // Runs after the current event; with the field as context, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, _search, [search = _search] {
        if (search->lineEdit()) search->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<std::optional<Item>> pickItem(QWidget* context, ItemPickerOptions options) {
    QCoro::Task<QVariant> modal =
        showAdaptiveModal([options]() -> QWidget* { return new ItemPicker(options); }, context, true, true);
    const QVariant result = co_await std::move(modal);
    // Closing without a choice yields a value that holds no Item, which becomes nullopt here.
    if (!result.canConvert<Item>() || !result.isValid()) co_return std::nullopt;
    std::optional<Item> chosen = result.value<Item>();
    co_return chosen;
}

} // namespace kestrova
