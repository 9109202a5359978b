// The overview's in-depth cards on customers and products: the RFM segments with their sheet of
// customers, the ABC classes, the sales channels, the products bought together and the dead stock.
// Each shows what the service computed, in the order it was sent; a row that names a customer or
// a product opens it, a row without an id is plain and inert.

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "analytics/kit/Bars.h"
#include "analytics/tabs/OverviewFigures.h"
#include "analytics/tabs/OverviewPeriod.h"
#include "analytics/tabs/OverviewTab.h"
#include "core/AnalyticsTheme.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <tuple>

namespace kestrova {

namespace {

// The line height is the size plus 6, so 14 gives 20 and 24 gives 30; each text in these cards
// keeps that proportion.
TextStyle _deepText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// A field that is missing or holds something other than an object becomes an empty object, so the
// cards can look up their keys without checking first and simply find nothing.
QJsonObject _deepMap(const QJsonObject& data, const char* name) {
    return asMap(data.value(QString::fromUtf8(name))).value_or(QJsonObject());
}

// The title is a translation key, not text to show. A null trailing leaves the card without a
// widget beside its title.
QWidget* _deepCard(const char* title, QWidget* child, QWidget* trailing = nullptr) {
    return new AnCard(kestrova::tr(QString::fromUtf8(title)), trailing, child);
}

// Returns the box for the card and hands its layout back through out. The box owns that layout, so
// the pointer is good only as long as the box lives.
QWidget* _deepColumn(QVBoxLayout** out, int spacing = 0) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    *out = col;
    return box;
}

// The key must match the service's spelling, since it finds both the count and the customers. The
// label is a translation key, and its hint is found by adding a suffix to it.
struct DeepSegment {
    const char* key;
    const char* label;
    QColor color;
};

// Built anew on each call, so the colours are read from the theme each time and not kept from the
// first call. The order here is the order of the tiles.
QList<DeepSegment> _deepSegments() {
    const AnalyticsDeepColors& c = analyticsDeepColors();
    return {{"champions", "an_rfm_champions", c.champions},
            {"loyal", "an_rfm_loyal", c.loyal},
            {"atRisk", "an_rfm_at_risk", c.atRisk},
            {"newCustomers", "an_rfm_new", analyticsColors().accent},
            {"hibernating", "an_rfm_sleeping", c.hibernating}};
}

// One segment's tile: its colour at 6 % behind, at 25 % around; a tap opens its customers.
class DeepSegmentTile : public QWidget {
public:
    // An empty onTap makes the tile inert: it keeps the normal cursor and passes its mouse
    // releases on to QWidget.
    DeepSegmentTile(const QColor& color, std::function<void()> onTap)
        : _color(color), _onTap(std::move(onTap)) {
        if (_onTap) setCursor(Qt::PointingHandCursor);
    }
    bool tappable() const { return bool(_onTap); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ground = _color, border = _color;
        ground.setAlphaF(0.06f);
        border.setAlphaF(0.25f);
        p.setPen(QPen(border, 1));
        p.setBrush(ground);
        // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole border
        // inside. In a tile 100 px wide the path runs from 0.5 to 99.5 and the stroke covers 0 to
        // 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The widget that took the press also gets the release, even when the pointer has left it.
        // Checking the position lets the user slide off the tile to cancel.
        if (_onTap && rect().contains(e->position().toPoint())) {
            // Runs a copy, because the action may lead to this tile being deleted, and _onTap with
            // it, while the call is still going. For the same reason no member is touched after
            // it.
            const auto onTap = _onTap;
            onTap();
            return;
        }
        QWidget::mouseReleaseEvent(e);
    }

private:
    QColor _color;
    std::function<void()> _onTap;
};

// The sheet of one segment's customers; a row closes it, then opens its customer.
void _segmentSheet(QWidget* context, const QString& label, const QList<QJsonObject>& customers) {
    // The page can be deleted before the sheet is built or while it is open, so it is held by a
    // QPointer and checked at each use. The label and customers are copied into the builder, which
    // can run after this function has returned.
    QPointer<QWidget> from = context;
    const auto build = [from, label, customers]() -> QWidget* {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("anSegmentSheet"));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(16, 8, 16, 16);
        col->setSpacing(8);
        auto* head = new ui::Label(label + QStringLiteral(" · ") + QString::number(customers.size()) +
                                       QLatin1Char(' ') + kestrova::tr("an_customers_word"),
                                   _deepText(18, 700, analyticsColors().ink));
        head->setObjectName(QStringLiteral("anSegmentSheetTitle"));
        col->addWidget(head);
        auto* list = new ui::ScrollColumn;
        list->setContentMargins(0, 0, 0, 0);
        // The list may take three quarters of the window less 80, or 480 when there is no window
        // to measure. A window 800 high gives 520; one 300 high gives 145, which the next lines
        // raise to 160.
        const int most = from && from->window() ? from->window()->height() * 3 / 4 - 80 : 480;
        list->setMaximumHeight(std::max(160, most));
        // A short list asks for 64 per customer and no more, a long one stops at the maximum and
        // scrolls. With a maximum of 520, 3 customers ask for 192, while 20 would need 1280 and
        // get 520.
        list->setMinimumHeight(std::min(std::max(160, most), int(customers.size()) * 64));
        const QString currency = Session::instance().currency();
        for (qsizetype i = 0; i < customers.size(); ++i) {
            const QJsonObject& c = customers.at(i);
            if (i > 0) list->addWidget(new ui::Divider);
            auto* row =
                new ui::ListTile(sentText(c.value(QStringLiteral("name")), {}),
                                 sentText(c.value(QStringLiteral("phone")), {}) + QStringLiteral(" · ") +
                                     sentText(c.value(QStringLiteral("frequency"))) + QStringLiteral("× · ") +
                                     sentText(c.value(QStringLiteral("recencyDays"))) + QLatin1Char(' ') +
                                     kestrova::tr("an_days_short"));
            row->setObjectName(QStringLiteral("anSegmentRow"));
            auto* spent = new ui::Label(formatMoney(asNum(c.value(QStringLiteral("monetary"))), currency),
                                        _deepText(14, 600, analyticsColors().accent));
            spent->setWordWrap(false);
            row->setTrailing(spent);
            row->setClickable(true);
            // Copied out of the row's data, because c refers into the list that the builder holds,
            // while the click comes later.
            const QJsonValue id = c.value(QStringLiteral("customerId"));
            QObject::connect(row, &ui::ListTile::clicked, row, [row, from, id] {
                if (ui::Route* r = ui::Route::of(row)) r->close();
                // The customer opens from the page behind, not from the row, which belongs to the
                // sheet being closed. That page may have gone while the sheet was open, hence the
                // check.
                if (from) openCustomer(from, id);
            });
            list->addWidget(row);
        }
        col->addWidget(list, 1);
        return box;
    };
    // The coroutine lambda captures nothing and takes build and from as parameters. Parameters are
    // copied into the coroutine's frame, whereas captures would live in the temporary lambda and
    // be gone once the coroutine resumes after its first suspension.
    spawn(
        [](ui::Builder b, QPointer<QWidget> from) -> QCoro::Task<> {
            if (!from) co_return;
            auto shown = showAdaptiveModal(std::move(b), from, true);
            co_await std::move(shown);
        }(build, from),
        QStringLiteral("analytics segment sheet"));
}

// The figure and the tap follow count, while the names and the sheet follow customers. The two
// arrive as separate values, so neither is worked out from the other.
QWidget* _segmentTile(QWidget* context, const QString& key, const QString& label, const QString& hint,
                      const QColor& color, qint64 count, const QList<QJsonObject>& customers) {
    QPointer<QWidget> from = context;
    std::function<void()> onTap;
    // A segment with a count of zero gets no action, so its tile stays inert.
    if (count != 0)
        onTap = [from, label, customers] {
            if (from) _segmentSheet(from, label, customers);
        };
    auto* tile = new DeepSegmentTile(color, std::move(onTap));
    tile->setObjectName(QStringLiteral("anRfmTile_") + key);
    auto* col = new QVBoxLayout(tile);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(2);
    auto* title = new ui::ElidedLabel(label, _deepText(14, 700, color));
    col->addWidget(title);
    auto* figure = new ui::Label(QString::number(count), _deepText(24, 700, analyticsColors().ink));
    figure->setObjectName(QStringLiteral("anRfmCount"));
    figure->setWordWrap(false);
    col->addWidget(figure);
    col->addWidget(new ui::ElidedLabel(hint, _deepText(12, 400, analyticsColors().grey)));
    // Shows the first three names at most, in the order sent. The type is spelled out for std::min
    // because the literal 3 and size() have different types.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, customers.size()); ++i) {
        auto* name = new ui::ElidedLabel(sentText(customers.at(i).value(QStringLiteral("name")), {}),
                                         _deepText(12, 400, analyticsColors().ink));
        name->setObjectName(QStringLiteral("anRfmName"));
        col->addWidget(name);
    }
    // Takes up any spare height, so the texts stay at the top when the tile is taller than its
    // content.
    col->addStretch(1);
    return tile;
}

} // namespace

// Under "rfm" the service sends one list of customers per segment, and beside them a "counts"
// object with the same keys. Each tile is put together from both, and a segment keeps its tile
// even if its list is empty.
QWidget* AnalyticsOverviewTab::_rfm() const {
    const QJsonObject rfm = _deepMap(data(), "rfm");
    const QJsonObject counts = asMap(rfm.value(QStringLiteral("counts"))).value_or(QJsonObject());
    QList<QWidget*> tiles;
    // The tiles need a non-const widget to open their sheet from. The cast serves only that;
    // nothing in the tab is changed here.
    auto* self = const_cast<AnalyticsOverviewTab*>(this);
    for (const DeepSegment& s : _deepSegments()) {
        const QString key = QString::fromUtf8(s.key);
        const QString label = QString::fromUtf8(s.label);
        // The hint's translation key is derived from the label's: an_rfm_loyal looks up
        // an_rfm_loyal_hint. A new segment therefore needs both entries in the translations.
        tiles << _segmentTile(self, key, kestrova::tr(label), kestrova::tr(label + QStringLiteral("_hint")),
                              s.color, qint64(asNum(counts.value(key))), asList(rfm.value(key)));
    }
    return _deepCard("an_rfm_title", kpiGrid(tiles, 5, 150, 8));
}

// The three class tiles are shown whatever was sent. Below them come the leading products of class
// A, or the no-data line when there are none.
QWidget* AnalyticsOverviewTab::_abc() const {
    const QJsonObject abc = _deepMap(data(), "abc");
    QVBoxLayout* col = nullptr;
    QWidget* box = _deepColumn(&col, 4);
    auto* tiles = new QHBoxLayout;
    tiles->setContentsMargins(0, 0, 0, 8);
    tiles->setSpacing(8);
    const std::tuple<const char*, const char*, QColor> classes[] = {
        {"a", "an_abc_a", analyticsColors().good},
        {"b", "an_abc_b", analyticsDeepColors().classB},
        {"c", "an_abc_c", analyticsColors().grey}};
    // The key serves twice, to read the class's count from the data and to name the tile's object.
    for (const auto& [key, label, color] : classes) {
        auto* tile = new TintBox(tinted(color, 0.08), 8);
        tile->setObjectName(QStringLiteral("anAbcTile_") + QString::fromUtf8(key));
        auto* t = new QVBoxLayout(tile);
        t->setContentsMargins(8, 10, 8, 10);
        t->setSpacing(2);
        auto* count = new ui::Label(sentText(abc.value(QString::fromUtf8(key))), _deepText(22, 700, color));
        count->setObjectName(QStringLiteral("anAbcCount"));
        count->setAlignment(Qt::AlignHCenter);
        count->setWordWrap(false);
        t->addWidget(count);
        auto* name = new ui::Label(kestrova::tr(QString::fromUtf8(label)), _deepText(13, 500, color));
        name->setAlignment(Qt::AlignHCenter);
        t->addWidget(name);
        // The equal stretch shares the width evenly between the three classes.
        tiles->addWidget(tile, 1);
    }
    col->addLayout(tiles);
    // Keeps the first five as sent, without sorting; mid returns a shorter list whole.
    const QList<QJsonObject> top = asList(abc.value(QStringLiteral("topA"))).mid(0, 5);
    if (top.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_no_data")));
    const QString currency = Session::instance().currency();
    auto* self = const_cast<AnalyticsOverviewTab*>(this);
    for (const QJsonObject& row : top) {
        const QJsonValue id = row.value(QStringLiteral("productId"));
        // One flag decides both the action and how the name is drawn, so the two cannot disagree
        // about whether the row opens anything.
        const bool linked = !idOf(id).isEmpty();
        // The id is captured by value, since row refers into a local list that is gone by the time
        // of a tap.
        auto* line = new TapRow(linked ? std::function<void()>([self, id] { openProduct(self, id); })
                                       : std::function<void()>());
        line->setObjectName(QStringLiteral("anAbcRow"));
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(8);
        auto* left = new QVBoxLayout;
        left->setSpacing(0);
        left->addWidget(rowName(sentText(row.value(QStringLiteral("name")), {}), linked));
        left->addWidget(new ui::Label(formatMoney(asNum(row.value(QStringLiteral("revenue"))), currency),
                                      _deepText(13, 400, analyticsColors().grey)));
        r->addLayout(left, 1);
        auto* share = new ui::Label(sentText(row.value(QStringLiteral("share"))) + QLatin1Char('%'),
                                    _deepText(14, 600, analyticsColors().good));
        share->setAlignment(Qt::AlignTrailing);
        share->setWordWrap(false);
        // Each row has its own layout, so only a fixed width makes the shares line up as a column
        // from row to row.
        share->setFixedWidth(52);
        r->addWidget(share, 0, Qt::AlignVCenter);
        col->addWidget(line);
    }
    return _deepCard("an_abc_title", box);
}

QWidget* AnalyticsOverviewTab::_channels() const {
    const QList<QJsonObject> rows = asList(data().value(QStringLiteral("channels")));
    if (rows.isEmpty()) return _deepCard("an_channels_title", emptyLine(kestrova::tr("an_no_data")));
    // The total needs a pass of its own, because the first bar's share already depends on all the
    // rows. Revenues of 600 and 200 give 800, so the first is passed to sharePct as 600 of 800.
    double total = 0;
    for (const QJsonObject& row : rows)
        total += asNum(row.value(QStringLiteral("revenue")));
    // Only these channels have a translation key to look up. Another name is shown just as it was
    // sent, instead of asking for a key that is not there.
    static const QStringList known{QStringLiteral("pos"), QStringLiteral("manual"), QStringLiteral("online"),
                                   QStringLiteral("import")};
    QList<BarItem> items;
    for (const QJsonObject& row : rows) {
        const QString channel = sentText(row.value(QStringLiteral("channel")), {});
        const QString name =
            known.contains(channel) ? kestrova::tr(QStringLiteral("an_channel_") + channel) : channel;
        const double revenue = asNum(row.value(QStringLiteral("revenue")));
        const QString share = sharePct(revenue, total);
        // The bar gets the revenue itself as its value; the share appears only in the text. When
        // sharePct returns nothing, the text says 0% so that the figure is not left blank.
        items << BarItem{name + QStringLiteral(" · ") + sentText(row.value(QStringLiteral("count"))) +
                             QStringLiteral(" · ") + money(row.value(QStringLiteral("aov"))),
                         money(row.value(QStringLiteral("revenue"))) + QStringLiteral("  ") +
                             (share.isEmpty() ? QStringLiteral("0%") : share),
                         revenue};
    }
    return _deepCard("an_channels_title", new Bars(items, {}, true));
}

// Shows at most six pairs in the order sent, each with its two names one above the other and the
// count in a badge. The rows are plain widgets with no action, as no id is read here.
QWidget* AnalyticsOverviewTab::_basket() const {
    const QList<QJsonObject> rows = asList(data().value(QStringLiteral("basket"))).mid(0, 6);
    if (rows.isEmpty()) return _deepCard("an_basket_title", emptyLine(kestrova::tr("an_basket_empty")));
    QVBoxLayout* col = nullptr;
    QWidget* box = _deepColumn(&col);
    for (const QJsonObject& row : rows) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("anBasketRow"));
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(8);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(new ui::ElidedLabel(sentText(row.value(QStringLiteral("a")), {}),
                                             _deepText(14, 400, analyticsColors().ink)));
        names->addWidget(
            new ui::ElidedLabel(QStringLiteral("+ ") + sentText(row.value(QStringLiteral("b")), {}),
                                _deepText(14, 400, analyticsColors().grey)));
        r->addLayout(names, 1);
        r->addWidget(badge(QStringLiteral("×") + sentText(row.value(QStringLiteral("count"))),
                           analyticsColors().accent),
                     0, Qt::AlignVCenter);
        col->addWidget(line);
    }
    return _deepCard("an_basket_title", box);
}

QWidget* AnalyticsOverviewTab::_deadStock() const {
    const QJsonObject dead = _deepMap(data(), "dead");
    const QList<QJsonObject> items = asList(dead.value(QStringLiteral("items"))).mid(0, 6);
    // The total is read as sent, not summed from the rows below, which stop at six. Six rows of
    // 100 can therefore stand under a total of 1000.
    const double frozen = asNum(dead.value(QStringLiteral("totalFrozen")));
    // Made before the check for an empty list, because both cards below take it. It stays null,
    // and the card goes without it, when the total is not above zero.
    QWidget* trailing = nullptr;
    if (frozen > 0) {
        auto* label = new ui::Label(kestrova::tr("an_dead_frozen") + QStringLiteral(": ") + money(frozen),
                                    _deepText(14, 600, analyticsColors().warn));
        label->setObjectName(QStringLiteral("anDeadFrozen"));
        label->setWordWrap(false);
        trailing = label;
    }
    // Having no dead stock is good news, so this empty line takes the good colour, unlike those of
    // the other cards.
    if (items.isEmpty())
        return _deepCard("an_dead_title", emptyLine(kestrova::tr("an_dead_empty"), analyticsColors().good),
                         trailing);
    QVBoxLayout* col = nullptr;
    QWidget* box = _deepColumn(&col);
    const QString currency = Session::instance().currency();
    auto* self = const_cast<AnalyticsOverviewTab*>(this);
    for (const QJsonObject& row : items) {
        const QJsonValue id = row.value(QStringLiteral("productId"));
        const bool linked = !idOf(id).isEmpty();
        auto* line = new TapRow(linked ? std::function<void()>([self, id] { openProduct(self, id); })
                                       : std::function<void()>());
        line->setObjectName(QStringLiteral("anDeadRow"));
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(0);
        auto* left = new QVBoxLayout;
        left->setSpacing(0);
        left->addWidget(rowName(sentText(row.value(QStringLiteral("name")), {}), linked));
        left->addWidget(new ui::Label(formatQty(asNum(row.value(QStringLiteral("qty")))) + QLatin1Char(' ') +
                                          kestrova::tr("pcs"),
                                      _deepText(13, 400, analyticsColors().grey)));
        r->addLayout(left, 1);
        // The row's own spacing is 0, so this is the gap that keeps a long name off the sum.
        r->addSpacing(10);
        auto* sum = new ui::Label(formatMoney(asNum(row.value(QStringLiteral("frozenSum"))), currency),
                                  _deepText(14, 600, analyticsColors().warn));
        sum->setWordWrap(false);
        r->addWidget(sum, 0, Qt::AlignVCenter);
        col->addWidget(line);
    }
    return _deepCard("an_dead_title", box, trailing);
}

} // namespace kestrova
