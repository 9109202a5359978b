#pragma once
// The bell with the count of unread notifications and today's customer events, and the
// notifications page, embedded in the shell's inner page stack or as a page of its own.
#include "ui/controls/Buttons.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

namespace kestrova {

namespace ui {
class ScrollColumn;
}

// The badge text of a count: empty when 0, the number up to 99, "99+" from 100 on.
QString bellBadgeText(int count);
// The alert toast's text of the fresh records.
QString notificationAlertText(const QList<QJsonObject>& fresh);

class NotificationBell : public ui::IconButton {
public:
    explicit NotificationBell(QWidget* parent = nullptr);
    ~NotificationBell() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _sync();
    void _alert(const QList<QJsonObject>& fresh);
    bool _attached = false;
};

class NotificationsScreen : public QWidget {
public:
    explicit NotificationsScreen(bool embedded, QWidget* parent = nullptr);
    ~NotificationsScreen() override;
    bool loading() const { return _loading; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _rebuild();
    QWidget* _content();
    QWidget* _eventTile(const QJsonObject& event);
    QWidget* _recordTile(const QJsonObject& record);
    void _open(const QJsonObject& record);
    QCoro::Task<> _refresh();

    bool _embedded;
    bool _loading = true;
    bool _attached = false;
    QPointer<QWidget> _readAll;
    QPointer<QWidget> _body;
    QWidget* _holder = nullptr;
};

} // namespace kestrova
