/*
 * Lists the brands and edits them in a dialog, with the list itself left to CatalogListTab. _tile
 * turns a brand's JSON into a row, and _edit opens one dialog for both new and existing brands,
 * told apart by an empty id. The typed texts live in a shared list that the fields write and the
 * save action reads, and sendFromDialog is given the functions that build the requests.
 */
#include "catalog/settings/Brands.h"

#include "catalog/settings/Categories.h"
#include "core/Ids.h"
#include "core/Theme.h"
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

// _start is called after the base constructor has finished, because virtual calls made during that
// constructor would not reach this class.
BrandsTab::BrandsTab(QWidget* parent)
    : CatalogListTab(QStringLiteral("/brands"), QStringLiteral("no_brands"), QStringLiteral("brand"), parent) {
    setObjectName("brandsTab");
    _start();
}

// A missing or non-text name or description reads as an empty string.
ui::ListTile* BrandsTab::_tile(const QJsonObject& brand) {
    return catalogRow(brand, brand.value(QStringLiteral("name")).toString(),
                      brand.value(QStringLiteral("description")).toString(),
                      QStringLiteral("brandRow_") + _id(brand));
}

// The texts are shared because the field handlers and the save action hold them after this
// function's dialog builder has returned. Index 0 is the name and index 1 the description,
// throughout.
QCoro::Task<> BrandsTab::_edit(std::optional<QJsonObject> row) {
    // The texts as typed; the dialog's fields write here.
    auto texts = std::make_shared<QStringList>(QStringList{
        row ? row->value(QStringLiteral("name")).toString() : QString(),
        row ? row->value(QStringLiteral("description")).toString() : QString()});
    const QString title = row ? row->value(QStringLiteral("name")).toString() : kestrova::tr("new_brand");
    // Empty for a new brand. This decides whether a delete button is made and whether saving
    // patches or posts.
    const QString id = row ? _id(*row) : QString();
    auto dialog = ui::showDialog(this, [texts, title, id]() -> QWidget* {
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
        // Connected after setText, so filling in the first values does not write back.
        QObject::connect(name, &ui::TextField::textChanged, name, [texts](const QString& t) { (*texts)[0] = t; });
        QObject::connect(desc, &ui::TextField::textChanged, desc, [texts](const QString& t) { (*texts)[1] = t; });
        col->addWidget(name);
        col->addWidget(desc);
        ui::focusWhenShown(name);
        QList<QWidget*> actions;
        ui::TextButton* del = nullptr;
        if (!id.isEmpty()) {
            del = new ui::TextButton(kestrova::tr("delete"));
            del->setObjectName("brandDelete");
            del->setColor(theme().colors.error);
            actions << del;
        }
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("brandCancel");
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName("brandSave");
        actions << cancel << save;
        auto* d = new ui::AlertDialog(title, content, actions);
        d->setObjectName("brandDialog");
        // The route is looked up at the click, since the dialog is not yet in one while it is
        // being built.
        QObject::connect(cancel, &QAbstractButton::clicked, d, [d] {
            if (ui::Route* r = ui::Route::of(d)) r->close();
        });
        if (del)
            sendFromDialog(
                del,
                [id] {
                    return DialogWrite{WriteIntent::remove(QStringLiteral("/brands/") + pathSegment(id)), {}};
                },
                QStringLiteral("brands"), QStringLiteral("delete"));
        sendFromDialog(
            save,
            [texts, id]() -> DialogWrite {
                // Read when the function is called, not when the dialog is built, so the latest
                // typing counts. A name of spaces trims to nothing and yields a DialogWrite with
                // no request filled in.
                const QString name = texts->at(0).trimmed();
                const QString desc = texts->at(1).trimmed();
                if (name.isEmpty()) return {};
                QJsonObject body;
                body.insert("name", name);
                // A patch leaves out what should not change, so an emptied description has to be
                // sent as null to clear it. For a new brand there is nothing to clear and the
                // field is omitted: name "Rosa" with no description posts just the name.
                if (!id.isEmpty()) {
                    body.insert("description",
                                desc.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(desc));
                    return {WriteIntent::patch(QStringLiteral("/brands/") + pathSegment(id), body), {}};
                }
                if (!desc.isEmpty()) body.insert("description", desc);
                return {WriteIntent::post(QStringLiteral("/brands"), body, Expect::Record), {}};
            },
            QStringLiteral("brands"), QStringLiteral("save"));
        return d;
    });
    co_await std::move(dialog);
}

} // namespace kestrova
