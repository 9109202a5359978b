// The customer editor's state and its writes: the values made from the record, the body a save
// sends, the save itself with the events of a new customer, and the loads of tags and sources.
#include "customers/CustomerEditScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "customers/CustomerRecord.h"
#include "customers/CustomerWrites.h"
#include "shell/kit/StoreFieldsForm.h"
#include "stock/StockHelpers.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

namespace kestrova {

namespace {

QString _editText(const QJsonValue& v) {
    return v.isString() ? v.toString() : idText(v);
}

QJsonValue _editOrNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
}

// A stored birthday: a plain date, or the date part of a time stamp; none when it does not read.
std::optional<QDate> _editBirthday(const QJsonValue& v) {
    const QString text = v.isString() ? v.toString() : QString();
    const QDate plain = QDate::fromString(text.left(10), Qt::ISODate);
    if (plain.isValid()) return plain;
    if (const std::optional<QDateTime> t = parseDate(v)) return t->date();
    return std::nullopt;
}

// What the page says about a refused save: the duplicates by name, else the shared failure text.
QString _editRefusal(const ApiException& e) {
    if (e.message().contains(QStringLiteral("phone already exists"))) return kestrova::tr("cu_phone_taken");
    if (e.message().contains(QStringLiteral("email already exists"))) return kestrova::tr("cu_email_taken");
    return _err(e);
}

// The value a key of the body had on the record, read as the form reads it, so that an unchanged
// field compares equal however the service spelled it (absent and null alike, numbers as text...).
QJsonValue _editStored(const QJsonObject& record, const QString& key) {
    const QJsonValue v = record.value(key);
    if (key == u"personalDiscount") return asNum(v);
    if (key == u"gender") return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    if (v.isUndefined() || v.isNull()) return QJsonValue::Null;
    return _editOrNull(_editText(v));
}

} // namespace

CustomerEditScreen::CustomerEditScreen(std::optional<QJsonObject> customer, Opened opened, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("customerEditScreen"));
    if (customer) {
        _customer = *customer;
        _id = idText(_customer.value(QStringLiteral("id")));
    }
    // A record without an id cannot be changed on the service: it is saved as a new one.
    _isNew = _id.isEmpty();
    // A record the cache rebuilt from a list is a row as well. A customer made at the till and not
    // sent yet has no other record than its row.
    const bool row =
        opened == Opened::WithRow || _customer.value(QStringLiteral("_offline")) == QJsonValue(true);
    _reading = row && !_isNew && _customer.value(QStringLiteral("_local")) != QJsonValue(true);

    _build();
    _fill();
    if (_reading) ui::spawn(_readRecord());
    ui::spawn(_loadLists());
}

void CustomerEditScreen::_fill() {
    _birthday = _editBirthday(_customer.value(QStringLiteral("birthday")));
    _gender = normalizeGender(_customer.value(QStringLiteral("gender")));
    _custom = _customer.value(QStringLiteral("customFields")).toObject();
    _tagIds.clear();
    for (const QJsonValue& t : _customer.value(QStringLiteral("tags")).toArray()) {
        if (!t.isObject()) continue;
        const QString id = idText(t.toObject().value(QStringLiteral("id")));
        if (!id.isEmpty() && !_tagIds.contains(id)) _tagIds.append(id);
    }
    _initial = Initial{_customer, _birthday, _custom, _tagIds};

    const auto text = [this](const char* key) { return _editText(_customer.value(QLatin1String(key))); };
    _name->setText(text("name"));
    _phone->setText(text("phone"));
    _email->setText(text("email"));
    _instagram->setText(text("instagram"));
    _telegram->setText(text("telegram"));
    _address->setText(text("address"));
    _notes->setText(text("notes"));
    _clothing->setText(text("clothingSize"));
    _shoe->setText(text("shoeSize"));
    _discount->setText(asNum(_customer.value(QStringLiteral("personalDiscount"))) > 0
                           ? text("personalDiscount")
                           : QString());
    _storeFields->setRecord(_storeFields->fields(), &_custom);
    _refresh();
}

QCoro::Task<> CustomerEditScreen::_readRecord() {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    QJsonValue answer;
    std::optional<ApiException> failure;
    try {
        auto reading = Api::instance().get(QStringLiteral("/customers/") + pathSegment(_id));
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || generation != Session::instance().generation()) co_return;
    _reading = false;
    const QJsonObject record = answer.toObject();
    // A row that the cache rebuilt from a list is no more than the row the page already has.
    const bool full = !failure && answer.isObject() && idText(record.value(QStringLiteral("id"))) == _id &&
                      record.value(QStringLiteral("_offline")) != QJsonValue(true);
    if (full) {
        _customer = record;
        _fill();
    } else {
        _fieldsLocked = true;
        _recordNote = failure && failure->status() != 0 ? _err(*failure) : kestrova::tr("cu_fields_offline");
    }
    _syncEditable();
}

CustomerEditScreen::~CustomerEditScreen() = default;

QJsonObject CustomerEditScreen::body() const {
    QJsonObject body{
        {"name", _editOrNull(_name->text())},
        {"phone", _editOrNull(_phone->text())},
        {"email", _editOrNull(_email->text())},
        {"instagram", _editOrNull(_instagram->text())},
        {"telegram", _editOrNull(_telegram->text())},
        {"address", _editOrNull(_address->text())},
        {"notes", _editOrNull(_notes->text())},
        {"personalDiscount", _discountValue().value_or(0)},
        {"gender", _gender ? QJsonValue(*_gender) : QJsonValue(QJsonValue::Null)},
        {"customFields", _custom},
        {"tagIds", QJsonArray::fromStringList(_tagIds)},
        {"birthday", _birthday ? QJsonValue(_iso(*_birthday)) : QJsonValue(QJsonValue::Null)},
    };
    if (_clothingSize()) body.insert(QStringLiteral("clothingSize"), _editOrNull(_clothing->text()));
    if (_shoeSize()) body.insert(QStringLiteral("shoeSize"), _editOrNull(_shoe->text()));
    return body;
}

QJsonObject CustomerEditScreen::payload() const {
    QJsonObject out = body();
    if (_isNew) {
        for (const QString& key : out.keys())
            if (out.value(key).isNull()) out.remove(key);
        return out;
    }
    for (const QString& key : out.keys()) {
        bool same = false;
        if (key == u"tagIds")
            same = QSet<QString>(_tagIds.begin(), _tagIds.end()) ==
                   QSet<QString>(_initial.tagIds.begin(), _initial.tagIds.end());
        else if (key == u"customFields")
            same = _custom == _initial.custom;
        else if (key == u"birthday")
            same = _birthday == _initial.birthday;
        else if (key == u"personalDiscount")
            same = asNum(out.value(key)) == asNum(_editStored(_initial.record, key));
        else
            same = out.value(key) == _editStored(_initial.record, key);
        if (same) out.remove(key);
    }
    return out;
}

std::optional<int> CustomerEditScreen::_discountValue() const {
    const QString text = _discount->text().trimmed();
    if (text.isEmpty()) return 0;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const int value = text.toInt();
    if (value > 100) return std::nullopt;
    return value;
}

void CustomerEditScreen::_save() {
    if (_saving || _reading) return;
    if (_name->text().trimmed().isEmpty() && _phone->text().trimmed().isEmpty()) {
        toast(this, kestrova::tr("name_or_phone"), true);
        return;
    }
    // Only a whole number from 0 to 100 is a discount: "12.5" or letters would otherwise be saved
    // as no discount at all without a word.
    if (!_discountValue()) {
        toast(this, kestrova::tr("discount_range"), true);
        return;
    }
    ui::spawn(_send(payload(), _id, _isNew ? _newEvents : QList<CustomerEvent>()));
}

QCoro::Task<> CustomerEditScreen::_send(QJsonObject body, QString id, QList<CustomerEvent> events) {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    const QPointer<QWidget> window = this->window();
    // The page stays until the service answers; the card or list behind reloads by the save's
    // notice, also when this page is gone by then.
    ui::Hold hold(_saveButton);
    _saving = true;
    _syncEditable();
    auto sending = saveCustomer(id, body, events);
    const WriteOutcome out = co_await std::move(sending);
    if (!guard) {
        if (window && generation == Session::instance().generation() && !out.done())
            toast(window, out.text(), !out.accepted());
        co_return;
    }
    hold.end();
    _saving = false;
    _syncEditable();
    if (!out.accepted()) {
        toast(this, out.refused() ? _editRefusal(out.error()) : out.text(), true);
        co_return;
    }
    if (out.queued())
        toast(this, out.text());
    else if (id.isEmpty())
        toast(this, kestrova::tr("cu_created"));
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

QCoro::Task<> CustomerEditScreen::_loadLists() {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    QJsonArray tags;
    bool tagsRead = false;
    try {
        auto reading = Api::instance().all(QStringLiteral("/tags"));
        tags = co_await std::move(reading);
        tagsRead = true;
    } catch (const ApiException&) {
        // Without tags the wrap offers only the new tag.
    }
    if (!guard || generation != Session::instance().generation()) co_return;
    if (tagsRead) {
        // A tag made on this page before the list came stays.
        QList<QJsonObject> made = _tags;
        _tags = objectsOf(tags);
        for (const QJsonObject& t : made) {
            bool listed = false;
            for (const QJsonObject& l : std::as_const(_tags))
                listed =
                    listed || idText(l.value(QStringLiteral("id"))) == idText(t.value(QStringLiteral("id")));
            if (!listed) _tags.append(t);
        }
        _refreshTags();
    }
    QJsonValue sources;
    try {
        auto reading = Api::instance().get(QStringLiteral("/customer-sources"));
        sources = co_await std::move(reading);
    } catch (const ApiException&) {
        co_return;
    }
    if (!guard || generation != Session::instance().generation()) co_return;
    _sources = customerRows(sources);
    _refreshSources();
}

} // namespace kestrova
