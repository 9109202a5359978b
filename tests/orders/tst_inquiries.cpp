// The inquiries tab and one inquiry against the development server: the filter and the query it
// sends, the pages asked for near the end of the list, the first inquiry opened in the pane once,
// the bottom bar by status and what each action sends, the note thread (one's own notes deleted,
// another's refused by the service), markup shown as text, offline changes queued, and the order
// handed to the till with the customer whose phone matches.
#include "BoardFixture.h"
#include "Scripts.h"

#include "core/Api.h"
#include "core/Offline.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "orders/inquiries/InquiriesListModel.h"
#include "orders/inquiries/InquiriesScreen.h"
#include "orders/inquiries/InquiryScreen.h"
#include "shell/HomeShell.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "trade/Cart.h"
#include "ui/Labels.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

using Query = QMap<QString, QString>;

QJsonObject _inq(const QString& id, const QString& status, QJsonObject more = {}) {
    QJsonObject o{{"id", id},
                  {"status", status},
                  {"customerName", "Shopper " + id},
                  {"customerPhone", "+998 90 000 00 00"},
                  {"createdAt", "2026-12-16T08:00:00.000Z"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// 35 new inquiries, then one of each other status and one without name, phone, product, message.
QJsonArray _inquiries() {
    QJsonArray out;
    for (int i = 1; i <= 35; ++i)
        out.append(_inq(QStringLiteral("n%1").arg(i), "new"));
    out.append(_inq("p1", "in_progress",
                    {{"notes", QJsonArray{QJsonObject{{"id", "mine"},
                                                      {"body", "mine"},
                                                      {"kind", "note"},
                                                      {"authorId", "u1"},
                                                      {"author", QJsonObject{{"name", "Dilnoza"}}},
                                                      {"createdAt", "2026-12-16T09:00:00.000Z"}},
                                          QJsonObject{{"id", "theirs"},
                                                      {"body", "theirs"},
                                                      {"kind", "note"},
                                                      {"authorId", "u2"},
                                                      {"createdAt", "2026-12-16T09:10:00.000Z"}},
                                          QJsonObject{{"id", "auto"},
                                                      {"body", "auto"},
                                                      {"kind", "status"},
                                                      {"authorId", "u1"},
                                                      {"createdAt", "2026-12-16T09:20:00.000Z"}}}}}));
    out.append(_inq("r1", "resolved", {{"outcome", "sold"}}));
    out.append(
        _inq("s1", "spam",
             {{"message", "<b>bold</b> <a href=\"http://x\">link</a>"}, {"customerName", "<i>Spam</i>"}}));
    out.append(QJsonObject{{"id", "e1"},
                           {"status", "in_progress"},
                           {"createdAt", "2026-12-16T08:00:00.000Z"},
                           {"customerName", QJsonValue()},
                           {"customerPhone", QJsonValue()}});
    return out;
}

} // namespace

class TestInquiries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<BoardFixture>();
        QVERIFY(_f->start({}));
        _f->app->server().withData([](dev::DevServer& s) {
            s.collection("org1", "inquiries") = _inquiries();
            return true;
        });
    }
    void cleanup() { _f.reset(); }

    // The tab opens on "new" with the loading state on its first frame; each filter sends its query.
    void filters_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<Query>("query");
        QTest::addColumn<int>("rows");
        QTest::newRow("all: neither status nor includeSpam")
            << "all" << Query{{"page", "1"}, {"limit", "30"}} << 30;
        QTest::newRow("in progress") << "in_progress"
                                     << Query{{"page", "1"}, {"limit", "30"}, {"status", "in_progress"}} << 2;
        QTest::newRow("spam with includeSpam")
            << "spam" << Query{{"page", "1"}, {"limit", "30"}, {"status", "spam"}, {"includeSpam", "true"}}
            << 1;
    }
    void filters() {
        QFETCH(QString, chip);
        QFETCH(Query, query);
        QFETCH(int, rows);
        InquiriesScreen* fresh = new InquiriesScreen;
        QVERIFY(fresh->loading());
        QCOMPARE(fresh->status(), QStringLiteral("new"));
        delete fresh;
        InquiriesScreen* s = _tab(600);
        QVERIFY(_settled(s, 30));
        QCOMPARE(_gets().first().query, (Query{{"page", "1"}, {"limit", "30"}, {"status", "new"}}));
        QVERIFY(ut::click(_named("inquiriesChip_" + chip)));
        QVERIFY(_settled(s, rows));
        QCOMPARE(_gets().last().query, query);
        if (chip == u"all")
            for (const QJsonObject& r : s->rows())
                QVERIFY(r.value("status").toString() != u"spam");
    }

    // A full page turns paging on; the next is asked for within 400 pixels of the end, and a short
    // one turns it off.
    void pages() {
        InquiriesScreen* s = _tab(600, 700);
        QVERIFY(_settled(s, 30));
        QVERIFY(s->hasMore());
        QCOMPARE(_gets().size(), 1);
        QScrollBar* bar = s->list()->verticalScrollBar();
        bar->setValue(std::max(0, bar->maximum() - InquiriesScreen::pageAheadPx - 50));
        ut::settle();
        QCOMPARE(_gets().size(), 1);
        bar->setValue(bar->maximum() - InquiriesScreen::pageAheadPx + 10);
        QVERIFY(_settled(s, 35));
        QCOMPARE(_gets().last().query.value("page"), QStringLiteral("2"));
        QCOMPARE(s->page(), 2);
        QVERIFY(!s->hasMore());
        bar->setValue(bar->maximum());
        ut::settle();
        QCOMPARE(_gets().size(), 2);
    }

    // On a wide window the first inquiry opens in the pane by itself; a choice of the user stays
    // over a reload; the chip counts the rows loaded.
    void openFirstOnce() {
        InquiriesScreen* s = _tab(1400);
        QVERIFY(_settled(s, 30));
        QVERIFY(ut::waitUntil([&] { return _detail() && _detail()->inquiryId() == u"n1"; }));
        QVERIFY(_detail()->embedded());
        // The selected chip counts the rows loaded; the others show none.
        auto* chips = static_cast<FilterChips*>(_named("inquiriesFilter"));
        QVERIFY(chips);
        QCOMPARE(chips->selected().toString(), QStringLiteral("new"));
        for (const FilterOption& o : chips->options())
            QCOMPARE(o.count, o.value.toString() == u"new" ? std::optional<qint64>(30) : std::nullopt);
        ui::spawn(s->open("n5"));
        QVERIFY(ut::waitUntil([&] { return _detail() && _detail()->inquiryId() == u"n5"; }));
        const int sent = int(_gets().size());
        ui::spawn(s->load());
        QVERIFY(ut::waitUntil([&] { return _gets().size() > sent && !s->loading(); }));
        ut::settle();
        QCOMPARE(_detail()->inquiryId(), QStringLiteral("n5"));
    }

    // The bottom bar and the menu by status; what each action sends.
    void barByStatus_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("new") << "n1"
                             << QStringList{"inquiryCreateOrder", "inquiryTakeInWork", "inquiryResolve"};
        QTest::newRow("in progress") << "p1" << QStringList{"inquiryCreateOrder", "inquiryResolve"};
        QTest::newRow("resolved") << "r1" << QStringList{"inquiryCreateOrder", "inquiryReopen"};
        QTest::newRow("spam") << "s1" << QStringList{"inquiryCreateOrder", "inquiryReopen"};
    }
    void barByStatus() {
        QFETCH(QString, id);
        QFETCH(QStringList, buttons);
        InquiryScreen* d = _page(id);
        QStringList shown;
        for (const char* name :
             {"inquiryCreateOrder", "inquiryTakeInWork", "inquiryResolve", "inquiryReopen"})
            if (_named(name)) shown << QString::fromLatin1(name);
        QCOMPARE(shown, buttons);
        if (buttons.contains("inquiryReopen")) {
            QVERIFY(ut::click(_named("inquiryReopen")));
            QVERIFY(ut::waitUntil([&] { return !d->busy() && _status(d) == u"in_progress"; }));
            QCOMPARE(_patches(id).last().object(), (QJsonObject{{"status", "in_progress"}}));
        }
    }

    void actionsSend() {
        InquiryScreen* d = _page("n2");
        QVERIFY(ut::click(_named("inquiryTakeInWork")));
        QVERIFY(ut::waitUntil([&] { return !d->busy() && _status(d) == u"in_progress"; }));
        QCOMPARE(_patches("n2").last().object(), (QJsonObject{{"status", "in_progress"}}));
        await(d->setStatus("resolved", QStringLiteral("no_purchase")));
        QCOMPARE(_patches("n2").last().object(),
                 (QJsonObject{{"status", "resolved"}, {"outcome", "no_purchase"}}));
        QCOMPARE(_status(d), QStringLiteral("resolved"));
        ut::settle();
        QVERIFY(_label(_f->win.get(), kestrova::tr("outcome") + ": " + kestrova::tr("outcome_no_purchase")));
        // A refusal shows the service's message and keeps the inquiry as it was.
        _f->app->server().script("PATCH", "/inquiries/n2",
                                 answerScript(422, QJsonObject{{"message", "Not allowed"}}));
        await(d->setStatus("spam"));
        QCOMPARE(_status(d), QStringLiteral("resolved"));
        QVERIFY(!d->busy());
        QVERIFY(ut::waitUntil([&] { return _f->toasts() && _f->toasts()->text() == u"Not allowed"; }));
    }

    // Notes: a blank one is not sent and stays in the field; one's own is deleted; another's has no
    // button and the service refuses its deletion.
    void notes() {
        InquiryScreen* d = _page("p1");
        QCOMPARE(_count("inquiryNoteDelete"), 1);
        auto* field = ut::findByName<ui::TextField>(_f->win.get(), "inquiryNoteField");
        QVERIFY(field);
        field->setText("   \n ");
        await(d->addNote());
        QCOMPARE(_f->app->server().log("POST", "/inquiries/p1/notes").size(), 0);
        QCOMPARE(d->noteText(), QStringLiteral("   \n "));
        field->setText("  Called back  ");
        await(d->addNote());
        QCOMPARE(_f->app->server().log("POST", "/inquiries/p1/notes").last().object(),
                 (QJsonObject{{"body", "Called back"}}));
        QCOMPARE(d->noteText(), QString());
        const QJsonArray notes = d->inquiry()->value("notes").toArray();
        QCOMPARE(notes.size(), 4);
        QCOMPARE(notes.last().toObject().value("authorId").toString(), QStringLiteral("u1"));
        ut::settle();
        QCOMPARE(_count("inquiryNoteDelete"), 2);

        await(d->deleteNote("mine"));
        QCOMPARE(_f->app->server().log("DELETE", "/inquiries/notes/mine").size(), 1);
        QCOMPARE(d->inquiry()->value("notes").toArray().size(), 3);
        await(d->deleteNote("theirs"));
        QCOMPARE(_f->app->server().log("DELETE", "/inquiries/notes/theirs").last().status, 403);
        QVERIFY(ut::waitUntil([&] { return _f->toasts() && !_f->toasts()->text().isEmpty(); }));
        QCOMPARE(d->inquiry()->value("notes").toArray().size(), 3);
        await(d->deleteNote("nothing"));
        QCOMPARE(_f->app->server().log("DELETE", "/inquiries/notes/nothing").last().status, 404);
    }

    // What a shopper typed shows as its characters.
    void markupAsText() {
        _page("s1");
        QVERIFY(_label(_f->win.get(), "<b>bold</b> <a href=\"http://x\">link</a>"));
        QVERIFY(_label(_f->win.get(), "<i>Spam</i>"));
    }

    // Offline a status change and a note are queued; the reload shows both, the note without a
    // delete button.
    void offlineQueued() {
        InquiryScreen* d = _page("n3");
        _f->app->server().script("PATCH", "/inquiries/n3", dropScript());
        _f->app->server().script("POST", "/inquiries/n3/notes", dropScript());
        _f->app->server().script("GET", "/inquiries/n3", dropScript());
        await(d->setStatus("in_progress"));
        QCOMPARE(_status(d), QStringLiteral("in_progress"));
        auto* field = ut::findByName<ui::TextField>(_f->win.get(), "inquiryNoteField");
        field->setText("Offline note");
        await(d->addNote());
        const QJsonArray notes = d->inquiry()->value("notes").toArray();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().toObject().value("body").toString(), QStringLiteral("Offline note"));
        QVERIFY(notes.first().toObject().value("_queued").toBool());
        QCOMPARE(_count("inquiryNoteDelete"), 0);
        QCOMPARE(Offline::instance().queue().size(), 2);
    }

    // "Create order" puts the matching customer (an unsent till customer first) into the cart and
    // selects the till; no match leaves the cart's customer; nothing is sent.
    void createOrder_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("customer"); // the cart's customer's name after; empty: none
        QTest::newRow("matches the till's own customer") << "97 000-11-22"
                                                         << "Till Malika";
        QTest::newRow("no match") << "+1 555 0100"
                                  << "";
    }
    void createOrder() {
        QFETCH(QString, phone);
        QFETCH(QString, customer);
        _f->app->server().withData([&phone](dev::DevServer& s) {
            s.collection("org1", "inquiries") = QJsonArray{_inq("x1", "new", {{"customerPhone", phone}})};
            return true;
        });
        await(Store::instance().addCustomer("Till Malika", "+998 (97) 000 11 22"));
        QCOMPARE(Store::instance().customers().first().value("name").toString(),
                 QStringLiteral("Till Malika"));
        _f->win = std::make_unique<ut::TestWindow>(1400, 900);
        _f->win->setContent(new ui::Navigator(new ui::AppRoute([] { return new HomeShell; })));
        _f->win->show();
        ut::settle();
        HomeShell* shell = HomeShell::live();
        QVERIFY(shell);
        const int at = int(shell->keys().indexOf("inquiries"));
        QVERIFY(at >= 0);
        shell->selectTab(at);
        QVERIFY(ut::waitUntil([&] { return _detail() && _detail()->inquiry().has_value(); }, 8000));
        ut::settle();
        const int writes = int(_f->app->server().log().size());
        QWidget* button = _named("inquiryCreateOrder");
        QVERIFY(button);
        // The till's page replaces the shell's pages, the button's among them.
        static_cast<QAbstractButton*>(button)->click();
        ut::settle();
        QCOMPARE(shell->selectedKey(), QStringLiteral("till"));
        QCOMPARE(tillCart().customer() ? tillCart().customer()->value("name").toString() : QString(),
                 customer);
        for (const dev::LoggedRequest& r : _f->app->server().log().mid(writes))
            QCOMPARE(r.method, QStringLiteral("GET"));
    }

private:
    InquiriesScreen* _tab(int width, int height = 800) {
        _f->show<SplitView>(
            width,
            [] {
                return new SplitView(QStringLiteral("inquiries"), new InquiriesScreen,
                                     InquiriesScreen::paneWidth);
            },
            height);
        return ut::findByName<InquiriesScreen>(_f->win.get(), "inquiriesScreen");
    }
    InquiryScreen* _page(const QString& id) {
        auto* d = _f->show<InquiryScreen>(600, [id] { return new InquiryScreen(id); });
        if (!ut::waitUntil([&] { return d->inquiry().has_value(); }, 8000)) return nullptr;
        ut::settle();
        return d;
    }
    InquiryScreen* _detail() const {
        for (auto* d : _f->win->findChildren<InquiryScreen*>("inquiryScreen"))
            if (d->isVisible() && !ui::isDiscarded(d)) return d;
        return nullptr;
    }
    int _count(const QString& name) const {
        int n = 0;
        for (QWidget* w : _f->win->findChildren<QWidget*>(name))
            n += w->isVisible() && !ui::isDiscarded(w) ? 1 : 0;
        return n;
    }
    static QString _status(InquiryScreen* d) { return d->inquiry()->value("status").toString(); }
    QWidget* _named(const QString& name) const {
        for (QWidget* w : _f->win->findChildren<QWidget*>(name))
            if (w->isVisible() && !ui::isDiscarded(w)) return w;
        return nullptr;
    }
    static bool _label(QWidget* root, const QString& text) {
        // The labels have no meta-object of their own: told apart from other widgets by their type.
        for (QWidget* w : root->findChildren<QWidget*>())
            if (auto* l = dynamic_cast<ui::Label*>(w); l && l->isVisible() && l->text() == text) return true;
        return false;
    }
    QList<dev::LoggedRequest> _gets() const { return _f->app->server().log("GET", "/inquiries"); }
    QList<dev::LoggedRequest> _patches(const QString& id) const {
        return _f->app->server().log("PATCH", "/inquiries/" + id);
    }
    bool _settled(InquiriesScreen* s, int rows) {
        return ut::waitUntil([&] { return !s->loading() && s->rows().size() == rows; }, 8000);
    }

    std::unique_ptr<BoardFixture> _f;
};

QTEST_MAIN(TestInquiries)
#include "tst_inquiries.moc"
