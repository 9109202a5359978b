// An AI report of 20,000 characters (headings, lists, bold words, links) set into the safe
// Markdown view and laid out at 600 pixels (budget 15 ms); the preview of its list row; the
// desktop AI insights built from a 5,000-item plan, two weeks of 2,000 product rows and 1,000
// dead-stock items (budget 5 ms); and the desktop dashboard built from its answers with 200 open
// orders (budget 15 ms).
#include "analytics/AnHelpers.h"
#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Session.h"
#include "dashboards/ReportText.h"
#include "dashboards/ai/AiRules.h"
#include "dashboards/pc/DashboardPc.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/SafeMarkdownView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace kestrova {

namespace {

// Whole sections are added until the length is reached, and the surplus is then cut off. The
// result has exactly `chars` characters, and its end may fall in the middle of a word or a link.
QString _benchReport(int chars) {
    QString out;
    int section = 0;
    while (out.size() < chars) {
        ++section;
        out += QStringLiteral("## Раздел %1\n").arg(section);
        // Both %1 marks are filled by the single arg: section 7 reads 7% and links to help/7.
        out += QStringLiteral("Выручка за неделю выросла на **%1%**, средний чек — **87 000 сум**. "
                              "Подробнее в [справке](https://kestrova.app/help/%1).\n\n")
                   .arg(section);
        for (int i = 0; i < 4; ++i)
            out += QStringLiteral("- Позиция %1: розы, тюльпаны и хризантемы к выходным\n").arg(i + 1);
        // The days run from 1 to 7. The raw HTML tag is there so that the view meets markup which
        // is not Markdown.
        out += QStringLiteral("\nПополните запас: остатка хватит на %1 дня. <b>тег</b>\n\n")
                   .arg(section % 7 + 1);
    }
    out.truncate(chars);
    return out;
}

void BM_ReportSetAndLayout(benchmark::State& state) {
    const QString text = _benchReport(20000);
    ui::SafeMarkdownView view;
    for (auto _ : state) {
        view.setMarkdownText(text);
        // Asking for the height is what brings the layout at 600 pixels into the measured time.
        const int h = view.heightForWidth(600);
        benchmark::DoNotOptimize(h);
        state.PauseTiming();
        // Emptied off the clock, so each round sets the text into an empty view instead of
        // replacing the same text.
        view.setMarkdownText(QString());
        state.ResumeTiming();
    }
    state.SetLabel("20,000 characters set and laid out at 600 px (budget 15 ms)");
}
BENCHMARK(BM_ReportSetAndLayout)->Unit(benchmark::kMillisecond);

void BM_ReportPreview(benchmark::State& state) {
    const QJsonObject report{{"status", "completed"}, {"content", _benchReport(20000)}};
    for (auto _ : state) {
        QString preview = reportPreview(report);
        benchmark::DoNotOptimize(preview);
    }
    // The result is printed in microseconds, so the budget of 1 ms reads as 1,000.
    state.SetLabel("the row preview of 20,000 characters (budget 1 ms)");
}
BENCHMARK(BM_ReportPreview)->Unit(benchmark::kMicrosecond);

// The answers as the service sends them: every tenth plan item runs low, the products sell a
// little more or less than the week before, a few items of dead stock have no idle days.
struct BenchInsightAnswers {
    // The two weeks are plain arrays of rows matched by productId, while the plan and the dead
    // stock are objects with their rows under "items".
    QJsonObject plan;
    QJsonArray thisWeek;
    QJsonArray lastWeek;
    QJsonObject dead;
};

BenchInsightAnswers _benchInsightAnswers() {
    BenchInsightAnswers a;
    QJsonArray items;
    // Every tenth item has 0 to 6 days left in half-day steps: item 10 has 5, item 130 has 0. The
    // others have 30 to 79. belowReorder follows its own rule, so item 25 is flagged although it
    // has 55 days left.
    for (int i = 0; i < 5000; ++i)
        items.append(QJsonObject{{"variantId", QString::number(i)},
                                 {"name", QStringLiteral("Товар %1").arg(i)},
                                 {"stock", i % 40},
                                 {"avgDailySales", (i % 7) * 0.5},
                                 {"daysUntilStockout", i % 10 == 0 ? QJsonValue(double(i % 13) / 2) : QJsonValue(30 + i % 50)},
                                 {"reorderPoint", 10},
                                 {"suggestedQty", i % 3 == 0 ? 0 : 12},
                                 {"belowReorder", i % 25 == 0}});
    a.plan = QJsonObject{{"items", items}};
    for (int i = 0; i < 2000; ++i) {
        const QString id = QStringLiteral("p%1").arg(i);
        // Both weeks use the same id, so each product has a partner to compare with. Product 0
        // falls from 5 to 3, product 1 rises from 6 to 10 and product 4 from 9 to 31.
        a.lastWeek.append(QJsonObject{{"productId", id}, {"name", QStringLiteral("Товар %1").arg(i)}, {"quantity", 5 + i % 20}});
        a.thisWeek.append(QJsonObject{{"productId", id}, {"name", QStringLiteral("Товар %1").arg(i)}, {"quantity", 3 + (i * 7) % 30}});
    }
    QJsonArray dead;
    for (int i = 0; i < 1000; ++i) {
        // The multiplier scatters the sums so the rows do not come sorted by them: row 12 has
        // 95028 and row 13 has 2947. Every ninth row has a quantity of zero.
        QJsonObject row{{"name", QStringLiteral("Залежалый %1").arg(i)}, {"qty", i % 9}, {"frozenSum", (i * 7919) % 100000}};
        // For every fourth row the field is absent, not zero, which makes 250 of the 1,000.
        if (i % 4) row.insert("daysIdle", 60 + i % 200);
        dead.append(row);
    }
    a.dead = QJsonObject{{"items", dead}};
    return a;
}

void BM_BuildInsights(benchmark::State& state) {
    const BenchInsightAnswers a = _benchInsightAnswers();
    for (auto _ : state) {
        // Turning the JSON into maps and lists is done inside the loop, so it counts towards the
        // budget.
        QList<Insight> insights = buildInsights(asMap(a.plan), asList(a.thisWeek), asList(a.lastWeek), asMap(a.dead));
        benchmark::DoNotOptimize(insights);
    }
    state.SetLabel("5,000 plan items, 2 x 2,000 product rows, 1,000 dead-stock items (budget 5 ms)");
}
BENCHMARK(BM_BuildInsights)->Unit(benchmark::kMillisecond);

// The answers of one load for the owner of a shop: five orders due today, 200 open ones with
// mixed payments, a week of days, the plan's summary and the unread inquiries.
struct BenchDashShop {
    QTemporaryDir dir;
    QJsonObject summary;
    DashboardPc::Answers answers;
    // The folder and the address are set before the sign-in, so what the session stores goes to
    // the temporary folder. The answers are then filled in by hand and handed to the page without
    // a request.
    BenchDashShop() {
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
        const QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Алексей Петров"}, {"role", "owner"}}},
                                 {"org", QJsonObject{{"id", "org1"}, {"storeType", "flowers"}, {"currency", "UZS"}}},
                                 {"location", QJsonObject{{"id", "loc1"}}}};
        QCoro::waitFor(Session::instance().signIn(answer));
        Api::instance().setToken(QStringLiteral("bench"));
        QJsonArray top;
        for (int i = 0; i < 10; ++i)
            top.append(QJsonObject{{"productName", QStringLiteral("Роза %1").arg(i)},
                                   {"variantId", QStringLiteral("v%1").arg(i)},
                                   {"quantity", 40 - i},
                                   {"revenue", 400000 - i * 10000}});
        summary = QJsonObject{{"today_revenue", 1287000}, {"completed_sales_count", 14}, {"top_products", top}};
        // One object serves as both today's and the week's answer. Its changes are one rise, one
        // fall and one zero, so each sign is shown.
        const QJsonObject overview{{"revenue", 1287000}, {"orderCount", 14}, {"aov", 91929},
                                   {"changes", QJsonObject{{"revenue", 8.6}, {"orderCount", -2.1}, {"aov", 0}}}};
        answers.today = overview;
        answers.week = overview;
        QJsonArray week;
        // Eight days, oldest first and ending today. They are counted from the current date, so
        // the chart's last day is today whenever the benchmark runs.
        for (int i = 7; i >= 0; --i)
            week.append(QJsonObject{{"date", QDate::currentDate().addDays(-i).toString(Qt::ISODate)}, {"revenue", 900000 + i * 1000}});
        answers.chart = week;
        // Orders vary by index: order 7 has two items, a refunded second payment, the status
        // "partial" and a total of 157000. Even orders have a failed second payment, and every
        // fifth one is marked paid.
        const auto order = [](int i) {
            QJsonArray items;
            for (int k = 0; k <= i % 3; ++k)
                items.append(QJsonObject{{"productName", QStringLiteral("Букет %1").arg(k)}, {"quantity", 1 + k}});
            QJsonArray payments{QJsonObject{{"amount", 50000}, {"status", "completed"}},
                                QJsonObject{{"amount", 20000}, {"status", i % 2 ? "refunded" : "failed"}}};
            return QJsonObject{{"number", QStringLiteral("ORD-%1").arg(i)},
                               {"customerName", QStringLiteral("Клиент %1").arg(i)},
                               {"status", "pending"},
                               {"paymentStatus", i % 5 ? "partial" : "paid"},
                               {"total", 150000 + i * 1000},
                               {"deliveryTimeSlot", "10:00-11:00"},
                               {"items", items},
                               {"payments", payments}};
        };
        QJsonArray today;
        for (int i = 0; i < 5; ++i)
            today.append(order(i));
        QJsonArray open;
        for (int i = 0; i < 200; ++i)
            open.append(order(i));
        // The total of 12 is larger than the five rows given, as when the server sends only the
        // first part of a list.
        answers.todayOrders = QJsonObject{{"data", today}, {"total", 12}};
        answers.openOrders = QJsonObject{{"data", open}, {"total", 200}};
        answers.inquiries = QJsonObject{{"count", 3}};
        answers.plan = QJsonObject{{"summary", QJsonObject{{"belowReorder", 5}, {"outOfStock", 2}}}};
    }
};

// Deferred deletions need this explicit send, since processEvents does not deliver them outside a
// running event loop; the last pass handles what they post.
void _benchDashFlush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The end of every load: the state read from the seven answers and the page built again and laid
// out at 1,400 pixels (the reads themselves are the cache's and the network's).
void BM_DashboardPcFromAnswers(benchmark::State& state) {
    // Static, so the sign-in and the answers are made once although the library may enter this
    // function several times.
    static BenchDashShop shop;
    ui::testing::TestWindow win(1400, 1000);
    DashboardPc* pc = nullptr;
    const QJsonObject summary = shop.summary;
    // The summary is captured by value and pc by reference: the builder runs later, and through pc
    // it hands the page back to this function.
    win.setContent(new ui::Navigator(new ui::AppRoute([&pc, summary] {
        return pc = new DashboardPc(summary, 1, [](QString) {}, []() -> QCoro::Task<> { co_return; });
    })));
    win.show();
    // The page starts a load of its own when it is shown. That load must end, and the requests in
    // flight must drop to none, before the timing; otherwise a late answer could rebuild the page
    // during a measured round.
    ui::testing::waitUntil([&] { return pc && pc->loadsEnded() == 1; }, 20000);
    ui::testing::waitUntil([] { return Api::inFlightForTests() == 0; }, 20000);
    _benchDashFlush();
    for (auto _ : state) {
        // Gives the prepared answers straight to the step that follows a load, so no request is
        // part of the round.
        pc->_take(shop.answers);
        QCoreApplication::processEvents();
        // Sends the waiting layout requests now, so the new page's layout falls inside the
        // measured time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.PauseTiming();
        // The widgets of the page just replaced are deleted with the clock stopped, and do not
        // pile up over the rounds.
        _benchDashFlush();
        state.ResumeTiming();
    }
    state.SetLabel("seven answers, 200 open orders, the page rebuilt (budget 15 ms)");
}
BENCHMARK(BM_DashboardPcFromAnswers)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    // Keeps a platform that is already set and otherwise draws offscreen, so no display is needed.
    // It has to precede the QApplication, which reads the variable when it is built.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kestrova::ui::testing::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
