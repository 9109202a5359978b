/*
 * Builds a two-year sales history for a shop, mixing generated sales with the ones the shop made
 * itself, and answers queries on it. demoOf is the way in: it makes a key from the shop, the hour
 * given by serverNow and the shop's records, then returns a cached history or builds a new one. A
 * build fills the catalog, locations, methods and customers first, then adds sales and lines that
 * point to them by index, and sorts the sales by time. salesIn relies on that sorting to cut out a
 * window, and both the product totals and the stock movements are computed from its result. The
 * cached histories are shared between callers behind one mutex.
 */
#include "routes/AnalyticsDemo.h"

#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrova::dev::analytics {

namespace {

// The day loop runs from 0 to this value inclusive, so day 0 is 730 days ago and day 730 is today.
constexpr int _demoHistoryDays = 730;
constexpr int _demoPoolSize = 240; // regular customers of the demo besides the shop's own records

// A small, fast generator; seeded per shop, location and day.
struct DemoRng {
    // The whole state is this one number, so equal seeds give equal sequences. Adding, removing or
    // reordering a draw changes all that is drawn after it from the same seed.
    quint64 state;
    explicit DemoRng(quint64 seed) : state(seed) {}
    quint64 next() {
        quint64 z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
    // at least 0 and always below 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Gives 0 to n - 1. For n of 0 or less it returns 0 without using up a draw.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
};

// Packs the first 8 bytes of the SHA-1, highest byte first, into a number. Qt's own qHash may be
// seeded differently in each process; this gives the same value on every run, which the repeatable
// history depends on.
quint64 _demoHash(const QString& text) {
    const QByteArray h = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | quint8(h.at(i));
    return v;
}

// Amounts may be stored as JSON numbers or as text, so "12.5" and 12.5 both give 12.5. A missing
// field, null or text that is no number counts as 0.
double _demoNum(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

// Weekday rhythm, Monday first.
constexpr double _demoWeekday[] = {0.85, 0.9, 0.95, 1.0, 1.15, 1.35, 1.1};

// How much busier a day is than usual: the holidays the shop's customers buy for.
double _demoHoliday(const QDate& d, bool flowers) {
    const int m = d.month(), day = d.day();
    if (flowers) {
        if (m == 3 && day == 8) return 6.0;
        if (m == 3 && day == 7) return 3.0;
        if (m == 3 && day == 6) return 1.8;
        if (m == 2 && day == 14) return 3.5;
        if (m == 2 && day == 13) return 1.8;
        if (m == 10 && day == 1) return 2.2; // teachers' day
        if (m == 9 && day == 1) return 2.0;  // the first school day
        if (m == 12 && day == 31) return 1.8;
        if (m == 3 && day == 21) return 1.3; // Navruz
        if (m == 7 || m == 8) return 0.85;   // the hot months
        return 1.0;
    }
    if (m == 3 && day == 8) return 1.6;
    if (m == 3 && day == 21) return 1.3;
    if (m == 12 && day >= 25) return 1.5;
    if (m == 9 && day <= 5) return 1.3;
    return 1.0;
}

// A year-on-year growth of about 18 %.
double _demoTrend(const QDate& d) {
    const double years = QDate(2023, 1, 1).daysTo(d) / 365.0;
    return std::max(0.5, 1.0 + 0.18 * years);
}

// The hour of a sale: quiet mornings, a lunch peak and an evening peak.
int _demoHour(DemoRng& rng) {
    static const double weights[] = {0,   0,   0,   0,   0,   0,   0,   0,   0.3, 0.8, 1.2, 1.5,
                                     1.9, 1.7, 1.2, 1.1, 1.3, 1.8, 2.1, 1.7, 1.0, 0.5, 0.2, 0};
    static const double total = [] {
        double t = 0;
        for (double w : weights)
            t += w;
        return t;
    }();
    // Walks the weights until the drawn share is used up. They add up to 18.3, so a draw of 0.5
    // starts at 9.15, still has 0.55 left after hour 14, and ends at hour 15, whose weight is 1.1.
    double pick = rng.unit() * total;
    for (int h = 0; h < 24; ++h) {
        pick -= weights[h];
        if (pick <= 0) return h;
    }
    // Reached only if rounding leaves a trace of the pick after the last hour.
    return 18;
}

// A finished history with the key it was built for. The data is const because several callers may
// hold the same copy.
struct DemoBuilt {
    std::shared_ptr<const Demo> demo;
    QString key;
};

QMutex& _demoCacheLock() {
    static QMutex m;
    return m;
}

// Newest build first. Read or change the list only while holding _demoCacheLock.
QList<DemoBuilt>& _demoCache() {
    static QList<DemoBuilt> list;
    return list;
}

// The sales the shop made itself (at the till, through the service's routes), as the analytics
// count them: the generated history's own records, brought into the sales list for today, are
// left out, and so are drafts and sales not taken.
QList<QJsonObject> _demoOwnSales(DevServer& s, const QString& orgId) {
    QList<QJsonObject> own;
    for (const QJsonValue& v : s.collection(orgId, "sales")) {
        const QJsonObject sale = v.toObject();
        if (sale.value("id").toString().startsWith(QLatin1String("gen-"))) continue;
        const QString status = sale.value("status").toString();
        if (status == u"completed" || status == u"delivered" || status == u"partial_return" ||
            status == u"returned")
            own << sale;
    }
    return own;
}

// Adds the shop's own sales of the history's days to `d`, each as the history would have made it.
void _demoAddOwnSales(Demo& d, DevServer& s, const QString& orgId) {
    const QList<QJsonObject> own = _demoOwnSales(s, orgId);
    if (own.isEmpty()) return;
    QHash<QString, int> variants, customers;
    for (int i = 0; i < int(d.variants.size()); ++i)
        variants.insert(d.variants[std::size_t(i)].variantId, i);
    for (int i = 0; i < int(d.customerIds.size()); ++i)
        customers.insert(d.customerIds.at(i), i);
    // Read in the same order in which the build filled d.methods, so a position in this list is
    // also the index of the method there.
    QStringList methodIds;
    for (const QJsonValue& v : s.collection(orgId, "payment-methods"))
        methodIds << idText(v.toObject().value("id"));
    const qint64 nowMs = d.now.toMSecsSinceEpoch();
    for (const QJsonObject& o : own) {
        const QDateTime at = QDateTime::fromString(o.value("createdAt").toString(), Qt::ISODateWithMs);
        // Sales without a readable time are left out, and so are those later than the history's
        // own clock, which can be set by hand.
        if (!at.isValid() || at.toMSecsSinceEpoch() > nowMs) continue;
        const QDateTime local = at.toTimeZone(d.zone);
        // The day is counted in the shop's time zone, so a sale at 22:30 UTC belongs to the next
        // day for a shop five hours ahead. Sales from before the first day are dropped.
        const int day = int(d.first.daysTo(local.date()));
        if (day < 0) continue;
        Sale sale;
        sale.at = at.toMSecsSinceEpoch();
        sale.day = day;
        sale.hour = local.time().hour();
        // An unknown location gives -1 and is booked on the first one, so the index is valid for
        // the readers of d.locations.
        sale.location = std::max<int>(0, int(d.locations.indexOf(idText(o.value("locationId")))));
        const QString method =
            idText(o.value("payments").toArray().first().toObject().value("paymentMethodId"));
        // An unknown method becomes the first. The upper bound also covers the shop without
        // methods, where d.methods holds just the cash entry; that list is never empty, so the
        // bound is at least 0.
        sale.method = std::clamp<int>(int(methodIds.indexOf(method)), 0, int(d.methods.size()) - 1);
        // -1 marks a sale without a known customer; the customer counts at the end of the build
        // skip it.
        sale.customer = customers.value(idText(o.value("customerId")), -1);
        sale.returned = o.value("status").toString() == u"returned";
        // The total comes from the record and is not summed from the lines, so it can differ from
        // their revenue.
        sale.total = _demoNum(o.value("total"));
        // A sale owns the run of d.lines from firstLine on, lineCount long. The start has to be
        // noted before the first line is added, and no other sale may add lines in between.
        sale.firstLine = int(d.lines.size());
        for (const QJsonValue& iv : o.value("items").toArray()) {
            const QJsonObject item = iv.toObject();
            const int qty = int(std::lround(_demoNum(item.value("quantity"))));
            sale.units += qty;
            // A line of something the catalog does not sell by variant (a bouquet of the day, a
            // free line) counts in the sale's total and units only.
            const auto vi = variants.constFind(idText(item.value("variantId")));
            if (vi == variants.constEnd()) continue;
            // The line's own total wins over the unit price. Without it, 3 pieces at 500 give
            // 1500.
            const double revenue = item.contains("total") ? _demoNum(item.value("total"))
                                                          : qty * _demoNum(item.value("unitPrice"));
            d.lines.push_back(Line{*vi, qty, revenue});
        }
        sale.lineCount = int(d.lines.size()) - sale.firstLine;
        d.sales.push_back(sale);
    }
}

// Builds the history in an order that matters: catalog and customers, generated sales day by day,
// the shop's own sales, the sorting, and the counts per customer last. For the same records and
// the same time the result is the same, since all chance comes from seeded hashes.
std::shared_ptr<Demo> _demoBuild(DevServer& s, const QString& orgId, const QDateTime& nowUtc) {
    auto d = std::make_shared<Demo>();
    const QJsonObject org = organization(s, orgId);
    const QByteArray tz = org.value("timezone").toString().toUtf8();
    // An empty or unknown zone name falls back to UTC, so all day and hour arithmetic below has a
    // valid zone.
    d->zone = tz.isEmpty() ? QTimeZone::utc() : QTimeZone(tz);
    if (!d->zone.isValid()) d->zone = QTimeZone::utc();
    d->now = nowUtc.toTimeZone(d->zone);
    d->today = d->now.date();
    d->first = d->today.addDays(-_demoHistoryDays);
    const bool flowers = org.value("storeType").toString() == QStringLiteral("flowers");

    for (const QJsonValue& v : s.collection(orgId, "locations"))
        d->locations << v.toObject().value("id").toVariant().toString();
    // One location with an empty id stands in when the shop has none; without it the day loop
    // would make no sales.
    if (d->locations.isEmpty()) d->locations << QString();
    for (const QJsonValue& v : s.collection(orgId, "payment-methods")) {
        const QJsonObject m = v.toObject();
        d->methods << QJsonObject{{"type", m.value("type")}, {"name", m.value("name")}};
    }
    if (d->methods.isEmpty()) d->methods << QJsonObject{{"type", "cash"}, {"name", "Cash"}};

    for (const QJsonValue& pv : s.collection(orgId, "products")) {
        const QJsonObject p = pv.toObject();
        const bool hasVariants = p.value("hasVariants").toBool();
        const QString category = p.value("category").toObject().value("name").toString();
        for (const QJsonValue& vv : p.value("variants").toArray()) {
            const QJsonObject v = vv.toObject();
            Variant x;
            x.productId = p.value("id").toVariant().toString();
            x.variantId = v.value("id").toVariant().toString();
            x.name = p.value("name").toString();
            x.variantName = hasVariants ? v.value("name").toString() : QString();
            x.category = category;
            x.price = _demoNum(v.value("price"));
            // Without a cost price the cost is taken as 55 % of the price, rounded to a whole
            // number: 1000 gives 550.
            x.cost = v.contains("costPrice") ? _demoNum(v.value("costPrice")) : std::round(x.price * 0.55);
            x.service = p.value("isService").toBool();
            // About one in eight goods never sells: the demo's dead stock.
            const quint64 h = _demoHash(orgId + "/" + x.variantId);
            // The weight is the variant's share in the random picks, from 0.2 up to just under
            // 3.0. A hash ending in 500 gives 0.2 + 0.5 * 2.8 = 1.6, or 0.64 for a service after
            // the next line. Services are exempt from the zero weight.
            x.weight = !x.service && h % 8 == 3 ? 0.0 : 0.2 + double(h % 1000) / 1000.0 * 2.8;
            if (x.service) x.weight *= 0.4;
            for (const QJsonValue& iv : v.value("inventory").toArray()) {
                const QJsonObject i = iv.toObject();
                x.stock.insert(i.value("locationId").toVariant().toString(), _demoNum(i.value("quantity")));
            }
            // Variants without a positive price are left out, so the shop's own sales of them
            // count in total and units but get no line.
            if (x.price > 0) d->variants.push_back(x);
        }
    }

    // The customers: the shop's own records first, then the demo's regulars.
    for (const QJsonValue& v : s.collection(orgId, "customers")) {
        const QJsonObject c = v.toObject();
        d->customerIds << c.value("id").toVariant().toString();
        d->customerNames << c.value("name").toString();
    }
    for (int i = 1; i <= _demoPoolSize; ++i) {
        d->customerIds << QStringLiteral("dc%1").arg(i);
        d->customerNames << QStringLiteral("Customer %1").arg(i);
    }
    // customerIds, customerNames, customerFirstDay and customerOrders share one index. -1 stands
    // for a customer who has not bought yet.
    d->customerFirstDay.assign(d->customerIds.size(), -1);
    d->customerOrders.assign(d->customerIds.size(), 0);
    // Each regular of the demo comes on a day of the history and, most of them, leaves after a
    // while, so that the months have cohorts of their own and some customers churn; the shop's own
    // records stay all along.
    const int ownCustomers = int(d->customerIds.size()) - _demoPoolSize;
    // First and last day on which a customer may be picked, both inclusive. The shop's own
    // customers keep the full span.
    std::vector<std::pair<int, int>> customerSpan(d->customerIds.size(), {0, _demoHistoryDays});
    for (int i = ownCustomers; i < int(d->customerIds.size()); ++i) {
        // One hash supplies all the choices for a regular, using different bits for each, so the
        // same customer keeps the same span in every build.
        const quint64 h = _demoHash(orgId + QStringLiteral("/customer/") + d->customerIds.at(i));
        const int join = int(h % quint64(_demoHistoryDays - 14));
        // One in four comes once or twice within a few days and is not seen again.
        const bool passing = (h >> 20) % 4 == 0;
        const int stay = passing ? int((h >> 24) % 5) : 45 + int((h >> 28) % 700);
        // One in three of those who are not passing stays to the end. For the others, joining on
        // day 100 with a stay of 245 means the days 100 to 345.
        customerSpan[std::size_t(i)] = {join, !passing && (h >> 40) % 3 == 0 ? _demoHistoryDays : join + stay};
    }

    double totalWeight = 0;
    for (const Variant& v : d->variants)
        totalWeight += v.weight;
    const double base = flowers ? 26.0 : 8.0;
    const quint64 shopSeed = _demoHash(orgId);
    const qint64 nowMs = d->now.toMSecsSinceEpoch();
    d->sales.reserve(std::size_t(_demoHistoryDays * d->locations.size() * base * 1.3));

    for (int day = 0; day <= _demoHistoryDays; ++day) {
        const QDate date = d->first.addDays(day);
        const qint64 midnight = date.startOfDay(d->zone).toMSecsSinceEpoch();
        // Worked out once per day and shared by all locations, so a customer can buy at more than
        // one of them.
        std::vector<int> active;
        for (int i = 0; i < int(customerSpan.size()); ++i)
            if (customerSpan[std::size_t(i)].first <= day && day <= customerSpan[std::size_t(i)].second)
                active.push_back(i);
        for (int loc = 0; loc < d->locations.size(); ++loc) {
            // Each day and location has a generator of its own. A build made an hour later
            // therefore repeats the earlier days unchanged while the shop's records stay the same,
            // and a further location does not disturb the draws of the others.
            DemoRng rng(shopSeed ^ (quint64(date.toJulianDay()) * 1000003ULL) ^ (quint64(loc + 1) << 48));
            // For the first location of a flower shop on Tuesday 31 December 2024 this is 26 * 0.9
            // * 1.36 * 1.8, about 57.3. The random factor from 0.8 to 1.2 then gives 46 to 69
            // sales.
            const double expected = base * (loc == 0 ? 1.0 : 0.6) * _demoWeekday[date.dayOfWeek() - 1] *
                                    _demoTrend(date) * _demoHoliday(date, flowers);
            // A shop with nothing sellable gets no generated sales. This check is also what
            // guarantees that the search for a variant below finds one; without it the index could
            // stay -1.
            const int count = totalWeight > 0 ? int(std::round(expected * (0.8 + 0.4 * rng.unit()))) : 0;
            std::vector<Sale> daySales;
            for (int k = 0; k < count; ++k) {
                Sale sale;
                sale.hour = _demoHour(rng);
                const int minute = rng.below(60);
                sale.at = midnight + (qint64(sale.hour) * 60 + minute) * 60'000 + rng.below(60) * 1000;
                sale.day = day;
                sale.location = loc;
                const double m = rng.unit();
                // With three or more methods, 55 % of the sales go to the first, 38 % to the
                // second and 7 % to the last. With two, the second also takes the last share.
                sale.method = d->methods.size() == 1 ? 0
                              : m < 0.55             ? 0
                              : m < 0.93             ? 1
                                                     : int(d->methods.size()) - 1;
                sale.method = std::min(sale.method, int(d->methods.size()) - 1);
                sale.customer = -1;
                if (rng.unit() < 0.45) {
                    // The draw is made even if nobody is active that day, so the draws that follow
                    // do not shift with the number of customers.
                    const int pick = rng.below(std::max(1, int(active.size())));
                    if (!active.empty()) sale.customer = active[std::size_t(pick)];
                }
                sale.returned = rng.unit() < 0.015;
                sale.firstLine = int(d->lines.size());
                // One to three lines, 1.6 on average: a second item in 45 % of the cases and
                // another in 15 %, independently.
                const int lines = 1 + (rng.unit() < 0.45 ? 1 : 0) + (rng.unit() < 0.15 ? 1 : 0);
                for (int l = 0; l < lines; ++l) {
                    // A variant that never sells is never picked, whatever the rounding.
                    double pick = rng.unit() * totalWeight;
                    // Holds the last sellable variant passed, so a remainder left by rounding
                    // still ends on a valid one. With weights 1, 0 and 2, a draw of 0.5 starts at
                    // 1.5, drops to 0.5, skips the second and ends on the third.
                    int vi = -1;
                    for (int i = 0; i < int(d->variants.size()); ++i) {
                        if (d->variants[i].weight <= 0) continue;
                        vi = i;
                        pick -= d->variants[i].weight;
                        if (pick <= 0) break;
                    }
                    const Variant& v = d->variants[vi];
                    // Services are sold singly, flowers in 1 to 9 pieces, and other goods singly
                    // except for one line in five with two.
                    const int qty = v.service ? 1
                                    : flowers ? 1 + rng.below(9)
                                              : 1 + (rng.unit() < 0.2 ? 1 : 0);
                    d->lines.push_back(Line{vi, qty, qty * v.price});
                    sale.total += qty * v.price;
                    sale.units += qty;
                }
                sale.lineCount = int(d->lines.size()) - sale.firstLine;
                // Today has the sales up to now only.
                if (sale.at > nowMs) {
                    // Takes back the lines just added, which are still the last ones. The sale is
                    // dropped only after all its draws, so the later sales of the day come out the
                    // same at whatever hour the history is built.
                    d->lines.resize(sale.firstLine);
                    continue;
                }
                daySales.push_back(sale);
            }
            // The hours were drawn in no order. Moving a sale is harmless to its lines, since
            // firstLine points into d.lines, which is not sorted.
            std::sort(daySales.begin(), daySales.end(),
                      [](const Sale& a, const Sale& b) { return a.at < b.at; });
            for (const Sale& sale : daySales)
                d->sales.push_back(sale);
        }
    }
    _demoAddOwnSales(*d, s, orgId);
    // salesIn finds its window by binary search and needs the whole list in time order, across
    // locations and with the shop's own sales mixed in. Sales at the same moment keep the order in
    // which they were added.
    std::stable_sort(d->sales.begin(), d->sales.end(),
                     [](const Sale& a, const Sale& b) { return a.at < b.at; });
    // Has to follow the sorting, because the first sale met for a customer sets the first day.
    // Returned sales count as orders here too.
    for (const Sale& sale : d->sales) {
        if (sale.customer < 0) continue;
        if (d->customerFirstDay[sale.customer] < 0) d->customerFirstDay[sale.customer] = sale.day;
        ++d->customerOrders[sale.customer];
    }
    return d;
}

// What a shop's history depends on besides the day: its catalog, locations, methods, customers
// and the sales it made itself.
QString _demoSignature(DevServer& s, const QString& orgId) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const char* name : {"products", "locations", "payment-methods", "customers"})
        for (const QJsonValue& v : s.collection(orgId, name))
            h.addData(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    h.addData(QJsonDocument(organization(s, orgId)).toJson(QJsonDocument::Compact));
    for (const QJsonObject& sale : _demoOwnSales(s, orgId))
        h.addData(QJsonDocument(sale).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(h.result().toHex());
}

} // namespace

// The time in the dev_clock row, if it can be read, replaces the system clock, which lets a
// history be built as of a chosen moment. Otherwise the real time is used; both come back in UTC.
QDateTime serverNow(DevServer& s) {
    if (const auto row = s.get("", "dev_clock", QStringLiteral("now"))) {
        const QDateTime at = QDateTime::fromString(row->value("at").toString(), Qt::ISODateWithMs);
        if (at.isValid()) return at.toUTC();
    }
    return QDateTime::currentDateTimeUtc();
}

// Callers should keep the returned pointer for as long as they use anything taken from the
// history, since the cache may drop its own copy at any later call.
std::shared_ptr<const Demo> demoOf(DevServer& s, const QString& orgId) {
    const QDateTime now = serverNow(s);
    // A new hour brings today's next sales.
    const QString key = orgId + QLatin1Char('|') + now.toString(QStringLiteral("yyyy-MM-ddTHH")) +
                        QLatin1Char('|') + _demoSignature(s, orgId);
    {
        QMutexLocker lock(&_demoCacheLock());
        for (const DemoBuilt& b : std::as_const(_demoCache()))
            if (b.key == key) return b.demo;
    }
    // Built with the lock released, so a slow build does not hold up callers whose history is
    // already cached.
    std::shared_ptr<const Demo> demo = _demoBuild(s, orgId, now);
    QMutexLocker lock(&_demoCacheLock());
    _demoCache().prepend(DemoBuilt{demo, key});
    // Keeps the six latest builds. A hit does not move an entry forward, so the oldest build goes
    // first, however often it is used.
    while (_demoCache().size() > 6)
        _demoCache().removeLast();
    return demo;
}

// Has three outcomes: neither parameter given returns an empty result with no error, a bad or
// missing one returns an error text, and a good pair returns the window. Callers have to tell the
// first from the second by the text.
WindowRead readWindow(const Request& r) {
    const bool hasFrom = r.query.contains("from"), hasTo = r.query.contains("to");
    if (!hasFrom && !hasTo) return {};
    // Asks for a time as well as a date, so "2024-05-01" alone is refused. The pattern checks the
    // shape only; a date such as 30 February passes it and is caught by isValid.
    static const QRegularExpression instant(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,9})?)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    const auto parse = [](const QString& text) -> std::optional<qint64> {
        if (!instant.match(text).hasMatch()) return std::nullopt;
        QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!t.isValid()) return std::nullopt;
        // A text without an offset is read as UTC, not in the server's own zone:
        // "2024-05-01T10:00" means 10:00 UTC wherever the server runs.
        if (t.timeSpec() == Qt::LocalTime) t = QDateTime(t.date(), t.time(), QTimeZone::utc());
        return t.toMSecsSinceEpoch();
    };
    const auto from = parse(r.query.value("from"));
    const auto to = parse(r.query.value("to"));
    if (!hasFrom || !from)
        return {std::nullopt, QStringLiteral("\"from\" must be an ISO-8601 date and time")};
    if (!hasTo || !to) return {std::nullopt, QStringLiteral("\"to\" must be an ISO-8601 date and time")};
    // Equal bounds are allowed, since the window includes both ends.
    if (*from > *to) return {std::nullopt, QStringLiteral("\"from\" must not be after \"to\"")};
    return {Window{*from, *to}, {}};
}

// Returns the sales from w.from to w.to, both inclusive, in time order. An empty location id means
// all locations, while an unknown one gives an empty result. The pointers lead into d.sales, so
// they hold only while `d` lives unchanged.
std::vector<const Sale*> salesIn(const Demo& d, const Window& w, const QString& locationId) {
    std::vector<const Sale*> out;
    int loc = -1;
    if (!locationId.isEmpty()) {
        loc = int(d.locations.indexOf(locationId));
        if (loc < 0) return out;
    }
    auto it = std::lower_bound(d.sales.begin(), d.sales.end(), w.from,
                               [](const Sale& s, qint64 at) { return s.at < at; });
    for (; it != d.sales.end() && it->at <= w.to; ++it)
        if (loc < 0 || it->location == loc) out.push_back(&*it);
    return out;
}

// Adds up the lines by product, so the variants of one product end up in one entry. Returned sales
// are left out whole. Costs come from the catalog's current cost price, not from the sale.
QList<ProductSales> productSalesIn(const Demo& d, const Window& w, const QString& locationId) {
    QMap<QString, ProductSales> by;
    for (const Sale* s : salesIn(d, w, locationId)) {
        if (s->returned) continue;
        for (int i = 0; i < s->lineCount; ++i) {
            const Line& l = d.lines[std::size_t(s->firstLine + i)];
            const Variant& v = d.variants[std::size_t(l.variant)];
            ProductSales& p = by[v.productId];
            p.id = v.productId;
            p.name = v.name;
            p.category = v.category;
            p.revenue += l.revenue;
            p.cost += l.qty * v.cost;
            p.qty += l.qty;
        }
    }
    // The map hands the products out by id, and the stable sort keeps that order for equal
    // revenues, so the list is the same on each call.
    QList<ProductSales> out = by.values();
    std::stable_sort(out.begin(), out.end(),
                     [](const ProductSales& a, const ProductSales& b) { return a.revenue > b.revenue; });
    return out;
}

// Turns the lines of sales not returned into stock movements, from fromMs up to the moment the
// history was built. Empty ids for variant or location mean no filter.
QList<QJsonObject> generatedSaleMovements(const Demo& d, qint64 fromMs, const QString& variantId,
                                          const QString& locationId) {
    QList<QJsonObject> out;
    const Window w{fromMs, d.now.toMSecsSinceEpoch()};
    for (const Sale* s : salesIn(d, w, locationId)) {
        if (s->returned) continue;
        for (int i = 0; i < s->lineCount; ++i) {
            const Line& l = d.lines[std::size_t(s->firstLine + i)];
            const Variant& v = d.variants[std::size_t(l.variant)];
            if (!variantId.isEmpty() && v.variantId != variantId) continue;
            // The id joins the sale's time in milliseconds with the line's place in the sale, such
            // as gs-1700000000000-0. The place is counted before filtering, so a line has the same
            // id with or without a variant filter. The quantity is negative because a sale takes
            // stock away.
            out.append(QJsonObject{
                {"id", QStringLiteral("gs-%1-%2").arg(s->at).arg(i)},
                {"variantId", v.variantId},
                {"locationId", d.locations.value(s->location)},
                {"type", "sale"},
                {"quantity", -double(l.qty)},
                {"createdAt", QDateTime::fromMSecsSinceEpoch(s->at, QTimeZone::utc()).toString(Qt::ISODateWithMs)},
                {"notes", QJsonValue::Null},
                {"referenceType", "sale"}});
        }
    }
    return out;
}

} // namespace kestrova::dev::analytics
