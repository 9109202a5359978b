#include "catalog/editor/ProductEditScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Ids.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "ui/Async.h"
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

bool _editQueued(const QJsonValue& answer) {
    return answer.toObject().value(QStringLiteral("_editQueued")).toBool(false);
}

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
    _s.saving = true;
    _rebuild();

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

    Api& api = Api::instance();
    try {
        if (creating) {
            QJsonObject body = productBody;
            body.insert(QStringLiteral("variant"), firstBody);
            auto post = api.post(QStringLiteral("/products"), body);
            const QJsonValue answer = co_await std::move(post);
            const QJsonObject created = answer.toObject();
            productId = idText(created.value(QStringLiteral("id")));
            if (productId.isEmpty()) throw ApiException(0, QStringLiteral("no product id in the answer"));
            const QString firstId = idText(created.value(QStringLiteral("variants"))
                                               .toArray()
                                               .at(0)
                                               .toObject()
                                               .value(QStringLiteral("id")));
            // Without the first variant's id in the answer it is read back before anything else.
            if (firstId.isEmpty() && !_queued(answer)) learnKey = firstKey;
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
            auto patch = api.patch(QStringLiteral("/products/") + pathSegment(productId), productBody);
            co_await std::move(patch);
        }
        const QString base = QStringLiteral("/products/") + pathSegment(productId);
        // Photos picked before the product existed (after a failed save too).
        for (const PendingPhoto& photo : photos) {
            auto upload = api.upload(base + QStringLiteral("/image"), photo.bytes, photo.fileName);
            const QJsonValue answer = co_await std::move(upload);
            if (guard) {
                if (!_s.pendingPhotos.isEmpty()) _s.pendingPhotos.removeFirst();
                if (!_editQueued(answer)) _s.images = imagesOf(answer);
            }
        }
        for (const VariantStep& step : steps) {
            if (step.id.isEmpty()) {
                auto post = api.post(base + QStringLiteral("/variants"), step.createBody);
                const QJsonValue answer = co_await std::move(post);
                const QString id = idText(answer.toObject().value(QStringLiteral("id")));
                if (guard && !id.isEmpty())
                    if (EditVariant* v = _byKey(_s, step.key)) v->id = id;
            } else {
                auto patch =
                    api.patch(base + QStringLiteral("/variants/") + pathSegment(step.id), step.changeBody);
                co_await std::move(patch);
            }
        }
        for (const QString& id : removed) {
            auto del = api.deleteResource(base + QStringLiteral("/variants/") + pathSegment(id));
            co_await std::move(del);
            if (guard) _s.removedVariantIds.removeOne(id);
        }
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _s.saving = false;
        _toast(editorErrorText(e));
        _rebuild();
        co_return;
    }
    auto sync = Store::instance().sync();
    co_await std::move(sync);
    if (guard) _leave(true);
}

QCoro::Task<> ProductEditScreen::_delete() {
    if (_s.saving || _s.isNew()) co_return;
    ui::Guard guard(this);
    auto ask = ui::showConfirm(this, kestrova::tr("delete_product_q"), QString(), kestrova::tr("cancel"),
                               kestrova::tr("delete"), theme().colors.error);
    const bool confirmed = co_await std::move(ask);
    if (!guard || !confirmed) co_return;
    _s.saving = true;
    _rebuild();
    const QString path = QStringLiteral("/products/") + pathSegment(_s.productId);
    try {
        auto del = Api::instance().deleteResource(path);
        co_await std::move(del);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _s.saving = false;
        _toast(editorErrorText(e));
        _rebuild();
        co_return;
    }
    auto sync = Store::instance().sync();
    co_await std::move(sync);
    if (guard) _leave(true);
}

QCoro::Task<std::optional<QString>> ProductEditScreen::_ask(QString title) {
    auto dialog = ui::showDialog(this, [title]() -> QWidget* {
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
        const auto done = [box, field] {
            if (ui::Route* r = ui::Route::of(box)) r->close(field->text().trimmed());
        };
        QObject::connect(save, &QPushButton::clicked, box, done);
        QObject::connect(field, &ui::TextField::submitted, box, done);
        ui::focusWhenShown(field);
        return box;
    });
    const QVariant result = co_await std::move(dialog);
    const QString text = result.toString().trimmed();
    std::optional<QString> out;
    if (!text.isEmpty()) out = text;
    co_return out;
}

QCoro::Task<> ProductEditScreen::_newCategory() {
    ui::Guard guard(this);
    auto ask = _ask(kestrova::tr("new_category"));
    const std::optional<QString> name = co_await std::move(ask);
    if (!guard || !name) co_return;
    QJsonObject body;
    body.insert(QStringLiteral("name"), *name);
    body.insert(QStringLiteral("slug"), _slug(*name, Clock::msSinceEpoch()));
    try {
        auto post = Api::instance().post(QStringLiteral("/categories"), body);
        const QJsonObject row = (co_await std::move(post)).toObject();
        if (!guard) co_return;
        _s.categories.append(row);
        _s.categoryId = idText(row.value(QStringLiteral("id")));
        _rebuild();
    } catch (const ApiException& e) {
        if (guard) _toast(e.message());
    }
}

QCoro::Task<> ProductEditScreen::_newBrand() {
    ui::Guard guard(this);
    auto ask = _ask(kestrova::tr("new_brand"));
    const std::optional<QString> name = co_await std::move(ask);
    if (!guard || !name) co_return;
    QJsonObject body;
    body.insert(QStringLiteral("name"), *name);
    try {
        auto post = Api::instance().post(QStringLiteral("/brands"), body);
        const QJsonObject row = (co_await std::move(post)).toObject();
        if (!guard) co_return;
        _s.brands.append(row);
        _s.brandId = idText(row.value(QStringLiteral("id")));
        _rebuild();
    } catch (const ApiException& e) {
        if (guard) _toast(e.message());
    }
}

} // namespace kestrova
