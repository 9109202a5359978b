/*
 * Builds one category form in two layouts and runs the writes behind it. The constructor copies
 * the row into members and creates the widgets both layouts share, then the card or the page
 * builder places them; the choices write back to the members, which a save reads. A save creates
 * or changes the category first and uploads a new category's photo after it, because the upload's
 * path needs the id; an existing category's photo goes out as soon as it is picked. The writes are
 * coroutines that check after an await whether the editor still exists, and one flag keeps save
 * and delete from overlapping.
 */
#include "catalog/settings/CategoriesEditor.h"

#include "catalog/CatalogWrites.h"
#include "catalog/settings/Categories.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/kit/PhotoStrip.h"
#include "shell/kit/Settings.h"
#include "ui/FlowLayout.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

QString _editedId(const QJsonObject& row) { return idText(row.value(QStringLiteral("id"))); }

// Null and absent both become no value. A string is kept as it is, even an empty one, and another
// type such as the number 7 goes through idText, so ids compare as text whatever type the row
// held.
std::optional<QString> _optText(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    return v.isString() ? v.toString() : idText(v);
}

// The way back from _optText for a change: no value becomes an explicit null, so the key stays in
// the body instead of being dropped.
QJsonValue _orNull(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// A 24-pixel colour square with corners of 6 pixels.
class Swatch : public QWidget {
public:
    // The colour is fixed for the swatch's life; another choice gets a new swatch through
    // _colourEntry.
    explicit Swatch(QColor color) : _color(std::move(color)) { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QColor _color;
};

// One entry of the colour choice: the swatch, 12 pixels and the palette text; the default entry
// has no swatch.
QWidget* _colourEntry(const QString& colour) {
    auto* row = new QWidget;
    // The row and its children let mouse events through, so a click lands on the field or menu
    // entry that holds the row rather than on the swatch or text.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);
    if (!colour.isEmpty()) box->addWidget(new Swatch(categoryColor(colour, theme().colors.text)));
    box->addWidget(new ui::ElidedLabel(colour.isEmpty() ? kestrova::tr("colour_default") : colour), 1);
    return row;
}

// The side card's colour choice: a field showing the chosen entry that opens a menu of the
// default entry and the ten palette colours. A colour outside the palette shows the default entry
// and stays as it is until the user picks another.
class ColourDropdown : public ui::FieldFrame {
public:
    // Keeps no colour of its own: `get` and `set` reach the editor's value, so the field and the
    // save work on the same one. sync() runs at the end because it needs the box and calls `get`,
    // which must already be usable here.
    ColourDropdown(std::function<std::optional<QString>()> get, std::function<void(std::optional<QString>)> set)
        : _get(std::move(get)), _set(std::move(set)) {
        setObjectName("categoryColour");
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSuffixIcon(ui::icons::arrowDropDown);
        _holder = new QWidget;
        _box = new QHBoxLayout(_holder);
        _box->setContentsMargins(0, 0, 0, 0);
        setInput(_holder);
        // Clears any focus proxy, so keyboard focus stays on this frame, which has the strong
        // focus policy, and not on the plain holder widget.
        setFocusProxy(nullptr);
        sync();
    }

    // The entry shown: the colour when the palette holds it, else the default one.
    QString shown() const {
        // An empty text stands for the default entry, both here and among the menu's values. The
        // stored colour is only read, so one outside the palette survives being shown.
        const std::optional<QString> c = _get();
        return c && categoryPalette().contains(*c) ? *c : QString();
    }

    // Rebuilds the shown entry from the current colour. A layout item does not own its widget, so
    // both have to be deleted; deleting the item alone would leave the old row visible under the
    // new one.
    void sync() {
        while (QLayoutItem* item = _box->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        _box->addWidget(_colourEntry(shown()));
    }

    void open() { spawn(_choose(), "colour choice"); }

protected:
    // Even without a colour the field shows the default entry, so it counts as filled in every
    // state.
    bool isFilled() const override { return true; }
    void onBoxClicked() override { open(); }

private:
    // Opens the menu and waits for the pick. The empty text placed before the palette becomes the
    // default entry, and `set` turns it back into no value.
    QCoro::Task<> _choose() {
        ui::Guard guard(this);
        QList<ui::MenuEntry> entries;
        QStringList values{QString()};
        values << categoryPalette();
        for (const QString& v : values) {
            ui::MenuEntry e;
            e.value = v;
            e.text = v.isEmpty() ? kestrova::tr("colour_default") : v;
            // Captures a copy of the text, since the view is built after the loop variable is
            // gone.
            e.view = [v]() -> QWidget* { return _colourEntry(v); };
            entries.append(e);
        }
        const ui::RelativeRect at = ui::menuPositionBelow(this, width(), 4);
        auto menu = ui::showMenu(this, at, width(), std::move(entries));
        const QVariant chosen = co_await std::move(menu);
        // A dismissed menu answers an invalid variant, while the default entry answers a valid but
        // empty text. Testing only for emptiness would make a dismissal clear the colour.
        if (!guard || !chosen.isValid()) co_return;
        const QString c = chosen.toString();
        _set(c.isEmpty() ? std::nullopt : std::optional<QString>(c));
        sync();
    }

    std::function<std::optional<QString>()> _get;
    std::function<void(std::optional<QString>)> _set;
    QWidget* _holder;
    QHBoxLayout* _box;
};

// A palette colour of the page form: a 34-pixel circle, ringed with 3 pixels of the main text
// colour while it is the chosen one.
class ColourDot : public QAbstractButton {
public:
    explicit ColourDot(const QString& colour) : _colour(colour) {
        // The object name drops the leading "#": the colour #AABBCC gives categoryColour_AABBCC.
        setObjectName(QStringLiteral("categoryColour_") + colour.mid(1));
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(colour);
        // A checkable button toggles itself on a click, before the clicked signal. The handler in
        // _colourWrap then sets every dot from the editor's colour, so pressing the chosen dot
        // again does not take its ring away.
        setCheckable(true);
    }
    const QString& colour() const { return _colour; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(categoryColor(_colour, theme().colors.text));
        p.drawEllipse(QRectF(rect()));
        if (isChecked()) {
            QPen ring(theme().colors.text, 3);
            p.setPen(ring);
            p.setBrush(Qt::NoBrush);
            // A pen is centred on its outline, so the ellipse is inset by half of the 3 pixels.
            // The outline is then 31 pixels across and the ring's outer edge meets the full 34
            // without being clipped.
            p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    QString _colour;
};

// A field label of the side card: weight 500, 16 pixels above and 8 below.
QWidget* _label(const QString& text) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 16, 0, 8);
    box->addWidget(new ui::Label(text, theme().text.bodyMedium.withWeight(500)));
    return holder;
}

} // namespace

// Order matters here: the members take the row's values and the shared widgets exist before
// _sideCard or _page runs, because both place those widgets and read those values. A new category
// starts from an empty row. The embedded fields get no label of their own, as the card puts a
// caption above each.
CategoryEditScreen::CategoryEditScreen(std::optional<QJsonObject> category, bool embedded,
                                       std::function<void(bool)> onSaved, QList<QJsonObject> categories,
                                       QWidget* parent)
    : QWidget(parent), _category(std::move(category)), _embedded(embedded), _onSaved(std::move(onSaved)),
      _categories(std::move(categories)) {
    setObjectName("categoryEditor");
    const QJsonObject row = _category.value_or(QJsonObject());
    _name = new ui::TextField(_embedded ? QString() : kestrova::tr("name"));
    _name->setObjectName("categoryNameField");
    _name->setText(row.value(QStringLiteral("name")).toString());
    _desc = new ui::TextField(_embedded ? QString() : kestrova::tr("description"));
    _desc->setObjectName("categoryDescription");
    _desc->setMultiLine(2, 2);
    _desc->setText(row.value(QStringLiteral("description")).toString());
    _parent = _optText(row.value(QStringLiteral("parentId")));
    // Only an explicit false hides the category; a row with null or without the key counts as
    // shown, as does a new category.
    _storefront = row.value(QStringLiteral("showOnStorefront")) != QJsonValue(false);
    _color = _optText(row.value(QStringLiteral("color")));
    _image = _optText(row.value(QStringLiteral("imageUrl")));

    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("categorySave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] {
        // The check stops a second click from starting another save, which for a new category
        // could create it twice.
        if (!_saving) spawn(_save(), "category save");
    });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_embedded ? _sideCard() : _page());
}

// Only roots are offered, so a parent picked here is never itself a child. With A (no parent) and
// B (under A), editing B offers A, and editing A offers just "no parent", as A may not be its own
// parent. An empty `self` means a new category and leaves out no root.
QList<std::pair<QVariant, QString>> CategoryEditScreen::parentChoices(const QList<QJsonObject>& categories,
                                                                       const QString& self) {
    QList<std::pair<QVariant, QString>> out{{QString(), kestrova::tr("no_parent")}};
    for (const QJsonObject& r : categories) {
        const QJsonValue p = r.value(QStringLiteral("parentId"));
        if (!(p.isNull() || p.isUndefined())) continue;
        const QString id = _editedId(r);
        if (!self.isEmpty() && id == self) continue;
        out.append({id, r.value(QStringLiteral("name")).toString()});
    }
    return out;
}

// The dropdown uses an empty text for "no parent", and the handler turns it back into no value. A
// stored parent that is not among the choices shows as "no parent", but _parent keeps its id until
// the user picks something, and a save sends that id.
QWidget* CategoryEditScreen::_parentField(const QString& label) {
    auto* field = new ui::DropdownField(label);
    field->setObjectName("categoryParent");
    const auto choices = parentChoices(_categories, _category ? _editedId(*_category) : QString());
    field->setItems(choices);
    QVariant shown = QString();
    for (const auto& [value, text] : choices)
        if (_parent && value.toString() == *_parent) shown = value;
    // Set before the signal is connected, so showing the first value cannot overwrite _parent.
    field->setValue(shown);
    connect(field, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString id = v.toString();
        _parent = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    return field;
}

QWidget* CategoryEditScreen::_photoStrip() {
    _strip = new PhotoStrip(PhotoStripOptions{});
    _strip->setObjectName("categoryPhotos");
    // _strip has to be assigned first: _syncStrip does nothing while it is null, and the strip
    // would keep its empty options.
    _syncStrip();
    return _strip;
}

// Builds the strip's options afresh from the members, so it has to run after each change of
// _image, _pending or _queuedPhoto. A new category only ever fills _pending; an existing one uses
// _image and _queuedPhoto.
void CategoryEditScreen::_syncStrip() {
    if (!_strip) return;
    PhotoStripOptions o;
    if (_image) o.urls << *_image;
    for (const auto& [bytes, name] : _pending)
        o.pending << bytes;
    if (!_queuedPhoto.isEmpty()) o.pending << _queuedPhoto;
    o.maxPhotos = 1;
    o.thumbs = false;
    o.removable = false;
    o.size = 84;
    o.onAdd = [this](QByteArray bytes, QString fileName) { spawn(_photo(bytes, fileName), "category photo"); };
    // Only a photo not uploaded yet can be dropped; the one waiting in the offline queue cannot.
    if (_queuedPhoto.isEmpty())
        o.onRemovePending = [this](int index) {
            if (index >= 0 && index < _pending.size()) _pending.removeAt(index);
            // Put off until after the frame because _syncStrip replaces the strip's options, this
            // running callback among them.
            ui::afterFrame(this, [this] { _syncStrip(); });
        };
    _strip->setOptions(o);
}

QWidget* CategoryEditScreen::_sideCard() {
    auto* menu = new ui::IconButton(ui::icons::moreVert);
    menu->setObjectName("categoryMenu");
    connect(menu, &QAbstractButton::clicked, this, [this, menu] {
        // The coroutine takes the editor and the button as parameters, which are copied into its
        // frame. Captures would live in the temporary lambda, which is destroyed once the call has
        // returned at the first suspension, while the menu is still open.
        spawn([](CategoryEditScreen* self, QWidget* anchor) -> QCoro::Task<> {
            ui::Guard guard(self);
            ui::MenuEntry entry;
            entry.value = QStringLiteral("delete");
            entry.text = kestrova::tr("delete");
            entry.view = []() -> QWidget* {
                auto* l = new ui::ElidedLabel(kestrova::tr("delete"));
                l->setObjectName("categoryMenuDelete");
                l->setColor(theme().colors.error);
                return l;
            };
            const int width = 200;
            const ui::RelativeRect at = ui::menuPositionBelow(anchor, width);
            auto shown = ui::showMenu(anchor, at, width, {entry});
            const QVariant chosen = co_await std::move(shown);
            // The guard is tested before `self` is used, since the card may have been replaced
            // while the menu was open. A dismissed menu gives an empty text, which does not match.
            if (guard && chosen.toString() == QStringLiteral("delete")) co_await self->_delete();
        }(this, menu), "category menu");
    });
    SettingsCardOptions o;
    o.title = kestrova::tr(isNew() ? "new_category" : "v3_edit_category");
    o.trailing = isNew() ? nullptr : menu;
    // A new category has nothing to delete, so the button is destroyed before anything takes it as
    // a child, and _deleteButton stays null.
    if (isNew()) delete menu;
    else
        _deleteButton = menu;

    // Both callbacks work on _color directly, so no step is needed at save time to collect the
    // choice. The captured editor outlives the dropdown, which is placed inside it.
    auto* colour = new ColourDropdown([this] { return _color; }, [this](std::optional<QString> c) { _color = c; });
    auto* storefront = _storefrontRow();
    auto* card = new SettingsCard(o, {_label(kestrova::tr("category")), _name, _label(kestrova::tr("parent_category")),
                                      _parentField({}), _label(kestrova::tr("colour")), colour,
                                      _label(kestrova::tr("description")), _desc, _label(kestrova::tr("v3_photo")),
                                      _photoStrip(), _divider(32), storefront, ui::gap(24), _saveButton});
    card->setObjectName("categorySideCard");
    return card;
}

QWidget* CategoryEditScreen::_divider(int height) {
    auto* holder = new QWidget;
    holder->setFixedHeight(height);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below keep the line in the middle of the fixed height.
    box->addStretch(1);
    box->addWidget(new ui::Divider);
    box->addStretch(1);
    return holder;
}

SwitchRow* CategoryEditScreen::_storefrontRow() {
    // The callback needs the row, which exists only once its constructor has returned. It
    // therefore captures a shared slot that is filled afterwards, and the null check covers a call
    // made before that. The slot does not own the row.
    auto self = std::make_shared<SwitchRow*>(nullptr);
    auto* row = new SwitchRow(kestrova::tr("show_on_storefront"), _storefront, [this, self](bool on) {
        _storefront = on;
        if (*self) (*self)->setValue(on);
    });
    *self = row;
    row->setObjectName("categoryStorefront");
    return row;
}

// The full-page layout. Unlike the side card it offers delete as a button in the app bar and the
// colours as dots, and its fields carry their own labels. The title is the stored name and does
// not follow what is typed.
QWidget* CategoryEditScreen::_page() {
    auto* scaffold = new ui::Scaffold;
    const QString title = isNew() ? kestrova::tr("new_category") : _category->value(QStringLiteral("name")).toString();
    QList<QWidget*> actions;
    if (!isNew()) {
        auto* del = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        del->setObjectName("categoryDelete");
        connect(del, &QAbstractButton::clicked, this, [this] { spawn(_delete(), "category delete"); });
        _deleteButton = del;
        actions << del;
    }
    scaffold->setAppBar(new ui::AppBar(title, actions));

    auto* list = new ui::ScrollColumn;
    list->setContentMargins(16, 16, 16, 16);
    list->setSpacing(0);
    list->addWidget(_photoStrip());
    list->addWidget(ui::gap(12));
    list->addWidget(_name);
    list->addWidget(ui::gap(12));
    list->addWidget(_desc);
    list->addWidget(ui::gap(12));
    list->addWidget(_parentField(kestrova::tr("parent_category")));
    list->addWidget(_storefrontRow());
    auto* colourLabel = new QWidget;
    auto* lb = new QVBoxLayout(colourLabel);
    lb->setContentsMargins(0, 8, 0, 8);
    lb->addWidget(new ui::Label(kestrova::tr("colour"), theme().text.bodyMedium.withWeight(700)));
    list->addWidget(colourLabel);
    list->addWidget(_colourWrap());
    list->addWidget(ui::gap(20));
    list->addWidget(_saveButton);
    // The stretch takes the height left over, so the form stays at the top of a tall page.
    list->column()->addStretch(1);
    scaffold->setBody(list);
    return scaffold;
}

// Shows the chip for no colour and one dot per palette colour. A click only changes _color and
// then calls _colourChanged, which sets every button from it, so at most one is marked.
QWidget* CategoryEditScreen::_colourWrap() {
    auto* wrap = new QWidget;
    wrap->setObjectName("categoryColours");
    auto* flow = new ui::FlowLayout(wrap, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* none = new ui::Chip(kestrova::tr("colour_default"));
    none->setObjectName("categoryColourDefault");
    none->setSelectable(true);
    flow->addWidget(none);
    QList<ColourDot*> dots;
    for (const QString& c : categoryPalette()) {
        auto* dot = new ColourDot(c);
        flow->addWidget(dot);
        dots << dot;
    }
    // A stored colour outside the palette marks neither the chip nor a dot: the chip needs no
    // value and each dot needs an exact match. The colour stays until the user picks another. The
    // captured buttons are children of the wrap, which lives inside this editor.
    _colourChanged = [this, none, dots] {
        none->setSelected(!_color.has_value());
        for (ColourDot* d : dots)
            d->setChecked(_color && *_color == d->colour());
    };
    connect(none, &QAbstractButton::clicked, this, [this] {
        _color.reset();
        _colourChanged();
    });
    for (ColourDot* d : dots)
        connect(d, &QAbstractButton::clicked, this, [this, d] {
            _color = d->colour();
            _colourChanged();
        });
    // Marks the starting colour, since nothing has been clicked yet.
    _colourChanged();
    return wrap;
}

// Runs in steps: check the name, copy what is needed, create or change the category, upload the
// photo, tell the listeners, then report. A failed step skips the later writes, but a category
// write that was accepted is still announced.
QCoro::Task<> CategoryEditScreen::_save() {
    const QString name = _name->text().trimmed();
    // The name was trimmed first, so one of spaces only is refused as well. This comes before
    // _saving is set, so there is nothing to undo.
    if (name.isEmpty()) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    ui::Guard guard(this);
    // Taken while the editor surely exists; later it is the place for a message when the editor is
    // gone, and it turns null if the window goes too.
    QPointer<QWidget> window = this->window();
    _saving = true;
    // The page or card stays while its writes run; a side card replaced meanwhile still has its
    // save reach the tree, which reloads when it hears of it.
    ui::Hold hold(_saveButton, {_deleteButton});
    // Everything the sequence needs is taken here: the editor may be gone after any await, and
    // the writes it started (the photo's upload too) still go out.
    const QString desc = _desc->text().trimmed();
    // Three cases follow. A new category without a created id is posted, then its photo uploaded.
    // A new one whose earlier save got the id 7 is changed at /categories/7 and its photo uploaded
    // again. An existing one is only changed, because its photos go out through _photo.
    const bool creating = isNew() && _createdId.isEmpty();
    const bool uploads = isNew();
    const QString knownId = isNew() ? _createdId : _editedId(*_category);
    const QList<std::pair<QByteArray, QString>> photos = _pending;
    Writes& writes = Writes::instance();
    bool changed = false;
    bool queued = false;
    std::optional<WriteOutcome> failed;
    QString id = knownId;
    if (creating) {
        // An empty description, colour or parent is left out when creating. The change further
        // down sends null for each of them instead, so that an emptied value is part of the
        // change.
        QJsonObject body;
        body.insert("name", name);
        body.insert("slug", nameToSlug(name));
        if (!desc.isEmpty()) body.insert("description", desc);
        body.insert("showOnStorefront", _storefront);
        if (_color) body.insert("color", *_color);
        if (_parent) body.insert("parentId", *_parent);
        // The record is asked for because the new id is read from it; the upload's path and any
        // later retry depend on that id.
        auto post = writes.send(WriteIntent::post(QStringLiteral("/categories"), body, Expect::Record));
        const WriteOutcome out = co_await std::move(post);
        if (out.accepted()) {
            changed = true;
            queued = out.queued();
            id = idText(out.record.toObject().value(QStringLiteral("id")));
            // Kept before the upload: should it fail, a further save changes this category and
            // uploads again instead of creating a second one.
            if (guard) _createdId = id;
        } else {
            failed = out;
        }
    } else {
        QJsonObject body;
        body.insert("name", name);
        // A change sends the slug too, so renaming a category also renames its slug.
        body.insert("slug", nameToSlug(name));
        body.insert("description", desc.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(desc));
        body.insert("parentId", _orNull(_parent));
        body.insert("showOnStorefront", _storefront);
        body.insert("color", _orNull(_color));
        auto patch = writes.send(WriteIntent::patch(QStringLiteral("/categories/") + pathSegment(id), body));
        const WriteOutcome out = co_await std::move(patch);
        if (out.accepted()) {
            changed = true;
            queued = out.queued();
        } else {
            failed = out;
        }
    }
    if (uploads && !failed)
        for (const auto& [bytes, fileName] : photos) {
            auto upload = writes.send(WriteIntent::upload(QStringLiteral("/categories/") + pathSegment(id) +
                                                              QStringLiteral("/image"),
                                                          bytes, fileName));
            const WriteOutcome out = co_await std::move(upload);
            if (!out.accepted()) {
                // The first failure ends the loop and decides the message. Its picture stays in
                // _pending, so the next save sends it again.
                failed = out;
                break;
            }
            // Once one write has been queued the whole save counts as queued: a category accepted
            // at once with its photo queued still reports "write_queued".
            queued = queued || out.queued();
            // Uploaded: a retry after a later failure does not send it again (a photo picked
            // meanwhile stays).
            if (guard && !_pending.isEmpty() && _pending.first().first == bytes) _pending.removeFirst();
        }
    // A category created before a failed upload exists on the service: the tree shows it.
    if (changed) CatalogEvents::instance().notifyChanged(QStringLiteral("categories"));
    if (failed) {
        if (!guard) co_return;
        // The form stays open after a failure, so the buttons and the flag are released before the
        // message and the user can try again.
        hold.end();
        _saving = false;
        // A name already taken is recognised by the wording of the service's message. If that
        // wording differs, the general text of catalogWriteText is shown instead.
        const QString text = failed->refused() && failed->message.contains(QStringLiteral("already exists"))
                                 ? kestrova::tr("category_exists")
                                 : catalogWriteText(*failed);
        toast(this, text, true);
        co_return;
    }
    const QString done = kestrova::tr(queued ? QStringLiteral("write_queued") : QStringLiteral("saved"));
    if (!guard) {
        if (window) toast(window, done);
        co_return;
    }
    hold.end();
    if (_embedded) {
        _saving = false;
        toast(this, done);
        // Called last in this branch, as the owner may replace this editor in response; no member
        // is used after it.
        if (_onSaved) _onSaved(false);
    } else if (ui::Route* route = ui::Route::of(this)) {
        // The message goes to the window because the page closes right after it. _saving stays
        // true here, so a click while the page is closing starts no second save.
        if (queued && window) toast(window, done);
        route->close(true);
    }
}

QCoro::Task<> CategoryEditScreen::_delete() {
    if (isNew() || _saving) co_return;
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    auto ask = ui::showConfirm(this, kestrova::tr("delete_category_q"), QString(), kestrova::tr("cancel"),
                               kestrova::tr("delete"));
    const bool yes = co_await std::move(ask);
    // _saving is tested again because a save may have started while the question was open, and the
    // guard because the editor may have closed meanwhile.
    if (!guard || !yes || _saving) co_return;
    _saving = true;
    ui::Hold hold(_deleteButton, {_saveButton});
    auto del =
        catalogWrite(WriteIntent::remove(QStringLiteral("/categories/") + pathSegment(_editedId(*_category))),
                     QStringLiteral("categories"));
    const WriteOutcome out = co_await std::move(del);
    // Shown on the window and before the guard check, so a queued delete is reported even when the
    // editor is gone.
    if (out.queued() && window) toast(window, out.text());
    if (!guard) co_return;
    hold.end();
    _saving = false;
    if (!out.accepted()) {
        toast(this, catalogWriteText(out), true);
        co_return;
    }
    if (_embedded) {
        // The flag and the hold are already released, and the callback comes last because the
        // owner may drop this editor in it.
        if (_onSaved) _onSaved(true);
    } else if (ui::Route* route = ui::Route::of(this)) {
        route->close(true);
    }
}

// Called by the strip for each picked picture. isNew() looks at the row given at construction, so
// after a save that created the category but failed to upload, a new pick still waits for the next
// save.
QCoro::Task<> CategoryEditScreen::_photo(QByteArray bytes, QString fileName) {
    if (isNew()) {
        // Sent with the save; a second pick replaces the first.
        _pending.clear();
        _pending.append({bytes, fileName});
        _syncStrip();
        co_return;
    }
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    // The upload goes on when the editor closes; only what the strip shows waits for it.
    auto upload = Writes::instance().send(WriteIntent::upload(
        QStringLiteral("/categories/") + pathSegment(_editedId(*_category)) + QStringLiteral("/image"), bytes,
        fileName));
    const WriteOutcome out = co_await std::move(upload);
    if (!guard) {
        // No strip is left to show it: the window says how the upload ended.
        if (window)
            toast(window,
                  out.done()     ? kestrova::tr(QStringLiteral("st_photo_uploaded"))
                  : out.queued() ? kestrova::tr(QStringLiteral("st_photo_queued"))
                                 : catalogWriteText(out),
                  !out.accepted());
        co_return;
    }
    // After a failure neither _image nor _queuedPhoto has changed, so the strip goes on showing
    // what it showed before the pick.
    if (!out.accepted()) {
        toast(this, catalogWriteText(out), true);
        co_return;
    }
    const QJsonValue url = out.record.toObject().value(QStringLiteral("imageUrl"));
    if (out.done() && url.isString() && !url.toString().isEmpty()) {
        // The time in milliseconds makes the address differ from the earlier one even when the
        // service answers with the same path, so a cached old picture is not shown. For example,
        // a.png at time 1000 becomes a.png?v=1000.
        _image =
            url.toString() + QStringLiteral("?v=") + QString::number(QDateTime::currentMSecsSinceEpoch());
        // An earlier pick may still be standing in from the queue; the uploaded picture takes its
        // place, and _syncStrip allows removing pending pictures again.
        _queuedPhoto.clear();
    } else {
        // Waiting in the offline queue: the picked picture stands in until the queue is sent.
        _queuedPhoto = bytes;
    }
    _syncStrip();
}

} // namespace kestrova
