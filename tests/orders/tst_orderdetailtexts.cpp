// The texts the order detail makes of an order's parts: an event of its history, the link of a
// phone number and where a bouquet line's recipe comes from.
#include "core/Tr.h"
#include "orders/OrderRecord.h"
#include "orders/detail/OrderDetailModel.h"
#include "ui/Testing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace kestrova;
namespace ut = kestrova::ui::testing;

// Each test here is a pair of slots: the one ending in _data fills a table of inputs and expected
// texts, and Qt Test runs its partner once per row. The rows build order JSON or phone text by
// hand and pass it straight to orderEventText, orderPhoneLink or orderRecipeSource, so no order is
// loaded and no row depends on another. Expected labels go through orderStatusLabel and tr, so
// they follow the language in use.
class TestOrderDetailTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }

    void eventTexts_data() {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<QString>("text");
        // The spaces around the note are trimmed, and the note goes on a line of its own below the
        // two labels.
        QTest::newRow("status change with a padded note")
            << QJsonObject{{"eventType", "status_changed"},
                           {"fromStatus", "pending"},
                           {"toStatus", "confirmed"},
                           {"note", "  позвонить  "}}
            << orderStatusLabel("pending") + " \u2192 " + orderStatusLabel("confirmed") + "\nпозвонить";
        // Without a fromStatus there is no arrow, just the label of the new status.
        QTest::newRow("status change without a from")
            << QJsonObject{{"eventType", "status_changed"}, {"toStatus", "delivered"}}
            << orderStatusLabel("delivered");
        // A note of spaces counts as no note, so no empty second line follows.
        QTest::newRow("created") << QJsonObject{{"eventType", "created"}, {"note", "   "}}
                                 << kestrova::tr("event_created");
        QTest::newRow("note") << QJsonObject{{"eventType", "note_added"}, {"note", "ok"}}
                              << kestrova::tr("event_note") + "\nok";
        // A type without a text of its own is shown as its key with the underscore turned into a
        // space.
        QTest::newRow("another type")
            << QJsonObject{{"eventType", "courier_assigned"}} << QStringLiteral("courier assigned");
    }
    void eventTexts() {
        QFETCH(QJsonObject, event);
        QFETCH(QString, text);
        QCOMPARE(orderEventText(event), text);
    }

    void phoneLinks_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("link");
        // The plus survives because only a space stands before it; other spaces and the dashes go.
        QTest::newRow("spaced with a plus") << " +998 90 123-45-67 "
                                            << "tel:+998901234567";
        QTest::newRow("without a plus") << "(90) 123 45 67"
                                        << "tel:901234567";
        QTest::newRow("a plus inside is not kept") << "8+90"
                                                   << "tel:890";
        // Of this text only the digits 7 and 5 remain. The plus follows markup, so it is not a
        // leading one and goes too.
        QTest::newRow("markup and letters dropped") << "<b>+7</b> call 5#;x"
                                                    << "tel:75";
        // Without a digit the link is empty, not a bare "tel:".
        QTest::newRow("no digits") << "+ -" << QString();
    }
    void phoneLinks() {
        QFETCH(QString, phone);
        QFETCH(QString, link);
        QCOMPARE(orderPhoneLink(phone), link);
    }

    void recipeSources_data() {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("listingId");
        const QJsonArray stems{QJsonObject{{"variantId", "v1017"}, {"quantity", 15}}};
        // A composite product is its own recipe source, so its id is returned and the listing id
        // stays empty.
        QTest::newRow("ready bouquet")
            << QJsonObject{{"product", QJsonObject{{"id", "p9"}, {"productType", "composite"}}}} << "p9"
            << QString();
        QTest::newRow("listing bouquet")
            << QJsonObject{{"bouquetListingId", "bl1"}, {"composition", stems}} << QString() << "bl1";
        // The product has no productType and the line no composition, so the listing id alone
        // yields no source.
        QTest::newRow("listing id beside a product")
            << QJsonObject{{"bouquetListingId", "bl1"}, {"product", QJsonObject{{"id", "p1"}}}} << QString()
            << QString();
        QTest::newRow("plain line") << QJsonObject{{"product",
                                                    QJsonObject{{"id", "p1"}, {"productType", "physical"}}}}
                                    << QString() << QString();
    }
    void recipeSources() {
        QFETCH(QJsonObject, item);
        QFETCH(QString, productId);
        QFETCH(QString, listingId);
        const std::optional<OrderRecipeSource> source = orderRecipeSource(item);
        // A row with both columns empty expects no source at all, and the return below keeps the
        // empty optional from being read.
        QCOMPARE(source.has_value(), !productId.isEmpty() || !listingId.isEmpty());
        if (!source) return;
        QCOMPARE(source->productId, productId);
        QCOMPARE(source->listingId, listingId);
        // The composition comes from the line as it is. The ready bouquet has no such key, so its
        // expected value is undefined.
        QCOMPARE(source->composition, item.value("composition"));
    }
};

QTEST_MAIN(TestOrderDetailTexts)
#include "tst_orderdetailtexts.moc"
