#pragma once

// One cash shift by its id: when it was opened and closed, its cash figures, the expected and the
// counted cash with their difference, who opened and closed it, and its sales, cash-outs and
// supplier payments. While the shift is open it takes cash out of the drawer and closes the shift
// with the counted cash: Store's current shift through Store (queued when offline, as the till's
// shift bar does), any other shift with a direct write that needs the service. Pushed from the
// phone list and the desktop history at most 840 pixels wide; the list is not reloaded after.

#include "core/Writes.h"
#include "ui/View.h"

#include <QColor>
#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <optional>
#include <utility>

namespace kestrova {

namespace ui {
class AppBar;
class ScrollColumn;
} // namespace ui

class ShiftScreen : public ui::View {
public:
    static constexpr qreal maxWidth = 840;

    explicit ShiftScreen(QString id, QWidget* parent = nullptr);

    const QString& shiftId() const { return _id; }
    const std::optional<QJsonObject>& shift() const { return _shift; }
    const std::optional<QString>& error() const { return _error; }
    // A close or cash-out is being sent, or the shift is read again after one.
    bool busy() const { return _writing || _reloading > 0; }
    int loads() const { return _loads; }

    // The difference row's text and colour ("+" and orange above 0, red below, exact in green).
    static std::pair<QString, QColor> differenceText(double difference, const QString& currency);

protected:
    void refresh() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _close();
    QCoro::Task<> _expense();
    QCoro::Task<bool> _send(QPointer<QWidget> dialog, QCoro::Task<std::optional<WriteOutcome>> write,
                            QString doneText);
    void _onChanged(const QString& id, const QJsonValue& record);
    QCoro::Task<> _reload();
    QWidget* _queuedNote() const;

    QWidget* _state();  // the spinner or the error while there is no shift
    QWidget* _column(); // the scrolling column of a shift
    void _fill(ui::ScrollColumn* scroll, const QJsonObject& shift);
    QWidget* _facts(const QJsonObject& shift);
    QWidget* _entries(const QString& title, const QString& name, const QList<QWidget*>& rows, bool keepEmpty);

    QString _id;
    std::optional<QJsonObject> _shift;
    std::optional<QString> _error;
    bool _writing = false;
    bool _closeReading = false; // the shift is read again before its close is asked
    int _reloading = 0;
    int _loads = 0;
    QWidget* _content = nullptr;
    ui::AppBar* _bar = nullptr;
    QPointer<QWidget> _body;
    QPointer<ui::ScrollColumn> _scroll;
    QPointer<QPushButton> _expenseButton, _closeButton;
    QString _shownKey; // what the body shows: the shift's record, or the error
};

} // namespace kestrova
