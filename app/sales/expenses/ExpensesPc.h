#pragma once

// The desktop expenses page (a window from 1000 pixels): one calendar month of one type in a
// table of up to 200 rows with the month's total, filters for the month (this one and the 11
// before it), the category and the type, and a side card with the facts of the selected entry.
// New entries and changes go through ExpenseFormScreen; the page reads its month again after one.

#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

class PcSplit;
class TableRowTile;

class ExpensesPc : public ui::View {
public:
    static constexpr int monthLimit = 200;

    explicit ExpensesPc(QWidget* parent = nullptr);

    const QDate& month() const { return _month; }
    const QString& type() const { return _type; }
    const std::optional<QString>& category() const { return _category; }
    const QStringList& categories() const { return _categories; }
    const QList<QJsonObject>& rows() const { return _rows; }
    const std::optional<QJsonObject>& selected() const { return _selected; }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    // The sum of the loaded rows' amounts.
    double total() const;
    // Loads that ended since the page was made, answered or not.
    int loads() const { return _loads; }

    // What the toolbar's drop-downs do.
    void setMonth(const QDate& month);
    void setCategory(const std::optional<QString>& category);
    void setType(const QString& type);
    void select(const QString& id);

    QCoro::Task<> load();

protected:
    void refresh() override;

private:
    QWidget* _toolbar();
    QWidget* _table();
    QWidget* _card(const QJsonObject& row, bool canEdit);
    void _showCard();
    QCoro::Task<> _edit(std::optional<QJsonObject> entry);

    QDate _month;
    QString _type;
    std::optional<QString> _category;
    QStringList _categories;
    QList<QJsonObject> _rows;
    std::optional<QJsonObject> _selected;
    bool _loading = true;
    std::optional<QString> _error;
    int _loads = 0;
    quint64 _asked = 0; // the newest ask

    QWidget* _content = nullptr;
    PcSplit* _split = nullptr;
    QWidget* _sideHolder = nullptr;
    QList<std::pair<QString, TableRowTile*>> _tiles;
};

} // namespace kestrova
