#pragma once

// The demo shop's sales history behind the analytics answers: seeded sales for every day of the
// last two years up to the server's today, per location, hour, product variant, payment method and
// customer, with a weekday rhythm, a yearly trend and holiday peaks (the flower holidays for a
// flower shop). A day's sales depend only on the shop, the location and the date, so moving the
// clock keeps the days already seen; today holds the sales up to the current hour.
//
// The server's clock is the row "now" of the global collection "dev_clock" ({"id": "now", "at":
// ISO-8601}) when a test has set one, the system clock otherwise; days are the shop's local days
// (its "timezone", UTC when it has none).

#include "DevServer.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

namespace kestrova::dev::analytics {

struct Variant {
    QString productId;
    QString variantId;
    QString name;        // the product's name
    QString variantName; // empty for a product without variants
    QString category;
    double price = 0;
    double cost = 0;
    bool service = false;
    double weight = 0;            // how often it sells; 0: never (dead stock)
    QHash<QString, double> stock; // location id -> quantity now
};

struct Line {
    int variant = 0;
    int qty = 0;
    double revenue = 0;
};

struct Sale {
    qint64 at = 0; // the instant, ms since the epoch
    int day = 0;   // index of its local day, 0 = first day
    int location = 0;
    int hour = 0;
    int method = 0;
    int customer = -1; // -1: none
    bool returned = false;
    double total = 0;
    int units = 0;
    int firstLine = 0; // into Demo::lines
    int lineCount = 0;
};

struct Demo {
    QDate first;
    QDate today;
    QDateTime now;
    QTimeZone zone;
    QStringList locations;      // ids
    QList<QJsonObject> methods; // {"type", "name"}
    std::vector<Variant> variants;
    std::vector<Line> lines;
    std::vector<Sale> sales; // in time order
    std::vector<int> customerFirstDay;
    std::vector<int> customerOrders;
    QStringList customerIds;
    QStringList customerNames;
};

// The server's now.
QDateTime serverNow(DevServer& s);
// The demo history of a shop as its data stands (data locked by the caller); built once per shop,
// day and catalog, then shared.
std::shared_ptr<const Demo> demoOf(DevServer& s, const QString& orgId);

// A window of the request: "from" and "to" as ISO-8601 instants. Nothing when neither is given;
// an error text when one is no instant or from lies after to.
struct Window {
    qint64 from = 0;
    qint64 to = 0;
};
struct WindowRead {
    std::optional<Window> window;
    QString error;
};
WindowRead readWindow(const Request& r);

// The sales of a window at one location (empty: all), in time order.
std::vector<const Sale*> salesIn(const Demo& d, const Window& w, const QString& locationId);

// Revenue, cost and units per product of the sales of a window at one location (empty: all),
// returned sales left out, the most revenue first.
struct ProductSales {
    QString id, name;
    double revenue = 0, cost = 0, qty = 0;
    QString category;
};
QList<ProductSales> productSalesIn(const Demo& d, const Window& w, const QString& locationId);

// The generated sales from `fromMs` on as stock movements of type "sale" (one per line, the
// quantity taken out as a negative number), for one variant and one location when given.
QList<QJsonObject> generatedSaleMovements(const Demo& d, qint64 fromMs, const QString& variantId,
                                          const QString& locationId);

} // namespace kestrova::dev::analytics
