#pragma once

// Goods moved from the working location to another one in a single request: a destination among
// the shop's other active locations, lines picked from the catalog with a quantity each, and a
// note. While a transfer is sent its lines, destination and note are locked; afterwards the lines
// that went are cleared while the destination, the note and any line left out stay. The sync and
// the stock views' reload follow from the section (StockWrites), also when the tab is gone.

#include "core/Item.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class DropdownField;
class FilledButton;
class OutlinedButton;
class TextField;
} // namespace ui

// The locations a transfer may go to: those of Store in its order but the working one and those
// switched off (a location without "isActive" counts as active).
QList<QJsonObject> transferDestinations();

// The POST "/inventory/transfer" body, or nothing when there is no working location, no
// destination or no line with a quantity above 0 (lines that do not read count as 0 and are left
// out).
struct TransferLineText {
    QString variantId;
    QString quantity;
};
std::optional<QJsonObject> transferBody(const QString& from, const QString& to, const QList<TransferLineText>& lines,
                                        const QString& notes);

class TransferTab : public ui::View {
public:
    explicit TransferTab(QWidget* parent = nullptr);

    struct Line {
        Item item;
        ui::TextField* qty;
        QWidget* remove;
    };
    const QList<Line>& lines() const { return _lines; }
    QString destination() const { return _to; }
    void setDestination(const QString& id);
    // Adds a line for `item` with the quantity 1 unless its variant already has one.
    void addItem(const Item& item);
    QCoro::Task<> add();
    QCoro::Task<> send();

protected:
    void refresh() override;

private:
    void _remove(const QString& variantId);

    QList<Line> _lines;
    QString _to;
    bool _busy = false;
    QWidget* _form = nullptr;
    ui::DropdownField* _dest = nullptr;
    ui::OutlinedButton* _add = nullptr;
    QVBoxLayout* _lineBox = nullptr;
    ui::TextField* _notes = nullptr;
    ui::FilledButton* _send = nullptr;
};

} // namespace kestrova
