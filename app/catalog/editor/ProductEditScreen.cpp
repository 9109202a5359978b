#include "catalog/editor/ProductEditScreen.h"

#include "catalog/CatalogWrites.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Ids.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QScrollBar>

namespace kestrova {

namespace {

QList<QJsonObject> _rows(const QJsonArray& list) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : list)
        if (v.isObject()) out.append(v.toObject());
    return out;
}

EditVariant* _byKey(ProductEditState& s, quint64 key) {
    for (EditVariant& v : s.variants)
        if (v.key == key) return &v;
    return nullptr;
}

// A write of the save's sequence that was not taken: the text the user reads of it.
struct SaveStopped {
    QString text;
};

// The id of the first variant that a product's creation made, read back from the service (never
// the cache): the answer to the creation named the product only.
QCoro::Task<QString> _createdVariantId(QString productId, QStringList taken) {
    auto read = Api::instance().get(QStringLiteral("/products/") + pathSegment(productId), {}, false);
    const QJsonValue answer = co_await std::move(read);
    if (!answer.toObject().value(QStringLiteral("variants")).isArray())
        throw ApiException(0, QStringLiteral("no variants in the product read back"));
    co_return createdVariantId(answer.toObject(), taken);
}

} // namespace

ProductEditScreen::ProductEditScreen(QString productId, QWidget* parent)
    : ui::View(parent), _root(new QVBoxLayout(this)),
      _width(new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window)) {
    setObjectName(QStringLiteral("productEdit"));
    _s.productId = std::move(productId);
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    QObject::connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _rebuild();
    spawn(_load(), QStringLiteral("product editor load"));
}

ProductEditScreen::ProductEditScreen(ProductEditState loaded, QWidget* parent)
    : ui::View(parent), _s(std::move(loaded)), _root(new QVBoxLayout(this)),
      _width(new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window)) {
    setObjectName(QStringLiteral("productEdit"));
    _s.loading = false;
    if (_s.variants.isEmpty()) _s.variants.append(EditVariant());
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    QObject::connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _rebuild();
}

void ProductEditScreen::refresh() {
    _rebuild();
}

void ProductEditScreen::_rebuild() {
    // The scroll position survives a rebuild of the same layout, so that a switch far down the
    // form does not jump the page back to its top.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    const bool wasPc = _content && _content->objectName() == QStringLiteral("productEditPc");
    if (_content) ui::discard(_content);
    _scroll = nullptr;
    const bool pc = ui::isPc(this) && !_s.loading && !_s.loadError;
    _saveButton = nullptr;
    _deleteButton = _cancelButton = _crumbButton = nullptr;
    _content = pc ? _pc() : _phone();
    _root->addWidget(_content);
    if (_scroll && wasPc == pc && scrolled > 0) {
        QPointer<ui::ScrollColumn> scroll = _scroll;
        ui::afterFrame(scroll, [scroll, scrolled] {
            if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

void ProductEditScreen::_toast(const QString& message) {
    toast(this, message, true);
}

void ProductEditScreen::_leave(bool saved) {
    // Cancelling while a save or a deletion runs would drop the caller's result.
    if (!saved && ui::isHeld(this)) return;
    if (ui::Route* r = ui::Route::of(this)) r->close(saved ? QVariant(true) : QVariant());
}

QCoro::Task<> ProductEditScreen::_load() {
    ui::Guard guard(this);
    const QString id = _s.productId;
    Api& api = Api::instance();
    // All four at once; each pages on its own.
    auto categories = api.all(QStringLiteral("/categories"));
    auto brands = api.all(QStringLiteral("/brands"));
    auto units = api.all(QStringLiteral("/units"));
    std::optional<QCoro::Task<QJsonValue>> product;
    if (!id.isEmpty()) product.emplace(api.get(QStringLiteral("/products/") + pathSegment(id)));
    try {
        const QJsonArray categoryRows = co_await std::move(categories);
        const QJsonArray brandRows = co_await std::move(brands);
        const QJsonArray unitRows = co_await std::move(units);
        if (!guard) co_return;
        _s.applyLists(_rows(categoryRows), _rows(brandRows), _rows(unitRows));
        if (product) {
            const QJsonValue answer = co_await std::move(*product);
            if (!guard) co_return;
            _s.applyProduct(answer.toObject());
            spawn(_loadUsage(), QStringLiteral("product usage"));
            spawn(_loadMovements(), QStringLiteral("product movements"));
        }
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _s.loadError = e.message();
    }
    _s.loading = false;
    _rebuild();
}

QCoro::Task<> ProductEditScreen::_save() {
    if (_s.saving || _s.loading) co_return;
    const QString refusal = _s.validate();
    if (!refusal.isEmpty()) {
        _toast(kestrova::tr(refusal));
        co_return;
    }
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    _s.saving = true;
    _rebuild();
    // The page stays until the sequence and the till's sync have ended: its caller hears of the
    // save only through its result.
    ui::Hold hold(_saveButton, _holdControls());

    // What the sequence sends is fixed here: the page may close while it runs, and the requests
    // already started go on.
    struct VariantStep {
        quint64 key;
        QString id;
        QJsonObject createBody;
        QJsonObject changeBody;
    };
    const bool creating = _s.isNew();
    QString productId = _s.productId;
    const QJsonObject productBody = _s.productBody(creating);
    const QJsonObject firstBody = _s.variantBody(_s.variants.first(), true);
    const quint64 firstKey = _s.variants.first().key;
    QList<VariantStep> steps;
    for (qsizetype i = creating ? 1 : 0; i < _s.variants.size(); ++i) {
        const EditVariant& v = _s.variants.at(i);
        steps.append({v.key, v.id, _s.variantBody(v, true), _s.variantBody(v)});
    }
    QStringList taken = _s.removedVariantIds;
    for (const EditVariant& v : _s.variants)
        if (!v.id.isEmpty()) taken.append(v.id);
    const QList<PendingPhoto> photos = _s.pendingPhotos;
    QStringList removed = _s.removedVariantIds;
    quint64 learnKey = creating ? 0 : _s.firstKeyToLearn;

    bool queued = false;
    std::optional<QString> failed;
    try {
        // Each write of the sequence; the first that is not taken ends it.
        const auto send = [&queued](WriteIntent intent) -> QCoro::Task<WriteOutcome> {
            auto sent = Writes::instance().send(std::move(intent));
            WriteOutcome out = co_await std::move(sent);
            if (!out.accepted()) throw SaveStopped{catalogWriteText(out)};
            if (out.queued()) queued = true;
            co_return out;
        };
        if (creating) {
            QJsonObject body = productBody;
            body.insert(QStringLiteral("variant"), firstBody);
            auto post = send(WriteIntent::post(QStringLiteral("/products"), body, Expect::Record));
            const WriteOutcome made = co_await std::move(post);
            const QJsonObject created = made.record.toObject();
            productId = idText(created.value(QStringLiteral("id")));
            const QString firstId = idText(created.value(QStringLiteral("variants"))
                                               .toArray()
                                               .at(0)
                                               .toObject()
                                               .value(QStringLiteral("id")));
            // Without the first variant's id in the answer it is read back before anything else.
            if (firstId.isEmpty() && !made.queued()) learnKey = firstKey;
            // Kept at once, so that a retry after a later failure changes this product instead
            // of creating it again.
            if (guard) {
                _s.productId = productId;
                if (EditVariant* v = _byKey(_s, firstKey); v && !firstId.isEmpty()) v->id = firstId;
                if (learnKey != 0) _s.firstKeyToLearn = learnKey;
            }
        }
        // Read before any further write: should it fail, the retry reads it again. A creation whose
        // page has closed needs it no more (no later step names that variant).
        if (learnKey != 0 && (guard || !creating)) {
            auto read = _createdVariantId(productId, taken);
            const QString learned = co_await std::move(read);
            bool stepped = false;
            for (VariantStep& step : steps)
                if (step.key == learnKey && !learned.isEmpty()) {
                    step.id = learned; // changed, not created again
                    stepped = true;
                }
            // The row was removed from the form before this save: its variant goes too.
            if (!creating && !learned.isEmpty() && !stepped) removed.append(learned);
            if (guard) {
                if (_s.firstKeyToLearn == learnKey) _s.firstKeyToLearn = 0;
                if (!learned.isEmpty()) {
                    if (EditVariant* v = _byKey(_s, learnKey))
                        v->id = learned;
                    else if (!_s.removedVariantIds.contains(learned))
                        _s.removedVariantIds.append(learned);
                }
            }
        }
        if (!creating) {
            auto patch =
                send(WriteIntent::patch(QStringLiteral("/products/") + pathSegment(productId), productBody));
            co_await std::move(patch);
        }
        const QString base = QStringLiteral("/products/") + pathSegment(productId);
        // Photos picked before the product existed (after a failed save too).
        for (const PendingPhoto& photo : photos) {
            auto upload =
                send(WriteIntent::upload(base + QStringLiteral("/image"), photo.bytes, photo.fileName)
                         .expecting(Expect::Object));
            const WriteOutcome sent = co_await std::move(upload);
            if (guard) {
                if (!_s.pendingPhotos.isEmpty()) _s.pendingPhotos.removeFirst();
                if (sent.done()) _s.images = imagesOf(sent.record);
            }
        }
        for (const VariantStep& step : steps) {
            if (step.id.isEmpty()) {
                auto post = send(
                    WriteIntent::post(base + QStringLiteral("/variants"), step.createBody, Expect::Record));
                const WriteOutcome made = co_await std::move(post);
                const QString id = idText(made.record.toObject().value(QStringLiteral("id")));
                if (guard && !id.isEmpty())
                    if (EditVariant* v = _byKey(_s, step.key)) v->id = id;
            } else {
                auto patch = send(WriteIntent::patch(
                    base + QStringLiteral("/variants/") + pathSegment(step.id), step.changeBody));
                co_await std::move(patch);
            }
        }
        for (const QString& id : removed) {
            auto del = send(WriteIntent::remove(base + QStringLiteral("/variants/") + pathSegment(id)));
            co_await std::move(del);
            if (guard) _s.removedVariantIds.removeOne(id);
        }
    } catch (const SaveStopped& stop) {
        failed = stop.text;
    } catch (const ApiException& e) {
        failed = editorErrorText(e);
    }
    if (failed) {
        if (!guard) co_return;
        hold.end();
        _s.saving = false;
        _toast(*failed);
        _rebuild();
        co_return;
    }
    // The till sells what was saved; while writes wait in the queue it sells the old figures, and
    // the user hears that the save goes later.
    auto sync = Store::instance().sync();
    co_await std::move(sync);
    if (queued && window) toast(window, kestrova::tr(QStringLiteral("write_queued")));
    if (!guard) co_return;
    hold.end();
    _leave(true);
}

QCoro::Task<> ProductEditScreen::_delete() {
    if (_s.saving || _s.isNew()) co_return;
    ui::Guard guard(this);
    QPointer<QWidget> window = this->window();
    auto ask = ui::showConfirm(this, kestrova::tr("delete_product_q"), QString(), kestrova::tr("cancel"),
                               kestrova::tr("delete"), theme().colors.error);
    const bool confirmed = co_await std::move(ask);
    if (!guard || !confirmed) co_return;
    _s.saving = true;
    _rebuild();
    ui::Hold hold(_deleteButton, _holdControls());
    auto del = Writes::instance().send(
        WriteIntent::remove(QStringLiteral("/products/") + pathSegment(_s.productId)));
    const WriteOutcome out = co_await std::move(del);
    if (!out.accepted()) {
        if (!guard) co_return;
        hold.end();
        _s.saving = false;
        _toast(catalogWriteText(out));
        _rebuild();
        co_return;
    }
    auto sync = Store::instance().sync();
    co_await std::move(sync);
    if (out.queued() && window) toast(window, out.text());
    if (!guard) co_return;
    hold.end();
    _leave(true);
}

QList<QWidget*> ProductEditScreen::_holdControls() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w :
         {QPointer<QWidget>(_saveButton), _deleteButton, _cancelButton, _crumbButton})
        if (w) out << w.data();
    return out;
}

namespace {

// The name dialog's save: the creation sent while the dialog holds. Taken closes the dialog with
// the row; a refusal or no answer keeps it open with the name as typed, and the next press sends
// the same creation again (the slug was taken once for that name).
QCoro::Task<> _sendQuick(QPointer<QWidget> box, QPointer<ui::Button> save, QString path, QString kind,
                         QJsonObject body) {
    ui::Guard guard(box);
    ui::Hold hold(save);
    auto sent = catalogWrite(WriteIntent::post(path, body, Expect::Record), kind);
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    hold.end();
    if (!out.accepted()) {
        toast(box, catalogWriteText(out), true);
        co_return;
    }
    QJsonObject row = out.record.toObject();
    if (out.queued()) row.insert(QStringLiteral("_queued"), true);
    if (ui::Route* r = ui::Route::of(box)) r->close(row);
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> ProductEditScreen::_quickCreate(QString title, QString path,
                                                                        QString kind, bool withSlug) {
    // One slug per name for the dialog's life: a second press after no answer is the same write.
    auto slugs = std::make_shared<QHash<QString, QString>>();
    auto dialog = ui::showDialog(this, [title, path, kind, withSlug, slugs]() -> QWidget* {
        auto* field = new ui::TextField(kestrova::tr("name"));
        field->setObjectName(QStringLiteral("askName"));
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("askCancel"));
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName(QStringLiteral("askSave"));
        auto* box = new ui::AlertDialog(title, field, {cancel, save});
        box->setObjectName(QStringLiteral("askDialog"));
        QObject::connect(cancel, &QPushButton::clicked, box, [box] {
            if (ui::Route* r = ui::Route::of(box)) r->close();
        });
        const auto done = [box, field, save, path, kind, withSlug, slugs] {
            if (!save->isEnabled()) return;
            const QString name = field->text().trimmed();
            if (name.isEmpty()) {
                if (ui::Route* r = ui::Route::of(box)) r->close();
                return;
            }
            QJsonObject body;
            body.insert(QStringLiteral("name"), name);
            if (withSlug) {
                if (!slugs->contains(name)) slugs->insert(name, _slug(name, Clock::msSinceEpoch()));
                body.insert(QStringLiteral("slug"), slugs->value(name));
            }
            spawn(_sendQuick(box, save, path, kind, body), QStringLiteral("quick creation"));
        };
        QObject::connect(save, &QPushButton::clicked, box, done);
        QObject::connect(field, &ui::TextField::submitted, box, done);
        ui::focusWhenShown(field);
        return box;
    });
    const QVariant result = co_await std::move(dialog);
    std::optional<QJsonObject> out;
    if (result.typeId() == QMetaType::QJsonObject) out = result.toJsonObject();
    co_return out;
}

QCoro::Task<> ProductEditScreen::_newCategory() {
    ui::Guard guard(this);
    auto ask = _quickCreate(kestrova::tr("new_category"), QStringLiteral("/categories"),
                            QStringLiteral("categories"), true);
    const std::optional<QJsonObject> row = co_await std::move(ask);
    if (!guard || !row) co_return;
    _s.categories.append(*row);
    _s.categoryId = idText(row->value(QStringLiteral("id")));
    _rebuild();
    if (row->value(QStringLiteral("_queued")).toBool())
        toast(this, kestrova::tr(QStringLiteral("write_queued")));
}

QCoro::Task<> ProductEditScreen::_newBrand() {
    ui::Guard guard(this);
    auto ask =
        _quickCreate(kestrova::tr("new_brand"), QStringLiteral("/brands"), QStringLiteral("brands"), false);
    const std::optional<QJsonObject> row = co_await std::move(ask);
    if (!guard || !row) co_return;
    _s.brands.append(*row);
    _s.brandId = idText(row->value(QStringLiteral("id")));
    _rebuild();
    if (row->value(QStringLiteral("_queued")).toBool())
        toast(this, kestrova::tr(QStringLiteral("write_queued")));
}

} // namespace kestrova
