#pragma once

// What the return, exchange and undo screens share: their one write to the service, with queueing
// allowed, and the compact quantity stepper of their lines.

#include <QCoroTask>
#include <QJsonObject>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class IconButton;
class Label;
} // namespace ui

struct SaleWriteOutcome {
    enum class Kind {
        done,    // the service took it, or it waits in the offline queue
        failed,  // refused, or no answer of the kind a write gets: `message` says which
        dropped, // the view is gone or the shop was left meanwhile: nothing is to be shown
    };
    Kind kind = Kind::dropped;
    QString message;
};

// POSTs `body` to `path` for `view`. A refusal gives the service's message; no answer at all
// gives "return_needs_network" (a write that may be queued only fails so when it could not be);
// an answer that is not an object is no answer either.
QCoro::Task<SaleWriteOutcome> postSaleWrite(QWidget* view, QString path, QJsonObject body);

// The send of a return, exchange or undo screen: `setBusy(true)`, the write, then on success the
// toast `doneText` and the screen's route closed with true; on a failure `setBusy(false)` and the
// message as an error toast, the screen kept open. Nothing more once the screen is gone.
QCoro::Task<> submitSaleWrite(QWidget* screen, QString path, QJsonObject body, QString doneText,
                              std::function<void(bool busy)> setBusy);

// "/sales/" + the sale's id as one path segment + `tail` ("/return").
QString salePath(const QJsonObject& sale, const QString& tail);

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
