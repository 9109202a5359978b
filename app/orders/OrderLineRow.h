#pragma once

// One line of an order form, and the column heads of the desktop line table. It decides by the
// window's width, not its own: from 900 pixels a table row (thumbnail and title, price, stepper,
// amount, delete), below a compact row (thumbnail, title over the amount, stepper, delete).

#include "shell/kit/Table.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

class WindowSwitch;

class OrderLineRow : public QWidget {
public:
    static constexpr int wideWindow = 900;

    // `onMinus` empty: the minus button shows disabled. `priceCell`: a view in place of the price
    // text (an editor's price input), which the row takes over.
    OrderLineRow(const QString& name, const QString& imageUrl, double price, double qty,
                 std::function<void()> onMinus, std::function<void()> onPlus, std::function<void()> onDelete,
                 QWidget* priceCell = nullptr, QWidget* parent = nullptr);

    // The six columns of the desktop line table.
    static QList<Col> heads();

    bool wide() const;
    // A price typed in the row's price input: the line amount follows.
    void setPrice(double price);

private:
    QWidget* _build(bool wide);
    QWidget* _stepper(int slot);
    QWidget* _deleteButton();

    QString _name;
    QString _imageUrl;
    double _price;
    double _qty;
    std::function<void()> _onMinus, _onPlus, _onDelete;
    QPointer<QWidget> _priceCell;
    QPointer<QWidget> _amount;
    WindowSwitch* _layout;
};

} // namespace kestrova
