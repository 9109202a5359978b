/*
 * Drives the receipt preview widget with a signed-in session and checks what it shows for a
 * catalog without items and for a synced one. The singletons are reset around each test, so
 * signing in comes first in both tests, and only the one that wants items also syncs the store.
 * Widgets are found by object name and counted, and the width of the card tells the 32-character
 * receipt from the 48-character one.
 */
#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Store.h"
#include "shell/kit/ReceiptPreview.h"
#include "ui/Labels.h"
#include "ui/Testing.h"

#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

class TestReceiptPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        Store::resetForTests();
    }
    // Undoes init() in the opposite order, so the session and the store are reset while the
    // fixture they worked against still exists.
    void cleanup() {
        Store::resetForTests();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // Returns every match below root, so that repeated rows can be counted; an unknown name gives
    // an empty list. Having a parameter and a result, it is not run by Qt Test as a test of its
    // own.
    QList<QWidget*> named(QWidget* root, const QString& name) {
        QList<QWidget*> out;
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w->objectName() == name) out << w;
        return out;
    }

    void emptyCatalogShowsTheEmptyTextAndZero() {
        await(Session::instance().signIn(_app->signIn()));
        ReceiptPreview preview(QString("Gulzor"), QString(), {"  ", "+998 90 123 45 67"}, 32);
        preview.resize(800, 600);
        preview.show();
        ui::testing::settle();
        QCOMPARE(named(&preview, "receiptPreviewEmpty").size(), 1);
        QCOMPARE(named(&preview, "receiptPreviewItem").size(), 0);
        QCOMPARE(named(&preview, "receiptPreviewLine").size(), 1);  // the blank line is skipped
        QVERIFY(preview.card()->width() <= 300);
        auto* total = static_cast<ui::Label*>(named(&preview, "receiptPreviewTotal").value(0));
        QVERIFY(total && total->text().contains("0 "));
    }

    void firstThreePricedItemsAt48Characters() {
        await(Session::instance().signIn(_app->signIn()));
        await(Store::instance().sync());
        QVERIFY(Store::instance().items().size() > 3);
        ReceiptPreview preview(std::nullopt, std::nullopt, {}, 48);
        preview.resize(800, 600);
        preview.show();
        ui::testing::settle();
        ui::testing::grab(&preview, "receipt_preview_48");
        QCOMPARE(named(&preview, "receiptPreviewItem").size(), 3);
        QCOMPARE(named(&preview, "receiptPreviewEmpty").size(), 0);
        // Wider than the 300 allowed at 32 characters, yet at most 420.
        QVERIFY(preview.card()->width() <= 420);
        QVERIFY(preview.card()->width() > 300);
        auto* name = static_cast<ui::Label*>(named(&preview, "receiptPreviewName").value(0));
        QCOMPARE(name->text(), Session::instance().org().value("name").toString());
    }

private:
    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
};

QTEST_MAIN(TestReceiptPreview)
#include "tst_receipt_preview.moc"
