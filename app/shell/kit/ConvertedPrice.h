#pragma once

// An amount of sum shown in every other currency the service knows a rate for, on one line:
// "10,00 $ · 9,20 € · 890 ₽". Each currency takes the colour the shop gave it; separators and
// currencies without a colour are in the secondary text colour. Without any rate (or for 0) the
// view takes no room at all.

#include <QLabel>

namespace kestrova {

class ConvertedPrice : public QLabel {
public:
    // The call sites use 14 with start alignment (purchase form), 11 with end alignment (customer
    // list rows) and 11 with start alignment (customer card).
    explicit ConvertedPrice(double amount, qreal fontSize = 11, Qt::Alignment textAlign = Qt::AlignLeading,
                            QWidget* parent = nullptr);

    double amount() const { return _amount; }
    void setAmount(double amount);
    // The converted amounts as shown, without markup ("" when there are none).
    QString plainText() const { return _plain; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void _rebuild();

    double _amount;
    QString _plain;
};

} // namespace kestrova
