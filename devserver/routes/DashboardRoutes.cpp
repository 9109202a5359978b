// The home dashboard's summary, the AI reports and the AI chat.
//
// The summary is made from the shop's data: today's sales (the shop's date of their "createdAt"), the
// sold-out variants (sellable, active, no stock at any location), the customers, the latest sales
// and the best sellers of all sales. An AI report goes "pending", then "processing", then
// "completed" with a text told from the sales history of its window (or "failed"), one step for each read of
// the list; a test scripts the next report's end with the collection "ai_report_outcomes" ({"status":
// "failed", "errorMessage": text or null}, taken in order). A question gets one canned answer.
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"
#include "routes/Common.h"
#include "routes/SalesDemo.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrova::dev {

namespace {

const QString _dashReports = QStringLiteral("ai_reports");
const QString _dashOutcomes = QStringLiteral("ai_report_outcomes");
const QString _dashChat = QStringLiteral("ai_chat");

// A whole amount with its groups of three joined by non-breaking spaces.
QString _dashGroups(double amount) {
    // The digits are those of the rounded size without its sign, so no separator can land next to
    // a minus.
    QString digits = QString::number(qint64(std::llround(std::abs(amount))));
    // Works from the right, so an insertion does not shift the places still to come: 1234567 is
    // cut at 4, then at 1, giving 1 234 567. Up to three digits stay as they are.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(0x00A0));
    return (amount < 0 ? QStringLiteral("-") : QString()) + digits;
}

// The report of a window, told from the same sales history as the analytics answers: the revenue
// and its change against the window before, the sales and the average sale, the best sellers. It
// also holds a link, a raw HTML tag and an image of a local file, which a client must show as
// harmless text.
QString _dashReportText(DevServer& s, const QString& orgId, const QJsonObject& report) {
    const QDateTime from = QDateTime::fromString(report.value("from").toString(), Qt::ISODateWithMs);
    const QDateTime to = QDateTime::fromString(report.value("to").toString(), Qt::ISODateWithMs);
    const std::shared_ptr<const analytics::Demo> demo = analytics::demoOf(s, orgId);
    const analytics::Window w{from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch()};
    // Both ends of a window count, so the earlier one has the same length and stops a millisecond
    // before this one starts: 1000–1999 is compared with 0–999.
    const analytics::Window before{w.from - (w.to - w.from) - 1, w.from - 1};
    const auto totals = [&](const analytics::Window& window) {
        std::pair<double, int> out{0, 0};
        for (const analytics::Sale* sale : analytics::salesIn(*demo, window, QString())) {
            // A returned sale adds neither to the revenue nor to the count, so it does not lower
            // the average sale either.
            if (sale->returned) continue;
            out.first += sale->total;
            ++out.second;
        }
        return out;
    };
    const auto [revenue, count] = totals(w);
    const double earlier = totals(before).first;
    QString text = QStringLiteral("## Итоги периода\n") + QStringLiteral("Выручка — **") +
                   _dashGroups(revenue) + QStringLiteral(" сум**");
    // With no earlier revenue there is nothing to divide by, and the comparison is left out. 120
    // 000 after 100 000 reads as 20% more; 80 000 gives -20, whose sign is turned because the
    // wording already says "less".
    if (earlier > 0) {
        const double change = std::round((revenue - earlier) / earlier * 100.0);
        text += change >= 0 ? QStringLiteral(", на **%1%** больше, чем в прошлом периоде").arg(change)
                            : QStringLiteral(", на **%1%** меньше, чем в прошлом периоде").arg(-change);
    }
    // A window with no sales shows an average of 0 instead of dividing by zero.
    text += QStringLiteral("; продаж: %1, средний чек — **%2 сум**.\n\n")
                .arg(count)
                .arg(_dashGroups(count > 0 ? std::round(revenue / count) : 0));
    // The list is used in the order it comes: the first three are shown and the first is named as
    // the leader, so the text depends on productSalesIn putting the best seller first.
    const QList<analytics::ProductSales> products = analytics::productSalesIn(*demo, w, QString());
    if (!products.isEmpty()) {
        text += QStringLiteral("### Что продаётся\n");
        for (qsizetype i = 0; i < products.size() && i < 3; ++i)
            text += QStringLiteral("- ") + products.at(i).name + QStringLiteral(" — ") +
                    _dashGroups(products.at(i).revenue) + QStringLiteral(" сум\n");
        text +=
            QStringLiteral("\n### Что сделать\n") +
            QStringLiteral("Проверьте запас лидеров: %1 продаётся больше всего. ").arg(products.first().name);
    }
    return text + QStringLiteral("Подробнее в [справке](https://kestrova.app/help/reports).\n\n"
                                 "<b>Сырой тег</b> остаётся текстом.\n\n"
                                 "![график](file:///etc/kestrova/chart.png)\n");
}

// Held as UTF-8 bytes and turned into text by fromUtf8 when a question is answered, so this file
// must stay saved in UTF-8.
const char* _dashAnswerText = "За выбранный период **больше всего** выручки дали розы. "
                              "Подробнее — в [отчётах](https://kestrova.app/help/reports). <i>тег</i>\n\n"
                              "![схема](file:///tmp/kestrova-chart.png)";

// Amounts may be stored as numbers or as text: 12.5 and "12.5" give the same value. Text that is
// not a number, and a missing value, count as 0.
double _dashNum(const QJsonValue& v) {
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// The demo shop's sales history shows in the server's own process only, as the sales module does.
void _dashEnsureDemoSales(DevServer& s, const QString& orgId) {
    if (!inDemoProcess()) return;
    useDemoSales(s, orgId);
    useGeneratedSalesToday(s, orgId);
}

// The demo reports and conversation, likewise in the server's own process only (the suites start
// without any), once per loading of the demo data.
void _dashEnsureDemoAi(DevServer& s, const QString& orgId) {
    // After the first use this returns at once, so demo reports or messages deleted later do not
    // reappear until the demo data is loaded again.
    if (!firstDemoUse(s, orgId, QStringLiteral("_demo-ai-used"))) return;
    for (const QString& name : {_dashReports, _dashChat}) {
        // The demo rows go in front of those already there. The report list is read from its end,
        // so reports made before this call still show as the newest.
        QJsonArray rows = s.collection(orgId, QStringLiteral("demo-") + name);
        for (const QJsonValue& v : s.collection(orgId, name))
            rows.append(v);
        s.collection(orgId, name) = rows;
    }
}

// The states in which a sale counts as sold, both for today's revenue and for the best sellers. A
// partly returned sale counts with its full stored total.
bool _dashCompleted(const QString& status) {
    return status == u"completed" || status == u"delivered" || status == u"partial_return";
}

// Counts variants, not products: three active variants with stocks of 0, 5 and 0 add 2. A product
// with no variants adds nothing.
int _dashSoldOut(DevServer& s, const QString& orgId) {
    int count = 0;
    for (const QJsonValue& pv : s.collection(orgId, "products")) {
        const QJsonObject product = pv.toObject();
        if (product.value("isService").toBool() || product.value("productType").toString() == u"service")
            continue;
        // A missing "isActive" means active, here and for the variants below; only a stored value
        // that is not true leaves the row out.
        if (product.contains("isActive") && !product.value("isActive").toBool()) continue;
        for (const QJsonValue& vv : product.value("variants").toArray()) {
            const QJsonObject variant = vv.toObject();
            if (variant.contains("isActive") && !variant.value("isActive").toBool()) continue;
            // Stock is summed over the locations before it is judged, so a variant empty in one
            // place but held in another is not sold out. One with no inventory rows sums to 0 and
            // is counted.
            double stock = 0;
            for (const QJsonValue& iv : variant.value("inventory").toArray())
                stock += _dashNum(iv.toObject().value("quantity"));
            if (stock <= 0) ++count;
        }
    }
    return count;
}

QJsonObject _dashSummary(DevServer& s, const QString& orgId) {
    // Must come before the sales are read, or the first summary would miss the demo history.
    _dashEnsureDemoSales(s, orgId);
    const QJsonArray sales = s.collection(orgId, "sales");
    // The shop's own day, as the analytics answers count it.
    QTimeZone zone(organization(s, orgId).value("timezone").toString().toUtf8());
    // A shop with no time zone, or with a name Qt does not know, has its day counted in UTC.
    if (!zone.isValid()) zone = QTimeZone::utc();
    // The day is taken after converting to the shop's zone: at 20:30 UTC a shop five hours ahead
    // is already in the next day.
    const QDate today = analytics::serverNow(s).toTimeZone(zone).date();
    double revenue = 0;
    int completed = 0;
    int made = 0;
    struct Top {
        QJsonObject row;
        double quantity = 0;
        double revenue = 0;
    };
    QHash<QString, Top> tops;
    // The hash has no order of its own. This list keeps the variants as first met, so that the
    // stable sort below leaves equal revenues in a repeatable order.
    QStringList order;
    for (const QJsonValue& v : sales) {
        const QJsonObject sale = v.toObject();
        const QString status = sale.value("status").toString();
        const QDateTime at = QDateTime::fromString(sale.value("createdAt").toString(), Qt::ISODateWithMs);
        // Every sale of today except a draft is counted as made, but only the completed ones bring
        // revenue. One completed sale of 50 000, one draft and one in another state give 2 made, 1
        // completed and 50 000.
        if (at.isValid() && at.toTimeZone(zone).date() == today && status != u"draft") {
            ++made;
            if (_dashCompleted(status)) {
                ++completed;
                revenue += _dashNum(sale.value("total"));
            }
        }
        // From here on the date no longer matters: the best sellers are taken from the whole
        // history.
        if (!_dashCompleted(status)) continue;
        for (const QJsonValue& iv : sale.value("items").toArray()) {
            const QJsonObject item = iv.toObject();
            const QString variantId = idText(item.value("variantId"));
            // Lines are grouped by variant, so one that names no variant has no group to join.
            if (variantId.isEmpty()) continue;
            if (!tops.contains(variantId)) {
                order << variantId;
                // The names come from the first sale line met for the variant, the flat fields
                // before the nested objects; later lines add only to the sums.
                QString product = item.value("productName").toString();
                if (product.isEmpty()) product = item.value("product").toObject().value("name").toString();
                QString variant = item.value("variantName").toString();
                if (variant.isEmpty()) variant = item.value("variant").toObject().value("name").toString();
                tops.insert(variantId, Top{QJsonObject{{"productName", product},
                                                       {"variantName", variant},
                                                       {"variantId", variantId}}});
            }
            // Taken after the insertion above, since inserting into a QHash may move its entries
            // and leave an earlier reference dangling.
            Top& t = tops[variantId];
            const double quantity = _dashNum(item.value("quantity"));
            t.quantity += quantity;
            // The line's own total wins when it is there; otherwise it is worked out, so 3 pieces
            // at 15 000 add 45 000.
            t.revenue += item.contains("total") ? _dashNum(item.value("total"))
                                                : quantity * _dashNum(item.value("unitPrice"));
        }
    }
    std::stable_sort(order.begin(), order.end(), [&tops](const QString& a, const QString& b) {
        return tops[a].revenue > tops[b].revenue;
    });
    QJsonArray top;
    for (const QString& id : order.mid(0, 5)) {
        QJsonObject row = tops[id].row;
        row.insert("quantity", tops[id].quantity);
        row.insert("revenue", tops[id].revenue);
        top.append(row);
    }
    QJsonArray recent;
    // Takes the last ten rows by their place in the collection, not by date, so new sales have to
    // be appended. Any state is shown, drafts included.
    for (qsizetype i = sales.size() - 1; i >= 0 && recent.size() < 10; --i) {
        const QJsonObject sale = sales.at(i).toObject();
        recent.append(QJsonObject{{"id", sale.value("id")},
                                  {"number", sale.value("number")},
                                  {"createdAt", sale.value("createdAt")},
                                  {"customer", sale.value("customer")},
                                  {"total", sale.value("total")},
                                  {"status", sale.value("status")}});
    }
    return QJsonObject{{"today_revenue", revenue},
                       {"completed_sales_count", completed},
                       {"today_sales", made},
                       {"sold_out_count", _dashSoldOut(s, orgId)},
                       {"total_customers", s.collection(orgId, "customers").size()},
                       {"recent_sales", recent},
                       {"top_products", top}};
}

// The window of a report request or a question, or a refusal.
std::optional<std::pair<QDateTime, QDateTime>> _dashWindow(const QJsonObject& body) {
    const QDateTime from = QDateTime::fromString(body.value("from").toString(), Qt::ISODateWithMs);
    const QDateTime to = QDateTime::fromString(body.value("to").toString(), Qt::ISODateWithMs);
    // A missing or unreadable date is refused just like a start after the end. Equal ends are
    // accepted as a window of one moment.
    if (!from.isValid() || !to.isValid() || from > to) return std::nullopt;
    return std::make_pair(from, to);
}

// The status is repeated inside the body as "statusCode", so the two have to be kept equal.
Response _dashRefusal(const QString& message) {
    return Response::json(QJsonObject{{"message", message}, {"statusCode", 422}}, 422);
}

// One step of every report still being written.
void _dashAdvance(DevServer& s, const QString& orgId) {
    // A reference to the stored list: each report is changed as a copy, and only the replace() at
    // the end of the loop writes it back.
    QJsonArray& reports = s.collection(orgId, _dashReports);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        QJsonObject r = reports.at(i).toObject();
        const QString status = r.value("status").toString();
        // The state is read once, before any change, so a pending report stops at "processing" in
        // this pass and needs another call to finish.
        if (status == u"pending") {
            r.insert("status", "processing");
        } else if (status == u"processing") {
            // A report made without a scripted outcome gives an empty object here, which is not
            // "failed", so it completes.
            const QJsonObject outcome = r.value("_outcome").toObject();
            if (outcome.value("status").toString() == u"failed") {
                r.insert("status", "failed");
                r.insert("errorMessage",
                         outcome.contains("errorMessage") ? outcome.value("errorMessage") : QJsonValue());
            } else {
                r.insert("status", "completed");
                // The text is made at this moment and stored, so later reads repeat it instead of
                // counting the sales again.
                r.insert("content", _dashReportText(s, orgId, r));
            }
            // The script has done its work once the report has ended, whichever way it went.
            r.remove("_outcome");
        } else {
            // Finished reports skip the replace(), so their text or error stays as it was.
            continue;
        }
        reports.replace(i, r);
    }
}

// Strips the test's script from a copy. The stored report must keep it, because _dashAdvance reads
// it when the report ends.
QJsonObject _dashPublic(QJsonObject report) {
    report.remove("_outcome");
    return report;
}

void _register(DevServer& s) {
    s.route("GET", "/organizations/me/dashboard", [](DevServer& s, const Request&, const Context& c) {
        return Response::json(_dashSummary(s, c.orgId));
    });

    // The newest report first; each read answers the reports as they are, then moves them on.
    s.route("GET", "/analytics/ai-report", [](DevServer& s, const Request& r, const Context& c) {
        _dashEnsureDemoAi(s, c.orgId);
        QJsonArray rows;
        const QJsonArray& all = s.collection(c.orgId, _dashReports);
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            rows.append(_dashPublic(all.at(i).toObject()));
        // The answer is built before the step, so a new report reads "pending" first, "processing"
        // next and its end on the third read. The step moves all of the shop's reports, not just
        // those on the page asked for.
        const Response answer = paged(r, rows);
        _dashAdvance(s, c.orgId);
        return answer;
    });
    s.route("POST", "/analytics/ai-report", [](DevServer& s, const Request& r, const Context& c) {
        const auto window = _dashWindow(r.object());
        if (!window) return _dashRefusal(QStringLiteral("Invalid period: the start is after the end"));
        // The days shown follow the time zone of the server's machine, while "from" and "to" are
        // stored just as sent for _dashReportText to parse later.
        const QString span = window->first.toLocalTime().toString("dd.MM.yy") + QStringLiteral(" – ") +
                             window->second.toLocalTime().toString("dd.MM.yy");
        QJsonObject report{{"status", "pending"},
                           {"title", QStringLiteral("Отчёт за ") + span},
                           {"period", span},
                           {"content", QJsonValue()},
                           {"errorMessage", QJsonValue()},
                           {"from", r.object().value("from")},
                           {"to", r.object().value("to")},
                           {"createdAt", nowIso()}};
        QJsonArray& outcomes = s.collection(c.orgId, _dashOutcomes);
        // Reached only for a valid window, so a refused request uses up no scripted outcome. Each
        // outcome serves one report: with two waiting, the next two reports take them in turn.
        if (!outcomes.isEmpty()) {
            report.insert("_outcome", outcomes.first());
            outcomes.removeFirst();
        }
        return Response::json(_dashPublic(s.insert(c.orgId, _dashReports, report)), 201);
    });
    s.route("DELETE", "/analytics/ai-report/:id", [](DevServer& s, const Request&, const Context& c) {
        if (!s.remove(c.orgId, _dashReports, c.params.value(0)))
            return Response::error(404, "Report not found");
        return Response::json(QJsonObject{{"deleted", true}});
    });

    s.route("GET", "/analytics/ai-chat", [](DevServer& s, const Request& r, const Context& c) {
        _dashEnsureDemoAi(s, c.orgId);
        return paged(r, s.collection(c.orgId, _dashChat));
    });
    s.route("POST", "/analytics/ai-chat", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString message = body.value("message").toString().trimmed();
        if (message.isEmpty()) return _dashRefusal(QStringLiteral("Empty question"));
        // The window is only checked; the answer is the same for any valid one. Both checks come
        // before the chat is touched, so a refused question leaves no trace in it.
        if (!_dashWindow(body))
            return _dashRefusal(QStringLiteral("Invalid period: the start is after the end"));
        QJsonArray& chat = s.collection(c.orgId, _dashChat);
        const QJsonObject question{{"role", "user"}, {"content", message}};
        const QJsonObject answer{{"role", "assistant"}, {"content", QString::fromUtf8(_dashAnswerText)}};
        // The question goes in before its answer, so the stored conversation reads in order. Only
        // the answer is sent back, as the caller already has its question.
        chat.append(question);
        chat.append(answer);
        return Response::json(answer, 201);
    });
    s.route("DELETE", "/analytics/ai-chat", [](DevServer& s, const Request&, const Context& c) {
        // Empties the conversation but leaves the demo marker alone, so demo messages already
        // added once do not return on the next read.
        s.collection(c.orgId, _dashChat) = QJsonArray();
        return Response::json(QJsonObject{{"deleted", true}});
    });
}

ModuleRegistration _reg("dashboards", _register);

} // namespace

} // namespace kestrova::dev
