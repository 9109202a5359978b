// The desktop AI report page against the development server: a report's period as a window, its
// sections and cleaned texts; one figures read per shown report; choosing from the history and
// deleting the shown report; a suggested question's body; the recent panel; refused writes; a
// poll bringing a newer report; a question queued without network.
#include "DashFixture.h"

#include "analytics/kit/PeriodMenu.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "dashboards/DashTimer.h"
#include "dashboards/ChatTab.h"
#include "dashboards/ReportsList.h"
#include "dashboards/ReportsScreen.h"
#include "dashboards/pc/ReportsPc.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/controls/SafeMarkdownView.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

Q_DECLARE_METATYPE(QList<ReportsPc::Section>)

namespace {

QJsonObject _report(const QString& id, const QString& status, const QString& period, const QString& content = "Текст") {
    return QJsonObject{{"id", id},
                       {"status", status},
                       {"title", "Отчёт " + id},
                       {"period", period},
                       {"content", content},
                       {"createdAt", "2026-12-16T09:00:00.000Z"}};
}

ReportRange _range(QDate from, QDate to) {
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))};
}

} // namespace

class TestReportsPc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void cleanup() {
        _f.reset();
        Clock::reset();
        Api::setTimeoutCapForTests(0);
    }

    void span_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("some");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("two dates and a dash") << "01.11.25 - 30.11.25" << true << QDate(2025, 11, 1) << QDate(2025, 11, 30);
        QTest::newRow("the service's en dash, inside a title")
            << "Отчёт за 16.11.26 – 15.12.26 (магазин)" << true << QDate(2026, 11, 16) << QDate(2026, 12, 15);
        QTest::newRow("no separator") << "01.11.2530.11.25" << false << QDate() << QDate();
        QTest::newRow("one date") << "01.11.25" << false << QDate() << QDate();
        QTest::newRow("a preset key") << "30d" << false << QDate() << QDate();
        QTest::newRow("empty") << "" << false << QDate() << QDate();
        QTest::newRow("no such day") << "31.02.25 - 05.03.25" << false << QDate() << QDate();
        QTest::newRow("no such month") << "01.13.25 - 05.03.26" << false << QDate() << QDate();
    }
    void span() {
        QFETCH(QString, period);
        QFETCH(bool, some);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const std::optional<ReportRange> s = ReportsPc::_span(period);
        QCOMPARE(bool(s), some);
        if (!s) return;
        QCOMPARE(s->from, QDateTime(from, QTime(0, 0)));
        QCOMPARE(s->to, QDateTime(to, QTime(23, 59, 59)));
        QCOMPARE(s->to.time().msec(), 0);
    }

    void sections_data() {
        using S = ReportsPc::Section;
        QTest::addColumn<QString>("content");
        QTest::addColumn<QList<S>>("sections");
        QTest::newRow("plain line, numbered heading with a rule, empty heading")
            << "Вступление\n## 1. Выручка\nРосла.\n---\n## Итог"
            << QList<S>{{"", "Вступление"}, {"Выручка", "Росла."}, {"Итог", ""}};
        QTest::newRow("no heading: one untitled section") << "Просто текст\n\nещё" << QList<S>{{"", "Просто текст\n\nещё"}};
        QTest::newRow("other heading levels stay in the body")
            << "## Раздел\n# Один\n### Три\n----  \nконец"
            << QList<S>{{"Раздел", "# Один\n### Три\n\nконец"}};
        QTest::newRow("empty text before the first heading gives nothing")
            << "\n  \n## 12.Числа  \nтекст" << QList<S>{{"Числа", "текст"}};
        QTest::newRow("empty") << "" << QList<S>{};
    }
    void sections() {
        QFETCH(QString, content);
        QFETCH(QList<ReportsPc::Section>, sections);
        const QList<ReportsPc::Section> got = ReportsPc::_sections(content);
        QCOMPARE(got.size(), sections.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].title, sections[i].title);
            QCOMPARE(got[i].body, sections[i].body);
        }
    }

    void clean_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("a cell of an em dash") << "| a | — | b |" << "| a | - | b |";
        QTest::newRow("a cell of a spaced dash without spaces") << "|—|" << "| - |";
        QTest::newRow("a spaced em dash in a sentence") << "Выручка — выросла" << "Выручка, выросла";
        QTest::newRow("a bare em dash") << "2024—2025" << "2024-2025";
        QTest::newRow("nothing to do") << "обычный текст - да" << "обычный текст - да";
    }
    void clean() {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(ReportsPc::_clean(text), cleaned);
    }

    void periodLabel() {
        QCOMPARE(ReportsPc::periodLabel("30d"), kestrova::tr("period_30d"));
        QCOMPARE(ReportsPc::periodLabel("01.11.25 – 30.11.25"), QString("01.11.25 – 30.11.25"));
    }

    // The first completed report is shown with its figures: one read of its window, none again on
    // a later load; a report picked in the history gets its own; deleting it shows the first again.
    void figuresChoiceAndDeletion() {
        setReports({_report("r3", "failed", "01.12.26 – 10.12.26"), _report("r2", "completed", "01.11.26 – 30.11.26"),
                    _report("r1", "completed", "01.10.26 – 31.10.26", "## 1. Выручка\nРосла — быстро\n---\n## Итог")});
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1 && pc->figures(); }));
        QCOMPARE(pc->_open()->value("id").toString(), QString("r2"));
        QCOMPARE(figureReads(), (QList<QJsonObject>{reportRangeBody(_range(QDate(2026, 11, 1), QDate(2026, 11, 30)))}));
        QVERIFY(ut::waitUntil([&] { return _f->find("reportsPcRevenue"); }));
        QCOMPARE(_f->text("reportsPcTitle"), QString("Отчёт r2"));
        await(pc->_reportsLoad());
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        ut::settle();
        QCOMPARE(figureReads().size(), 1);

        // The history: every report with its status; a completed one is picked.
        QWidget* toggle = _f->find("reportsPcSwitch");
        QVERIFY(ut::click(toggle, QPoint(toggle->width() * 3 / 4, toggle->height() / 2)));
        QVERIFY(pc->showHistory());
        QVERIFY(ut::waitUntil([&] { return _f->find("reportsPcHistory"); }));
        QCOMPARE(pc->findChildren<Pill*>("reportsPcRowPill").size(), 3);
        QCOMPARE(pc->findChildren<Pill*>("reportsPcRowPill").first()->text(), kestrova::tr("report_failed"));
        QVERIFY(tap([&] { return historyRow("Отчёт r1"); }));
        QVERIFY(!pc->showHistory());
        QCOMPARE(pc->chosenId(), std::optional<QString>("r1"));
        QVERIFY(ut::waitUntil([&] { return figureReads().size() == 2 && pc->figures(); }));
        QCOMPARE(figureReads().last(), reportRangeBody(_range(QDate(2026, 10, 1), QDate(2026, 10, 31))));
        QVERIFY(ut::waitUntil([&] { return _f->text("reportsPcTitle") == "Отчёт r1"; }));
        // Its sections: headings without their numbers, the dash cleaned, the rule gone.
        const auto titles = pc->findChildren<ui::Label*>("reportsPcSectionTitle");
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles[0]->text(), QString("Выручка"));
        const auto bodies = pc->findChildren<ui::SafeMarkdownView*>("reportsPcSectionBody");
        QCOMPARE(bodies[0]->markdownText(), QString("Росла, быстро"));

        // Deleting the shown report asks first; then the first completed one is shown again.
        QVERIFY(_f->press("reportsPcDelete"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        QVERIFY(_f->press("confirmOk"));
        QVERIFY(ut::waitUntil([&] { return pc->reports().size() == 2 && !pc->busy(); }));
        QCOMPARE(_f->log("DELETE", "/analytics/ai-report/r1").size(), qsizetype(1));
        QCOMPARE(pc->_open()->value("id").toString(), QString("r2"));
        QVERIFY(ut::waitUntil([&] { return figureReads().size() == 3; }));
        QVERIFY(ut::waitUntil([&] { return _f->text("reportsPcTitle") == "Отчёт r2"; }));
    }

    // A suggested question goes out as it is with the screen's window ending 23:59:59, empties
    // the field; a question of spaces sends nothing.
    void suggestionAndQuestions() {
        ReportsPc* pc = open();
        // Later than the real clock, so that the cache still knows what is older than a write.
        Clock::setForTests(QDateTime(QDate(2027, 3, 31), QTime(10, 0)));
        QVERIFY(ut::waitUntil([&] { return pc->chatLoadsEnded() == 1; }));
        ut::settle();
        QCOMPARE(pc->findChildren<QWidget*>("reportsPcSuggestion").size(), 3);
        pc->input()->setText("   ");
        QVERIFY(_f->press("reportsPcSend"));
        ut::settle();
        QVERIFY(_f->log("POST", "/analytics/ai-chat").isEmpty());
        pc->input()->setText("черновик");
        QVERIFY(tap([&] { return pc->findChildren<QWidget*>("reportsPcSuggestion").value(1); }));
        QVERIFY(pc->input()->text().isEmpty());
        QVERIFY(ut::waitUntil([&] { return _f->log("POST", "/analytics/ai-chat").size() == 1 && !pc->sending(); }));
        QJsonObject expected = reportRangeBody(_range(QDate(2027, 3, 1), QDate(2027, 3, 31)));
        expected.insert("message", kestrova::tr("v4_ask_2"));
        QCOMPARE(_f->log("POST", "/analytics/ai-chat").first().object(), expected);
        QVERIFY(expected.value("to").toString().endsWith(".000Z"));
        QCOMPARE(QDateTime::fromString(expected.value("to").toString(), Qt::ISODateWithMs).toLocalTime().time(),
                 QTime(23, 59, 59));
        QVERIFY2(ut::waitUntil([&] { return pc->messages().size() == 2; }), qPrintable(QString::number(pc->messages().size())));
        QVERIFY(ut::waitUntil([&] { return _f->find("reportsPcAnswerText"); }));

        // While one is on its way a second is ignored.
        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        slow.delayMs = 300;
        slow.times = 1;
        _f->app->server().script("POST", "/analytics/ai-chat", slow);
        QVERIFY(ut::waitUntil([&] { return pc->input()->isEnabled(); }));
        pc->input()->setText("  Итог?  ");
        auto* line = pc->input()->findChild<QLineEdit*>();
        line->setFocus();
        ut::key(line, Qt::Key_Return);
        QVERIFY(ut::waitUntil([&] { return pc->sending(); }));
        spawn(pc->_send("Ещё"));
        QVERIFY(ut::waitUntil([&] { return !pc->sending(); }));
        QCOMPARE(_f->log("POST", "/analytics/ai-chat").size(), qsizetype(2));
        QCOMPARE(_f->log("POST", "/analytics/ai-chat").last().object().value("message").toString(), QString("Итог?"));
    }

    // The recent panel lists at most three completed reports; with none completed it says so, the
    // report view says there is no report.
    void recentPanel() {
        QList<QJsonObject> many;
        for (int i = 6; i >= 1; --i)
            many << _report("r" + QString::number(i), i == 6 ? "failed" : "completed", "30d");
        setReports(many);
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1; }));
        ut::settle();
        const auto rows = pc->findChildren<QWidget*>("reportsPcRecentRow");
        QCOMPARE(rows.size(), 3);
        QVERIFY(ut::findByText(rows[0], "Отчёт r5", false));
        QVERIFY(ut::findByText(rows[0], kestrova::tr("period_30d")));
        // A preset period gives no figures.
        QVERIFY(figureReads().isEmpty());

        setReports({_report("p1", "pending", "30d")});
        // The first read answers from the cache and checks it again; the second has the new list.
        await(pc->_reportsLoad());
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        await(pc->_reportsLoad());
        QVERIFY(ut::waitUntil([&] { return pc->reports().size() == 1; }));
        ut::settle();
        QCOMPARE(_f->text("reportsPcRecentEmpty"), kestrova::tr("no_reports"));
        QCOMPARE(_f->text("reportsPcEmpty"), kestrova::tr("v4_no_ai_report"));
    }

    // A refused report request or delete: an error toast, the lists as they were.
    void refusedWrites() {
        setReports({_report("r1", "completed", "01.11.26 – 30.11.26")});
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1; }));
        _f->app->server().script("POST", "/analytics/ai-report",
                                 _f->answer(422, QJsonObject{{"message", "ИИ недоступен"}}));
        QVERIFY(_f->press("reportsPcMake"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == "ИИ недоступен"; }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(ut::waitUntil([&] { return !pc->busy(); }));
        QCOMPARE(pc->reports().size(), 1);
        QCOMPARE(pc->loadsEnded(), 1);

        _f->app->server().script("DELETE", "/analytics/ai-report/r1",
                                 _f->answer(422, QJsonObject{{"message", "Нельзя"}}));
        QVERIFY(_f->press("reportsPcDelete"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        QVERIFY(_f->press("confirmOk"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == "Нельзя"; }));
        QCOMPARE(pc->reports().size(), 1);
        QCOMPARE(pc->loadsEnded(), 1);
    }

    // While the shown report's deletion runs its delete button is greyed and a second press
    // sends nothing; deleted, the page reads its reports again without it.
    void oneDeletionWhilePressedAgain() {
        setReports({_report("r2", "completed", "30d"), _report("r1", "completed", "30d")});
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1 && _f->find("reportsPcDelete"); }));
        const QString shown = pc->_open()->value("id").toString();
        const QString path = "/analytics/ai-report/" + shown;
        dev::Script slow;
        slow.action = dev::Script::Action::Delay;
        slow.delayMs = 1500;
        slow.times = 1;
        _f->app->server().script("DELETE", path, slow);
        QVERIFY(_f->press("reportsPcDelete"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        QVERIFY(_f->press("confirmOk"));
        QVERIFY(ut::waitUntil([&] { return _f->log("DELETE", path).size() == 1; }));
        QVERIFY(ut::waitUntil([&] { return !_f->find("confirmOk"); }));
        QVERIFY(!_f->find("reportsPcDelete")->isEnabled());
        _f->press("reportsPcDelete");
        QVERIFY(ut::waitUntil([&] { return pc->reports().size() == 1; }));
        QCOMPARE(_f->log("DELETE", path).size(), qsizetype(1));
    }

    // The figures under a report are its own: deleting the shown report leaves none of its
    // figures under the next one, which has a window of its own or none.
    void figuresOfAnotherReportNeverShow() {
        setReports({_report("r2", "completed", "01.11.26 – 30.11.26"), _report("r1", "completed", "30d")});
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1 && pc->figures(); }));
        QVERIFY(ut::waitUntil([&] { return _f->find("reportsPcRevenue"); }));
        QVERIFY(_f->press("reportsPcDelete"));
        QVERIFY(ut::waitUntil([&] { return _f->find("confirmOk"); }));
        QVERIFY(_f->press("confirmOk"));
        QVERIFY(ut::waitUntil([&] { return pc->reports().size() == 1; }));
        QVERIFY(ut::waitUntil([&] { return _f->text("reportsPcTitle") == "Отчёт r1"; }));
        ut::settle();
        QVERIFY(!_f->find("reportsPcFigures"));
        QVERIFY(!_f->find("reportsPcRevenue"));
        QCOMPARE(figureReads().size(), 1);
    }

    // The poll runs only while the page is on screen; shown again, it goes on.
    void pollOnlyWhileShown() {
        setReports({_report("r1", "processing", "01.11.26 – 30.11.26")});
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1; }));
        QVERIFY(pc->pollTimer()->isActive());
        pc->hide();
        QVERIFY(!pc->pollTimer()->isActive());
        pc->show();
        QVERIFY(pc->pollTimer()->isActive());
    }

    // A request made here is followed by the poll; the newer report, once completed, replaces the
    // shown one because none was picked.
    void pollBringsTheNewerReport() {
        setReports({_report("r1", "completed", "01.11.26 – 30.11.26")});
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1 && pc->figures(); }));
        QVERIFY(_f->press("reportsPcMake"));
        QVERIFY(ut::waitUntil([&] { return !pc->busy(); }));
        QVERIFY(pc->pollTimer()->isActive());
        QCOMPARE(pc->_open()->value("id").toString(), QString("r1"));
        for (int i = 0; i < 8 && pc->pollTimer()->isActive(); ++i) {
            const int ended = pc->loadsEnded();
            pc->pollTimer()->fire();
            QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == ended + 1; }));
            QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        }
        QVERIFY(!pc->pollTimer()->isActive());
        QVERIFY(pc->_open()->value("id").toString() != "r1");
        QVERIFY(ut::waitUntil([&] { return figureReads().size() == 2; }));
        QVERIFY(ut::waitUntil([&] { return _f->text("reportsPcTitle") == pc->_open()->value("title").toString(); }));
    }

    // Without network a question waits in the queue, the page stays usable.
    void offlineQuestionQueued() {
        ReportsPc* pc = open();
        QVERIFY(ut::waitUntil([&] { return pc->loadsEnded() == 1 && pc->chatLoadsEnded() == 1; }));
        Api::setTimeoutCapForTests(300);
        _f->app->server().script("POST", "/analytics/ai-chat", _f->drop());
        _f->app->server().script("GET", "/analytics/ai-chat", _f->drop());
        pc->input()->setText("Офлайн?");
        await(pc->_send(), 30000);
        QCOMPARE(Offline::instance().queue().size(), qsizetype(1));
        QVERIFY(!pc->sending());
        ut::settle();
        // It shows as waiting, last, with no answer under it.
        QCOMPARE(pc->messages().last().value("content").toString(), QString("Офлайн?"));
        QCOMPARE(pc->messages().last().value("role").toString(), QString("user"));
        QVERIFY(pc->messages().last().value("_queued").toBool());
        QVERIFY(_f->find("reportsPcQueued"));
        QVERIFY(pc->input()->isEnabled());
        QVERIFY(!_f->toasts()->isShowing() || !_f->toasts()->isError());
        // Another question can be asked.
        pc->input()->setText("Ещё?");
        QVERIFY(_f->press("reportsPcSend"));
        QVERIFY(ut::waitUntil([&] { return Offline::instance().queue().size() == 2 && !pc->sending(); }, 30000));
    }

    // The screen shows this page on desktop windows, with its period menu; a new period gives the
    // page a new menu and reloads nothing.
    void screenHandsOverOnWideWindows() {
        _f = start();
        ReportsScreen* s = _f->show<ReportsScreen>([] { return new ReportsScreen; }, 1400);
        QVERIFY(ut::waitUntil([&] { return s->desktop() && s->desktop()->loadsEnded() == 1; }));
        QVERIFY(!s->list());
        const auto menu = [&] { return static_cast<PeriodMenu*>(s->desktop()->menu()); };
        QVERIFY(menu());
        QCOMPARE(menu()->label(), kestrova::tr("period_30d"));
        s->setPeriod("7d");
        QCOMPARE(menu()->label(), kestrova::tr("period_7d"));
        QCOMPARE(menu()->value().toString(), QString("7d"));
        ut::settle();
        QCOMPARE(s->desktop()->loadsEnded(), 1);

        // A narrower window gets the phone tabs, with the period the user chose.
        _f->win->resize(700, 900);
        QVERIFY(ut::waitUntil([&] { return s->list() && !s->desktop(); }));
        QVERIFY(ut::waitUntil([&] { return _f->find("reportsChip_7d"); }));
        QCOMPARE(s->period(), QString("7d"));
        _f->win->resize(1400, 900);
        QVERIFY(ut::waitUntil([&] { return s->desktop() && !s->list(); }));
        QCOMPARE(menu()->label(), kestrova::tr("period_7d"));
    }

private:
    ReportsPc* open() {
        _f = _f ? std::move(_f) : start();
        return _f->show<ReportsPc>([] { return new ReportsPc([] { return reportRange("30d", std::nullopt, Clock::now()); }, nullptr); },
                                   1400);
    }
    std::unique_ptr<DashFixture> start() {
        auto f = std::make_unique<DashFixture>();
        if (!f->start()) return nullptr;
        return f;
    }
    // Newest first, as the service lists them.
    void setReports(const QList<QJsonObject>& reports) {
        if (!_f) _f = start();
        _f->app->server().withData([&](dev::DevServer& d) {
            QJsonArray stored;
            for (auto it = reports.rbegin(); it != reports.rend(); ++it)
                stored.append(*it);
            d.collection("org1", "ai_reports") = stored;
        });
    }
    QList<QJsonObject> figureReads() const {
        QList<QJsonObject> out;
        for (const dev::LoggedRequest& r : _f->log("GET", "/analytics/overview"))
            out << QJsonObject{{"from", r.query.value("from")}, {"to", r.query.value("to")}};
        return out;
    }
    QWidget* historyRow(const QString& title) const {
        for (QWidget* row : _f->win->findChildren<QWidget*>("reportsPcRow"))
            if (!ui::isDiscarded(row) && row->isVisible() && ut::findByText(row, title, false)) return row;
        return nullptr;
    }

    std::unique_ptr<DashFixture> _f;
};

QTEST_MAIN(TestReportsPc)
#include "tst_reports_pc.moc"
