// Opening a group in the desktop settings hub (budget 30 ms): the tap on its row, the old page
// stack discarded, the new stack with the group page and its first tab built and laid out. The
// tabs' reads go to a closed port and are answered outside the timing.
// The storefront's QR code (budget 2 ms): an 80-character address encoded and painted at its
// 140 pixels, as the domains card does each time it is rebuilt.
#include "core/Config.h"
#include "core/Disk.h"
#include "core/Session.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsScreen.h"
#include "settings/storefront/QrCodeView.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QJsonObject>
#include <QImage>
#include <QLayout>
#include <QTemporaryDir>

#include <memory>

namespace kestrova {

namespace {

struct Hub {
    QTemporaryDir dir;
    std::unique_ptr<ui::testing::TestWindow> window;
    SettingsScreen* screen = nullptr;

    Hub() {
        Disk::setDirForTests(dir.path());
        config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9/api/v1"));
        const QJsonObject answer{
            {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
            {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}}};
        QCoro::waitFor(Session::instance().signIn(answer));
        window = std::make_unique<ui::testing::TestWindow>(1400, 900);
        auto* s = new SettingsScreen;
        screen = s;
        window->setContent(new ui::Navigator(new ui::AppRoute([s] { return s; })));
        window->show();
        ui::testing::waitUntil([this] { return screen->hub() != nullptr; });
        ui::testing::settle();
    }
};

Hub* _hub = nullptr;

void BM_OpenGroup(benchmark::State& state) {
    Hub& hub = *_hub;
    const QList<SettingsGroup>& groups = settingsGroups();
    const QString group = groups.at(int(state.range(0))).titleKey;
    const QString away = group == groups.first().titleKey ? groups.last().titleKey : groups.first().titleKey;
    for (auto _ : state) {
        state.PauseTiming();
        hub.screen->hub()->openGroupRow(away);
        ui::testing::settle();
        state.ResumeTiming();
        hub.screen->hub()->openGroupRow(group);
        hub.screen->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(hub.screen->hub()->groupPage());
    }
    state.SetLabel((group + " (budget 30 ms)").toStdString());
}
BENCHMARK(BM_OpenGroup)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_StorefrontQrCode(benchmark::State& state) {
    // 80 characters: a custom domain's address as long as shops give them.
    const QString address = QStringLiteral("https://") + QString(60, u'a') + QStringLiteral(".example.com");
    QImage target(QrCodeView::defaultSide, QrCodeView::defaultSide, QImage::Format_ARGB32_Premultiplied);
    int round = 0;
    for (auto _ : state) {
        // A text of its own each round, so that nothing is kept from the last encoding.
        QrCodeView view(address.left(address.size() - 1) + QChar(u'a' + (round++ % 26)));
        target.fill(Qt::transparent);
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(QStringLiteral("%1 characters (budget 2 ms)").arg(address.size()).toStdString());
}
BENCHMARK(BM_StorefrontQrCode)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kestrova

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kestrova::ui::testing::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The hub goes before the application does.
    auto hub = std::make_unique<kestrova::Hub>();
    kestrova::_hub = hub.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hub.reset();
    return 0;
}
