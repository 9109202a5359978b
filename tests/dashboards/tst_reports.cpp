// The AI reports and chat against the development server: the period chips and the custom range,
// the report request's body, the list polled every 4 seconds through the timing hook while a report
// is written, failed and completed reports, deletion, a refused request, the chat's questions and
// clearing, and both writes queued without network.
#include "DashFixture.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Tr.h"
#include "dashboards/ChatTab.h"
#include "dashboards/ReportDetailScreen.h"
#include "dashboards/ReportsList.h"
#include "dashboards/ReportsScreen.h"
#include "shell/SectionPages.h"
#include "ui/DateRangePicker.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/SafeMarkdownView.h"
#include "ui/controls/TextField.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::testing;

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<DashFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() {
        _f.reset();
        Clock::reset();
        Api::setTimeoutCapForTests(0);
    }

    void registeredAsTheReportsTab() {
        QVERIFY(bool(sectionPage("reports")));
        std::unique_ptr<QWidget> page(sectionPage("reports")({}));
        QVERIFY(dynamic_cast<ReportsScreen*>(page.get()));
    }

    // Each chip's window goes out with the next request, in UTC with ".000Z".
    void chipsSetTheRequestsWindow_data() {
        QTest::addColumn<QString>("chip");
        QTest::newRow("7 days") << "7d";
        QTest::newRow("30 days, the start") << "";
        QTest::newRow("90 days") << "90d";
        QTest::newRow("a year") << "1y";
    }
    void chipsSetTheRequestsWindow() {
        QFETCH(QString, chip);
        Clock::setForTests(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        ReportsScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return !s->list()->loading(); }));
        if (!chip.isEmpty()) QVERIFY(_f->press("reportsChip_" + chip));
        const QString period = chip.isEmpty() ? QStringLiteral("30d") : chip;
        QCOMPARE(s->period(), period);
        QVERIFY(_f->press("reportsMake"));
        QVERIFY(ut::waitUntil([&] { return _f->log("POST", "/analytics/ai-report").size() == 1; }));
        const QJsonObject body = _f->log("POST", "/analytics/ai-report").first().object();
        QCOMPARE(body, reportRangeBody(reportRange(period, std::nullopt, Clock::now())));
        QVERIFY(body.value("to").toString().endsWith(".000Z"));
        QCOMPARE(QDateTime::fromString(body.value("to").toString(), Qt::ISODateWithMs).toLocalTime(),
                 QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    }

    // The custom chip opens the picker over the last 366 days; confirming sets the range and its
    // label, cancelling keeps both.
    void customRange() {
        Clock::setForTests(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        ReportsScreen* s = open();
        QVERIFY(_f->press("reportsChip_custom"));
        ui::DateRangePicker* picker = nullptr;
        QVERIFY(ut::waitUntil([&] { return (picker = _picker()) != nullptr; }));
        QVERIFY(picker->selectable(QDate(2025, 12, 15)));
        QVERIFY(!picker->selectable(QDate(2025, 12, 14)));
        QVERIFY(!picker->selectable(QDate(2026, 12, 17)));
        QVERIFY(picker->tap(QDate(2026, 12, 1)));
        QVERIFY(picker->tap(QDate(2026, 12, 10)));
        picker->accept();
        QVERIFY(ut::waitUntil([&] { return s->period() == "custom"; }));
        QCOMPARE(s->customRange()->first, QDate(2026, 12, 1));
        QCOMPARE(_f->text("reportsChip_custom"), QString("01.12.2026 - 10.12.2026"));
        const ReportRange r = s->range();
        QCOMPARE(r.from, QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(r.to, QDateTime(QDate(2026, 12, 10), QTime(23, 59, 59)));

        QVERIFY(_f->press("reportsChip_7d"));
        QCOMPARE(s->period(), QString("7d"));
        QVERIFY(_f->press("reportsChip_custom"));
        QVERIFY(ut::waitUntil([&] { return (picker = _picker()) != nullptr; }));
        QVERIFY(_f->press("confirmCancel") || (ui::Route::of(picker)->close(), true));
        QVERIFY(ut::waitUntil([&] { return !_picker(); }));
        ut::settle();
        QCOMPARE(s->period(), QString("7d"));
        QCOMPARE(s->customRange()->second, QDate(2026, 12, 10));
    }

    // A request goes pending, then processing, then completed: the list is read again each time
    // the 4-second timer fires, and no more once nothing is in progress.
    void pollsWhileAReportIsWritten() {
        ReportsScreen* s = open();
        ReportsList* list = s->list();
        QVERIFY(ut::waitUntil([&] { return !list->loading(); }));
        QVERIFY(!list->pollTimer()->isActive());
        QVERIFY(ut::waitUntil([&] {
            return _f->find("reportsMessage") && _f->text("reportsMessage") == kestrova::tr("no_reports");
        }));
        QVERIFY(_f->press("reportsMake"));
        QVERIFY(ut::waitUntil([&] { return !list->busy() && !list->reports().isEmpty(); }));
        QVERIFY(isPending(list->reports().first()));
        QVERIFY(list->pollTimer()->isActive());
        QCOMPARE(list->pollTimer()->interval(), ReportsList::pollMs);
        QVERIFY(list->pollTimer()->singleShot());
        QVERIFY(ut::waitUntil(
            [&] { return ut::findByText(_f->win.get(), kestrova::tr("report_generating"), false); }));
        int rounds = 0;
        while (list->pollTimer()->isActive() && rounds < 8) {
            const int ended = list->loadsEnded();
            list->pollTimer()->fire();
            QVERIFY(ut::waitUntil([&] { return list->loadsEnded() == ended + 1; }));
            // The cached list is checked again in the background: that read moves the reports on.
            QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
            ++rounds;
        }
        QVERIFY(rounds >= 2);
        QVERIFY(!list->pollTimer()->isActive());
        QCOMPARE(list->reports().first().value("status").toString(), QString("completed"));
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        const int gets = int(_f->log("GET", "/analytics/ai-report").size());
        list->pollTimer()->fire();
        ut::settle();
        QCOMPARE(int(_f->log("GET", "/analytics/ai-report").size()), gets);

        // A completed report opens its page.
        QVERIFY(_f->press("reportRow"));
        QVERIFY(ut::waitUntil([&] { return _f->find("reportDetail"); }));
        auto* content = static_cast<ui::SafeMarkdownView*>(_f->find("reportContent"));
        QVERIFY(content->toPlainText().contains("Итоги периода"));
        QVERIFY(content->toPlainText().contains("<b>"));
    }

    // An image the report's text names is never read, from disk or network: each shows as its
    // alt text. Probe files stand where Qt's image handler would look (the absolute path, the
    // file URL's path, the web address taken as a relative path) and no open of them is seen.
    void reportImagesAreNeverLoaded() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        QVERIFY(QDir(root).mkpath("http:/probe.example"));
        for (const QString& name :
             {root + "/abs.png", root + "/url.png", root + "/http:/probe.example/web.png"}) {
            QImage pixel(4, 4, QImage::Format_ARGB32);
            pixel.fill(Qt::red);
            QVERIFY(pixel.save(name, "PNG"));
        }
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root));
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        for (const QString& d : {root, root + "/http:/probe.example"})
            QVERIFY(inotify_add_watch(watch, QFile::encodeName(d).constData(), IN_OPEN | IN_ACCESS) >= 0);

        const QString text = "Итоги\n\n![абс](" + root + "/abs.png) ![](" + root +
                             "/abs.png)\n\n![сеть](http://probe.example/web.png)\n\n![файл](file://" + root +
                             "/url.png)\n\nконец";
        _f->app->server().withData([&](dev::DevServer& d) {
            d.collection("org1", "ai_reports")
                .append(QJsonObject{
                    {"id", "r1"}, {"status", "completed"}, {"title", "Отчёт"}, {"content", text}});
        });
        ReportsScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return s->list()->reports().size() == 1; }));
        ut::settle();
        QVERIFY(_f->press("reportRow"));
        QVERIFY(ut::waitUntil([&] { return _f->find("reportDetail"); }));
        ut::settle();
        auto* content = static_cast<ui::SafeMarkdownView*>(_f->find("reportContent"));
        (void)_f->win->grab();
        (void)content->grab();
        ut::settle();

        // The probes' events, by name (the folders' own, without a name, are not the probes).
        QStringList opened;
        QByteArray seen(64 * 1024, 0);
        const ssize_t n = read(watch, seen.data(), seen.size());
        for (ssize_t at = 0; n > 0 && at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(seen.constData() + at);
            if (event->len > 0) opened << QString::fromLocal8Bit(event->name);
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
        close(watch);
        QDir::setCurrent(before);
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(", ")));
        const QString plain = content->toPlainText();
        for (const char* alt : {"Итоги", "абс", "сеть", "файл", "конец"})
            QVERIFY2(plain.contains(QString::fromUtf8(alt)), qPrintable(plain));
        QVERIFY(!plain.contains(QChar::ObjectReplacementCharacter));
        QTextDocument* doc = content->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                QVERIFY(!it.fragment().charFormat().isImageFormat());
        QVERIFY(content->height() < 400);
    }

    // A failed report shows its message, or the general text without one; it does not open.
    void failedReports_data() {
        QTest::addColumn<QJsonValue>("message");
        QTest::addColumn<QString>("preview");
        QTest::newRow("with a message") << QJsonValue("Мало данных") << "Мало данных";
        QTest::newRow("without") << QJsonValue(QJsonValue::Null) << kestrova::tr("report_failed");
    }
    void failedReports() {
        QFETCH(QJsonValue, message);
        QFETCH(QString, preview);
        _f->app->server().withData([&](dev::DevServer& d) {
            d.collection("org1", "ai_report_outcomes")
                .append(QJsonObject{{"status", "failed"}, {"errorMessage", message}});
        });
        ReportsScreen* s = open();
        ReportsList* list = s->list();
        QVERIFY(ut::waitUntil([&] { return !list->loading(); }));
        await(list->generate());
        for (int i = 0; i < 8 && list->pollTimer()->isActive(); ++i) {
            const int ended = list->loadsEnded();
            list->pollTimer()->fire();
            QVERIFY(ut::waitUntil([&] { return list->loadsEnded() == ended + 1; }));
            QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        }
        QCOMPARE(list->reports().first().value("status").toString(), QString("failed"));
        ut::settle();
        QVERIFY(ut::findByText(_f->win.get(), preview, false));
        QVERIFY(_f->press("reportRow"));
        ut::settle();
        QVERIFY(!_f->find("reportDetail"));
    }

    // A long press (or the context menu) asks first; only the confirmation deletes.
    void deletion() {
        _f->app->server().withData([](dev::DevServer& d) {
            d.collection("org1", "ai_reports")
                .append(QJsonObject{
                    {"id", "r 1"}, {"status", "completed"}, {"title", "Отчёт"}, {"content", "x"}});
        });
        ReportsScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return s->list()->reports().size() == 1; }));
        ut::settle();
        contextMenu(_f->find("reportRow"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmCancel"); }));
        QVERIFY(_f->press("confirmCancel"));
        ut::settle();
        QVERIFY(_f->log("DELETE", "/analytics/ai-report/r 1").isEmpty());
        contextMenu(_f->find("reportRow"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        QVERIFY(_f->press("confirmOk"));
        QVERIFY(ut::waitUntil([&] { return s->list()->reports().isEmpty(); }));
        // The id goes out as one percent-encoded segment.
        QCOMPARE(_f->log("DELETE", "/analytics/ai-report/r 1").size(), qsizetype(1));
    }

    // While its deletion runs the row is greyed: a second long press asks nothing and sends
    // nothing, and the list reads itself again once the service has deleted it.
    void oneDeletionWhilePressedAgain() {
        _f->app->server().withData([](dev::DevServer& d) {
            d.collection("org1", "ai_reports")
                .append(
                    QJsonObject{{"id", "r1"}, {"status", "completed"}, {"title", "Отчёт"}, {"content", "x"}});
        });
        ReportsScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return s->list()->reports().size() == 1; }));
        ut::settle();
        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        slow.delayMs = 1500;
        slow.times = 1;
        _f->app->server().script("DELETE", "/analytics/ai-report/r1", slow);
        contextMenu(_f->find("reportRow"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        QVERIFY(_f->press("confirmOk"));
        QVERIFY(ut::waitUntil([&] { return _f->log("DELETE", "/analytics/ai-report/r1").size() == 1; }));
        QVERIFY(ut::waitUntil([&] { return !_f->find("confirmOk"); }));
        QVERIFY(!_f->find("reportRow")->isEnabled());
        contextMenu(_f->find("reportRow"));
        QVERIFY(ut::waitUntil([&] { return s->list()->reports().isEmpty(); }));
        QCOMPARE(_f->log("DELETE", "/analytics/ai-report/r1").size(), qsizetype(1));
    }

    // A refused request: an error toast, and the button usable again.
    void refusedRequest() {
        ReportsScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return !s->list()->loading(); }));
        _f->app->server().script("POST", "/analytics/ai-report",
                                 _f->answer(422, QJsonObject{{"message", "ИИ недоступен"}}));
        QVERIFY(_f->press("reportsMake"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == "ИИ недоступен"; }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(ut::waitUntil([&] { return !s->list()->busy(); }));
        QVERIFY(ut::waitUntil([&] { return s->list()->makeButton()->isEnabled(); }));
        QVERIFY(s->list()->reports().isEmpty());
    }

    void serverRefusals() {
        const auto refused = [](QCoro::Task<QJsonValue> t) {
            try {
                await(std::move(t));
            } catch (const ApiException& e) {
                return e.status();
            }
            return 0;
        };
        QCOMPARE(refused(Api::instance().post(
                     "/analytics/ai-report",
                     {{"from", "2026-12-10T00:00:00.000Z"}, {"to", "2026-12-01T00:00:00.000Z"}}, false)),
                 422);
        QCOMPARE(
            refused(Api::instance().post(
                "/analytics/ai-chat",
                {{"message", "  "}, {"from", "2026-12-01T00:00:00.000Z"}, {"to", "2026-12-02T00:00:00.000Z"}},
                false)),
            422);
        QCOMPARE(refused(Api::instance().deleteResource("/analytics/ai-report/nope", false)), 404);
        const QJsonObject body = _f->log("POST", "/analytics/ai-report").first().object();
        QVERIFY(body.contains("from"));
    }

    // A question: trimmed, shown at once, one request while it runs; the answer comes with the
    // conversation; spaces send nothing; clearing asks nothing.
    void chat() {
        ReportsScreen* s = open();
        QVERIFY(_f->press("reportsTabChat"));
        ChatTab* chat = s->chat();
        QVERIFY(chat);
        QVERIFY(ut::waitUntil([&] { return !chat->loading(); }));
        QVERIFY(ut::waitUntil([&] {
            return _f->find("chatMessage") && _f->text("chatMessage") == kestrova::tr("chat_empty");
        }));
        QVERIFY(!_f->find("chatClear"));

        chat->input()->setText("   ");
        QVERIFY(_f->press("chatSend"));
        ut::settle();
        QVERIFY(_f->log("POST", "/analytics/ai-chat").isEmpty());

        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        slow.delayMs = 300;
        slow.times = 1;
        _f->app->server().script("POST", "/analytics/ai-chat", slow);
        chat->input()->setText("  Что продаётся лучше?  ");
        QVERIFY(_f->press("chatSend"));
        QVERIFY(chat->sending());
        QVERIFY(chat->input()->text().isEmpty());
        QCOMPARE(chat->messages().size(), 1);
        QVERIFY(ut::findByText(_f->win.get(), "Что продаётся лучше?"));
        QVERIFY(_f->find("chatSending"));
        chat->input()->setText("Ещё");
        spawn(chat->send());
        QVERIFY(ut::waitUntil([&] { return !chat->sending(); }));
        QCOMPARE(_f->log("POST", "/analytics/ai-chat").size(), qsizetype(1));
        const QJsonObject body = _f->log("POST", "/analytics/ai-chat").first().object();
        QCOMPARE(body.value("message").toString(), QString("Что продаётся лучше?"));
        QCOMPARE(body.value("to"), reportRangeBody(s->range()).value("to"));
        QCOMPARE(chat->messages().size(), 2);
        QCOMPARE(chat->messages().last().value("role").toString(), QString("assistant"));
        QVERIFY(ut::waitUntil([&] { return _f->find("chatAnswerText"); }));

        QVERIFY(_f->press("chatClear"));
        QVERIFY(ut::waitUntil([&] { return chat->messages().isEmpty() && _f->find("chatMessage"); }));
        QCOMPARE(_f->log("DELETE", "/analytics/ai-chat").size(), qsizetype(1));
        // Enter sends from the field.
        chat->input()->setText("Итог?");
        chat->input()->textEdit()->setFocus();
        ut::key(chat->input()->textEdit(), Qt::Key_Return);
        QVERIFY(ut::waitUntil([&] { return _f->log("POST", "/analytics/ai-chat").size() == 2; }));
    }

    // Without network the report request and the question wait in the queue; the queued report
    // is not "in progress", so nothing polls.
    void offlineWritesQueue() {
        ReportsScreen* s = open();
        QVERIFY(ut::waitUntil([&] { return !s->list()->loading(); }));
        QVERIFY(_f->press("reportsTabChat"));
        QVERIFY(ut::waitUntil([&] { return !s->chat()->loading(); }));
        QVERIFY(_f->press("reportsTabReports"));
        Api::setTimeoutCapForTests(300);
        _f->app->server().script("POST", "/analytics/ai-report", _f->drop());
        _f->app->server().script("POST", "/analytics/ai-chat", _f->drop());
        _f->app->server().script("GET", "/analytics/ai-report", _f->drop());
        _f->app->server().script("GET", "/analytics/ai-chat", _f->drop());
        await(s->list()->generate());
        QCOMPARE(Offline::instance().queue().size(), qsizetype(1));
        QVERIFY(!_f->toasts()->isShowing() || !_f->toasts()->isError());
        QVERIFY(!s->list()->pollTimer()->isActive());
        const int answersBefore = int(s->chat()->messages().size());
        s->chat()->input()->setText("Офлайн?");
        await(s->chat()->send());
        QCOMPARE(Offline::instance().queue().size(), qsizetype(2));
        QVERIFY(!s->chat()->sending());
        // The question shows last, as waiting, with no answer under it (not the cached last one).
        const QList<QJsonObject>& shown = s->chat()->messages();
        QVERIFY(shown.size() >= answersBefore);
        QCOMPARE(shown.last().value("role").toString(), QString("user"));
        QCOMPARE(shown.last().value("content").toString(), QString("Офлайн?"));
        QVERIFY(shown.last().value("_queued").toBool());
        ut::settle();
        QVERIFY(s->chat()->findChild<QWidget*>("chatQueued"));
        QList<QWidget*> bubbles;
        for (QWidget* w : s->chat()->findChildren<QWidget*>())
            if ((w->objectName() == "chatQuestion" || w->objectName() == "chatAnswer") && !ui::isDiscarded(w))
                bubbles << w;
        QVERIFY(!bubbles.isEmpty());
        QWidget* lowest = bubbles.first();
        for (QWidget* b : bubbles)
            if (b->y() > lowest->y()) lowest = b;
        QCOMPARE(lowest->objectName(), QString("chatQuestion"));
    }

    // The list polls only while it is on screen: the chat tab stops it, coming back resumes it.
    // A press held on a row keeps the row while a read lands; its release lets the list change.
    void pollWhileShownAndNotUnderAPress() {
        ReportsScreen* s = open();
        ReportsList* list = s->list();
        QVERIFY(ut::waitUntil([&] { return !list->loading(); }));
        QVERIFY(_f->press("reportsMake"));
        QVERIFY(ut::waitUntil([&] { return !list->busy() && !list->reports().isEmpty(); }));
        QVERIFY(list->pollTimer()->isActive());
        QVERIFY(_f->press("reportsTabChat"));
        QVERIFY(ut::waitUntil([&] { return !list->isVisible(); }));
        QVERIFY(!list->pollTimer()->isActive());
        QVERIFY(_f->press("reportsTabReports"));
        QVERIFY(ut::waitUntil([&] { return list->isVisible(); }));
        QVERIFY(list->pollTimer()->isActive());
        ut::settle();

        // Every read may move the report on and redraw its row, so the row is taken once the
        // reads in flight (the timer's own tick among them) have landed.
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        await(list->load());
        ut::settle();
        QPointer<QWidget> row = _f->find("reportRow");
        QVERIFY(row);
        // A read that moves the report on lands under a held press: the pressed row stays.
        QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
        const QByteArray before = compactJson(list->reports().first());
        for (int i = 0; i < 8 && compactJson(list->reports().first()) == before; ++i) {
            const int ended = list->loadsEnded();
            list->pollTimer()->fire();
            QVERIFY(ut::waitUntil([&] { return list->loadsEnded() > ended; }));
            QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        }
        QVERIFY(compactJson(list->reports().first()) != before);
        ut::settle();
        QVERIFY(row && !ui::isDiscarded(row));
        QTest::mouseRelease(row, Qt::LeftButton, {}, row->rect().center());
        QVERIFY(ut::waitUntil([&] { return !row || ui::isDiscarded(row); }));
        // The old row is discarded before its successor is shown.
        QVERIFY(ut::waitUntil([&] { return _f->find("reportRow") != nullptr; }));
    }

private:
    ReportsScreen* open(int width = 600) {
        return _f->show<ReportsScreen>([] { return new ReportsScreen; }, width);
    }
    ui::DateRangePicker* _picker() const {
        // The picker has no meta-object of its own: found by its C++ type.
        for (QWidget* w : _f->win->findChildren<QWidget*>())
            if (auto* p = dynamic_cast<ui::DateRangePicker*>(w); p && p->isVisible() && !ui::isDiscarded(p))
                return p;
        return nullptr;
    }
    static void contextMenu(QWidget* w) {
        QVERIFY(w);
        QContextMenuEvent e(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
        QCoreApplication::sendEvent(w, &e);
    }

    std::unique_ptr<DashFixture> _f;
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
