#pragma once

// What the return, exchange and undo screens share: their one write to the service (queueing
// allowed) with what follows it, the send that holds the screen while it runs, and the compact
// quantity stepper of their lines.

#include "core/Writes.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class IconButton;
class Label;
} // namespace ui

// Tells the screens that show a sale that a return, an exchange or an undo changed it (the service
// has it, or it waits in the queue): they read it again. Told whether or not the screen that sent
// the write is still there.
//
// The sale as the service answered such a write is kept for a while: a list or a record read
// soon after may still come from before the write (a cached or lagging answer), and the sale then
// shows as the write left it until a read agrees with it.
class SaleChanges : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 keepMs = 120000;

    static SaleChanges& instance();
    void notify(const QString& saleId, const QJsonObject& record = {});
    // The record a write answered for the sale, while kept; empty otherwise.
    QJsonObject record(const QString& saleId) const;
    // `read` as it is, or the kept record of its sale while `read` does not yet show the same
    // status and returns.
    QJsonObject newest(const QJsonObject& read);

signals:
    void changed(const QString& saleId);

private:
    SaleChanges() = default;
    struct Kept {
        QJsonObject record;
        qint64 at = 0;
    };
    QHash<QString, Kept> _kept;
};

// Whether the signed-in shop's write queue still holds a write for this sale: a return, an
// exchange or an undo made without network.
bool saleWriteWaiting(const QString& saleId);

// The write of a return, an exchange or an undo (`tail`: "/return", "/exchange", "/undo-return")
// and what follows it: once the service has it or it waits in the queue, the sale's screens hear
// of it and the till's data is synced, since the stock moved. A sale with a write still waiting
// in the queue takes no second one: refused with "write_waiting" before anything is sent. None
// when the shop was left meanwhile: nothing of it is to be shown.
QCoro::Task<std::optional<WriteOutcome>> sendSaleWrite(QString saleId, QString tail, QJsonObject body);

// What a return, exchange or undo screen says of an outcome that is not done: the service's
// refusal, or "return_needs_network" when no answer came.
QString saleWriteFailure(const WriteOutcome& outcome);

// The send of a return, exchange or undo screen: `setBusy(true)`, the screen held while the write
// runs (`trigger` showing its progress, `controls` greyed, no way to dismiss it), then the toast
// `doneText` ("write_queued" for a queued write) and the screen's route closed with true; the
// toast goes to the window when the screen is gone by then. A failure ends the hold, calls
// `setBusy(false)` and shows the failure in red, the screen kept open with its choices.
QCoro::Task<> submitSaleWrite(QWidget* screen, QWidget* trigger, QList<QWidget*> controls, QJsonObject sale,
                              QString tail, QJsonObject body, QString doneText,
                              std::function<void(bool busy)> setBusy);

// A minus button, the value as text and a plus button. Minus is enabled while the value is at
// least 1, plus while it is below the maximum; each calls back with the value one step on, and the
// owner sets the value it keeps. Named after `name`: name + "Minus", "Value", "Plus".
class QtyStepper : public QWidget {
public:
    using Text = std::function<QString(int value, int max)>;
    QtyStepper(const QString& name, int max, Text text, std::function<void(int)> onChanged,
               QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return _value; }
    int max() const { return _max; }

private:
    void _sync();
    int _value = 0;
    int _max;
    Text _text;
    ui::IconButton* _minus;
    ui::IconButton* _plus;
    ui::Label* _shown;
};

// The body of the return and undo dialogs: a column `width` pixels wide that is as high as its
// content and scrolls once the dialog cannot grow any further.
class SaleDialogColumn : public QScrollArea {
public:
    static constexpr int width = 420;
    explicit SaleDialogColumn(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return _column; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QVBoxLayout* _column;
};

} // namespace kestrova
