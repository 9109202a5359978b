#pragma once

// The assembly of new ready bouquets: the stems of one bouquet (picked through the stock
// section's item picker, one line per variant, each with how many go in), an optional name, the
// sale price and the number of copies. Saving posts one creation, which takes the stems of every
// copy out of stock; without an answer it waits in the offline queue and counts as done. Pushed as
// an AppRoute page; closes with true after a creation and with nothing otherwise.

#include "core/Item.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class Label;
}

class BouquetFormScreen : public ui::View {
public:
    explicit BouquetFormScreen(QWidget* parent = nullptr);

    struct Line {
        Item item;
        QString qty = QStringLiteral("1");
    };
    const QList<Line>& lines() const { return _lines; }
    bool busy() const { return _busy; }
    // The stems of one bouquet at their prices; a line whose quantity is no whole number of at
    // least 1 counts 0, as it is not sent either.
    double sum() const;
    // The creation body, or nothing when no stem has a usable quantity, the price is not above 0
    // or the copies are 0 or fewer.
    std::optional<QJsonObject> body() const;

    // A line for `item`, unless one holds its variant already (its quantity then stays); false then.
    bool addLine(const Item& item);

protected:
    void refresh() override;

private:
    QCoro::Task<> _add();
    QCoro::Task<> _save();
    void _typedPrice(const QString& typed);
    void _syncSum();

    QList<Line> _lines;
    QString _name;
    QString _price;
    QString _copies = QStringLiteral("1");
    bool _busy = false;
    QVBoxLayout* _root;
    QPointer<QWidget> _content;
    QPointer<QWidget> _saveButton;
    QPointer<ui::Label> _sum;
};

} // namespace kestrova
