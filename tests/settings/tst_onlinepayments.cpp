// The online payments page driven against the development server: the fields filled from the
// service's (fake) keys, hidden behind dots and shown on request, nothing to copy or cut while
// hidden, what a save sends as parsed JSON, a save without network that fails and leaves nothing
// queued, and that no road of the client keeps the keys: not the cache (nor a copy an older build
// left), the queue, the preferences, the log, the warm-up or the session.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Disk.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "routes/SettingsDataRoutes.h"
#include "settings/online/OnlinePayments.h"
#include "shell/kit/Settings.h"
#include "ui/Labels.h"
#include "ui/controls/Toggles.h"

#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

namespace {

const QString _clickKey = QStringLiteral("ck_live_7Hq2ZsecretXYZ");
const QString _paymeKey = QStringLiteral("pm_live_Q9w8Esecret123");
const QStringList _fieldNames{"onlineClickMerchant", "onlineClickService", "onlineClickSecret",
                              "onlinePaymeMerchant", "onlinePaymeSecret"};

QStringList& _logged() {
    static QStringList lines;
    return lines;
}

void _capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    _logged() << message;
}

} // namespace

class TestOnlinePayments : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<PluginDoubles> _plugins;
    ScreenWindow _w;
    OnlinePaymentsTab* _tab = nullptr;

    void _settings(const QJsonValue& click, const QJsonValue& payme) {
        _f->server().withData([&](dev::DevServer& s) {
            s.collection("org1", "payment_settings") = QJsonArray{QJsonObject{{"id", "settings"}, {"click", click}, {"payme", payme}}};
            return true;
        });
    }
    void _fakeSecrets() {
        _settings(QJsonObject{{"merchantId", "24117"}, {"serviceId", 31508}, {"secretKey", _clickKey}},
                  QJsonObject{{"merchantId", "5f1c"}, {"secretKey", _paymeKey}});
    }
    void _open() {
        _tab = static_cast<OnlinePaymentsTab*>(_w.open(760, [] { return new OnlinePaymentsTab; }));
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    ui::TextField* _field(const QString& name) { return t::findByName<ui::TextField>(_tab, name); }
    QStringList _texts() {
        QStringList out;
        for (const QString& n : _fieldNames)
            out << _field(n)->text();
        return out;
    }
    void _showKeys(bool on) {
        auto* row = t::findByName<SwitchRow>(_tab, "onlineShowKeys");
        QVERIFY(row);
        if (row->value() != on) QVERIFY(t::click(row->toggle()));
        QCOMPARE(_tab->keysShown(), on);
    }
    bool _save() {
        const bool clicked = t::click(t::findByName(_tab, "onlineSave"));
        return clicked && t::waitUntil([&] { return !_tab->isSaving() && !toastText(_tab).isEmpty(); });
    }
    qsizetype _patches() { return _f->server().log("PATCH", "/organizations/me/payment-settings").size(); }

    // Every file under the data folder, and every preference, that holds one of the fake keys.
    QStringList _keptSecrets() {
        QStringList found;
        QDirIterator it(_f->app().dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = file.readAll();
            if (bytes.contains(_clickKey.toUtf8()) || bytes.contains(_paymeKey.toUtf8())) found << file.fileName();
        }
        for (auto p = _plugins->preferences.cbegin(); p != _plugins->preferences.cend(); ++p) {
            const QString text = p.key() + p.value().toString();
            if (text.contains(_clickKey) || text.contains(_paymeKey)) found << "preference " + p.key();
        }
        return found;
    }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        _f->signIn("org1");
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _plugins.reset();
        _f.reset();
    }

    void bodies_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QJsonObject>("sent");
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("nothing") << QStringList{"", "", "", "", ""} << QJsonObject{{"click", null}, {"payme", null}};
        QTest::newRow("only Click's service id")
            << QStringList{"", " 31508 ", "", "", ""}
            << QJsonObject{{"click", QJsonObject{{"merchantId", ""}, {"serviceId", "31508"}, {"secretKey", ""}}},
                           {"payme", null}};
        QTest::newRow("a merchant id with blanks")
            << QStringList{" 123 ", "", "", "", ""}
            << QJsonObject{{"click", QJsonObject{{"merchantId", "123"}, {"serviceId", ""}, {"secretKey", ""}}},
                           {"payme", null}};
        QTest::newRow("spaces count as typed")
            << QStringList{"", "", "", "   ", ""}
            << QJsonObject{{"click", null}, {"payme", QJsonObject{{"merchantId", ""}, {"secretKey", ""}}}};
        QTest::newRow("both") << QStringList{"1", "2", "k1", "3", "k2"}
                              << QJsonObject{{"click", QJsonObject{{"merchantId", "1"}, {"serviceId", "2"}, {"secretKey", "k1"}}},
                                             {"payme", QJsonObject{{"merchantId", "3"}, {"secretKey", "k2"}}}};
    }
    void bodies() {
        QFETCH(QStringList, typed);
        QFETCH(QJsonObject, sent);
        QCOMPARE(OnlinePaymentsTab::body(typed.at(0), typed.at(1), typed.at(2), typed.at(3), typed.at(4)), sent);
    }

    // The keys fill the fields hidden behind dots; "show keys" shows both in plain and hides them
    // again; the other fields never hide.
    void keysHiddenShownAndHiddenAgain() {
        _fakeSecrets();
        _open();
        QVERIFY(!_tab->loadError());
        QCOMPARE(_texts(), (QStringList{"24117", "31508", _clickKey, "5f1c", _paymeKey}));
        const auto dots = [](const QString& s) { return QString(s.size(), QChar(0x2022)); };
        QCOMPARE(_field("onlineClickSecret")->lineEdit()->displayText(), dots(_clickKey));
        QCOMPARE(_field("onlinePaymeSecret")->lineEdit()->displayText(), dots(_paymeKey));
        QCOMPARE(_field("onlineClickMerchant")->lineEdit()->displayText(), "24117");
        _showKeys(true);
        QCOMPARE(_field("onlineClickSecret")->lineEdit()->displayText(), _clickKey);
        QCOMPARE(_field("onlinePaymeSecret")->lineEdit()->displayText(), _paymeKey);
        _showKeys(false);
        QCOMPARE(_field("onlineClickSecret")->lineEdit()->displayText(), dots(_clickKey));
        QCOMPARE(_field("onlinePaymeSecret")->lineEdit()->displayText(), dots(_paymeKey));
        // No secret in an accessible name or a tooltip.
        for (QWidget* w : _tab->findChildren<QWidget*>()) {
            QVERIFY(!w->accessibleName().contains(_clickKey));
            QVERIFY(!w->toolTip().contains(_clickKey));
        }
        // Nothing of the answer reached the session's shop record.
        QVERIFY(!Session::instance().org().contains("click"));
    }

    // While hidden, copying and cutting a secret do nothing: the clipboard keeps what it held and
    // the field keeps its text. Shown, the key copies as any text does.
    void hiddenKeysGiveNothingToCopy() {
        _fakeSecrets();
        _open();
        QClipboard* clipboard = QGuiApplication::clipboard();
        for (const QString& name : {QStringLiteral("onlineClickSecret"), QStringLiteral("onlinePaymeSecret")}) {
            QLineEdit* line = _field(name)->lineEdit();
            const QString kept = line->text();
            clipboard->setText("before");
            line->setFocus();
            line->selectAll();
            QTest::keySequence(line, QKeySequence::Copy);
            QTest::keySequence(line, QKeySequence::Cut);
            t::settle();
            QCOMPARE(clipboard->text(), "before");
            QCOMPARE(line->text(), kept);
        }
        _showKeys(true);
        QLineEdit* line = _field("onlineClickSecret")->lineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keySequence(line, QKeySequence::Copy);
        QCOMPARE(clipboard->text(), _clickKey);
        clipboard->clear();
    }

    void emptySettingsAndOneProvider() {
        _settings(QJsonValue::Null, QJsonValue::Null);
        _open();
        QCOMPARE(_texts(), (QStringList{"", "", "", "", ""}));
        QVERIFY(_save());
        QCOMPARE(_f->server().log("PATCH", "/organizations/me/payment-settings").last().object(),
                 (QJsonObject{{"click", QJsonValue::Null}, {"payme", QJsonValue::Null}}));
        retype(_field("onlinePaymeMerchant"), " m-77 ");
        retype(_field("onlinePaymeSecret"), "pk-1");
        QVERIFY(_save());
        QCOMPARE(toastText(_tab), kestrova::tr("saved"));
        QCOMPARE(_f->server().log("PATCH", "/organizations/me/payment-settings").last().object(),
                 (QJsonObject{{"click", QJsonValue::Null}, {"payme", QJsonObject{{"merchantId", "m-77"}, {"secretKey", "pk-1"}}}}));
        QCOMPARE(_field("onlinePaymeMerchant")->text(), " m-77 "); // the form keeps what was typed
        const QJsonObject stored = await(Api::instance().get(OnlinePaymentsTab::path(), {}, false)).toObject();
        QCOMPARE(stored.value("payme").toObject().value("secretKey"), QJsonValue("pk-1"));
        // The shop record never carries them.
        const QJsonObject org = await(Api::instance().get("/organizations/me", {}, false)).toObject();
        QVERIFY(!org.contains("payme") && !org.contains("click"));
    }

    // While a save runs its button is disabled with a spinner; a refusal keeps the form and says
    // why in a red toast, without the keys it holds.
    void savingAndRefusals() {
        _fakeSecrets();
        _open();
        _f->server().script("PATCH", "/organizations/me/payment-settings", delay(600));
        QVERIFY(t::click(t::findByName(_tab, "onlineSave")));
        QCOMPARE(Api::inFlightForTests(), 1); // on its way as soon as pressed
        QVERIFY(t::waitUntil([&] { return _tab->isSaving(); }));
        QVERIFY(!t::findByName(_tab, "onlineSave")->isEnabled());
        QVERIFY(!t::click(t::findByName(_tab, "onlineSave")));
        QVERIFY(t::waitUntil([&] { return !_tab->isSaving(); }));
        QCOMPARE(_patches(), 1);
        _f->server().script("PATCH", "/organizations/me/payment-settings",
                            answer(422, QJsonObject{{"message", "Unknown key " + _clickKey}, {"statusCode", 422}}, 1));
        QVERIFY(_save());
        QVERIFY(toastIsError(_tab));
        QVERIFY(toastText(_tab).startsWith("Unknown key "));
        QVERIFY(!toastText(_tab).contains(_clickKey));
        QCOMPARE(_field("onlineClickSecret")->text(), _clickKey);
    }

    // A read that fails shows only its error; one that is not a record counts as no answer.
    void failedReads_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << 403 << QJsonValue(QJsonObject{{"message", "Forbidden"}}) << "Forbidden";
        QTest::newRow("a list") << 200 << QJsonValue(QJsonArray{1, 2}) << "need_online";
    }
    void failedReads() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, shown);
        if (shown == "need_online") shown = kestrova::tr(shown); // in the suite's language
        _f->server().script("GET", "/organizations/me/payment-settings", answer(status, body));
        _open();
        QCOMPARE(_tab->loadError(), std::optional<QString>(shown));
        auto* error = t::findByName<ui::Label>(_tab, "onlineError");
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), shown);
        QVERIFY(!t::findByName(_tab, "onlineSave"));
    }

    // Without network the save fails at once with "need_online": nothing joins the queue and
    // nothing is sent when the service is back.
    void offlineSaveFailsAndIsNeverSent() {
        _fakeSecrets();
        _open();
        const qsizetype before = _patches();
        _f->serverDown();
        QVERIFY(_save());
        QCOMPARE(toastText(_tab), kestrova::tr("need_online"));
        QVERIFY(toastIsError(_tab));
        QVERIFY(Offline::instance().queue().isEmpty());
        QVERIFY(_f->serverUp());
        await(Offline::instance().flush());
        await(Store::instance().flush());
        t::settle();
        QCOMPARE(_patches(), before);
        QCOMPARE(_field("onlineClickSecret")->text(), _clickKey);
    }

    // After a load, a save, an offline save, a store sync and a warm-up with its gate reset: the
    // warm-up never asked for the keys, and no file of the data folder, preference or log line
    // holds one.
    void noRoadKeepsTheKeys() {
        _fakeSecrets();
        _logged().clear();
        const QtMessageHandler previous = qInstallMessageHandler(_capture);
        _open();
        QVERIFY(_save());
        _f->server().script("PATCH", "/organizations/me/payment-settings", drop());
        QVERIFY(_save());
        QCOMPARE(toastText(_tab), kestrova::tr("need_online"));
        _f->server().clearScripts();
        await(Store::instance().sync());
        Offline::instance().setLastWarmUp(std::nullopt);
        QVERIFY(Offline::instance().warmUpDue());
        await(Offline::instance().warmUp(true, Session::instance().locationId()));
        QVERIFY(Offline::instance().lastWarmUp().has_value());
        QVERIFY(AppFixture::settle([] { return Offline::instance().cacheWritesRunning() == 0; }));
        qInstallMessageHandler(previous);
        QCOMPARE(_f->server().log("GET", "/organizations/me/payment-settings").size(), 1); // the page's own read
        QVERIFY(Offline::instance().queue().isEmpty());
        QCOMPARE(_keptSecrets(), QStringList());
        for (const QString& line : std::as_const(_logged()))
            QVERIFY2(!line.contains(_clickKey) && !line.contains(_paymeKey), qPrintable(line));
        QVERIFY(!Session::instance().org().contains("click"));
    }

    // The form of one shop never writes its keys into the next one signed in.
    void anotherShopGetsNothing() {
        _fakeSecrets();
        _open();
        _f->signIn("org2");
        QVERIFY(AppFixture::settle([] { return Api::inFlightForTests() == 0; }));
        QVERIFY(t::click(t::findByName(_tab, "onlineSave")));
        // A save would be on its way now: the write goes out before its first wait.
        QCOMPARE(Api::inFlightForTests(), 0);
        QVERIFY(!_tab->isSaving());
        QCOMPARE(_patches(), 0);
    }

    void neverCachedNorQueued() {
        QVERIFY(!Offline::cacheable(OnlinePaymentsTab::path()));
        QVERIFY(!Offline::queueable(OnlinePaymentsTab::path()));
        QVERIFY(Offline::cacheable("/organizations/me"));
        QVERIFY(Offline::cacheable("/organizations/me/storage"));
    }

    // A copy that an older build cached is dropped when the files are read: its file goes, its
    // index line goes, and the read asks the service.
    void anOlderBuildsCopyIsDropped() {
        const QUrl url = Api::instance().url(OnlinePaymentsTab::path());
        const QUrl kept = Api::instance().url("/loyalty/program");
        const QString key = Offline::keyOf(url);
        const QString keptKey = Offline::keyOf(kept);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Disk::writeNow(key, QJsonObject{{"click", QJsonObject{{"secretKey", _clickKey}}}});
        Disk::writeNow(keptKey, QJsonObject{{"name", "Club"}});
        Disk::writeNow("api_cache_index",
                       QJsonObject{{key, QJsonArray{now, url.toString(QUrl::FullyEncoded)}},
                                   {keptKey, QJsonArray{now, kept.toString(QUrl::FullyEncoded)}}});
        Offline::resetForTests();
        await(Offline::instance().load());
        QVERIFY(!Offline::instance().cacheIndex().contains(key));
        QVERIFY(Offline::instance().cacheIndex().contains(keptKey));
        QVERIFY(!Disk::exists(key));
        QVERIFY(Disk::exists(keptKey));
        QVERIFY(!Disk::readNow("api_cache_index").toObject().contains(key));
        QCOMPARE(_keptSecrets(), QStringList());
    }

    // The development server's console tells a change with its keys redacted.
    void consoleRedactsTheKeys() {
        QStringList lines;
        dev::setPaymentSettingsConsole([&lines](const QString& line) { lines << line; });
        const QJsonObject body{{"click", QJsonObject{{"merchantId", "1"}, {"serviceId", "2"}, {"secretKey", _clickKey}}},
                               {"payme", QJsonValue::Null}};
        await(Api::instance().patch(OnlinePaymentsTab::path(), body, false));
        dev::setPaymentSettingsConsole({});
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains("\"secretKey\":\"[redacted]\""));
        QVERIFY(!lines.first().contains(_clickKey));
    }
};

} // namespace kestrova::testing

QTEST_MAIN(kestrova::testing::TestOnlinePayments)
#include "tst_onlinepayments.moc"
