/*
 * Draws a wizard's progress row by hand and turns a click on a step into a call with its index.
 * The constructor lays steps and connecting lines alternately into one horizontal row and fixes
 * their look from the current index: step i and the line before it are accented when current is at
 * least i. A click runs onTap and changes nothing in the strip itself. The line before step i sits
 * at i - 1 in the connector list, which connectorDone relies on.
 */
#include "orders/StepStrip.h"

#include "core/Theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>

namespace kestrova {

namespace {

constexpr int _stepCircle = 36;

// A step: the 36-pixel circle with its number (700), 4 pixels, the title at 14 px.
class StepCircleButton : public QAbstractButton {
public:
    StepCircleButton(int index, const QString& title, bool reached, bool current)
        : _index(index), _reached(reached), _current(current) {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    // The width is measured in the font the title is painted with, so the bolder current title
    // gets the room it needs, and it never falls below the circle's 36. The height is 36 + 4 + 18
    // = 58.
    QSize sizeHint() const override {
        const QFontMetrics fm(_titleFont());
        return {std::max(_stepCircle, fm.horizontalAdvance(text()) + 8), _stepCircle + 4 + 18};
    }
    // A step may shrink to the circle's own width; paintEvent then elides the title to the width
    // that is left.
    QSize minimumSizeHint() const override { return {_stepCircle, _stepCircle + 4 + 18}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const ThemeColors& c = theme().colors;
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(isDown() ? c.pressLayer : c.hoverLayer);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        // The 1.5-pixel stroke is centred on the ellipse's edge, so the ellipse is inset by half
        // of it to stay inside the 36-pixel box: in a step 60 wide it starts at 12.75 and measures
        // 34.5.
        const QRectF circle((width() - _stepCircle) / 2.0 + 0.75, 0.75, _stepCircle - 1.5, _stepCircle - 1.5);
        p.setPen(QPen(_reached ? c.accent : c.border, 1.5));
        p.setBrush(_reached ? c.accent : c.surface);
        p.drawEllipse(circle);
        p.setFont(theme().text.bodyMedium.withWeight(700).font());
        p.setPen(_reached ? c.onAccent : c.text);
        p.drawText(QRectF(0, 0, width(), _stepCircle), Qt::AlignCenter, QString::number(_index + 1));
        const QFont title = _titleFont();
        p.setFont(title);
        p.setPen(_current ? c.accent : c.textSecondary);
        const QString shown = QFontMetrics(title).elidedText(text(), Qt::ElideRight, width());
        p.drawText(QRect(0, _stepCircle + 4, width(), height() - _stepCircle - 4),
                   Qt::AlignHCenter | Qt::AlignTop, shown);
    }

private:
    QFont _titleFont() const { return theme().text.bodySmall.withWeight(_current ? 700 : 500).font(); }
    int _index;
    bool _reached;
    bool _current;
};

// The line between two steps: 2 pixels high, 17 from the top (the circles' middle).
class StepConnector : public QWidget {
public:
    explicit StepConnector(bool done) : _done(done) {
        setFixedHeight(_stepCircle);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool done() const { return _done; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 17, width(), 2), _done ? theme().colors.accent : theme().colors.border);
    }

private:
    bool _done;
};

} // namespace

StepStrip::StepStrip(QStringList titles, int current, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), _current(current) {
    setObjectName(QStringLiteral("stepStrip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        if (i > 0) {
            auto* line = new StepConnector(current >= i);
            _connectors.append(line);
            // Stretch 1 against the steps' 0 hands the spare width to the lines.
            row->addWidget(line, 1, Qt::AlignTop);
        }
        auto* step = new StepCircleButton(i, titles.at(i), current >= i, current == i);
        step->setObjectName(QStringLiteral("step%1").arg(i));
        if (onTap) connect(step, &QAbstractButton::clicked, this, [onTap, i] { onTap(i); });
        _steps.append(step);
        row->addWidget(step, 0, Qt::AlignTop);
    }
}

// An index of 0 or past the last step finds no line: value() then gives null and the answer is
// false.
bool StepStrip::connectorDone(int index) const {
    auto* line = static_cast<StepConnector*>(_connectors.value(index - 1));
    return line && line->done();
}

} // namespace kestrova
