// The inquiry's shared helpers: the status looks, the phone matched against till customers (last
// nine digits, the first match wins), the phone link, and which notes may be deleted here.
#include "orders/inquiries/InquiryRecord.h"

#include "core/Tr.h"

#include <QtTest>

using namespace kestrova;

namespace {

// Ids follow the position from 1, so a row that expects "c2" means the second phone in its list.
QList<QJsonObject> _customers(const QStringList& phones) {
    QList<QJsonObject> out;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        QJsonObject c{{"id", QStringLiteral("c%1").arg(i + 1)},
                      {"name", QStringLiteral("Customer %1").arg(i + 1)}};
        // A null string leaves the key out, while an empty one is stored as an empty phone. The
        // list {QString(), "", "+998901112233"} thus gives c1 without a phone, c2 with a blank one
        // and c3 with a number.
        if (!phones.at(i).isNull()) c.insert("phone", phones.at(i));
        out.append(c);
    }
    return out;
}

} // namespace

// Calls the helpers directly with literal input, without window or server. Qt Test runs each slot
// once per row of the slot with the same name and the ending _data.
class TestInquiryRecord : public QObject {
    Q_OBJECT
private slots:
    void statusLooks_data() {
        QTest::addColumn<QString>("status");
        // Carried as an int, so the rows and the check both cast the enum.
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("open");
        QTest::newRow("new") << "new" << int(Tone::info) << "#2563eb" << true;
        QTest::newRow("in progress") << "in_progress" << int(Tone::warning) << "#ef6c00" << true;
        QTest::newRow("resolved") << "resolved" << int(Tone::success) << "#388e3c" << false;
        QTest::newRow("spam") << "spam" << int(Tone::danger) << "#667085" << false;
        // A status outside the known four gets the neutral tone, shares the grey of spam and still
        // counts as open; among these rows just resolved and spam are closed.
        QTest::newRow("unknown") << "archived" << int(Tone::neutral) << "#667085" << true;
    }
    void statusLooks() {
        QFETCH(QString, status);
        QFETCH(int, tone);
        QFETCH(QString, colour);
        QFETCH(bool, open);
        QCOMPARE(int(inquiryStatusTone(status)), tone);
        QCOMPARE(inquiryStatusColour(status).name(), colour);
        QCOMPARE(inquiryOpen(status), open);
        QCOMPARE(inquiryStatusLabel(status), kestrova::tr("inq_" + status));
        QCOMPARE(outcomeLabel("no_purchase"), kestrova::tr("outcome_no_purchase"));
        // The comparison above would also hold if both sides fell back to the bare key, so this
        // one makes sure a translation exists.
        QVERIFY(kestrova::tr("outcome_no_purchase") != "outcome_no_purchase");
    }

    void phoneMatch_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("customers");
        QTest::addColumn<QString>("match"); // empty: none
        // The inquiry reduces to 998901112233, whose last nine digits are 901112233. The first
        // customer ends in 930000000, the second in 901112233.
        QTest::newRow("spaces and dashes")
            << "+998 90 111-22-33" << QStringList{"+998 93 000 00 00", "+998901112233"} << "c2";
        // 0901112233 has ten digits; its last nine drop the 0 and equal those of the international
        // form.
        QTest::newRow("country code against a leading 0")
            << "+998 (90) 111 22 33" << QStringList{"0901112233"} << "c1";
        QTest::newRow("local against international")
            << "90 111 22 33" << QStringList{"+998-90-111-22-33"} << "c1";
        // Both customers end in 901112233, so the order of the list decides.
        QTest::newRow("the first of two wins")
            << "901112233" << QStringList{"+998901112233", "8 901112233"} << "c1";
        // With fewer than nine digits the whole number, 1112233, must end the customer's phone;
        // the first customer ends in 1112234.
        QTest::newRow("seven digits end the customer's phone")
            << "111-22-33" << QStringList{"+998 90 111 22 34", "+998 90 111 22 33"} << "c2";
        // The customer's digits end in 1122334, so 1112233 occurs inside the number but not at its
        // end.
        QTest::newRow("seven digits in the middle do not")
            << "1112233" << QStringList{"+998 90 111 22 33 4"} << "";
        QTest::newRow("last nine differ") << "+998 90 111 22 33" << QStringList{"+998 91 111 22 33"} << "";
        QTest::newRow("no phone on the customer")
            << "+998901112233" << QStringList{QString(), "", "+998901112233"} << "c3";
        // Without this rule an empty run of digits would count as the end of any phone and pick
        // the first customer.
        QTest::newRow("no digit in the inquiry") << "call me" << QStringList{"+998901112233"} << "";
        QTest::newRow("no phone in the inquiry") << "" << QStringList{"123"} << "";
    }
    void phoneMatch() {
        QFETCH(QString, phone);
        QFETCH(QStringList, customers);
        QFETCH(QString, match);
        const std::optional<QJsonObject> found = matchCustomerByPhone(phone, _customers(customers));
        // No match becomes an empty string, which cannot be mistaken for a customer because the
        // ids made above are never empty.
        QCOMPARE(found ? found->value("id").toString() : QString(), match);
    }

    void telUrl_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("url");
        // The leading plus is kept; spaces, brackets and dashes go.
        QTest::newRow("international") << " +998 (90) 111-22-33 "
                                       << "tel:+998901112233";
        QTest::newRow("local") << "90 111 22 33"
                               << "tel:901112233";
        // Of the whole text just the digits 1 and 2 remain, so nothing else typed there reaches
        // the link.
        QTest::newRow("markup and scheme tricks") << "<a href=x>1</a>;javascript:2"
                                                  << "tel:12";
        // A plus without digits gives no link at all, not a bare "tel:+".
        QTest::newRow("no digit") << "+ call me"
                                  << "";
    }
    void telUrl() {
        QFETCH(QString, phone);
        QFETCH(QString, url);
        QCOMPARE(inquiryTelUrl(phone), url);
    }

    void deletableNotes_data() {
        QTest::addColumn<QJsonObject>("note");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("own note") << QJsonObject{{"kind", "note"}, {"authorId", "u1"}} << true;
        // A missing kind is read as an ordinary note, and so is a null one in the next row.
        QTest::newRow("own, no kind") << QJsonObject{{"authorId", "u1"}} << true;
        QTest::newRow("own, kind null") << QJsonObject{{"authorId", "u1"}, {"kind", QJsonValue()}} << true;
        // The author id must be a string equal to the user's; a JSON number does not match.
        QTest::newRow("numeric author id") << QJsonObject{{"authorId", 1}} << false;
        QTest::newRow("another user's") << QJsonObject{{"kind", "note"}, {"authorId", "u2"}} << false;
        QTest::newRow("another kind") << QJsonObject{{"kind", "status"}, {"authorId", "u1"}} << false;
        QTest::newRow("no author") << QJsonObject{{"kind", "note"}} << false;
        // A queued note has not reached the service yet, so there is nothing there to delete, even
        // though it is the user's own.
        QTest::newRow("queued") << QJsonObject{{"authorId", "u1"}, {"_queued", true}} << false;
    }
    void deletableNotes() {
        QFETCH(QJsonObject, note);
        QFETCH(bool, deletable);
        // The signed-in user is "u1" in every row; the note alone varies.
        QCOMPARE(canDeleteNote(note, "u1"), deletable);
    }

    // The title falls back from name to phone to a dash, and a null name counts as absent. The
    // subtitle puts the product before the message and adds the separator only when both are
    // there.
    void listTexts() {
        QCOMPARE(inquiryTitle({}), QStringLiteral("-"));
        QCOMPARE(inquiryTitle({{"customerName", QJsonValue()}, {"customerPhone", "+998"}}),
                 QStringLiteral("+998"));
        QCOMPARE(inquirySubtitle({}), QString());
        QCOMPARE(inquirySubtitle({{"message", "Hi"}, {"product", QJsonObject{{"name", "Roses"}}}}),
                 QStringLiteral("Roses · Hi"));
        QCOMPARE(inquirySubtitle({{"message", "Hi"}, {"product", QJsonValue()}}), QStringLiteral("Hi"));
    }
};

QTEST_MAIN(TestInquiryRecord)
#include "tst_inquiryrecord.moc"
