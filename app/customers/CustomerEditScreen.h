#pragma once

#include "customers/CustomerEvent.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kestrova {

class StoreFieldsForm;

namespace ui {
class Button;
class DropdownField;
class Label;
class TextField;
} // namespace ui

// The customer editor, pushed as a page at most 640 pixels wide: with a record it edits that
// customer (PATCH "/customers/<id>"), without one it creates a customer (POST "/customers") and then
// posts the events added on the page. It closes with true after a save, also one queued offline;
// leaving it closes it with nothing. Refusals are shown as error toasts and the typed values stay.
//
// An edit sends only what the user changed against the record the page was opened with: a cleared
// field as null, "tagIds" only when the set of tags changed, "customFields" whole when one of them
// changed. The record may be a list row that lacks the e-mail, tags, fields or discount, and a full
// body would wipe them on the service.
//
// Opened with such a row (the till's customer), the page first reads the customer's full record
// and keeps the form locked until it has it: "tagIds" and "customFields" replace the whole set,
// so they are only offered once the set the customer has is on screen. Without that record (no
// network, or a row the cache rebuilt) the rest of the form can still be saved; the tags, the
// source and the store-type fields stay locked and the page says why.
class CustomerEditScreen : public QWidget {
public:
    // What the page is opened with: the customer's full record (the card's), or a list row.
    enum class Opened { WithRecord, WithRow };

    explicit CustomerEditScreen(std::optional<QJsonObject> customer = std::nullopt,
                                Opened opened = Opened::WithRecord, QWidget* parent = nullptr);
    ~CustomerEditScreen() override;

    bool isNew() const { return _isNew; }
    bool saving() const { return _saving; }
    // The full record is being read: nothing can be edited yet.
    bool reading() const { return _reading; }
    // The tags, the source and the store-type fields cannot be changed: the full record is missing.
    bool fieldsLocked() const { return _reading || _fieldsLocked; }

    // The whole customer body of the form now, nulls included, in the service's key order.
    QJsonObject body() const;
    // What a save sends: for a new customer the body without its nulls, for an existing one the
    // keys that differ from the record.
    QJsonObject payload() const;

    // The quick-tag palette, in the service's "#RRGGBB" form.
    static QStringList tagPalette();

private:
    // Built from the record once; what an edit is compared against.
    struct Initial {
        QJsonObject record;
        std::optional<QDate> birthday;
        QJsonObject custom;
        QStringList tagIds;
    };

    void _build();
    void _fill();
    void _syncEditable();
    void _refresh();
    void _refreshSources();
    void _refreshTags();
    void _refreshEvents();
    QString _storeType() const;
    bool _clothingSize() const;
    bool _shoeSize() const;

    QCoro::Task<> _loadLists();
    QCoro::Task<> _readRecord();
    void _save();
    QCoro::Task<> _send(QJsonObject body, QString id, QList<CustomerEvent> events);
    QCoro::Task<> _newTag();
    // The new tag of the dialog's name, sent while the dialog holds; an existing tag of that name
    // (any letter case) is chosen instead.
    QCoro::Task<> _createTag(QPointer<QWidget> dialog, QPointer<ui::Button> create, QString name);
    QCoro::Task<> _pickBirthday();
    QCoro::Task<> _addEvent();
    // The discount typed: 0 for an empty field; none when it is not a whole number from 0 to 100.
    std::optional<int> _discountValue() const;

    QJsonObject _customer;
    QString _id;
    bool _isNew = true;
    bool _saving = false;
    bool _reading = false;
    bool _fieldsLocked = false;
    std::optional<QString> _recordNote; // why the tags and fields are locked
    Initial _initial;

    std::optional<QDate> _birthday;
    std::optional<QString> _gender;
    QJsonObject _custom;
    QStringList _tagIds; // in the order picked
    QList<QJsonObject> _tags;
    QList<QJsonObject> _sources;
    QList<CustomerEvent> _newEvents;
    bool _creatingTag = false;
    QHash<QString, QString> _tagColours; // the colour drawn for a tag's name until it is made

    ui::TextField* _name = nullptr;
    ui::TextField* _phone = nullptr;
    ui::TextField* _email = nullptr;
    ui::TextField* _instagram = nullptr;
    ui::TextField* _telegram = nullptr;
    ui::TextField* _address = nullptr;
    ui::TextField* _notes = nullptr;
    ui::TextField* _discount = nullptr;
    ui::TextField* _clothing = nullptr;
    ui::TextField* _shoe = nullptr;
    ui::Button* _birthdayButton = nullptr;
    ui::DropdownField* _genderField = nullptr;
    ui::DropdownField* _sourceField = nullptr;
    StoreFieldsForm* _storeFields = nullptr;
    QWidget* _tagWrap = nullptr;
    QWidget* _eventsBox = nullptr;
    QVBoxLayout* _eventRows = nullptr;
    ui::Button* _saveButton = nullptr;
    ui::Label* _recordState = nullptr;
};

} // namespace kestrova
