// The shared readings of the customer record and the tag badge, five hours ahead of UTC so that a
// day that went through a time-zone conversion would show.
#include "TestSupport.h"

#include "core/Language.h"
#include "core/Tr.h"
#include "customers/CustomerEvent.h"
#include "customers/CustomerRecord.h"
#include "ui/Testing.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>

using namespace kestrova;
namespace t = kestrova::ui::testing;

namespace {

// Turns a piece of JSON text into a value, so that a data row can hold any kind of it. The text is
// wrapped in a list, since a document is an object or a list at its top, and the first element is
// taken back: 12.9 is parsed as [12.9] and comes out as a number, null as a null value.
QJsonValue _v(const char* json) { return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0); }

} // namespace

// Most tests here are tables: a row holds the service's value as JSON text and the reading
// expected from it, and the test parses the text and compares. Rows with null, wrong types or odd
// spellings fix what the readings do with poor data: they fall back or give nothing.
class TestCustomerRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    void rows_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("bare list") << R"([{"id": "a"}, {"id": "b"}])" << QStringList{"a", "b"};
        QTest::newRow("object with data") << R"({"data": [{"id": "a"}, {"id": "b"}], "total": 2})" << QStringList{"a", "b"};
        QTest::newRow("null") << "null" << QStringList{};
        QTest::newRow("object without data") << R"({"total": 0})" << QStringList{};
        // The number 5 is kept as an empty object, so the list keeps its length and the missing id
        // reads as an empty text.
        QTest::newRow("a non-object element is an empty row") << R"([{"id": "a"}, 5])" << QStringList{"a", ""};
    }
    void rows() {
        QFETCH(QString, answer);
        QFETCH(QStringList, ids);
        QStringList got;
        for (const QJsonObject& r : customerRows(_v(answer.toUtf8().constData())))
            got << r.value("id").toString();
        QCOMPARE(got, ids);
    }

    void days_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("dayMonth");
        QTest::newRow("a plain date") << R"("1990-03-05")" << "05.03";
        // In Tashkent this moment is already 04:30 on 6 March, so a conversion to local time would
        // give 06.03.
        QTest::newRow("a time stamp in UTC keeps its own day") << R"("1990-03-05T23:30:00.000Z")" << "05.03";
        QTest::newRow("a local date-time text") << R"("2026-12-31 23:59")" << "31.12";
        // A day without its leading zeros is not read at all, rather than guessed at.
        QTest::newRow("nine characters") << R"("1990-3-5")" << "";
        QTest::newRow("null") << "null" << "";
    }
    void days() {
        QFETCH(QString, value);
        QFETCH(QString, dayMonth);
        QCOMPARE(customerDayMonth(_v(value.toUtf8().constData())), dayMonth);
    }

    void dayTextKeepsTheCalendarDay() {
        QCOMPARE(dayText(QDate(1990, 3, 5)), QStringLiteral("05.03.1990"));
        // Day and month are padded to two digits, the year is not: 987 stays three digits long.
        QCOMPARE(dayText(QDate(987, 12, 1)), QStringLiteral("01.12.987"));
        QCOMPARE(dayText(QDate()), QString());
        // The body sent to the service carries the day as year-month-day, unlike the text shown to
        // the user.
        QCOMPARE(eventBody({QDate(2027, 1, 9), "Годовщина"}),
                 QJsonObject({{"title", "Годовщина"}, {"date", "2027-01-09"}}));
    }

    void daysUntil_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        const QString inDays = kestrova::tr("cu_in_days");
        QTest::newRow("0") << "0" << kestrova::tr("cu_today");
        QTest::newRow("numeric text 1") << R"("1")" << kestrova::tr("cu_tomorrow");
        // Rounding would give 13 here.
        QTest::newRow("12.9 cut toward zero") << "12.9" << QString(inDays).replace("{n}", "12");
        // Cutting toward zero makes this 0; rounding down would make it -1, which is not today.
        QTest::newRow("-0.5 is today") << "-0.5" << kestrova::tr("cu_today");
        QTest::newRow("null") << "null" << QString();
    }
    void daysUntil() {
        QFETCH(QString, value);
        QFETCH(QString, text);
        // Without the placeholder the replacement in the data rows would change nothing, and the
        // row for 12 days would pass with no number in its text.
        QVERIFY(kestrova::tr("cu_in_days").contains("{n}"));
        QCOMPARE(daysUntilText(_v(value.toUtf8().constData())), text);
    }

    void gender_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("normal"); // empty: none
        QTest::addColumn<QString>("label");  // empty: none
        QTest::newRow("women") << R"("women")" << "female" << kestrova::tr("gender_women");
        QTest::newRow("men") << R"("men")" << "male" << kestrova::tr("gender_men");
        QTest::newRow("female") << R"("female")" << "female" << kestrova::tr("gender_women");
        QTest::newRow("other") << R"("other")" << "other" << kestrova::tr("cu_gender_other");
        // Words are matched with their letter case: "Male" gives neither a normal form nor a
        // label, just like an unknown word.
        QTest::newRow("other letter case") << R"("Male")" << "" << "";
        QTest::newRow("another word") << R"("unknown")" << "" << "";
        QTest::newRow("null") << "null" << "" << "";
    }
    void gender() {
        QFETCH(QString, value);
        QFETCH(QString, normal);
        QFETCH(QString, label);
        const QJsonValue v = _v(value.toUtf8().constData());
        QCOMPARE(normalizeGender(v).value_or(QString()), normal);
        // value_or alone would not tell a missing answer from an empty text, so the presence is
        // compared as well.
        QCOMPARE(normalizeGender(v).has_value(), !normal.isEmpty());
        QCOMPARE(genderLabel(v).value_or(QString()), label);
        QCOMPARE(genderLabel(v).has_value(), !label.isEmpty());
    }

    void readings_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("regular");
        QTest::addColumn<double>("points"); // -1: no points
        // Five visits make a regular customer, and the name wins over the phone.
        QTest::newRow("name first") << R"({"name": "Дилноза", "phone": "+998", "visitCount": 5,
                                             "loyaltyAccount": {"balance": 120}})"
                                    << "Дилноза" << true << 120.0;
        // A null name gives way to the phone, "5" counts as the number 5, and an account that is
        // not an object has no points.
        QTest::newRow("phone without a name, visits as text")
            << R"({"name": null, "phone": "+998901112233", "visitCount": "5", "loyaltyAccount": 7})"
            << "+998901112233" << true << -1.0;
        // The visits are not rounded up: 4.9 stays below the five that make a regular customer.
        QTest::newRow("nothing to show, 4.9 visits") << R"({"visitCount": 4.9})" << "" << false << -1.0;
        // An empty name gives way to the phone as a null one does, and a balance written as text
        // is read as a number.
        QTest::newRow("balance as text") << R"({"name": "", "phone": "+1", "loyaltyAccount": {"balance": "35"}})"
                                         << "+1" << false << 35.0;
    }
    void readings() {
        QFETCH(QString, customer);
        QFETCH(QString, shown);
        QFETCH(bool, regular);
        QFETCH(double, points);
        const QJsonObject c = QJsonDocument::fromJson(customer.toUtf8()).object();
        QCOMPARE(customerDisplayName(c), shown);
        QCOMPARE(isRegularCustomer(c), regular);
        QCOMPARE(loyaltyBalance(c).value_or(-1), points);
    }

    // There are two fallback colours: #607d8b for a missing or short value, and #9e9e9e for one of
    // full length whose characters are not hexadecimal digits.
    void tagColours_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("readable");
        QTest::newRow("upper case") << R"("#2563EB")" << "#2563eb" << true;
        QTest::newRow("lower case") << R"("#2563eb")" << "#2563eb" << true;
        QTest::newRow("short") << R"("#abc")" << "#607d8b" << false;
        QTest::newRow("missing") << "null" << "#607d8b" << false;
        QTest::newRow("not hexadecimal") << R"("#zzzzzz")" << "#9e9e9e" << false;
        // A number parser could take the minus as part of a number; here it makes the colour
        // unreadable.
        QTest::newRow("a sign is no digit") << R"("#-12345")" << "#9e9e9e" << false;
    }
    void tagColours() {
        QFETCH(QString, color);
        QFETCH(QString, shown);
        QFETCH(bool, readable);
        const QJsonValue v = _v(color.toUtf8().constData());
        QCOMPARE(tagColour(v).name(), shown);
        // tagColour gives a colour in each of these rows, while tagHexColour is empty whenever the
        // first had to fall back.
        QCOMPARE(tagHexColour(v).has_value(), readable);
        // The badge paints its box in that colour, and its name in white.
        ColorBadge badge("VIP", v);
        // No layout sizes the badge here, so it takes its own preferred size before it is painted.
        badge.resize(badge.sizeHint());
        const QImage picture = t::picture(&badge);
        // The pixel lies near the top edge, half way across: clear of the corners and above the
        // white name, so it shows the box's own colour.
        QCOMPARE(QColor(picture.pixel(picture.width() / 2, 1)).name(), shown);
        QCOMPARE(badge.sizeHint().height(), 16 + 4);
    }
};

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Tashkent");
    tzset();
    QApplication app(argc, argv);
    TestCustomerRecord test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customerrecord.moc"
