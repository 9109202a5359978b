// The desktop dashboard's cards: the greeting row, the figure tiles, today's orders, the
// attention rows, the week's sales and the top sellers.

#include "dashboards/pc/DashboardPc.h"

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnViews.h"
#include "core/Clock.h"
#include "core/DashboardTheme.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Item.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "dashboards/DashboardScreen.h"
#include "dashboards/pc/ReportsPcParts.h"
#include "orders/OrderRecord.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHash>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Formats an amount in the session's currency. NaN and infinity become 0, so callers can pass a
// computed or parsed figure without testing it first.
QString _dashPcMoney(double amount) {
    return formatMoney(std::isfinite(amount) ? amount : 0, Session::instance().currency());
}

// The value of a tile and its change mark: the mark 8 pixels right of the value on a line at least
// 200 pixels wide, 4 pixels below it on a narrower one.
class DashPcValueLine : public QWidget {
public:
    // Both widgets come without a parent; the grid gives them this one, so they are deleted with
    // the line. `mark` must not be null, which is why _change returns an empty widget when there
    // is nothing to mark.
    DashPcValueLine(QWidget* value, QWidget* mark) : _value(value), _mark(mark) {
        // The change mark keeps its whole width; the figure beside it is the one that shrinks.
        _mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        // Starts in the wide arrangement, matching the initial _wide, so that the first resize
        // rearranges only if the real width is below 200.
        _place(true);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const bool wide = width() >= 200;
        // Rearranges only when the threshold is crossed (200 is wide, 199 is narrow), so an
        // ordinary resize doesn't rebuild the grid.
        if (wide != _wide) _place(wide);
    }

private:
    void _place(bool wide) {
        _wide = wide;
        // Both widgets leave the grid before they are added again, so that neither keeps its old
        // cell. On the first call there is nothing to remove and this does nothing.
        _grid->removeWidget(_value);
        _grid->removeWidget(_mark);
        _grid->setHorizontalSpacing(wide ? 8 : 0);
        _grid->setVerticalSpacing(wide ? 0 : 4);
        _grid->addWidget(_value, 0, 0, Qt::AlignVCenter);
        if (wide)
            _grid->addWidget(_mark, 0, 1, Qt::AlignVCenter | Qt::AlignLeading);
        else
            _grid->addWidget(_mark, 1, 0, Qt::AlignLeading);
        // On a wide line the second column takes the spare width, which keeps the mark right next
        // to the value. On a narrow one the first column takes it all, giving the figure the full
        // width before it has to shrink.
        _grid->setColumnStretch(0, wide ? 0 : 1);
        _grid->setColumnStretch(1, wide ? 1 : 0);
    }

    QWidget* _value;
    QWidget* _mark;
    QGridLayout* _grid;
    bool _wide = true;
};

// The greeting row: the words at the start and the actions at the end of one line, 16 pixels
// apart at least; where both do not fit, the actions go 12 pixels below the words.
class DashPcSpread : public QWidget {
public:
    // `end` may be null, when the user has no actions; the row then stays in its wide form for
    // good. Both widgets become children of the row through the grid.
    DashPcSpread(QWidget* start, QWidget* end) : _start(start), _end(end) {
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        // The row decides its arrangement from the width it gets; the grid asks for no minimum.
        _grid->setSizeConstraint(QLayout::SetNoConstraint);
        _place(true);
    }
    // The least width is that of the wider part, not of both side by side. With the sum as the
    // minimum the row could never become narrow enough to move the actions below the words.
    QSize minimumSizeHint() const override {
        const QSize a = _start->minimumSizeHint();
        const QSize b = _end ? _end->sizeHint() : QSize();
        return QSize(std::max(a.width(), b.width()), a.height() + (_end ? 12 + b.height() : 0));
    }
    QSize sizeHint() const override {
        const QSize a = _start->sizeHint();
        // Without actions this is an invalid size of -1 by -1, which the additions below leave
        // out.
        const QSize b = _end ? _end->sizeHint() : QSize();
        // Depends on the current arrangement. With words of 400 by 40 and actions of 500 by 52,
        // one line asks for 916 by 52 and the stacked form for 500 by 104. The stacked branch
        // needs no null test, since _wide turns false only when there are actions.
        if (_wide) return QSize(a.width() + (_end ? 16 + b.width() : 0), std::max(a.height(), b.height()));
        return QSize(std::max(a.width(), b.width()), a.height() + 12 + b.height());
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // Measured from the two parts and not from the row's own sizeHint, which changes with the
        // arrangement. With parts of 400 and 500 pixels the row is wide from 916 and stacked at
        // 915.
        const bool wide = !_end || width() >= _start->sizeHint().width() + 16 + _end->sizeHint().width();
        if (wide != _wide) _place(wide);
    }

private:
    void _place(bool wide) {
        // Must be set before the next line, because sizeHint reads it to choose which height to
        // report.
        _wide = wide;
        // The stacked form claims its full height so that the parent layout can't squeeze the
        // actions under the words; the wide form lifts that claim again. updateGeometry then makes
        // the parent layout ask for the sizes anew.
        setMinimumHeight(wide ? 0 : sizeHint().height());
        updateGeometry();
        _grid->removeWidget(_start);
        _grid->addWidget(_start, 0, 0, Qt::AlignVCenter | Qt::AlignLeading);
        if (_end) {
            _grid->removeWidget(_end);
            _grid->setHorizontalSpacing(wide ? 16 : 0);
            _grid->setVerticalSpacing(wide ? 0 : 12);
            if (wide)
                _grid->addWidget(_end, 0, 1, Qt::AlignVCenter | Qt::AlignTrailing);
            else
                _grid->addWidget(_end, 1, 0, Qt::AlignLeading);
        }
        // The words' column takes all the spare width, which pushes the actions to the far end of
        // a wide row.
        _grid->setColumnStretch(0, 1);
    }

    QWidget* _start;
    QWidget* _end;
    QGridLayout* _grid;
    bool _wide = true;
};

// A link at the end of a card's title: the text and a chevron, opening a tab.
class DashPcLink : public QAbstractButton {
public:
    explicit DashPcLink(const QString& text) {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the link when the pointer enters or leaves, which paintEvent relies on
        // to show and clear the hover layer.
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 4, 4);
        row->setSpacing(2);
        const QColor accent = analyticsColors().accent;
        auto* label = new ui::Label(text, theme().text.labelLarge.withColor(accent));
        label->setWordWrap(false);
        // The label and the chevron let mouse events through, so a press on either one reaches the
        // button and counts as a click.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        auto* chevron = new ui::Icon(ui::icons::chevronRight, 18, accent);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Draws nothing but the hover background; the text and the chevron are child widgets that
        // paint themselves on top of it.
        if (!underMouse()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.hoverLayer);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// A right-hand figure of a table row, kept on one line and aligned to the trailing edge so that
// the figures of a column line up. `name` becomes the object name.
ui::Label* _dashPcFigure(const QString& text, int weight, const char* name) {
    auto* label = new ui::Label(text, TextStyle{14, 16.8, weight, analyticsColors().ink, {}});
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignTrailing);
    return label;
}

} // namespace

// Gives the pill for a change, or an invisible widget of no size when _changeText finds nothing to
// show. The result is never null, so callers can put it straight into a layout.
QWidget* DashboardPc::_change(const QJsonValue& change) {
    const auto mark = _changeText(change);
    if (!mark) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("dashPcNoChange"));
        empty->setFixedSize(0, 0);
        return empty;
    }
    auto* pill = new Pill(mark->first, mark->second);
    pill->setObjectName(QStringLiteral("dashPcChange"));
    return pill;
}

// Builds one figure tile: the icon box, then the label above the value with its change mark. The
// label is cut with an ellipsis when too long, while the value shrinks to fit, so that an amount
// is never shown with digits missing.
QWidget* DashboardPc::_tile(const QString& label, const QString& value, char16_t icon, const QJsonValue& change) {
    const AnalyticsColors& c = analyticsColors();
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* box = new TintBox(c.iconBox, 12);
    box->setFixedSize(56, 56);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(new ui::Icon(icon, 26, c.accent), 0, Qt::AlignCenter);
    row->addWidget(box, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* name = new ui::ElidedLabel(label, theme().text.bodyMedium.withColor(c.grey));
    name->setObjectName(QStringLiteral("dashPcTileLabel"));
    texts->addWidget(name);
    auto* figure = new ui::FitLabel(value, moneyStyle(28, {c.ink, 800}));
    figure->setObjectName(QStringLiteral("dashPcTileValue"));
    texts->addWidget(new DashPcValueLine(figure, _change(change)));
    // Until this call the label and the value line have no parent; attaching the nested layout
    // makes them children of `body`.
    row->addLayout(texts, 1);
    return new Panel(body, QMargins(16, 16, 16, 16));
}

QWidget* DashboardPc::_title(const QString& text, const QString& link, const QString& tab) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("dashPcTitle"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 24, 24, 12);
    row->setSpacing(8);
    auto* title = new ui::ElidedLabel(text, theme().text.titleLarge.withWeight(800).withColor(analyticsColors().ink));
    row->addWidget(title, 1);
    // The link needs a text, a tab and that tab among the session's own, so it can't lead to a tab
    // the user doesn't have. Called with a title alone, the bar has no link.
    if (!link.isEmpty() && !tab.isEmpty() && Session::instance().tabs().contains(tab)) {
        auto* button = new DashPcLink(link);
        button->setObjectName(QStringLiteral("dashPcLink_") + tab);
        // The tab key is captured by value, since the click comes long after this method has
        // returned.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { _open(tab); });
        row->addWidget(button);
    }
    return bar;
}

QWidget* DashboardPc::_greeting() {
    const QStringList tabs = Session::instance().tabs();
    auto* words = new QWidget;
    auto* flow = new QHBoxLayout(words);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(24);
    // One line only: DashPcSpread decides by the words' size hint, and a label that wrapped would
    // not give a steady width to compare with.
    auto* hello =
        new ui::Label(_hello(Clock::now(), Session::instance().user().value("name").toString()),
                      theme().text.displaySmall.withSize(32, 1.25).withWeight(800).withColor(analyticsColors().ink));
    hello->setObjectName(QStringLiteral("dashPcHello"));
    hello->setWordWrap(false);
    flow->addWidget(hello, 0, Qt::AlignBottom);
    // A 24-pixel line at the foot of the greeting's 40 puts both texts on one baseline.
    auto* date = new ui::Label(DashboardScreen::dateLine(Clock::now()),
                               TextStyle{17, 24, 400, analyticsColors().grey, {}});
    date->setObjectName(QStringLiteral("dashPcDate"));
    date->setWordWrap(false);
    date->setContentsMargins(0, 0, 0, 2);
    flow->addWidget(date, 0, Qt::AlignBottom);

    // Has no parent yet, so it must either be handed to DashPcSpread or deleted below.
    auto* actions = new QWidget;
    auto* actionFlow = new QHBoxLayout(actions);
    actionFlow->setContentsMargins(0, 0, 0, 0);
    actionFlow->setSpacing(12);
    // Sets up a button in the same way for each action and adds it to the row. The click handler
    // copies `tab`, because this lambda and its arguments are gone by the time of a click.
    const auto action = [&](ui::Button* b, const char* name, char16_t icon, const QString& tab) {
        b->setObjectName(QLatin1String(name));
        b->setGlyph(icon);
        b->setFixedHeight(52);
        connect(b, &QAbstractButton::clicked, this, [this, tab] { _open(tab); });
        actionFlow->addWidget(b);
    };
    if (tabs.contains(QStringLiteral("till")))
        action(new ui::FilledButton(kestrova::tr("home_new_sale")), "dashPcNewSale", ui::icons::add,
               QStringLiteral("till"));
    // A new order is made on the till, so it takes both tabs: one to have orders at all and one to
    // open.
    if (tabs.contains(QStringLiteral("orders")) && tabs.contains(QStringLiteral("till")))
        action(new ui::OutlinedButton(kestrova::tr("v4_new_order")), "dashPcNewOrder", ui::icons::receiptLong,
               QStringLiteral("till"));
    if (tabs.contains(QStringLiteral("purchases")))
        action(new ui::OutlinedButton(kestrova::tr("v4_receive")), "dashPcReceive", ui::icons::category,
               QStringLiteral("purchases"));
    // With none of the three tabs there is nothing to show. The empty box is deleted and null
    // passed on, so the row leaves no gap of 16 pixels for it.
    if (actionFlow->count() == 0) {
        delete actions;
        actions = nullptr;
    }
    auto* row = new DashPcSpread(words, actions);
    row->setObjectName(QStringLiteral("dashPcGreeting"));
    return row;
}

QWidget* DashboardPc::_tiles() {
    const Figures& f = _figures;
    // When today's read gave nothing this is an empty object, so its change values are missing and
    // the tiles show no change for them.
    const QJsonObject today = f.today.value_or(QJsonObject());
    const QJsonObject changes = today.value("changes").toObject();
    // The key is tested apart from its value so that a real 0 is shown as 0; only a missing or
    // null figure falls back to the summary. Revenue and receipts fall back separately, so one can
    // come from today's read and the other from the summary.
    const bool hasRevenue = f.today && today.contains("revenue") && !today.value("revenue").isNull();
    const bool hasCount = f.today && today.contains("orderCount") && !today.value("orderCount").isNull();
    const double revenue = asNum(hasRevenue ? today.value("revenue") : _summary.value("today_revenue"));
    const double receipts = asNum(hasCount ? today.value("orderCount") : _summary.value("completed_sales_count"));
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("dashPcTiles"));
    auto* row = new QHBoxLayout(grid);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The orders tile shows the total reported for today and not the length of the list, which the
    // orders card cuts to five. It passes a null change. The average receipt has no fallback in
    // the summary.
    const QList<QWidget*> tiles{
        _tile(kestrova::tr("v4_sales_today"), _dashPcMoney(revenue), ui::icons::analytics, changes.value("revenue")),
        _tile(kestrova::tr("an_col_receipts"), groupDigits(std::isfinite(receipts) ? qint64(receipts) : qint64(0)),
              ui::icons::receipt, changes.value("orderCount")),
        _tile(kestrova::tr("v4_orders_today"), groupDigits(f.todayOrderTotal), ui::icons::receiptLong, QJsonValue()),
        _tile(kestrova::tr("an_kpi_aov"), _dashPcMoney(asNum(today.value("aov"))), ui::icons::pointOfSale,
              changes.value("aov")),
    };
    // Paired with `tiles` by position: a tile that is added or moved needs the same change here,
    // or the names land on the wrong tiles.
    const QStringList names{"dashPcSalesTile", "dashPcReceiptsTile", "dashPcOrdersTile", "dashPcAovTile"};
    for (int i = 0; i < tiles.size(); ++i) {
        tiles[i]->setObjectName(names[i]);
        row->addWidget(tiles[i], 1);
    }
    return grid;
}

QWidget* DashboardPc::_ordersCard() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    // The link appears only if the session has the orders tab; the card itself doesn't test for
    // it.
    col->addWidget(_title(kestrova::tr("v4_today_orders"), kestrova::tr("v4_all_orders"), QStringLiteral("orders")));
    // The number and the status are kept whole; the customer and the items give way.
    QList<Col> cols{{kestrova::tr("v4_col_order"), 2, false, true},
                    {kestrova::tr("an_col_customer"), 3, false},
                    {kestrova::tr("v4_col_items"), 4, false},
                    {kestrova::tr("v4_col_delivery"), 3, false},
                    {kestrova::tr("col_status"), 3, false, true}};
    // Made with the unfitted columns, because the cells that decide the widths don't exist yet;
    // the final columns follow through setCols.
    auto* head = new TableHead(cols);
    col->addWidget(head);
    if (_figures.todayOrders.isEmpty()) {
        auto* none = new ui::Label(kestrova::tr("v4_no_orders_today"),
                                   theme().text.bodyMedium.withColor(analyticsColors().grey));
        none->setObjectName(QStringLiteral("dashPcNoOrders"));
        auto* box = new QWidget;
        auto* pad = new QVBoxLayout(box);
        pad->setContentsMargins(24, 24, 24, 24);
        pad->addWidget(none);
        col->addWidget(box);
    } else {
        const QColor accent = analyticsColors().accent;
        // The query asks for five; a longer answer shows its first five.
        QList<QList<TableCell>> rows;
        for (const QJsonObject& order : _figures.todayOrders.mid(0, 5)) {
            auto* number =
                new ui::Label(jsonValueText(order.value("number")), TextStyle{14, 20, 600, accent, {}});
            number->setWordWrap(false);
            auto* delivery = new ui::ElidedLabel(_deliveryCell(order), TextStyle{14, 20, 400, analyticsColors().grey, {}});
            auto* pill = orderStatusPill(jsonValueText(order.value("status")));
            rows.append({TableCell(number), TableCell(_customerCell(order)), TableCell(_itemsCell(order)),
                         TableCell(delivery), TableCell(pill)});
        }
        // Needs the cells of all the rows at once, so they are built first and the tiles
        // afterwards. The head and the tiles then take the same `cols`, which keeps the titles
        // above their values.
        fitColumns(cols, rows);
        head->setCols(cols);
        for (const QList<TableCell>& cells : rows) {
            // A tap on any row opens the orders tab as a whole, not the order tapped.
            auto* tile = new TableRowTile(cols, cells, [this] { _open(QStringLiteral("orders")); });
            tile->setObjectName(QStringLiteral("dashPcOrder"));
            col->addWidget(tile);
        }
    }
    // When the card is stretched to a taller neighbour, the extra height gathers below the rows
    // instead of spreading them apart.
    col->addStretch(1);
    auto* panel = new Panel(body);
    panel->setObjectName(QStringLiteral("dashPcOrders"));
    return panel;
}

QWidget* DashboardPc::_attentionRow(const char* name, Tone tone, char16_t icon, const QString& title,
                                    const QString& subtitle, qint64 count, const QString& tab) {
    const ToneColors colors = toneColors(tone);
    // The tap handler is an empty function when the tab is absent. _attentionCard tests the same
    // key before it adds a row.
    const bool tappable = Session::instance().tabs().contains(tab);
    // A white tile with a 1-pixel border and 12-pixel corners, tappable when its tab is there.
    auto* row = new ReportsPcTap(tappable ? std::function<void()>([this, tab] { _open(tab); }) : std::function<void()>(),
                                 theme().colors.surface, analyticsColors().divider, 12);
    row->setObjectName(QLatin1String(name));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 16, 16, 16);
    line->setSpacing(0);
    auto* box = new TintBox(colors.background, 8);
    box->setFixedSize(52, 52);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(new ui::Icon(icon, 26, colors.foreground), 0, Qt::AlignCenter);
    line->addWidget(box, 0, Qt::AlignVCenter);
    line->addSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = new ui::ElidedLabel(title, TextStyle{17, 24, 700, analyticsColors().ink, {}});
    t->setObjectName(QStringLiteral("dashPcAttTitle"));
    texts->addWidget(t);
    // Unlike the title, the subtitle isn't cut short: it carries the count or the sum the row is
    // about.
    auto* s = new ui::Label(subtitle, theme().text.bodyMedium.withSize(14, 1.4).withColor(analyticsColors().grey));
    s->setObjectName(QStringLiteral("dashPcAttSub"));
    texts->addWidget(s);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    auto* badgeBox = new TintBox(colors.background, 8);
    auto* badgeLayout = new QHBoxLayout(badgeBox);
    badgeLayout->setContentsMargins(12, 4, 12, 4);
    auto* number = new ui::Label(QString::number(count), TextStyle{20, 28, 800, colors.foreground, {}});
    number->setObjectName(QStringLiteral("dashPcAttCount"));
    number->setWordWrap(false);
    number->setAlignment(Qt::AlignHCenter);
    badgeLayout->addWidget(number, 0, Qt::AlignCenter);
    // One-digit counts get a badge of the same width, so the badges of the rows line up; longer
    // counts widen it.
    badgeBox->setMinimumWidth(44);
    line->addWidget(badgeBox, 0, Qt::AlignVCenter);
    line->addSpacing(8);
    line->addWidget(new ui::Icon(ui::icons::chevronRight, 22, analyticsColors().ink), 0, Qt::AlignVCenter);
    return row;
}

// Each row depends on its own tab, so a user with only the orders tab sees the unpaid row alone. A
// row stays when its count is 0, so the set of rows doesn't change with the figures.
QWidget* DashboardPc::_attentionCard() {
    const QStringList tabs = Session::instance().tabs();
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_title(kestrova::tr("v4_attention")));
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(16, 0, 16, 8);
    rows->setSpacing(12);
    if (tabs.contains(QStringLiteral("inventory")))
        rows->addWidget(_attentionRow(
            "dashPcAttLow", Tone::danger, ui::icons::inventory2, kestrova::tr("v4_att_low"),
            kestrova::tr("v4_att_low_sub").replace(QStringLiteral("{n}"), QString::number(_figures.lowStock)),
            _figures.lowStock, QStringLiteral("inventory")));
    if (tabs.contains(QStringLiteral("inquiries")))
        rows->addWidget(_attentionRow("dashPcAttInq", Tone::info, ui::icons::chat, kestrova::tr("v4_att_inq"),
                                      kestrova::tr("v4_att_inq_sub")
                                          .replace(QStringLiteral("{n}"), QString::number(_figures.unreadInquiries)),
                                      _figures.unreadInquiries, QStringLiteral("inquiries")));
    if (tabs.contains(QStringLiteral("orders"))) {
        // The count and the sum both come from the same open orders, so the sentence and the badge
        // agree.
        const Unpaid unpaid = _unpaid(_figures.openOrders);
        QString sub = kestrova::tr("v4_att_unpaid_sub").replace(QStringLiteral("{n}"), QString::number(unpaid.count));
        sub.replace(QStringLiteral("{sum}"), _dashPcMoney(unpaid.due));
        rows->addWidget(_attentionRow("dashPcAttUnpaid", Tone::warning, ui::icons::payments,
                                      kestrova::tr("v4_att_unpaid"), sub, unpaid.count, QStringLiteral("orders")));
    }
    col->addLayout(rows);
    col->addStretch(1);
    auto* panel = new Panel(body);
    panel->setObjectName(QStringLiteral("dashPcAttention"));
    return panel;
}

QWidget* DashboardPc::_weekCard() {
    const QList<QJsonObject>& rows = _figures.weekRows;
    double total = 0;
    for (const QJsonObject& r : rows) {
        const double v = asNum(r.value("revenue"));
        // One NaN would turn the whole sum into NaN. Revenues of 100, NaN and 50 give a total of
        // 150, and the chart below draws the middle one as 0.
        if (std::isfinite(v)) total += v;
    }
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 24, 24, 12);
    head->setSpacing(0);
    head->addWidget(
        new ui::ElidedLabel(kestrova::tr("v4_week_sales"), theme().text.titleLarge.withWeight(800).withColor(analyticsColors().ink)),
        1);
    auto* sum = new ui::Label(_dashPcMoney(total), moneyStyle(20, {analyticsColors().ink, 800}));
    sum->setObjectName(QStringLiteral("dashPcWeekTotal"));
    sum->setWordWrap(false);
    head->addWidget(sum);
    head->addSpacing(12);
    // Each step falls back to an empty object, so a week that wasn't read, or one without changes,
    // ends in a missing value and _change gives its empty widget.
    head->addWidget(_change(_figures.week.value_or(QJsonObject()).value("changes").toObject().value("revenue")), 0,
                    Qt::AlignVCenter);
    col->addLayout(head);
    auto* chartBox = new QVBoxLayout;
    chartBox->setContentsMargins(16, 0, 24, 16);
    if (rows.isEmpty()) {
        QWidget* empty = emptyLine(kestrova::tr("an_no_data"));
        empty->setObjectName(QStringLiteral("dashPcWeekEmpty"));
        chartBox->addWidget(empty);
    } else {
        // Read once, so that rows without a readable day all get the same label.
        const QDateTime now = Clock::now();
        AnChartConfig chart;
        chart.kind = ChartKind::columns;
        chart.showLegend = false;
        chart.captionOnlyAfterPick = true;
        chart.height = 220;
        ChartSeries series{kestrova::tr("an_kpi_revenue"), {}, analyticsColors().accent, false, false};
        // Each row adds exactly one label and one value, even when its day or revenue can't be
        // read. The two lists must stay equally long, because the caption looks both up by the
        // same index.
        for (const QJsonObject& r : rows) {
            // The day a row names as written, whatever the device's zone.
            const std::optional<QDate> day = dayOf(r.value("date"));
            chart.labels << (day ? dayMonth(*day) : dayMonth(now));
            const double v = asNum(r.value("revenue"));
            series.values << (std::isfinite(v) ? v : 0.0);
        }
        chart.series = {series};
        chart.axisLabel = [](double v) { return shortNum(v); };
        // Copies for the caption, which the chart calls later, when `chart` has been moved from
        // and `series` is gone.
        const QStringList labels = chart.labels;
        const QList<std::optional<double>> values = series.values;
        chart.caption = [labels, values](int i) {
            // An index outside the labels, such as a negative one, gives an empty caption. As the
            // lists are equally long, this test covers `values` too.
            if (i < 0 || i >= labels.size()) return QString();
            return labels[i] + QStringLiteral(" · ") + _dashPcMoney(values[i].value_or(0));
        };
        // Kept across the dashboard's reloads, so that a picked day stays picked.
        AnChart* view = keptChart(_weekChart, std::move(chart));
        view->setObjectName(QStringLiteral("dashPcWeekChart"));
        chartBox->addWidget(view);
    }
    col->addLayout(chartBox);
    col->addStretch(1);
    auto* panel = new Panel(body);
    panel->setObjectName(QStringLiteral("dashPcWeek"));
    return panel;
}

QWidget* DashboardPc::_topCard() {
    QList<QJsonObject> rows = asList(_summary.value("top_products"));
    // The summary may list more products; the first four are taken in the order given, with no
    // sorting here.
    if (rows.size() > 4) rows = rows.mid(0, 4);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    col->addWidget(_title(kestrova::tr("v4_top_sales"), kestrova::tr("v4_all_products"), QStringLiteral("products")));
    QList<Col> cols{{kestrova::tr("an_col_product"), 5, false},
                    {kestrova::tr("v4_sold"), 2, true},
                    {kestrova::tr("v4_col_revenue"), 3, true}};
    auto* head = new TableHead(cols);
    col->addWidget(head);
    if (rows.isEmpty()) {
        auto* box = new QWidget;
        auto* pad = new QVBoxLayout(box);
        pad->setContentsMargins(24, 24, 24, 24);
        QWidget* empty = emptyLine(kestrova::tr("an_no_data"));
        empty->setObjectName(QStringLiteral("dashPcTopEmpty"));
        pad->addWidget(empty);
        col->addWidget(box);
    } else {
        // The image of each row's variant: the first sellable item of that variant with one.
        QSet<QString> wanted;
        // A set, so that two rows of one variant count once. The early end of the search below
        // compares its size with the number of images found.
        for (const QJsonObject& r : rows)
            wanted.insert(jsonValueText(r.value("variantId")));
        QHash<QString, QString> images;
        for (const Item& item : Store::instance().items()) {
            // Skips items without an image, items of other variants, and variants that already
            // have one, so the first match in the store's order wins.
            if (item.imageUrl.isEmpty() || !wanted.contains(item.variantId) || images.contains(item.variantId))
                continue;
            images.insert(item.variantId, item.imageUrl);
            // Ends the search once each wanted variant has its image. If one has none, the whole
            // store is gone through.
            if (images.size() == wanted.size()) break;
        }
        QList<QList<TableCell>> cells;
        for (const QJsonObject& r : rows) {
            const QString name = jsonValueText(r.value("productName"));
            auto* product = new QWidget;
            auto* line = new QHBoxLayout(product);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            // A variant without an image gives an empty address here; the name is passed along
            // with it.
            auto* thumb = new ProductThumb(images.value(jsonValueText(r.value("variantId"))), name, 6);
            thumb->setObjectName(QStringLiteral("dashPcThumb"));
            thumb->setFixedSize(52, 40);
            line->addWidget(thumb);
            auto* title = new ui::ElidedLabel(name, theme().text.bodyMedium.withColor(analyticsColors().ink));
            title->setObjectName(QStringLiteral("dashPcTopName"));
            line->addWidget(title, 1);
            // Tested before formatting, so an unreadable quantity shows as 0 pcs; _dashPcMoney
            // does the same for the revenue.
            const double qty = asNum(r.value("quantity"));
            auto* sold = _dashPcFigure(formatQty(std::isfinite(qty) ? qty : 0) + u' ' + kestrova::tr("pcs"), 500,
                                       "dashPcTopSold");
            auto* revenue = _dashPcFigure(_dashPcMoney(asNum(r.value("revenue"))), 600, "dashPcTopRevenue");
            cells.append({TableCell(product), TableCell(sold), TableCell(revenue)});
        }
        // The figures keep the width of the widest; the names give way.
        fitColumns(cols, cells);
        // The head was built before the cells, so it takes the fitted columns now, as in
        // _ordersCard; otherwise its titles would stand at other widths than the figures.
        head->setCols(cols);
        for (const QList<TableCell>& c : cells) {
            // These rows get no tap handler; the way to the products is the link in the card's
            // title.
            auto* tile = new TableRowTile(cols, c);
            tile->setObjectName(QStringLiteral("dashPcTop"));
            col->addWidget(tile);
        }
    }
    col->addStretch(1);
    auto* panel = new Panel(body);
    panel->setObjectName(QStringLiteral("dashPcTopPanel"));
    return panel;
}

} // namespace kestrova
