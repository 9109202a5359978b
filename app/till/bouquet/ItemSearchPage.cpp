/*
 * Lets the user search the catalog's goods and hands one chosen item back to the caller. Each edit
 * of the field runs _update, which asks suggestions for the matches, keeps them in _shown and
 * copies their texts into the list's model. A row number of the list is therefore also an index
 * into _shown, and the two have to be replaced together. A click goes through _choose, which first
 * passes the item to the callback and then closes the route with true. pick wraps the whole
 * exchange in a coroutine, which tells a choice from going back by that closing value.
 */
#include "till/bouquet/ItemSearchPage.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "till/catalog/TillSearch.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringMatcher>
#include <QStyledItemDelegate>

#include <memory>

namespace kestrova {

namespace {

constexpr int _barHeight = 56;
constexpr int _searchRowHeight = 64;
constexpr int _subtitleRole = Qt::UserRole + 1;

// Holds finished texts instead of items: the two lists run in parallel, one entry per row.
// Subtitles are built in setRows, so a change of currency, location or stock shows only after the
// next _update.
class SuggestionModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(const QList<Item>& items) {
        // The lists may change only between the begin and end calls, since the view drops what it
        // knew of the old rows there.
        beginResetModel();
        _titles.clear();
        _subtitles.clear();
        for (const Item& item : items) {
            _titles.append(item.title());
            _subtitles.append(ItemSearchPage::subtitleOf(item));
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_titles.size()); }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || i.row() >= _titles.size()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return _titles[i.row()];
        if (role == _subtitleRole) return _subtitles[i.row()];
        return {};
    }

private:
    QStringList _titles, _subtitles;
};

// A suggestion. Box model: 64 high, [16][title 16 px 500 / subtitle 14 px][16], the two lines
// centred together, a 1-pixel divider at the bottom; the hover layer under the pointer.
class SuggestionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ThemeColors& c = theme().colors;
        const QRectF r(o.rect);
        p->save();
        if (o.state & QStyle::State_MouseOver) p->fillRect(r, c.hoverLayer);
        p->fillRect(QRectF(r.left() + 16, r.bottom(), r.width() - 16, 1), c.border);
        const QRectF text = r.adjusted(16, 0, -16, 0);
        // The 22 and 18 pixel lines are centred as one block of 40: in a 64-pixel row the title
        // starts at 12 and the subtitle at 34.
        const qreal top = r.top() + (r.height() - 22 - 18) / 2;
        const TextStyle title{16, 22, 500, c.text, {}};
        const TextStyle sub{14, 18, 400, c.textSecondary, {}};
        p->setFont(title.font());
        p->setPen(title.color);
        p->drawText(QRectF(text.left(), top, text.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(p->font()).elidedText(i.data().toString(), Qt::ElideRight, text.width()));
        p->setFont(sub.font());
        p->setPen(sub.color);
        p->drawText(QRectF(text.left(), top + 22, text.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(p->font()).elidedText(i.data(_subtitleRole).toString(), Qt::ElideRight, text.width()));
        p->restore();
    }
    // The same size for every row, as setUniformItemSizes on the list requires.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(200, _searchRowHeight); }
};

// The bar above the list: white, 56 high, a 1-pixel line at its bottom.
class ItemSearchBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
        p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors.border);
    }
};

} // namespace

ItemSearchPage::ItemSearchPage(std::function<void(const Item&)> onChosen, QWidget* parent)
    : QWidget(parent), _onChosen(std::move(onChosen)) {
    setObjectName(QStringLiteral("itemSearchPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Box model of the bar: [4][back 48][4][field][clear 48][4].
    auto* bar = new ItemSearchBar(this);
    bar->setFixedHeight(_barHeight);
    auto* row = new QHBoxLayout(bar);
    // The bottom margin of 1 keeps the buttons and the field off the line that ItemSearchBar
    // paints there.
    row->setContentsMargins(4, 0, 4, 1);
    row->setSpacing(4);
    auto* back = new ui::IconButton(ui::icons::arrowBack, QString(), bar);
    back->setObjectName(QStringLiteral("itemSearchBack"));
    QObject::connect(back, &QAbstractButton::clicked, this, [this] {
        // Closes without a value, which pick reads as no choice.
        if (auto* route = ui::Route::of(this)) route->close();
    });
    row->addWidget(back);
    _edit = new QLineEdit(bar);
    _edit->setObjectName(QStringLiteral("itemSearchEdit"));
    _edit->setFrame(false);
    _edit->setPlaceholderText(kestrova::tr("search"));
    _edit->setFont(theme().text.bodyLarge.font());
    QPalette editPal = _edit->palette();
    editPal.setColor(QPalette::Base, theme().colors.surface);
    editPal.setColor(QPalette::Text, theme().colors.text);
    editPal.setColor(QPalette::PlaceholderText, theme().colors.textSecondary);
    _edit->setPalette(editPal);
    row->addWidget(_edit, 1);
    _clear = new ui::IconButton(ui::icons::close, kestrova::tr("clear"), bar);
    _clear->setObjectName(QStringLiteral("itemSearchClear"));
    QObject::connect(_clear, &QAbstractButton::clicked, this, [this] {
        // Clearing emits textChanged, so _update brings back the unfiltered list and hides this
        // button; the focus then has to return to the field for typing to go on.
        _edit->clear();
        _edit->setFocus(Qt::OtherFocusReason);
    });
    row->addWidget(_clear);
    column->addWidget(bar);

    _list = new QListView(this);
    _list->setObjectName(QStringLiteral("itemSearchList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without focus of its own the list leaves the caret in the search field while the user
    // clicks.
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setMouseTracking(true);
    _list->setUniformItemSizes(true);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->verticalScrollBar()->setSingleStep(24);
    _list->viewport()->setCursor(Qt::PointingHandCursor);
    // A view owns neither its model nor its delegate, so the list is made their parent to have
    // them deleted with it.
    _list->setModel(new SuggestionModel(_list));
    _list->setItemDelegate(new SuggestionDelegate(_list));
    QObject::connect(_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) _choose(i.row());
    });
    column->addWidget(_list, 1);

    // Enter keeps the suggestions for the query as the results.
    QObject::connect(_edit, &QLineEdit::textChanged, this, [this] { _update(); });
    // Has to come after the model and the clear button exist, because _update uses both; it fills
    // the page for the empty query before anything is typed.
    _update();
}

QCoro::Task<std::optional<Item>> ItemSearchPage::pick(QWidget* context) {
    ui::Navigator* nav = ui::Navigator::of(context);
    if (!nav) co_return std::nullopt;
    // The slot is shared by this coroutine and the page's callback, so it stays valid whichever of
    // them ends first.
    auto chosen = std::make_shared<std::optional<Item>>();
    ui::Builder page = [chosen] { return new ItemSearchPage([chosen](const Item& item) { *chosen = item; }); };
    auto pushed = nav->push(new ui::AppRoute(std::move(page)));
    const QVariant closedWith = co_await std::move(pushed);
    std::optional<Item> result;
    // Only _choose closes with true, and by then the callback has filled the slot; any other way
    // out leaves the result empty.
    if (closedWith.toBool()) result = *chosen;
    co_return result;
}

QList<Item> ItemSearchPage::suggestions(const QString& query) {
    const QString q = tillsearch::normalizedQuery(query);
    // Matching is case-sensitive because normalizedQuery has already lower-cased the query; it
    // relies on the item's search text being lower-case too.
    const QStringMatcher matcher(q, Qt::CaseSensitive);
    QList<Item> out;
    for (const Item& item : Store::instance().items()) {
        if (item.isService) continue;
        if (!q.isEmpty() && matcher.indexIn(item._haystack()) < 0) continue;
        out.append(item);
        // Stops the scan at the cap: with 250 goods and an empty query, the first 100 in store
        // order are returned and the rest are not visited.
        if (out.size() >= maxSuggestions) break;
    }
    return out;
}

QString ItemSearchPage::subtitleOf(const Item& item) {
    const Session& s = Session::instance();
    // Without a working location, or when the item has no entry for it, the quantity reads 0
    // rather than being left out.
    const double stock = s.locationId().isEmpty() ? 0 : item.stock.value(s.locationId(), 0);
    return formatMoney(item.price, s.currency()) + QStringLiteral(" · ") + kestrova::tr("stock") +
           QStringLiteral(": ") + formatQty(stock);
}

void ItemSearchPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _edit->setFocus(Qt::OtherFocusReason);
}

void ItemSearchPage::_update() {
    // _shown is set first and the model filled from it, so a clicked row finds its item. The cast
    // holds because the constructor installs a SuggestionModel and nothing here replaces it.
    _shown = suggestions(_edit->text());
    static_cast<SuggestionModel*>(_list->model())->setRows(_shown);
    _clear->setVisible(!_edit->text().isEmpty());
}

void ItemSearchPage::_choose(int row) {
    if (row < 0 || row >= _shown.size()) return;
    // A copy, so the item stays valid even if the callback leads to _shown being refilled. The
    // callback must run before the close, since closing is what lets pick go on and read the slot.
    const Item item = _shown[row];
    if (_onChosen) _onChosen(item);
    if (auto* route = ui::Route::of(this)) route->close(true);
}

} // namespace kestrova
