// The sales tab with a long day offline behind it (budgets 30 ms and 5 ms): the list rebuilt from
// 2,000 sales queued in the till's outbox and the service's page of 50 (model, layout of the view
// and the painting of what shows), and a keystroke in the desktop table's search over the 50 once
// the outbox has been delivered. The sales come from the response cache; the service is a closed
// port.
#include "core/Api.h"
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "sales/list/SalesListModel.h"
#include "sales/list/SalesScreen.h"
#include "shell/SectionPages.h"
#include "shell/kit/Toolbar.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/PullListView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLayout>

#include <memory>

namespace kestrova {

namespace {

// Row numbers run up from 2000, and the mix is fixed by the index, so every run draws the same
// rows. With 50 rows, those at 0, 7, … 49 are partial returns (8 of them), and those at 0, 3, … 48
// carry a customer name (17); the others have a null name.
QJsonArray _benchServiceSales() {
    QJsonArray rows;
    for (int i = 0; i < SalesScreen::pageLimit; ++i)
        rows.append(QJsonObject{
            {"id", QStringLiteral("sale-%1").arg(i)},
            {"number", QString::number(2000 + i)},
            {"status", i % 7 == 0 ? "partial_return" : "completed"},
            {"createdAt", "2026-12-15T09:00:00.000Z"},
            {"closedAt", "2026-12-15T09:01:00.000Z"},
            {"customerName", i % 3 == 0 ? QJsonValue("Дилноза Юсупова") : QJsonValue()},
            {"total", 87000 + i * 1000},
            {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"},
                                                {"paymentMethod", QJsonObject{{"type", "cash"}, {"name", "Наличные"}}},
                                                {"amount", 87000}}}}});
    return rows;
}

// Entries differ only in clientId (c-0, c-1, …); time, total and line text are the same, so the
// cost measured depends on how many sales there are and not on their content.
QList<QJsonObject> _benchOutbox(int n) {
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"clientId", QStringLiteral("c-%1").arg(i)},
                               {"occurredAt", "2026-12-15T10:20:00.000Z"},
                               {"_meta", QJsonObject{{"total", 24000}, {"lines", QJsonArray{"Роза Red Naomi, 40 см × 2"}}}}});
    return out;
}

// Members are destroyed in reverse order: the window goes first and the temporary folder last, so
// the folder still exists while the widgets are torn down. Keep dir declared above window.
struct SalesTab {
    QTemporaryDir dir;
    std::unique_ptr<ui::testing::TestWindow> window;
    SalesScreen* screen = nullptr;

    explicit SalesTab(int width) {
        // The folder and the address are redirected before the first use of Session, Api or
        // Offline below, so that what these keep through Disk lands in the temporary folder.
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
        const QJsonObject answer{
            {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
            {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
            {"location", QJsonObject{{"id", "loc1"}}}};
        // waitFor runs an event loop until the coroutine has finished, so the user, organisation
        // and location are in place before any widget is built.
        QCoro::waitFor(Session::instance().signIn(answer));
        Api::instance().setToken(QStringLiteral("bench"));
        // The page is stored under the URL the screen will ask for. The limit of 50 and loc1, the
        // location of the sign-in answer above, are part of that URL; if the screen's query
        // changes, this one must change with it, or the cached page is not found and the wait for
        // rows below has nothing to end it.
        QCoro::waitFor(Offline::instance().remember(
            Api::instance().url("/sales", QJsonObject{{"limit", 50}, {"locationId", "loc1"}}),
            QJsonObject{{"data", _benchServiceSales()}}));
        window = std::make_unique<ui::testing::TestWindow>(width, 900);
        const SectionPageFactory factory = sectionPage(QStringLiteral("sales"));
        // The lambda holds its own copy of the factory, so it does not depend on the local
        // variable. The callback handed to the factory ignores its argument, as there is no shell
        // here to act on it.
        window->setContent(new ui::Navigator(new ui::AppRoute([factory] { return factory([](QString) {}); })));
        window->show();
        // Not owned here: the screen is part of the window's widget tree and is deleted with it.
        screen = window->findChild<SalesScreen*>(QStringLiteral("salesScreen"));
        // Both benchmarks need the 50 rows present before their first round, and the first one
        // copies them out of the screen.
        ui::testing::waitUntil([this] { return screen->rows().has_value(); });
        ui::testing::settle();
    }
};

// The list as the screen rebuilds it on every change of the outbox.
void BM_ListFromOutbox(benchmark::State& state) {
    // At 800 pixels the list is looked up by its object name; the keystroke benchmark opens the
    // tab at 1400 for the table's search field.
    SalesTab tab(800);
    auto* list = tab.window->findChild<ui::PullListView*>(QStringLiteral("salesList"));
    // Filled once, outside the loop, so that making 2,000 JSON objects is not part of the time.
    // Each round rebuilds from the same source.
    SalesListModel::Source source;
    source.outbox = _benchOutbox(2000);
    source.rows = tab.screen->rows();
    source.currency = QStringLiteral("UZS");
    for (auto _ : state) {
        tab.screen->model()->rebuild(source);
        // Layout and painting are forced here. Left to themselves, the view would put both off
        // until the event loop runs, which it does not do inside this loop, and only the model's
        // part would be timed.
        list->doItemsLayout();
        list->viewport()->repaint();
        benchmark::DoNotOptimize(tab.screen->model()->rowCount());
    }
    state.SetLabel("2,000 queued and 50 sales (budget 30 ms)");
}
BENCHMARK(BM_ListFromOutbox)->Unit(benchmark::kMillisecond);

// One keystroke in the table's search, the rows shown again and laid out.
void BM_SearchKeystroke(benchmark::State& state) {
    SalesTab tab(1400);
    auto* search = tab.window->findChild<ToolbarSearch*>(QStringLiteral("salesSearch"));
    QLineEdit* edit = search->lineEdit();
    int i = 0;
    for (auto _ : state) {
        // Each timed keystroke must start from an empty field, otherwise the text would grow by a
        // character a round. The layout requests that clearing leaves behind are delivered while
        // the clock is stopped, so the keystroke does not pay for them.
        state.PauseTiming();
        edit->setText(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.ResumeTiming();
        // Round 0 types 2, round 1 types 1, and so on in turn, so no round searches for the same
        // text as the one before. For digits the Unicode value equals the Qt key code, which is
        // why it can be passed as the key.
        const QString typed = QString(QChar(i++ % 2 ? u'1' : u'2'));
        QKeyEvent press(QEvent::KeyPress, typed.at(0).unicode(), Qt::NoModifier, typed);
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, typed.at(0).unicode(), Qt::NoModifier, typed);
        QCoreApplication::sendEvent(edit, &release);
        // Activates the screen's own layout, then delivers the requests still posted for nested
        // widgets, so that the new rows are laid out before the clock stops.
        tab.screen->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(tab.screen->shown().size());
    }
    state.SetLabel("50 sales (budget 5 ms)");
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    // Has to come before QApplication, which chooses its platform plugin as it is constructed. A
    // value already set by the caller is kept.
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
