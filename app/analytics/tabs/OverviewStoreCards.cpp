// The overview's in-depth cards on the shop: districts, the concentration of revenue on the top
// customers (coloured by its level, with a warning from 20 %), the store's insight list and the
// inquiry figures. Each reads its entry leniently; a missing entry gives the card's empty state.

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "analytics/kit/Bars.h"
#include "analytics/tabs/OverviewFigures.h"
#include "analytics/tabs/OverviewTab.h"
#include "core/AnalyticsTheme.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>

#include <tuple>

namespace kestrova {

namespace {

TextStyle _storeCardsText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// A missing entry, or one that asMap does not accept, becomes an empty object, so the cards can
// read their fields without checking first and each field falls back on its own.
QJsonObject _storeCardsMap(const QJsonObject& data, const char* name) {
    return asMap(data.value(QString::fromUtf8(name))).value_or(QJsonObject());
}

// AnCard takes the trailing widget before the child; here it comes last so that cards without one
// can leave it out.
QWidget* _storeCardsCard(const QString& title, QWidget* child, QWidget* trailing = nullptr) {
    return new AnCard(title, trailing, child);
}

// A width of 0 leaves the label at its natural size; a positive one fixes it, which lines up the
// ranks and shares of successive rows as columns. Wrapping is off, so each of these labels stays
// on one line.
ui::Label* _storeCardsLabel(const QString& text, const TextStyle& style, int width = 0,
                            Qt::Alignment align = Qt::AlignLeading) {
    auto* label = new ui::Label(text, style);
    label->setWordWrap(false);
    label->setAlignment(align);
    if (width > 0) label->setFixedWidth(width);
    return label;
}

} // namespace

// Takes the first eight districts in the order they arrive. The third value of each bar is the
// count, not the revenue, while the text beside it shows both, so a district with few but large
// orders gets a low value.
QWidget* AnalyticsOverviewTab::_geo() const {
    const QList<QJsonObject> rows = asList(data().value(QStringLiteral("geo"))).mid(0, 8);
    if (rows.isEmpty())
        return _storeCardsCard(kestrova::tr("an_geo_title"), emptyLine(kestrova::tr("an_geo_empty")));
    QList<BarItem> items;
    for (const QJsonObject& row : rows)
        items << BarItem{sentText(row.value(QStringLiteral("district")), {}),
                         sentText(row.value(QStringLiteral("count"))) + QStringLiteral(" · ") +
                             money(row.value(QStringLiteral("revenue"))),
                         asNum(row.value(QStringLiteral("count")))};
    return _storeCardsCard(kestrova::tr("an_geo_title"), new Bars(items));
}

// topShare is already in per cent: 15 gives a green figure without a warning, 25 an amber one with
// it and 35 a red one with it. Colour and warning both come from the shared figure functions, so
// that their limits stay in one place.
QWidget* AnalyticsOverviewTab::_concentration() const {
    const QJsonObject conc = _storeCardsMap(data(), "concentration");
    const QList<QJsonObject> top = asList(conc.value(QStringLiteral("top")));
    const double share = asNum(conc.value(QStringLiteral("topShare")));
    const QColor level = concentrationColor(share);
    QWidget* trailing = nullptr;
    // Made before the check for an empty list, because the card shows the share in its header even
    // when no customers are listed. A share of 0 leaves the header without a figure.
    if (share > 0) {
        ui::Label* label = _storeCardsLabel(sentText(QJsonValue(share)) + QStringLiteral("% ") +
                                                kestrova::tr("an_conc_top_share"),
                                            _storeCardsText(14, 600, level));
        label->setObjectName(QStringLiteral("anConcShare"));
        trailing = label;
    }
    const QString title = kestrova::tr("an_conc_title");
    if (top.isEmpty()) return _storeCardsCard(title, emptyLine(kestrova::tr("an_no_data")), trailing);
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (concentrationWarns(share)) {
        auto* warn = new TintBox(tinted(analyticsColors().warn, 0.12), 8);
        warn->setObjectName(QStringLiteral("anConcWarn"));
        auto* w = new QVBoxLayout(warn);
        w->setContentsMargins(12, 8, 12, 8);
        w->addWidget(
            new ui::Label(kestrova::tr("an_conc_warn"), _storeCardsText(14, 400, analyticsColors().warn)));
        col->addWidget(warn);
        col->addSpacing(8);
    }
    const QString currency = Session::instance().currency();
    // This method is const, but opening a customer needs the tab as a non-const widget. The rows'
    // callbacks hold this plain pointer, so a row must not outlive the tab.
    auto* self = const_cast<AnalyticsOverviewTab*>(this);
    for (qsizetype i = 0; i < top.size(); ++i) {
        const QJsonObject& row = top.at(i);
        const QJsonValue id = row.value(QStringLiteral("customerId"));
        // Without a usable id the row gets an empty function and so has nothing to open. rowName
        // is given the same flag, which keeps the look of the name in step with what a tap does.
        const bool linked = !idOf(id).isEmpty();
        // The id is captured by value, since the callback runs long after the loop and its list
        // are gone.
        auto* line = new TapRow(linked ? std::function<void()>([self, id] { openCustomer(self, id); })
                                       : std::function<void()>());
        line->setObjectName(QStringLiteral("anConcRow"));
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(8);
        // The rank is the position in the list counted from 1, not a field of the row, so the
        // order of the answer is the ranking. It sits at the top, level with the name and not with
        // the revenue below it.
        r->addWidget(_storeCardsLabel(QString::number(i + 1) + QLatin1Char('.'),
                                      _storeCardsText(14, 400, analyticsColors().grey), 24),
                     0, Qt::AlignTop);
        auto* left = new QVBoxLayout;
        left->setSpacing(0);
        left->addWidget(rowName(sentText(row.value(QStringLiteral("name")), {}), linked));
        left->addWidget(new ui::Label(formatMoney(asNum(row.value(QStringLiteral("revenue"))), currency),
                                      _storeCardsText(13, 400, analyticsColors().grey)));
        r->addLayout(left, 1);
        // The row's share arrives in per cent and is shown as sent; nothing is recomputed from the
        // revenues.
        r->addWidget(_storeCardsLabel(sentText(row.value(QStringLiteral("share"))) + QLatin1Char('%'),
                                      _storeCardsText(14, 600, analyticsColors().ink), 48, Qt::AlignTrailing),
                     0, Qt::AlignVCenter);
        col->addWidget(line);
    }
    return _storeCardsCard(title, box, trailing);
}

// One card serves three kinds of list, and the kind selects the title, the icon and the way each
// row reads. Only "birthdays" and "dead_stock" are tested for, so a missing or unfamiliar kind is
// shown as low stock throughout. The items are not sorted or limited here.
QWidget* AnalyticsOverviewTab::_storeInsights() const {
    const QJsonObject ins = _storeCardsMap(data(), "insights");
    const QString kind = sentText(ins.value(QStringLiteral("kind")), QStringLiteral("low_stock"));
    const bool birthdays = kind == QStringLiteral("birthdays");
    const bool dead = kind == QStringLiteral("dead_stock");
    const QString title = kestrova::tr(birthdays ? "an_ins_birthdays" : dead ? "an_ins_dead" : "an_ins_low");
    auto* icon = new ui::Icon(birthdays ? ui::icons::cake
                              : dead    ? ui::icons::inventory2
                                        : ui::icons::warning,
                              18, analyticsColors().accent);
    icon->setObjectName(QStringLiteral("anInsightsIcon"));
    const QList<QJsonObject> items = asList(ins.value(QStringLiteral("items")));
    if (items.isEmpty()) return _storeCardsCard(title, emptyLine(kestrova::tr("an_ins_empty")), icon);
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The leading space belongs to the suffix, so it can be attached directly to a number below.
    const QString days = QLatin1Char(' ') + kestrova::tr("an_days_short");
    for (const QJsonObject& item : items) {
        const QString name = sentText(item.value(QStringLiteral("name")), {});
        const QString location = sentText(item.value(QStringLiteral("location")), {});
        const double qty = asNum(item.value(QStringLiteral("qty")));
        QString left = name, right;
        QColor tone = analyticsColors().grey;
        if (birthdays) {
            // A birthday 0 days away reads as today; any other number is shown with the days
            // suffix.
            right = asNum(item.value(QStringLiteral("daysUntil"))) == 0
                        ? kestrova::tr("an_today")
                        : sentText(item.value(QStringLiteral("daysUntil"))) + days;
        } else if (dead) {
            // Quantity first, then the idle days; when no number of days is sent, "∞" takes its
            // place before the suffix.
            right = formatQty(qty) + QStringLiteral(" · ") +
                    sentText(item.value(QStringLiteral("daysIdle")), QStringLiteral("∞")) + days;
        } else {
            // Only low stock names the location, because the same product can run low in one place
            // and not in another; without one the name stands alone and no stray separator
            // appears.
            if (!location.isEmpty()) left = name + QStringLiteral(" · ") + location;
            right = formatQty(qty);
            // Nothing left, or a negative quantity, takes the at-risk colour, while 1 or more
            // takes the low-stock one. The other two kinds keep the grey set above.
            tone = qty <= 0 ? analyticsDeepColors().atRisk : analyticsDeepColors().lowStock;
        }
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("anInsightRow"));
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(8);
        r->addWidget(new ui::ElidedLabel(left, _storeCardsText(14, 400, analyticsColors().ink)), 1);
        ui::Label* value = _storeCardsLabel(right, _storeCardsText(14, 600, tone));
        value->setObjectName(QStringLiteral("anInsightValue"));
        r->addWidget(value);
        col->addWidget(line);
    }
    return _storeCardsCard(title, box, icon);
}

// Unlike the other cards here, this one has no separate empty state: the three figures and the
// rate are always laid out, and a missing value shows whatever sentText gives by default.
QWidget* AnalyticsOverviewTab::_inquiries() const {
    const QJsonObject inq = _storeCardsMap(data(), "inquiries");
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(8);
    // Each entry holds the field to read, the translation key of its caption and the colour of its
    // figure. The field name also goes into the figure's object name, such as "anInq_total", so
    // renaming one changes the other.
    const std::tuple<const char*, const char*, QColor> cells[] = {
        {"total", "an_inq_total", analyticsColors().ink},
        {"resolved", "an_inq_resolved", analyticsColors().accent},
        {"sold", "an_inq_sold", analyticsColors().good}};
    for (const auto& [key, label, color] : cells) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        ui::Label* figure = _storeCardsLabel(sentText(inq.value(QString::fromUtf8(key))),
                                             _storeCardsText(24, 700, color), 0, Qt::AlignHCenter);
        figure->setObjectName(QStringLiteral("anInq_") + QString::fromUtf8(key));
        cell->addWidget(figure);
        auto* name = new ui::Label(kestrova::tr(QString::fromUtf8(label)),
                                   _storeCardsText(13, 400, analyticsColors().grey));
        name->setAlignment(Qt::AlignHCenter);
        cell->addWidget(name);
        // Equal stretch gives each of the three figures a third of the width, whatever the length
        // of its caption.
        figures->addLayout(cell, 1);
    }
    col->addLayout(figures);
    auto* rate = new TintBox(theme().colors.pageBackground, 8);
    rate->setObjectName(QStringLiteral("anInqConversion"));
    auto* r = new QHBoxLayout(rate);
    r->setContentsMargins(12, 10, 12, 10);
    r->addWidget(
        new ui::Label(kestrova::tr("an_inq_conversion"), _storeCardsText(14, 400, analyticsColors().ink)), 1);
    // The rate is expected in per cent already; it is only given its sign and not multiplied by
    // 100 or derived from the figures above.
    ui::Label* value =
        _storeCardsLabel(sentText(inq.value(QStringLiteral("conversionRate"))) + QLatin1Char('%'),
                         _storeCardsText(16, 700, analyticsColors().accent));
    value->setObjectName(QStringLiteral("anInqRate"));
    r->addWidget(value);
    col->addWidget(rate);
    return _storeCardsCard(kestrova::tr("an_inq_title"), box);
}

} // namespace kestrova
