#pragma once

// The till's receipt printer as the user sets it up: address and port, paper width and automatic
// printing, a test print with the values on the screen, and a sample receipt at the chosen width.
// Edits stay on the screen until "save" writes them to the printer preferences.

#include "trade/ReceiptPrinter.h"

#include <QCoroTask>
#include <QWidget>

class QStackedLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace kestrova {

class Pill;
class SwitchRow;

namespace ui {
class Button;
class DropdownField;
class TextField;
} // namespace ui

class PrinterSettingsScreen : public QWidget {
public:
    // `embedded`: the content alone, as the printer group of the settings page; otherwise a page
    // of its own with an app bar.
    explicit PrinterSettingsScreen(bool embedded = false, QWidget* parent = nullptr);

    bool isEmbedded() const { return _embedded; }
    bool isLoaded() const { return _loaded; }
    bool isTesting() const { return _testing; }
    int paperWidth() const { return _width; }

    // The settings as the screen holds them now: the host as typed, the port read as a whole
    // number (9100 when it is not one), the width and the flag.
    PrinterSettings current() const;

    // The lines of the test print for `width` characters per line.
    static QStringList testLines(int width);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QCoro::Task<> _test();
    QWidget* _buildContent();
    QWidget* _settingsCard();
    QWidget* _previewCard();
    void _syncPill();
    void _syncPreview();

    bool _embedded;
    bool _loaded = false;
    bool _testing = false;
    int _width = PrinterSettings::defaultWidth;
    bool _autoPrint = false;

    QStackedLayout* _stack = nullptr;
    ui::TextField* _host = nullptr;
    ui::TextField* _port = nullptr;
    ui::DropdownField* _paper = nullptr;
    SwitchRow* _auto = nullptr;
    ui::Button* _testButton = nullptr;
    QHBoxLayout* _titleRow = nullptr;
    Pill* _pill = nullptr;
    QVBoxLayout* _previewBox = nullptr;
    QWidget* _preview = nullptr;
};

} // namespace kestrova
