/*
 * Shows the AI reports and the chat in a desktop or a phone layout, by window width, under one
 * shared period. _period, _custom and _tab are kept here and not in the pages, so they outlast a
 * change of layout, while the pages get a callback to range(). Choosing a period stores it, and
 * _syncChips() then brings the chips or the desktop menu in line. setTab() may be called before
 * the phone page exists: the index is kept and applied when _phone() builds it.
 */
#include "dashboards/ReportsScreen.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "dashboards/ChatTab.h"
#include "dashboards/ReportsList.h"
#include "dashboards/pc/ReportsPc.h"
#include "analytics/kit/PeriodMenu.h"
#include "shell/SectionPages.h"
#include "ui/DateRangePicker.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Style.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

#include <cmath>

namespace kestrova {

namespace {

constexpr int _reportsTabHeight = 48;

// One of the two tabs: the label, the current one in the accent over a 3-pixel line.
class ReportsTabButton : public QAbstractButton {
public:
    explicit ReportsTabButton(const QString& label) {
        setText(label);
        setAccessibleName(label);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCheckable(true);
        // Checking one tab unchecks the other, as both have the same parent.
        setAutoExclusive(true);
    }
    QSize sizeHint() const override { return QSize(120, _reportsTabHeight); }
    QSize minimumSizeHint() const override { return QSize(48, _reportsTabHeight); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        ui::ControlState s;
        s.hovered = underMouse();
        s.pressed = isDown();
        ui::Style::paintStateLayer(p, shape, s, theme().colors.accent);
        const TextStyle style{14,
                              20,
                              isChecked() ? 600 : 500,
                              isChecked() ? theme().colors.accent : theme().colors.textSecondary,
                              {}};
        p.setFont(style.font());
        p.setPen(style.color);
        p.drawText(rect(), Qt::AlignCenter, text());
        // The grey line comes first, so the accent line covers it. On a current tab 200 pixels
        // wide the accent runs from 16 to 184.
        p.fillRect(QRectF(0, height() - 1, width(), 1), theme().colors.border);
        if (isChecked()) p.fillRect(QRectF(16, height() - 3, width() - 32, 3), theme().colors.accent);
    }
};

// The chip strip: a vertical wheel scrolls it sideways.
class ReportsChipStrip : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* e) override {
        QScrollBar* bar = horizontalScrollBar();
        // With nothing to scroll, the event is left for the parent.
        if (bar->maximum() <= 0) return e->ignore();
        // Subtracted, since turning the wheel away gives a positive delta and should lead back to
        // the first chips. A usual notch of 120 moves the strip 120 pixels, and setValue() keeps
        // the result within the bar's range.
        bar->setValue(bar->value() - e->angleDelta().y() - e->angleDelta().x());
        e->accept();
    }
};

// Translation keys are numbered from 1: "an_mon_" with 12 reads an_mon_1 to an_mon_12.
QStringList _reportsNames(const char* prefix, int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << kestrova::tr(QString::fromLatin1(prefix) + QString::number(i));
    return out;
}

const SectionPage _reportsPage("reports",
                               [](std::function<void(QString)>) -> QWidget* { return new ReportsScreen; });

} // namespace

ReportsScreen::ReportsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reportsScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Desktop windows get the report page, narrower ones the two tabs; the period stays either way.
    col->addWidget(new ui::Responsive({ui::breakpoints::pc}, ui::Basis::Window, [this](int bucket) -> QWidget* {
        // The other layout's page is on its way out.
        _tabs.clear();
        // _tabs and _chips hold plain pointers, which don't turn null when the old page is
        // destroyed, so they are emptied before the new one is built. The QPointers are reset too,
        // as the old page may still exist for a moment.
        _chips.clear();
        _pages = nullptr;
        _list = nullptr;
        _chat = nullptr;
        _pcPage = nullptr;
        // Bucket 0 is a window below the pc breakpoint, bucket 1 one that reaches it.
        if (bucket >= 1) {
            _pcPage = new ReportsPc([this] { return range(); }, _pcMenu());
            return _pcPage;
        }
        return _phone();
    }));
}

// The tabs, the chips, _pages and _list have to exist before _syncChips() and setTab() run at the
// end, as those two work on them.
QWidget* ReportsScreen::_phone() {
    auto* phone = new QWidget;
    auto* col = new QVBoxLayout(phone);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("reportsTabs"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    const QStringList labels{kestrova::tr("sec_reports"), kestrova::tr("ai_chat")};
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new ReportsTabButton(labels[i]);
        b->setObjectName(i == 0 ? QStringLiteral("reportsTabReports") : QStringLiteral("reportsTabChat"));
        b->setChecked(i == 0);
        connect(b, &QAbstractButton::clicked, this, [this, i] { setTab(i); });
        barRow->addWidget(b, 1);
        _tabs << b;
    }
    col->addWidget(bar);

    auto* strip = new ReportsChipStrip;
    strip->setObjectName(QStringLiteral("reportsPeriods"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(52);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chip row fills the strip when it is narrower, with its end stretch keeping the chips
    // together at the start, and scrolls when it is wider.
    strip->setWidgetResizable(true);
    strip->viewport()->setAutoFillBackground(false);
    auto* chips = new QWidget;
    chips->setAutoFillBackground(false);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(16, 7, 16, 7);
    chipRow->setSpacing(8);
    // _syncChips() builds the same list and matches chips to keys by position, so the order here
    // and there must stay the same.
    QStringList keys = reportPeriods();
    keys << QStringLiteral("custom");
    for (const QString& key : keys) {
        auto* chip = new ui::Chip(key == u"custom" ? customLabel() : kestrova::tr("period_" + key));
        chip->setObjectName(QStringLiteral("reportsChip_") + key);
        chip->setSelectable(true);
        connect(chip, &QAbstractButton::clicked, this, [this, key] {
            if (key == u"custom")
                spawn(pickCustom(), QStringLiteral("reports range"));
            else
                setPeriod(key);
            // Also runs while the picker is still open: _period has not changed by then, so the
            // earlier period stays selected.
            _syncChips();
        });
        chipRow->addWidget(chip);
        _chips << chip;
    }
    chipRow->addStretch(1);
    strip->setWidget(chips);
    col->addWidget(strip);

    _pages = new QStackedWidget;
    _list = new ReportsList([this] { return range(); });
    _pages->addWidget(_list);
    col->addWidget(_pages, 1);
    _syncChips();
    // The tab chosen before the page was built, or on the page a narrower window had.
    setTab(_tab);
    return phone;
}

PeriodMenu* ReportsScreen::_pcMenu() {
    QList<AnOption> options;
    for (const QString& key : reportPeriods())
        options.append({key, kestrova::tr("period_" + key)});
    options.append({QStringLiteral("custom"), kestrova::tr("period_custom")});
    // Only a custom period with a chosen range shows its days; otherwise the label is the period's
    // name, such as that of period_30d.
    const QString label = _period == u"custom" && _custom ? customLabel() : kestrova::tr("period_" + _period);
    // Both branches end in _syncChips(), which hands the desktop page a new menu with the new
    // label.
    auto* menu = new PeriodMenu(options, _period, label, [this](const QVariant& chosen) {
        const QString key = chosen.toString();
        if (key == u"custom")
            spawn(pickCustom(), QStringLiteral("reports range"));
        else
            setPeriod(key);
    });
    menu->setObjectName(QStringLiteral("reportsPcPeriod"));
    return menu;
}

ReportsPc* ReportsScreen::desktop() const {
    return _pcPage.data();
}

ReportRange ReportsScreen::range() const {
    return reportRange(_period, _custom, Clock::now());
}

void ReportsScreen::setPeriod(const QString& period) {
    // _custom is kept when a preset is chosen, so the picker opens on the last range again.
    _period = period;
    _syncChips();
}

QCoro::Task<> ReportsScreen::pickCustom() {
    ui::Guard guard(this);
    const QDateTime now = Clock::now();
    ui::DateRangePickerOptions o;
    // 31,622,400 seconds are 366 days of 86,400, so the first day offered is a full year back even
    // when a leap day lies between.
    o.first = now.addSecs(-31'622'400).date();
    o.last = now.date();
    o.today = now.date();
    if (_custom) o.initial = *_custom;
    o.title = kestrova::tr("period_custom");
    o.monthNames = _reportsNames("an_mon_", 12);
    o.weekdayNames = _reportsNames("an_dow_", 7);
    o.cancelText = kestrova::tr("cancel");
    o.okText = kestrova::tr("pick_date_ok");
    auto pending = ui::showDateRangePicker(this, std::move(o));
    const std::optional<ui::DateRange> chosen = co_await std::move(pending);
    if (!guard) co_return;
    if (chosen) {
        // Range and period change together, so range() finds days to use when the period becomes
        // "custom". A cancelled picker changes neither.
        _custom = *chosen;
        _period = QStringLiteral("custom");
    }
    // Reached after a cancel as well, which sets the chips back to the period still in force.
    _syncChips();
}

void ReportsScreen::setTab(int index) {
    if (index < 0 || index > 1) return;
    // Stored before the test for _pages, so a tab chosen in the desktop layout is there when the
    // phone page is built.
    _tab = index;
    if (!_pages) return;
    // The chat is created the first time its tab is shown and reused after that, so switching tabs
    // keeps its state.
    if (index == 1 && !_chat) {
        _chat = new ChatTab([this] { return range(); });
        _pages->addWidget(_chat);
    }
    if (index == 0)
        _pages->setCurrentWidget(_list.data());
    else
        _pages->setCurrentWidget(_chat.data());
    // Needed for calls that come from code and not from a click on a tab.
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setChecked(i == index);
}

void ReportsScreen::_syncChips() {
    // The menu takes its label and choice in its constructor, so a change means a new menu. In
    // this layout _chips is empty and the loop below does nothing.
    if (_pcPage) _pcPage->setMenu(_pcMenu());
    QStringList keys = reportPeriods();
    keys << QStringLiteral("custom");
    for (int i = 0; i < _chips.size() && i < keys.size(); ++i) {
        _chips[i]->setSelected(_period == keys[i]);
        if (keys[i] == u"custom") {
            _chips[i]->setText(customLabel());
            _chips[i]->setAccessibleName(customLabel());
            // The range's text can be wider or narrower than the old one, so the layout has to ask
            // for the chip's size again.
            _chips[i]->updateGeometry();
        }
    }
}

} // namespace kestrova
