/*
 * Builds the dashboard's small display pieces from values given once at construction; none of them
 * loads data or changes its figures later. The tile, the panel and the empty state are composed of
 * labels in layouts, with the card surface coming from Panel, while the icon square, the sold-out
 * strip and the rank circle paint themselves. Colours are looked up in the paint handlers for the
 * painted pieces, but fixed at construction for the labels. A page with new figures therefore
 * makes new views.
 */
#include "dashboards/DashViews.h"

#include "core/DashboardTheme.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/SaleRecord.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Style.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

namespace {

// The line height is 1.4 times the size, rounded to whole pixels: 14 gives 19.6 and so 20, 16
// gives 22, 20 gives 28.
TextStyle _dashViewsStyle(int size, int weight, const QColor& color) {
    return TextStyle{size, std::round(size * 1.4), weight, color, {}};
}

// The icon square of a figure tile.
class DashKpiIcon : public QWidget {
public:
    // The glyph is a character of the icon font, which is why it is drawn as centred text over the
    // coloured square.
    DashKpiIcon(char16_t glyph, const QColor& color) : _glyph(glyph), _color(color) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(box, _color);
        QFont f(iconFontFamily());
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(dashboardColors().onTile);
        p.drawText(rect(), Qt::AlignCenter, QString(QChar(_glyph)));
    }

private:
    char16_t _glyph;
    QColor _color;
};

} // namespace

// The label and the second line are elided when space runs out, but the value uses a fitting
// label, since a shortened amount could be read as a different one. The value and second strings
// are kept for the accessors. The object name is a default that the owner may replace.
DashKpi::DashKpi(const QString& label, const QString& value, char16_t icon, const QColor& color,
                 const QString& second, QWidget* parent)
    : QWidget(parent), _value(value), _second(second) {
    setObjectName(QStringLiteral("dashKpi"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    auto* name = new ui::ElidedLabel(label, _dashViewsStyle(14, 400, theme().colors.textSecondary));
    name->setObjectName(QStringLiteral("dashKpiLabel"));
    texts->addWidget(name);
    texts->addSpacing(4);
    auto* figure = new ui::FitLabel(value, _dashViewsStyle(20, 700, theme().colors.text));
    figure->setObjectName(QStringLiteral("dashKpiValue"));
    texts->addWidget(figure);
    // Without a second text no label is made, so the tile keeps no blank line.
    if (!second.isEmpty()) {
        auto* line = new ui::ElidedLabel(second, _dashViewsStyle(14, 400, theme().colors.textSecondary));
        line->setObjectName(QStringLiteral("dashKpiSecond"));
        texts->addWidget(line);
    }
    // The stretch gives the texts the width left beside the fixed 36-pixel square.
    row->addLayout(texts, 1);
    row->addWidget(new DashKpiIcon(icon, color), 0, Qt::AlignTop);
    outer->addWidget(new Panel(inner, QMargins(16, 16, 16, 16)));
}

// Takes over `body` through the layout. The title sits in a widget of its own so that its padding
// applies to it alone, and the divider and the body reach the card's edges.
DashPanel::DashPanel(const QString& title, QWidget* body, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* heading = new ui::ElidedLabel(title, _dashViewsStyle(16, 700, theme().colors.text));
    heading->setObjectName(QStringLiteral("dashPanelTitle"));
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(16, 12, 16, 12);
    headRow->addWidget(heading);
    col->addWidget(head);
    col->addWidget(new ui::Divider);
    col->addWidget(body);
    outer->addWidget(new Panel(inner));
}

DashEmpty::DashEmpty(const QString& text, char16_t icon, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashEmpty"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 40, 16, 40);
    col->setSpacing(8);
    // A glyph of 0 means no icon, and the column then starts with the text.
    if (icon) col->addWidget(new ui::Icon(icon, 32, dashboardColors().emptyIcon), 0, Qt::AlignHCenter);
    auto* label = new ui::Label(text, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    label->setAlignment(Qt::AlignHCenter);
    label->setObjectName(QStringLiteral("dashEmptyText"));
    col->addWidget(label);
}

// Reuses the sales pill and changes just its object name, so a status looks the same here as in
// the sales section.
QWidget* statusBadge(const QString& status) {
    Pill* pill = saleStatusPill(status);
    pill->setObjectName(QStringLiteral("dashStatus"));
    return pill;
}

// The button's text and accessible name are set although paintEvent() draws from _text and _link
// itself; they make the strip readable to assistive tools.
DashSoldOut::DashSoldOut(int count, bool linked, QWidget* parent)
    : QAbstractButton(parent),
      _text(kestrova::tr("home_sold_out") + QStringLiteral(": ") + QString::number(count)),
      _link(linked ? kestrova::tr("home_to_stock") + QStringLiteral(" →") : QString()), _linked(linked) {
    setObjectName(QStringLiteral("dashSoldOut"));
    setText(_text);
    setAccessibleName(_text);
    // A disabled button emits no clicks, so an owner may connect clicked() without checking
    // whether the strip is linked.
    setEnabled(linked);
    if (linked) setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DashSoldOut::sizeHint() const {
    // The height of 46 is fixed by the size policy: a 22-pixel line with 12 above and below. The
    // width of 200 is a floor, and the strip expands beyond it.
    return QSize(200, 12 + 22 + 12);
}

// Lays the row out by hand from both ends: the icon at the left, the link at the right, and the
// main text in what remains. The link is measured first, because the text is elided to the space
// it leaves.
void DashSoldOut::paintEvent(QPaintEvent*) {
    const DashboardColors& c = dashboardColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, c.soldOutBack);
    ui::ControlState s;
    // Hover and press tints are limited to linked strips, so an unlinked one does not look
    // clickable. The tint goes over the fill and under the border.
    s.hovered = _linked && underMouse();
    s.pressed = _linked && isDown();
    ui::Style::paintStateLayer(p, box, s, c.soldOutText);
    p.setPen(QPen(c.soldOutBorder, 1));
    p.drawPath(box);
    QFont icon(iconFontFamily());
    icon.setPixelSize(18);
    p.setFont(icon);
    p.setPen(c.soldOutIcon);
    const QRect inner = rect().adjusted(16, 0, -16, 0);
    p.drawText(QRect(inner.left(), 0, 18, height()), Qt::AlignCenter, QString(QChar(ui::icons::warning)));
    int right = inner.right();
    if (!_link.isEmpty()) {
        const TextStyle linkStyle = _dashViewsStyle(14, 400, c.soldOutText);
        p.setFont(linkStyle.font());
        p.setPen(linkStyle.color);
        // Rounded up so that the link's last letter is not cut. The extra pixel in the rectangle
        // below is there because QRect::right() names the last pixel inside, not the one after it.
        const int w = int(std::ceil(QFontMetricsF(linkStyle.font()).horizontalAdvance(_link)));
        p.drawText(QRect(right - w, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignRight, _link);
        right -= w + 12;
    }
    const TextStyle textStyle = theme().text.bodyMedium.withWeight(600).withColor(c.soldOutText);
    p.setFont(textStyle.font());
    p.setPen(textStyle.color);
    // In a strip 400 wide, the inner area runs from 16 to 383. A link of 80 moves `right` to 291,
    // so the text starts at 44 and gets 247 pixels. The 28 is the icon's 18 plus a gap of 10, and
    // max() stops a very narrow strip from giving a negative width.
    const QRect textRect(inner.left() + 18 + 10, 0, std::max(0, right - inner.left() - 28), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(textStyle.font()).elidedText(_text, Qt::ElideRight, textRect.width()));
}

// The fixed square makes the ellipse drawn over the whole rectangle a true circle.
DashRank::DashRank(int rank, QWidget* parent) : QWidget(parent), _rank(rank) {
    setObjectName(QStringLiteral("dashRank"));
    setFixedSize(24, 24);
}

void DashRank::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dashboardColors().rankBack);
    p.drawEllipse(QRectF(rect()));
    const TextStyle style = _dashViewsStyle(14, 700, dashboardColors().link);
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, QString::number(_rank));
}

} // namespace kestrova
