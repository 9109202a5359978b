#pragma once

// The editor of one category: name, parent, colour, description, one photo and storefront
// visibility. Beside the tree (embedded) it is a settings card that reports saves and deletes to
// the tab; as a page of its own it closes with true after either.

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace kestrova {

class PhotoStrip;
class SwitchRow;

namespace ui {
class Button;
class DropdownField;
class TextField;
} // namespace ui

class CategoryEditScreen : public QWidget {
public:
    // `category`: the row to edit; none creates a category. `onSaved` (the side editor's only):
    // false after a save, true after a delete. `categories`: every row the tab holds, for the
    // parent choice.
    CategoryEditScreen(std::optional<QJsonObject> category, bool embedded, std::function<void(bool)> onSaved,
                       QList<QJsonObject> categories, QWidget* parent = nullptr);

    bool isNew() const { return !_category.has_value(); }
    bool isSaving() const { return _saving; }
    // The id of the category this editor created whose photo could not be uploaded yet: a further
    // save changes that category and uploads, instead of creating another one.
    const QString& createdId() const { return _createdId; }
    const std::optional<QString>& parent() const { return _parent; }
    const std::optional<QString>& colour() const { return _color; }
    const std::optional<QString>& image() const { return _image; }
    int pendingCount() const { return int(_pending.size()); }

    // The parent choice: "no parent" (no value) and the roots among `categories` but `self`.
    static QList<std::pair<QVariant, QString>> parentChoices(const QList<QJsonObject>& categories,
                                                             const QString& self);

private:
    QWidget* _sideCard();
    QWidget* _page();
    QWidget* _photoStrip();
    QWidget* _parentField(const QString& label);
    QWidget* _colourDropdown();
    QWidget* _colourWrap();
    QWidget* _divider(int height);
    SwitchRow* _storefrontRow();
    void _syncStrip();
    QCoro::Task<> _save();
    QCoro::Task<> _delete();
    QCoro::Task<> _photo(QByteArray bytes, QString fileName);

    std::optional<QJsonObject> _category;
    bool _embedded;
    std::function<void(bool)> _onSaved;
    QList<QJsonObject> _categories;

    ui::TextField* _name = nullptr;
    ui::TextField* _desc = nullptr;
    std::optional<QString> _parent;
    bool _storefront = true;
    std::optional<QString> _color;
    std::optional<QString> _image;
    QList<std::pair<QByteArray, QString>> _pending; // at most one: the photo of a new category
    QByteArray _queuedPhoto; // an existing category's photo waiting in the offline queue
    QString _createdId;
    bool _saving = false;

    PhotoStrip* _strip = nullptr;
    ui::Button* _saveButton = nullptr;
    QPointer<QWidget> _deleteButton; // the side card's menu or the page's bin; none for a new one
    std::function<void()> _colourChanged;
};

} // namespace kestrova
