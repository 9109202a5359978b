#pragma once

// The page on which one expense or income entry is created, changed or deleted: the category with
// suggestions from the type's category list, the amount regrouped as typed, the day, the location
// and the notes. It closes with true after a save (a queued one too) or a delete, so that its
// opener reads its list again; any other way out closes it with nothing.
//
// On opening it reads the entry again (not one still waiting in the write queue, whose id is a
// placeholder) and the category list of the entry's type; failures of both leave what is shown.
// A new entry is posted with its type and, when one is chosen, its location; a change is patched
// without the type, which the form cannot change, and always with the location (null for none).

#include "core/Writes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kestrova {

namespace ui {
class AppBar;
class Button;
class DropdownField;
class Hold;
class IconButton;
class TextField;
} // namespace ui

class ExpenseFormScreen : public QWidget {
public:
    static constexpr int maxSuggestions = 16;

    ExpenseFormScreen(QString type, std::optional<QJsonObject> entry, QWidget* parent = nullptr);

    bool isNew() const { return !_entry; }
    const QString& type() const { return _type; }
    const QDateTime& date() const { return _date; }
    const std::optional<QString>& locationId() const { return _locationId; }
    const QStringList& categories() const { return _categories; }
    bool saving() const { return _saving; }
    bool deleting() const { return _deleting; }
    bool deleteOffered() const;
    // The categories the chips show for the category text now.
    QStringList suggestions() const;
    // Reads that ended since the page opened (the entry's and the categories'), answered or not.
    int reads() const { return _reads; }

    // The body the save would send now (the amount as parsed; none when it cannot be read).
    QJsonObject body(qint64 amount) const;

    void setDate(const QDateTime& date);

private:
    QCoro::Task<> _reread(QString id);
    QCoro::Task<> _readCategories(QString type);
    QCoro::Task<> _save();
    QCoro::Task<> _delete();
    QCoro::Task<> _pickDate();
    void _onAmount(const QString& typed);
    void _fillFrom(const QJsonObject& entry);
    // The form's values as the user sees them; `_filled` is what they were when the form opened.
    QStringList _fields() const;
    void _syncTitle();
    void _syncChips();
    void _syncDate();
    void _syncLocations();
    void _syncBusy();
    void _close();
    // After a save or a delete (`flag` is its busy flag): done or queued closes the page, anything
    // else shows why and keeps it with what was typed.
    void _after(ui::Hold& hold, const WriteOutcome& outcome, bool& flag);

    std::optional<QJsonObject> _entry;
    QString _type;
    QDateTime _date;
    std::optional<QString> _locationId;
    QStringList _categories;
    bool _saving = false;
    bool _deleting = false;
    int _reads = 0;
    QStringList _filled;

    ui::AppBar* _bar = nullptr;
    ui::TextField* _category = nullptr;
    QWidget* _chips = nullptr;
    ui::TextField* _amount = nullptr;
    ui::Button* _dateButton = nullptr;
    ui::DropdownField* _location = nullptr;
    ui::TextField* _notes = nullptr;
    ui::Button* _saveButton = nullptr;
    ui::IconButton* _trash = nullptr;
};

} // namespace kestrova
