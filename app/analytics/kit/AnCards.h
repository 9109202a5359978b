#pragma once

// The cards of the analytics views, on the kit's Panel: AnCard holds a block of a tab; Kpi is the
// phone figure tile with its change in percent; KpiCard and KpiTile are the two desktop figure
// cards; LegendLine is the line sample of a chart legend. They only draw what they are given: no
// service, no state, no money formatting of their own (values come formatted).

#include <QJsonValue>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

class Panel;

namespace ui {
class ElidedLabel;
class FitLabel;
class Label;
} // namespace ui

// A card of a tab: when a title or a trailing view is given, a header row of the title (16 px at
// 600, filling the width) and the trailing view, then 12 pixels; then the child at full width; 16
// pixels of padding, 12 pixels below the card so that cards stand 12 apart.
//
// Box model: [margin-bottom 12] around [border 1][padding 16][header][12][child][padding 16].
class AnCard : public QWidget {
public:
    AnCard(const QString& title, QWidget* trailing, QWidget* child, int padding = 16,
           QWidget* parent = nullptr);
    QWidget* child() const { return _child; }

private:
    QWidget* _child;
};

// The change line of a phone tile: "0%" in grey when `change` is not a JSON number, else "+" for
// 0 or more, the number with one decimal and "%" (its own "-" below 0).
QString kpiChangeText(const QJsonValue& change);
// The change line of a desktop figure card: "+" or "−" (U+2212), the absolute value with one
// decimal and "," as the decimal separator, "% "; nothing when `change` is not a JSON number.
std::optional<QString> kpiCardChangeText(const QJsonValue& change);

// The phone figure tile: the grey label (14 px, two lines at most), 4 pixels, the value (20 px,
// 700, in `valueColor` when given, scaled down to fit), with `showChange` the change line (green
// from 0, red below, grey "0%" without a number) and the grey one-line `sub` when given. 12 pixels
// of padding, the column centred vertically.
class Kpi : public QWidget {
public:
    Kpi(const QString& label, const QString& value, const QJsonValue& change = {}, bool showChange = false,
        const QColor& valueColor = {}, const QString& sub = {}, QWidget* parent = nullptr);
    QString changeText() const; // empty without a change line
    QColor changeColor() const;

private:
    ui::Label* _change = nullptr;
};

// The desktop overview's figure card: a 52 × 52 pale-blue box with the icon, 16 pixels, then the
// label, 4, the value in the money style at 28 px (scaled down to fit), 4, and the change row
// (trend icon, 4, the change in green or red at 600, then tr("v4_vs_prev") in grey, which on a
// narrow card takes the next line and wraps there) or, without a number, 20 pixels of space, so
// that cards with and without a change are equally high.
class KpiCard : public QWidget {
public:
    KpiCard(char16_t icon, const QString& label, const QString& value, const QJsonValue& change = {},
            QWidget* parent = nullptr);
    QString changeText() const; // the coloured part; empty without a change
    bool rising() const { return _rising; }

private:
    ui::Label* _change = nullptr;
    bool _rising = false;
};

// The desktop products figure tile: the icon box, 16 pixels, the dark label above the value at 28
// px and 800, then `trailing` (an empty view when null) at the end of the row.
class KpiTile : public QWidget {
public:
    KpiTile(char16_t icon, const QString& label, const QString& value, QWidget* trailing = nullptr,
            QWidget* parent = nullptr);
};

// The 52 × 52 box of the desktop figure cards: #EAF0FF, radius 12, the icon in the accent.
QWidget* kpiIconBox(char16_t icon);

// Two panels side by side in `left` : `right` parts of the width, equally high, 12 pixels apart
// and 12 above the next row (the desktop heads of the tabs).
QWidget* panelRow(QWidget* a, int left, QWidget* b, int right);

// A legend sample of a chart line: 28 × 3 pixels in the accent, solid, or dashed as four 5 × 3
// dashes spread over the width, the first at the start and the last at the end.
class LegendLine : public QWidget {
public:
    explicit LegendLine(bool dashed, QWidget* parent = nullptr);
    bool dashed() const { return _dashed; }
    QSize sizeHint() const override { return QSize(28, 3); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _dashed;
};

} // namespace kestrova
