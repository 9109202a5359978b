#pragma once

// Labelled horizontal bars: per item, 5 pixels above and below, a row of the label (filling the
// width, cut with an ellipsis), 8 pixels and the value text at 600; 4 pixels; a bar 6 pixels high
// with a 6-pixel radius, filled to value ÷ whole (limited to 0..1, empty when the whole is 0) in
// the colour over a track of the colour at 10 %. The whole is the sum of the values with `share`,
// else the largest value counting from 0.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace kestrova {

struct BarItem {
    QString label;
    QString text;
    double value = 0;
};

// The filled fraction of every item, in order.
QList<double> barFractions(const QList<BarItem>& items, bool share);

class Bars : public QWidget {
public:
    explicit Bars(QList<BarItem> items, QColor color = {}, bool share = false, QWidget* parent = nullptr);
    const QList<double>& fractions() const { return _fractions; }

private:
    QList<double> _fractions;
};

// One bar of a desktop head's panel: `height` pixels high with round ends, the accent filled to
// `fraction` (limited to 0..1) over `track`; a filled part is at least `minFill` wide.
class ShareBar : public QWidget {
public:
    ShareBar(double fraction, int height, QColor track, qreal minFill = 0, QWidget* parent = nullptr);
    double fraction() const { return _fraction; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double _fraction;
    QColor _track;
    qreal _minFill;
};

} // namespace kestrova
