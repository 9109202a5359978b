#pragma once

// The progress ring: indeterminate (turning) or determinate (a value from 0 to 1). 36 pixels with a
// 4-pixel stroke in the accent unless given. Without motion it stands still.

#include <QColor>
#include <QWidget>

class QTimer;

namespace kestrova::ui {

class Spinner : public QWidget {
public:
    explicit Spinner(int size = 36, qreal stroke = 4, QWidget* parent = nullptr);
    void setColor(const QColor& c);
    void setValue(qreal v); // negative: indeterminate
    void setDiameter(int size);
    QSize sizeHint() const override { return QSize(_size, _size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void _sync();
    int _size;
    qreal _stroke;
    QColor _color;
    qreal _value = -1;
    qreal _phase = 0;
    QTimer* _timer;
};

} // namespace kestrova::ui
