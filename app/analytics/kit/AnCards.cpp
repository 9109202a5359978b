/*
 * Builds the analytics cards, the texts for their changes, a legend stroke and a row for two
 * panels. The card constructors stack labels in a column without margins, wrap the content in a
 * Panel, and put that into an outer layout without margins of its own. A JSON change becomes text
 * by one of two routes: kpiChangeText gives text even for a value that is not a number, while
 * kpiCardChangeText gives none, and KpiCard then keeps blank space instead. Where there is text,
 * the change line chooses between one row and two from the width it gets.
 */
#include "analytics/kit/AnCards.h"

#include "analytics/AnHelpers.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace kestrova {

namespace {

TextStyle _anCardsStyle(int size, qreal line, int weight, const QColor& color) {
    return TextStyle{size, line, weight, color, {}};
}

// Returns the box and hands its layout back through out, so the caller can fill it. Margins and
// spacing are zero, which leaves the caller's addSpacing calls as the only gaps between lines.
QWidget* _anCardsColumn(QWidget* parent, QVBoxLayout** out) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    *out = col;
    return box;
}

class AnCardsIconBox : public QWidget {
public:
    explicit AnCardsIconBox(char16_t icon) : _icon(icon) {
        setObjectName(QStringLiteral("anIconBox"));
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(analyticsColors().iconBox);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // An icon code of 0 leaves just the rounded background.
        if (_icon) ui::paintIcon(p, QRectF(rect()), _icon, 24, analyticsColors().accent);
    }

private:
    char16_t _icon;
};

// The change row of a figure card: the trend icon (16), 4, the change, then the grey text on the
// same line when it fits there. On a narrow card (four of them beside the menu of a window of
// 1,280 pixels) the grey text takes the next line from the start, wrapping there: never cut.
class AnCardsChangeLine : public QWidget {
public:
    AnCardsChangeLine(QWidget* icon, ui::Label* change, ui::Label* vs)
        : _icon(icon), _change(change), _vs(vs) {
        // The casts give the list one element type, since the three pointers differ. Reparenting
        // makes this row the owner of all three, which it places by hand without a layout.
        for (QWidget* w : {icon, static_cast<QWidget*>(change), static_cast<QWidget*>(vs)})
            w->setParent(this);
        // The height follows from the width, so the policy says so and the parent layout asks
        // heightForWidth; Fixed keeps the row from taking spare height.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // With a change text 50 wide, _lead is 16 + 4 + 50 = 70. If the grey text wants 100, a width
    // of 170 gives one row of 20, while 169 gives 20 plus the grey text's own height at 169.
    int heightForWidth(int w) const override { return _oneLine(w) ? _line : _line + _vs->heightForWidth(w); }
    // Asks for the width that holds everything in one row, so wrapping happens only when the
    // layout gives less.
    QSize sizeHint() const override {
        const int w = _lead() + _vs->sizeHint().width();
        return QSize(w, _line);
    }
    // The icon and the change must fit whole; the grey text may wrap below them at that same
    // width.
    QSize minimumSizeHint() const override { return QSize(_lead(), heightForWidth(_lead())); }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int w = width();
        const auto place = [this](QWidget* child, const QRect& r) {
            // The rectangles are worked out from left to right; visualRect mirrors them when the
            // layout runs from right to left.
            child->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
        };
        place(_icon, QRect(0, (_line - _iconSize) / 2, _iconSize, _iconSize));
        const int changeW = _change->sizeHint().width();
        place(_change, QRect(_iconSize + _iconGap, 0, changeW, _line));
        // Uses the same test as heightForWidth, so the placement matches the height that was
        // reported. If the two differed, the second row would be cut or left blank.
        if (_oneLine(w))
            place(_vs, QRect(_lead(), 0, w - _lead(), _line));
        else
            place(_vs, QRect(0, _line, w, _vs->heightForWidth(w)));
    }

private:
    static constexpr int _line = 20;
    static constexpr int _iconSize = 16;
    static constexpr int _iconGap = 4;

    // Leaves no gap after the change, because kpiCardChangeText ends its text with a space that
    // separates it from the grey text.
    int _lead() const { return _iconSize + _iconGap + _change->sizeHint().width(); }
    bool _oneLine(int w) const { return _lead() + _vs->sizeHint().width() <= w; }

    QWidget* _icon;
    ui::Label* _change;
    ui::Label* _vs;
};

} // namespace

// ---- AnCard ----

AnCard::AnCard(const QString& title, QWidget* trailing, QWidget* child, int padding, QWidget* parent)
    : QWidget(parent), _child(child) {
    setObjectName(QStringLiteral("anCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* col = nullptr;
    QWidget* content = _anCardsColumn(nullptr, &col);
    // A trailing widget without a title still gets this head: the empty label takes the stretch
    // and pushes the widget to the far end. With neither, the child starts at the top without the
    // 12 pixel gap.
    if (!title.isEmpty() || trailing) {
        auto* head = new QHBoxLayout;
        head->setContentsMargins(0, 0, 0, 0);
        head->setSpacing(8);
        auto* label = new ui::Label(title, _anCardsStyle(16, 22, 600, analyticsColors().ink));
        label->setObjectName(QStringLiteral("anCardTitle"));
        head->addWidget(label, 1);
        if (trailing) head->addWidget(trailing, 0, Qt::AlignVCenter);
        col->addLayout(head);
        col->addSpacing(12);
    }
    if (child) col->addWidget(child);
    outer->addWidget(new Panel(content, QMargins(padding, padding, padding, padding), QMargins(0, 0, 0, 12)));
}

// ---- change texts ----

QString kpiChangeText(const QJsonValue& change) {
    // Missing, null or text values read as no change, so a card that shows its change always has
    // something to print.
    if (!isJsonNumber(change)) return QStringLiteral("0%");
    const double v = change.toDouble();
    // Zero takes the plus branch. A negative number carries its own minus from oneDecimal, so no
    // sign is added there.
    return v >= 0 ? withPlus(oneDecimal(v) + QLatin1Char('%')) : ltrValue(oneDecimal(v) + QLatin1Char('%'));
}

// Gives nothing for a value that is not a number, which lets the caller tell "no figure" from a
// change of zero.
std::optional<QString> kpiCardChangeText(const QJsonValue& change) {
    if (!isJsonNumber(change)) return std::nullopt;
    const double v = change.toDouble();
    // The sign is added separately, so only the size is formatted here. For -3.5 the digits 3.5
    // become 3,5 and then 3,5%, joined with the minus sign U+2212 rather than a hyphen, and
    // followed by a space.
    QString digits = oneDecimal(std::fabs(v));
    digits.replace(QLatin1Char('.'), QLatin1Char(','));
    return withSign(v >= 0 ? u'+' : QChar(0x2212), digits + QLatin1Char('%')) + QLatin1Char(' ');
}

// ---- Kpi ----

Kpi::Kpi(const QString& label, const QString& value, const QJsonValue& change, bool showChange,
         const QColor& valueColor, const QString& sub, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("anKpi"));
    const AnalyticsColors& c = analyticsColors();
    QVBoxLayout* col = nullptr;
    QWidget* content = _anCardsColumn(nullptr, &col);
    // Together with the stretch at the end, this centres the lines vertically when the card is
    // taller than its content.
    col->addStretch(1);
    auto* title = new ui::Label(label, _anCardsStyle(14, 20, 400, c.grey));
    title->setObjectName(QStringLiteral("anKpiLabel"));
    title->setMaxLines(2);
    col->addWidget(title);
    col->addSpacing(4);
    // An invalid colour means the caller has no preference, and the figure falls back to ink.
    auto* figure = new ui::FitLabel(value, _anCardsStyle(20, 26, 700, valueColor.isValid() ? valueColor : c.ink));
    figure->setObjectName(QStringLiteral("anKpiValue"));
    col->addWidget(figure);
    if (showChange) {
        // Follows the cases of kpiChangeText: grey for its "0%" fallback, the good colour for zero
        // and above, the bad one below zero.
        const QColor tint = !isJsonNumber(change) ? c.grey : change.toDouble() >= 0 ? c.good : c.bad;
        _change = new ui::Label(kpiChangeText(change), _anCardsStyle(14, 20, 400, tint));
        _change->setObjectName(QStringLiteral("anKpiChange"));
        _change->setWordWrap(false);
        col->addWidget(_change);
    }
    if (!sub.isEmpty()) {
        auto* line = new ui::ElidedLabel(sub, _anCardsStyle(14, 20, 400, c.grey));
        line->setObjectName(QStringLiteral("anKpiSub"));
        col->addWidget(line);
    }
    col->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, QMargins(12, 12, 12, 12)));
}

// The label exists only if the card was built with showChange; without it the text is empty, and
// changeColor returns an invalid colour.
QString Kpi::changeText() const {
    return _change ? _change->text() : QString();
}
QColor Kpi::changeColor() const {
    return _change ? _change->color() : QColor();
}

// ---- KpiCard ----

QWidget* kpiIconBox(char16_t icon) {
    return new AnCardsIconBox(icon);
}

KpiCard::KpiCard(char16_t icon, const QString& label, const QString& value, const QJsonValue& change,
                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("anKpiCard"));
    const AnalyticsColors& c = analyticsColors();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(kpiIconBox(icon), 0, Qt::AlignTop);
    QVBoxLayout* col = nullptr;
    QWidget* column = _anCardsColumn(nullptr, &col);
    auto* title = new ui::Label(label, theme().text.bodyMedium);
    title->setObjectName(QStringLiteral("anKpiCardLabel"));
    col->addWidget(title);
    col->addSpacing(4);
    auto* figure = new ui::FitLabel(value, moneyStyle(28, {c.ink, 800}));
    figure->setObjectName(QStringLiteral("anKpiCardValue"));
    col->addWidget(figure);
    col->addSpacing(4);
    if (const auto text = kpiCardChangeText(change)) {
        _rising = change.toDouble() >= 0;
        auto* trend = new ui::Icon(_rising ? ui::icons::trendingUp : ui::icons::trendingDown, 16,
                                   _rising ? c.upIcon : c.downIcon);
        trend->setObjectName(QStringLiteral("anKpiCardTrend"));
        _change = new ui::Label(*text, _anCardsStyle(14, 20, 600, _rising ? c.upText : c.downText));
        _change->setObjectName(QStringLiteral("anKpiCardChange"));
        _change->setWordWrap(false);
        auto* vs = new ui::Label(kestrova::tr("v4_vs_prev"), _anCardsStyle(14, 20, 400, c.grey));
        vs->setObjectName(QStringLiteral("anKpiCardVs"));
        col->addWidget(new AnCardsChangeLine(trend, _change, vs));
    } else {
        // As tall as one row of the change line, so a card without a change matches a neighbour
        // whose grey text fits beside the change.
        col->addSpacing(20);
    }
    col->addStretch(1); // a card beside one whose grey text wraps keeps its lines at the top
    row->addWidget(column, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, QMargins(16, 16, 16, 16)));
}

// The text keeps the trailing space from kpiCardChangeText; it is empty when the card has no
// change.
QString KpiCard::changeText() const {
    return _change ? _change->text() : QString();
}

// ---- KpiTile ----

KpiTile::KpiTile(char16_t icon, const QString& label, const QString& value, QWidget* trailing,
                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("anKpiTile"));
    const AnalyticsColors& c = analyticsColors();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(kpiIconBox(icon), 0, Qt::AlignVCenter);
    QVBoxLayout* col = nullptr;
    QWidget* column = _anCardsColumn(nullptr, &col);
    auto* title = new ui::Label(label, theme().text.bodyMedium.withColor(c.ink));
    title->setObjectName(QStringLiteral("anKpiTileLabel"));
    col->addWidget(title);
    col->addSpacing(2);
    // Tabular figures are asked for; the toolkit's Qt cannot switch them on (see TextStyle).
    auto* figure = new ui::FitLabel(value, _anCardsStyle(28, 34, 800, c.ink));
    figure->setObjectName(QStringLiteral("anKpiTileValue"));
    col->addWidget(figure);
    row->addWidget(column, 1, Qt::AlignVCenter);
    row->addWidget(trailing ? trailing : new QWidget, 0, Qt::AlignVCenter);
    if (!trailing) row->itemAt(row->count() - 1)->widget()->setFixedSize(0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, QMargins(16, 16, 16, 16)));
}

// ---- LegendLine ----

LegendLine::LegendLine(bool dashed, QWidget* parent) : QWidget(parent), _dashed(dashed) {
    setObjectName(QStringLiteral("anLegendLine"));
    // paintEvent draws with these same numbers rather than the widget's size, so both must change
    // together.
    setFixedSize(28, 3);
}

void LegendLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor color = analyticsColors().accent;
    if (!_dashed) {
        p.fillRect(QRectF(0, 0, 28, 3), color);
        return;
    }
    // Four dashes, the first at the start and the last ending at the end: starts 23 / 3 apart.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(i * (28.0 - 5.0) / 3.0, 0, 5, 3), color);
}

// Shares the width by the two factors. The Ignored policy replaces each widget's own and drops its
// size hint from the sum, so wide content cannot shift the split. At a width of 612 with factors 2
// and 1, the 12 pixel gap leaves 600, split into 400 and 200. The row takes both widgets as
// children and is returned without a parent, so the caller must place it.
QWidget* panelRow(QWidget* a, int left, QWidget* b, int right) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 12);
    h->setSpacing(12);
    a->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(a, left);
    h->addWidget(b, right);
    return row;
}

} // namespace kestrova
