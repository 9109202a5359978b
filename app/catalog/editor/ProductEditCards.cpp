// The product editor's cards of where and how the product is offered and where its stock stands:
// visibility and points of sale, the desktop stock panel, the usage and the latest movements, and
// the AI-written description.

#include "catalog/editor/ProductEditScreen.h"

#include "core/Api.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/DetailPages.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Settings.h"
#include "shell/kit/Table.h"
#include "shell/kit/Tone.h"
#include "trade/TillData.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

// The values double as label keys: "sale" is shown under st_badge_sale, and the value itself is
// what goes into productBadge. The order here is the order of the dropdown, after the entry for no
// badge. A value added here needs its own st_badge_ text.
const QStringList _badges{QStringLiteral("bestseller"), QStringLiteral("new"), QStringLiteral("sale"),
                          QStringLiteral("limited")};

ui::Label* _bold(const QString& text) {
    auto* l = new ui::Label(text, theme().text.titleMedium.withWeight(700));
    return l;
}

ui::Label* _grey(const QString& text) {
    auto* l = new ui::Label(text, theme().text.bodySmall);
    l->setColor(theme().colors.textSecondary);
    return l;
}

// A white card of the phone form and the desktop panels: 16 pixels inside, 8 between its parts.
QWidget* _card(const QList<QWidget*>& parts, const char* name) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    for (QWidget* w : parts)
        col->addWidget(w);
    auto* panel = new Panel(body, QMargins(16, 16, 16, 16));
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// Strings pass through as they are and any other kind goes through idText, so a name, label or
// order number that arrives as a number can still be shown.
QString _textOf(const QJsonValue& v) {
    return v.isString() ? v.toString() : idText(v);
}

// A compact row: title and optional subtitle at the start, `trailing` at the end.
QWidget* _row(const QString& title, const QString& subtitle, QWidget* trailing) {
    auto* tile = new ui::ListTile(title, subtitle);
    if (trailing) tile->setTrailing(trailing);
    return tile;
}

} // namespace

// Only an isActive that is literally false drops a location; a missing or null one keeps it. The
// order of the store's list is kept, and the tick boxes follow it.
QList<QJsonObject> ProductEditScreen::_points() const {
    QList<QJsonObject> out;
    for (const QJsonObject& l : Store::instance().locations())
        if (l.value(QStringLiteral("isActive")) != QJsonValue(false)) out.append(l);
    return out;
}

// Drawn from `_s` each time. The switches, the dropdown and the tick boxes write their value into
// `_s` first and then call _rebuild, so hints and rows that depend on the value are built from the
// new state.
QWidget* ProductEditScreen::_visibilityCard() {
    QList<QWidget*> parts;
    parts.append(_bold(kestrova::tr("st_visibility")));

    auto* site = new SwitchRow(kestrova::tr("st_on_site"), _s.showOnStorefront, [this](bool on) {
        _s.showOnStorefront = on;
        _rebuild();
    });
    site->setObjectName(QStringLiteral("peOnSite"));
    parts.append(site);

    auto* badge = new ui::DropdownField(kestrova::tr("st_badge"));
    badge->setObjectName(QStringLiteral("peBadge"));
    // The empty string stands for no badge: choosing that entry stores an empty productBadge, and
    // an empty productBadge selects it again on the next build.
    QList<std::pair<QVariant, QString>> items{{QVariant(QString()), kestrova::tr("st_badge_none")}};
    for (const QString& b : _badges)
        items.append({QVariant(b), kestrova::tr(QStringLiteral("st_badge_") + b)});
    badge->setItems(items);
    // Set before the signal is connected, so that filling in the stored value does not run the
    // handler and ask for a rebuild in the middle of this one.
    badge->setValue(QVariant(_s.productBadge));
    QObject::connect(badge, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        _s.productBadge = v.toString();
        _rebuild();
    });
    parts.append(badge);

    auto* order = new ui::TextField(kestrova::tr("st_sort_order"));
    order->setObjectName(QStringLiteral("peSortOrder"));
    order->setText(_s.sortOrder);
    order->setHelper(kestrova::tr("st_sort_order_hint"));
    order->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The raw text is kept and no rebuild is asked for, since nothing else on the card is drawn
    // from the sort order.
    QObject::connect(order, &ui::TextField::textChanged, this,
                     [this](const QString& t) { _s.sortOrder = t; });
    parts.append(order);

    // Only a flower shop sees these switches. The second one is also left out for a service,
    // though useInBunch keeps its value while hidden.
    if (Session::instance().isFlowerShop()) {
        auto* bouquets = new SwitchRow(
            kestrova::tr("st_in_bouquets"), _s.useInBouquets,
            [this](bool on) {
                _s.useInBouquets = on;
                _rebuild();
            },
            kestrova::tr(_s.inBouquetsHint()));
        bouquets->setObjectName(QStringLiteral("peInBouquets"));
        parts.append(bouquets);
        if (!_s.isService) {
            auto* bunch = new SwitchRow(
                kestrova::tr("st_in_bunch"), _s.useInBunch,
                [this](bool on) {
                    _s.useInBunch = on;
                    _rebuild();
                },
                kestrova::tr("st_in_bunch_hint"));
            bunch->setObjectName(QStringLiteral("peInBunch"));
            parts.append(bunch);
        }
    }

    const QList<QJsonObject> points = _points();
    // With one active point or none there is nothing to choose between, so the title, the boxes
    // and the hint are all left out.
    if (points.size() >= 2) {
        // Holds the ids of all the offered points, ticked or not. togglePoint gets the whole list
        // because locationIds alone does not name the points that are on: when it is empty, the
        // hint below speaks of all points.
        QStringList all;
        for (const QJsonObject& p : points)
            all.append(idText(p.value(QStringLiteral("id"))));
        parts.append(_bold(kestrova::tr("st_points")));
        for (const QJsonObject& p : points) {
            const QString id = idText(p.value(QStringLiteral("id")));
            auto* box = new ui::CheckBox(_textOf(p.value(QStringLiteral("name"))));
            box->setObjectName(QStringLiteral("pePoint_") + id);
            // Ticked before the connect, so that only a tap by the user reaches togglePoint. The
            // handler holds its own copies of `all` and `id`, as both locals are gone by the time
            // it runs.
            box->setChecked(_s.pointTicked(id));
            QObject::connect(box, &QCheckBox::toggled, this, [this, all, id](bool on) {
                _s.togglePoint(all, id, on);
                _rebuild(); // also ticks the last point again when unticking it was refused
            });
            parts.append(box);
        }
        auto* hint =
            _grey(kestrova::tr(_s.locationIds.isEmpty() ? "st_points_all_hint" : "st_points_some_hint"));
        hint->setObjectName(QStringLiteral("pePointsHint"));
        parts.append(hint);
    }
    return _card(parts, "peVisibility");
}

// One line per location with at least one stock row, its quantities summed over those rows: 5 and
// 7 at the same shop give 12. Unlike _points, this goes through the store's full list, so a
// location that is switched off still appears if stock rows exist for it.
QWidget* ProductEditScreen::_stockPanel() {
    const QString here = Session::instance().locationId();
    const TillData& till = TillData::instance();
    QList<QStringList> rows;
    for (const QJsonObject& l : Store::instance().locations()) {
        const QString id = idText(l.value(QStringLiteral("id")));
        // Tells "no stock rows" from "rows that add up to zero". A shop with a single row of 0, or
        // with 3 and -3, keeps its line and shows zero, while a shop without rows is skipped.
        bool any = false;
        double onHand = 0;
        for (const StockRow& r : _s.stockRows) {
            if (r.locationId != id) continue;
            any = true;
            onHand += r.qty;
        }
        if (!any) continue;
        // Both cells stay empty except for the session's own location, the only one the till's
        // figures are used for here. An empty cell therefore means not known, which differs from a
        // zero.
        QString reserve, inBouquets;
        if (!here.isEmpty() && id == here) {
            double reserved = 0, stems = 0;
            for (const EditVariant& v : _s.variants) {
                // A variant without an id has not been saved and has nothing to look up, so it
                // adds no reservation. On the next line a variant missing from the till's map
                // counts as 0.
                if (!v.id.isEmpty()) reserved += till.reservedOf(v.id);
                stems += till.byVariant().value(v.id, 0);
            }
            reserve = formatQty(reserved);
            inBouquets = formatQty(stems);
        }
        rows.append({_textOf(l.value(QStringLiteral("name"))), formatQty(onHand), reserve, inBouquets});
    }
    // The columns must stay in the order in which the cells were appended above: name, on hand,
    // reserve, in bouquets.
    auto* table = new MiniTable({{kestrova::tr("sk_shop"), 4, false},
                                 {kestrova::tr("on_hand"), 2, true},
                                 {kestrova::tr("reserve"), 2, true},
                                 {kestrova::tr("sk_in_bouquets"), 2, true}},
                                rows);
    table->setObjectName(QStringLiteral("peStockTable"));

    auto* hint = new QWidget;
    hint->setObjectName(QStringLiteral("peStockHint"));
    // A child widget does not paint its palette's window colour by itself; without this flag the
    // hint would show the panel's background instead of its own.
    hint->setAutoFillBackground(true);
    QPalette pal = hint->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    hint->setPalette(pal);
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(12, 10, 12, 10);
    hintRow->setSpacing(8);
    hintRow->addWidget(new ui::Icon(ui::icons::info, 18, theme().colors.textSecondary), 0, Qt::AlignTop);
    hintRow->addWidget(_grey(kestrova::tr("sk_pe_stock_hint")), 1);

    auto* panel = _card({new CardTitle(kestrova::tr("sk_pe_stock")), table, hint}, "peStockPanel");
    return panel;
}

// Works on the answer that _loadUsage stored. If there is none yet, an empty object takes its
// place and both lists come out empty, which gives the title and the "empty" line.
QWidget* ProductEditScreen::_usageCard() {
    const QJsonObject usage = _s.usage.value_or(QJsonObject());
    const QJsonArray reservations = usage.value(QStringLiteral("reservations")).toArray();
    // Outside a flower shop the listings are dropped here and not at the drawing, so the test for
    // an empty card below ignores them too.
    const QJsonArray listings =
        Session::instance().isFlowerShop() ? usage.value(QStringLiteral("listings")).toArray() : QJsonArray();
    QList<QWidget*> parts{_bold(kestrova::tr("fl_usage_title"))};
    if (reservations.isEmpty() && listings.isEmpty()) parts.append(_grey(kestrova::tr("fl_usage_empty")));
    if (!reservations.isEmpty()) {
        parts.append(_grey(kestrova::tr("fl_usage_reserved")));
        for (const QJsonValue& rv : reservations) {
            const QJsonObject r = rv.toObject();
            QString title;
            // A reservation is either held goods or part of an order. A missing isHeld counts as
            // an order. For held goods the label is optional: "7" gives the held text followed by
            // ": 7", while a null or missing label leaves the text alone.
            if (r.value(QStringLiteral("isHeld")).toBool(false)) {
                title = kestrova::tr("fl_usage_held");
                const QJsonValue label = r.value(QStringLiteral("heldLabel"));
                if (!label.isNull() && !label.isUndefined()) title += QStringLiteral(": ") + _textOf(label);
            } else {
                title = kestrova::tr("fl_usage_in_order")
                            .replace(QStringLiteral("{n}"), _textOf(r.value(QStringLiteral("orderNumber"))));
            }
            auto* qty = new ui::Label(formatQty(asNum(r.value(QStringLiteral("quantity")))),
                                      theme().text.bodyMedium.withWeight(600));
            parts.append(_row(title, QString(), qty));
        }
    }
    if (!listings.isEmpty()) {
        parts.append(_grey(kestrova::tr("fl_usage_recipes")));
        for (const QJsonValue& lv : listings) {
            const QJsonObject l = lv.toObject();
            auto* per = new ui::Label(
                kestrova::tr("fl_per_bouquet")
                    .replace(QStringLiteral("{n}"), formatQty(asNum(l.value(QStringLiteral("perUnit"))))),
                theme().text.bodySmall);
            QWidget* row = _row(_textOf(l.value(QStringLiteral("name"))), QString(), per);
            row->setObjectName(QStringLiteral("peUsageListing"));
            // The listing's editor opens over the product's; the product editor neither waits
            // for it nor reads anything again when it closes.
            const QString id = _textOf(l.value(QStringLiteral("id")));
            const DetailPageFactory page = detailPage(QStringLiteral("bouquet-listing"));
            // The row becomes clickable only if a page is registered for "bouquet-listing" and the
            // listing has an id. Otherwise it stays a plain line that does not react to a tap.
            if (auto* tile = qobject_cast<ui::ListTile*>(row); tile && page && !id.isEmpty()) {
                tile->setClickable(true);
                // The handler takes copies of the builder and the id, because `page` and `id` end
                // with this pass of the loop. The navigator is looked up at the time of the tap,
                // and without one the tap does nothing.
                const auto build = page.build;
                connect(tile, &ui::ListTile::clicked, this, [this, build, id] {
                    ui::Navigator* nav = ui::Navigator::of(this);
                    if (!nav) return;
                    ui::spawn(nav->push(new ui::AppRoute([build, id] { return build(id); }, 840)));
                });
            }
            parts.append(row);
        }
    }
    return _card(parts, "peUsage");
}

// Draws `_s.movements` in the order it stands in, which is the one newestMovements gave it in
// _loadMovements; nothing is sorted here. An empty list shows its own line, also while the
// movements are still being fetched.
QWidget* ProductEditScreen::_movementsCard() {
    QList<QWidget*> parts{_bold(kestrova::tr("st_mv_title"))};
    if (_s.movements.isEmpty()) parts.append(_grey(kestrova::tr("st_mv_empty")));
    for (const QJsonObject& m : _s.movements) {
        // Collects only the parts that exist, so the separator never stands next to a gap. Without
        // a readable date and a user, a location "Main" and the note "count" give "Main · count".
        QStringList sub;
        if (const auto at = parseDate(m.value(QStringLiteral("createdAt")))) sub.append(formatDateTime(*at));
        const QJsonValue location = m.value(QStringLiteral("location"));
        if (location.isObject()) sub.append(_textOf(location.toObject().value(QStringLiteral("name"))));
        const QJsonValue user = m.value(QStringLiteral("user"));
        if (user.isObject()) sub.append(_textOf(user.toObject().value(QStringLiteral("name"))));
        const QString notes = _textOf(m.value(QStringLiteral("notes")));
        if (!notes.isEmpty()) sub.append(notes);

        const double qty = asNum(m.value(QStringLiteral("quantity")));
        auto* end = new QWidget;
        auto* col = new QVBoxLayout(end);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        // Only a gain gets a plus sign: 5 is shown with one in the success colour, -2 in the error
        // colour. A zero has no plus but takes the success colour, because the colour test asks
        // only for less than zero.
        auto* amount = new ui::Label(qty > 0 ? withPlus(formatQty(qty)) : formatQty(qty),
                                     theme().text.bodyMedium.withWeight(700));
        amount->setObjectName(QStringLiteral("peMovementQty"));
        amount->setColor(qty < 0 ? theme().colors.error : toneColors(Tone::success).foreground);
        amount->setAlignment(Qt::AlignTrailing);
        // Both figures come from the movement's record and are not worked out from the quantity,
        // so the line shows the stock as it was recorded then, for example "7 → 5".
        auto* range =
            _grey(formatQty(asNum(m.value(QStringLiteral("quantityBefore")))) + QStringLiteral(" → ") +
                  formatQty(asNum(m.value(QStringLiteral("quantityAfter")))));
        range->setAlignment(Qt::AlignTrailing);
        col->addWidget(amount);
        col->addWidget(range);
        auto* row = _row(describeMovement(m), sub.join(QStringLiteral(" · ")), end);
        row->setObjectName(QStringLiteral("peMovement"));
        parts.append(row);
    }
    return _card(parts, "peMovements");
}

// Fetches where the product is used and puts it into `_s.usage`, whose presence makes the phone
// form show the usage card. A new product has no id to ask about. An answer that is not an object
// changes nothing.
QCoro::Task<> ProductEditScreen::_loadUsage() {
    if (_s.isNew()) co_return;
    ui::Guard guard(this);
    try {
        auto get = Api::instance().get(QStringLiteral("/products/") + pathSegment(_s.productId) +
                                       QStringLiteral("/usage"));
        const QJsonValue answer = co_await std::move(get);
        // The screen may have been closed during the wait. The guard has to be asked before the
        // first use of `_s` after it, as `_s` goes with the screen.
        if (!guard || !answer.isObject()) co_return;
        _s.usage = answer.toObject();
        scheduleRefresh();
    } catch (const ApiException&) {
        // Without the usage the card stays away.
    }
}

// Asks by variant and not by product, so the variants must be in `_s` before this is called.
// Variants that have no id yet are passed over, and if none has one, no request is made.
QCoro::Task<> ProductEditScreen::_loadMovements() {
    QStringList ids;
    for (const EditVariant& v : _s.variants)
        if (!v.id.isEmpty()) ids.append(v.id);
    if (ids.isEmpty()) co_return;
    ui::Guard guard(this);
    // Every variant's request at once, joined before sorting.
    std::vector<QCoro::Task<QJsonValue>> pending;
    for (const QString& id : ids) {
        QJsonObject query;
        query.insert(QStringLiteral("variantId"), id);
        // The limit holds per variant: three saved variants can bring up to 30 movements, which
        // newestMovements then merges into one list.
        query.insert(QStringLiteral("limit"), 10);
        // A QCoro task starts to run as soon as it is created, so filling the vector already sends
        // the requests. Awaiting each one inside this loop would make them run one after the
        // other.
        pending.push_back(Api::instance().get(QStringLiteral("/inventory/movements"), query));
    }
    QList<QJsonValue> answers;
    try {
        // The loop touches only locals, which live in the coroutine's frame, so it is enough to
        // ask the guard once after the last answer.
        for (auto& task : pending)
            answers.append(co_await std::move(task));
    } catch (const ApiException&) {
        co_return; // one failure drops them all: the card shows none
    }
    if (!guard) co_return;
    _s.movements = newestMovements(answers);
    scheduleRefresh();
}

// Sends the product's name with its category and brand, and puts the text that comes back into the
// description. aiBusy lets one request run at a time, and _descriptionField shows a spinner
// instead of the button while it is set.
QCoro::Task<> ProductEditScreen::_aiDescription() {
    if (_s.aiBusy) co_return;
    const QString name = _s.name.trimmed();
    if (name.isEmpty()) {
        _toast(kestrova::tr("name_required"));
        co_return;
    }
    ui::Guard guard(this);
    // Gives undefined for an empty id, for an id that no row has and for a row whose name is null.
    // The calls below then leave the key out of the body instead of sending a null.
    const auto nameOf = [](const QList<QJsonObject>& rows, const QString& id) -> QJsonValue {
        if (id.isEmpty()) return QJsonValue::Undefined;
        for (const QJsonObject& r : rows)
            if (idText(r.value(QStringLiteral("id"))) == id) {
                const QJsonValue n = r.value(QStringLiteral("name"));
                return n.isNull() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(_textOf(n));
            }
        return QJsonValue::Undefined;
    };
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    const QJsonValue category = nameOf(_s.categories, _s.categoryId);
    if (!category.isUndefined()) body.insert(QStringLiteral("category"), category);
    const QJsonValue brand = nameOf(_s.brands, _s.brandId);
    if (!brand.isUndefined()) body.insert(QStringLiteral("brand"), brand);
    body.insert(QStringLiteral("locale"), Session::instance().language());
    // Set before the request goes out, so that a second call ends at the check at the top; the
    // rebuild brings the spinner up.
    _s.aiBusy = true;
    _rebuild();
    // Asked now or not at all: a description that comes later would replace what was typed since.
    auto post = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/ai/product-description"), body, Expect::Object).online());
    const WriteOutcome out = co_await std::move(post);
    if (!guard) co_return;
    if (out.done()) {
        const QJsonValue text = out.record.toObject().value(QStringLiteral("description"));
        // An answer without a description leaves the present text as it is.
        if (!text.isNull() && !text.isUndefined()) _s.description = _textOf(text);
    } else {
        const ApiException e = out.error();
        // Status 0 is treated as no connection and gets the offline text; any other status shows
        // the message that came with the error.
        _toast(e.status() != 0 ? e.message() : kestrova::tr("fl_ai_offline"));
    }
    // Reached after success and failure alike. If a path left before this point with the screen
    // still open, the spinner would stay and no further request could start.
    _s.aiBusy = false;
    _rebuild();
}

} // namespace kestrova
