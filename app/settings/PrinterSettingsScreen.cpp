/*
 * Shows a spinner first and, once the stored preferences are read, replaces it with a form beside
 * a sample receipt. The load copies the paper width and the automatic printing flag into members
 * before the cards are built, because the card builders read them. After that the controls hold
 * the edits, and current() gathers them into one value that both saving and the test print start
 * from. The pill in the title row follows the host text, and the sample receipt follows the width.
 * Two static registrations at the end offer the screen as a page and as a settings tab.
 */
#include "settings/PrinterSettingsScreen.h"

#include "settings/SettingsGroups.h"
#include "shell/SectionPages.h"

#include "core/Async.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ReceiptPreview.h"
#include "shell/kit/Settings.h"
#include "trade/ReceiptData.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>

#include <optional>

namespace kestrova {

namespace {

constexpr int _labelWidth = 220;
constexpr int _previewWidth = 480;

// The width is counted in characters per line: 32 gives 58 mm, and every other value, 48 among
// them, gives 80 mm.
int _paperMm(int width) { return width == 32 ? 58 : 80; }

// A divider of the settings card with room above and below.
QWidget* _rule() {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 12, 0, 12);
    box->addWidget(new ui::Divider);
    return holder;
}

} // namespace

// Only the spinner page exists when the constructor returns, unless the load finishes at once. The
// form's members stay null until _load() builds the content, so code that can run earlier has to
// check them.
PrinterSettingsScreen::PrinterSettingsScreen(bool embedded, QWidget* parent)
    : QWidget(parent), _embedded(embedded) {
    setObjectName("printerSettingsScreen");
    auto* body = new QWidget;
    _stack = new QStackedLayout(body);
    _stack->setContentsMargins(0, 0, 0, 0);
    auto* waiting = new QWidget;
    auto* center = new QVBoxLayout(waiting);
    center->addStretch(1);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName("printerLoading");
    center->addWidget(spinner, 0, Qt::AlignCenter);
    center->addStretch(1);
    _stack->addWidget(waiting);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (_embedded) {
        box->addWidget(body);
    } else {
        auto* scaffold = new ui::Scaffold;
        scaffold->setAppBar(new ui::AppBar(kestrova::tr("printer")));
        scaffold->setBody(body);
        box->addWidget(scaffold);
    }
    spawn(_load(), "printer settings");
}

// Works before the load is finished too: without fields the host keeps the default of
// PrinterSettings and the port becomes defaultPort.
PrinterSettings PrinterSettingsScreen::current() const {
    PrinterSettings s;
    if (_host) s.host = _host->text();
    bool ok = false;
    // toInt leaves ok false for an empty text or one like "91a", which selects the default port; "
    // 9101 " is trimmed and gives 9101.
    const int port = _port ? _port->text().trimmed().toInt(&ok) : 0;
    s.port = ok ? port : PrinterSettings::defaultPort;
    s.width = _width;
    s.autoPrint = _autoPrint;
    return s;
}

// For a width of 32 this gives the bold name, 32 dashes, the translated text and "32 / 58 mm". The
// name is centred before it is made bold, so the padding is worked out from the plain text.
QStringList PrinterSettingsScreen::testLines(int width) {
    return {ReceiptPrinter::bold(ReceiptData::center(QStringLiteral("Kestrova"), width)),
            QString(width, u'-'), ReceiptData::center(kestrova::tr("test_print_text"), width),
            ReceiptData::center(QStringLiteral("%1 / %2 mm").arg(width).arg(_paperMm(width)), width)};
}

QCoro::Task<> PrinterSettingsScreen::_load() {
    // The screen can be closed while the read is pending, so the guard is asked before any member
    // is touched again.
    ui::Guard guard(this);
    const PrinterSettings stored = co_await PrinterSettings::load();
    if (!guard) co_return;
    // These two must be set before _buildContent(), which hands them to the dropdown, the switch
    // and the sample receipt. The host and port are filled in afterwards because their fields do
    // not exist until then.
    _width = stored.width;
    _autoPrint = stored.autoPrint;
    _stack->addWidget(_buildContent());
    _host->setText(stored.host);
    _port->setText(QString::number(stored.port));
    // An empty stored host does not change the field's text, so its change signal cannot be relied
    // on to create the first pill.
    _syncPill();
    _loaded = true;
    // The spinner page was added first, in the constructor, so the content is at index 1.
    _stack->setCurrentIndex(1);
}

QWidget* PrinterSettingsScreen::_buildContent() {
    const QMargins margin = _embedded ? QMargins(0, 0, 0, 16) : QMargins(16, 16, 16, 16);
    return new SettingsColumns({_settingsCard()}, {_previewCard()}, _previewWidth, margin);
}

QWidget* PrinterSettingsScreen::_settingsCard() {
    auto* header = new QWidget;
    // The row is kept in a member because _syncPill() appends the pill to it later; the title's
    // stretch of 1 pushes the pill to the far end.
    _titleRow = new QHBoxLayout(header);
    _titleRow->setContentsMargins(0, 0, 0, 0);
    _titleRow->setSpacing(12);
    _titleRow->addWidget(new ui::Icon(ui::icons::print, 24));
    _titleRow->addWidget(new ui::Label(kestrova::tr("printer"), theme().text.titleLarge.withWeight(700)), 1);

    auto* hint = new ui::Label(kestrova::tr("printer_hint"), theme().text.bodySmall);
    hint->setContentsMargins(0, 6, 0, 0);
    hint->setColor(theme().colors.textSecondary);

    auto* connection = new ui::SegmentedButton;
    connection->setObjectName("printerConnection");
    connection->addSegment(QStringLiteral("net"), kestrova::tr("v3_printer_network"));
    connection->setSelected(QStringLiteral("net"));
    // The network printer is the only kind: choosing the segment again changes nothing.
    connect(connection, &ui::SegmentedButton::selectionChanged, connection,
            [connection] { connection->setSelected(QStringLiteral("net")); });

    _host = new ui::TextField;
    _host->setObjectName("printerHost");
    _host->setHint(QStringLiteral("192.168.1.100"));
    _host->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(_host, &ui::TextField::textChanged, this, [this] { _syncPill(); });

    _port = new ui::TextField;
    _port->setObjectName("printerPort");
    _port->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);

    _paper = new ui::DropdownField;
    _paper->setObjectName("printerPaper");
    // Each item's value is the number of characters per line and its text the paper size, so
    // choosing "58 mm" sets _width to 32.
    _paper->setItems({{32, QStringLiteral("58 mm")}, {48, QStringLiteral("80 mm")}});
    // Set before the handler is connected, so that showing the stored width does not count as an
    // edit.
    _paper->setValue(_width);
    connect(_paper, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        // An invalid value would turn into a width of 0.
        if (!v.isValid()) return;
        _width = v.toInt();
        _syncPreview();
    });

    // For display only: the field cannot be edited, and current() does not read it.
    auto* encoding = new ui::TextField;
    encoding->setObjectName("printerEncoding");
    encoding->setText(QStringLiteral("CP866"));
    encoding->setReadOnly(true);
    encoding->setEnabled(false);

    // The callback stores the new state and also sets it on the row. It reads _auto only when the
    // switch is used, by which time the member has been assigned.
    _auto = new SwitchRow(kestrova::tr("auto_print"), _autoPrint, [this](bool on) {
        _autoPrint = on;
        _auto->setValue(on);
    });
    _auto->setObjectName("printerAutoPrint");

    _testButton = new ui::OutlinedButton(kestrova::tr("test_print"));
    _testButton->setObjectName("printerTest");
    _testButton->setGlyph(ui::icons::print);
    connect(_testButton, &QAbstractButton::clicked, this, [this] {
        // A click while a test is running is dropped, so two test prints from this screen do not
        // overlap.
        if (!_testing) spawn(_test(), "test print");
    });
    auto* save = new ui::FilledButton(kestrova::tr("save"));
    save->setObjectName("printerSave");
    connect(save, &QAbstractButton::clicked, this, [this] { spawn(_save(), "printer settings save"); });

    auto* card = new SettingsCard(
        {}, {header, hint, _rule(), new FormRow(kestrova::tr("v3_printer_connection"), connection, {}, _labelWidth),
             new FormRow(kestrova::tr("printer_host"), _host, {}, _labelWidth),
             new FormRow(kestrova::tr("printer_port"), _port, {}, _labelWidth),
             new FormRow(kestrova::tr("paper_width"), _paper, {}, _labelWidth),
             new FormRow(kestrova::tr("v3_printer_encoding"), encoding, {}, _labelWidth), _rule(), _auto, _rule(),
             _testButton, save});
    card->setObjectName("printerSettingsCard");
    return card;
}

QWidget* PrinterSettingsScreen::_previewCard() {
    auto* holder = new QWidget;
    // Must exist before _syncPreview() is called below, which returns without doing anything when
    // there is no box.
    _previewBox = new QVBoxLayout(holder);
    _previewBox->setContentsMargins(0, 0, 0, 0);
    SettingsCardOptions o;
    o.title = kestrova::tr("v3_receipt_preview");
    auto* card = new SettingsCard(o, {holder});
    card->setObjectName("printerPreviewCard");
    _syncPreview();
    return card;
}

// The pill's tone doubles as its state, so it is replaced only when the host changes between empty
// and filled. Typing "1" into an empty field swaps the neutral pill for the success one, and
// further digits leave it alone. A host of spaces alone counts as not set.
void PrinterSettingsScreen::_syncPill() {
    if (!_titleRow) return;
    const bool set = _host && !_host->text().trimmed().isEmpty();
    if (_pill && (_pill->tone() == Tone::success) == set) return;
    delete _pill;
    _pill = set ? new Pill(kestrova::tr("v3_printer_set"), Tone::success, ui::icons::check)
                : new Pill(kestrova::tr("v3_printer_unset"), Tone::neutral);
    _pill->setObjectName("printerStatus");
    _titleRow->addWidget(_pill, 0, Qt::AlignVCenter);
}

void PrinterSettingsScreen::_syncPreview() {
    if (!_previewBox) return;
    // Deleting the widget also takes it out of the layout, so one receipt at a time is in the box.
    // On the first call the pointer is null and the delete does nothing.
    delete _preview;
    _preview = new ReceiptPreview(std::nullopt, std::nullopt, {}, _width);
    _preview->setObjectName("printerPreview");
    _previewBox->addWidget(_preview);
}

QCoro::Task<> PrinterSettingsScreen::_save() {
    ui::Guard guard(this);
    // A copy taken before the wait: edits made while the write is running do not alter what is
    // written.
    const PrinterSettings settings = current();
    co_await settings.save();
    if (guard) toast(this, kestrova::tr("saved"));
}

QCoro::Task<> PrinterSettingsScreen::_test() {
    ui::Guard guard(this);
    _testing = true;
    _testButton->setEnabled(false);
    const PrinterSettings settings = current();
    // Holds any failure other than PrinterException until the button has been enabled again; only
    // then is it thrown on to whoever runs the task.
    std::exception_ptr other;
    try {
        auto print = ReceiptPrinter::printLines(settings, testLines(settings.width));
        co_await std::move(print);
        if (guard) toast(this, kestrova::tr("printed"));
    } catch (const PrinterException& e) {
        if (guard) {
            // This message is a code rather than a text for the user, so it gets its own
            // translation. Other messages are shown as they are, after the general error text.
            if (e.message() == QStringLiteral("no_printer")) toast(this, kestrova::tr("no_printer"), true);
            else toast(this, kestrova::tr("printer_error") + QStringLiteral(": ") + e.message(), true);
        }
    } catch (...) {
        other = std::current_exception();
    }
    if (guard) {
        _testing = false;
        _testButton->setEnabled(true);
    }
    if (other) std::rethrow_exception(other);
}

// The more page opens the printer settings through the shell's page registry.
static const SectionPage _page("printer_settings", [](std::function<void(QString)>) -> QWidget* {
    return new PrinterSettingsScreen(false);
});

// The printer group of the settings hub shows the screen's content alone.
static const SettingsTabContent _printerSettingsTab("v3_sg_printer", [] { return new PrinterSettingsScreen(true); });

} // namespace kestrova
