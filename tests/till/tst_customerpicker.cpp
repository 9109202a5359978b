// The till's customer row and customer search against the development server: what the row
// shows, local matches before the service's, one service request per pause in typing, quick
// creation without network, and the full record replacing a chosen row.
#include "../core/tst_store_support.h"

#include "core/Api.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "customers/CustomerEditScreen.h"
#include "till/customer/CustomerPicker.h"
#include "trade/Cart.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

QJsonObject _json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QStringList _ids(const QList<QJsonObject>& rows) {
    QStringList out;
    for (const QJsonObject& r : rows)
        out << r.value("id").toString();
    return out;
}

// The list as the cashier reads it: "+" for the create row, then the customers' ids.
QStringList _shown(const CustomerSearch* search) {
    QStringList out;
    for (const CustomerSearch::Row& r : search->rows())
        out << (r.create ? QStringLiteral("+") : r.customer.value("id").toString());
    return out;
}

// The query of the search that marks the end of a pause (see _pauseOver); it is no search of
// the screen under test.
const QString _marker = QStringLiteral("пауза-метка");

// The service searches sent so far (Store's own reads of "/customers" carry no search).
QStringList _searches(dev::DevServer& s) {
    QStringList out;
    for (const auto& r : s.log("GET", "/customers"))
        if (r.query.contains("search") && r.query.value("search") != _marker)
            out << r.query.value("search") + "|" + r.query.value("limit");
    return out;
}

// Waits until a pause in typing that began before this call is surely over: a second search,
// typed now, has sent its own request after the same pause.
bool _pauseOver(dev::DevServer& s) {
    const auto marks = [&s] {
        int n = 0;
        for (const auto& r : s.log("GET", "/customers"))
            if (r.query.value("search") == _marker) ++n;
        return n;
    };
    const int before = marks();
    CustomerSearch marker;
    marker.queryField()->setText(_marker);
    return t::waitUntil([&] { return marks() > before; });
}

} // namespace

class TestCustomerPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        await(Store::instance().sync());
        // Known to the service only: found by a search, never in the till's own list.
        _f->server().withData([](dev::DevServer& s) {
            s.insert("org1", "customers",
                     _json(R"({"id": "cu90", "name": "Дилшод Алиев", "phone": "+998900000090"})"));
            return 0;
        });
        _f->server().clearLog();
        _cart = std::make_unique<Cart>();
        _win = std::make_unique<t::TestWindow>(1200, 800);
        _win->setContent(new ui::Navigator(new ui::AppRoute([this] {
            auto* page = new QWidget;
            auto* col = new QVBoxLayout(page);
            col->addWidget(new CustomerPicker(*_cart));
            col->addStretch(1);
            return page;
        })));
        _win->show();
        t::settle();
    }
    void cleanup() {
        _win.reset();
        _cart.reset();
        _f.reset();
    }

    void rowShowsTheCustomer_data() {
        QTest::addColumn<QJsonObject>("customer"); // empty: none attached
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("editable");
        const QString points = kestrova::tr("fl_points_balance") + ": ";
        const QString discount = kestrova::tr("fl_personal_discount") + ": ";
        const QString birthday = kestrova::tr("birthday") + ": ";
        QTest::newRow("none") << QJsonObject() << kestrova::tr("add_customer") << QString() << false;
        QTest::newRow("full record")
            << _json(
                   R"({"id": "cu1", "name": "Дилноза", "phone": "+998901112233", "loyaltyAccount": {"balance": 1250},
                        "personalDiscount": 5, "birthday": "1992-05-03"})")
            << "Дилноза"
            << "+998901112233 · " + points + "1 250 · " + discount + "5% · " + birthday + "03.05" << true;
        QTest::newRow("zero balance, no discount, bad birthday")
            << _json(
                   R"({"id": "cu2", "name": "Азиз", "loyaltyAccount": {"balance": 0}, "personalDiscount": "0",
                        "birthday": "soon"})")
            << "Азиз" << points + "0" << true;
        QTest::newRow("made at the till")
            << _json(R"({"id": "c-1", "name": "Нодира", "_local": true})") << "Нодира" << QString() << false;
    }
    void rowShowsTheCustomer() {
        QFETCH(QJsonObject, customer);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(bool, editable);
        if (!customer.isEmpty()) _cart->setCustomer(customer);
        t::settle();
        auto* tile = t::findByName<ui::ListTile>(_win.get(), "customerPickerTile");
        QCOMPARE(tile->titleLabel()->text(), title);
        QCOMPARE(tile->subtitleLabel()->text().replace(QChar(0x00A0), u' '), subtitle);
        QCOMPARE(t::findByName(_win.get(), "customerPickerEdit")->isVisible(), editable);
        QCOMPARE(t::findByName(_win.get(), "customerPickerClear")->isVisible(), !customer.isEmpty());
        QCOMPARE(t::findByName(_win.get(), "customerPickerAdd")->isVisible(), customer.isEmpty());
        if (!customer.isEmpty()) {
            QVERIFY(t::click(t::findByName(_win.get(), "customerPickerClear")));
            QVERIFY(!_cart->customer());
        }
    }

    void localMatches_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty: everyone") << "  " << QStringList{"cu1", "cu2", "cu3", "cu4", "cu5", "cu6"};
        QTest::newRow("name, any case") << " ДИЛ " << QStringList{"cu1"};
        QTest::newRow("phone digits") << "+998 93 555" << QStringList{"cu2"};
        QTest::newRow("letters and digits") << "ким 1112" << QStringList{"cu1"};
        QTest::newRow("letters only: names") << "ова" << QStringList{"cu1", "cu3", "cu4"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void localMatches() {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QCOMPARE(_ids(CustomerSearch::localMatches(query)), ids);
    }

    void localMatchesStopAtAHundredMadeHereFirst() {
        _f->server().withData([](dev::DevServer& s) {
            for (int i = 0; i < 105; ++i)
                s.insert("org1", "customers", QJsonObject{{"name", QStringLiteral("Гость %1").arg(i)}});
            return 0;
        });
        await(Store::instance().sync());
        await(Store::instance().addCustomer(QStringLiteral("Гость у кассы"), {}));
        const QList<QJsonObject> all = CustomerSearch::localMatches({});
        QCOMPARE(all.size(), CustomerSearch::localLimit);
        QCOMPARE(all.first().value("name").toString(), QStringLiteral("Гость у кассы"));
        QVERIFY(all.first().value("_local").toBool());
        QCOMPARE(all.last(), Store::instance().customers().at(CustomerSearch::localLimit - 1));
    }

    void emptyQueryListsTheTillsCustomersAndAsksNothing() {
        CustomerSearch* search = _openSearch();
        QCOMPARE(_shown(search), (QStringList{"+", "cu1", "cu2", "cu3", "cu4", "cu5", "cu6"}));
        QVERIFY(_pauseOver(_f->server()));
        QCOMPARE(_searches(_f->server()), QStringList());
    }

    // Typing "ди" and then "Дил" without a pause asks once, for the text in the field, as typed;
    // a customer that is local and also found by the service shows once, at its local place.
    void aBurstOfTypingSendsOneRequest() {
        CustomerSearch* search = _openSearch();
        t::type(search->queryField(), "ди");
        search->queryField()->setText("Дил");
        QVERIFY(t::waitUntil([&] { return _shown(search).contains("cu90"); }));
        QCOMPARE(_searches(_f->server()), QStringList{"Дил|20"});
        QCOMPARE(_shown(search), (QStringList{"+", "cu1", "cu90"}));

        // The same query again answers from that search at once.
        search->queryField()->setText({});
        QCOMPARE(_shown(search), (QStringList{"+", "cu1", "cu2", "cu3", "cu4", "cu5", "cu6"}));
        search->queryField()->setText("дил");
        QCOMPARE(_shown(search), (QStringList{"+", "cu1", "cu90"}));

        // A query emptied before its pause ended sends nothing, and is asked for when typed again.
        search->queryField()->setText("Дилш");
        search->queryField()->setText({});
        QVERIFY(_pauseOver(_f->server()));
        QCOMPARE(_searches(_f->server()), QStringList{"Дил|20"});
        search->queryField()->setText("Дилш");
        QCOMPARE(_shown(search), (QStringList{"+"}));
        QVERIFY(t::waitUntil([&] { return _shown(search).contains("cu90"); }));
        QCOMPARE(_searches(_f->server()), (QStringList{"Дил|20", "Дилш|20"}));
    }

    void offlineTheSearchShowsLocalMatchesOnly() {
        _f->server().script("GET", "/customers", dev::Script{dev::Script::Action::Drop, 0, {}, 0, -1});
        CustomerSearch* search = _openSearch();
        QSignalSpy shown(search->list()->model(), &QAbstractItemModel::modelReset);
        search->queryField()->setText("дил");
        QVERIFY(t::waitUntil([&] { return !_f->server().log("GET", "/customers").isEmpty(); }));
        // The local matches at once, then the list again once the search has failed.
        QVERIFY(t::waitUntil([&] { return shown.count() == 2; }));
        QCOMPARE(_shown(search), (QStringList{"+", "cu1"}));
        QCOMPARE(t::findByText(_win.get(), kestrova::tr("need_online")), nullptr);
    }

    void choosingAttachesAndLoadsTheFullRecord() {
        CustomerSearch* search = _openSearch();
        search->queryField()->setText("азиз");
        auto* list = search->list();
        QVERIFY(t::click(list->viewport(), list->visualRect(list->model()->index(1, 0)).center()));
        QVERIFY(_cart->customer());
        QCOMPARE(_cart->customer()->value("id").toString(), QStringLiteral("cu2"));
        QVERIFY(t::waitUntil([&] { return _cart->customer()->contains("loyaltyAccount"); }));
        QCOMPARE(_cart->customer()->value("loyaltyAccount").toObject().value("balance").toDouble(), 840.0);
        QCOMPARE(_f->server().log("GET", "/customers/cu2").size(), 1);
    }

    void aReloadForAnEarlierChoiceKeepsTheLaterOne() {
        _f->server().script("GET", "/customers/cu1",
                            dev::Script{dev::Script::Action::Delay, 200, {}, 150, 1});
        const QJsonObject first = Store::instance().customers().at(0);
        const QJsonObject second = Store::instance().customers().at(1);
        _cart->setCustomer(first);
        QCoro::Task<> reload = CustomerPicker::loadFull(_cart.get(), first);
        _cart->setCustomer(second);
        await(std::move(reload));
        QCOMPARE(*_cart->customer(), second);
        QCOMPARE(_f->server().log("GET", "/customers/cu1").size(), 1);
    }

    // Offline: the customer is kept on the device, attached at once without an edit button and
    // never reloaded; it reaches the service once the service answers again.
    void quickCreationWorksOffline_data() {
        QTest::addColumn<QString>("phone"); // typed after the prefilled "+998 "; "-" clears the field first
        QTest::addColumn<QString>("sent");  // the phone the service receives; empty: none
        QTest::newRow("untouched prefix") << ""
                                          << "";
        QTest::newRow("number with spaces") << "90 123-45-67"
                                            << "+998901234567";
        QTest::newRow("too few digits") << "-12"
                                        << "";
    }
    void quickCreationWorksOffline() {
        QFETCH(QString, phone);
        QFETCH(QString, sent);
        _f->server().script("POST", "/customers", dev::Script{dev::Script::Action::Drop, 0, {}, 0, -1});
        CustomerSearch* search = _openSearch();
        search->choose(0);
        auto* dialog = _waitFor("newCustomerDialog");
        auto* name = t::findByName<ui::TextField>(dialog, "newCustomerName");
        auto* phoneField = t::findByName<ui::TextField>(dialog, "newCustomerPhone");
        QCOMPARE(phoneField->text(), QStringLiteral("+998 "));

        // A name of spaces only does nothing; Enter does not save.
        t::type(name, "   ");
        QVERIFY(t::click(t::findByName(dialog, "newCustomerSave")));
        t::key(name, Qt::Key_Return);
        t::settle();
        QVERIFY(Store::instance().customerOutbox().isEmpty());
        QVERIFY(t::findByName(_win.get(), "newCustomerDialog"));

        name->setText(" Нодира Каримова ");
        phoneField->setText(phone.startsWith('-') ? phone.mid(1) : phoneField->text() + phone);
        QVERIFY(t::click(t::findByName(dialog, "newCustomerSave")));
        QVERIFY(t::waitUntil([&] { return _cart->customer().has_value(); }));
        const QJsonObject attached = *_cart->customer();
        QCOMPARE(attached.value("name").toString(), QStringLiteral("Нодира Каримова"));
        QVERIFY(attached.value("_local").toBool());
        QCOMPARE(attached.value("phone").toString(), sent);
        QCOMPARE(attached.contains("phone"), !sent.isEmpty());
        QCOMPARE(Store::instance().customers().first(), attached);
        t::settle();
        QVERIFY(!t::findByName(_win.get(), "customerPickerEdit")->isVisible());

        // A flush that began before the service came back may still end without an answer.
        _f->server().clearScripts();
        for (int i = 0; i < 3 && !Store::instance().customerOutbox().isEmpty(); ++i)
            StoreFixture::settle();
        QVERIFY(Store::instance().customerOutbox().isEmpty());
        const auto posts = _f->server().log("POST", "/customers");
        QCOMPARE(posts.last().status, 201);
        QJsonObject expected{{"clientId", attached.value("id")}, {"name", "Нодира Каримова"}};
        if (!sent.isEmpty()) expected.insert("phone", sent);
        QCOMPARE(posts.last().object(), expected);
        for (const auto& r : _f->server().log())
            QVERIFY2(!r.route.startsWith("/customers/"), qPrintable(r.route));
    }

    void editingSavesAndReloadsTheRecord() {
        _cart->setCustomer(Store::instance().customers().at(1)); // cu2, a list row
        t::settle();
        QVERIFY(t::click(t::findByName(_win.get(), "customerPickerEdit")));
        auto* editor = _waitFor("customerEditScreen");
        // A list row lacks the tags and fields: the editor reads the whole record first.
        QVERIFY(t::waitUntil([&] { return !static_cast<CustomerEditScreen*>(editor)->reading(); }));
        t::findByName<ui::TextField>(editor, "customerEditName")->setText("Азиз Каримов-младший");
        // The save button ends the editor's long form: scrolled to, as the cashier would.
        QWidget* save = t::findByName(editor, "customerEditSave");
        // Scrolled to again while the form still grows (its tag and source lists arriving).
        QVERIFY(t::waitUntil([&] {
            t::findByName<QScrollArea>(editor, "customerEditColumn")->ensureWidgetVisible(save);
            t::settle();
            return t::click(save);
        }));
        QVERIFY(t::waitUntil([&] {
            return _cart->customer()->value("name").toString() == QStringLiteral("Азиз Каримов-младший") &&
                   _cart->customer()->contains("loyaltyAccount");
        }));
        QCOMPARE(_f->server().log("PATCH", "/customers/cu2").size(), 1);
        QCOMPARE(t::findByName<ui::ListTile>(_win.get(), "customerPickerTile")->titleLabel()->text(),
                 QStringLiteral("Азиз Каримов-младший"));
    }

    void leavingTheEditorChangesNothing() {
        const QJsonObject row = Store::instance().customers().at(1);
        _cart->setCustomer(row);
        t::settle();
        QVERIFY(t::click(t::findByName(_win.get(), "customerPickerEdit")));
        auto* editor = _waitFor("customerEditScreen");
        QVERIFY(t::waitUntil([&] { return !static_cast<CustomerEditScreen*>(editor)->reading(); }));
        // The editor's own read of the whole record; nothing more is asked for after it closes.
        const qsizetype reads = _f->server().log("GET", "/customers/cu2").size();
        QCOMPARE(reads, 1);
        t::findByName<ui::TextField>(editor, "customerEditName")->setText("Другое имя");
        const QPointer<QWidget> open = editor;
        ui::Navigator::of(editor)->maybePop();
        // The editor is gone and the row has heard its result: anything it asks for is under way.
        QVERIFY(t::waitUntil([&] { return !open; }));
        t::settle();
        QVERIFY(t::waitUntil([] { return Api::inFlightForTests() == 0; }));
        QCOMPARE(*_cart->customer(), row);
        QVERIFY(_f->server().log("PATCH", "/customers/cu2").isEmpty());
        QCOMPARE(_f->server().log("GET", "/customers/cu2").size(), reads);
    }

    void backClosesTheSearchWithoutAChoice() {
        _cart->setCustomer(Store::instance().customers().at(2));
        CustomerSearch* search = _openSearch();
        QVERIFY(t::click(t::findByName(search, "customerSearchBack")));
        t::settle();
        QVERIFY(!t::findByName(_win.get(), "customerSearch") ||
                !t::findByName(_win.get(), "customerSearch")->isVisible());
        QCOMPARE(_cart->customer()->value("id").toString(), QStringLiteral("cu3"));
    }

private:
    QWidget* _waitFor(const QString& name) {
        QWidget* found = nullptr;
        t::waitUntil([&] {
            found = t::findByName(_win.get(), name);
            return found && found->isVisible();
        });
        return found;
    }
    CustomerSearch* _openSearch() {
        if (!t::click(t::findByName(_win.get(), "customerPickerTile"))) return nullptr;
        return dynamic_cast<CustomerSearch*>(_waitFor("customerSearch"));
    }

    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<Cart> _cart;
    std::unique_ptr<t::TestWindow> _win;
};

QTEST_MAIN(TestCustomerPicker)
#include "tst_customerpicker.moc"
