#pragma once

// The home page on desktop windows, built by DashboardScreen once its summary has loaded: the
// greeting with the quick actions, four figure tiles with their change marks, today's orders
// beside what needs attention, the week's sales beside the top sellers. Besides the summary it
// reads up to seven answers of its own, all at once, each time it is given a summary of a new
// revision; what belongs to a tab the user lacks is neither asked for nor shown.
//
// Today's figures "until now" are asked past the response cache: their window ends at the moment
// of the request, so every load asks a query never asked before, and caching it would only fill
// the cache with answers nobody reads again. Without network they are missing, and the first two
// tiles show the summary's figures instead.

#include "shell/kit/Tone.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrova {

class AnChart;

namespace ui {
class ScrollColumn;
}

class DashboardPc : public ui::View {
public:
    using OpenTab = std::function<void(QString)>;
    using Reload = std::function<QCoro::Task<>()>;

    // What the last load brought; initial values until the first one ends.
    struct Figures {
        std::optional<QJsonObject> today;
        std::optional<QJsonObject> week;
        QList<QJsonObject> weekRows;
        QList<QJsonObject> todayOrders;
        qint64 todayOrderTotal = 0;
        QList<QJsonObject> openOrders;
        qint64 unreadInquiries = 0;
        qint64 lowStock = 0;
    };

    // The answers of one load, in the order of the requests; none for a read that failed or was
    // not sent.
    struct Answers {
        std::optional<QJsonValue> today;
        std::optional<QJsonValue> week;
        std::optional<QJsonValue> chart;
        std::optional<QJsonValue> todayOrders;
        std::optional<QJsonValue> openOrders;
        std::optional<QJsonValue> inquiries;
        std::optional<QJsonValue> plan;
    };

    // The unpaid open orders: how many, and what is left to pay on them.
    struct Unpaid {
        int count = 0;
        double due = 0;
    };

    DashboardPc(QJsonObject summary, quint64 revision, OpenTab openTab, Reload reload, QWidget* parent = nullptr);

    // A summary of another revision starts a new load; the same revision changes nothing.
    void setSummary(const QJsonObject& summary, quint64 revision);
    const QJsonObject& summary() const { return _summary; }
    quint64 revision() const { return _revision; }

    // One load of the page's own answers; ends when its state is set.
    QCoro::Task<> load() { return _load(); }
    const Figures& figures() const { return _figures; }
    // What a load ends with: the state read from its answers, and the page built again.
    void _take(const Answers& answers);
    int loadsEnded() const { return _loadsEnded; }

    // ---- the page's rules, pure ----

    // The greeting of the local hour (0–4 night, 5–11 morning, 12–17 day, 18–23 evening), with
    // ", " and the first word of the trimmed name when there is one.
    static QString _hello(const QDateTime& now, const QString& userName);
    // The change mark's text and tone: "▲ +12%" success from 0 up, "▼ −4%" danger below; nothing
    // for a value that is not a JSON number.
    static std::optional<std::pair<QString, Tone>> _changeText(const QJsonValue& change);
    // What was paid on an order: the amounts of its payments that were neither refunded nor failed.
    static double _paid(const QJsonObject& order);
    // Open orders not marked "paid" with something left to pay, and the sum left.
    static Unpaid _unpaid(const QList<QJsonObject>& openOrders);
    // The orders table's cells.
    static QString _customerCell(const QJsonObject& order);
    static QString _itemsCell(const QJsonObject& order);
    static QString _deliveryCell(const QJsonObject& order);
    // The inventory plan's "belowReorder" plus "outOfStock".
    static qint64 _lowStock(const std::optional<QJsonObject>& plan);
    // The week chart's day of a row's "date" (an instant, or a bare day taken at its noon); `now`
    // for a date that does not parse.
    static QDateTime _day(const QJsonValue& date, const QDateTime& now);

    // ---- the views, for the tests ----

    // The change mark of a value: a pill, or an empty box.
    static QWidget* _change(const QJsonValue& change);
    // A figure tile; `change` null for none.
    QWidget* _tile(const QString& label, const QString& value, char16_t icon, const QJsonValue& change);
    // A card's title bar with, when the user has `tab`, the link opening it.
    QWidget* _title(const QString& text, const QString& link = {}, const QString& tab = {});

protected:
    void refresh() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<std::optional<QJsonValue>> _get(QString path, QJsonObject query = {}, bool cache = true);
    void _open(const QString& tab);
    QWidget* _content();
    QWidget* _greeting();
    QWidget* _tiles();
    QWidget* _ordersCard();
    QWidget* _attentionCard();
    QWidget* _attentionRow(const char* name, Tone tone, char16_t icon, const QString& title,
                           const QString& subtitle, qint64 count, const QString& tab);
    QWidget* _weekCard();
    QWidget* _topCard();

    QJsonObject _summary;
    quint64 _revision;
    OpenTab _openTab;
    Reload _reload;
    Figures _figures;
    int _loadsEnded = 0;
    int _built = -1; // the loads and summary the page shows
    quint64 _builtRevision = 0;
    ui::ScrollColumn* _scroll = nullptr;
    QWidget* _shown = nullptr;
    QPointer<AnChart> _weekChart; // kept across builds: its pick stays
};

} // namespace kestrova
