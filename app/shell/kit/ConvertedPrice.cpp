/*
 * Keeps a rich-text label in step with the shared currency rates. Construction, a new amount and
 * the rates' change signal all lead to _rebuild, which writes coloured markup for the label and
 * the same amounts unmarked into _plain. The size hints test _plain to decide whether the view
 * takes room.
 */
#include "shell/kit/ConvertedPrice.h"

#include "core/Async.h"
#include "core/CurrencyRates.h"
#include "core/Theme.h"

namespace kestrova {

ConvertedPrice::ConvertedPrice(double amount, qreal fontSize, Qt::Alignment textAlign, QWidget* parent)
    : QLabel(parent), _amount(amount) {
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(textAlign | Qt::AlignVCenter);
    setWordWrap(true);
    QFont f = TextStyle{}.font();
    f.setPixelSize(qMax(1, qRound(fontSize)));
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme().colors.textSecondary);
    setPalette(pal);
    // Connected before the load below starts, so a change it reports reaches this label.
    connect(&CurrencyRates::instance(), &Notifier::changed, this, [this] { _rebuild(); });
    _rebuild();
    // Every price asks; the rates' own 300-second gate turns that into one load for the screen.
    spawn(CurrencyRates::instance().load(), QStringLiteral("currency rates"));
}

void ConvertedPrice::setAmount(double amount) {
    if (amount == _amount) return;
    _amount = amount;
    _rebuild();
}

void ConvertedPrice::_rebuild() {
    const QList<ConvertedAmount> items = CurrencyRates::instance().convert(_amount);
    QString html;
    QStringList plain;
    // Escaping precedes the space replacement; in the other order the ampersand of the inserted
    // entity would itself be escaped and show as text.
    for (const ConvertedAmount& item : items) {
        if (!plain.isEmpty()) html += QStringLiteral(" · ");
        // Symbols come from the service: they are text, never markup.
        const QString text = item.text.toHtmlEscaped().replace(' ', QStringLiteral("&nbsp;"));
        // The two-argument arg fills both places in one pass, so a percent sign in the text is not
        // taken for a placeholder.
        if (item.color)
            html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(item.color->name(QColor::HexRgb), text);
        else
            html += text;
        plain << item.text;
    }
    _plain = plain.join(QStringLiteral(" · "));
    setText(html);
    setAccessibleName(_plain);
    updateGeometry();
}

QSize ConvertedPrice::sizeHint() const { return _plain.isEmpty() ? QSize(0, 0) : QLabel::sizeHint(); }

QSize ConvertedPrice::minimumSizeHint() const {
    return _plain.isEmpty() ? QSize(0, 0) : QLabel::minimumSizeHint();
}

} // namespace kestrova
