// The pure rules of the AI reports: the period's window, the custom label, whether a report is
// still being written and the row's preview.
#include "core/Language.h"
#include "core/Tr.h"
#include "dashboards/ReportText.h"

#include <QtTest>

using namespace kestrova;

// Checks the report rules as plain function calls, with literal input and a fixed current time, so
// the results don't depend on the day of the run. Qt Test calls initTestCase first, then the other
// private slots. A slot with a matching _data function runs once per row, reading the row's
// columns through QFETCH.
class TestReportRules : public QObject {
    Q_OBJECT
private slots:
    // Runs before the _data functions, so the expected texts they take from kestrova::tr are
    // looked up with the language already set.
    void initTestCase() { setLanguage(QStringLiteral("en")); }

    void range_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("first");
        // The period's days are subtracted from today, and today is included as well: 31 March
        // less 30 days is 1 March, a window touching 31 dates.
        QTest::newRow("30 days at 10:00 on 31 March") << "30d" << QDate(2026, 3, 1);
        QTest::newRow("7 days") << "7d" << QDate(2026, 3, 24);
        // 31 March is day 90 of 2026, so 90 days back lands on the last day of 2025.
        QTest::newRow("90 days") << "90d" << QDate(2025, 12, 31);
        QTest::newRow("a year") << "1y" << QDate(2025, 3, 31);
        QTest::newRow("an unknown period: a year") << "2w" << QDate(2025, 3, 31);
        QTest::newRow("custom without a range: a year") << "custom" << QDate(2025, 3, 31);
    }
    void range() {
        QFETCH(QString, period);
        QFETCH(QDate, first);
        const ReportRange r = reportRange(period, std::nullopt, QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        QCOMPARE(r.from, QDateTime(first, QTime(0, 0)));
        QCOMPARE(r.to, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
        const QJsonObject body = reportRangeBody(r);
        // The range is in local time and the body in UTC, so the expected text is converted too.
        QCOMPARE(body.value("from").toString(), r.from.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
        // Only seconds and milliseconds are compared, because the UTC hour depends on the
        // machine's time zone.
        QVERIFY(body.value("to").toString().endsWith(":59.000Z"));
    }

    void customRangeAndLabel() {
        const std::pair<QDate, QDate> days{QDate(2026, 2, 3), QDate(2026, 2, 9)};
        const ReportRange r = reportRange("custom", days, QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        QCOMPARE(r.from, QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
        QCOMPARE(r.to, QDateTime(QDate(2026, 2, 9), QTime(23, 59, 59)));
        QCOMPARE(customPeriodLabel(days), QString("03.02.2026 - 09.02.2026"));
        QCOMPARE(customPeriodLabel(std::nullopt), kestrova::tr("period_custom"));
    }

    void pending() {
        QVERIFY(!hasPending({}));
        QVERIFY(hasPending({QJsonObject{{"status", "completed"}}, QJsonObject{{"status", "processing"}}}));
        QVERIFY(hasPending({QJsonObject{{"status", "pending"}}}));
        // A queued, failed or missing status doesn't count as being written.
        QVERIFY(!hasPending(
            {QJsonObject{{"status", "failed"}}, QJsonObject{{"status", "queued"}}, QJsonObject{}}));
    }

    void preview_data() {
        QTest::addColumn<QJsonObject>("report");
        QTest::addColumn<QString>("preview");
        const QString a130(130, u'a');
        QTest::newRow("heading and bold")
            << QJsonObject{{"status", "completed"}, {"content", "## Итоги\nВыручка **выросла**"}}
            << "Итоги Выручка выросла";
        // Removing the quote mark leaves the spaces on both sides of it, hence two in the result.
        QTest::newRow("a link keeps its text")
            << QJsonObject{{"status", "completed"}, {"content", "См. [справку](https://x.test/a_b) > `код`"}}
            << "См. справку  код";
        QTest::newRow("130 characters stay whole")
            << QJsonObject{{"status", "completed"}, {"content", a130}} << a130;
        QTest::newRow("131 are cut") << QJsonObject{{"status", "completed"}, {"content", a130 + "b"}}
                                     << a130 + QChar(0x2026);
        // 129 letters and two emoji: the cut falls after the first emoji, never inside it.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x8C\xB9");
        // Each emoji takes two UTF-16 units, so cutting at 130 units would leave half a surrogate
        // pair. The expected text keeps 130 whole characters, which is 131 units, before the
        // ellipsis.
        QTest::newRow("an emoji is never split")
            << QJsonObject{{"status", "completed"}, {"content", QString(129, u'a') + emoji + emoji}}
            << QString(129, u'a') + emoji + QChar(0x2026);
        QTest::newRow("null content")
            << QJsonObject{{"status", "completed"}, {"content", QJsonValue()}} << "";
        // The error message wins even though content is present.
        QTest::newRow("failed with a message")
            << QJsonObject{{"status", "failed"}, {"errorMessage", "Мало данных"}, {"content", "x"}}
            << "Мало данных";
        QTest::newRow("failed without") << QJsonObject{{"status", "failed"}, {"errorMessage", QJsonValue()}}
                                        << kestrova::tr("report_failed");
        QTest::newRow("processing") << QJsonObject{{"status", "processing"}, {"content", "x"}}
                                    << kestrova::tr("report_generating");
        QTest::newRow("another status: its content")
            << QJsonObject{{"status", "queued"}, {"content", "# Черновик"}} << "Черновик";
    }
    void preview() {
        QFETCH(QJsonObject, report);
        QFETCH(QString, preview);
        QCOMPARE(reportPreview(report), preview);
    }
};

// The Q_OBJECT class is defined in a .cpp, so moc's output must be included here for it to link.
QTEST_MAIN(TestReportRules)
#include "tst_report_rules.moc"
