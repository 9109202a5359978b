#pragma once

// The sheet that changes one stock row: adds to it, writes some off or sets the quantity on hand,
// with an optional reason, and changes the row's low-stock threshold in the same go. The
// threshold goes first, then the adjustment; the sheet holds while they are sent, closes with true
// once both are saved (or queued while offline) and stays open with what was typed on a refusal.
// What follows a save (the sync, the views reading their rows again) is the section's
// (StockWrites), so it runs whether or not the sheet is still shown.

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace kestrova {

namespace ui {
class FilledButton;
class SegmentedButton;
class TextField;
} // namespace ui

enum class AdjustMode { add, writeOff, set };

class AdjustSheet : public QWidget {
public:
    AdjustSheet(QJsonObject row, AdjustMode mode, QWidget* parent = nullptr);

    AdjustMode mode() const { return _mode; }
    bool busy() const { return _busy; }
    // What the save button does.
    QCoro::Task<> save();

private:
    QJsonObject _row;
    AdjustMode _mode;
    bool _busy = false;
    ui::SegmentedButton* _modes;
    ui::TextField* _qty;
    ui::TextField* _reason;
    ui::TextField* _threshold;
    ui::FilledButton* _save;
};

// The PATCH "/inventory" body of one adjustment of `row`.
QJsonObject adjustmentBatch(const QJsonObject& row, AdjustMode mode, double quantity, const QString& reason);

// Opens the sheet for `row` in `mode` as an adaptive modal; true when it saved.
QCoro::Task<bool> openAdjustSheet(QWidget* context, QJsonObject row, AdjustMode mode);

} // namespace kestrova
