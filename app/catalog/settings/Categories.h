#pragma once

// The categories tab of the catalog settings: the shop's categories as a tree with the number of
// products in each, search and folding, and the category editor beside the tree from 900 pixels
// of width (a page of its own below that). Also the rules that other screens share: the slug of
// a name, the tree order and the colours of the editor's palette.

#include "core/ApiException.h"
#include "core/Item.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class KeyedSlot;
class ScrollColumn;
} // namespace ui

class Panel;
class SettingsColumns;
class ToolbarSearch;

// The text shown for a failed call of the catalog settings: the service's message when it
// answered, "need_online" without an answer.
QString catalogError(const ApiException& error);

// The slug of a category name: lower case, the Russian letters in Latin letters, every run of
// other characters one "-", none at the ends; "category" when nothing is left.
QString nameToSlug(const QString& name);

// The colours the editor offers, in order.
const QStringList& categoryPalette();

// How a category's colour text is shown: "#" and six hex digits as that colour; another text grey
// (#9E9E9E); no colour at all (null or absent) as `none`.
QColor categoryColor(const QJsonValue& color, const QColor& none);

// One row of the tree: a category and its depth (0 for a root).
struct CategoryEntry {
    QJsonObject row;
    int depth = 0;
};

// Every root followed by its subtree, parents before children, siblings in the order given. A
// row whose parent is not among the rows is a root; rows whose parent chain never reaches a root
// (a loop) are left out.
QList<CategoryEntry> categoryTree(const QList<QJsonObject>& rows);

// Distinct products per category name among the sellable items.
QHash<QString, int> categoryProductCounts(const QList<Item>& items);

// The entries of `tree` that show: with an empty search, all but those inside a folded subtree;
// with a search, exactly those whose name holds it (any case), whatever is folded.
QList<CategoryEntry> visibleCategories(const QList<CategoryEntry>& tree, const QList<QJsonObject>& rows,
                                       const QString& query, const QSet<QString>& collapsed);

class CategoriesTab : public QWidget {
public:
    explicit CategoriesTab(QWidget* parent = nullptr);

    static constexpr int wideWidth = 900;
    static constexpr int editorWidth = 480;

    const QList<QJsonObject>& categories() const { return _categories; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _loadError; }
    const std::optional<QString>& selectedId() const { return _selectedId; }
    bool isWide() const { return _wide; }
    QCoro::Task<> reload() { return _load(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _push(std::optional<QJsonObject> category);
    void _arrange();
    void _refresh();
    void _fillRows();
    void _syncEditor();
    void _selectFirst();
    void _onSaved(bool deleted);
    void _tapRow(const QJsonObject& row);
    void _tapAdd();

    QList<QJsonObject> _categories;
    bool _loading = true;
    std::optional<QString> _loadError;
    QString _query;
    std::optional<QString> _selectedId; // empty text: the editor of a new category
    int _revision = 0;
    QSet<QString> _collapsed;
    bool _wide = false;
    bool _bodyWide = false;
    bool _withEditor = false;

    Panel* _panel = nullptr;
    ToolbarSearch* _search = nullptr;
    QVBoxLayout* _rows = nullptr;
    QWidget* _rowsBox = nullptr;
    ui::KeyedSlot* _editor = nullptr;
    QPointer<QWidget> _body;
};

} // namespace kestrova
