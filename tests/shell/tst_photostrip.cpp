// The photo strip driven as a user would: the add tiles by count and maximum, the large layout's
// captions and remove buttons, the pick through the image picker's channel (source, width and
// quality asked; the answer reported), and every removal going through the question first.

#include "PluginDoubles.h"

#include <core/Config.h>
#include <core/Tr.h>
#include <shell/kit/PhotoStrip.h>
#include <shell/kit/ProductThumb.h>
#include <ui/Navigator.h>
#include <ui/ToastArea.h>
#include <ui/Testing.h>

#include <QBoxLayout>
#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace kestrova;
namespace t = kestrova::ui::testing;

namespace {

// Builds photo strips from numbered stored paths and small generated images, operates them in a
// real window and compares what they report with what the user did. _options() wires the strip's
// callbacks to a Reports object, and Host puts the strip on a page stack, finds its tiles from
// left to right and answers its dialogs. ImageServer notes which image paths are requested, while
// the picker's channel gets a handler that plays the platform's part. The callbacks and handlers
// refer to local objects, so these are declared before the Host and outlive it.
QByteArray _png() {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(0xD9, 0x46, 0x6B));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The number in the path is the photo's position, so _urls(2) gives "/u/p0/image.webp" and
// "/u/p1/image.webp", and a request can be traced to its photo.
QStringList _urls(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString("/u/p%1/image.webp").arg(i);
    return out;
}

// All n entries are the same picture; tests tell pending photos apart by position.
QList<QByteArray> _pending(int n) {
    return QList<QByteArray>(n, _png());
}

// What the embedding screen was told.
struct Reports {
    // The image bytes and the file name, in the order reported.
    QList<std::pair<QByteArray, QString>> added;
    // Stored and pending photos are numbered separately, each from 0: with two stored photos,
    // removing the first pending one reports 0 in removedPending, not 2.
    QList<int> removedUrls, removedPending, opened;
};

// The callbacks keep a reference to r, so the Reports must live longer than the strip. The tile
// size follows the layout: 128 pixels for the large one and 84 for the small one.
PhotoStripOptions _options(Reports& r, int urls, int pending, int maxPhotos, bool removable, bool large,
                           bool withPending = true, bool withOpen = false) {
    PhotoStripOptions o;
    o.urls = _urls(urls);
    o.pending = _pending(pending);
    o.maxPhotos = maxPhotos;
    o.removable = removable;
    o.slotLayout = large;
    o.size = large ? 128 : 84;
    o.onAdd = [&r](QByteArray b, QString name) { r.added.append({b, name}); };
    o.onRemoveUrl = [&r](int i) { r.removedUrls << i; };
    // Without this callback the strip has nobody to tell about a dropped pending photo and so
    // offers no remove button on it.
    if (withPending) o.onRemovePending = [&r](int j) { r.removedPending << j; };
    // Setting this callback changes what a tap on a stored photo does: it opens the photo instead
    // of asking about removal.
    if (withOpen) o.onOpen = [&r](int i) { r.opened << i; };
    return o;
}

// The strip on the first page of a page stack, where its dialogs open, in a window.
struct Host {
    t::TestWindow win{900, 600};
    ui::Navigator* nav = nullptr;
    PhotoStrip* strip = nullptr;
    // The options are moved into the strip. The stretch below it takes up the spare height, so the
    // strip stays at its own height. The settling at the end lets the layout run, because the
    // positions used by visible() are not valid before that.
    explicit Host(PhotoStripOptions o) {
        strip = new PhotoStrip(std::move(o));
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->addWidget(strip);
        col->addStretch(1);
        nav = new ui::Navigator(new ui::AppRoute([page] { return page; }));
        win.setContent(nav);
        win.show();
        t::settle();
    }
    // Hidden widgets are left out, so the sizes of the result count what a user sees.
    // findChildren() follows the object tree, not the screen, hence the sorting by x in the
    // window: value(1) is then the second from the left.
    QList<QWidget*> visible(const QString& name) const {
        QList<QWidget*> out;
        for (QWidget* w : strip->findChildren<QWidget*>(name))
            if (w->isVisible()) out << w;
        std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
            return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
        });
        return out;
    }
    // The strip's page is the first entry of the stack, so a depth above 1 means that something
    // was opened on top of it.
    bool dialogOpen() const { return nav->depth() > 1; }
    // Answers the open question with the button of that name ("confirmOk", "confirmCancel").
    bool answer(const char* button) {
        // Gives false when no dialog appears, when it has no such button, or when it stays open
        // after the click. Waiting for it to close lets the caller go on to check what was
        // reported.
        if (!t::waitUntil([&] { return dialogOpen(); })) return false;
        QWidget* b = t::findByName(nav->top()->content(), button);
        if (!b || !t::click(b)) return false;
        return t::waitUntil([&] { return !dialogOpen(); });
    }
};

// Answers 404 to every request and keeps the paths asked.
class ImageServer : public QObject {
public:
    // Several connections may be waiting when the signal arrives, so the loop takes them until
    // none is left. It listens on a port chosen by the system, which keeps it clear of other
    // servers on the machine.
    ImageServer() {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                // A request can come in pieces, so the bytes are gathered per socket until the
                // blank line that ends the headers. Of "GET /u/p0/thumb.webp HTTP/1.1", split at
                // spaces, item 1 is the path. take() also empties the buffer for that socket.
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    _in[s] += s->readAll();
                    if (!_in[s].contains("\r\n\r\n")) return;
                    asked << QString::fromLatin1(_in.take(s).split(' ').value(1));
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // The socket closes after the pending answer has been written, and it is
                    // deleted later because its own signal is still being handled at that point.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        _server.listen(QHostAddress::LocalHost);
    }
    // The port is known once the constructor has started listening. The base has the API's path in
    // it, yet the photo paths are expected without it: they are resolved against the host.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_server.serverPort()); }
    QStringList asked;

private:
    QTcpServer _server;
    // Unfinished requests, by connection.
    QHash<QTcpSocket*, QByteArray> _in;
};

} // namespace

// Each test makes its own strip and window, so the state carried from one to the next is the base
// address and the loaded thumbnails.
class TestPhotoStrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        t::init();
        // Stored photos load from a port nobody listens on: they fail at once, offline.
        config::overrideBaseUrlForTests("http://127.0.0.1:9/api/v1");
    }
    // Thumbnails are kept outside the strip, and the tests use the same paths again, so a result
    // left over could keep a later test from asking the server.
    void cleanup() { ThumbImages::resetForTests(); }

    // The small layout shows one add tile while stored and pending photos together are below the
    // maximum: 3 + 1 of 5 gives one, 4 + 1 gives none. A single photo that cannot be removed keeps
    // the tile although it is full, as the way to replace it. The large layout fills up the free
    // places: 5 - 2 gives three, and 6 of 5 gives none, not a negative number.
    void addTiles_data() {
        QTest::addColumn<int>("urls");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("maxPhotos");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("addTiles");
        QTest::newRow("product, 5 stored: none") << 5 << 0 << 5 << true << false << 0;
        QTest::newRow("product, 3 stored 1 pending: one") << 3 << 1 << 5 << true << false << 1;
        QTest::newRow("product, 4 stored 1 pending: none") << 4 << 1 << 5 << true << false << 0;
        QTest::newRow("product, empty: one") << 0 << 0 << 5 << true << false << 1;
        QTest::newRow("variant with its photo: none") << 1 << 0 << 1 << true << false << 0;
        QTest::newRow("variant without: one") << 0 << 0 << 1 << true << false << 1;
        QTest::newRow("category with its photo keeps one") << 1 << 0 << 1 << false << false << 1;
        QTest::newRow("category with a pending photo keeps one") << 0 << 1 << 1 << false << false << 1;
        QTest::newRow("not removable, full of 5: none") << 5 << 0 << 5 << false << false << 0;
        QTest::newRow("slots, 2 photos: three") << 2 << 0 << 5 << true << true << 3;
        QTest::newRow("slots, 1 stored 1 pending: three") << 1 << 1 << 5 << true << true << 3;
        QTest::newRow("slots, empty: five") << 0 << 0 << 5 << true << true << 5;
        QTest::newRow("slots, full: none") << 5 << 0 << 5 << true << true << 0;
        QTest::newRow("slots, over the maximum: none") << 6 << 0 << 5 << true << true << 0;
    }
    void addTiles() {
        QFETCH(int, urls);
        QFETCH(int, pending);
        QFETCH(int, maxPhotos);
        QFETCH(bool, removable);
        QFETCH(bool, large);
        QFETCH(int, addTiles);
        Reports r;
        Host host(_options(r, urls, pending, maxPhotos, removable, large));
        QCOMPARE(host.visible("photoTile").size(), urls);
        QCOMPARE(host.visible("photoPending").size(), pending);
        const QList<QWidget*> adds = host.visible("photoAdd");
        QCOMPARE(adds.size(), addTiles);
        // Stored photos first, then pending ones, then the add tiles.
        QList<QWidget*> all = host.visible("photoTile") + host.visible("photoPending") + adds;
        // The three groups are joined in the expected order, and x must grow from each tile to the
        // next, so a misplaced group or two tiles on the same spot would fail.
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(all[i - 1]->mapTo(&host.win, QPoint()).x() < all[i]->mapTo(&host.win, QPoint()).x());
        for (QWidget* tile : all)
            QCOMPARE(tile->size(), QSize(large ? 128 : 84, large ? 128 : 84));
        QCOMPARE(host.strip->height(), large ? 128 : 84);
    }

    // Stored photos load through their display address: the thumbnail's when asked.
    void storedPhotosLoadTheirAddress_data() {
        QTest::addColumn<bool>("thumbs");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("thumbnails") << true << QStringList{"/u/p0/thumb.webp", "/u/p1/thumb.webp"};
        QTest::newRow("full images") << false << QStringList{"/u/p0/image.webp", "/u/p1/image.webp"};
    }
    void storedPhotosLoadTheirAddress() {
        QFETCH(bool, thumbs);
        QFETCH(QStringList, paths);
        // The server has to be listening before its address is read, and the address has to be set
        // before the strip is built, because the strip then starts asking for its photos.
        ImageServer server;
        const QString before = config::baseUrl();
        config::overrideBaseUrlForTests(server.base());
        Reports r;
        PhotoStripOptions o = _options(r, 2, 0, 5, true, false);
        o.thumbs = thumbs;
        Host host(std::move(o));
        // The result is kept until the old address is back: a failing QVERIFY leaves the function
        // at once, and later tests would load from a server that is gone.
        const bool asked = t::waitUntil([&] { return server.asked.size() == 2; });
        config::overrideBaseUrlForTests(before);
        QVERIFY(asked);
        // The two requests run on separate connections and may arrive in either order.
        server.asked.sort();
        QCOMPARE(server.asked, paths);
    }

    // The large layout: each add tile labelled, remove buttons on the photos (pending ones only
    // when the screen can drop them); the small one has neither.
    void slotLayoutCaptionsAndRemoveButtons_data() {
        // With 2 stored photos and 1 pending, the large layout has 2 + 1 buttons. Taking away the
        // pending callback leaves 2, and making the stored ones not removable leaves 1, so the two
        // conditions work independently.
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("withPending");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<int>("removeButtons");
        QTest::newRow("slots") << true << true << true << 3;
        QTest::newRow("slots, pending not droppable") << true << false << true << 2;
        QTest::newRow("slots, stored not removable") << true << true << false << 1;
        QTest::newRow("small") << false << true << true << 0;
    }
    void slotLayoutCaptionsAndRemoveButtons() {
        QFETCH(bool, large);
        QFETCH(bool, withPending);
        QFETCH(bool, removable);
        QFETCH(int, removeButtons);
        Reports r;
        Host host(_options(r, 2, 1, 5, removable, large, withPending));
        // The position check below counts inclusively, as QRect does: 128 - 6 - 1 = 121 is the
        // button's last column, which leaves the 6 columns from 122 to 127 free at the edge.
        QCOMPARE(host.visible("photoRemove").size(), removeButtons);
        for (QWidget* add : host.visible("photoAdd"))
            QCOMPARE(add->accessibleName(), kestrova::tr("bq3_add_photo"));
        // A remove button sits 6 pixels from the top and the end edge of its tile.
        for (QWidget* b : host.visible("photoRemove"))
            QCOMPARE(b->geometry().topRight(), QPoint(128 - 6 - 1, 6));
    }

    // The add tile asks for the source, then the picker for one image at most 2000 wide at
    // quality 85, and reports the bytes and name; a cancel reports nothing, a failure toasts.
    void pick_data() {
        // An invalid answer without an error stands for a cancel, and it must be neither reported
        // nor shown as a failure. A picture without a name gets "photo.jpg". An answer with a name
        // but empty bytes counts as a failure, since there is nothing to add.
        QTest::addColumn<QString>("sourceRow");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reportedName"); // empty: nothing reported
        QTest::addColumn<bool>("failed");
        const QByteArray png = _png();
        QTest::newRow("camera, named") << "photoSourceCamera" << "camera"
                                       << QVariant(QVariantMap{{"bytes", png}, {"name", "rose.jpg"}}) << ""
                                       << "rose.jpg" << false;
        QTest::newRow("gallery, no name: photo.jpg")
            << "photoSourceGallery" << "gallery" << QVariant(QVariantMap{{"bytes", png}, {"name", ""}}) << ""
            << "photo.jpg" << false;
        QTest::newRow("cancelled") << "photoSourceGallery" << "gallery" << QVariant() << "" << "" << false;
        QTest::newRow("picker error") << "photoSourceCamera" << "camera" << QVariant() << "unreadable" << ""
                                      << true;
        QTest::newRow("no bytes read") << "photoSourceGallery" << "gallery"
                                       << QVariant(QVariantMap{{"bytes", QByteArray()}, {"name", "x.jpg"}}) << ""
                                       << "" << true;
    }
    // The picker's handler is set before the strip exists, so a tap cannot reach the channel
    // unanswered. The test follows the whole path: tap, source dialog, channel call, then toast or
    // report.
    void pick() {
        QFETCH(QString, sourceRow);
        QFETCH(QString, source);
        QFETCH(QVariant, answer);
        QFETCH(QString, error);
        QFETCH(QString, reportedName);
        QFETCH(bool, failed);
        testing::PluginDoubles plugins;
        plugins.install();
        QList<engine::MethodCall> calls;
        plugins.registry.channel(engine::channels::imagePicker)
            ->setMethodCallHandler([&](const engine::MethodCall& c, engine::MethodResult res) {
                // The call is recorded before it is answered, so its arguments can be checked for
                // the error rows too.
                calls << c;
                if (!error.isEmpty()) return res.error(error, "cannot read");
                res.success(answer);
            });
        Reports r;
        Host host(_options(r, 1, 0, 5, true, false));
        QVERIFY(t::click(host.visible("photoAdd").value(0)));
        QVERIFY(t::waitUntil([&] { return host.dialogOpen(); }));
        // The dialog is fetched while it is open, since choosing a source takes it off the stack.
        QWidget* dialog = host.nav->top()->content();
        QVERIFY(t::findByText(dialog, kestrova::tr("photo_camera")));
        QVERIFY(t::findByText(dialog, kestrova::tr("photo_gallery")));
        QVERIFY(t::click(t::findByName(dialog, sourceRow)));
        QVERIFY(t::waitUntil([&] { return calls.size() == 1; }));
        QCOMPARE(calls[0].method, QString("pickImage"));
        // Width and quality are sent with the request, so scaling is left to the picker. maxHeight
        // must be absent, not merely zero.
        const QVariantMap args = calls[0].arguments.toMap();
        QCOMPARE(args.value("maxWidth").toInt(), 2000);
        QCOMPARE(args.value("quality").toInt(), 85);
        QVERIFY(!args.contains("maxHeight"));
        QCOMPARE(args.value("source").toString(), source);
        ui::ToastArea* toasts = ui::ToastArea::of(&host.win);
        // A cancel enters neither branch, as there is no event to wait for; the checks after the
        // settling cover it.
        if (failed) {
            QVERIFY(t::waitUntil([&] { return toasts->isVisible(); }));
            QVERIFY(toasts->isError());
            QCOMPARE(t::textOf(t::findByName(toasts, "toast")), kestrova::tr("photo_failed"));
        } else if (!reportedName.isEmpty()) {
            QVERIFY(t::waitUntil([&] { return !r.added.isEmpty(); }));
            QCOMPARE(r.added[0].first, answer.toMap().value("bytes").toByteArray());
            QCOMPARE(r.added[0].second, reportedName);
        }
        // Gives a late or second report time to arrive before the count is taken.
        t::settle(10);
        QCOMPARE(r.added.size(), reportedName.isEmpty() ? 0 : 1);
        if (!failed) QVERIFY(!toasts->isVisible());
    }

    // Closing the source question picks nothing.
    void closingTheSourceQuestionEnds() {
        testing::PluginDoubles plugins;
        plugins.install();
        // The handler would still answer a call, so a picker started by mistake shows up in the
        // counter and not as a request left hanging.
        int calls = 0;
        plugins.registry.channel(engine::channels::imagePicker)
            ->setMethodCallHandler([&](const engine::MethodCall&, engine::MethodResult res) {
                ++calls;
                res.success();
            });
        Reports r;
        Host host(_options(r, 0, 0, 5, true, false));
        QVERIFY(t::click(host.visible("photoAdd").value(0)));
        QVERIFY(t::waitUntil([&] { return host.dialogOpen(); }));
        QVERIFY(t::click(t::findByName(host.nav->top()->content(), "adaptiveClose")));
        QVERIFY(t::waitUntil([&] { return !host.dialogOpen(); }));
        // Both checks expect nothing to happen, so a late call gets some time to show itself
        // first.
        t::settle(10);
        QCOMPARE(calls, 0);
        QVERIFY(r.added.isEmpty());
    }

    // Every removal asks "photo_delete_q" first and reports only on "delete".
    void removal_data() {
        // Stored photos are tried at index 1, so a strip that reports 0 regardless would fail. In
        // the row with open the photo is removable as well, which shows that opening comes first.
        QTest::addColumn<QString>("what");  // "stored", "pending", "storedButton"
        QTest::addColumn<QString>("button"); // "confirmOk", "confirmCancel", "" (no question)
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("withOpen");
        QTest::addColumn<QString>("expected"); // "url:1", "pending:0", "open:1" or ""
        QTest::newRow("stored, delete") << "stored" << "confirmOk" << true << false << "url:1";
        QTest::newRow("stored, cancel") << "stored" << "confirmCancel" << true << false << "";
        QTest::newRow("stored not removable: nothing") << "stored" << "" << false << false << "";
        QTest::newRow("stored with open: opens, asks nothing") << "stored" << "" << true << true << "open:1";
        QTest::newRow("pending, delete") << "pending" << "confirmOk" << true << false << "pending:0";
        QTest::newRow("pending, cancel") << "pending" << "confirmCancel" << true << false << "";
        QTest::newRow("remove button, delete") << "storedButton" << "confirmOk" << true << false << "url:1";
    }
    void removal() {
        QFETCH(QString, what);
        QFETCH(QString, button);
        QFETCH(bool, removable);
        QFETCH(bool, withOpen);
        QFETCH(QString, expected);
        Reports r;
        // The large layout is used just for the remove button, which the small one does not have;
        // there a tap on the tile itself asks the question.
        Host host(_options(r, 2, 1, 5, removable, what == "storedButton", true, withOpen));
        // Buttons are sorted from the left and stored photos come first, so the second button
        // belongs to the second stored photo. value() gives null when the tile is missing, which
        // the next check catches.
        QWidget* target = what == "pending" ? host.visible("photoPending").value(0)
                          : what == "stored" ? host.visible("photoTile").value(1)
                                             : host.visible("photoRemove").value(1);
        QVERIFY(target);
        QVERIFY(t::click(target));
        // Without an expected question there is nothing to wait for, so the strip gets a moment to
        // open one wrongly.
        if (button.isEmpty()) {
            t::settle(10);
            QVERIFY(!host.dialogOpen());
        } else {
            QVERIFY(t::waitUntil([&] { return host.dialogOpen(); }));
            QVERIFY(t::findByText(host.nav->top()->content(), kestrova::tr("photo_delete_q")));
            QVERIFY(t::findByText(host.nav->top()->content(), kestrova::tr("cancel")));
            QVERIFY(t::findByText(host.nav->top()->content(), kestrova::tr("delete")));
            QVERIFY(host.answer(qPrintable(button)));
        }
        t::settle();
        // The three lists are joined into one text, so an additional report fails the comparison
        // too: a tap that opened and also removed would give "url:1 open:1".
        QStringList got;
        for (int i : r.removedUrls) got << QString("url:%1").arg(i);
        for (int j : r.removedPending) got << QString("pending:%1").arg(j);
        for (int i : r.opened) got << QString("open:%1").arg(i);
        QCOMPARE(got.join(' '), expected);
    }

    // Dismissing the question (Escape) answers no.
    void dismissingTheQuestionKeepsThePhoto() {
        Reports r;
        Host host(_options(r, 1, 0, 1, true, false));
        QVERIFY(t::click(host.visible("photoTile").value(0)));
        QVERIFY(t::waitUntil([&] { return host.dialogOpen(); }));
        // The key goes to the dialog's content, and the wait that follows shows that it closed the
        // question; an empty list then means "no" and not an unanswered question.
        t::key(host.nav->top()->content(), Qt::Key_Escape);
        QVERIFY(t::waitUntil([&] { return !host.dialogOpen(); }));
        t::settle();
        QVERIFY(r.removedUrls.isEmpty());
    }
};

// Creates the application object that widgets need before any test runs.
QTEST_MAIN(TestPhotoStrip)
#include "tst_photostrip.moc"
