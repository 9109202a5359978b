// The overview tab: its windows, steps and forward rule as tables at a fixed clock; the payment
// fold and shares; then against the development server, through the desktop menu: each preset's
// window, the back and forward arrows across a picked range, the forward arrow inert at today, a
// range picked and one cancelled, the label following the end of the load; and the cards over
// good and bad answers (seven and six payment methods, sums of zero, no products, a funnel of
// zero, unparsable dates and text numbers, one request refused), and a pick kept across a reload.

#include "AnSignedIn.h"
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "analytics/AnTabBars.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/charts/AnChart.h"
#include "analytics/charts/Donut.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/OverviewPeriod.h"
#include "analytics/tabs/OverviewTab.h"
#include "core/Api.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Language.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "ui/DateRangePicker.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QtTest>

#include <ctime>

namespace kestrova {
using kestrova::testing::await;
namespace t = kestrova::ui::testing;

namespace {

const QDateTime _now(QDate(2024, 3, 15), QTime(10, 0)); // Tashkent, a leap year

using Days = std::pair<QDate, QDate>;

AnWindow _days(QDate a, QDate b) {
    return dayWindow(a, b);
}

QJsonObject _pay(const char* type, const char* name, double amount) {
    return QJsonObject{{"type", type}, {"name", name}, {"amount", amount}};
}

} // namespace

class TestAnOverview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Tashkent");
        tzset();
        t::init();
    }

    // ---- pure ----

    void windows_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("7d") << "7d" << QDate(2024, 3, 8) << QDate(2024, 3, 15);
        QTest::newRow("30d") << "30d" << QDate(2024, 2, 14) << QDate(2024, 3, 15);
        QTest::newRow("90d") << "90d" << QDate(2023, 12, 16) << QDate(2024, 3, 15);
        QTest::newRow("1y") << "1y" << QDate(2023, 3, 16) << QDate(2024, 3, 15);
    }
    void windows() {
        QFETCH(QString, key);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const AnWindow w = overviewWindow(OverviewPeriod{key, {}}, _now);
        QCOMPARE(w, _days(first, last));
        QVERIFY(!forwardAllowed(w, _now)); // every preset reaches today
    }

    void shifts_data() {
        QTest::addColumn<AnWindow>("window");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const AnWindow month = overviewWindow(OverviewPeriod{"30d", {}}, _now);
        QTest::newRow("30d back") << month << -1 << QDate(2024, 1, 14) << QDate(2024, 2, 13);
        QTest::newRow("and forward again") << _days(QDate(2024, 1, 14), QDate(2024, 2, 13)) << 1
                                           << QDate(2024, 2, 14) << QDate(2024, 3, 15);
        QTest::newRow("7d back over February 29")
            << overviewWindow(OverviewPeriod{"7d", {}}, _now) << -1 << QDate(2024, 2, 29) << QDate(2024, 3, 7);
        QTest::newRow("one day back") << _days(QDate(2024, 3, 1), QDate(2024, 3, 1)) << -1 << QDate(2024, 2, 29)
                                      << QDate(2024, 2, 29);
        QTest::newRow("forward past today") << _days(QDate(2024, 3, 10), QDate(2024, 3, 14)) << 1
                                            << QDate(2024, 3, 15) << QDate(2024, 3, 19);
        QTest::newRow("over a year back, unclamped")
            << overviewWindow(OverviewPeriod{"1y", {}}, _now) << -1 << QDate(2022, 3, 15) << QDate(2023, 3, 15);
    }
    void shifts() {
        QFETCH(AnWindow, window);
        QFETCH(int, direction);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QCOMPARE(shiftWindow(window, direction), Days(first, last));
    }

    void forward_data() {
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("ends today") << QDate(2024, 3, 15) << false;
        QTest::newRow("ended yesterday") << QDate(2024, 3, 14) << true;
        QTest::newRow("ends tomorrow") << QDate(2024, 3, 16) << false;
    }
    void forward() {
        QFETCH(QDate, last);
        QFETCH(bool, allowed);
        QCOMPARE(forwardAllowed(_days(last.addDays(-6), last), _now), allowed);
    }

    void fold_data() {
        QTest::addColumn<int>("methods");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("lastAmount");
        QTest::newRow("seven fold into six") << 7 << 6 << 13.0; // 6 + 7
        QTest::newRow("eight") << 8 << 6 << 21.0;             // 6 + 7 + 8
        QTest::newRow("six stay") << 6 << 6 << 6.0;
        QTest::newRow("none") << 0 << 0 << 0.0;
    }
    void fold() {
        QFETCH(int, methods);
        QFETCH(int, rows);
        QFETCH(double, lastAmount);
        QList<QJsonObject> in;
        for (int i = 1; i <= methods; ++i)
            in << QJsonObject{{"type", "card"}, {"name", QString::number(i)}, {"amount", QString::number(i)}};
        const QList<QJsonObject> out = foldRows(in, "Other");
        QCOMPARE(out.size(), rows);
        if (!rows) return;
        QCOMPARE(asNum(out.last().value("amount")), lastAmount);
        QCOMPARE(out.last().value("name").toString(), methods > 6 ? QString("Other") : QString::number(methods));
        QCOMPARE(out.last().contains("type"), methods <= 6);
    }

    void shares_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("a third") << 1.0 << 3.0 << "33%";
        QTest::newRow("half rounds up") << 1.0 << 8.0 << "13%"; // 12.5
        QTest::newRow("whole") << 5.0 << 5.0 << "100%";
        QTest::newRow("zero total") << 0.0 << 0.0 << "";
        QTest::newRow("negative total") << 3.0 << -2.0 << "";
    }
    void shares() {
        QFETCH(double, amount);
        QFETCH(double, total);
        QFETCH(QString, text);
        QCOMPARE(sharePct(amount, total), text);
    }

    // ---- against the development server ----

    void init() {
        static const QStringList pure{"windows", "shifts", "forward", "fold", "shares"};
        if (pure.contains(QString::fromUtf8(QTest::currentTestFunction()))) return;
        QVERIFY(testing::startSignedIn(_app, _plugins, _now));
    }

    void cleanup() {
        _win.reset();
        testing::stopSignedIn(_app, _plugins);
    }

    // Each preset of the menu asks its window; the label changes when its load has ended.
    void presetsThroughTheMenu_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::newRow("7 days") << "7 days" << "7d";
        QTest::newRow("90 days") << "90 days" << "90d";
        QTest::newRow("Year") << "Year" << "1y";
        QTest::newRow("30 days again") << "30 days" << "30d";
    }
    void presetsThroughTheMenu() {
        QFETCH(QString, label);
        QFETCH(QString, key);
        openDesktop();
        _app->server().script("GET", "/analytics/overview", testing::answer(200, QJsonObject{}, 400, 1));
        const int loads = _tab->reloads();
        choose(label);
        // The menu's choice arrives from the event loop once the menu has closed. The window just
        // shown comes back from the cache at once; a new one waits for the delayed answer.
        QVERIFY(t::waitUntil([&] { return _tab->period() == key && (_tab->loading() || _tab->reloads() > loads); }));
        if (_tab->loading()) QCOMPARE(menuLabel(), QString("30 days"));
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1; }));
        QVERIFY(t::waitUntil([&] { return menuLabel() == label; }));
        const QJsonObject q = rangeQuery(overviewWindow(OverviewPeriod{key, {}}, _now));
        QCOMPARE(lastQuery("/analytics/overview"), q);
        QCOMPARE(lastQuery("/analytics/hourly"), q);
    }

    // ◀ steps back to the window before as a picked range; ▶ then comes back and is inert again.
    void arrows() {
        openDesktop();
        QVERIFY(menu()->prevButton());
        const int loads = _tab->reloads();
        t::click(menu()->nextButton()); // inert: the window reaches today
        t::settle();
        QVERIFY(!_tab->loading());
        QCOMPARE(_tab->reloads(), loads);

        t::click(menu()->prevButton());
        QCOMPARE(_tab->period(), QString("custom"));
        QCOMPARE(_tab->customRange(), std::optional(Days(QDate(2024, 1, 14), QDate(2024, 2, 13))));
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1 && menuLabel() == "14.01.2024 - 13.02.2024"; }));
        QVERIFY(asked("/analytics/chart", rangeQuery(_days(QDate(2024, 1, 14), QDate(2024, 2, 13)))));
        // The previous window of the desktop's comparison chart ends a millisecond before.
        const auto charts = _app->server().log("GET", "/analytics/chart");
        QVERIFY(std::any_of(charts.begin(), charts.end(), [](const dev::LoggedRequest& r) {
            return r.query.value("to") == isoUtc(QDate(2024, 1, 14).startOfDay().addMSecs(-1));
        }));

        QVERIFY(t::click(menu()->nextButton()));
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 2 && menuLabel() == "14.02.2024 - 15.03.2024"; }));
        QCOMPARE(lastQuery("/analytics/overview"), rangeQuery(overviewWindow(OverviewPeriod{"30d", {}}, _now)));
        QVERIFY(t::waitUntil([&] { return !isActive(menu()->nextButton()); }));
        QVERIFY(isActive(menu()->prevButton()));
    }

    // A range picked in the dialog becomes the period; a cancelled one changes nothing and asks
    // nothing; the phone chip then shows the range.
    void customRange() {
        openDesktop();
        const int loads = _tab->reloads();
        const int asked = int(_app->server().log("GET", "/analytics/overview").size());
        choose("Custom range");
        ui::DateRangePicker* picker = nullptr;
        QVERIFY(t::waitUntil([&] { return (picker = findView<ui::DateRangePicker>(_win.get())) != nullptr; }));
        QVERIFY(!picker->dayButton(QDate(2024, 3, 16))->isEnabled()); // after today
        picker->step(-1);
        t::settle();
        QVERIFY(t::click(picker->dayButton(QDate(2024, 2, 3))));
        t::settle();
        QVERIFY(t::click(picker->dayButton(QDate(2024, 2, 10))));
        t::settle();
        QVERIFY(t::click(t::findByName(_win.get(), "dateRangeOk")));
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1; }));
        QCOMPARE(_tab->period(), QString("custom"));
        QCOMPARE(lastQuery("/analytics/products"), rangeQuery(_days(QDate(2024, 2, 3), QDate(2024, 2, 10))));
        QVERIFY(t::waitUntil([&] { return menuLabel() == "03.02.2024 - 10.02.2024"; }));
        QVERIFY(isActive(menu()->nextButton()));

        choose("Custom range");
        QVERIFY(t::waitUntil([&] { return (picker = findView<ui::DateRangePicker>(_win.get())) != nullptr; }));
        QCOMPARE(picker->range(), std::optional(ui::DateRange{QDate(2024, 2, 3), QDate(2024, 2, 10)}));
        QVERIFY(t::click(t::findByName(_win.get(), "dateRangeCancel")));
        QVERIFY(t::waitUntil([&] { return !findView<ui::DateRangePicker>(_win.get()); }));
        t::settle();
        QVERIFY(!_tab->loading());
        QCOMPARE(_tab->reloads(), loads + 1);
        QCOMPARE(_app->server().log("GET", "/analytics/overview").size(), asked + 1); // the picked range's load only
        QCOMPARE(_tab->customRange(), std::optional(Days(QDate(2024, 2, 3), QDate(2024, 2, 10))));

        // Narrow: the range shows on the custom chip; a preset chip keeps it for the picker.
        _win->resize(800, 800);
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "03.02.2024 - 10.02.2024"); }));
        QVERIFY(t::click(t::findByText(_tab, "7 days")));
        QVERIFY(t::waitUntil([&] { return _tab->period() == "7d" && !_tab->loading(); }));
        QVERIFY(_tab->customRange());
    }

    // The cards over the demo year, phone and desktop; then a pick that survives a reload.
    void cardsOnTheDemo() {
        openPhone();
        for (const char* title : {"Revenue by day", "Top products", "Payment methods", "Top by quantity",
                                  "Customer funnel", "Sales by category", "Revenue by hour", "In-depth analysis"})
            QVERIFY2(t::findByText(_tab, title), title);
        AnChart* chart = _tab->revenueChart();
        QVERIFY(chart);
        QCOMPARE(chart->chart().labels.size(), 31);
        QCOMPARE(chart->chart().labels.last(), QString("15.03"));
        QVERIFY(chart->captionText().startsWith("15.03.2024 · "));
        QVERIFY(chart->captionText().endsWith(" orders"));
        chart->pick(56, chart->plot()->width()); // the first day
        QVERIFY(chart->captionText().startsWith("14.02.2024 · "));

        _app->server().script("GET", "/analytics/chart",
                              testing::answer(200, QJsonArray{QJsonObject{{"date", "2024-03-14"}, {"revenue", 10}},
                                                      QJsonObject{{"date", "2024-03-15"}, {"revenue", 20}}}));
        const int loads = _tab->reloads();
        QVERIFY(t::click(t::findByText(_tab, "7 days"))); // a new window, asked afresh
        QVERIFY(t::waitUntil([&] { return _tab->reloads() == loads + 1; }));
        // The cards are built again after the load has ended.
        QVERIFY(t::waitUntil([&] { return chart->chart().labels.size() == 2; }));
        QCOMPARE(_tab->revenueChart(), chart); // the same chart, new data
        QCOMPARE(chart->picked(), std::optional<int>(0));
        QVERIFY(chart->captionText().startsWith("14.03.2024 · "));
        QVERIFY(chart->captionText().endsWith(" · 0 orders")); // no count sent

        _win->resize(1200, 800);
        QVERIFY(t::waitUntil([&] { return _tab->wide() && !_tab->loading() && _tab->data().contains("chartPrev"); }));
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "Payment methods"); }));
        QVERIFY(!t::findByText(_tab, "Revenue by day")); // the desktop top's place
        QVERIFY(t::findByText(_tab, "Revenue by hour"));
    }

    // Beside the expanded side menu a 1000-px window leaves the desktop overview 768 px: its
    // figure cards go two a row rather than cut their figures or shrink them below the body size;
    // at 1400 px, one row.
    void figureCardsKeepTheirFigures_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        QTest::newRow("1000 beside the menu") << 1000 << 2;
        QTest::newRow("1400 beside the menu") << 1400 << 1;
    }
    void figureCardsKeepTheirFigures() {
        QFETCH(int, width);
        QFETCH(int, rows);
        openAt(width, 232);
        QVERIFY(
            t::waitUntil([&] { return _tab->findChildren<ui::FitLabel*>("anKpiCardValue").size() == 4; }));
        QVERIFY(t::waitUntil([&] {
            const auto values = _tab->findChildren<ui::FitLabel*>("anKpiCardValue");
            QSet<int> tops;
            for (const ui::FitLabel* v : values) {
                if (!v->isVisible() || v->width() < v->minimumSizeHint().width()) return false;
                tops.insert(v->mapTo(_tab, QPoint(0, 0)).y());
            }
            return tops.size() == rows;
        }));
    }

    // Seven methods: six lines, the last "Other" with the rest; shares of the kept rows.
    void paymentsFold() {
        QJsonArray seven;
        const char* types[] = {"cash", "card", "transfer", "payme", "click", "uzum", "humo"};
        for (int i = 0; i < 7; ++i)
            seven.append(_pay(types[i], types[i], (i + 1) * 1000));
        _app->server().script("GET", "/analytics/payment-methods", testing::answer(200, seven));
        openPhone();
        const QList<QWidget*> lines = paymentLines();
        QCOMPARE(lines.size(), 6);
        QVERIFY(t::findByText(lines.at(0), "Cash"));
        QVERIFY(t::findByText(lines.at(3), "payme"));
        QVERIFY(t::findByText(lines.at(5), "Other"));
        QVERIFY(t::findByText(lines.at(5), formatMoney(13000, "UZS")));
        QVERIFY(t::findByText(lines.at(5), "46%")); // 13 of 28
        QVERIFY(t::findByText(lines.at(0), "4%"));
        auto* donut = findView<Donut>(_tab);
        QCOMPARE(donut->ring()->values()->size(), 6);
        QVERIFY(t::findByText(donut, "28K"));
    }

    // Bad or empty answers give the cards' no-data states, never a crash.
    void badAnswers() {
        _app->server().script("GET", "/analytics/payment-methods",
                              testing::answer(200, QJsonArray{_pay("cash", "Cash", 0), _pay("card", "Card", 0)}));
        _app->server().script("GET", "/analytics/products", testing::answer(200, QJsonArray{}));
        _app->server().script("GET", "/analytics/funnel", testing::answer(200, QJsonObject{{"total", 0}, {"loyal", 4}}));
        _app->server().script("GET", "/analytics/overview", testing::answer(200, QJsonArray{1, 2}));
        _app->server().script("GET", "/analytics/hourly",
                              testing::answer(200, QJsonArray{QJsonObject{{"hour", "9"}, {"revenue", "1500"}, {"count", "3"}},
                                                      "not a row"}));
        _app->server().script("GET", "/analytics/chart",
                              testing::answer(200, QJsonArray{QJsonObject{{"date", "someday"}, {"revenue", "abc"}}}));
        _app->server().script("GET", "/analytics/categories", testing::answer(500, QJsonObject{{"message", "Broken"}}));
        openPhone();
        // Sums of zero: the donut's centre reads 0 and no share is written.
        auto* donut = findView<Donut>(_tab);
        QVERIFY(donut && t::findByText(donut, "0"));
        for (QWidget* line : paymentLines())
            QVERIFY(t::findByName<ui::Label>(line, "anPaymentShare")->text().isEmpty());
        QVERIFY(!t::findByText(_tab, "Top by quantity")); // no products: no quantity card
        QVERIFY(t::findAllByText(_tab, "No data").size() >= 3); // products, funnel, categories
        // The overview that is no object: zeros and "0%".
        QVERIFY(t::findAllByText(_tab, "0%").size() >= 5);
        // A date that does not parse: today's label, no date in the caption; a text number is read.
        AnChart* revenue = _tab->revenueChart();
        QCOMPARE(revenue->chart().labels, QStringList{"15.03"});
        QVERIFY(revenue->captionText().startsWith(" · "));
        AnChart* hourly = _tab->hourlyChart();
        QCOMPARE(hourly->chart().labels, QStringList{"09:00"});
        QCOMPARE(hourly->chart().series.first().values.first(), std::optional<double>(1500));
        QVERIFY(hourly->captionText().startsWith("09:00 · "));
        QVERIFY(hourly->captionText().endsWith(" · 3 orders"));
    }

    // Offline on the day of a warm-up: the default window opens from the cache with its cards.
    void offlineFromTheCache() {
        Offline::instance().setLastWarmUp(std::nullopt);
        await(Offline::instance().warmUp(true, "loc1"));
        _app->server().stop();
        openPhone();
        QVERIFY(_tab->revenueChart());
        QCOMPARE(_tab->revenueChart()->chart().labels.size(), 31);
        QVERIFY(t::findByText(_tab, "Revenue by hour"));
    }

private:
    // `menu`: the width the side menu takes beside the screen.
    void openAt(int width, int menu = 0) {
        _win = std::make_unique<t::TestWindow>(width, 800);
        _nav = new ui::Navigator(new ui::AppRoute([this] {
            _screen = new AnalyticsScreen;
            return _screen.data();
        }));
        QWidget* content = _nav;
        if (menu > 0) {
            content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            row->addSpacing(menu);
            row->addWidget(_nav, 1);
        }
        _win->setContent(content);
        QVERIFY(t::waitUntil([&] { return _screen && _screen->isVisible() && _screen->tab(0); }));
        _tab = dynamic_cast<AnalyticsOverviewTab*>(_screen->tab(0));
        QVERIFY(_tab);
        QVERIFY(t::waitUntil([&] { return !_tab->loading() && (width < 1000 || _tab->wide()); }));
        QVERIFY(t::waitUntil([&] { return !_tab->loading(); }));
        QVERIFY(t::waitUntil([&] { return t::findByText(_tab, "In-depth analysis"); })); // the cards are built
    }
    void openPhone() { openAt(800); }
    void openDesktop() {
        openAt(1200);
        QVERIFY(t::waitUntil([&] { return menu() && _tab->data().contains("chartPrev"); }));
    }

    PeriodMenu* menu() const {
        return _screen && _screen->tabRow() ? dynamic_cast<PeriodMenu*>(_screen->tabRow()->period()) : nullptr;
    }
    QString menuLabel() const { return menu() ? menu()->button()->text() : QString(); }
    static bool isActive(QAbstractButton* b) { return b && b->focusPolicy() != Qt::NoFocus; }

    void choose(const QString& label) {
        QVERIFY(menu());
        t::click(menu()->button());
        QWidget* item = nullptr;
        QVERIFY(t::waitUntil([&] {
            for (QWidget* w : t::findAllByText(_win.get(), label))
                if (!_screen->tabRow()->isAncestorOf(w)) item = w;
            return item != nullptr;
        }));
        t::click(item);
    }

    // The first widget of a class without its own meta-object (findChild cannot tell those apart).
    template <class T> static T* findView(QWidget* root) {
        for (QWidget* w : root->findChildren<QWidget*>())
            if (auto* v = dynamic_cast<T*>(w)) return v;
        return nullptr;
    }

    QJsonObject lastQuery(const QString& route) const { return testing::lastQuery(_app->server(), route); }

    // Whether a request of the route went out with exactly this query.
    bool asked(const QString& route, const QJsonObject& query) const {
        for (const auto& r : _app->server().log("GET", route))
            if (testing::queryOf(r) == query) return true;
        return false;
    }

    QList<QWidget*> paymentLines() const {
        QList<QWidget*> out;
        for (QWidget* w : _tab->findChildren<QWidget*>("anPaymentLine"))
            if (w->isVisible()) out << w;
        std::sort(out.begin(), out.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(_tab, QPoint()).y() < b->mapTo(_tab, QPoint()).y();
        });
        return out;
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    QPointer<AnalyticsScreen> _screen;
    AnalyticsOverviewTab* _tab = nullptr;
};

} // namespace kestrova

QTEST_MAIN(kestrova::TestAnOverview)
#include "tst_an_overview.moc"
