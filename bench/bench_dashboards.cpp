// An AI report of 20,000 characters (headings, lists, bold words, links) set into the safe
// Markdown view and laid out at 600 pixels (budget 15 ms); the preview of its list row; and the
// desktop AI insights built from a 5,000-item plan, two weeks of 2,000 product rows and 1,000
// dead-stock items (budget 5 ms).
#include "analytics/AnHelpers.h"
#include "dashboards/ReportText.h"
#include "dashboards/ai/AiRules.h"
#include "ui/Testing.h"
#include "ui/controls/SafeMarkdownView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace kestrova {

namespace {

QString _benchReport(int chars) {
    QString out;
    int section = 0;
    while (out.size() < chars) {
        ++section;
        out += QStringLiteral("## Раздел %1\n").arg(section);
        out += QStringLiteral("Выручка за неделю выросла на **%1%**, средний чек — **87 000 сум**. "
                              "Подробнее в [справке](https://kestrova.app/help/%1).\n\n")
                   .arg(section);
        for (int i = 0; i < 4; ++i)
            out += QStringLiteral("- Позиция %1: розы, тюльпаны и хризантемы к выходным\n").arg(i + 1);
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
        const int h = view.heightForWidth(600);
        benchmark::DoNotOptimize(h);
        state.PauseTiming();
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
    state.SetLabel("the row preview of 20,000 characters (budget 1 ms)");
}
BENCHMARK(BM_ReportPreview)->Unit(benchmark::kMicrosecond);

// The answers as the service sends them: every tenth plan item runs low, the products sell a
// little more or less than the week before, a few items of dead stock have no idle days.
struct BenchInsightAnswers {
    QJsonObject plan;
    QJsonArray thisWeek;
    QJsonArray lastWeek;
    QJsonObject dead;
};

BenchInsightAnswers _benchInsightAnswers() {
    BenchInsightAnswers a;
    QJsonArray items;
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
        a.lastWeek.append(QJsonObject{{"productId", id}, {"name", QStringLiteral("Товар %1").arg(i)}, {"quantity", 5 + i % 20}});
        a.thisWeek.append(QJsonObject{{"productId", id}, {"name", QStringLiteral("Товар %1").arg(i)}, {"quantity", 3 + (i * 7) % 30}});
    }
    QJsonArray dead;
    for (int i = 0; i < 1000; ++i) {
        QJsonObject row{{"name", QStringLiteral("Залежалый %1").arg(i)}, {"qty", i % 9}, {"frozenSum", (i * 7919) % 100000}};
        if (i % 4) row.insert("daysIdle", 60 + i % 200);
        dead.append(row);
    }
    a.dead = QJsonObject{{"items", dead}};
    return a;
}

void BM_BuildInsights(benchmark::State& state) {
    const BenchInsightAnswers a = _benchInsightAnswers();
    for (auto _ : state) {
        QList<Insight> insights = buildInsights(asMap(a.plan), asList(a.thisWeek), asList(a.lastWeek), asMap(a.dead));
        benchmark::DoNotOptimize(insights);
    }
    state.SetLabel("5,000 plan items, 2 x 2,000 product rows, 1,000 dead-stock items (budget 5 ms)");
}
BENCHMARK(BM_BuildInsights)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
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
