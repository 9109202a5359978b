// The customer editor's form: its fields top to bottom, the parts that change with the loaded lists
// (sources, tags) and the pending events, and the dialogs its buttons open.
#include "customers/CustomerEditScreen.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/CustomerTheme.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/StoreFields.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "customers/CustomerRecord.h"
#include "customers/CustomerWrites.h"
#include "shell/kit/StoreFieldsForm.h"
#include "stock/StockHelpers.h"
#include "ui/Async.h"
#include "ui/FlowLayout.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>

namespace kestrova {

namespace {

// A label that starts with "!" is shown as written without that mark, and other labels are
// translation keys: "!Telegram" gives the text "Telegram", while "phone" goes through tr. The
// second argument becomes the object name, not visible text.
ui::TextField* _editFormField(const char* label, const char* name, int lines = 1) {
    auto* f = new ui::TextField(label[0] == '!' ? QString::fromUtf8(label + 1) : kestrova::tr(label));
    f->setObjectName(QString::fromLatin1(name));
    if (lines > 1) f->setMultiLine(lines, lines);
    return f;
}

ui::Label* _editFormHeading(const char* key) {
    return new ui::Label(kestrova::tr(key), theme().text.titleSmall.withWeight(700));
}

// A tag's filter chip: a dot of the tag's colour, radius 6, in the avatar's place before the name.
class TagChip : public ui::Chip {
public:
    TagChip(const QString& name, const QColor& dot) : ui::Chip(name), _dot(dot) {
        // The avatar keeps the dot's room; the dot itself is painted over it.
        setAvatar(ui::icons::label, QColor(Qt::transparent));
    }
    QColor dot() const { return _dot; }

protected:
    // The base class paints first, so the dot lands on top of the chip's background and over the
    // transparent avatar.
    void paintEvent(QPaintEvent* e) override {
        ui::Chip::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_dot);
        // The avatar's box: 8 pixels from the start edge, 18 wide.
        const qreal centre = layoutDirection() == Qt::RightToLeft ? width() - 8 - 9 : 8 + 9;
        // The centre lies 17 pixels from the start edge: x is 17 left to right, and 83 in a
        // 100-pixel chip right to left. Radius 6 leaves 3 pixels of the avatar's box free on
        // either side.
        p.drawEllipse(QPointF(centre, height() / 2.0), 6, 6);
    }

private:
    QColor _dot;
};

// Takes the items out until the layout is empty. A widget is hidden at once but deleted only when
// control is back in the event loop, because a rebuild can start from a click on a button inside
// the very row being cleared. Only widgets placed directly in the layout are handled, so rows must
// be added as single widgets.
void _editFormClear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

// Creates the widgets and their connections once and must run before _refresh, which uses the
// pointers set here without checking them. The birthday text, the source entries, the tag chips
// and the event rows are left empty here and filled by the refresh methods.
void CustomerEditScreen::_build() {
    auto* scaffold = new ui::Scaffold;
    scaffold->setAppBar(new ui::AppBar(kestrova::tr(_isNew ? "new_customer" : "edit_customer")));

    auto* column = new ui::ScrollColumn;
    column->setObjectName(QStringLiteral("customerEditColumn"));
    column->setContentMargins(16, 16, 16, 24);
    column->setSpacing(12);

    // While the full record is read, and when it could not be: what the form can and cannot change.
    _recordState = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    _recordState->setObjectName(QStringLiteral("customerEditRecordState"));
    _recordState->setWordWrap(true);
    column->addWidget(_recordState);

    _name = _editFormField("name", "customerEditName");
    _phone = _editFormField("phone", "customerEditPhone");
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _email = _editFormField("email", "customerEditEmail");
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    for (ui::TextField* f : {_name, _phone, _email})
        column->addWidget(f);

    _birthdayButton = new ui::OutlinedButton({});
    _birthdayButton->setObjectName(QStringLiteral("customerEditBirthday"));
    _birthdayButton->setGlyph(ui::icons::calendarToday);
    column->addWidget(_birthdayButton);

    _genderField = new ui::DropdownField(kestrova::tr("gender"));
    _genderField->setObjectName(QStringLiteral("customerEditGender"));
    // "-" carries an empty text: a menu entry without a value could not be chosen.
    _genderField->setItems({{QString(), QStringLiteral("-")},
                            {QStringLiteral("male"), kestrova::tr("gender_men")},
                            {QStringLiteral("female"), kestrova::tr("gender_women")},
                            {QStringLiteral("other"), kestrova::tr("cu_gender_other")}});
    column->addWidget(_genderField);

    _sourceField = new ui::DropdownField(kestrova::tr("cu_source_q"));
    _sourceField->setObjectName(QStringLiteral("customerEditSource"));
    column->addWidget(_sourceField);

    _instagram = _editFormField("!Instagram", "customerEditInstagram");
    _telegram = _editFormField("!Telegram", "customerEditTelegram");
    _address = _editFormField("address", "customerEditAddress", 2);
    _clothing = _editFormField("clothing_size", "customerEditClothing");
    _shoe = _editFormField("shoe_size", "customerEditShoe");
    for (ui::TextField* f : {_instagram, _telegram, _address, _clothing, _shoe})
        column->addWidget(f);

    // The form receives the address of _custom, the same object in which the source field keeps
    // its "source" key, so both edit one set of values.
    _storeFields = StoreFieldsForm::forEntity(QStringLiteral("customer"), &_custom);
    _storeFields->setObjectName(QStringLiteral("customerEditStoreFields"));
    column->addWidget(_storeFields);

    column->addWidget(_editFormHeading("tab_tags"));
    _tagWrap = new QWidget;
    _tagWrap->setObjectName(QStringLiteral("customerEditTags"));
    new ui::FlowLayout(_tagWrap, 8, 4);
    column->addWidget(_tagWrap);

    _discount = _editFormField("personal_discount", "customerEditDiscount");
    _discount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(_discount);
    auto* hint = new ui::Label(kestrova::tr("cu_discount_hint"),
                               theme().text.bodySmall.withColor(theme().colors.textSecondary));
    hint->setObjectName(QStringLiteral("customerEditDiscountHint"));
    column->addWidget(hint);

    _notes = _editFormField("notes", "customerEditNotes", 3);
    column->addWidget(_notes);

    _eventsBox = new QWidget;
    _eventsBox->setObjectName(QStringLiteral("customerEditEvents"));
    auto* events = new QVBoxLayout(_eventsBox);
    events->setContentsMargins(0, 0, 0, 0);
    events->setSpacing(4);
    events->addWidget(_editFormHeading("events"));
    _eventRows = new QVBoxLayout;
    _eventRows->setContentsMargins(0, 0, 0, 0);
    _eventRows->setSpacing(0);
    events->addLayout(_eventRows);
    auto* addEvent = new ui::TextButton(kestrova::tr("cu_new_event"));
    addEvent->setObjectName(QStringLiteral("customerEditAddEvent"));
    addEvent->setGlyph(ui::icons::add);
    events->addWidget(addEvent, 0, Qt::AlignLeading);
    column->addWidget(_eventsBox);
    // Events are gathered in _newEvents only while a customer is being created; for an existing
    // one the whole block, with its add button, stays hidden.
    _eventsBox->setVisible(_isNew);

    // The column already puts 12 pixels between its items, so 8 more make a gap of 20 above the
    // save button.
    column->column()->addSpacing(20 - 12);
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName(QStringLiteral("customerEditSave"));
    column->addWidget(_saveButton);
    column->column()->addStretch(1);

    scaffold->setBody(column);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scaffold);

    connect(_saveButton, &QAbstractButton::clicked, this, [this] { _save(); });
    connect(_birthdayButton, &QAbstractButton::clicked, this, [this] { ui::spawn(_pickBirthday()); });
    connect(addEvent, &QAbstractButton::clicked, this, [this] { ui::spawn(_addEvent()); });
    // The "-" entry carries an empty text, which is kept as no gender at all rather than as an
    // empty value.
    connect(_genderField, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        _gender = v.toString().isEmpty() ? std::nullopt : std::optional<QString>(v.toString());
    });
    // Choosing "-" removes the key instead of storing an empty text. The menu is then rebuilt,
    // because a stored source that is missing from _sources is listed only while it is the chosen
    // one.
    connect(_sourceField, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        if (!v.toString().isEmpty())
            _custom.insert(QStringLiteral("source"), v.toString());
        else
            _custom.remove(QStringLiteral("source"));
        _refreshSources();
    });
}

// Brings the widgets in line with the members after a change. The text fields' contents are not
// written here, so a refresh in the middle of editing keeps what has been typed.
void CustomerEditScreen::_refresh() {
    _birthdayButton->setText(_birthday ? kestrova::tr("birthday") + QStringLiteral(": ") + dayText(*_birthday)
                                       : kestrova::tr("birthday"));
    _genderField->setValue(_gender.value_or(QString()));
    // The size fields are hidden rather than left out, so their pointers stay valid whatever the
    // shop's type is.
    _clothing->setVisible(_clothingSize());
    _shoe->setVisible(_shoeSize());
    _storeFields->setVisible(_storeFields->hasFields());
    _saveButton->setBusy(_saving);
    _refreshSources();
    _refreshTags();
    _refreshEvents();
    _syncEditable();
}

// Applies two separate locks. _reading blocks the plain fields and saving, while fieldsLocked()
// blocks the source, the store's fields and the tags, so the name can be editable while the tags
// are still closed.
void CustomerEditScreen::_syncEditable() {
    const bool ready = !_reading;
    for (QWidget* w :
         std::initializer_list<QWidget*>{_name, _phone, _email, _instagram, _telegram, _address, _notes,
                                         _discount, _clothing, _shoe, _birthdayButton, _genderField})
        w->setEnabled(ready);
    // Saving has its own condition here, so that a refresh during a save does not make the button
    // pressable again.
    _saveButton->setEnabled(ready && !_saving);
    // "customFields" and "tagIds" go whole: only a form that shows the customer's own set may send them.
    for (QWidget* w : std::initializer_list<QWidget*>{_sourceField, _storeFields, _tagWrap})
        w->setEnabled(!fieldsLocked());
    // The loading text wins over a note from the reading; with neither, the label is hidden and
    // takes no room in the column.
    _recordState->setText(_reading ? kestrova::tr("cu_record_loading") : _recordNote.value_or(QString()));
    _recordState->setVisible(_reading || _recordNote.has_value());
}

// Rebuilds the menu from _sources and the stored value. With "Fair" stored and only "Street" in
// the list, the entries are "-", "Fair", "Street"; once "Street" is chosen, "Fair" is gone from
// the next rebuild. A record without a source reads as an empty text and selects "-".
void CustomerEditScreen::_refreshSources() {
    const QString stored = _custom.value(QStringLiteral("source")).toString();
    QList<std::pair<QVariant, QString>> items{{QString(), QStringLiteral("-")}};
    bool known = false;
    for (const QJsonObject& s : std::as_const(_sources))
        known = known || s.value(QStringLiteral("name")).toString() == stored;
    // A source that has been renamed or deleted since stays on the record as it is.
    if (!stored.isEmpty() && !known) items.append({stored, stored});
    for (const QJsonObject& s : std::as_const(_sources)) {
        const QString name = s.value(QStringLiteral("name")).toString();
        items.append({name, name});
    }
    _sourceField->setItems(items);
    // The value is set after the items, so that its entry is already in the menu.
    _sourceField->setValue(stored);
}

// Builds the chips anew from _tags and takes their selection from _tagIds, matching by id and not
// by name. The chip that creates a tag is added last, so it is there even when the shop has no
// tags.
void CustomerEditScreen::_refreshTags() {
    _editFormClear(_tagWrap->layout());
    for (const QJsonObject& tag : std::as_const(_tags)) {
        const QString id = idText(tag.value(QStringLiteral("id")));
        auto* chip = new TagChip(
            tag.value(QStringLiteral("name")).toString(),
            tagHexColour(tag.value(QStringLiteral("color"))).value_or(customerColors().tagUnreadable));
        chip->setObjectName(QStringLiteral("customerEditTag"));
        chip->setSelectable(true);
        // The selection is set before the handler is connected, so drawing the present state does
        // not count as a user's change to _tagIds.
        chip->setSelected(_tagIds.contains(id));
        connect(chip, &QAbstractButton::toggled, this, [this, id](bool on) {
            // Removing first keeps an id in the list at most once, even if it was there already
            // when the chip is switched on.
            _tagIds.removeAll(id);
            if (on) _tagIds.append(id);
        });
        _tagWrap->layout()->addWidget(chip);
        // A child added to a parent that is already on screen stays hidden until it is shown. This
        // has to follow addWidget: without a parent the chip would open as a window of its own.
        chip->show();
    }
    auto* add = new ui::Chip(kestrova::tr("cu_new_tag"));
    add->setObjectName(QStringLiteral("customerEditNewTag"));
    add->setAvatar(ui::icons::add);
    connect(add, &QAbstractButton::clicked, this, [this] { ui::spawn(_newTag()); });
    _tagWrap->layout()->addWidget(add);
    add->show();
}

// Draws one row for each pending event, in the order in which they were added. The rows hold
// positions in _newEvents, so a change to that list must be followed by a call to this method.
void CustomerEditScreen::_refreshEvents() {
    _editFormClear(_eventRows);
    for (qsizetype i = 0; i < _newEvents.size(); ++i) {
        const CustomerEvent& e = _newEvents.at(i);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("customerEditEvent"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        line->addWidget(new ui::Icon(ui::icons::event, 22, customerColors().eventIcon));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new ui::ElidedLabel(e.title, theme().text.bodyMedium));
        texts->addWidget(new ui::Label(dayText(e.date), theme().text.bodySmall));
        line->addLayout(texts, 1);
        auto* remove = new ui::IconButton(ui::icons::close, kestrova::tr("delete"));
        remove->setObjectName(QStringLiteral("customerEditEventRemove"));
        // The row remembers its index, which holds because a removal rebuilds the rows: with A, B
        // and C, removing B at 1 gives C a new row with index 1. The bounds check stops an
        // outdated index from reaching past the end.
        connect(remove, &QAbstractButton::clicked, this, [this, i] {
            if (i < _newEvents.size()) _newEvents.removeAt(i);
            _refreshEvents();
        });
        line->addWidget(remove);
        _eventRows->addWidget(row);
        row->show();
    }
}

// Read from the session at each call and not stored, so a refresh follows the current shop's type.
QString CustomerEditScreen::_storeType() const {
    return storeTypeOf(Session::instance().org());
}

// The type "clothing_and_shoes" passes this test and the one in _shoeSize, so such a shop shows
// both size fields; a type named in neither shows none.
bool CustomerEditScreen::_clothingSize() const {
    const QString t = _storeType();
    return t == u"clothing" || t == u"clothing_and_shoes";
}

bool CustomerEditScreen::_shoeSize() const {
    const QString t = _storeType();
    return t == u"shoes" || t == u"clothing_and_shoes";
}

// Offers days from 1 January 1920 up to today. Without a birthday the picker starts at 1 January
// thirty years back: in 2024 that is 1 January 1994.
QCoro::Task<> CustomerEditScreen::_pickBirthday() {
    ui::Guard guard(this);
    const QDate today = Clock::now().date();
    auto picking =
        pickCustomerDay(this, QDate(1920, 1, 1), today, _birthday.value_or(QDate(today.year() - 30, 1, 1)),
                        kestrova::tr("birthday"));
    const std::optional<QDate> day = co_await std::move(picking);
    // The guard is tested first, since the screen may be gone after the wait and its members must
    // not be touched then. When no day comes back, the earlier birthday stays.
    if (!guard || !day) co_return;
    _birthday = *day;
    _refresh();
}

// The event is only added to the pending list and drawn; nothing is sent from here.
QCoro::Task<> CustomerEditScreen::_addEvent() {
    ui::Guard guard(this);
    auto asking = showEventDialog(this);
    const std::optional<CustomerEvent> event = co_await std::move(asking);
    if (!guard || !event) co_return;
    _newEvents.append(*event);
    _refreshEvents();
}

// Gives the theme's colours as upper-case "#RRGGBB" texts without alpha: red 26, green 179, blue
// 148 becomes "#1AB394". _newTag's sending step passes such a text on as the tag's colour.
QStringList CustomerEditScreen::tagPalette() {
    QStringList out;
    for (const QColor& c : customerColors().tagPalette)
        out.append(c.name(QColor::HexRgb).toUpper());
    return out;
}

// Shows the name dialog and waits for it; the tag itself is made by _createTag, started from the
// dialog's button or the enter key. No second dialog opens while a tag is still being sent.
QCoro::Task<> CustomerEditScreen::_newTag() {
    if (_creatingTag) co_return;
    // The dialog's handlers hold this guarded pointer instead of the bare one, because they may
    // run when the screen has already been deleted.
    QPointer<CustomerEditScreen> self = this;
    // The dialog stays while its tag is sent, so that a refusal keeps the typed name for a retry.
    auto asking = ui::showDialog(this, [self]() -> QWidget* {
        auto* field = new ui::TextField(kestrova::tr("name"));
        field->setObjectName(QStringLiteral("newTagName"));
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("newTagCancel"));
        auto* create = new ui::FilledButton(kestrova::tr("create"));
        create->setObjectName(QStringLiteral("newTagCreate"));
        auto* dialog = new ui::AlertDialog(kestrova::tr("cu_new_tag"), field, {cancel, create});
        dialog->setObjectName(QStringLiteral("newTagDialog"));
        const auto done = [self, dialog, field, create] {
            // One tag per press: the enter key or a press while the tag is sent does nothing.
            if (!self || ui::isHeld(dialog)) return;
            ui::spawn(self->_createTag(dialog, create, field->text().trimmed()));
        };
        QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close();
        });
        // The dialog is the context of these connections, so they end with it and the raw pointers
        // they captured are not used afterwards.
        QObject::connect(create, &QAbstractButton::clicked, dialog, done);
        QObject::connect(field, &ui::TextField::submitted, dialog, done);
        ui::focusWhenShown(field);
        return dialog;
    });
    co_await std::move(asking);
}

// Closes on an empty name, selects a tag that already has the name, and otherwise sends a new one.
// The dialog and its button come as guarded pointers because either can disappear during the wait.
QCoro::Task<> CustomerEditScreen::_createTag(QPointer<QWidget> dialog, QPointer<ui::Button> create,
                                             QString name) {
    const auto closeDialog = [dialog] {
        if (ui::Route* r = dialog ? ui::Route::of(dialog) : nullptr) r->close();
    };
    if (name.isEmpty()) {
        closeDialog();
        co_return;
    }
    // Letter case is ignored: with "VIP" in the list, typing "vip" selects that tag and sends
    // nothing. The id is added only if absent, so an already selected tag stays selected once.
    for (const QJsonObject& tag : std::as_const(_tags)) {
        if (tag.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString id = idText(tag.value(QStringLiteral("id")));
        if (!_tagIds.contains(id)) _tagIds.append(id);
        _refreshTags();
        closeDialog();
        co_return;
    }
    // Tested after the search, so an existing tag can still be picked while another is being sent.
    // The flag is set further down with no wait in between, so two calls cannot both get past this
    // point.
    if (_creatingTag) co_return;
    ui::Guard guard(this);
    // Noted before the wait and compared after it: an answer that arrives in a different session
    // must not add its tag to this form.
    const quint64 generation = Session::instance().generation();
    // The colour is drawn once per name: a second try after a lost answer is the same tag.
    const QString key = name.toLower();
    // The lower-case key lets "Vip" and "VIP" share one remembered colour. The random index runs
    // from 0 to the palette's size minus one, so the palette needs at least one colour.
    QString colour = _tagColours.value(key);
    if (colour.isEmpty()) {
        const QStringList palette = tagPalette();
        colour = palette.at(int(QRandomGenerator::global()->bounded(quint32(palette.size()))));
        _tagColours.insert(key, colour);
    }
    ui::Hold hold(create ? static_cast<QWidget*>(create.data()) : dialog.data());
    _creatingTag = true;
    auto sending = createTag(name, colour);
    const WriteOutcome out = co_await std::move(sending);
    if (!guard) co_return;
    // Cleared before the session check and the refusal, both of which return early; left set, it
    // would block further tags on this screen.
    _creatingTag = false;
    hold.end();
    if (generation != Session::instance().generation()) co_return;
    // Returning here leaves the dialog open and the colour in _tagColours, so the next press sends
    // the same pair again.
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    // Once the tag is accepted its remembered colour has served its purpose; a later tag of the
    // same name draws a new one.
    _tagColours.remove(key);
    const QJsonObject tag = out.record.toObject();
    const QString id = idText(tag.value(QStringLiteral("id")));
    _tags.append(tag);
    // A record without an id still joins the list but is not selected, so no empty id gets into
    // _tagIds.
    if (!id.isEmpty() && !_tagIds.contains(id)) _tagIds.append(id);
    _refreshTags();
    // A tag made offline carries its placeholder id until the queue sends it.
    if (out.queued()) toast(this, out.text());
    closeDialog();
}

} // namespace kestrova
