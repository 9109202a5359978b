// kestrova-devserver: the development server as a process, for the run command.
#include "DevServer.h"
#include "routes/SettingsDataRoutes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
int _signalPipe[2];
void _onSignal(int) {
    char c = 1;
    (void)!::write(_signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kestrova-devserver");

    QCommandLineParser parser;
    parser.setApplicationDescription("Kestrova development server with demo data");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port on 127.0.0.1 (0: a free one).", "port", "0");
    parser.addOption(portOption);
    parser.process(app);

    kestrova::dev::DevServer server;
    if (!server.start(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "kestrova-devserver: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(portOption)));
        return 1;
    }
    // Rows that only the run shows, kept out of the data the suites count on: listings with photos.
    server.withData([](kestrova::dev::DevServer& s) {
        for (const QString& org : {QStringLiteral("org1")}) {
            QJsonArray& listings = s.collection(org, QStringLiteral("bouquet-listings"));
            for (const QJsonValue& row : s.collection(org, QStringLiteral("run-bouquet-listings"))) listings.append(row);
        }
    });
    // Changes of the payment settings are told on the console, their secret keys redacted.
    kestrova::dev::setPaymentSettingsConsole([](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    });
    std::printf("kestrova-devserver listening on %s\n", qPrintable(server.baseUrl()));
    std::printf("PORT=%u\n", server.port());
    std::fflush(stdout);

    // Stop cleanly on SIGINT and SIGTERM.
    if (::pipe(_signalPipe) == 0) {
        std::signal(SIGINT, _onSignal);
        std::signal(SIGTERM, _onSignal);
        auto* notifier = new QSocketNotifier(_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    }
    const int code = app.exec();
    server.stop();
    return code;
}
