#pragma once

// The analytics donut: a ring of the values' shares, stroked 28 pixels wide just inside the
// shorter side of its square, starting at the top and going clockwise in the chart palette, with
// 0.03 radians between segments; in its centre tr("an_total") in grey 14 px above the total text
// in weight 700. Values that do not add up to more than 0 leave the ring out; the centre shows.
//
// The ring keeps its picture until it is given another values list (another object: equal values
// in a new list count as new) or a new size.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

namespace kestrova {

using DonutValues = std::shared_ptr<const QList<double>>;

// The ring of a donut.
class DonutRing : public QWidget {
public:
    explicit DonutRing(DonutValues values, QWidget* parent = nullptr);
    void setValues(DonutValues values);
    const DonutValues& values() const { return _values; }
    int pictureBuilds() const { return _builds; }

    static void paintRing(QPainter& p, const QList<double>& values, QSizeF size);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    DonutValues _values;
    DonutValues _pictureValues;
    QPixmap _picture;
    int _builds = 0;
};

// A square of `size` pixels: the ring and the centred total.
class Donut : public QWidget {
public:
    Donut(QList<double> values, const QString& total, int size, QWidget* parent = nullptr);
    DonutRing* ring() const { return _ring; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    DonutRing* _ring;
    QWidget* _centre;
};

} // namespace kestrova
