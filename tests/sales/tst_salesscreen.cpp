// The sales tab against the development server: the till's queued and refused sales above the
// service's, which turn the wide split view's table into the list until they are gone; a refused
// sale sent again or dropped; the table's filter chips and search; a first load without network.
#include "SalesFixture.h"
#include "Scripts.h"

#include "core/Api.h"
#include "core/Format.h"
#include "core/Tr.h"
#include "sales/SaleWrite.h"
#include "sales/detail/SaleDetailScreen.h"
#include "sales/list/SalesListDelegate.h"
#include "sales/list/SalesListModel.h"
#include "sales/list/SalesScreen.h"
#include "shell/SectionPages.h"
#include "shell/SplitView.h"
#include "shell/kit/Chips.h"
#include "shell/kit/Toolbar.h"
#include "ui/controls/PullListView.h"

#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

using Kind = SalesListModel::Kind;

QJsonObject _payload() {
    return QJsonObject{{"locationId", "loc1"},
                       {"items", QJsonArray{QJsonObject{{"variantId", "v1001"}, {"quantity", 2}, {"unitPrice", 12000}}}},
                       {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 24000}}}}};
}
QJsonObject _meta() {
    return QJsonObject{{"total", 24000}, {"lines", QJsonArray{"Роза Red Naomi, 40 см × 2"}}};
}

} // namespace

class TestSalesScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(1400, 900));
        _f->useDemoSales();
    }
    void cleanup() { _f.reset(); }

    // Every outbox entry is counted; shift operations are not shown.
    void queuedSection_data() {
        QTest::addColumn<QStringList>("outbox"); // "sale" or a shift "_kind"
        QTest::addColumn<int>("rows");
        QTest::newRow("a shift closing alone") << QStringList{"close_shift"} << 0;
        QTest::newRow("two sales and a shift opening") << QStringList{"sale", "open_shift", "sale"} << 2;
    }
    void queuedSection() {
        QFETCH(QStringList, outbox);
        QFETCH(int, rows);
        SalesListModel model;
        SalesListModel::Source source;
        for (const QString& e : outbox)
            source.outbox << (e == u"sale" ? QJsonObject{{"clientId", "c"}, {"_meta", _meta()}}
                                           : QJsonObject{{"_kind", e}});
        source.rows = QList<QJsonObject>{};
        source.currency = "UZS";
        model.rebuild(source);
        QCOMPARE(model.data(model.index(0), SalesListModel::TitleRole).toString(),
                 kestrova::tr("queued") + QStringLiteral(" (%1)").arg(outbox.size()));
        int shown = 0;
        for (int i = 0; i < model.rowCount(); ++i)
            shown += model.kind(i) == Kind::queued;
        QCOMPARE(shown, rows);
        QCOMPARE(model.data(model.index(model.rowCount() - 1), SalesListModel::TitleRole).toString(),
                 kestrova::tr("no_sales"));
    }

    // A sale sold without network waits in the queued section (the list, though the split view
    // is wide); sent by a pull or by the outbox on its own, the page is read again and the table
    // is back with it among the sales.
    void soldOffline_data() {
        QTest::addColumn<bool>("pulled");
        QTest::newRow("sent by a pull") << true;
        QTest::newRow("sent in the background") << false;
    }
    void soldOffline() {
        QFETCH(bool, pulled);
        SalesScreen* screen = openTab();
        QVERIFY(ut::waitUntil([&] { return screen->rows() && screen->showsTable(); }));
        QCOMPARE(screen->rows()->size(), 4);
        _f->app->server().script("POST", "/sales", always(dev::Script::Action::Drop));
        await(Store::instance().addSale(_payload(), _meta()));
        QVERIFY(ut::waitUntil([&] { return !screen->showsTable(); }));
        SalesListModel* model = screen->model();
        QCOMPARE(model->kind(0), Kind::header);
        QCOMPARE(model->data(model->index(0), SalesListModel::TitleRole).toString(), kestrova::tr("queued") + " (1)");
        QCOMPARE(model->kind(1), Kind::queued);
        QCOMPARE(model->data(model->index(1), SalesListModel::TitleRole).toString(), formatMoney(24000.0, "UZS"));
        QVERIFY(model->data(model->index(1), SalesListModel::SubtitleRole).toString().contains("Роза Red Naomi, 40 см × 2"));
        // Queued and service rows stay apart: the recent sales are the four of the service.
        int sales = 0;
        for (int i = 0; i < model->rowCount(); ++i)
            sales += model->kind(i) == Kind::sale;
        QCOMPARE(sales, 4);

        _f->app->server().clearScripts();
        if (pulled) {
            auto* list = ut::findByName<ui::PullListView>(_f->win.get(), "salesList");
            QVERIFY(list);
            const int loads = screen->loads();
            pull(list);
            QVERIFY(ut::waitUntil([&] { return screen->loads() > loads && screen->showsTable(); }));
        } else {
            QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
            await(Store::instance().flush());
        }
        QVERIFY(ut::waitUntil([&] { return screen->showsTable() && screen->rows() && screen->rows()->size() == 5; }));
        QVERIFY(Store::instance().outbox().isEmpty());
    }

    // A refused sale: retried it is sent again (and, accepted now, delivered); dismissed it is gone.
    void refused() {
        SalesScreen* screen = openTab();
        QVERIFY(ut::waitUntil([&] { return screen->rows().has_value(); }));
        _f->app->server().script("POST", "/sales", always(dev::Script::Action::Answer, 422,
                                                           QJsonObject{{"message", "Нет на складе"}}));
        await(Store::instance().addSale(_payload(), _meta()));
        await(Store::instance().addSale(_payload(), _meta()));
        QVERIFY(ut::waitUntil([&] { return Store::instance().rejected().size() == 2 && Store::instance().outbox().isEmpty(); }));
        QVERIFY(ut::waitUntil([&] { return !screen->showsTable() && screen->model()->firstOf(Kind::refused) >= 0; }));
        SalesListModel* model = screen->model();
        const int first = model->firstOf(Kind::refused);
        QCOMPARE(model->data(model->index(first - 1), SalesListModel::TitleRole).toString(), kestrova::tr("rejected"));
        QVERIFY(model->data(model->index(first), SalesListModel::SubtitleRole).toString().endsWith("Нет на складе"));
        const QString dismissed = model->data(model->index(first), SalesListModel::ClientIdRole).toString();
        QVERIFY(clickRow(screen, first, false));
        QVERIFY(ut::waitUntil([&] { return Store::instance().rejected().size() == 1; }));
        QVERIFY(Store::instance().rejected().first().value("clientId").toString() != dismissed);

        _f->app->server().clearScripts();
        const int retried = screen->model()->firstOf(Kind::refused);
        QVERIFY(clickRow(screen, retried, true));
        QVERIFY(ut::waitUntil([&] { return Store::instance().rejected().isEmpty() && Store::instance().outbox().isEmpty(); }));
        QCOMPARE(_f->posts("/sales").size(), 3); // two refusals, then the retry
        // Both gone from the till's lists: the table returns.
        QVERIFY(ut::waitUntil([&] { return screen->showsTable(); }));
    }

    // The table's chips and search; the counts ignore the search.
    void filterAndSearch_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << "all" << "" << QStringList{"1004", "1003", "1002", "1001"};
        QTest::newRow("paid: outside the returned group") << "paid" << "" << QStringList{"1004", "1001"};
        QTest::newRow("returns: partly returned included") << "returns" << "" << QStringList{"1003", "1002"};
        QTest::newRow("two capitals with spaces, any case") << "all" << "  ДИ " << QStringList{"1004", "1002"};
        QTest::newRow("by number within a filter") << "returns" << "1003" << QStringList{"1003"};
        QTest::newRow("nothing left") << "paid" << "Шахло" << QStringList{};
    }
    void filterAndSearch() {
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        SalesScreen* screen = openTab();
        QVERIFY(ut::waitUntil([&] { return screen->rows() && screen->showsTable(); }));
        // The first shown sale opens in the pane once.
        QVERIFY(ut::waitUntil([&] { return _f->find("saleDetail"); }));
        QCOMPARE(ut::findByName<SaleDetailScreen>(_f->win.get(), "saleDetail")->saleId(), QStringLiteral("sale-d4"));
        const int index = QStringList{"all", "paid", "returns"}.indexOf(filter);
        QVERIFY(tap([&]() -> QWidget* {
            auto* chips = static_cast<FilterChips*>(_f->find("salesChips"));
            return chips ? chips->chip(index) : nullptr;
        }));
        QVERIFY(ut::waitUntil([&] { return screen->filter() == filter; }));
        auto* field = ut::findByName<ToolbarSearch>(_f->win.get(), "salesSearch");
        ut::type(field->lineEdit(), search);
        ut::settle();
        QStringList numbers;
        for (const QJsonObject& row : screen->shown())
            numbers << row.value("number").toString();
        QCOMPARE(numbers, shown);
        for (const QString& n : shown)
            QVERIFY(ut::findByText(_f->find("salesTableRows"), n));
        if (shown.isEmpty()) QCOMPARE(_f->text("salesTableMessage"), kestrova::tr("no_sales"));
        auto* chips = static_cast<FilterChips*>(_f->find("salesChips"));
        QCOMPARE(chips->options().at(0).count, std::optional<qint64>(4));
        QCOMPARE(chips->options().at(1).count, std::optional<qint64>(2));
        QCOMPARE(chips->options().at(2).count, std::optional<qint64>(2));
        // Still the sale opened first: a filter or a search replaces nothing the pane shows.
        QCOMPARE(ut::findByName<SaleDetailScreen>(_f->win.get(), "saleDetail")->saleId(), QStringLiteral("sale-d4"));
    }

    // A return shows in its row at once and stays there while the service's list answers still
    // show the sale as it was.
    void returnShowsWhateverTheListLags() {
        _f.reset();
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(800, 900));
        _f->useDemoSales();
        const QJsonObject before = _f->app->server().withData([](dev::DevServer& s) {
            QJsonArray rows;
            const QJsonArray all = s.collection("org1", "sales");
            for (qsizetype i = all.size() - 1; i >= 0; --i)
                rows.append(all.at(i));
            return QJsonObject{{"data", rows}, {"total", rows.size()}};
        });
        SalesScreen* screen = openTab();
        QVERIFY(ut::waitUntil([&] { return screen->rows().has_value(); }));
        _f->app->server().script("GET", "/sales", answerScript(200, before));
        auto status = [&] {
            for (const QJsonObject& row : *screen->rows())
                if (row.value("id").toString() == "sale-d1") return row.value("status").toString();
            return QString();
        };
        QCOMPARE(status(), QString("completed"));
        const std::optional<WriteOutcome> out = await(
            sendSaleWrite("sale-d1", "/return", json(R"({"reason": "not_satisfied", "refundMethodId": "pm1",
                     "items": [{"orderItemId": "si-d2", "variantId": "v1017", "quantity": 2}]})")));
        QVERIFY(out && out->done());
        QVERIFY(ut::waitUntil([&] { return status() == "partial_return"; }));
        const int loads = screen->loads();
        pull(ut::findByName<ui::PullListView>(_f->win.get(), "salesList"));
        QVERIFY(ut::waitUntil([&] { return screen->loads() > loads; }));
        QCOMPARE(status(), QString("partial_return"));
    }

    // Without network and cache the list says so; after the pull the sales are there. A fully
    // returned sale's amount is grey, a partly returned one's is not.
    void firstLoadOffline() {
        _f.reset();
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(800, 900));
        _f->useDemoSales();
        _f->app->server().script("GET", "/sales", always(dev::Script::Action::Drop));
        SalesScreen* screen = openTab();
        QVERIFY(ut::waitUntil([&] { return screen->failed(); }));
        ut::settle();
        SalesListModel* model = screen->model();
        QCOMPARE(model->data(model->index(model->rowCount() - 1), SalesListModel::TitleRole).toString(),
                 kestrova::tr("no_connection"));
        _f->app->server().clearScripts();
        pull(ut::findByName<ui::PullListView>(_f->win.get(), "salesList"));
        QVERIFY(ut::waitUntil([&] { return screen->rows().has_value(); }));
        ut::settle();
        model = screen->model();
        QStringList grey;
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->kind(i) == Kind::sale && model->data(model->index(i), SalesListModel::GreyRole).toBool())
                grey << model->data(model->index(i), SalesListModel::TitleRole).toString();
        QCOMPARE(grey, QStringList{"1003 · Шахло Ахмедова"});
        // The list opens a sale as a page of its own on a narrow window.
        const int row = model->firstOf(Kind::sale);
        auto* list = ut::findByName<ui::PullListView>(_f->win.get(), "salesList");
        QVERIFY(ut::click(list->viewport(), list->visualRect(model->index(row)).center()));
        QVERIFY(ut::waitUntil([&] { return _f->find("saleDetail"); }));
    }

private:
    // The tab's page as the shell builds it.
    SalesScreen* openTab() {
        const SectionPageFactory factory = sectionPage("sales");
        if (!factory) return nullptr;
        _f->push([factory] { return factory([](QString) {}); });
        return ut::findByName<SalesScreen>(_f->win.get(), "salesScreen");
    }

    // Drags the list down from its top past the trigger and lets go.
    static void pull(ui::PullListView* list) {
        QWidget* vp = list->viewport();
        const QPoint from(vp->width() / 2, 10);
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        for (int y = 20; y <= 10 + int(ui::PullListView::trigger) * 2 + 20; y += 20) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), y), vp->mapToGlobal(QPointF(from.x(), y)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(vp, &move);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(from.x(), 10 + int(ui::PullListView::trigger) * 2 + 20));
    }

    // Clicks the retry (true) or dismiss (false) button of a refused row.
    bool clickRow(SalesScreen* screen, int row, bool retry) {
        auto* list = ut::findByName<ui::PullListView>(_f->win.get(), "salesList");
        if (!list) return false;
        const QRect r = list->visualRect(screen->model()->index(row));
        const QRect box = retry ? SalesListDelegate::retryRect(r, list->layoutDirection())
                                : SalesListDelegate::dismissRect(r, list->layoutDirection());
        return ut::click(list->viewport(), box.center());
    }

    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestSalesScreen)
#include "tst_salesscreen.moc"
