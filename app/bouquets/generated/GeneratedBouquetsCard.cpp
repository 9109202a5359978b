/*
 * Shows an order's generated bouquets as panels built from the JSON objects the service returned.
 * The constructor starts a read whose answer replaces the stored list, and refresh() then throws
 * away the old column and rebuilds it from that list and the id of the running assembly.
 * Assembling and editing run as coroutines and end in a new read when they succeed. These
 * coroutines take a ui::Guard before their first wait and test it before they touch the card
 * again, because the card can be closed meanwhile. The read and the assembly also compare the
 * session generation, so an answer to an earlier session is dropped.
 */
#include "bouquets/generated/GeneratedBouquetsCard.h"

#include "bouquets/generated/GeneratedRecipeEditor.h"
#include "bouquets/generated/GeneratedViews.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/GeneratedBouquetTheme.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QJsonArray>

namespace kestrova {

namespace {

// A string passes unchanged and another JSON type goes through jsonValueText, so a number sent in
// a text field can still be shown. Callers leave out the description, a note or the card text when
// the result is empty.
QString _gbText(const QJsonValue& v) {
    return v.isString() ? v.toString() : jsonValueText(v);
}

// The currency comes from the current session at each build, not from the bouquet.
QString _gbMoney(const QJsonValue& v) {
    return formatMoney(asNum(v), Session::instance().currency());
}

} // namespace

// A missing status, or one that is not a string, reads as empty text and so gets the last label,
// as does a value not listed here.
QString generatedStatusLabel(const QJsonObject& bouquet) {
    const QString status = bouquet.value(QStringLiteral("status")).toString();
    if (status == u"assembled") return kestrova::tr("fl_gb_assembled");
    if (status == u"ordered") return kestrova::tr("fl_gb_ordered");
    return kestrova::tr("fl_gb_generated");
}

// An id of "a1" with the action "recipe" gives "/generated-bouquets/a1/recipe". Only the id goes
// through pathSegment, so the action must already be fit for a path.
QString generatedBouquetPath(const QJsonObject& bouquet, const QString& action) {
    return QStringLiteral("/generated-bouquets/") + pathSegment(idText(bouquet.value(QStringLiteral("id")))) +
           QLatin1Char('/') + action;
}

GeneratedBouquetsCard::GeneratedBouquetsCard(QString orderId, QWidget* parent)
    : ui::View(parent), _orderId(std::move(orderId)), _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("generatedBouquets"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    // Nothing at all, not even the space of an empty card, until there is a proposal to show.
    hide();
    // The read outlives this constructor and may outlive the card, which is why _load() checks its
    // guard after the wait.
    spawn(_load(), QStringLiteral("generated bouquets"));
}

// Fills the list the way _load() does, without the service. With an empty order id the
// constructor's own read ends at once, so nothing replaces these bouquets later.
void GeneratedBouquetsCard::showForTests(QList<QJsonObject> bouquets) {
    _bouquets = std::move(bouquets);
    refresh();
}

QCoro::Task<> GeneratedBouquetsCard::_load() {
    // An order made offline and not yet sent carries a placeholder id the service has never seen:
    // it has no proposals, and asking would only report the service reachable.
    if (_orderId.isEmpty() || isLocalId(_orderId)) co_return;
    // Both the guard and the generation must be taken before the wait, as they describe the state
    // the question was asked in.
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    // Kept apart from an empty list on purpose: an empty list means no proposals and hides the
    // card, while an unset value means no usable answer and leaves the shown panels alone.
    std::optional<QList<QJsonObject>> rows;
    try {
        auto reading = Api::instance().get(QStringLiteral("/generated-bouquets/by-order/") + pathSegment(_orderId),
                                           {}, false);
        const QJsonValue answer = co_await std::move(reading);
        // A list, or none for an order without proposals; anything else is no answer about them.
        if (answer.isArray())
            rows = objectsOf(answer);
        else if (answer.isUndefined() || answer.isNull())
            rows = QList<QJsonObject>();
    } catch (const ApiException&) {
        // Silent: the card keeps what it showed.
    }
    // The guard has to pass before _bouquets is written, since the member is gone with the card.
    if (!guard || Session::instance().generation() != generation || !rows) co_return;
    _bouquets = std::move(*rows);
    refresh();
}

// Nothing is patched in place: a new list and a start or end of an assembly both come through
// here, so the panels cannot disagree with _bouquets and _assembling.
void GeneratedBouquetsCard::refresh() {
    if (_content) ui::discard(_content);
    setVisible(!_bouquets.isEmpty());
    if (_bouquets.isEmpty()) return;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(12);
    // The position only serves to name the buttons. After a reload it may belong to another
    // bouquet, so the handlers work with the bouquet itself.
    for (int i = 0; i < _bouquets.size(); ++i)
        col->addWidget(_panel(_bouquets.at(i), i));
    _content = column;
    _root->addWidget(column);
}

QWidget* GeneratedBouquetsCard::_panel(const QJsonObject& b, int index) {
    const GeneratedBouquetColors& gc = generatedBouquetColors();
    const ThemeColors& c = theme().colors;
    const TextStyle grey = theme().text.bodySmall.withColor(c.textSecondary);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    // 1. The title and the status chip.
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new ui::Icon(ui::icons::autoAwesome, 20, gc.mark), 0, Qt::AlignVCenter);
    auto* title = new ui::Label(kestrova::tr("fl_ai_recipe"), theme().text.titleSmall.withWeight(700));
    title->setWordWrap(false);
    // The stretch goes to the title, which pushes the status chip to the far edge.
    head->addWidget(title, 1, Qt::AlignVCenter);
    auto* statusText = new ui::Label(generatedStatusLabel(b), theme().text.labelSmall.withColor(c.text));
    statusText->setObjectName(QStringLiteral("generatedStatus"));
    statusText->setWordWrap(false);
    head->addWidget(new GeneratedBox(c.surface, QColor(), 10, statusText, QMargins(8, 3, 8, 3)), 0, Qt::AlignVCenter);
    // Widgets placed in the head get their parent only here, when the row joins the layout
    // installed on the inner widget. The same holds for the rows added further down.
    col->addLayout(head);

    // 2. The picture and the facts.
    auto* facts = new QHBoxLayout;
    facts->setSpacing(12);
    const QString imageUrl = _gbText(b.value(QStringLiteral("imageUrl")));
    auto* picture = new GeneratedPicture(imageUrl);
    // The address is captured by value because the local is gone by the time of a click. The card
    // is the context object, so the connection ends with either the card or the picture.
    QObject::connect(picture, &QAbstractButton::clicked, this, [this, imageUrl] { _preview(imageUrl); });
    facts->addWidget(picture, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* name = new ui::Label(_gbText(b.value(QStringLiteral("name"))), theme().text.bodyMedium.withWeight(700));
    name->setObjectName(QStringLiteral("generatedName"));
    text->addWidget(name);
    const QString description = _gbText(b.value(QStringLiteral("description")));
    if (!description.isEmpty()) {
        auto* d = new ui::Label(description, grey);
        d->setObjectName(QStringLiteral("generatedDescription"));
        text->addWidget(d);
    }
    // The label names the budget; the amount after the dot is the bouquet's price.
    auto* budget = new ui::Label(kestrova::tr("fl_budget") + QStringLiteral(": ") + _gbMoney(b.value(QStringLiteral("budget"))) +
                                     QStringLiteral(" \u00B7 ") + _gbMoney(b.value(QStringLiteral("priceTotal"))),
                                 grey);
    budget->setObjectName(QStringLiteral("generatedBudget"));
    text->addWidget(budget);
    text->addStretch(1);
    facts->addLayout(text, 1);
    col->addLayout(facts);

    // 3. The stems.
    const QList<QJsonObject> recipe = objectsOf(b.value(QStringLiteral("recipe")));
    if (!recipe.isEmpty()) {
        auto* stems = new QVBoxLayout;
        stems->setSpacing(4);
        for (const QJsonObject& part : recipe) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            QString label = _gbText(part.value(QStringLiteral("productName")));
            const QJsonValue color = part.value(QStringLiteral("color"));
            // An absent colour is undefined and an explicit one without a value is null; both
            // leave the name alone. "Rose" with the colour "red" becomes "Rose · red".
            if (!color.isNull() && !color.isUndefined()) label += QStringLiteral(" \u00B7 ") + _gbText(color);
            auto* l = new ui::Label(label, theme().text.bodySmall.withColor(c.text));
            l->setObjectName(QStringLiteral("generatedStem"));
            row->addWidget(l, 1);
            auto* q = new ui::Label(formatQty(asNum(part.value(QStringLiteral("quantity")))),
                                    theme().text.bodySmall.withColor(c.text).withWeight(600));
            q->setObjectName(QStringLiteral("generatedStemQty"));
            q->setWordWrap(false);
            // The name takes the free width and may wrap, while the quantity stays beside its
            // first line.
            row->addWidget(q, 0, Qt::AlignTop);
            stems->addLayout(row);
        }
        col->addLayout(stems);
    }

    // 4 and 5. The florist's note, then the card text.
    const QString florist = _gbText(b.value(QStringLiteral("floristNote")));
    if (!florist.isEmpty()) {
        QWidget* note = _note(kestrova::tr("fl_florist_note"), florist, c.surface);
        // This names the whole note, because the text inside carries the same object name in both
        // notes.
        note->setObjectName(QStringLiteral("generatedFloristNote"));
        col->addWidget(note);
    }
    const QString card = _gbText(b.value(QStringLiteral("cardText")));
    if (!card.isEmpty()) {
        QWidget* note = _note(kestrova::tr("card_text"), card, gc.cardNote);
        note->setObjectName(QStringLiteral("generatedCardText"));
        col->addWidget(note);
    }

    // 6. The actions, or the line of an assembled bouquet.
    if (b.value(QStringLiteral("status")).toString() == u"assembled") {
        auto* done = new QWidget;
        done->setObjectName(QStringLiteral("generatedAssembled"));
        auto* h = new QHBoxLayout(done);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(new ui::Icon(ui::icons::checkCircle, 18, gc.assembled), 0, Qt::AlignVCenter);
        h->addWidget(new ui::Label(kestrova::tr("fl_assembled_ok"), theme().text.bodySmall.withColor(gc.assembled).withWeight(600)),
                     1, Qt::AlignVCenter);
        col->addWidget(done);
    } else {
        // Turned to text by the same function that fills _assembling, so the two can be compared
        // below whatever JSON type the id has.
        const QString id = idText(b.value(QStringLiteral("id")));
        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        auto* edit = new ui::OutlinedButton(kestrova::tr("fl_edit_composition"));
        edit->setObjectName(QStringLiteral("generatedEdit%1").arg(index));
        edit->setGlyph(ui::icons::edit);
        edit->setEnabled(!_assembling);
        // The handler keeps its own copy of the bouquet, because b refers to an element of
        // _bouquets, which a reload replaces.
        QObject::connect(edit, &QAbstractButton::clicked, this,
                         [this, b] { spawn(_edit(b), QStringLiteral("generated recipe")); });
        actions->addWidget(edit, 1);
        auto* assemble = new ui::FilledButton(kestrova::tr("assemble"));
        assemble->setObjectName(QStringLiteral("generatedAssemble%1").arg(index));
        assemble->setEnabled(!_assembling);
        // All assemble buttons are disabled during an assembly, but only the one whose id matches
        // shows as busy.
        assemble->setBusy(_assembling && *_assembling == id);
        QObject::connect(assemble, &QAbstractButton::clicked, this,
                         [this, b] { spawn(_assemble(b), QStringLiteral("generated assembly")); });
        actions->addWidget(assemble, 1);
        col->addLayout(actions);
    }

    auto* panel = new GeneratedBox(gc.panelBack, gc.panelBorder, 14, inner, QMargins(14, 14, 14, 14));
    panel->setObjectName(QStringLiteral("generatedPanel"));
    return panel;
}

// Shared by the florist's note and the card text, which differ only in label, text and background.
QWidget* GeneratedBouquetsCard::_note(const QString& label, const QString& text, const QColor& background) {
    // The label in semi-bold, then the note as it was written (plain text, never markup).
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* l = new ui::Label(label + QStringLiteral(":"), theme().text.bodySmall.withColor(theme().colors.text).withWeight(600));
    l->setWordWrap(false);
    col->addWidget(l);
    auto* t = new ui::Label(text, theme().text.bodySmall.withColor(theme().colors.text));
    t->setObjectName(QStringLiteral("generatedNoteText"));
    col->addWidget(t);
    return new GeneratedBox(background, theme().colors.border, 10, body, QMargins(10, 8, 10, 8));
}

// The bouquet is taken by value so that it lives in the coroutine's frame: the refresh() below
// discards the panel whose button started this.
QCoro::Task<> GeneratedBouquetsCard::_assemble(QJsonObject bouquet) {
    // The flag is tested here and set before the first wait, so a second click cannot start
    // another assembly in between.
    if (_assembling) co_return;
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    _assembling = idText(bouquet.value(QStringLiteral("id")));
    // Must follow the assignment above, since the panels read _assembling to disable their
    // buttons.
    refresh();
    QJsonObject body;
    // Without a current location the key is left out altogether and not sent as empty text.
    if (!session.locationId().isEmpty()) body.insert(QStringLiteral("locationId"), session.locationId());
    // Never queued: the stems must be taken while the florist stands at the table.
    auto posting = Writes::instance().send(
        WriteIntent::post(generatedBouquetPath(bouquet, QStringLiteral("assemble")), body).online());
    const WriteOutcome out = co_await std::move(posting);
    if (session.generation() != generation) co_return;
    if (out.done()) {
        // Not tied to the guard: the assembly has changed the stock even if the card is closed by
        // now. It is spawned and not awaited, so the reload below does not wait for it.
        spawn(Store::instance().sync(), QStringLiteral("sync after a generated assembly"));
        if (guard) toast(this, kestrova::tr("fl_assembled_ok"));
        if (guard) {
            auto reloading = _load();
            // Awaited while _assembling is still set, so the buttons do not come back between the
            // assembly and the answer of the reload.
            co_await std::move(reloading);
        }
    } else if (guard) {
        toast(this, _err(out.error()), true);
    }
    // Tested again because the card may have been closed during the reload.
    if (!guard) co_return;
    // Reached after a success and after a failure alike, so a refused assembly can be tried again.
    _assembling.reset();
    refresh();
}

// Opens the editor on a copy of the bouquet. The card's own list is not touched by the editing; a
// saved change arrives through the reload.
QCoro::Task<> GeneratedBouquetsCard::_edit(QJsonObject bouquet) {
    if (_assembling) co_return;
    ui::Guard guard(this);
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    auto pushed = nav->push(new ui::AppRoute([bouquet] { return new GeneratedRecipeEditor(bouquet); }, 640));
    const QVariant result = co_await std::move(pushed);
    // The editor closes its route with true after a successful save. A result that does not
    // convert to true leaves the list as it is.
    if (!guard || !result.toBool()) co_return;
    spawn(_load(), QStringLiteral("generated bouquets"));
}

void GeneratedBouquetsCard::_preview(const QString& url) {
    if (url.isEmpty()) return;
    ui::ModalOptions options;
    options.useRootNavigator = true;
    // The dialog is built from a copy of the address, as the reference belongs to the caller.
    ui::spawn(ui::showDialog(this, [url] { return new PicturePreview(url); }, options));
}

} // namespace kestrova
