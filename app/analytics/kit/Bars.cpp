/*
 * Draws horizontal bars, either a labelled list measured against its own values or a single bar
 * for a given fraction. For a list, barFractions first turns the values into fractions, then Bars
 * builds one block per item and gives each BarsTrack its fraction, which is multiplied by the
 * current width at every paint. The fractions are fixed at construction, so new values need a new
 * widget.
 */
#include "analytics/kit/Bars.h"

#include "core/Theme.h"
#include "ui/Labels.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

class BarsTrack : public QWidget {
public:
    BarsTrack(double fraction, const QColor& color) : _fraction(fraction), _color(color) {
        setObjectName(QStringLiteral("anBar"));
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor track = _color;
        track.setAlphaF(0.10f);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        if (_fraction <= 0) return;
        // The filled part, clipped to the rounded track.
        QPainterPath clip;
        // A small fraction gives a fill narrower than the track's rounding, for example 2 px at
        // 0.01 of 200; without the clip its corners would stick out of the round end.
        clip.addRoundedRect(QRectF(rect()), 3, 3);
        p.setClipPath(clip);
        p.setBrush(_color);
        const double w = width() * _fraction;
        // In a right-to-left layout the fill grows from the right edge: a quarter of 200 px starts
        // at 150.
        p.drawRoundedRect(QRectF(layoutDirection() == Qt::RightToLeft ? width() - w : 0, 0, w, height()), 3, 3);
    }

private:
    double _fraction;
    QColor _color;
};

} // namespace

// Values 30 and 10 give 0.75 and 0.25 with `share`, else 1 and about 0.33. NaN and infinite values
// count as 0 in both passes, so one of them cannot spoil the whole.
QList<double> barFractions(const QList<BarItem>& items, bool share) {
    double whole = 0;
    for (const BarItem& i : items) {
        const double v = std::isfinite(i.value) ? i.value : 0;
        whole = share ? whole + v : std::max(whole, v);
    }
    QList<double> out;
    for (const BarItem& i : items) {
        const double v = std::isfinite(i.value) ? i.value : 0;
        // The clamp matters for negative values: with `share`, 30 and -10 sum to 20, and the raw
        // 1.5 and -0.5 become 1 and 0. A whole of 0 or less gives 0 for all items and avoids the
        // division.
        out << (whole > 0 ? std::clamp(v / whole, 0.0, 1.0) : 0.0);
    }
    return out;
}

Bars::Bars(QList<BarItem> items, QColor color, bool share, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("anBars"));
    if (!color.isValid()) color = analyticsColors().accent;
    _fractions = barFractions(items, share);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* block = new QWidget;
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(0, 5, 0, 5);
        b->setSpacing(4);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* label = new ui::ElidedLabel(items.at(i).label, TextStyle{14, 20, 400, analyticsColors().ink, {}});
        row->addWidget(label, 1);
        auto* text = new ui::Label(items.at(i).text, TextStyle{14, 20, 600, analyticsColors().ink, {}});
        text->setWordWrap(false);
        row->addWidget(text);
        b->addLayout(row);
        b->addWidget(new BarsTrack(_fractions.at(i), color));
        col->addWidget(block);
    }
}

ShareBar::ShareBar(double fraction, int height, QColor track, qreal minFill, QWidget* parent)
    : QWidget(parent), _fraction(std::clamp(fraction, 0.0, 1.0)), _track(track), _minFill(minFill) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    p.setBrush(_track);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    if (_fraction <= 0) return;
    p.setBrush(analyticsColors().accent);
    // The minimum keeps a tiny share visible: 0.005 of 300 px is 1.5, drawn as 6 when `_minFill`
    // is 6. A fraction of 0 has already returned above and stays empty.
    p.drawRoundedRect(QRectF(0, 0, std::max(_minFill, width() * _fraction), height()), radius, radius);
}

} // namespace kestrova
