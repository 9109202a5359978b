// The customers tab against the development server, driven as a user would: the search's wait and
// what it sends, a card's last visit and birthday line on two lines when narrow, paging by 30, the
// birthday and event tabs with their days badge, rows of queued creations that do not open, the
// card that reloads the tab when it closes, the desktop table with its first card, the AI dialog
// online and offline, a new customer opened in the pane and confirmed, and a late answer of an
// earlier search left unshown. Also the service's routes behind them.
#include "../core/tst_store_support.h"
#include "Scripts.h"
#include "core/Language.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/Tr.h"
#include "customers/CustomerWrites.h"
#include "customers/card/CustomerScreen.h"
#include "customers/list/CustomerDelegates.h"
#include "customers/list/CustomerListModel.h"
#include "customers/list/CustomersScreen.h"
#include "shell/SplitView.h"
#include "shell/kit/Toolbar.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <ctime>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

using Kind = CustomerListModel::Kind;

dev::Script _answer(QJsonValue body, int status = 200, int times = -1) {
    dev::Script s;
    s.action = dev::Script::Action::HandleThenReshape;
    s.reshape = [body](const QJsonValue&) { return body; };
    s.status = status;
    s.times = times;
    return s;
}

QJsonArray _customers(int n, const QString& prefix = "p") {
    QJsonArray rows;
    for (int i = 0; i < n; ++i)
        rows.append(QJsonObject{{"id", QString("%1%2").arg(prefix).arg(i)},
                                {"name", QString("Клиент %1").arg(i)},
                                {"phone", QString("+99890%1").arg(1000000 + i)},
                                {"totalSpent", 1000 * i},
                                {"visitCount", i}});
    return rows;
}

} // namespace

class TestCustomersList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void cleanup() {
        _win.reset();
        _f.reset();
        Clock::reset();
    }

    // ---- the model's readings ----

    // The days badge and its highlight: at most 7 days away, and only with the key.
    void daysBadge_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("soon");
        QTest::addColumn<QString>("badge");
        QTest::newRow("birthday in 7 days") << int(Kind::birthday) << QJsonObject{{"daysUntilBirthday", 7}}
                                            << true << kestrova::tr("cu_in_days").replace("{n}", "7");
        QTest::newRow("birthday in 8 days") << int(Kind::birthday) << QJsonObject{{"daysUntilBirthday", 8}}
                                            << false << kestrova::tr("cu_in_days").replace("{n}", "8");
        QTest::newRow("birthday without days")
            << int(Kind::birthday) << QJsonObject{{"name", "A"}} << false << "";
        QTest::newRow("event today as text")
            << int(Kind::event) << QJsonObject{{"daysUntil", "0"}} << true << kestrova::tr("cu_today");
        QTest::newRow("event in 8") << int(Kind::event) << QJsonObject{{"daysUntil", 8.5}} << false
                                    << kestrova::tr("cu_in_days").replace("{n}", "8");
    }
    void daysBadge() {
        QFETCH(int, kind);
        QFETCH(QJsonObject, row);
        QFETCH(bool, soon);
        QFETCH(QString, badge);
        CustomerListModel model;
        model.setRows(Kind(kind), {row}, "UZS");
        QCOMPARE(model.data(model.index(0), CustomerListModel::SoonRole).toBool(), soon);
        QCOMPARE(model.data(model.index(0), CustomerListModel::DaysRole).toString(), badge);
    }

    // The tile's lines: contact, points and the queued mark; last visit by year; the birthday.
    void tileLines() {
        Clock::setForTests(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        CustomerListModel model;
        model.setRows(
            Kind::customer,
            {QJsonObject{{"id", "local-1"},
                         {"email", "a@b.uz"},
                         {"_queued", true},
                         {"loyaltyAccount", QJsonObject{{"balance", 120}}},
                         {"lastVisitAt", "2026-11-28T12:40:00Z"},
                         {"birthday", "1992-03-08"}},
             QJsonObject{
                 {"id", "c2"}, {"name", "Ольга"}, {"phone", "+998"}, {"lastVisitAt", "2024-02-01T10:00:00Z"}},
             QJsonObject{{"id", "c3"}, {"lastVisitAt", "not a date"}, {"tags", QJsonArray{"VIP"}}}},
            "UZS");
        const auto text = [&](int row, int role) { return model.data(model.index(row), role).toString(); };
        QCOMPARE(text(0, CustomerListModel::SubtitleRole),
                 "a@b.uz · " + kestrova::tr("loyalty_points") + ": 120 · " + kestrova::tr("queued"));
        QCOMPARE(text(0, CustomerListModel::ThirdRole),
                 kestrova::tr("last_visit") + ": 28.11 · " + kestrova::tr("birthday") + " 08.03");
        QCOMPARE(text(1, CustomerListModel::ThirdRole), kestrova::tr("last_visit") + ": 01.02.2024");
        QVERIFY(model.data(model.index(0), CustomerListModel::InertRole).toBool());
        QVERIFY(!model.data(model.index(1), CustomerListModel::InertRole).toBool());
        QCOMPARE(text(2, CustomerListModel::TitleRole), QString());
        QVERIFY(!model.hasThirdLine(2));
        QVERIFY(!model.hasTags(2)); // a tag that is not an object is skipped
        QVERIFY(model.hasTags(0) == false && model.hasThirdLine(0));
    }

    // ---- the tab ----

    // The last visit and birthday line takes a second line when the card is too narrow for it,
    // and the card grows by that line.
    void thirdLineOnTwoLines_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("a phone of 360") << 360 << 2;
        QTest::newRow("600") << 600 << 1;
    }
    void thirdLineOnTwoLines() {
        QFETCH(int, width);
        QFETCH(int, lines);
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        const QJsonObject row{{"id", "c1"},
                              {"name", "Ольга"},
                              {"phone", "+998901234567"},
                              {"lastVisitAt", "2024-02-01T10:00:00Z"},
                              {"birthday", "1992-03-08"}};
        _f->server().script("GET", "/customers", _answer(QJsonObject{{"data", QJsonArray{row}}}));
        _show(width);
        QVERIFY(t::waitUntil([&] { return _screen->customers().size() == 1 && !_screen->loading(); }));
        t::settle();
        QVERIFY(_screen->model()->hasThirdLine(0));
        const int middle = 24 + 20 + 20 * lines;
        const int height = CustomerTileDelegate::firstAbove + 12 +
                           std::max(CustomerTileDelegate::avatar, middle) + 12 +
                           CustomerTileDelegate::lastBelow;
        QCOMPARE(_screen->list()->visualRect(_screen->model()->index(0)).height(), height);
    }

    // Three letters typed within the wait send one search; blanks alone and a cleared field ask for
    // nothing: the first page shown a moment ago comes back at once.
    void searchWaits() {
        _start();
        const qsizetype all = _screen->customers().size();
        auto* search = t::findByName<ui::TextField>(_screen, "customersSearch");
        QVERIFY(search);
        _f->server().clearLog();
        t::type(search->lineEdit(), "Оль");
        QVERIFY(t::waitUntil([&] { return !_gets().isEmpty(); }));
        t::waitUntil([&] { return !_screen->loading(); });
        QTest::qWait(CustomersScreen::searchDelayMs + 100);
        QCOMPARE(_gets().size(), 1);
        QCOMPARE(_gets().first().query.value("search"), QString("Оль"));
        QCOMPARE(_screen->customers().size(), 1);

        for (const QString& text : {QString("   "), QString()}) {
            search->setText("Оль");
            QVERIFY(t::waitUntil([&] { return _screen->customers().size() == 1 && !_screen->loading(); }));
            _f->server().clearLog();
            search->setText(text);
            QVERIFY(t::waitUntil([&] { return _screen->customers().size() == all && !_screen->loading(); }));
            await(Api::instance().get("/auth/me", {}, false)); // would come after a request for it
            QVERIFY(_gets().isEmpty());
        }
        // After a change the page is asked for again, without a search.
        search->setText("Оль");
        QVERIFY(t::waitUntil([&] { return _screen->customers().size() == 1 && !_screen->loading(); }));
        _f->server().clearLog();
        emit CustomerNotices::instance().customerChanged(QStringLiteral("cu1"));
        QVERIFY(t::waitUntil(
            [&] { return _gets().size() == 1 && _gets().first().status != 0 && !_screen->loading(); }));
        _f->server().clearLog();
        search->setText(QString());
        QVERIFY(t::waitUntil([&] { return !_gets().isEmpty(); }));
        const auto query = _gets().first().query;
        QVERIFY(!query.contains("search"));
        QCOMPARE(query.value("page"), QString("1"));
        QCOMPARE(query.value("limit"), QString("30"));
    }

    // A search changed while the first one's answer is slow: that answer, coming last, is not shown.
    void lateAnswerOfAnEarlierSearch_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("another name") << "Азиз" << QStringList{"cu2"};
        QTest::newRow("cleared") << "" << QStringList{"cu1", "cu2", "cu3", "cu4", "cu5", "cu6"};
    }
    void lateAnswerOfAnEarlierSearch() {
        QFETCH(QString, second);
        QFETCH(QStringList, ids);
        _start();
        auto* search = t::findByName<ui::TextField>(_screen, "customersSearch");
        QVERIFY(search);
        _f->server().script("GET", "/customers", delayScript(1500));
        _f->server().clearLog();
        t::type(search->lineEdit(), "Оль");
        QVERIFY(t::waitUntil([&] { return !_gets().isEmpty(); }));
        search->lineEdit()->selectAll();
        if (second.isEmpty()) {
            QTest::keyClick(search->lineEdit(), Qt::Key_Backspace);
        } else {
            t::type(search->lineEdit(), second);
        }
        // A cleared field shows the first page it was given at the start, without asking again.
        const qsizetype asked = second.isEmpty() ? 1 : 2;
        QVERIFY(t::waitUntil([&] {
            const QList<dev::LoggedRequest> gets = _gets();
            return gets.size() == asked && gets.first().status != 0 && gets.last().status != 0;
        }));
        QTest::qWait(300);
        t::settle();
        QVERIFY(!_screen->loading());
        QStringList shown;
        for (const QJsonObject& c : _screen->customers())
            shown << c.value("id").toString();
        shown.sort();
        QCOMPARE(shown, ids);
        QCOMPARE(_screen->model()->rowCount(), int(ids.size()));
    }

    // A first page of 29 rows ends the list; one of 30 asks for the next when scrolled near its end.
    void paging_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("more");
        QTest::newRow("29") << 29 << false;
        QTest::newRow("30") << 30 << true;
    }
    void paging() {
        QFETCH(int, rows);
        QFETCH(bool, more);
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        dev::Script first = _answer(QJsonObject{{"data", _customers(rows)}}, 200, 1);
        _f->server().script("GET", "/customers", first);
        _show(600);
        QVERIFY(t::waitUntil([&] { return _screen->customers().size() == rows && !_screen->loading(); }));
        QCOMPARE(_screen->hasMore(), more);
        _f->server().clearLog();
        // The next page comes back empty.
        _f->server().script("GET", "/customers", _answer(QJsonObject{{"data", QJsonArray()}}, 200, 1));
        QScrollBar* bar = _screen->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        if (more) {
            QVERIFY(t::waitUntil([&] { return !_gets().isEmpty(); }));
            QCOMPARE(_gets().first().query.value("page"), QString("2"));
            QVERIFY(t::waitUntil([&] { return !_screen->hasMore() && !_screen->loading(); }));
            QCOMPARE(_screen->customers().size(), rows);
        } else {
            t::settle();
            QVERIFY(_gets().isEmpty());
        }
    }

    // Each choice of the birthdays tab asks again; tab all comes back as it was, unasked.
    void tabs() {
        _start();
        _f->server().clearLog();
        _screen->switchTab("birthdays");
        QVERIFY(t::waitUntil([&] { return _screen->birthdays().has_value() && !_screen->loading(); }));
        _screen->switchTab("events");
        QVERIFY(t::waitUntil([&] { return _screen->events().has_value() && !_screen->loading(); }));
        _screen->switchTab("birthdays");
        QVERIFY(t::waitUntil([&] { return _f->server().log("GET", "/customers/birthdays").size() == 2; }));
        t::waitUntil([&] { return !_screen->loading(); });
        _screen->switchTab("all");
        t::settle();
        QVERIFY(_gets().isEmpty());
        QCOMPARE(_screen->model()->rowCount(), int(_screen->customers().size()));
        QCOMPARE(_screen->model()->kind(), Kind::customer);
    }

    // A queued creation's row does not open; a service row opens its card, whose closing reloads.
    void rowsOpenTheCard() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        QJsonArray rows = _customers(3);
        rows.prepend(QJsonObject{{"id", "local-abc"}, {"name", "Новый"}, {"_queued", true}});
        _f->server().script("GET", "/customers", _answer(QJsonObject{{"data", rows}}, 200, 1));
        _show(600);
        QVERIFY(t::waitUntil([&] { return _screen->customers().size() == 4; }));
        t::settle();
        QVERIFY(_tapRow(0));
        t::settle();
        QCOMPARE(_nav->depth(), 1);
        QVERIFY(_f->server().log("GET", "/customers/local-abc").isEmpty());
        QVERIFY(_tapRow(1));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QVERIFY(t::waitUntil([&] { return !_f->server().log("GET", "/customers/p0").isEmpty(); }));
        _f->server().clearLog();
        _nav->maybePop();
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
        QVERIFY(t::waitUntil([&] { return !_gets().isEmpty(); }));
    }

    // A wide split view shows the table and offers its first customer to the empty pane once; a
    // card opened from a row replaces it, and the replaced opening reloads the tab.
    void desktopTable() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        _show(1400, true);
        QVERIFY(t::waitUntil([&] { return !_screen->customers().isEmpty() && !_screen->loading(); }));
        QVERIFY(_screen->showsTable());
        SplitView* split = SplitView::of(_screen);
        const QString first = _screen->customers().first().value("id").toString();
        QVERIFY(t::waitUntil([&] { return split->openId() == QVariant(first); }));
        QVERIFY(_tapRow(1));
        const QString second = _screen->customers().at(1).value("id").toString();
        QVERIFY(t::waitUntil([&] { return split->openId() == QVariant(second); }));
        QVERIFY(t::waitUntil([&] { return t::findByName(split->pane(), "customerCardPane"); }));
        // The opening the tab made ends when another customer takes the pane: the tab reloads.
        _f->server().clearLog();
        QVERIFY(_tapRow(2));
        QVERIFY(t::waitUntil([&] { return !_gets().isEmpty(); }));
    }

    // A customer made from the desktop table's button opens in the pane once its editor closes,
    // marked in the table, and the creation is confirmed.
    void aNewCustomerIsSelected() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        _show(1400, true);
        QVERIFY(t::waitUntil([&] { return !_screen->customers().isEmpty() && !_screen->loading(); }));
        SplitView* split = SplitView::of(_screen);
        const QString first = _screen->customers().first().value("id").toString();
        QVERIFY(t::waitUntil([&] { return split->openId() == QVariant(first); }));
        QVERIFY(t::click(t::findByName(_win.get(), "customersNew")));
        QVERIFY(t::waitUntil([&] { return _visible("customerEditName") != nullptr; }));
        t::settle();
        t::type(static_cast<ui::TextField*>(_visible("customerEditName"))->lineEdit(), "Дилноза Каримова");
        QWidget* save = _visible("customerEditSave");
        QVERIFY(t::waitUntil([&] { return save->isEnabled(); }));
        // The button lies below the fields: scrolled to, as a user would.
        auto* column = static_cast<QScrollArea*>(_visible("customerEditColumn"));
        QVERIFY(t::waitUntil([&] {
            column->ensureWidgetVisible(save, 0, 0);
            t::settle(1);
            QWidget* under = _win->childAt(save->mapTo(_win.get(), save->rect().center()));
            return under == save || save->isAncestorOf(under);
        }));
        QVERIFY(t::click(save));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
        QCOMPARE(ui::ToastArea::of(_win.get())->text(), kestrova::tr("cu_created"));
        QVERIFY(!ui::ToastArea::of(_win.get())->isError());
        const QString made = _f->server().withData([](dev::DevServer& s) {
            for (const QJsonValue& v : s.collection("org1", "customers"))
                if (v.toObject().value("name").toString() == QStringLiteral("Дилноза Каримова"))
                    return v.toObject().value("id").toString();
            return QString();
        });
        QVERIFY(!made.isEmpty());
        QVERIFY(t::waitUntil([&] {
            return split->openId() == QVariant(made) && SplitView::isOpen(_screen, made) &&
                   t::findByName(split->pane(), "customerCardPane");
        }));
    }

    // The AI dialog: at most ten customers at risk; offline, its text in red, and the button free.
    void insights() {
        _start(900);
        QJsonArray risk;
        for (int i = 0; i < 12; ++i)
            risk.append(QJsonObject{{"name", QString("Риск %1").arg(i)},
                                    {"phone", "+998"},
                                    {"visitCount", 3},
                                    {"totalSpent", "15000"}});
        _f->server().script("GET", "/ai/customer-insights",
                            _answer(QJsonObject{{"insights", "<b>Text</b>"}, {"atRisk", risk}}, 200, 1));
        QVERIFY(t::click(t::findByName(_screen, "customersAi")));
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "customerInsightsDialog"); }));
        t::settle();
        QCOMPARE(_win->findChildren<QWidget*>("customerInsightsRisk").size(), 10);
        QCOMPARE(t::textOf(t::findByName(_win.get(), "customerInsightsText")), QString("<b>Text</b>"));
        QCOMPARE(t::textOf(t::findByName(_win.get(), "customerInsightsNew")),
                 kestrova::tr("cu_new_this_week") + ": 0");
        QVERIFY(t::click(t::findByName(_win.get(), "customerInsightsDismiss")));
        QVERIFY(t::waitUntil([&] { return !t::findByName(_win.get(), "customerInsightsDialog"); }));

        dev::Script drop;
        drop.action = dev::Script::Action::Drop;
        drop.times = -1;
        _f->server().script("GET", "/ai/customer-insights", drop);
        QVERIFY(t::click(t::findByName(_screen, "customersAi")));
        QVERIFY(t::waitUntil([&] { return t::findByName(_win.get(), "customerInsightsError"); }, 30000));
        QCOMPARE(t::textOf(t::findByName(_win.get(), "customerInsightsError")),
                 kestrova::tr("cu_ai_offline"));
        QVERIFY(!_screen->aiBusy());
        QVERIFY(t::findByName(_screen, "customersAi")->isEnabled());
        QVERIFY(_f->server().log("GET", "/ai/customer-insights").size() >= 2);
    }

    // ---- the service ----

    // The customer's sales by pages with their total; a deleted customer is gone from lists and
    // searches; event changes of an unknown event are refused with a message.
    void routes() {
        _f = std::make_unique<StoreFixture>();
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QVERIFY(_f->ok());
        _f->signIn("org1");
        _f->server().withData([](dev::DevServer& s) {
            for (const char* id : {"s1", "s2"})
                s.collection("org1", "sales")
                    .append(QJsonObject{{"id", id},
                                        {"number", id},
                                        {"customerId", "cu1"},
                                        {"createdAt", "2026-12-01T10:00:00.000Z"},
                                        {"total", 5}});
        });
        const QJsonObject sales =
            await(Api::instance().get("/customers/cu1/sales", QJsonObject{{"page", 1}, {"limit", 1}}, false))
                .toObject();
        QCOMPARE(sales.value("total").toInt(), 2);
        QCOMPARE(sales.value("data").toArray().size(), 1);
        const QJsonObject one = await(Api::instance().get("/customers/cu1", {}, false)).toObject();
        QCOMPARE(one.value("visitCount").toDouble(), 12.0);
        QVERIFY(one.contains("lastVisitAt"));

        await(Api::instance().deleteResource("/customers/cu2", false));
        const QJsonArray all =
            await(Api::instance().get("/customers", {}, false)).toObject().value("data").toArray();
        for (const QJsonValue& v : all)
            QVERIFY(v.toObject().value("id") != QJsonValue("cu2"));
        const QJsonArray found =
            await(Api::instance().get("/customers", QJsonObject{{"search", "Азиз"}}, false))
                .toObject()
                .value("data")
                .toArray();
        QVERIFY(found.isEmpty());

        for (const char* method : {"PATCH", "DELETE"}) {
            try {
                if (QByteArray(method) == "PATCH")
                    await(Api::instance().patch("/customers/cu6/events/nope",
                                                QJsonObject{{"title", "x"}, {"date", "2027-01-01"}}, false));
                else
                    await(Api::instance().deleteResource("/customers/cu6/events/nope", false));
                QFAIL("an unknown event was changed");
            } catch (const ApiException& e) {
                QCOMPARE(e.status(), 404);
                QCOMPARE(e.message(), QString("Event not found"));
            }
        }
        // A new event is among the upcoming ones with its days.
        const QDate soon = QDate::currentDate().addDays(3);
        await(Api::instance().post("/customers/cu6/events",
                                   QJsonObject{{"title", "Скоро"}, {"date", soon.toString(Qt::ISODate)}},
                                   false));
        bool listed = false;
        for (const QJsonValue& v :
             await(Api::instance().get("/customers/events/upcoming", {}, false)).toArray())
            if (v.toObject().value("title") == QJsonValue("Скоро")) {
                listed = true;
                QCOMPARE(v.toObject().value("daysUntil").toInt(), 3);
                QCOMPARE(v.toObject().value("customerId").toString(), QString("cu6"));
            }
        QVERIFY(listed);
        // Birthdays carry their days from the server's clock.
        for (const QJsonValue& v : await(Api::instance().get("/customers/birthdays", {}, false)).toArray()) {
            const QJsonObject row = v.toObject();
            QVERIFY(row.contains("daysUntilBirthday"));
            QVERIFY(row.value("daysUntilBirthday").toInt() <= 30);
        }
    }

private:
    void _start(int width = 600) {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn("org1");
        _show(width);
        QVERIFY(t::waitUntil([&] { return !_screen->customers().isEmpty() && !_screen->loading(); }));
        t::settle();
    }
    void _show(int width, bool split = false) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        _nav = new ui::Navigator(new ui::AppRoute([this, split]() -> QWidget* {
            _screen = new CustomersScreen;
            if (!split) return _screen;
            return new SplitView("customers", _screen, 460);
        }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }
    QWidget* _visible(const QString& name) const {
        for (QWidget* w : _win->findChildren<QWidget*>(name))
            if (w->isVisible() && !ui::isDiscarded(w)) return w;
        return nullptr;
    }
    QList<dev::LoggedRequest> _gets() const { return _f->server().log("GET", "/customers"); }
    bool _tapRow(int row) {
        ui::PullListView* list = _screen->list();
        const QRect r = list->visualRect(_screen->model()->index(row));
        if (!r.isValid()) return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        return true;
    }

    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    CustomersScreen* _screen = nullptr;
};

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestCustomersList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customerslist.moc"
