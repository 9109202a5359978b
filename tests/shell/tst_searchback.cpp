// The back-office lists searched as a user types, against the development server: a search cleared
// back to the page the list already showed puts that page back at once, without asking the service
// for it again; the search itself still goes out once its pause is over.
#include "../core/tst_store_support.h"

#include "core/Api.h"
#include "core/Session.h"
#include "customers/list/CustomersScreen.h"
#include "orders/OrdersScreen.h"
#include "stock/views/StockTab.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"

#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

// One list as the test drives it: how to make it, its field, and what it shows.
struct SearchedList {
    std::function<QWidget*()> make;
    int width = 600;
    QString field;
    QString route;
    QString searchKey; // the query key of the search
    std::function<int(QWidget*)> shown;
    std::function<bool(QWidget*)> busy;
};

template <class T> T* _screenIn(QWidget* root) {
    if (auto* s = dynamic_cast<T*>(root)) return s;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* s = dynamic_cast<T*>(w)) return s;
    return nullptr;
}

SearchedList _list(const QString& name) {
    if (name == u"customers")
        return {[] { return new CustomersScreen; },
                600,
                "customersSearch",
                "/customers",
                "search",
                [](QWidget* w) { return int(_screenIn<CustomersScreen>(w)->customers().size()); },
                [](QWidget* w) { return _screenIn<CustomersScreen>(w)->loading(); }};
    if (name == u"orders")
        return {[] { return new OrdersScreen([] {}); },
                600,
                "ordersSearch",
                "/orders",
                "q",
                [](QWidget* w) { return int(_screenIn<OrdersScreen>(w)->rows().size()); },
                [](QWidget* w) { return _screenIn<OrdersScreen>(w)->loading(); }};
    return {[] { return new StockTab; },
            600,
            "stockSearch",
            "/inventory",
            "search",
            [](QWidget* w) { return int(_screenIn<StockTab>(w)->rows().size()); },
            [](QWidget* w) { return _screenIn<StockTab>(w)->busy(); }};
}

} // namespace

class TestSearchBack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void cleanup() {
        _win.reset();
        _f.reset();
    }

    void clearedSearchShowsHeldPage_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("customers") << "customers";
        QTest::newRow("orders") << "orders";
        QTest::newRow("stock") << "stock";
    }
    void clearedSearchShowsHeldPage() {
        QFETCH(QString, list);
        const SearchedList l = _list(list);
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        if (Session::instance().locationId().isEmpty()) await(Session::instance().setLocation("loc1"));
        _win = std::make_unique<t::TestWindow>(l.width, 900);
        QWidget* root = nullptr;
        _win->setContent(new ui::Navigator(new ui::AppRoute([&] { return root = l.make(); })));
        _win->show();
        QVERIFY(t::waitUntil([&] { return root && !l.busy(root) && l.shown(root) > 0; }));
        const int all = l.shown(root);
        auto* edit = t::findByName<QWidget>(_win.get(), l.field)->findChild<QLineEdit*>();
        QVERIFY(edit);
        const auto searched = [&](const QString& text) {
            for (const dev::LoggedRequest& r : _f->server().log("GET", l.route))
                if (r.query.value(l.searchKey) == text) return true;
            return false;
        };

        QTest::keyClicks(edit, "zzq");
        QVERIFY(t::waitUntil([&] { return searched("zzq") && !l.busy(root) && l.shown(root) < all; }));
        const qsizetype before = _f->server().log("GET", l.route).size();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(t::waitUntil([&] { return !l.busy(root) && l.shown(root) == all; }));
        // A request sent for the cleared field would have reached the service before this one.
        await(Api::instance().get("/auth/me", {}, false));
        QCOMPARE(_f->server().log("GET", l.route).size(), before);
    }

private:
    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<t::TestWindow> _win;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestSearchBack test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_searchback.moc"
