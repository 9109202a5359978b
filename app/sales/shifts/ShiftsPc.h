#pragma once

// The desktop shifts page (a window from 1000 pixels): two chip tabs, "sk_shifts" with the current
// shift's card (or the row that opens one) above the history of the loaded shifts, and "expenses"
// with the cash taken out of the current shift. It opens, closes and takes cash out of shifts and
// after each action reloads the first page of its owner, ShiftsScreen, whose rows it shows.
//
// The current shift is the first loaded shift whose status is "open"; its detail (GET
// /shifts/{id}) is asked for whenever that shift changes, and an answer for a shift asked for
// earlier is dropped. While Store holds a current shift that the loaded list does not (an opening
// waiting in the outbox), the opening row says "queued" and opens nothing, so that no second shift
// is opened on top of it.

#include "core/Writes.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kestrova {

namespace ui {
class ScrollColumn;
}

class ShiftsPc : public ui::View {
public:
    using Loader = std::function<QCoro::Task<>(int page)>;

    explicit ShiftsPc(Loader load, QWidget* parent = nullptr);

    // The owner's rows, loading flag and error text, handed over after each of its loads.
    void setOwnerState(const QList<QJsonObject>& rows, bool loading, const std::optional<QString>& error);

    int tab() const { return _tab; }
    void setTab(int tab);
    // An action's write runs, or the shifts are read again after one.
    bool busy() const { return _busy || _refreshing > 0; }
    const std::optional<QJsonObject>& detail() const { return _detail; }
    // Detail answers that came back while the page was shown, those dropped included.
    int detailAnswers() const { return _detailAnswers; }
    // The current shift of the loaded list, and the record the card shows for it.
    std::optional<QJsonObject> current() const;
    std::optional<QJsonObject> shownCurrent() const;
    // Store's current shift is not among the loaded shifts: its opening has not reached the list.
    bool openingQueued() const;

protected:
    void refresh() override;

private:
    QCoro::Task<> _openShift();
    QCoro::Task<> _close();
    QCoro::Task<> _takeOut(QJsonObject shift);
    QCoro::Task<bool> _send(QPointer<QWidget> dialog, QCoro::Task<std::optional<WriteOutcome>> write,
                            QString doneText);
    QCoro::Task<> _afterWrite();
    QCoro::Task<> _refresh();
    QCoro::Task<> _loadDetail(QString id);
    void _onStore();

    // What the page shows, as text: another key builds the shown tab's rows again.
    QString _contentKey() const;

    // ---- views (ShiftsPcViews.cpp) ----
    void _fillShifts(ui::ScrollColumn* scroll);
    void _fillExpenses(ui::ScrollColumn* scroll);
    QWidget* _current(const QJsonObject& shift, int number);
    QWidget* _noShift();
    QWidget* _history();

    Loader _load;
    QList<QJsonObject> _rows;
    bool _ownerLoading = true;
    std::optional<QString> _ownerError;

    int _tab = 0;
    std::optional<QJsonObject> _detail;
    std::optional<QString> _askedId;
    bool _busy = false;  // an action's write runs
    bool _closeReading = false; // the shift is read again before its close is asked
    int _refreshing = 0; // reloads after a write
    int _detailAnswers = 0;
    QString _storeShiftId;
    QWidget* _content = nullptr;
    QPointer<ui::ScrollColumn> _scroll; // the shown tab's column, kept across rebuilds
    QList<QPointer<QWidget>> _actions;  // the buttons disabled while an action runs
    QPointer<QWidget> _openButton;      // the opening row's button (also off while queued)
    QString _frameKey;                  // the tab shown, or the wait for the first rows
    QString _shownKey;                  // what the column shows (_contentKey)
};

} // namespace kestrova
