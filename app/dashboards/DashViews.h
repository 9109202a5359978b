#pragma once

// The small views of the home dashboard: the figure tile, the titled panel, the empty state, the
// sale status badge, the sold-out strip and a top product's rank.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrova {

class Panel;

namespace ui {
class Label;
}

// A figure tile: on the left the label (grey, 14), the value (20, bold, scaled down to fit) and an
// optional second line (grey, 14); on the right a square of radius 8 in `color` with the icon (20,
// white). 16 pixels of padding.
class DashKpi : public QWidget {
public:
    DashKpi(const QString& label, const QString& value, char16_t icon, const QColor& color,
            const QString& second = {}, QWidget* parent = nullptr);
    QString value() const { return _value; }
    QString second() const { return _second; }

private:
    QString _value;
    QString _second;
};

// A card whose content is clipped: the title (16, bold, padding 16 × 12), a 1-pixel divider and
// the body across the card's width.
class DashPanel : public QWidget {
public:
    DashPanel(const QString& title, QWidget* body, QWidget* parent = nullptr);
};

// An empty state: padding 16 × 40, the icon (32, faint) and 8 pixels above the text when given,
// the text grey and centred.
class DashEmpty : public QWidget {
public:
    explicit DashEmpty(const QString& text, char16_t icon = 0, QWidget* parent = nullptr);
};

// A sale's status as the sales section's pill shows it.
QWidget* statusBadge(const QString& status);

// The amber strip of sold-out goods: an icon and the count, and, when `linked`, the link text at
// the end; only a linked strip answers clicks.
class DashSoldOut : public QAbstractButton {
public:
    DashSoldOut(int count, bool linked, QWidget* parent = nullptr);
    bool linked() const { return _linked; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _text;
    QString _link;
    bool _linked;
};

// A top product's rank: a circle of radius 12 with the number in bold blue on the same blue at 8 %.
class DashRank : public QWidget {
public:
    explicit DashRank(int rank, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(24, 24); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _rank;
};

} // namespace kestrova
