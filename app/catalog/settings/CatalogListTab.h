#pragma once

// The list tab that the brands and couriers tabs of the catalog settings share: the shop's records
// of one kind ("/brands", "/couriers") in a list, a spinner while the first load runs, else the
// error or the empty text while there are none, else the rows with dividers and pull-to-refresh;
// the add button floats at the bottom end. A tapped row or the add button opens the kind's own
// dialog, which reloads the list after a change.

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

namespace ui {
class Button;
class ListTile;
} // namespace ui

class CatalogListPage;

// A tappable row of a catalog settings list, on the surface colour. A record whose creation or
// change waits in the offline queue says so after its subtitle.
ui::ListTile* catalogRow(const QJsonObject& record, const QString& title, const QString& subtitle,
                         const QString& objectName);

// What a dialog's button asks for when pressed: a write, nothing to send (the dialog closes and the
// list reloads all the same), or a refusal shown while the dialog stays open.
struct DialogWrite {
    std::optional<WriteIntent> intent;
    QString refusal;
};

// Makes `trigger`, a button of a catalog list's dialog, send what `make` asks for while the dialog
// holds. Taken by the service or kept in the offline queue, the dialog closes with `answer` and the
// lists of `kind` reload; refused or unanswered, it stays open with what was typed and says why,
// and the next press sends the same write again.
void sendFromDialog(ui::Button* trigger, std::function<DialogWrite()> make, QString kind, QString answer);

class CatalogListTab : public QWidget {
public:
    const QList<QJsonObject>& records() const { return _records; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _loadError; }
    QCoro::Task<> reload() { return _load(); }

protected:
    // `path`: the records' address on the service; `emptyKey`: the text of an empty list; `kind`:
    // the name of the tab's background work in error reports ("brand", "courier").
    CatalogListTab(QString path, QString emptyKey, QString kind, QWidget* parent);

    // The row of one record.
    virtual ui::ListTile* _tile(const QJsonObject& record) = 0;
    // The dialog of one record, or of a new one with none; its writes reload the list by their
    // notice.
    virtual QCoro::Task<> _edit(std::optional<QJsonObject> record) = 0;

    // Shows the empty list and starts the first load. The last step of a tab's constructor: the
    // rows are built by the tab's own `_tile`.
    void _start();

private:
    QCoro::Task<> _load();
    void _show();

    QString _path;
    QString _kind;
    QList<QJsonObject> _records;
    bool _loading = true;
    std::optional<QString> _loadError;
    CatalogListPage* _page;
};

} // namespace kestrova
