// An AI report of 20,000 characters (headings, lists, bold words, links) set into the safe
// Markdown view and laid out at 600 pixels (budget 15 ms); and the preview of its list row.
#include "dashboards/ReportText.h"
#include "ui/Testing.h"
#include "ui/controls/SafeMarkdownView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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
