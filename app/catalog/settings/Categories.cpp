/*
 * Turns the flat category records into a tree and shows it as a table with folding, search and
 * product counts. On a wide tab an editor stands beside the table; on a narrow one it opens as a
 * page of its own. Records flow from `_load` into `_categories`, through `categoryTree` and
 * `visibleCategories`, into the rows that `_fillRows` builds. `_selectedId` steers the editor: no
 * value means nothing is selected, an empty text means a new category, anything else is the id of
 * a row. Saves and deletions come back as `CatalogEvents` notices that start another load.
 */
#include "catalog/settings/Categories.h"

#include "catalog/CatalogWrites.h"

#include "catalog/settings/CategoriesEditor.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Settings.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QResizeEvent>

namespace kestrova {

namespace {

// Indentation per level, equal to the width of the fold slot in `_nameCell`: the slot of a child
// at depth 1 starts at 32, just where its parent's icon starts.
constexpr int _indent = 32;

QString _categoryId(const QJsonObject& row) { return idText(row.value(QStringLiteral("id"))); }
QString _rowName(const QJsonObject& row) { return row.value(QStringLiteral("name")).toString(); }

// The parent key of a row: its "parentId" as text, empty for none (a root).
QString _parentOf(const QJsonObject& row) {
    const QJsonValue p = row.value(QStringLiteral("parentId"));
    if (p.isNull() || p.isUndefined()) return {};
    return idText(p);
}

// The first cell of a tree row: indentation, the fold toggle, the category's icon in its colour,
// the name, the mark of a category hidden from the storefront and that of one whose creation or
// change waits in the offline queue.
QWidget* _nameCell(const QJsonObject& row, int depth, bool hasChildren, bool folded, std::function<void()> onFold) {
    const QString id = _categoryId(row);
    auto* cell = new QWidget;
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(depth * _indent, 0, 0, 0);
    line->setSpacing(0);
    // The slot is added even when there is no toggle to put in it, so the icons of leaves and
    // parents at one depth line up.
    auto* slot = new QWidget;
    slot->setFixedWidth(32);
    auto* slotBox = new QHBoxLayout(slot);
    slotBox->setContentsMargins(0, 0, 0, 0);
    if (hasChildren) {
        auto* fold = new ui::IconButton(folded ? ui::icons::chevronRight : ui::icons::expandMore);
        fold->setObjectName(QStringLiteral("categoryFold_") + id);
        fold->setIconSize(20);
        fold->setButtonSize(28);
        fold->setPadded(false);
        fold->setColor(theme().colors.textSecondary);
        QObject::connect(fold, &QAbstractButton::clicked, fold, [onFold] { onFold(); });
        slotBox->addWidget(fold, 0, Qt::AlignLeading | Qt::AlignVCenter);
    }
    line->addWidget(slot);
    const QColor color = categoryColor(row.value(QStringLiteral("color")), theme().colors.text);
    line->addWidget(new ui::Icon(ui::icons::category, 22, color));
    line->addSpacing(12);
    auto* name = new ui::ElidedLabel(_rowName(row), theme().text.bodyLarge.withWeight(depth == 0 ? 600 : 400));
    name->setObjectName(QStringLiteral("categoryName_") + id);
    line->addWidget(name, 1);
    // Compared with an explicit false: a record without the field is not marked as hidden, which
    // `toBool()` would have made it.
    if (row.value(QStringLiteral("showOnStorefront")) == QJsonValue(false)) {
        line->addSpacing(8);
        auto* hidden = new ui::Icon(ui::icons::visibilityOff, 16, theme().colors.textSecondary);
        hidden->setObjectName(QStringLiteral("categoryHidden_") + id);
        line->addWidget(hidden);
    }
    if (row.value(QStringLiteral("_queued")).toBool()) {
        line->addSpacing(8);
        auto* queued = new ui::Label(kestrova::tr("queued"), theme().text.bodySmall);
        queued->setObjectName(QStringLiteral("categoryQueued_") + id);
        queued->setColor(theme().colors.textSecondary);
        line->addWidget(queued);
    }
    return cell;
}

} // namespace

QString catalogError(const ApiException& error) { return _err(error); }

// Works in two passes: Cyrillic letters are first spelled in Latin, then everything outside a-z
// and 0-9 becomes a gap. "Чай & Кофе!" is spelled "chay & kofe!" and ends as "chay-kofe".
QString nameToSlug(const QString& name) {
    static const QHash<QChar, QString> latin = [] {
        const char16_t* letters = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
        // Paired with `letters` by position, 33 entries each, so a change to one needs the same
        // change in the other. The hard and soft signs map to an empty text and vanish without
        // leaving a gap: "Соль" gives "sol".
        const char* spelled[] = {"a", "b", "v", "g", "d", "e", "yo", "zh", "z", "i", "y",
                                 "k", "l", "m", "n", "o", "p", "r", "s", "t", "u", "f",
                                 "h", "ts", "ch", "sh", "sch", "", "y", "", "e", "yu", "ya"};
        QHash<QChar, QString> map;
        for (int i = 0; i < 33; ++i)
            map.insert(QChar(letters[i]), QString::fromLatin1(spelled[i]));
        return map;
    }();
    QString spelled;
    for (const QChar ch : name.toLower()) {
        const auto it = latin.constFind(ch);
        // Characters outside the table pass through unchanged; the second pass decides whether to
        // keep them.
        spelled += it != latin.cend() ? *it : QString(ch);
    }
    QString slug;
    bool gap = false;
    for (const QChar ch : spelled) {
        const char16_t c = ch.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            // The hyphen is written only when another kept character follows, so a run of other
            // characters gives a single hyphen and none stands at the start or the end.
            if (gap && !slug.isEmpty()) slug += u'-';
            gap = false;
            slug += ch;
        } else {
            gap = true;
        }
    }
    // A name with no usable character, such as "!!!" or an empty one, still gets a slug that is
    // not empty.
    return slug.isEmpty() ? QStringLiteral("category") : slug;
}

const QStringList& categoryPalette() {
    // Built on the first call and kept for the life of the program.
    static const QStringList palette = [] {
        QStringList names;
        for (const QColor& c : catalogColors().categoryPalette)
            names << c.name(); // "#rrggbb", as the service stores it
        return names;
    }();
    return palette;
}

// Null or missing gives `none`, a value that cannot be read gives the grey, and the rest is parsed
// as hex: "#ff8800" is cut to "ff8800" and becomes red 255, green 136, blue 0.
QColor categoryColor(const QJsonValue& color, const QColor& none) {
    if (color.isNull() || color.isUndefined()) return none;
    const QColor& grey = shopDataColors().unreadable;
    const QString text = color.toString();
    // Seven characters are the sign and six digits. A value that is not a string reads as an empty
    // text and ends here too.
    if (text.size() < 7) return grey;
    bool ok = false;
    const uint rgb = text.mid(1, 6).toUInt(&ok, 16);
    if (!ok) return grey;
    return QColor::fromRgb(QRgb(rgb)); // opaque: the alpha of a QRgb is ignored here
}

// Groups the rows by parent, then walks the groups depth first, keeping the given order among
// siblings. With row 1 at the root, row 2 under 1 and row 3 under an absent 9, the groups are ""
// with 1 and 3, and "1" with 2; the result is 1 at depth 0, 2 at depth 1, 3 at depth 0.
QList<CategoryEntry> categoryTree(const QList<QJsonObject>& rows) {
    QSet<QString> ids;
    for (const QJsonObject& r : rows)
        ids.insert(_categoryId(r));
    QHash<QString, QList<QJsonObject>> groups; // parent key → children in the given order
    for (const QJsonObject& r : rows) {
        const QString parent = _parentOf(r);
        // A row whose parent is not among the rows is put with the roots; under its own key no
        // walk would reach it.
        groups[parent.isEmpty() || !ids.contains(parent) ? QString() : parent].append(r);
    }
    QList<CategoryEntry> out;
    // Iterative depth-first walk, so that a deep tree cannot exhaust the stack. A row reached
    // twice (ids repeated by the service) is listed once.
    QSet<QString> listed;
    struct Frame {
        // Points into `groups`, which must therefore stay unchanged while the walk runs.
        const QList<QJsonObject>* group;
        int next;
        int depth;
    };
    QList<Frame> stack;
    const auto root = groups.constFind(QString());
    if (root != groups.cend()) stack.append({&*root, 0, 0});
    while (!stack.isEmpty()) {
        Frame& f = stack.last();
        if (f.next >= f.group->size()) {
            stack.removeLast();
            continue;
        }
        const QJsonObject row = f.group->at(f.next++);
        // `row` and `depth` are copied out because appending to `stack` below may move its frames;
        // `f` must not be used after that.
        const int depth = f.depth;
        const QString id = _categoryId(row);
        out.append({row, depth});
        if (listed.contains(id)) continue;
        listed.insert(id);
        const auto children = groups.constFind(id);
        // The empty key holds the roots, so a row without an id must not look up its children, or
        // it would get the whole root group beneath it.
        if (!id.isEmpty() && children != groups.cend()) stack.append({&*children, 0, depth + 1});
    }
    return out;
}

// Counts distinct products, not items: three items in "Tea" with product ids 7, 7 and 8 give 2.
// The keys are the category texts that the items carry, which `_fillRows` matches with the rows'
// names. Items with a null category are left out.
QHash<QString, int> categoryProductCounts(const QList<Item>& items) {
    QHash<QString, QSet<QString>> products;
    for (const Item& item : items)
        if (!item.category.isNull()) products[item.category].insert(item.productId);
    QHash<QString, int> counts;
    for (auto it = products.cbegin(); it != products.cend(); ++it)
        counts.insert(it.key(), int(it.value().size()));
    return counts;
}

// Expects `tree` in the depth-first order of `categoryTree`, where the descendants of a row follow
// it directly. A search ignores folding and keeps just the rows whose own name matches, without
// their ancestors, at their depth in the tree.
QList<CategoryEntry> visibleCategories(const QList<CategoryEntry>& tree, const QList<QJsonObject>& rows,
                                       const QString& query, const QSet<QString>& collapsed) {
    const QString search = query.trimmed().toLower();
    QSet<QString> parents;
    for (const QJsonObject& r : rows) {
        const QString p = _parentOf(r);
        if (!p.isEmpty()) parents.insert(p);
    }
    QList<CategoryEntry> out;
    // Depth of the folded row whose descendants are being skipped. With depths 0, 1, 2, 1, 0 and
    // the first row folded, the next three are deeper than 0 and skipped; the last is not, so it
    // is shown and ends the skipping.
    std::optional<int> anchorDepth;
    for (const CategoryEntry& e : tree) {
        if (anchorDepth && e.depth > *anchorDepth) continue;
        if (!search.isEmpty() && !_rowName(e.row).toLower().contains(search)) {
            anchorDepth.reset();
            continue;
        }
        const QString id = _categoryId(e.row);
        if (parents.contains(id) && collapsed.contains(id) && search.isEmpty()) anchorDepth = e.depth;
        else anchorDepth.reset();
        out.append(e);
    }
    return out;
}

CategoriesTab::CategoriesTab(QWidget* parent) : QWidget(parent) {
    setObjectName("categoriesTab");
    _panel = new Panel(nullptr, QMargins(16, 16, 16, 16));
    _panel->setObjectName("categoriesPanel");
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* add = toolbarPrimary(kestrova::tr("category"), [this] { _tapAdd(); });
    add->setObjectName("categoryAdd");
    row->addWidget(add);
    // Typing refills the rows alone; the selection and the editor are left as they are.
    _search = new ToolbarSearch(kestrova::tr("v3_search_category"), [this](const QString& text) {
        _query = text;
        _fillRows();
    });
    _search->setObjectName("categorySearch");
    row->addWidget(_search, 1);
    col->addWidget(header);
    _rowsBox = new QWidget;
    _rows = new QVBoxLayout(_rowsBox);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    col->addWidget(_rowsBox);
    _panel->setChild(content);

    // Made once, without a place in a layout; `_arrange` decides where it and the panel go.
    _editor = new ui::KeyedSlot;
    _editor->setObjectName("categoryEditorSlot");
    _editor->setFixedWidth(editorWidth);

    // The layout has to exist before `_arrange` runs, because that adds the body through
    // `layout()`.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    _arrange();
    _fillRows();
    spawn(_load(), "categories");
    // A save or deletion reloads the tree, also when its editor was closed or replaced meanwhile.
    connect(&CatalogEvents::instance(), &CatalogEvents::changed, this, [this](const QString& kind) {
        if (kind == QStringLiteral("categories")) spawn(_load(), "categories");
    });
}

void CategoriesTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool wide = e->size().width() >= wideWidth;
    // Resizing matters only when the width crosses `wideWidth`; without this check each step of a
    // drag would rebuild the rows.
    if (wide == _wide) return;
    _wide = wide;
    _refresh();
}

void CategoriesTab::_arrange() {
    const bool withEditor = _wide && _selectedId.has_value();
    // Nothing is rebuilt while both the width class and the presence of the editor are the same as
    // in the current body.
    if (_body && _bodyWide == _wide && withEditor == _withEditor) return;
    _withEditor = withEditor;
    _bodyWide = _wide;
    // The panel and the editor outlive a change of arrangement, so what the user typed stays.
    _panel->hide();
    _panel->setParent(this);
    _editor->hide();
    _editor->setParent(this);
    // Both widgets are children of the tab by now; had they stayed inside the old body, deleting
    // it would delete them too.
    if (_body) delete _body;
    if (_wide) {
        QList<QWidget*> right;
        if (_withEditor) right << _editor;
        _body = new SettingsColumns({_panel}, right, editorWidth);
    } else {
        auto* list = new ui::ScrollColumn;
        list->addWidget(_panel);
        list->column()->addStretch(1);
        list->setOnRefresh([this]() -> QCoro::Task<> { return _load(); });
        _body = list;
    }
    _body->setObjectName(_wide ? "categoriesWide" : "categoriesNarrow");
    layout()->addWidget(_body);
    // `setParent` leaves a widget hidden, so the panel has to be shown again after its move.
    _panel->show();
    _editor->setVisible(_withEditor);
}

// The order matters: the selection decides whether there is an editor, `_arrange` records that in
// `_withEditor`, the rows highlight the selection, and `_syncEditor` relies on both.
void CategoriesTab::_refresh() {
    _selectFirst();
    _arrange();
    _fillRows();
    _syncEditor();
}

void CategoriesTab::_selectFirst() {
    // An empty text counts as a selection here, so the form of a new category is not replaced by
    // the first row.
    if (!_wide || _selectedId || _categories.isEmpty()) return;
    const QList<CategoryEntry> tree = categoryTree(_categories);
    if (!tree.isEmpty()) _selectedId = _categoryId(tree.first().row);
}

void CategoriesTab::_fillRows() {
    ui::discardAll(_rows);
    const QList<CategoryEntry> tree = categoryTree(_categories);
    // Tests the whole tree, not the search result: a search without a match leaves the table head
    // with no rows below it. The load error likewise appears only while there are no categories at
    // all.
    if (tree.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName("categoriesEmpty");
        auto* box = new QVBoxLayout(empty);
        box->setContentsMargins(24, 24, 24, 24);
        if (_loading) {
            box->addWidget(new ui::Spinner, 0, Qt::AlignCenter);
        } else {
            auto* text = new ui::Label(_loadError ? *_loadError : kestrova::tr("no_categories"));
            text->setObjectName("categoriesMessage");
            text->setAlignment(Qt::AlignHCenter);
            text->setColor(theme().colors.textSecondary);
            box->addWidget(text);
        }
        _rows->addWidget(empty);
        return;
    }
    const QList<Col> cols{{kestrova::tr("category"), 6, false}, {kestrova::tr("v3_products_count"), 2, true}};
    _rows->addWidget(new TableHead(cols));
    const QHash<QString, int> counts = categoryProductCounts(Store::instance().items());
    QSet<QString> parents;
    for (const QJsonObject& r : _categories) {
        const QString p = _parentOf(r);
        if (!p.isEmpty()) parents.insert(p);
    }
    for (const CategoryEntry& e : visibleCategories(tree, _categories, _query, _collapsed)) {
        const QString id = _categoryId(e.row);
        const bool folded = _collapsed.contains(id);
        QWidget* name = _nameCell(e.row, e.depth, parents.contains(id), folded, [this, id] {
            if (_collapsed.contains(id)) _collapsed.remove(id);
            else _collapsed.insert(id);
            // Put off because refilling discards the rows, including the toggle whose click is
            // still being handled.
            ui::afterFrame(this, [this] { _fillRows(); });
        });
        // Looked up by name, as the items carry no category id here; a name without products gives
        // 0, and categories of the same name show the same number.
        auto* count = new ui::Label(QString::number(counts.value(_rowName(e.row))),
                                    theme().text.bodyLarge.withWeight(500).withColor(theme().colors.text));
        count->setAlignment(Qt::AlignTrailing);
        count->setObjectName(QStringLiteral("categoryCount_") + id);
        // Copied for the tap handler, since the loop's entry does not outlive this pass.
        const QJsonObject row = e.row;
        auto* tile = new TableRowTile(cols, {name, count}, [this, row] { _tapRow(row); },
                                      _wide && _selectedId == id);
        tile->setObjectName(QStringLiteral("categoryRow_") + id);
        _rows->addWidget(tile);
    }
}

void CategoriesTab::_syncEditor() {
    if (!_withEditor || !_selectedId) return;
    const QString selected = *_selectedId;
    // The key joins id and revision, such as "12/3", or "/3" for a new category. A reload alone
    // leaves it unchanged, while a save raises the revision and so asks for a fresh editor of the
    // same category.
    _editor->show(selected + QStringLiteral("/") + QString::number(_revision), [this, selected]() -> QWidget* {
        std::optional<QJsonObject> row;
        // With an empty selection `row` stays without a value, which opens the editor for a new
        // category.
        if (!selected.isEmpty())
            for (const QJsonObject& r : _categories)
                if (_categoryId(r) == selected) row = r;
        return new CategoryEditScreen(row, true, [this](bool deleted) { _onSaved(deleted); }, _categories);
    });
}

void CategoriesTab::_onSaved(bool deleted) {
    // A deleted category can no longer be edited, and a new one has no id known here, so both drop
    // the selection and leave `_refresh` to choose. After a change to an existing category the
    // selection stays.
    if (deleted || (_selectedId && _selectedId->isEmpty())) _selectedId.reset();
    // Raised before `_refresh`, which builds the editor's key from it.
    ++_revision;
    _refresh();
}

void CategoriesTab::_tapRow(const QJsonObject& row) {
    if (_wide) {
        _selectedId = _categoryId(row);
        _refresh();
    } else {
        spawn(_push(row), "category page");
    }
}

void CategoriesTab::_tapAdd() {
    if (_wide) {
        // An empty text, not an absent value: this is what marks a new category, and
        // `_selectFirst` and `_load` leave it alone.
        _selectedId = QString();
        _refresh();
    } else {
        spawn(_push(std::nullopt), "category page");
    }
}

QCoro::Task<> CategoriesTab::_push(std::optional<QJsonObject> category) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    // A copy, so that the page is built from the list as it was at the tap even if a reload
    // replaces `_categories`.
    const QList<QJsonObject> rows = _categories;
    auto pushed = nav->push(new ui::AppRoute(
        [category, rows]() -> QWidget* { return new CategoryEditScreen(category, false, {}, rows); }, 640));
    // A save or a deletion on the page reloads the tree by its notice.
    co_await std::move(pushed);
}

QCoro::Task<> CategoriesTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = Api::instance().all(QStringLiteral("/categories"));
        const QJsonArray answer = co_await std::move(request);
        if (!guard) co_return;
        QList<QJsonObject> rows;
        for (const QJsonValue& v : answer)
            rows.append(v.toObject());
        _categories = rows;
        _loadError.reset();
        // An empty selection is a new category being typed in; no loaded row could match it, so
        // the search below would throw it away. A selected id that is still in the answer is kept
        // as well.
        if (!(_selectedId && _selectedId->isEmpty())) {
            bool found = false;
            for (const QJsonObject& r : rows)
                found = found || (_selectedId && _categoryId(r) == *_selectedId);
            if (!found) {
                if (rows.isEmpty()) _selectedId.reset();
                else _selectedId = _categoryId(rows.first());
            }
        }
    } catch (const ApiException& e) {
        if (!guard) co_return;
        // `_categories` and the selection keep their values after a failure, so a table already on
        // screen stays usable.
        _loadError = catalogError(e);
    }
    _loading = false;
    _refresh();
}

} // namespace kestrova
