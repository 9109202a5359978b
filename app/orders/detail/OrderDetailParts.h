#pragma once

// The small views and readings the order detail's layout and content share.

#include <QJsonObject>
#include <QJsonValue>
#include <QMargins>
#include <QString>
#include <QWidget>

namespace kestrova {

namespace ui {
class Label;
}

namespace orderdetail {

// An amount in the shop's currency.
QString money(double amount);
// A text the service sent, as text; numbers in their id form.
QString text(const QJsonValue& v);
// The order's value at `key` as text, trimmed.
QString field(const QJsonObject& order, const char* key);

// A filled box with corners of radius 12 and an optional 1-pixel border around `child`.
class Box : public QWidget {
public:
    Box(QColor fill, QColor border, QWidget* child, QMargins padding);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor _fill, _border;
};

// A white strip with a 1-pixel line along its top (the action bar), or a line along the bottom of
// what lies under it (an item row).
class Rule : public QWidget {
public:
    explicit Rule(bool top) : _top(top) {}

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _top;
};

// A column of widgets `spacing` apart inside `margins`.
QWidget* column(int spacing, QMargins margins = {});
// A grey body text.
ui::Label* grey(const QString& text);
// "Queued" in the colour of what waits, for an order that a write in the offline queue changes or
// creates; none otherwise.
QWidget* queuedMark(const QJsonObject& order);
// A bold section title with an optional grey text at its right.
QWidget* title(const QString& title, const QString& trailing = {});
// A grey label with a money-styled value at its right; `name` names the row.
QWidget* sum(const QString& label, const QString& value, const char* name);
// A grey icon and a text (the delivery box's lines).
QWidget* info(char16_t icon, const QString& text);
// The small green dot of a history line.
QWidget* historyDot();
// Opens a "tel:" link with the URL launcher; whether it opened is not the screen's concern.
void call(const QString& link);

} // namespace orderdetail

} // namespace kestrova
