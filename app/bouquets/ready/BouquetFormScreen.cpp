/*
 * Collects a new bouquet in plain member fields and sends it as one creation request. The widgets
 * are disposable: refresh() discards the page and builds it again from the fields, while the text
 * handlers write what is typed back into them, so a rebuild loses no input. sum() and body() read
 * the same lines and skip the same ones, which keeps the total in step with what would be sent.
 * _add() and _save() are coroutines started by clicks; both return at once while _busy is set and
 * check after each wait that the screen still exists.
 */
#include "bouquets/ready/BouquetFormScreen.h"

#include "bouquets/BouquetWrites.h"
#include "bouquets/StemPicker.h"
#include "bouquets/ready/BouquetFigures.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/Doors.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>

namespace kestrova {

namespace {

// Text that does not parse and a price of 0 or less both become an empty string, so typing a lone
// 0 leaves the price blank, and body() then yields nothing.
QString _formGrouped(const QString& typed) {
    const qint64 price = parseMoneyInput(typed).value_or(0);
    return price > 0 ? groupDigits(price) : QString();
}

} // namespace

// refresh() is virtual, but during construction the call lands on this class's own version. It
// needs _root, which the initializer list has already set.
BouquetFormScreen::BouquetFormScreen(QWidget* parent) : ui::View(parent), _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("bouquetForm"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);
    refresh();
}

double BouquetFormScreen::sum() const {
    // With 3 stems at 50 and a second line at 80 whose quantity is 0, the total is 150.
    double total = 0;
    for (const Line& line : _lines)
        if (const std::optional<qint64> qty = ready::countTyped(line.qty))
            total += double(*qty) * line.item.price;
    return total;
}

std::optional<QJsonObject> BouquetFormScreen::body() const {
    QJsonArray components;
    for (const Line& line : _lines) {
        const std::optional<qint64> qty = ready::countTyped(line.qty);
        // An unusable quantity drops just this line; the form is refused for its stems when no
        // line at all is left.
        if (!qty) continue;
        components.append(QJsonObject{{QStringLiteral("variantId"), line.item.variantId},
                                      {QStringLiteral("quantity"), *qty}});
    }
    const qint64 price = parseMoneyInput(_price).value_or(0);
    // Copies that are no whole number count one; none or fewer would assemble nothing.
    const qint64 copies = ready::wholeTyped(_copies).value_or(1);
    if (components.isEmpty() || price <= 0 || copies < 1) return std::nullopt;
    QJsonObject out;
    const QString name = _name.trimmed();
    // A blank name is left out of the body rather than sent as an empty string.
    if (!name.isEmpty()) out.insert(QStringLiteral("name"), name);
    out.insert(QStringLiteral("price"), price);
    out.insert(QStringLiteral("locationId"), Session::instance().locationId());
    out.insert(QStringLiteral("components"), components);
    out.insert(QStringLiteral("copies"), copies);
    return out;
}

bool BouquetFormScreen::addLine(const Item& item) {
    for (const Line& line : _lines)
        if (line.item.variantId == item.variantId) return false;
    // The quantity starts at "1", the default in Line. The row itself appears with the scheduled
    // refresh, not here.
    _lines.append(Line{item});
    scheduleRefresh();
    return true;
}

// Each text field below is filled before its handler is connected, so restoring the saved text
// does not run the handler. Keep that order when adding a field.
void BouquetFormScreen::refresh() {
    if (_content) ui::discard(_content);
    auto* page = new ui::Scaffold;
    page->setAppBar(new ui::AppBar(kestrova::tr("new_bouquet")));
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 24);
    scroll->setSpacing(12);

    auto* name = new ui::TextField(kestrova::tr("product_name"));
    name->setObjectName(QStringLiteral("formName"));
    name->setText(_name);
    QObject::connect(name, &ui::TextField::textChanged, this, [this](const QString& t) { _name = t; });
    scroll->addWidget(name);

    for (int i = 0; i < _lines.size(); ++i) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("formLine%1").arg(i));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* title = new ui::Label(_lines.at(i).item.title(), theme().text.bodyMedium.withWeight(600));
        title->setMaxLines(2);
        h->addWidget(title, 1);
        auto* qty = new ui::TextField;
        qty->setObjectName(QStringLiteral("formQty%1").arg(i));
        qty->setFixedWidth(80);
        qty->setText(_lines.at(i).qty);
        if (QLineEdit* edit = qty->lineEdit()) {
            edit->setAlignment(Qt::AlignHCenter);
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        }
        // The handler knows its line by index, which holds because removing a line schedules a
        // rebuild that numbers the rows afresh. The bounds check covers a signal that arrives
        // between the removal and that rebuild.
        QObject::connect(qty, &ui::TextField::textChanged, this, [this, i](const QString& t) {
            if (i < _lines.size()) _lines[i].qty = t;
            _syncSum();
        });
        h->addWidget(qty);
        auto* remove = new ui::IconButton(ui::icons::close, kestrova::tr("delete"));
        remove->setObjectName(QStringLiteral("formRemove%1").arg(i));
        QObject::connect(remove, &QAbstractButton::clicked, this, [this, i] {
            if (i < _lines.size()) _lines.removeAt(i);
            scheduleRefresh();
        });
        h->addWidget(remove);
        scroll->addWidget(row);
    }

    auto* add = new ui::OutlinedButton(kestrova::tr("add_stem"));
    add->setObjectName(QStringLiteral("formAddStem"));
    add->setGlyph(ui::icons::add);
    QObject::connect(add, &QAbstractButton::clicked, this,
                     [this] { spawn(_add(), QStringLiteral("stem pick")); });
    scroll->addWidget(add);

    // Without lines there is no total. _sum is a QPointer, so it turns null once the old label is
    // destroyed and _syncSum() then does nothing.
    if (!_lines.isEmpty()) {
        auto* sum = new ui::Label(QString(), theme().text.bodyMedium);
        sum->setObjectName(QStringLiteral("formSum"));
        sum->setColor(theme().colors.textSecondary);
        _sum = sum;
        scroll->addWidget(sum);
        _syncSum();
    }

    auto* figures = new QWidget;
    auto* pair = new QHBoxLayout(figures);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(12);
    auto* price = new ui::TextField(kestrova::tr("price"));
    price->setObjectName(QStringLiteral("formPrice"));
    price->setText(_price);
    if (price->lineEdit()) price->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The field is rewritten in grouped form as the user types. Setting the text can bring this
    // handler in again, and the comparison ends that second pass because grouped text comes out
    // unchanged. The cursor is put at the end, behind the digit just typed.
    QObject::connect(price, &ui::TextField::textChanged, this, [this, price](const QString& typed) {
        const QString next = _formGrouped(typed);
        _price = next;
        if (next != typed) {
            price->setText(next);
            if (price->lineEdit()) price->lineEdit()->setCursorPosition(int(next.size()));
        }
    });
    pair->addWidget(price, 2);
    auto* copies = new ui::TextField(kestrova::tr("copies"));
    copies->setObjectName(QStringLiteral("formCopies"));
    copies->setText(_copies);
    if (copies->lineEdit()) copies->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    QObject::connect(copies, &ui::TextField::textChanged, this, [this](const QString& t) { _copies = t; });
    pair->addWidget(copies, 1);
    scroll->addWidget(figures);

    auto* save = new ui::FilledButton(kestrova::tr("assemble"));
    save->setObjectName(QStringLiteral("formSave"));
    save->setEnabled(!_busy);
    save->setBusy(_busy);
    QObject::connect(save, &QAbstractButton::clicked, this,
                     [this] { spawn(_save(), QStringLiteral("bouquet creation")); });
    _saveButton = save;
    scroll->addWidget(save);
    scroll->column()->addStretch(1);

    page->setBody(scroll);
    _content = page;
    _root->addWidget(page);
}

void BouquetFormScreen::_syncSum() {
    if (_sum)
        _sum->setText(kestrova::tr("stems_sum") + QStringLiteral(": ") +
                      formatMoney(sum(), Session::instance().currency()));
}

QCoro::Task<> BouquetFormScreen::_add() {
    if (_busy) co_return;
    // Both waits below can outlast the screen, so the guard is made before the first of them and
    // asked after each.
    ui::Guard guard(this);
    // The local copy keeps the picker function alive in the coroutine while the pick is pending.
    const ItemPickerFunction pick = itemPicker();
    if (!pick) co_return;
    // A ready bouquet is no stem: the catalog's ready-bouquet products are not offered.
    auto reading = compositeProductIds();
    ItemPickerOptions options;
    options.excludeProductIds = co_await std::move(reading);
    if (!guard) co_return;
    auto picking = pick(this, std::move(options));
    const std::optional<Item> chosen = co_await std::move(picking);
    if (!guard || !chosen) co_return;
    addLine(*chosen);
}

QCoro::Task<> BouquetFormScreen::_save() {
    if (_busy) co_return;
    // The body is fixed before anything is sent; an incomplete form ends here with a message,
    // before _busy is set.
    const std::optional<QJsonObject> sending = body();
    if (!sending) {
        toast(this, kestrova::tr("bouquet_fill"), true);
        co_return;
    }
    ui::Guard guard(this);
    // Set before the first wait, so a second click on save, or one on add, returns at once.
    _busy = true;
    // The form holds while the assembly is sent: nothing on it changes and it cannot be left. The
    // sync and the lists' reload follow from the section, also when the form is gone by then.
    QList<QWidget*> controls;
    if (_content)
        for (QAbstractButton* b : _content->findChildren<QAbstractButton*>())
            controls << b;
    // value(0) gives null rather than failing when no button was found.
    ui::Hold hold(_saveButton ? _saveButton.data() : controls.value(0), controls);
    auto posting = sendReadyBouquetWrite(WriteIntent::post(QStringLiteral("/composites"), *sending));
    const WriteOutcome out = co_await std::move(posting);
    if (!guard) co_return;
    // The hold ends before refresh() can discard the controls it was given.
    hold.end();
    if (!out.accepted()) {
        // Cleared before the rebuild, since refresh() reads _busy to enable the save button. The
        // typed values are still in the fields, so the user can try again.
        _busy = false;
        refresh();
        toast(this, out.text(), true);
        co_return;
    }
    // Queued: the list below shows it as queued once it reads itself again.
    if (out.queued()) toast(this, out.text());
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

} // namespace kestrova
