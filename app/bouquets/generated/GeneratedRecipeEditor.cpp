/*
 * Edits the stems and price of one generated bouquet on a page of its own. The edits live in _r:
 * line buttons, a picked stem and the reset change it and then ask for a rebuild of the page,
 * while typing a price updates the field in place. Saving sends a body made from _r and, on
 * success, closes the route with true, which tells the card that opened the page to read its list
 * again.
 */
#include "bouquets/generated/GeneratedRecipeEditor.h"

#include "bouquets/StemPicker.h"
#include "bouquets/generated/GeneratedBouquetsCard.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/GeneratedBouquetTheme.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/kit/Panel.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

QString _editorMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// Gives the minus, plus and bin of a line the same size; the caller puts the line's index in the
// name.
ui::IconButton* _stepButton(char16_t glyph, const QString& tip, const QString& name) {
    auto* b = new ui::IconButton(glyph, tip);
    b->setObjectName(name);
    b->setPadded(false);
    b->setButtonSize(36);
    b->setIconSize(20);
    return b;
}

} // namespace

// _r is built from the member and not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so _bouquet must stay declared before
// _r.
GeneratedRecipeEditor::GeneratedRecipeEditor(QJsonObject bouquet, QWidget* parent)
    : ui::View(parent), _bouquet(std::move(bouquet)), _r(_bouquet), _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("generatedRecipeEditor"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    // The page is drawn before the product ids are read, so editing does not wait for them.
    refresh();
    spawn(_loadComposites(), QStringLiteral("ready bouquet products"));
}

// A picker opened before this read ends gets _composites as it stands at that moment.
QCoro::Task<> GeneratedRecipeEditor::_loadComposites() {
    ui::Guard guard(this);
    auto reading = compositeProductIds();
    QSet<QString> ids = co_await std::move(reading);
    // Read only when the picker opens: no rebuild.
    if (guard) _composites = std::move(ids);
}

// The handlers keep the line's index, which is right for the list as drawn; each change asks for a
// rebuild that hands out new ones. GeneratedRecipe ignores an index outside its list.
QWidget* GeneratedRecipeEditor::_line(int index) {
    const QJsonObject& line = _r.lines().at(index);
    const double qty = asNum(line.value(QStringLiteral("quantity")));
    // The second text is the cost of the whole line: 5 stems at 12 show 60.
    auto* tile = new ui::ListTile(jsonValueText(line.value(QStringLiteral("productName"))),
                                  _editorMoney(asNum(line.value(QStringLiteral("unitPrice"))) * qty));
    tile->setObjectName(QStringLiteral("recipeLine%1").arg(index));
    tile->titleLabel()->setMaxLines(2);
    auto* trailing = new QWidget;
    auto* h = new QHBoxLayout(trailing);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto* minus = _stepButton(ui::icons::remove, QString(), QStringLiteral("recipeMinus%1").arg(index));
    auto* count = new ui::Label(formatQty(qty), theme().text.bodyMedium.withWeight(700));
    count->setObjectName(QStringLiteral("recipeQty%1").arg(index));
    count->setWordWrap(false);
    count->setAlignment(Qt::AlignHCenter);
    // Keeps the buttons from shifting when the count goes from one digit to two.
    count->setMinimumWidth(28);
    auto* plus = _stepButton(ui::icons::add, QString(), QStringLiteral("recipePlus%1").arg(index));
    auto* bin = _stepButton(ui::icons::deleteOutline, kestrova::tr("delete"), QStringLiteral("recipeRemove%1").arg(index));
    bin->setColor(generatedBouquetColors().removeStem);
    QObject::connect(minus, &QAbstractButton::clicked, this, [this, index] {
        _r.decrease(index);
        _changed();
    });
    QObject::connect(plus, &QAbstractButton::clicked, this, [this, index] {
        _r.increase(index);
        _changed();
    });
    QObject::connect(bin, &QAbstractButton::clicked, this, [this, index] {
        _r.remove(index);
        _changed();
    });
    h->addWidget(minus, 0, Qt::AlignVCenter);
    h->addWidget(count, 0, Qt::AlignVCenter);
    h->addWidget(plus, 0, Qt::AlignVCenter);
    h->addSpacing(4);
    h->addWidget(bin, 0, Qt::AlignVCenter);
    tile->setTrailing(trailing);
    return new Panel(tile);
}

// Every input widget is replaced here, so whatever must survive a rebuild has to be in _r or
// another member, not in a widget.
void GeneratedRecipeEditor::refresh() {
    if (_content) ui::discard(_content);
    auto* page = new ui::Scaffold;
    page->setAppBar(new ui::AppBar(kestrova::tr("fl_edit_composition")));
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 24);
    scroll->setSpacing(10);

    // 1. The lines.
    for (int i = 0; i < _r.lines().size(); ++i)
        scroll->addWidget(_line(i));

    // 2. A stem from the catalog.
    auto* add = new ui::OutlinedButton(kestrova::tr("add_stem"));
    add->setObjectName(QStringLiteral("recipeAddStem"));
    add->setGlyph(ui::icons::add);
    QObject::connect(add, &QAbstractButton::clicked, this, [this] { spawn(_add(), QStringLiteral("stem pick")); });
    scroll->addWidget(add);

    // 3. What the stems cost.
    auto* costRow = new QWidget;
    auto* ch = new QHBoxLayout(costRow);
    ch->setContentsMargins(0, 4, 0, 4);
    ch->addWidget(new ui::Label(kestrova::tr("fl_components_cost"),
                                theme().text.bodyMedium.withColor(theme().colors.textSecondary)),
                  1);
    auto* cost = new ui::Label(_editorMoney(_r.sum()), moneyStyle(16));
    cost->setObjectName(QStringLiteral("recipeCost"));
    cost->setWordWrap(false);
    ch->addWidget(cost);
    scroll->addWidget(costRow);

    // 4. The price, regrouped as it is typed.
    auto* price = new ui::TextField(kestrova::tr("total"));
    price->setObjectName(QStringLiteral("recipePrice"));
    // The flag marks a write by the program. If this text counted as typing, the price would
    // become an edited one and stop following the cost.
    _writingPrice = true;
    price->setText(_r.priceText());
    _writingPrice = false;
    // Only a hint for on-screen keyboards: other characters can still be typed or pasted, and they
    // go through _typed().
    if (QLineEdit* edit = price->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    QObject::connect(price, &ui::TextField::textChanged, this, [this](const QString& t) { _typed(t); });
    _price = price;
    scroll->addWidget(price);

    // 5. Back to the cost, while a typed price differs from it.
    auto* reset = new ui::TextButton(kestrova::tr("fl_reset_to_cost"));
    reset->setObjectName(QStringLiteral("recipeReset"));
    QObject::connect(reset, &QAbstractButton::clicked, this, [this] {
        _r.resetToCost();
        _changed();
    });
    auto* resetRow = new QWidget;
    auto* rh = new QHBoxLayout(resetRow);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->addWidget(reset);
    rh->addStretch(1);
    // Hidden and not left out, so that _typed() can bring the row back without a rebuild.
    resetRow->setVisible(_r.showsReset());
    _reset = resetRow;
    scroll->addWidget(resetRow);

    // 6. Cancel and save.
    auto* buttons = new QWidget;
    auto* bh = new QHBoxLayout(buttons);
    bh->setContentsMargins(0, 8, 0, 0);
    bh->setSpacing(12);
    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("recipeCancel"));
    QObject::connect(cancel, &QAbstractButton::clicked, this, [this] {
        // Nothing is sent, and the edits disappear with this page.
        if (ui::Route* route = ui::Route::of(this)) route->close();
    });
    bh->addWidget(cancel, 1);
    auto* save = new ui::FilledButton(kestrova::tr("save"));
    save->setObjectName(QStringLiteral("recipeSave"));
    // Depends on the lines and the running save but not on the price, so _typed() has no need to
    // update this button.
    save->setEnabled(!_busy && _r.canSave());
    save->setBusy(_busy);
    QObject::connect(save, &QAbstractButton::clicked, this, [this] { spawn(_save(), QStringLiteral("generated recipe save")); });
    bh->addWidget(save, 1);
    scroll->addWidget(buttons);
    // Takes up the spare height, which keeps the content at the top of a tall page.
    scroll->column()->addStretch(1);

    page->setBody(scroll);
    _content = page;
    _root->addWidget(page);
}

// A change of the lines can alter the cost, the price text, the reset row and the save button
// together, so the whole page is rebuilt and not just one line.
void GeneratedRecipeEditor::_changed() {
    scheduleRefresh();
}

// Brought up to date in place: a rebuild would take the focus out of the field.
void GeneratedRecipeEditor::_typed(const QString& text) {
    // Setting the text below can bring the field's change signal back here; the flag ends that
    // inner call.
    if (_writingPrice || !_price) return;
    const QString next = _r.type(text);
    // A text that is already grouped is left alone, so the cursor stays where the user put it.
    if (next != text) {
        _writingPrice = true;
        _price->setText(next);
        // Regrouping can add or drop separators, so the old position no longer fits; typing goes
        // on at the end.
        if (QLineEdit* edit = _price->lineEdit()) edit->setCursorPosition(int(next.size()));
        _writingPrice = false;
    }
    // Needed even when the text was kept, because the typed amount may now equal the cost or have
    // moved away from it.
    if (_reset) _reset->setVisible(_r.showsReset());
}

QCoro::Task<> GeneratedRecipeEditor::_add() {
    // While a save runs its body is already fixed, and a stem added now would not be part of it.
    if (_busy) co_return;
    ui::Guard guard(this);
    auto picking = pickStem(this, _composites, _r.pickerQuantities());
    const std::optional<Item> chosen = co_await std::move(picking);
    // No choice means the picker was closed without a stem, and the recipe stays as it was.
    if (!guard || !chosen) co_return;
    // Picking a stem that is already in the recipe raises its quantity and adds no second line.
    _r.add(*chosen);
    _changed();
}

QCoro::Task<> GeneratedRecipeEditor::_save() {
    // Repeats the button's own conditions, so a recipe without lines is not sent however this is
    // reached.
    if (_busy || !_r.canSave()) co_return;
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // What is sent is what the page showed when save was pressed.
    const QString path = generatedBouquetPath(_bouquet, QStringLiteral("recipe"));
    const QJsonObject body = _r.saveBody();
    _busy = true;
    // Called directly, so the busy state is drawn before the request starts.
    refresh();
    // Never queued: a recipe waiting offline could reach a bouquet that was assembled meanwhile.
    auto patching = Writes::instance().send(WriteIntent::patch(path, body).online());
    const WriteOutcome out = co_await std::move(patching);
    if (!guard || session.generation() != generation) co_return;
    // The page stays open with the edits still in _r, and clearing _busy first lets the rebuilt
    // save button work again.
    if (!out.done()) {
        _busy = false;
        refresh();
        toast(this, _err(out.error()), true);
        co_return;
    }
    const QJsonValue answer = out.record;
    // An answer that is not an object, or has no true value under this key, counts as a plain
    // save.
    const bool cleared = answer.isObject() && answer.toObject().value(QStringLiteral("imageCleared")).toBool();
    toast(this, cleared ? kestrova::tr("fl_image_cleared") : kestrova::tr("saved"));
    // Comes last because closing may take the page away, so the message above is shown first.
    // _busy stays set, which stops a second save while the page closes.
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

} // namespace kestrova
