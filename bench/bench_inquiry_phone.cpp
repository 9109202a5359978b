// Matching an inquiry's phone against the till's customers (budget 5 ms): 20,000 customers with
// phones written in several ways, the match at the end of the list or missing, so that every
// phone is read.
#include "orders/inquiries/InquiryRecord.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>
#include <QList>

namespace kestrova {

namespace {

// The last seven digits spell 1000000 + i, so no two customers share a number. For i = 19999 the
// parts are 99, 101, 99 and 99 in the fourth format: "+998-99-101-99-99".
QList<QJsonObject> _benchCustomers(int n) {
    static const char* formats[] = {"+998 %1 %2-%3-%4", "0%1%2%3%4", "(%1) %2 %3 %4", "+998-%1-%2-%3-%4"};
    QList<QJsonObject> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int code = 90 + i % 10;
        const QString phone = QString::fromLatin1(formats[i % 4])
                                  .arg(code)
                                  .arg(100 + i / 10000, 3, 10, QLatin1Char('0'))
                                  .arg((i / 100) % 100, 2, 10, QLatin1Char('0'))
                                  .arg(i % 100, 2, 10, QLatin1Char('0'));
        QJsonObject c{{"id", QString::number(i)}, {"name", QStringLiteral("Customer %1").arg(i)}};
        // Customers 0, 17, 34 and so on have no phone key at all, so the search also meets records
        // without one.
        if (i % 17 != 0) c.insert("phone", phone);
        out.append(c);
    }
    return out;
}

void BM_PhoneMatchLast(benchmark::State& state) {
    const QList<QJsonObject> customers = _benchCustomers(20000);
    // Needs a last customer with a phone: 19999 % 17 is 7, so it has one. A count such as 18 would
    // end on index 17 and give an empty text.
    const QString phone = customers.last().value("phone").toString();
    for (auto _ : state) {
        auto found = matchCustomerByPhone(phone, customers);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel("20,000 customers, the last matches (budget 5 ms)");
}
BENCHMARK(BM_PhoneMatchLast)->Unit(benchmark::kMillisecond);

void BM_PhoneMatchNone(benchmark::State& state) {
    const QList<QJsonObject> customers = _benchCustomers(20000);
    // Ends in 0100000, while the generated numbers end in 1000000 to 1019999, so none can equal
    // it.
    const QString phone = QStringLiteral("+1 (555) 010-0000");
    for (auto _ : state) {
        auto found = matchCustomerByPhone(phone, customers);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel("20,000 customers, none matches (budget 5 ms)");
}
BENCHMARK(BM_PhoneMatchNone)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestrova

// Supplies main; no Qt application object is created here.
BENCHMARK_MAIN();
