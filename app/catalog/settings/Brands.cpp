#include "catalog/settings/Brands.h"

#include "catalog/settings/Categories.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "ui/Input.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>

#include <memory>

namespace kestrova {

namespace {

QString _id(const QJsonObject& row) { return idText(row.value(QStringLiteral("id"))); }

} // namespace

BrandsTab::BrandsTab(QWidget* parent)
    : CatalogListTab(QStringLiteral("/brands"), QStringLiteral("no_brands"), QStringLiteral("brand"), parent) {
    setObjectName("brandsTab");
    _start();
}

ui::ListTile* BrandsTab::_tile(const QJsonObject& brand) {
    return catalogRow(brand.value(QStringLiteral("name")).toString(),
                      brand.value(QStringLiteral("description")).toString(), QStringLiteral("brandRow_") + _id(brand));
}

QCoro::Task<> BrandsTab::_edit(std::optional<QJsonObject> row) {
    ui::Guard guard(this);
    // The texts as typed; the dialog's fields write here, since the dialog is gone once it answers.
    auto texts = std::make_shared<QStringList>(QStringList{
        row ? row->value(QStringLiteral("name")).toString() : QString(),
        row ? row->value(QStringLiteral("description")).toString() : QString()});
    const QString title = row ? row->value(QStringLiteral("name")).toString() : kestrova::tr("new_brand");
    const bool existing = row.has_value();
    auto dialog = ui::showDialog(this, [texts, title, existing]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        auto* name = new ui::TextField(kestrova::tr("name"));
        name->setObjectName("brandName");
        name->setText(texts->at(0));
        auto* desc = new ui::TextField(kestrova::tr("description"));
        desc->setObjectName("brandDescription");
        desc->setText(texts->at(1));
        QObject::connect(name, &ui::TextField::textChanged, name, [texts](const QString& t) { (*texts)[0] = t; });
        QObject::connect(desc, &ui::TextField::textChanged, desc, [texts](const QString& t) { (*texts)[1] = t; });
        col->addWidget(name);
        col->addWidget(desc);
        ui::focusWhenShown(name);
        QList<QWidget*> actions;
        QList<std::pair<ui::Button*, QString>> answers;
        if (existing) {
            auto* del = new ui::TextButton(kestrova::tr("delete"));
            del->setObjectName("brandDelete");
            del->setColor(theme().colors.error);
            answers.append({del, QStringLiteral("delete")});
        }
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("brandCancel");
        answers.append({cancel, QString()});
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName("brandSave");
        answers.append({save, QStringLiteral("save")});
        for (const auto& [b, a] : answers)
            actions << b;
        auto* d = new ui::AlertDialog(title, content, actions);
        d->setObjectName("brandDialog");
        for (const auto& [b, a] : answers) {
            const QString answer = a;
            QObject::connect(b, &QAbstractButton::clicked, d, [d, answer] {
                if (ui::Route* r = ui::Route::of(d)) r->close(answer.isEmpty() ? QVariant() : QVariant(answer));
            });
        }
        return d;
    });
    const QVariant answer = co_await std::move(dialog);
    const QString name = texts->at(0).trimmed();
    const QString desc = texts->at(1).trimmed();
    if (!guard || !answer.isValid()) co_return;
    try {
        if (answer.toString() == QStringLiteral("delete")) {
            auto del = Api::instance().deleteResource(QStringLiteral("/brands/") + pathSegment(_id(*row)));
            co_await std::move(del);
        } else if (!name.isEmpty()) {
            QJsonObject body;
            body.insert("name", name);
            if (row) {
                body.insert("description", desc.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(desc));
                auto patch = Api::instance().patch(QStringLiteral("/brands/") + pathSegment(_id(*row)), body);
                co_await std::move(patch);
            } else {
                if (!desc.isEmpty()) body.insert("description", desc);
                auto post = Api::instance().post(QStringLiteral("/brands"), body);
                co_await std::move(post);
            }
        }
        if (!guard) co_return;
        auto again = reload();
        co_await std::move(again);
    } catch (const ApiException& e) {
        if (guard) toast(this, catalogError(e), true);
    }
}

} // namespace kestrova
