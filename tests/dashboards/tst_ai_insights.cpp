// The AI insight dialog and the desktop AI insights against the development server: the dialog's
// thinking, answered and failed states, its retry, its request with and without a location, an
// answer that ends after it closed, no network after an answer, the "/ai/" reads never cached;
// the entry points of the purchases and stock screens; the insights tab's four reads, its cards,
// detail and actions, the calm text, the refresh ignored while loading, and the ask box.
#include "DashFixture.h"
#include "Scripts.h"
#include "core/Language.h"

#include "analytics/AnRange.h"
#include "analytics/AnalyticsScreen.h"
#include "core/Clock.h"
#include "core/Offline.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "dashboards/ai/AiDialog.h"
#include "dashboards/ai/AiInsightViews.h"
#include "dashboards/ai/AiInsightsPc.h"
#include "purchasing/list/PurchasesScreen.h"
#include "shell/AiInsightDoor.h"
#include "stock/pc/StockPc.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/SafeMarkdownView.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

QJsonObject _aiTestJson(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class TestAiInsights : public QObject {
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
    }

    // ---- the dialog ----

    // Purchases: the paragraphs, the heading and the table; days left as sent and coloured by their
    // number, a text "2" as the number 2.
    void purchasesAnswer() {
        _f->app->server().script(
            "GET", "/ai/purchase-recommendations",
            _f->answer(200, _aiTestJson(R"({"recommendations": "First.\n\n\nSecond\nthird.\n\n   \n\n", "items": [ {"name": "Rose", "currentStock": 3, "daysLeft": 6.9, "suggestedQty": 40}, {"name": "Tulip", "currentStock": "12", "daysLeft": "2", "suggestedQty": 7.5}, {"name": "Lily", "currentStock": 30, "daysLeft": 7, "suggestedQty": 10}, {"name": "Iris", "currentStock": 1, "daysLeft": 1.5, "suggestedQty": 5}, "not an item"]})")));
        AiDialog* d = open(AiInsight::purchases, "loc1");
        QVERIFY(ut::waitUntil([&] { return d->state() == AiDialog::State::answered; }));
        QVERIFY(_f->find("aiDialogBody"));
        QCOMPARE(_f->text("aiDialogTitle"), kestrova::tr("an_ai_title_purchases"));
        QCOMPARE(texts("aiDialogParagraph"), (QStringList{"First.", "Second\nthird."}));
        QCOMPARE(_f->text("aiDialogToOrder"), kestrova::tr("an_ai_to_order"));
        QCOMPARE(texts("aiDialogDays"), (QStringList{"6.9", "2", "7", "1.5"}));
        const AnalyticsColors& c = analyticsColors();
        QCOMPARE(colors("aiDialogDays"), (QList<QColor>{c.bad, c.bad, c.warn, c.bad}));
        QCOMPARE(texts("aiDialogOrderQty"), (QStringList{"40", "7.5", "10", "5"}));
        QVERIFY(!_f->find("aiDialogAgain"));
        // No query for the purchases kind, even with a location at hand.
        QCOMPARE(_f->log("GET", "/ai/purchase-recommendations").size(), 1);
        QVERIFY(_f->log("GET", "/ai/purchase-recommendations").first().query.isEmpty());
        QVERIFY(_f->press("aiDialogClose"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("aiDialog"); }));
    }

    // Inventory: the location goes with the request; days left below 3 red, below 7 amber, else dark.
    void inventoryAnswerForTheLocation() {
        _f->app->server().script(
            "GET", "/ai/inventory-forecast",
            _f->answer(200, _aiTestJson(R"({"forecast": "Soon.", "items": [ {"name": "A", "quantity": 1, "daysLeft": 2.9, "suggestedReorder": 4}, {"name": "B", "quantity": 2, "daysLeft": 3, "suggestedReorder": 4}, {"name": "C", "quantity": 3, "daysLeft": "6.99", "suggestedReorder": 4}, {"name": "D", "quantity": 4, "daysLeft": 7, "suggestedReorder": 4}]})")));
        AiDialog* d = open(AiInsight::inventory, "loc2");
        QVERIFY(ut::waitUntil([&] { return d->state() == AiDialog::State::answered; }));
        const AnalyticsColors& c = analyticsColors();
        QCOMPARE(colors("aiDialogDays"), (QList<QColor>{c.bad, c.warn, c.warn, c.ink}));
        QCOMPARE(texts("aiDialogDays"), (QStringList{"2.9", "3", "6.99", "7"}));
        QVERIFY(!_f->find("aiDialogToOrder"));
        QVERIFY(!_f->find("aiDialogNoLow"));
        QCOMPARE(_f->log("GET", "/ai/inventory-forecast").first().query,
                 (QMap<QString, QString>{{"locationId", "loc2"}}));
    }

    // Empty answers: purchases shows nothing, inventory only the no-low-stock line; an answer that
    // is a list counts as an empty object. Without a location the inventory read has no query.
    void emptyAnswers_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("noLow");
        QTest::newRow("purchases, empty object") << int(AiInsight::purchases) << QJsonValue(QJsonObject()) << false;
        QTest::newRow("inventory, empty object") << int(AiInsight::inventory) << QJsonValue(QJsonObject()) << true;
        QTest::newRow("inventory, a list") << int(AiInsight::inventory) << QJsonValue(QJsonArray{1, 2}) << true;
    }
    void emptyAnswers() {
        QFETCH(int, kind);
        QFETCH(QJsonValue, body);
        QFETCH(bool, noLow);
        const AiInsight k = AiInsight(kind);
        _f->app->server().script("GET", AiDialog::path(k), _f->answer(200, body));
        AiDialog* d = open(k, {});
        QVERIFY(ut::waitUntil([&] { return d->state() == AiDialog::State::answered; }));
        QCOMPARE(*d->data(), QJsonObject());
        QVERIFY(!_f->find("aiDialogParagraph"));
        QVERIFY(!_f->find("aiDialogTable"));
        QCOMPARE(bool(_f->find("aiDialogNoLow")), noLow);
        if (noLow) QVERIFY(ut::findByText(_f->find("aiDialogNoLow"), kestrova::tr("an_ai_no_low")));
        QVERIFY(_f->log("GET", AiDialog::path(k)).first().query.isEmpty());
    }

    // A refusal shows the service's message and the retry; the retry thinks until the new answer.
    void failedThenRetry() {
        _f->app->server().script("GET", "/ai/purchase-recommendations",
                                 _f->answer(500, QJsonObject{{"message", "The AI is busy"}, {"statusCode", 500}}));
        AiDialog* d = open(AiInsight::purchases, {});
        QVERIFY(ut::waitUntil([&] { return d->state() == AiDialog::State::failed; }));
        QCOMPARE(_f->text("aiDialogError"), QString("The AI is busy"));
        QVERIFY(_f->find("aiDialogAgain"));
        dev::Script slow = delayScript(400);
        _f->app->server().script("GET", "/ai/purchase-recommendations", slow);
        QVERIFY(_f->press("aiDialogAgain"));
        QCOMPARE(d->state(), AiDialog::State::thinking);
        QVERIFY(_f->find("aiDialogSpinner"));
        QVERIFY(!_f->find("aiDialogAgain"));
        QVERIFY(ut::waitUntil([&] { return d->state() == AiDialog::State::answered; }));
        QVERIFY(_f->find("aiDialogTable") || _f->find("aiDialogBody"));
        QCOMPARE(_f->log("GET", "/ai/purchase-recommendations").size(), 2);
    }

    // Offline after an answer: the same insight says so, and neither read is in the cache.
    void offlineAfterAnAnswer() {
        const QSet<QString> before = cacheKeys();
        AiDialog* d = open(AiInsight::inventory, "loc1");
        QVERIFY(ut::waitUntil([&] { return d->state() == AiDialog::State::answered; }));
        QVERIFY(_f->find("aiDialogTable") || _f->find("aiDialogNoLow"));
        QVERIFY(_f->press("aiDialogClose"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("aiDialog"); }));
        AiDialog* p = open(AiInsight::purchases, {});
        QVERIFY(ut::waitUntil([&] { return p->state() == AiDialog::State::answered; }));
        QVERIFY(_f->press("aiDialogClose"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("aiDialog"); }));
        QVERIFY(ut::waitUntil([&] { return Offline::instance().cacheWritesRunning() == 0; }));
        QCOMPARE(cacheKeys(), before);

        _f->app->server().script("GET", "/ai/inventory-forecast", _f->drop());
        AiDialog* again = open(AiInsight::inventory, "loc1");
        QVERIFY(ut::waitUntil([&] { return again->state() == AiDialog::State::failed; }, 10000));
        QCOMPARE(_f->text("aiDialogError"), kestrova::tr("an_ai_offline"));
    }

    // An unknown location is refused by the service, with its message shown.
    void unknownLocation() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        AiDialog* d = open(AiInsight::inventory, "nowhere");
        QVERIFY(ut::waitUntil([&] { return d->state() == AiDialog::State::failed; }));
        QCOMPARE(_f->text("aiDialogError"), QString("Location not found"));
    }

    // Closed while the answer is on its way: the answer changes nothing.
    void answerAfterClose() {
        _f->app->server().script("GET", "/ai/purchase-recommendations", delayScript(300));
        QPointer<AiDialog> d = open(AiInsight::purchases, {});
        QVERIFY(_f->press("aiDialogClose"));
        QVERIFY(ut::waitUntil([&] { return _f->log("GET", "/ai/purchase-recommendations").size() == 1; }));
        QVERIFY(ut::waitUntil([&] { return Api::inFlightForTests() == 0; }));
        ut::settle();
        QVERIFY(!_f->find("aiDialog"));
        QVERIFY(!d || d->loadsEnded() == 0);
    }

    // The purchases list's chip and the desktop stock page's button open their kinds.
    void entryPoints() {
        _f->show<PurchasesScreen>([] { return new PurchasesScreen; }, 600, 900);
        QVERIFY(_f->press("purchasesAiChip"));
        QVERIFY(ut::waitUntil([&] { return dialog() && dialog()->state() != AiDialog::State::thinking; }));
        QCOMPARE(dialog()->kind(), AiInsight::purchases);
        QVERIFY(_f->press("aiDialogClose"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("aiDialog"); }));

        StockPc* stock = _f->show<StockPc>([] { return new StockPc; }, 1300, 900);
        stock->setLocation("loc2");
        QVERIFY(_f->press("stockPcAi"));
        QVERIFY(ut::waitUntil([&] { return dialog() && dialog()->state() != AiDialog::State::thinking; }));
        QCOMPARE(dialog()->kind(), AiInsight::inventory);
        QCOMPARE(dialog()->locationId(), QString("loc2"));
        QCOMPARE(_f->log("GET", "/ai/inventory-forecast").last().query.value("locationId"), QString("loc2"));
    }

    // ---- the desktop insights ----

    // The four reads at once with their windows, the cards in rule order, the first selected, the
    // detail of the one tapped, and the actions opening the tab through the shell.
    void insightsTab() {
        Clock::setForTests(QDateTime(QDate::currentDate(), QTime(9, 5)));
        _f->app->server().script("GET", "/analytics/inventory-planning", _f->answer(200, _aiTestJson(R"({"items": [ {"name": "Rose", "avgDailySales": 2, "daysUntilStockout": 1.5, "stock": 3, "reorderPoint": 8, "suggestedQty": 12}, {"name": "Tulip", "avgDailySales": 1, "daysUntilStockout": 5, "stock": 5}]})")));
        _f->app->server().script("GET", "/analytics/dead-stock", _f->answer(200, _aiTestJson(R"({"items": [ {"name": "Vase", "qty": 2, "frozenSum": 90000, "daysIdle": 75}]})")));
        QStringList opened;
        AiInsightsPc* tab = _f->show<AiInsightsPc>(
            [&opened] { return new AiInsightsPc([&opened](QWidget*, QString key) { opened << key; }); }, 1400, 900);
        QVERIFY(loaded(tab, 1));
        QCOMPARE(_f->log("GET", "/analytics/inventory-planning").first().query,
                 (QMap<QString, QString>{{"lookbackDays", "30"}}));
        QVERIFY(_f->log("GET", "/analytics/dead-stock").first().query.isEmpty());
        QSet<QString> windows;
        for (const dev::LoggedRequest& r : _f->log("GET", "/analytics/products"))
            windows << r.query.value("from") + " " + r.query.value("to");
        const QJsonObject week = lastDays(7), before = prevWeek();
        QCOMPARE(windows, (QSet<QString>{week.value("from").toString() + " " + week.value("to").toString(),
                                         before.value("from").toString() + " " + before.value("to").toString()}));
        QCOMPARE(_f->text("aiInsightsRefresh"), kestrova::tr("v4_ai_updated").replace("{t}", "09:05"));

        const QList<Insight>& insights = tab->insights();
        QVERIFY(insights.size() >= 3);
        QCOMPARE(insights.first().title, kestrova::tr("v4_ai_runs_out").replace("{name}", "Rose"));
        QCOMPARE(insights.last().title, kestrova::tr("v4_ai_idle").replace("{name}", "Vase"));
        QCOMPARE(cards().size(), insights.size());
        QVERIFY(cards().first()->isSelected());
        QCOMPARE(_f->text("aiDetailTitle"), insights.first().title);
        QCOMPARE(texts("aiDetailValue").last(), QString("≈ 1.5"));

        QVERIFY(tap(cards().at(1)));
        QCOMPARE(tab->selected(), 1);
        QVERIFY(!cards().first()->isSelected() && cards().at(1)->isSelected());
        QCOMPARE(_f->text("aiDetailTitle"), insights.at(1).title);
        QVERIFY(_f->press("aiDetailAction"));
        QVERIFY(tap([&]() -> QWidget* { return named(cards().last(), "aiInsightCardAction"); }));
        QCOMPARE(opened, (QStringList{"inventory", "products"}));
    }

    // Every read failing: the calm text, with the time of that load.
    void allReadsFailing() {
        Clock::setForTests(QDateTime(QDate::currentDate(), QTime(9, 5)));
        for (const char* path : {"/analytics/inventory-planning", "/analytics/products", "/analytics/dead-stock"})
            _f->app->server().script("GET", path, _f->answer(500, QJsonObject{{"message", "down"}}, -1));
        AiInsightsPc* tab = showTab();
        QVERIFY(loaded(tab, 1));
        QVERIFY(tab->insights().isEmpty());
        QCOMPARE(_f->text("aiInsightsCalm"), kestrova::tr("v4_ai_calm"));
        QCOMPARE(_f->text("aiInsightsRefresh"), kestrova::tr("v4_ai_updated").replace("{t}", "09:05"));
        QCOMPARE(_f->log("GET", "/analytics/products").size(), 2);
    }

    // The refresh control starts a load, and does nothing while one runs.
    void refreshIgnoredWhileLoading() {
        _f->app->server().script("GET", "/analytics/dead-stock", delayScript(400));
        AiInsightsPc* tab = showTab();
        QVERIFY(tab->loading());
        QVERIFY(_f->press("aiInsightsRefresh"));
        QVERIFY(loaded(tab, 1));
        QVERIFY(ut::waitUntil([&] { return Api::inFlightForTests() == 0; }));
        QCOMPARE(_f->log("GET", "/analytics/dead-stock").size(), 1);
        QVERIFY(!tab->loading());
        QVERIFY(_f->press("aiInsightsRefresh"));
        QVERIFY(loaded(tab, 2));
        QCOMPARE(tab->selected(), 0);
    }

    // The ask box: spaces send nothing; the question goes trimmed with the last 30 days; the field
    // and the button wait; the last assistant message opens in a dialog as Markdown.
    void askBox() {
        Clock::setForTests(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        AiInsightsPc* tab = showTab();
        QVERIFY(loaded(tab, 1));
        tab->input()->setText("    ");
        QVERIFY(_f->press("aiInsightsSend"));
        QVERIFY(_f->log("POST", "/analytics/ai-chat").isEmpty());

        _f->app->server().script("POST", "/analytics/ai-chat", delayScript(300));
        tab->input()->setText("  What should I order?  ");
        QVERIFY(_f->press("aiInsightsSend"));
        QVERIFY(tab->sending());
        QVERIFY(!tab->input()->isEnabled());
        QVERIFY(!_f->find("aiInsightsSend")->isEnabled());
        QVERIFY(ut::waitUntil([&] { return _f->find("aiAnswerDialog"); }));
        QVERIFY(!tab->sending());
        QVERIFY(tab->input()->isEnabled());
        QVERIFY(tab->input()->text().isEmpty());
        QJsonObject expected = lastDays(30);
        expected.insert("message", "What should I order?");
        const QJsonObject body = _f->log("POST", "/analytics/ai-chat").first().object();
        QCOMPARE(body, expected);
        QVERIFY(body.value("to").toString().endsWith(".999Z"));
        QCOMPARE(_f->text("aiAnswerTitle"), QString("What should I order?"));
        const QJsonArray chat = await(Api::instance().all("/analytics/ai-chat"));
        QString last;
        for (const QJsonValue& m : chat)
            if (m.toObject().value("role") == "assistant") last = m.toObject().value("content").toString();
        QCOMPARE(static_cast<ui::SafeMarkdownView*>(_f->find("aiAnswerText"))->markdownText(), last);
        QVERIFY(_f->press("aiAnswerDone"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("aiAnswerDialog"); }));
    }

    // Without network the question waits in the queue: no dialog with an older answer, a toast
    // that says it will be sent.
    void queuedAskShowsNoOlderAnswer() {
        AiInsightsPc* tab = showTab();
        QVERIFY(loaded(tab, 1));
        // An answer is in the cache already.
        tab->input()->setText("First?");
        QVERIFY(_f->press("aiInsightsSend"));
        QVERIFY(ut::waitUntil([&] { return _f->find("aiAnswerDialog"); }));
        QVERIFY(_f->press("aiAnswerDone"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("aiAnswerDialog"); }));

        Api::setTimeoutCapForTests(300);
        _f->app->server().script("POST", "/analytics/ai-chat", _f->drop());
        _f->app->server().script("GET", "/analytics/ai-chat", _f->drop());
        tab->input()->setText("Offline?");
        QVERIFY(_f->press("aiInsightsSend"));
        QVERIFY(ut::waitUntil([&] { return !tab->sending(); }, 30000));
        ut::settle();
        QCOMPARE(Offline::instance().queue().size(), qsizetype(1));
        QVERIFY(!_f->find("aiAnswerDialog"));
        QVERIFY(_f->toasts()->isShowing());
        QCOMPARE(_f->toasts()->text(), kestrova::tr("ai_question_queued"));
        QVERIFY(!_f->toasts()->isError());
        Api::setTimeoutCapForTests(0);
    }

    // A refused question stays in the field and the service's message shows in a red toast.
    void failedAskKeepsTheQuestion() {
        AiInsightsPc* tab = showTab();
        QVERIFY(loaded(tab, 1));
        _f->app->server().script("POST", "/analytics/ai-chat",
                                 _f->answer(500, QJsonObject{{"message", "Chat is down"}, {"statusCode", 500}}));
        tab->input()->setText("Why?");
        QVERIFY(_f->press("aiInsightsSend"));
        QVERIFY(ut::waitUntil([&] { return !tab->sending(); }));
        QCOMPARE(tab->input()->text(), QString("Why?"));
        QVERIFY(_f->toasts()->isShowing());
        QVERIFY(_f->toasts()->isError());
        QCOMPARE(_f->toasts()->text(), QString("Chat is down"));
        QVERIFY(!_f->find("aiAnswerDialog"));
        QVERIFY(_f->log("GET", "/analytics/ai-chat").isEmpty());
    }

    // The analytics screen's eighth tab: the insights on desktop windows.
    void eighthTabOfAnalytics() {
        AnalyticsScreen* s = _f->show<AnalyticsScreen>([] { return new AnalyticsScreen; }, 1300, 900);
        s->setIndex(AnalyticsScreen::aiIndex);
        QVERIFY(qobject_cast<QWidget*>(s->aiPage()));
        QVERIFY(dynamic_cast<AiInsightsPc*>(s->aiPage()));
    }

private:
    AiDialog* open(AiInsight kind, const QString& locationId) {
        if (!_page) _page = _f->show<QWidget>([] { return new QWidget; });
        spawn(showAiInsight(_page, kind, locationId));
        ut::waitUntil([&] { return dialog(); });
        return dialog();
    }
    // The load's end and the rebuild it asked for.
    static bool loaded(AiInsightsPc* tab, int loads) {
        const bool ended = ut::waitUntil([&] { return tab->loadsEnded() == loads; });
        ut::settle();
        return ended;
    }
    AiDialog* dialog() const { return static_cast<AiDialog*>(_f->find("aiDialog")); }
    AiInsightsPc* showTab() {
        return _f->show<AiInsightsPc>([] { return new AiInsightsPc([](QWidget*, QString) {}); }, 1400, 900);
    }
    QList<AiInsightCard*> cards() const {
        QList<AiInsightCard*> out;
        // By name: the card declares no meta-object of its own, so a cast by type would take any widget.
        for (QWidget* w : _f->win->findChildren<QWidget*>(QStringLiteral("aiInsightCard")))
            if (auto* c = dynamic_cast<AiInsightCard*>(w); c && c->isVisible() && !ui::isDiscarded(c)) out << c;
        return out;
    }
    QList<ui::Label*> labels(const QString& name) const {
        QList<ui::Label*> out;
        for (QWidget* w : _f->win->findChildren<QWidget*>(name))
            if (auto* l = dynamic_cast<ui::Label*>(w); l && !ui::isDiscarded(l)) out << l;
        return out;
    }
    QStringList texts(const QString& name) const {
        QStringList out;
        for (ui::Label* l : labels(name))
            out << l->text();
        return out;
    }
    QList<QColor> colors(const QString& name) const {
        QList<QColor> out;
        for (ui::Label* l : labels(name))
            out << l->color();
        return out;
    }

    static QSet<QString> cacheKeys() {
        const QList<QString> keys = Offline::instance().cacheIndex().keys();
        return QSet<QString>(keys.begin(), keys.end());
    }

    std::unique_ptr<DashFixture> _f;
    QPointer<QWidget> _page;
};

QTEST_MAIN(TestAiInsights)
#include "tst_ai_insights.moc"
