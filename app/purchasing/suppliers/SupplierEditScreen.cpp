/*
 * Shows a form for one supplier and turns what is typed into a save. openSupplierEditor pushes the
 * page as a route and waits; the save button runs _save, which checks the name, takes body(),
 * awaits saveSupplier and closes the route with the saved object, and that object becomes the
 * opener's result. Whether _supplier holds a value decides the title, the active switch, the shape
 * of the body and the id handed to the save. _saving and the hold cover the time between sending
 * and the answer.
 */
#include "purchasing/suppliers/SupplierEditScreen.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/suppliers/SupplierLists.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

ui::TextField* _editField(const char* name, const QString& label, const QString& text) {
    auto* f = new ui::TextField(label);
    f->setObjectName(QLatin1String(name));
    f->setText(text);
    return f;
}

} // namespace

SupplierEditScreen::SupplierEditScreen(std::optional<QJsonObject> supplier, QWidget* parent)
    : ui::View(parent), _supplier(std::move(supplier)) {
    setObjectName(QStringLiteral("supplierEdit"));
    // A new supplier reads from an empty object, so the same code fills the fields in both cases.
    // The lambda below refers to this local and must not outlive the constructor.
    const QJsonObject s = _supplier.value_or(QJsonObject());
    const auto text = [&s](const char* key) { return jsonValueText(s.value(QLatin1String(key))); };
    auto* scaffold = new ui::Scaffold;
    scaffold->setAppBar(new ui::AppBar(kestrova::tr(_supplier ? "edit_supplier" : "new_supplier")));
    auto* column = new ui::ScrollColumn;
    column->setContentMargins(16, 16, 16, 16);
    column->setSpacing(12);
    _name = _editField("supplierName", kestrova::tr("name"), text("name"));
    _phone = _editField("supplierPhone", kestrova::tr("phone"), text("phone"));
    // The hint steers an on-screen keyboard and does not validate: pasted text or a hardware
    // keyboard can still enter other characters, and body() only trims them.
    if (_phone->lineEdit()) _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _email = _editField("supplierEmail", kestrova::tr("email"), text("email"));
    if (_email->lineEdit()) _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _notes = new ui::TextField(kestrova::tr("notes"));
    _notes->setObjectName(QStringLiteral("supplierNotes"));
    _notes->setMultiLine(2, 4);
    _notes->setText(text("notes"));
    column->addWidget(_name);
    column->addWidget(_phone);
    column->addWidget(_email);
    column->addWidget(_notes);
    // Only an existing supplier gets the switch. For a new one _active stays null, so code that
    // reads it has to test the pointer first.
    if (_supplier) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new ui::Label(kestrova::tr("active"), theme().text.bodyLarge), 1, Qt::AlignVCenter);
        _active = new ui::Switch;
        _active->setObjectName(QStringLiteral("supplierActive"));
        // Only an explicit false turns the switch off; a record with a missing or null "isActive"
        // is shown as active.
        _active->setChecked(s.value(QStringLiteral("isActive")) != QJsonValue(false));
        line->addWidget(_active);
        column->addWidget(row);
    }
    column->column()->addSpacing(8);
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName(QStringLiteral("supplierSave"));
    // A slot cannot co_await, so the coroutine is handed to spawn with a label for the job.
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), QStringLiteral("save supplier")); });
    column->addWidget(_saveButton);
    column->column()->addStretch(1);
    scaffold->setBody(column);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scaffold);
}

QJsonObject SupplierEditScreen::body() const {
    if (!_supplier) return supplierCreateBody(_name->text(), _phone->text(), _email->text(), _notes->text());
    return supplierUpdateBody(_name->text(), _phone->text(), _email->text(), _notes->text(),
                              _active && _active->isChecked());
}

QCoro::Task<> SupplierEditScreen::_save() {
    // Nothing suspends between this test and the line that sets _saving, so a second click cannot
    // slip in between and send the supplier twice.
    if (_saving) co_return;
    ui::Guard guard(this);
    // A name made of blanks counts as empty. This return comes before _saving is set, so the user
    // can correct the name and save again.
    if (_name->text().trimmed().isEmpty()) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    // The body is taken once, before the wait, because it is also the fallback for the result
    // below; both must describe the same typed values.
    const QJsonObject sent = body();
    const std::optional<QString> id =
        _supplier ? std::optional<QString>(idText(_supplier->value(QStringLiteral("id")))) : std::nullopt;
    // The editor waits for the save: its button turns and back does nothing meanwhile.
    ui::Hold hold(_saveButton);
    _saving = true;
    auto saving = saveSupplier(id, sent);
    const WriteOutcome out = co_await std::move(saving);
    // The lists and the act hear of the save from the section.
    // Gone while held: only a shop switch or a sign-out closes the page, and drops the outcome.
    if (!guard) co_return;
    hold.end();
    _saving = false;
    // The flag and the hold are already released here, so after a refusal the button works again
    // and the fields keep what was typed.
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    // A queued write is also an accepted one: it shows its message and then closes the page like a
    // finished save.
    if (out.queued()) toast(this, out.text());
    // The caller is told of the supplier as saved: the service's record, or the one that waits.
    QJsonObject saved = out.record.isObject() ? out.record.toObject() : sent;
    // The update body carries no id, so when it stands in for the record the known id is added;
    // otherwise the caller could not tell which supplier changed.
    if (id && !saved.contains(QStringLiteral("id"))) saved.insert(QStringLiteral("id"), *id);
    if (ui::Route* route = ui::Route::of(this)) route->close(saved);
}

QCoro::Task<std::optional<QJsonObject>>
openSupplierEditor(QWidget* context, std::optional<QJsonObject> supplier, qreal maxWidth) {
    ui::Navigator* nav = ui::Navigator::of(context);
    if (!nav) co_return std::nullopt;
    // The builder captures its own copy of the supplier, so it does not depend on this coroutine's
    // variables. The context pointer is not used after the await, when its widget may be gone.
    auto pushing = nav->push(new ui::AppRoute([supplier]() -> QWidget* { return new SupplierEditScreen(supplier); },
                                              maxWidth));
    const QVariant result = co_await std::move(pushing);
    // Leaving without a save gives a result of another type. Without this test toJsonObject()
    // would turn it into an empty object, which the caller would take for a saved supplier.
    if (result.typeId() != QMetaType::QJsonObject) co_return std::nullopt;
    const std::optional<QJsonObject> saved = result.toJsonObject();
    co_return saved;
}

} // namespace kestrova
