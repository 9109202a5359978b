/*
 * Builds a sample receipt once, in the constructor, from the session's organisation data and the
 * store's items, and leaves it as a fixed picture. Nothing here listens for later changes, so a
 * changed name, line or price shows only in a newly built preview. The texts, the thumbnail and
 * the item rows are children of one card widget, which paints the background behind them, and
 * dashed rules set the items apart from the texts above and the total below.
 */
#include "shell/kit/ReceiptPreview.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ProductThumb.h"
#include "ui/Labels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The card: white, a 1 px #E4E7EC border, 8 px corners, 24 px inside.
class PreviewCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().colors.border, 1));
        p.setBrush(theme().colors.surface);
        // The half-pixel inset centres the 1-pixel stroke on the outermost pixels, so it stays
        // sharp and none of it falls outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

TextStyle _previewStyle(int size, int weight, const QColor& color) {
    TextStyle s = theme().text.bodyMedium.withSize(size, 1.2).withWeight(weight);
    return s.withColor(color);
}

} // namespace

DashedRule::DashedRule(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashedRule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Each step is 4 pixels of dash and 4 of gap: at a width of 100, dashes() gives 12 and the
    // last dash covers pixels 88 to 91.
    for (int i = 0; i < dashes(); ++i) p.fillRect(i * 8, 0, 4, 1, theme().colors.border);
}

ReceiptPreview::ReceiptPreview(std::optional<QString> shopName, std::optional<QString> logoUrl, QStringList lines,
                               int paperChars, QWidget* parent)
    : QWidget(parent), _paperChars(paperChars) {
    setObjectName("receiptPreview");
    const Session& session = Session::instance();
    // Only an unset optional falls back to the session. A string that is set but empty is kept, so
    // it previews as an empty name or, for the logo, as the letter tile.
    const QString name = shopName.value_or(session.org().value("name").toString());
    const QString logo = logoUrl.value_or(session.org().value("logoUrl").toString());
    const QString currency = session.currency();
    const auto& c = theme().colors;

    QList<const Item*> sample;
    for (const Item& item : Store::instance().items()) {
        // Items priced at zero or less are passed over, so each sample row adds to the total:
        // prices 0, 5, 3, 2, 9 give the rows 5, 3, 2 and a total of 10.
        if (item.price > 0) sample << &item;
        if (sample.size() == 3) break;
    }
    double total = 0;
    for (const Item* item : sample) total += item->price;

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _card = new PreviewCard(this);
    _card->setObjectName("receiptPreviewCard");
    _card->setMaximumWidth(maxCardWidth());
    outer->addStretch();
    // The card holds the only stretch factor, so it widens to its maximum of 300 or 420 first; the
    // stretches on both sides then share the rest and keep it centred.
    outer->addWidget(_card, 1, Qt::AlignTop);
    outer->addStretch();

    auto* col = new QVBoxLayout(_card);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(0);

    // Without a loadable logo the thumbnail falls back to the name's initial tile.
    auto* thumb = new ProductThumb(logo, name, 12, _card);
    thumb->setObjectName("receiptPreviewLogo");
    thumb->setFixedSize(64, 64);
    col->addWidget(thumb, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    auto* title = new ui::Label(name, _previewStyle(17, 700, c.text), _card);
    title->setObjectName("receiptPreviewName");
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    col->addWidget(title);
    for (const QString& line : lines) {
        // A blank line would only leave a gap. The trimmed copy serves this test alone, so other
        // lines are shown with their own spaces.
        if (line.trimmed().isEmpty()) continue;
        auto* l = new ui::Label(line, theme().text.bodyMedium.withColor(c.textSecondary), _card);
        l->setObjectName("receiptPreviewLine");
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(true);
        col->addWidget(l);
    }
    auto rule = [&] {
        col->addSpacing(12);
        col->addWidget(new DashedRule(_card));
        col->addSpacing(12);
    };
    rule();
    if (sample.isEmpty()) {
        auto* empty = new ui::Label(kestrova::tr("v3_receipt_empty"), theme().text.bodyMedium.withColor(c.textSecondary),
                                    _card);
        empty->setObjectName("receiptPreviewEmpty");
        empty->setAlignment(Qt::AlignHCenter);
        empty->setWordWrap(true);
        col->addWidget(empty);
    }
    for (const Item* item : sample) {
        auto* row = new QWidget(_card);
        row->setObjectName("receiptPreviewItem");
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 6, 0, 6);
        h->setSpacing(12);
        auto* left = new QVBoxLayout();
        left->setSpacing(0);
        auto* itemName = new ui::ElidedLabel(item->title(), theme().text.bodyMedium.withColor(c.text), row);
        itemName->setObjectName("receiptPreviewItemName");
        // The quantity is fixed at 1, so this unit price equals the row's price at the right and
        // the total is a plain sum.
        auto* unit = new ui::Label(formatMoney(item->price, currency) + " × 1", _previewStyle(14, 400, c.textSecondary), row);
        left->addWidget(itemName);
        left->addWidget(unit);
        h->addLayout(left, 1);
        auto* price = new ui::Label(formatMoney(item->price, currency), _previewStyle(16, 500, c.text), row);
        h->addWidget(price, 0, Qt::AlignTop);
        col->addWidget(row);
    }
    rule();
    auto* totalRow = new QHBoxLayout();
    totalRow->addWidget(new ui::Label(kestrova::tr("total"), _previewStyle(20, 700, c.text), _card), 1);
    auto* sum = new ui::Label(formatMoney(total, currency), moneyStyle(20), _card);
    sum->setObjectName("receiptPreviewTotal");
    totalRow->addWidget(sum);
    col->addLayout(totalRow);
}

} // namespace kestrova
