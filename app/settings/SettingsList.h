#pragma once

// The view that the settings list tabs share (roles, locations, team, currencies): while the list
// is empty, a spinner during the first load, then the error of a failed load or the tab's empty
// text, centred and without pull-to-refresh; otherwise a pull-to-refresh list of white rows
// divided by thin lines indented 16 pixels, with 8 pixels above and 88 below (room for the
// floating button), optionally led by an item of the tab's own. The round add button floats at
// the bottom end.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace kestrova {

namespace ui {
class ListTile;
class ScrollColumn;
} // namespace ui

// A tappable list row on the surface colour.
ui::ListTile* settingsRow(const QString& title, const QString& subtitle, const QString& objectName);

// A page of one wrapped message centred in the secondary text colour: a failed load, a tab with
// nothing to offer here.
QWidget* settingsMessagePage(const QString& text, const QString& objectName);

class SettingsListView : public QWidget {
public:

    SettingsListView(std::function<QCoro::Task<>()> refresh, std::function<void()> onAdd, char16_t addGlyph,
                     QWidget* parent = nullptr);

    // The rows, or the state of an empty list. `lead` goes first without a divider after it (the
    // list takes it over); `topGap` is the space above the list.
    void show(QList<QWidget*> rows, bool loading, const std::optional<QString>& error,
              const QString& emptyText, QWidget* lead = nullptr, int topGap = 8);

    ui::ScrollColumn* list() const { return _list; }
    QWidget* addButton() const { return _fab; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QStackedLayout* _stack;
    QWidget* _empty;
    QWidget* _emptyContent = nullptr;
    ui::ScrollColumn* _list;
    QWidget* _fab;
};

} // namespace kestrova
