// The data page driven against the development server: the byte counts, what the storage card
// shows for each answer, and the exports: one at a time with the other buttons disabled, the
// file's bytes those of the service, written owner-only and whole, handed to the share sheet as
// its one item; a refused or lost download, a failed write and a failed share each say so and
// give the buttons back.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Tr.h"
#include "settings/data/DataTab.h"
#include "shell/kit/Cards.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Exports end up in the temporary folder, so init() points TMPDIR at a fresh one for each test,
// and the tests judge an export by listing that folder, reading the file and looking at the share
// calls the plugin doubles recorded. Server answers and obstacles in the folder are prepared
// before the click that meets them. After the click a test waits for a toast or for exporting() to
// become empty, and only then checks files and buttons. cleanup() undoes this, starting with the
// window.
class TestDataTab : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    // Stands in for the platform side: it records share calls in "shared", and its registry lets a
    // test put another handler on a channel.
    std::unique_ptr<PluginDoubles> _plugins;
    std::unique_ptr<QTemporaryDir> _tmp;
    // The environment belongs to the whole process, so the former value is kept here from init()
    // to cleanup().
    QByteArray _savedTmp;
    ScreenWindow _w;
    DataTab* _tab = nullptr;

    // Leaves the organisation with this one storage row, or with none if the value is not an
    // object. It has to run before _open(), as the card asks for its figures when the tab opens.
    void _storage(const QJsonValue& row) {
        _f->server().withData([&](dev::DevServer& s) {
            QJsonArray& rows = s.collection("org1", "storage");
            rows = QJsonArray();
            if (row.isObject()) rows.append(row);
            return true;
        });
    }
    // Pass false when no usable storage answer will come; the wait would otherwise run out and
    // fail the test.
    void _open(bool waitForStorage = true) {
        _tab = static_cast<DataTab*>(_w.open(1200, [] { return new DataTab; }));
        if (waitForStorage) QVERIFY(t::waitUntil([&] { return _tab->storage().has_value(); }));
        t::settle();
    }
    ui::Button* _button(const QString& kind) { return t::findByName<ui::Button>(_tab, "dataDownload_" + kind); }
    // An absent row and a hidden one both give an empty text, so "" in the table of storageCard()
    // means that the user sees no such row.
    QString _value(const char* row) {
        auto* r = t::findByName<InfoRow>(_tab, row);
        return r && r->isVisible() ? r->valueWidget()->text() : QString();
    }
    // Unlike _value(), this does not look at visibility: the text is empty only if the label is
    // absent or blank.
    QString _text(const char* name) {
        auto* l = t::findByName<ui::Label>(_tab, name);
        return l ? l->text() : QString();
    }
    // The bytes an export is compared with, from the resources built into the program. A resource
    // that cannot be opened gives an empty array, so the caller also checks that it is not empty.
    static QByteArray _demo(const QString& kind) {
        QFile f(":/devserver/static/exports/" + kind + ".xlsx");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool _idle() { return !_tab->exporting().has_value(); }
    // Hidden entries and folders are listed too, so that a partial download left under a dotted
    // name would show.
    QStringList _tmpFiles() { return QDir(_tmp->path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot); }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        _f->signIn("org1");
        setLanguage(QStringLiteral("en"));
        // The platform's temporary folder, of this test alone.
        _tmp = std::make_unique<QTemporaryDir>();
        // Read before it is overwritten. The folder above is created first as well, since
        // QTemporaryDir places itself by the TMPDIR then in force.
        _savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", _tmp->path().toUtf8());
    }
    // The window goes before the folder, so that no tab is left to write into it, and TMPDIR is
    // put back before the folder it names is deleted.
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        qputenv("TMPDIR", _savedTmp);
        _tmp.reset();
        _plugins.reset();
        _f.reset();
    }

    // Units change at powers of 1024. Bytes have no decimals, KB and MB one, GB two: 1610612736 /
    // 1073741824 = 1.5, drawn as "1.50 GB".
    void bytes_data() {
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0 B";
        QTest::newRow("1023") << 1023.0 << "1023 B";
        // Rounding would give "1024 B", a figure that belongs to the next unit.
        QTest::newRow("a fraction is cut") << 1023.9 << "1023 B";
        QTest::newRow("1024") << 1024.0 << "1.0 KB";
        QTest::newRow("1536") << 1536.0 << "1.5 KB";
        QTest::newRow("1048576") << 1048576.0 << "1.0 MB";
        QTest::newRow("536870912") << 536870912.0 << "512.0 MB";
        QTest::newRow("1073741824") << 1073741824.0 << "1.00 GB";
        QTest::newRow("1610612736") << 1610612736.0 << "1.50 GB";
    }
    void bytes() {
        QFETCH(double, n);
        QFETCH(QString, text);
        QCOMPARE(DataTab::_bytes(n), text);
    }

    void storageCard_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("shown"); // used, "of", product images, shop images, products
        QTest::addColumn<bool>("bar");
        // 536870912 is half of 1073741824. With a limit above zero, both the "of" text and the bar
        // appear.
        QTest::newRow("half full")
            << QJsonObject{{"usedBytes", 536870912},
                           {"limitBytes", 1073741824},
                           {"breakdown", QJsonObject{{"productImagesBytes", 1536}, {"orgImagesBytes", 1024}}},
                           {"productCount", 48}}
            << QStringList{"512.0 MB", "of 1.00 GB", "1.5 KB", "1.0 KB", "48"} << true;
        // Absent sizes read as 0 B, but an absent count hides its row, and without a limit there
        // is neither "of" text nor bar.
        QTest::newRow("no limit, no breakdown, no count")
            << QJsonObject{{"usedBytes", 2048}} << QStringList{"2.0 KB", "", "0 B", "0 B", ""} << false;
        // A limit of 0 counts as no limit, so no share of it is ever drawn. A count of 0 is a real
        // answer and is shown, unlike the null count in the next row.
        QTest::newRow("nulls and a count of 0")
            << QJsonObject{{"usedBytes", QJsonValue::Null},
                           {"limitBytes", 0},
                           {"breakdown", QJsonObject{{"productImagesBytes", QJsonValue::Null}}},
                           {"productCount", 0}}
            << QStringList{"0 B", "", "0 B", "0 B", "0"} << false;
        QTest::newRow("a null count")
            << QJsonObject{{"usedBytes", 10}, {"limitBytes", QJsonValue::Null}, {"productCount", QJsonValue::Null}}
            << QStringList{"10 B", "", "0 B", "0 B", ""} << false;
    }
    void storageCard() {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, shown);
        QFETCH(bool, bar);
        _storage(answer);
        _open();
        QCOMPARE(_text("dataUsed"), shown.at(0));
        QCOMPARE(_text("dataLimit"), shown.at(1));
        QCOMPARE(_value("dataProductImages"), shown.at(2));
        QCOMPARE(_value("dataOrgImages"), shown.at(3));
        QCOMPARE(_value("dataProductCount"), shown.at(4));
        QWidget* usage = t::findByName(_tab, "dataUsageBar");
        // The bar must not exist at all without a limit; a hidden one would fail here.
        QCOMPARE(usage != nullptr, bar);
        QVERIFY(!t::findByName(_tab, "dataStorageLoading"));
    }

    // A failed or malformed answer leaves the card waiting, and nothing is said.
    void storageThatNeverComes() {
        // The status is 200, so it is the shape that is wrong: an array where the card expects an
        // object.
        _f->server().script("GET", "/organizations/me/storage", answer(200, QJsonArray{1}, 1));
        _open(false);
        QVERIFY(t::waitUntil([&] { return _f->server().log("GET", "/organizations/me/storage").size() == 1; }));
        // The log shows only that the request arrived. The checks below are that nothing happened,
        // so they must wait until the reply has been dealt with too.
        QVERIFY(AppFixture::settle([] { return Api::inFlightForTests() == 0; }));
        t::settle();
        QVERIFY(!_tab->storage());
        QVERIFY(t::findByName(_tab, "dataStorageLoading")->isVisible());
        QVERIFY(toastText(_tab).isEmpty());
    }

    // An export: the other buttons disabled meanwhile (pressing them does nothing), then a file of
    // the service's bytes, owner-only, shared as the only item, and the buttons back.
    void exportWritesAndShares() {
        _open();
        // An earlier file of that name, readable by all, is replaced and does not lend its rights.
        const QString path = DataTab::exportPath("products");
        QCOMPARE(path, _tmp->path() + "/products.xlsx");
        {
            // The block closes the file, so the old bytes are on disk before its rights are
            // changed and the export replaces it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old bytes, longer than nothing");
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        // Held back so that the state during an export lasts long enough to be looked at.
        _f->server().script("GET", "/export/products.xlsx", delay(700));
        QVERIFY(t::click(_button("products")));
        QVERIFY(t::waitUntil([&] { return _tab->exporting() == QString("products"); }));
        t::settle();
        QVERIFY(!_button("products")->isVisible());
        QVERIFY(t::findByName(_tab, "dataExporting_products")->isVisible());
        for (const QString& kind : {QStringLiteral("customers"), QStringLiteral("sales")}) {
            QVERIFY(_button(kind)->isVisible());
            QVERIFY(!_button(kind)->isEnabled());
            // click() reports false for a disabled button; the request counts further down confirm
            // that nothing was sent.
            QVERIFY(!t::click(_button(kind)));
        }
        QVERIFY(t::waitUntil([&] { return _idle(); }));
        t::settle();
        QCOMPARE(_f->server().log("GET", "/export/customers.xlsx").size(), 0);
        QCOMPARE(_f->server().log("GET", "/export/sales.xlsx").size(), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), _demo("products"));
        QVERIFY(!_demo("products").isEmpty());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask keeps the permission bits alone. The old file was set to 0644, so 0600 shows
        // that its rights were not carried over.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // The spreadsheet is the sole entry, so no partial file was left beside it.
        QCOMPARE(_tmpFiles(), QStringList{"products.xlsx"});
        QCOMPARE(_plugins->shared.size(), 1);
        QCOMPARE(_plugins->shared.first().value("method").toString(), "shareFiles");
        QCOMPARE(_plugins->shared.first().value("paths").toStringList(), QStringList{path});
        for (const QString& kind : DataTab::kinds())
            QVERIFY(_button(kind)->isEnabled() && _button(kind)->isVisible());
        QVERIFY(toastText(_tab).isEmpty());
        // The next kind runs as well.
        QVERIFY(t::click(_button("sales")));
        // The share call may be recorded before the tab is idle again, so both are awaited.
        QVERIFY(t::waitUntil([&] { return _plugins->shared.size() == 2 && _idle(); }));
        QCOMPARE(QFile(DataTab::exportPath("sales")).size(), _demo("sales").size());
    }

    // A download refused or lost: its toast, no file, no share, the buttons back.
    void failedDownloads_data() {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("shown");
        // The toast gives the status and not the "The export broke" of the reply's body.
        QTest::newRow("500") << false << "HTTP 500";
        QTest::newRow("no network") << true << "need_online";
    }
    void failedDownloads() {
        QFETCH(bool, lost);
        QFETCH(QString, shown);
        // QtTest builds the table before init() sets the language, so the table holds the key and
        // it is translated here.
        if (shown == "need_online") shown = kestrova::tr(shown); // in the suite's language
        _open();
        if (lost)
            _f->server().script("GET", "/export/customers.xlsx", drop());
        else
            _f->server().script("GET", "/export/customers.xlsx",
                                answer(500, QJsonObject{{"message", "The export broke"}, {"statusCode", 500}}));
        QVERIFY(t::click(_button("customers")));
        QVERIFY(t::waitUntil([&] { return toastIsError(_tab); }));
        QCOMPARE(toastText(_tab), shown);
        // Waited for separately, so that the test does not depend on whether the toast or the
        // buttons come first.
        QVERIFY(t::waitUntil([&] { return _idle(); }));
        QCOMPARE(_tmpFiles(), QStringList());
        QVERIFY(_plugins->shared.isEmpty());
        QVERIFY(_button("customers")->isEnabled() && _button("sales")->isEnabled());
    }

    // The file cannot be put in place (a folder holds its name): the toast says so, no part of the
    // download is left, nothing is shared and the buttons come back.
    void failedWriteLeavesNothing() {
        _open();
        // The inner folder keeps "sales.xlsx" from being empty, so it can neither be replaced by a
        // file nor removed as an empty folder.
        QVERIFY(QDir(_tmp->path()).mkpath("sales.xlsx/inside"));
        QVERIFY(t::click(_button("sales")));
        QVERIFY(t::waitUntil([&] { return toastIsError(_tab); }));
        QCOMPARE(toastText(_tab), kestrova::tr("export_file_failed"));
        QVERIFY(t::waitUntil([&] { return _idle(); }));
        // The one entry is the obstructing folder itself, since _tmpFiles() lists folders too.
        QCOMPARE(_tmpFiles(), QStringList{"sales.xlsx"});
        QVERIFY(QFileInfo(_tmp->path() + "/sales.xlsx").isDir());
        QVERIFY(_plugins->shared.isEmpty());
        QVERIFY(_button("sales")->isEnabled());
    }

    // A link left under the spreadsheet's name in the shared temporary folder is not followed:
    // what it points to stays as it was.
    void aLinkInThePlaceOfTheFileIsNotFollowed() {
        // QTemporaryDir follows TMPDIR, so this folder lies inside _tmp and _tmpFiles() would list
        // it; the check for stray files looks into this folder instead.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("keep.txt");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
        }
        // The link sits at the export's path and points to the target, so a plain open for writing
        // there would overwrite "keep.txt".
        QVERIFY(QFile::link(target, DataTab::exportPath("customers")));
        _open();
        QVERIFY(t::click(_button("customers")));
        QVERIFY(t::waitUntil([&] { return toastIsError(_tab); }));
        // The export gives up with the message of a failed write; it does not go on under another
        // name, and nothing is shared.
        QCOMPARE(toastText(_tab), kestrova::tr("export_file_failed"));
        QVERIFY(t::waitUntil([&] { return _idle(); }));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mine"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"keep.txt"});
        QVERIFY(_plugins->shared.isEmpty());
    }

    void failedShareGivesTheButtonsBack() {
        // Takes the place of the recording handler for this test alone, as init() builds new
        // doubles each time. The download and the write succeed, so the failure comes from the
        // share step.
        _plugins->registry.channel(engine::channels::share)
            ->setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult r) {
                r.error("save_failed", "Could not save the copy");
            });
        _open();
        QVERIFY(t::click(_button("products")));
        QVERIFY(t::waitUntil([&] { return toastIsError(_tab); }));
        // The toast is the tab's own text; neither the code nor the message of the channel's error
        // is shown.
        QCOMPARE(toastText(_tab), kestrova::tr("export_share_failed"));
        QVERIFY(t::waitUntil([&] { return _idle(); }));
        QVERIFY(_button("products")->isEnabled());
    }
};

} // namespace kestrova::testing

// Widgets need a QApplication, which this macro creates when Qt Widgets is linked. The class is in
// a namespace, so its name is given in full.
QTEST_MAIN(kestrova::testing::TestDataTab)
#include "tst_datatab.moc"
