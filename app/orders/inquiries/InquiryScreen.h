#pragma once

// One storefront inquiry by its id, and the work on it: taking it into work, resolving it with an
// outcome, marking it as spam or reopening it, the thread of notes (one's own notes deleted here),
// calling the shopper and starting an order for the shopper at the till. On a desktop window it
// is embedded without an app bar while it is narrower than 700 pixels (a split view's pane). Every
// change is sent, then the inquiry is loaded again; nothing changes locally before that.

#include "core/Writes.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrova {

namespace ui {
class TextField;
} // namespace ui

class InquiryScreen : public ui::View {
public:
    static constexpr int embeddedBelow = 700;

    explicit InquiryScreen(QString inquiryId, QWidget* parent = nullptr);

    const QString& inquiryId() const { return _inquiryId; }
    const std::optional<QJsonObject>& inquiry() const { return _inquiry; }
    const std::optional<QString>& error() const { return _error; }
    bool busy() const { return _running > 0; }
    bool embedded() const { return _builtEmbedded; }
    // The new-note field's text.
    QString noteText() const;

    // The actions of the bar, the menu and the thread; `trigger` is the control pressed, which
    // shows the change running.
    QCoro::Task<> load();
    QCoro::Task<> setStatus(QString status, std::optional<QString> outcome = std::nullopt,
                            QPointer<QWidget> trigger = {});
    QCoro::Task<> resolve(QPointer<QWidget> trigger = {});
    QCoro::Task<> addNote(QPointer<QWidget> trigger = {});
    QCoro::Task<> deleteNote(QString noteId, QPointer<QWidget> trigger = {});
    // Puts the customer whose phone matches the inquiry's into the till's cart and selects the till.
    void newOrder(const QJsonObject& inquiry);

protected:
    void refresh() override;

private:
    // Sends one change while the screen holds, then loads the inquiry again; false when it was
    // neither taken nor queued.
    QCoro::Task<bool> _run(WriteIntent intent, QPointer<QWidget> trigger);
    QCoro::Task<> _openMenu(QPointer<QWidget> anchor);
    bool _wantsEmbedded() const;
    void _rebuild();
    QWidget* _body(const QJsonObject& inquiry);
    QWidget* _header(const QJsonObject& inquiry);
    QWidget* _bottomBar(const QJsonObject& inquiry);
    QWidget* _noteRow(const QJsonObject& note);

    QString _inquiryId;
    std::optional<QJsonObject> _inquiry;
    std::optional<QString> _error;
    int _running = 0; // changes being sent (the header's menu may start one beside another)
    QString _note; // the new-note field's text, kept over rebuilds

    bool _dataChanged = true;
    bool _built = false;
    bool _builtEmbedded = false;
    QWidget* _content = nullptr;
    QPointer<ui::TextField> _noteField;
    QList<QPointer<QWidget>> _actions; // disabled while a change runs
};

} // namespace kestrova
