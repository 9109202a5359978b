/*
 * Loads the shop's brands, lists them and edits one at a time in a dialog. BrandsTab holds the
 * rows, the loading flag and the error; _show turns them into row widgets for CatalogListPage,
 * which switches between the rows and one centred spinner or message. A click on a row or on the
 * floating button starts _edit, which waits for the dialog, sends at most one request and then
 * runs _load again, so the list shows what the service answers and not the typed text. After a
 * wait, the tab's coroutines check a ui::Guard before touching the widget, because the tab may be
 * gone by then.
 */
#include "catalog/Brands.h"

#include "catalog/Categories.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStackedLayout>

#include <memory>

namespace kestrova {

namespace {

constexpr int _fabSize = 56;
constexpr int _fabMargin = 16;

// Serves two ends: the row's object name and, through pathSegment, the request path of a change or
// deletion.
QString _id(const QJsonObject& row) { return idText(row.value(QStringLiteral("id"))); }

// A square floating button with rounded corners, the accent behind a white plus.
class Fab : public QAbstractButton {
public:
    Fab() {
        setObjectName("catalogFab");
        setFixedSize(_fabSize, _fabSize);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor fill = theme().colors.accent;
        // A pressed button is normally also under the mouse, so the pressed shade has to be tested
        // first.
        if (isDown()) fill = fill.darker(115);
        else if (underMouse()) fill = fill.darker(107);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        ui::paintIcon(p, QRectF(rect()), ui::icons::add, 24, theme().colors.onAccent);
    }
    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent* e) override {
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        update();
        QAbstractButton::leaveEvent(e);
    }
};

} // namespace

ui::ListTile* catalogRow(const QString& title, const QString& subtitle, const QString& objectName) {
    auto* tile = new ui::ListTile(title, subtitle);
    tile->setObjectName(objectName);
    tile->setClickable(true);
    // The page around the rows is transparent, so a row has to fill its own background with the
    // surface colour.
    tile->setAutoFillBackground(true);
    QPalette pal = tile->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    tile->setPalette(pal);
    return tile;
}

// Entries that are not JSON objects come out as empty objects. An ApiException from the request
// passes through to whoever awaits this task. The path is taken by value, so it stays alive in the
// coroutine while the request runs.
QCoro::Task<QList<QJsonObject>> catalogRows(QString path) {
    auto request = Api::instance().all(path);
    const QJsonArray answer = co_await std::move(request);
    QList<QJsonObject> rows;
    for (const QJsonValue& v : answer)
        rows.append(v.toObject());
    co_return rows;
}

// The button is made without a parent, so the caller must give it one. An empty onPressed is
// allowed and makes the click do nothing.
QWidget* _fab(std::function<void()> onPressed) {
    auto* fab = new Fab;
    QObject::connect(fab, &QAbstractButton::clicked, fab, [onPressed] {
        if (onPressed) onPressed();
    });
    return fab;
}

CatalogListPage::CatalogListPage(QString emptyKey, std::function<QCoro::Task<>()> refresh,
                                 std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), _emptyKey(std::move(emptyKey)) {
    // Transparent: the settings page's background shows around the rows.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* stackHolder = new QWidget;
    _stack = new QStackedLayout(stackHolder);
    box->addWidget(stackHolder);
    // The empty page holds two equal stretches; show() inserts its spinner or message at index 1,
    // between them, which centres it vertically.
    _empty = new QWidget;
    _empty->setObjectName("catalogListEmpty");
    auto* emptyBox = new QVBoxLayout(_empty);
    emptyBox->addStretch(1);
    emptyBox->addStretch(1);
    _stack->addWidget(_empty);
    _list = new ui::ScrollColumn;
    _list->setObjectName("catalogList");
    // The 88 at the bottom lets the last row scroll clear of the floating button: 56 for the
    // button, 16 for its margin and 16 to spare.
    _list->setContentMargins(0, 8, 0, 88);
    _list->setSpacing(0);
    _list->setOnRefresh(std::move(refresh));
    _stack->addWidget(_list);
    _fabButton = _fab(std::move(onAdd));
    // The button is a child of the page and in no layout, so it floats over both the list and the
    // empty state; _placeFab positions it.
    _fabButton->setParent(this);
    _fabButton->raise();
}

// The page takes over the given row widgets, so the owner builds new ones for each call. Loading
// and error count only when there are no rows, and loading wins over error.
void CatalogListPage::show(QList<QWidget*> rows, bool loading, const std::optional<QString>& error) {
    if (rows.isEmpty()) {
        // Deleting the old spinner or message also takes it out of the layout, so index 1 is free
        // again for the new one. On the first call the pointer is null and the delete does
        // nothing.
        delete _emptyContent;
        if (loading) {
            _emptyContent = new ui::Spinner;
        } else {
            auto* text = new ui::Label(error ? *error : kestrova::tr(_emptyKey));
            text->setObjectName("catalogListMessage");
            text->setAlignment(Qt::AlignHCenter);
            text->setColor(theme().colors.textSecondary);
            _emptyContent = text;
        }
        static_cast<QVBoxLayout*>(_empty->layout())->insertWidget(1, _emptyContent, 0, Qt::AlignCenter);
        _stack->setCurrentWidget(_empty);
    } else {
        QVBoxLayout* col = _list->column();
        // Empties the column completely, dividers and the end stretch included. Deleting a layout
        // item leaves its widget alive, so the widget is discarded separately.
        while (QLayoutItem* item = col->takeAt(0)) {
            if (QWidget* w = item->widget()) ui::discard(w);
            delete item;
        }
        for (int i = 0; i < rows.size(); ++i) {
            // Dividers go between rows only: three rows get two.
            if (i > 0) col->addWidget(new ui::Divider(Qt::Horizontal, 16, 16));
            col->addWidget(rows[i]);
        }
        col->addStretch(1);
        _stack->setCurrentWidget(_list);
    }
    _fabButton->raise();
}

void CatalogListPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _placeFab();
}

// The place is worked out for left-to-right and mirrored by visualRect. In a page of 400 x 600 the
// button sits at x 328, y 528; right-to-left moves it to x 16.
void CatalogListPage::_placeFab() {
    const QRect r(width() - _fabSize - _fabMargin, height() - _fabSize - _fabMargin, _fabSize, _fabSize);
    _fabButton->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
}

BrandsTab::BrandsTab(QWidget* parent) : QWidget(parent) {
    setObjectName("brandsTab");
    _page = new CatalogListPage(
        QStringLiteral("no_brands"), [this]() -> QCoro::Task<> { return _load(); },
        [this] { spawn(_edit(std::nullopt), "brand"); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_page);
    // Runs before the load is started, while _loading is still true, so the tab opens with the
    // spinner.
    _show();
    spawn(_load(), "brands");
}

void BrandsTab::_show() {
    QList<QWidget*> rows;
    for (const QJsonObject& b : _brands) {
        const QString desc = b.value(QStringLiteral("description")).toString();
        auto* tile = catalogRow(b.value(QStringLiteral("name")).toString(), desc, QStringLiteral("brandRow_") + _id(b));
        // The handler keeps its own copy of the row, so the dialog gets the brand as it was shown,
        // whatever _brands holds by then.
        connect(tile, &ui::ListTile::clicked, this, [this, b] { spawn(_edit(b), "brand"); });
        rows << tile;
    }
    _page->show(rows, _loading, _loadError);
}

// A failure sets the error but leaves _brands alone, so rows that were already read stay on
// screen. The spinner belongs to the first load: _loading goes to false here and later loads do
// not raise it again.
QCoro::Task<> BrandsTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = catalogRows(QStringLiteral("/brands"));
        QList<QJsonObject> rows = co_await std::move(request);
        if (!guard) co_return;
        _brands = rows;
        _loadError.reset();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _loadError = catalogError(e);
    }
    _loading = false;
    _show();
}

// Without a row the dialog creates a brand; with one it changes or deletes that brand.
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
        // Delete is offered only for an existing brand; the delete request below relies on this
        // when it dereferences row.
        if (existing) {
            auto* del = new ui::TextButton(kestrova::tr("delete"));
            del->setObjectName("brandDelete");
            del->setColor(theme().colors.error);
            answers.append({del, QStringLiteral("delete")});
        }
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("brandCancel");
        // The empty answer stands for cancel. It is turned into an invalid QVariant on closing,
        // which ends _edit without a request or reload.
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
                // A change sends an emptied description as an explicit null, while a new brand
                // leaves the key out altogether.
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
        auto reload = _load();
        co_await std::move(reload);
    } catch (const ApiException& e) {
        // A refused request lands here before the reload, so the list keeps its rows and the user
        // reads the reason in a toast.
        if (guard) toast(this, catalogError(e), true);
    }
}

} // namespace kestrova
