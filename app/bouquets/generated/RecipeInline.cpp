/*
 * Shows a foldable list of stems under a header that stays in place while the body is thrown away
 * and rebuilt. toggle() flips the state, starts _fetch() when there is nothing to show yet, and
 * calls refresh(). That draws the rows, the failure text or a spinner, depending on what is known.
 * When the read ends, _fetch() stores its result or sets _failed and calls refresh() again, which
 * replaces the spinner.
 */
#include "bouquets/generated/RecipeInline.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>

namespace kestrova {

namespace {

// A row that answers a tap over its whole width (the header, a stem that opens its product): a
// hover layer while it can be tapped, nothing when it cannot.
class RecipeTapRow : public QAbstractButton {
public:
    explicit RecipeTapRow(QWidget* parent = nullptr) : QAbstractButton(parent) {
        // Reachable with the Tab key, but a mouse click does not take the focus; otherwise the
        // layer drawn for a focused row would remain after the pointer had left.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Painted beneath the labels, since child widgets are drawn after their parent. Keyboard
        // focus gets the same layer as the pointer.
        if (!isEnabled() || !(underMouse() || hasFocus())) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? theme().colors.pressLayer : theme().colors.hoverLayer);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    void enterEvent(QEnterEvent* e) override {
        QAbstractButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        QAbstractButton::leaveEvent(e);
        update();
    }
};

QString _recipeText(const QJsonValue& v) {
    return v.isString() ? v.toString() : jsonValueText(v);
}

} // namespace

QString recipeEntryName(const QJsonObject& entry) {
    // Falls back on absent or null, not on an empty text: an entry with an empty "name" skips
    // "productName" and goes on to the variant lookup below.
    QJsonValue name = entry.value(QStringLiteral("name"));
    if (name.isUndefined() || name.isNull()) name = entry.value(QStringLiteral("productName"));
    QString out = (name.isUndefined() || name.isNull()) ? QString() : _recipeText(name);
    const QJsonValue variant = entry.value(QStringLiteral("variantName"));
    const QString variantName = variant.isString() ? variant.toString() : QString();
    if (out.isEmpty()) {
        // A stored composition may carry only the variant: the till's catalog names it.
        const QString variantId = idText(entry.value(QStringLiteral("variantId")));
        if (!variantId.isEmpty())
            if (const std::optional<Item> item = Store::instance().byVariant(variantId)) return item->title();
    }
    // Reached with an empty name when the lookup found no item, and then the variant stands alone
    // without the comma. "Rose" with "60 cm" gives "Rose, 60 cm". An item found above wins over
    // the entry's own "variantName".
    if (!variantName.isEmpty()) out += (out.isEmpty() ? QString() : QStringLiteral(", ")) + variantName;
    return out;
}

QList<QJsonObject> recipeEntriesOfListing(const QJsonObject& listing) {
    QList<QJsonObject> out;
    // Brings a listing's lines into the shape of a ready bouquet's components, so refresh() can
    // draw either without knowing the source.
    for (const QJsonObject& line : objectsOf(listing.value(QStringLiteral("recipe"))))
        out.append(QJsonObject{{QStringLiteral("productId"), line.value(QStringLiteral("productId"))},
                               {QStringLiteral("name"), line.value(QStringLiteral("productName"))},
                               {QStringLiteral("variantName"), line.value(QStringLiteral("variantName"))},
                               {QStringLiteral("quantity"), line.value(QStringLiteral("quantity"))},
                               {QStringLiteral("imageUrl"), line.value(QStringLiteral("imageUrl"))}});
    return out;
}

RecipeInline::RecipeInline(QString productId, QString listingId, QJsonValue composition, QWidget* parent)
    : ui::View(parent), _productId(std::move(productId)), _listingId(std::move(listingId)),
      _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("recipeInline"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(2);
    // An empty list leaves _snapshot unset instead of storing an empty one: entries() tests for
    // presence, not length, so an empty snapshot would stop toggle() from reading.
    if (composition.isArray() && !composition.toArray().isEmpty())
        _snapshot = objectsOf(composition);

    auto* header = new RecipeTapRow;
    header->setObjectName(QStringLiteral("recipeInlineHeader"));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 4, 4, 4);
    h->setSpacing(4);
    auto* chevron = new ui::Icon(ui::icons::expandMore, 18, theme().colors.textSecondary);
    chevron->setObjectName(QStringLiteral("recipeInlineChevron"));
    h->addWidget(chevron, 0, Qt::AlignVCenter);
    auto* label = new ui::Label(QString(), theme().text.bodySmall.withColor(theme().colors.textSecondary));
    label->setObjectName(QStringLiteral("recipeInlineLabel"));
    label->setWordWrap(false);
    h->addWidget(label, 1, Qt::AlignVCenter);
    QObject::connect(header, &QAbstractButton::clicked, this, [this] { toggle(); });
    // Must be set before the refresh() below, which reaches the chevron and the label through the
    // header by their object names; changing a name here means changing it there too.
    _header = header;
    _root->addWidget(header);
    refresh();
}

std::optional<QList<QJsonObject>> RecipeInline::entries() const {
    return _snapshot ? _snapshot : _fetched;
}

void RecipeInline::toggle() {
    _expanded = !_expanded;
    // The state is flipped first, so this concerns openings alone. An empty recipe that was read
    // counts as known and is not asked for again, nor is anything after a failure.
    if (_expanded && !entries() && !_failed) spawn(_fetch(), QStringLiteral("bouquet recipe"));
    refresh();
}

QString RecipeInline::_headerText() const {
    if (_expanded) return kestrova::tr("hide_composition");
    // While closed, five known entries give the composition text followed by " (5)", an empty
    // recipe gives " (0)", and unread ones give no number.
    const std::optional<QList<QJsonObject>> known = entries();
    if (!known) return kestrova::tr("composition");
    return kestrova::tr("composition") + QStringLiteral(" (") + QString::number(known->size()) + QStringLiteral(")");
}

void RecipeInline::refresh() {
    if (_header) {
        if (auto* chevron = _header->findChild<ui::Icon*>(QStringLiteral("recipeInlineChevron")))
            chevron->setGlyph(_expanded ? ui::icons::expandLess : ui::icons::expandMore);
        if (auto* label = _header->findChild<ui::Label*>(QStringLiteral("recipeInlineLabel")))
            label->setText(_headerText());
    }
    // The old body goes before the check for a closed list, so closing removes the rows and
    // reopening builds them from the current entries.
    if (_body) ui::discard(_body);
    if (!_expanded) return;

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("recipeInlineBody"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(22, 0, 0, 4);
    col->setSpacing(0);
    const TextStyle grey = theme().text.bodySmall.withColor(theme().colors.textSecondary);
    // The order of the three cases matters: known entries come before a failure, and the spinner
    // is what remains when there is neither.
    if (const std::optional<QList<QJsonObject>> known = entries()) {
        for (const QJsonObject& entry : *known) {
            const QString productId = idText(entry.value(QStringLiteral("productId")));
            // Only a stem that names its product is a button; the others are plain rows.
            QWidget* row = productId.isEmpty() ? new QWidget : new RecipeTapRow;
            row->setObjectName(QStringLiteral("recipeInlineRow"));
            if (!productId.isEmpty()) row->setCursor(Qt::PointingHandCursor);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 3, 4, 3);
            h->setSpacing(8);
            auto* name = new ui::Label(recipeEntryName(entry), theme().text.bodySmall);
            name->setObjectName(QStringLiteral("recipeInlineName"));
            // A long name may take two lines and gives way in width; the quantity beside it stays
            // on one line.
            name->setMaxLines(2);
            h->addWidget(name, 1, Qt::AlignVCenter);
            auto* qty = new ui::Label(QStringLiteral("\u00D7") + formatQty(asNum(entry.value(QStringLiteral("quantity")))),
                                      grey);
            qty->setObjectName(QStringLiteral("recipeInlineQty"));
            qty->setWordWrap(false);
            h->addWidget(qty, 0, Qt::AlignVCenter);
            // The cast gives null for a plain row, so nothing is connected there. The id is
            // captured by value because the loop's variables are gone by the time of a tap.
            if (auto* button = dynamic_cast<RecipeTapRow*>(row))
                QObject::connect(button, &QAbstractButton::clicked, this,
                                 [this, productId] { _openProduct(productId); });
            col->addWidget(row);
        }
    } else if (_failed) {
        auto* text = new ui::Label(kestrova::tr("need_online"), grey);
        text->setObjectName(QStringLiteral("recipeInlineFailed"));
        col->addWidget(text);
    } else {
        auto* spinner = new ui::Spinner(18, 2);
        spinner->setObjectName(QStringLiteral("recipeInlineLoading"));
        col->addWidget(spinner, 0, Qt::AlignLeading);
    }
    _body = body;
    _root->addWidget(body);
}

QCoro::Task<> RecipeInline::_fetch() {
    // The view may be destroyed while the answer is awaited, so after the wait no member may be
    // touched until this guard has been checked.
    ui::Guard guard(this);
    // Remembered before the wait, to recognise an answer that belongs to an earlier session.
    const quint64 generation = Session::instance().generation();
    const bool listing = !_listingId.isEmpty();
    const QString id = listing ? _listingId : _productId;
    std::optional<QList<QJsonObject>> read;
    // With neither id there is no request; `read` stays empty and the outcome is the same as for a
    // failed read.
    if (!id.isEmpty()) {
        try {
            auto reading = Api::instance().get((listing ? QStringLiteral("/bouquet-listings/")
                                                        : QStringLiteral("/composites/")) +
                                               pathSegment(id));
            const QJsonValue answer = co_await std::move(reading);
            // Anything but a record is no answer about this bouquet.
            if (answer.isObject())
                read = listing ? recipeEntriesOfListing(answer.toObject())
                               : objectsOf(answer.toObject().value(QStringLiteral("components")));
        } catch (const ApiException&) {
        }
    }
    // The guard is tested first. A changed session drops the result without setting _fetched or
    // _failed, so a later opening can still read.
    if (!guard || Session::instance().generation() != generation) co_return;
    // A failure is recorded just when no earlier result exists, so rows already read are not given
    // up for it.
    if (read)
        _fetched = std::move(read);
    else if (!_fetched)
        _failed = true;
    refresh();
}

void RecipeInline::_openProduct(const QString& productId) {
    const DetailPageFactory editor = detailPage(QStringLiteral("product"));
    ui::Navigator* nav = ui::Navigator::of(this);
    // Without a registered product page, or outside a navigator, the tap does nothing.
    if (!editor || !nav) return;
    // What the product editor did does not change the stems shown here.
    ui::spawn(nav->push(new ui::AppRoute([editor, productId] { return editor.build(productId); }, 640)));
}

} // namespace kestrova
