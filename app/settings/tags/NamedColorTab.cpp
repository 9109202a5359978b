/*
 * Shows a list of named colours read from one service path and lets the user add, change or delete
 * an entry in a dialog. `_load` reads the rows and `_show` draws them; a tap on a row, or the add
 * button, runs `_edit`, which opens the dialog. The dialog's fields write into a shared
 * `NamedColorChoice`, and `_namedColorSend` sends it. After a write the list is read again through
 * `SettingsEvents::listChanged`, not by the dialog's result. The three tabs at the end differ only
 * in their path and empty-list text.
 */
#include "settings/tags/NamedColors.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "ui/FlowLayout.h"
#include "ui/Hold.h"
#include "ui/Input.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace kestrova {

namespace {

constexpr int _namedDot = 20;
constexpr int _namedCircle = 32;
constexpr int _namedCircleGap = 10;

// A row's colour dot, filled with the item's colour as the shop gave it.
class NamedColorDot : public QWidget {
public:
    explicit NamedColorDot(const QColor& c) : _c(c) {
        setObjectName("namedColorDot");
        setFixedSize(_namedDot, _namedDot);
    }
    QColor colour() const { return _c; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_c);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _c;
};

// What the dialog leaves behind once it is gone: the name typed and the colour chosen.
struct NamedColorChoice {
    QString name;
    QString colour;
};

// What the dialog closes with once its write was done or queued; an empty name saves nothing.
const QString _namedWritten = QStringLiteral("written");
const QString _namedNothing = QStringLiteral("nothing");

// The dialog's save or delete (after its second question), sent while the dialog holds: it stays
// with its input when the service refuses or does not answer, and closes once the write was done
// or queued. The list reads itself again on the write's notice, also when the tab is gone.
QCoro::Task<> _namedColorSend(QPointer<QWidget> dialog, QPointer<QWidget> trigger, QString action,
                              QString path, std::optional<QJsonObject> item,
                              std::shared_ptr<NamedColorChoice> choice) {
    // The task holds only weak pointers to the widgets, so both are checked before use. If either
    // is already gone, nothing is sent.
    if (!dialog || !trigger) co_return;
    // Tells after each wait whether the dialog still exists. The other arguments are passed by
    // value, so they stay valid across the waits even when the dialog and the tab are gone.
    ui::Guard guard(dialog);
    ui::Hold hold(trigger);
    const QString id = item ? settingIdOf(item->value("id")) : QString();
    WriteIntent intent;
    // This branch reads `item` without a check, so "delete" must come with an item. The dialog
    // keeps to that by offering its delete button only for an existing one.
    if (action == u"delete") {
        auto ask = ui::showConfirm(
            dialog,
            kestrova::tr("st_delete_q").replace(QStringLiteral("{n}"), item->value("name").toString()),
            QString(), kestrova::tr("cancel"), kestrova::tr("delete"), settingsColors().danger);
        const bool yes = co_await std::move(ask);
        // A "no" leaves the dialog open with its input, since its route is not closed here.
        if (!guard || !yes) co_return;
        intent = WriteIntent::remove(path + "/" + pathSegment(id));
    } else {
        const QString name = choice->name.trimmed();
        if (name.isEmpty()) {
            hold.end();
            if (ui::Route* r = ui::Route::of(dialog)) r->close(_namedNothing);
            co_return;
        }
        // Both fields are sent on a change too, even if only one of them was edited. The name goes
        // out trimmed and the colour exactly as chosen.
        const QJsonObject body{{"name", name}, {"color", choice->colour}};
        intent = item ? WriteIntent::patch(path + "/" + pathSegment(id), body, Expect::Record)
                      : WriteIntent::post(path, body, Expect::Record);
    }
    // The list's own path goes along with the write; `NamedColorTab` reloads when a notice carries
    // the same path as its `_path`.
    auto sent = settingsWrite(std::move(intent), {path});
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    // The hold ends before the outcome is looked at, so after a refusal the button can be used for
    // another try.
    hold.end();
    if (!out.accepted()) {
        toast(dialog, out.text(), true);
        co_return;
    }
    // A queued write counts as accepted: its text is shown, and the dialog then closes just as
    // after a finished one.
    if (out.queued()) toast(dialog, out.text());
    if (ui::Route* r = ui::Route::of(dialog)) r->close(_namedWritten);
}

} // namespace

// The texts are made on the first call and kept for the life of the program, so a later change of
// `namedPalette` does not reach them.
const QStringList& namedColorPalette() {
    static const QStringList palette = [] {
        QStringList texts;
        for (const QColor& c : settingsColors().namedPalette)
            texts << c.name(); // "#" and six lower-case digits, as the service keeps them
        return texts;
    }();
    return palette;
}

PaletteCircle::PaletteCircle(const QString& colour, int diameter, QWidget* parent)
    : QAbstractButton(parent), _colour(colour), _diameter(diameter) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setToolTip(colour);
}

void PaletteCircle::setRinged(bool on) {
    // The dialog sets the ring of every circle at each tap; this check limits the repainting to
    // the circle that gains the ring and the one that loses it.
    if (_ringed == on) return;
    _ringed = on;
    update();
}

// Box model: the circle fills the square; the ring, when chosen, lies inside its edge.
void PaletteCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(parseHexColour(QJsonValue(_colour)));
    const QRectF box(rect());
    p.drawEllipse(box);
    if (_ringed) {
        QPen ring(settingsColors().chosenRing, 3);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        // The pen is 3 wide and centred on its path, so an inset of 1.5 keeps the ring inside the
        // circle. For a diameter of 32 the path is 29 across, and the ring runs from 26 to 32.
        p.drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

// Steps through the palette by the number of items and starts over at its end: with 10 colours, 12
// items give index 2. The palette must not be empty, because the remainder is taken by its size.
QString NamedColorTab::startColour(qsizetype count) {
    return namedColorPalette().at(int(count % namedColorPalette().size()));
}

NamedColorTab::NamedColorTab(QString path, QString emptyKey, QWidget* parent)
    : QWidget(parent), _path(std::move(path)), _emptyKey(std::move(emptyKey)) {
    setObjectName("namedColorTab");
    _view =
        new SettingsListView([this]() -> QCoro::Task<> { return _load(); },
                             [this] { spawn(_edit(std::nullopt), "named colour editor"); }, ui::icons::add);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_view);
    // Draws the tab once before the first read, so the view has a state to show while the request
    // runs.
    _show();
    // An item saved or deleted, also from a dialog of a tab switched away from meanwhile.
    connect(&SettingsEvents::instance(), &SettingsEvents::listChanged, this, [this](const QString& path) {
        if (path == _path) spawn(_load(), "named colours");
    });
    spawn(_load(), "named colours");
}

// A failed read sets `_error` but keeps the earlier `_items`; a good one replaces the items and
// clears the error. Both ways end in `_show`.
QCoro::Task<> NamedColorTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = settingsRows(_path);
        QList<QJsonObject> rows = co_await std::move(request);
        if (!guard) co_return;
        _items = std::move(rows);
        _error.reset();
    } catch (const ApiException& e) {
        // The tab may also be destroyed during a request that then fails, so the error path needs
        // this check before it touches a member.
        if (!guard) co_return;
        _error = _err(e);
    }
    _loading = false;
    _show();
}

void NamedColorTab::_show() {
    QList<QWidget*> rows;
    for (const QJsonObject& item : _items) {
        auto* tile = settingsRow(item.value("name").toString(), withQueuedMark({}, item),
                                 "namedColorRow_" + settingIdOf(item.value("id")));
        tile->setLeading(new NamedColorDot(parseHexColour(item.value("color"))));
        // The row keeps its own copy of the item, so a tap does not depend on `_items`, which a
        // reload replaces.
        connect(tile, &ui::ListTile::clicked, this,
                [this, item] { spawn(_edit(item), "named colour editor"); });
        rows << tile;
    }
    _view->show(rows, _loading, _error, kestrova::tr(_emptyKey));
}

QCoro::Task<> NamedColorTab::_edit(std::optional<QJsonObject> item) {
    ui::Guard guard(this);
    // Shared by the text field, the circles and the write, so the write sees the latest input and
    // can still read it after the dialog is gone.
    auto choice = std::make_shared<NamedColorChoice>();
    choice->name = item ? item->value("name").toString() : QString();
    const QJsonValue stored = item ? item->value("color") : QJsonValue();
    // A colour text the item has stays chosen, in or out of the palette, until a circle is tapped.
    choice->colour = stored.isString() ? stored.toString() : startColour(_items.size());
    const QString title = item ? item->value("name").toString() : kestrova::tr("add");
    const bool existing = item.has_value();
    // Copied so that the dialog's callbacks need no pointer to the tab, which may be deleted while
    // the dialog or its write is still running.
    const QString path = _path;

    auto dialog = ui::showDialog(this, [choice, title, existing, item, path]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        auto* name = new ui::TextField(kestrova::tr("name"));
        name->setObjectName("namedColorName");
        name->setText(choice->name);
        QObject::connect(name, &ui::TextField::textChanged, name,
                         [choice](const QString& t) { choice->name = t; });
        col->addWidget(name);
        ui::focusWhenShown(name);
        auto* palette = new QWidget;
        palette->setObjectName("namedColorPalette");
        auto* flow = new ui::FlowLayout(palette, _namedCircleGap, _namedCircleGap);
        flow->setContentsMargins(0, 0, 0, 0);
        auto circles = std::make_shared<QList<PaletteCircle*>>();
        for (int i = 0; i < namedColorPalette().size(); ++i) {
            auto* circle = new PaletteCircle(namedColorPalette().at(i), _namedCircle);
            circle->setObjectName(QStringLiteral("namedColorSwatch_%1").arg(i));
            // The match is by text, so a stored colour from outside the palette leaves every
            // circle without a ring until one is tapped.
            circle->setRinged(circle->colour() == choice->colour);
            circles->append(circle);
            flow->addWidget(circle);
        }
        for (PaletteCircle* circle : *circles)
            QObject::connect(circle, &QAbstractButton::clicked, circle, [choice, circles, circle] {
                choice->colour = circle->colour();
                for (PaletteCircle* c : *circles)
                    c->setRinged(c == circle);
            });
        col->addWidget(palette);

        // Each button is paired with its answer: an empty one only closes the dialog, while
        // "delete" and "save" are passed to `_namedColorSend` as the action.
        QList<std::pair<ui::Button*, QString>> answers;
        if (existing) {
            auto* del = new ui::TextButton(kestrova::tr("delete"));
            del->setObjectName("namedColorDelete");
            del->setColor(settingsColors().danger);
            answers.append({del, QStringLiteral("delete")});
        }
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("namedColorCancel");
        answers.append({cancel, QString()});
        auto* save = new ui::FilledButton(kestrova::tr("save"));
        save->setObjectName("namedColorSave");
        answers.append({save, QStringLiteral("save")});
        QList<QWidget*> actions;
        for (const auto& [b, a] : answers)
            actions << b;
        auto* d = new ui::AlertDialog(title, content, actions);
        d->setObjectName("namedColorDialog");
        for (const auto& [b, a] : answers) {
            const QString answer = a;
            ui::Button* button = b;
            QObject::connect(b, &QAbstractButton::clicked, d, [d, button, answer, path, item, choice] {
                if (answer.isEmpty()) {
                    // Closes with an invalid value, which differs from `_namedNothing`, so
                    // cancelling does not read the list again.
                    if (ui::Route* r = ui::Route::of(d)) r->close({});
                    return;
                }
                spawn(_namedColorSend(d, button, answer, path, item, choice), "named colour write");
            });
        }
        return d;
    });
    const QVariant answer = co_await std::move(dialog);
    // A save with an empty name sends nothing, and the list is read again all the same.
    if (guard && answer == QVariant(_namedNothing)) co_await _load();
}

namespace {
// These objects are constructed at program start, but the lambda creates a tab widget only when it
// is called.
const SettingsTabContent _tagsTabContent("tab_tags", [] { return new NamedColorTab("/tags", "tags_empty"); });
const SettingsTabContent _orderSourcesTabContent("tab_order_sources", [] {
    return new NamedColorTab("/order-sources", "order_sources_empty");
});
const SettingsTabContent _customerSourcesTabContent("tab_customer_sources", [] {
    return new NamedColorTab("/customer-sources", "customer_sources_empty");
});
} // namespace

} // namespace kestrova
