// The AI features (a flower shop, a clothing shop and a shop of another type), the online
// payments with their keys hidden, and the data page with its storage and with an export running.
// The shop is signed in without a token; a small server on the loopback answers the pages' reads
// (the payment settings are never cached, so the cache cannot stand in for it) and never answers
// a download, which keeps the export running for the picture.

#include "Gallery.h"

#include <core/Api.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <settings/SettingsGroups.h>
#include <settings/ai/AiPools.h>
#include <settings/data/DataTab.h>
#include <settings/online/OnlinePayments.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QApplication>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace kestrova::gallery {

namespace {

namespace t = kestrova::ui::testing;

const char* _sdPayments = R"({
  "click": {"merchantId": "24117", "serviceId": "31508", "secretKey": "ck_live_7Hq2ZbXkW4"},
  "payme": {"merchantId": "5f1c2a9e0d4b", "secretKey": "pm_live_Q9w8E7r6"}
})";

// In units of 1048576 bytes, 175 of 1024 are used, about 17%. The breakdown names 168 + 2.5 =
// 170.5 of them, so 4.5 belong to neither group.
const char* _sdStorage = R"({
  "usedBytes": 183500800, "limitBytes": 1073741824,
  "breakdown": {"productImagesBytes": 176160768, "orgImagesBytes": 2621440}, "productCount": 48
})";

// Answers the settings reads from the shop record it is given; a download is never answered.
class SettingsDataServer : public QObject {
public:
    // Made on the first call and owned by qApp, so the application object must exist by then. The
    // pages share one server and therefore one port.
    static SettingsDataServer& instance() {
        static SettingsDataServer* s = new SettingsDataServer(qApp);
        return *s;
    }
    // The port is known only once the constructor's listen() has run, so the address is put
    // together on request.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_server.serverPort()); }
    // Replaces the record for later requests; it stays in force until the next page sets its own.
    void setOrg(const QJsonObject& org) { _org = org; }

private:
    explicit SettingsDataServer(QObject* parent) : QObject(parent) {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until the
            // queue gives null.
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                s->setParent(this);
                // The socket is also the context object of the connection, so the handler goes
                // away together with the socket.
                connect(s, &QTcpSocket::readyRead, s, [this, s] { _answer(s); });
            }
        });
        // No port is given, so the system picks a free one and runs side by side do not collide.
        // Requests are answered from this thread's event loop, which means only while a page waits
        // or settles.
        _server.listen(QHostAddress::LocalHost);
    }
    void _answer(QTcpSocket* s) {
        // Takes the path out of the request line: "GET /api/v1/organizations/me?x=1 HTTP/1.1"
        // gives "/api/v1/organizations/me". value() returns an empty array for a missing part, so
        // a broken request ends as a 404 and not as an index error. The method is not looked at.
        const QByteArray path = s->readAll().split(' ').value(1).split('?').value(0);
        // The socket is left open with nothing written, so the client goes on waiting for its
        // reply.
        if (path.startsWith("/api/v1/export/")) return; // the export keeps running
        QByteArray body = "{}";
        int status = 200;
        // The paths are compared whole, so the order of the branches doesn't matter even though
        // this path is the beginning of the next two. Any other path gets a 404 with an empty
        // object.
        if (path == "/api/v1/organizations/me")
            body = QJsonDocument(_org).toJson(QJsonDocument::Compact);
        else if (path == "/api/v1/organizations/me/payment-settings")
            body = _sdPayments;
        else if (path == "/api/v1/organizations/me/storage")
            body = _sdStorage;
        else
            status = 404;
        // The length is counted in bytes of the encoded body, which is what the header needs when
        // a text holds letters longer than one byte.
        s->write(QByteArray("HTTP/1.1 ") + (status == 200 ? "200 OK" : "404 Not Found") +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body);
        // Qt sends what is still in the write buffer before it closes, so the answer is not cut
        // off, and the close matches the Connection header.
        s->disconnectFromHost();
    }
    QTcpServer _server;
    QJsonObject _org;
};

// The owner signed in to a shop of `type`, the reads answered by the loopback server.
void _sdPrepare(const QString& type, const QJsonObject& keys = {}) {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    // The server comes first because the base address needs its port.
    SettingsDataServer& server = SettingsDataServer::instance();
    config::overrideBaseUrlForTests(server.base());
    QJsonObject org{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"storeType", type}, {"defaultCurrency", "UZS"}};
    // insert() replaces a key that is already there, so a page can add settings and can also
    // override the four basic ones.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        org.insert(it.key(), it.value());
    // Set before the sign-in, so that the session and a later read of the organisation get the
    // same record.
    server.setOrg(org);
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Dilnoza Karimova"}, {"role", "owner"}}}, {"org", org}};
    runToEnd(Session::instance().signIn(answer));
    runToEnd(Store::instance().start());
    Store::instance().stop();
}

// The content is built at once and the route only hands it out, so _sdPrepare has to run before
// this call. As a template it takes lambdas that return different tab types, each converted to
// QWidget* here.
template <class F> QWidget* _sdPage(F make) {
    QWidget* content = make();
    return new ui::Navigator(new ui::AppRoute([content] { return content; }));
}

void _sdLoaded(QWidget* window) {
    t::waitUntil([window] {
        // The search goes through all levels, so a tab is also found inside a panel such as
        // FormPanel. A window with none of these tabs counts as loaded at once.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (auto* a = dynamic_cast<AiPoolsTab*>(w); a && a->isLoading()) return false;
            if (auto* o = dynamic_cast<OnlinePaymentsTab*>(w); o && o->isLoading()) return false;
            // The data page is judged by its result: it is ready when the storage figures have
            // arrived, so the server must answer that read.
            if (auto* d = dynamic_cast<DataTab*>(w); d && !d->storage()) return false;
        }
        return true;
    });
    t::settle(5);
}

const Registration _sdAiFlowers(Screen{"settings-ai-flowers",
                                       [] {
                                           // The extra keys go into both the sign-in answer and
                                           // the record the server returns, here the generator
                                           // switched on and a free count of 5.
                                           _sdPrepare("flowers", {{"bouquetGeneratorEnabled", true},
                                                                  {"bouquetFreePerCustomer", 5}});
                                           return _sdPage([] { return new AiPoolsTab; });
                                       },
                                       _sdLoaded, 700});
const Registration _sdAiClothing(Screen{"settings-ai-tryon",
                                        [] {
                                            _sdPrepare("clothing", {{"tryonFreePerCustomer", 3}});
                                            return _sdPage([] { return new AiPoolsTab; });
                                        },
                                        _sdLoaded, 700});
const Registration _sdAiNone(Screen{"settings-ai-other-type",
                                    [] {
                                        // No extra keys, so the record holds only its four basic
                                        // fields and nothing about the AI features.
                                        _sdPrepare("general");
                                        return _sdPage([] { return new AiPoolsTab; });
                                    },
                                    _sdLoaded, 400});
const Registration _sdOnline(Screen{"settings-online-payments",
                                    [] {
                                        _sdPrepare("flowers");
                                        return _sdPage([] { return new FormPanel(new OnlinePaymentsTab); });
                                    },
                                    _sdLoaded, 900});
const Registration _sdData(Screen{"settings-data",
                                  [] {
                                      _sdPrepare("flowers");
                                      return _sdPage([] { return new DataTab; });
                                  },
                                  _sdLoaded, 800});
const Registration _sdExporting(Screen{"settings-data-exporting",
                                       [] {
                                           _sdPrepare("flowers");
                                           return _sdPage([] { return new DataTab; });
                                       },
                                       [](QWidget* window) {
                                           // The button is pressed only after the storage figures
                                           // are in, so the picture shows them together with the
                                           // running export.
                                           _sdLoaded(window);
                                           if (QWidget* b = t::findByName(window, "dataDownload_customers")) t::click(b);
                                           // Only settles here: waiting for the export to finish
                                           // would be waiting for a reply that does not come.
                                           t::settle(5);
                                       },
                                       800});

} // namespace

} // namespace kestrova::gallery
