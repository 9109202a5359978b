/*
 * Draws the building blocks of the insights view: a selectable card, the coloured icon box it
 * contains, and a dialog for a chat answer. The card hands the insight's texts to its labels once,
 * on construction; afterwards just its selection changes. That change runs through _shade, a value
 * from 0 to 1 which paintEvent() turns into border width and colours. A click does not select the
 * card by itself: it calls onSelect, and the owner answers with setSelected(). The dialog works
 * out its own height from its title, text and button, so that long answers scroll.
 */
#include "dashboards/ai/AiInsightViews.h"

#include "core/DashboardTheme.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Tone.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/SafeMarkdownView.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>

namespace kestrova {

namespace {

// Moves each channel, alpha included, the same share of the way from a to b: t = 0 gives a, t = 1
// gives b, and a red of 0.2 heading for 0.6 stands at 0.4 when t is 0.5.
QColor _aiViewsMix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// One evidence pair in a bordered box: the label, ": " and the value in bold.
class AiEvidenceChip : public QWidget {
public:
    AiEvidenceChip(const QString& label, const QString& value) {
        setObjectName(QStringLiteral("aiEvidenceChip"));
        const AnalyticsColors& c = analyticsColors();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(0);
        auto* l = new ui::Label(label + QStringLiteral(": "), theme().text.bodySmall.withColor(c.grey));
        l->setWordWrap(false);
        auto* v = new ui::Label(value, theme().text.bodySmall.withWeight(700).withColor(c.ink));
        v->setWordWrap(false);
        v->setObjectName(QStringLiteral("aiEvidenceChipValue"));
        row->addWidget(l);
        row->addWidget(v);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(analyticsColors().divider, 1));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the half pixel of inset keeps the whole line inside the
        // widget: at a width of 100 the left edge runs at 0.5 and covers 0 to 1.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

// ---- the card ----

AiInsightCard::AiInsightCard(const Insight& insight, bool selected, std::function<void()> onSelect,
                             std::function<void()> onAction, QWidget* parent)
    : QWidget(parent), _selected(selected), _onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("aiInsightCard"));
    setCursor(Qt::PointingHandCursor);
    // Begins at the value of the initial state, so a card built as selected is drawn that way from
    // its first paint.
    _shade = new ui::Progress(this, selected ? 1 : 0, 200);
    const AnalyticsColors& c = analyticsColors();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(new AiIconBox(insight.tone, insight.icon, 52), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = new ui::Label(insight.title, theme().text.titleLarge.withSize(20, 1.3).withWeight(800).withColor(c.ink));
    title->setObjectName(QStringLiteral("aiInsightCardTitle"));
    texts->addWidget(title);
    auto* text = new ui::Label(insight.text, theme().text.bodyMedium.withColor(c.grey));
    text->setObjectName(QStringLiteral("aiInsightCardText"));
    texts->addWidget(text);
    auto* chips = new QWidget;
    auto* flow = new ui::FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 4, 0, 0);
    // Stops at three pairs, or earlier when there are fewer: five pairs give chips for 0, 1 and 2.
    // The detail beside the cards lists them all.
    for (int i = 0; i < insight.evidence.size() && i < 3; ++i)
        flow->addWidget(new AiEvidenceChip(insight.evidence.at(i).first, insight.evidence.at(i).second));
    texts->addWidget(chips);
    row->addLayout(texts, 1);
    auto* action = new ui::OutlinedButton(insight.actionLabel);
    action->setObjectName(QStringLiteral("aiInsightCardAction"));
    // The action is kept in the connection and not in a member. An empty one leaves the button
    // without effect.
    connect(action, &QAbstractButton::clicked, this, [onAction = std::move(onAction)] {
        if (onAction) onAction();
    });
    row->addWidget(action, 0, Qt::AlignTop);
}

void AiInsightCard::setSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    // A duration of zero or less means no animation, so the value is set directly instead of being
    // given a target.
    const int ms = ui::Motion::ms(200);
    if (ms <= 0)
        _shade->jumpTo(selected ? 1 : 0);
    else
        _shade->setTarget(selected ? 1 : 0);
    update();
}

void AiInsightCard::paintEvent(QPaintEvent*) {
    const qreal t = _shade->value();
    const AnalyticsColors& c = analyticsColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset follows the pen, so the border grows inwards and its outer edge stays put: t = 0.5
    // gives a pen of 1.25 and an inset of 0.625, t = 1 a pen of 1.5 and an inset of 0.75.
    const qreal pen = 1.0 + 0.5 * t;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    p.setPen(QPen(_aiViewsMix(c.divider, c.accent, t), pen));
    p.setBrush(_aiViewsMix(theme().colors.surface, aiInsightColors().selectedCard, t));
    p.drawRoundedRect(box, 12, 12);
}

void AiInsightCard::mousePressEvent(QMouseEvent* e) {
    // Pressing another button while the left one is held clears the flag, so that click no longer
    // selects.
    _pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void AiInsightCard::mouseReleaseEvent(QMouseEvent* e) {
    // A tap needs press and release of the left button, with the release still inside the card;
    // dragging out before letting go cancels it.
    const bool tapped = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    e->accept();
    if (tapped && _onSelect) _onSelect();
}

// ---- the icon box ----

AiIconBox::AiIconBox(Tone tone, char16_t icon, int size, QWidget* parent)
    : QWidget(parent), _tone(tone), _icon(icon), _size(size) {
    setObjectName(QStringLiteral("aiIconBox"));
    setFixedSize(size, size);
}

// Danger takes its pair from the insight colours, other tones from the shared tone colours. ink()
// must branch the same way, or the icon would be drawn on a ground it was not paired with.
QColor AiIconBox::ground(Tone tone) {
    return tone == Tone::danger ? aiInsightColors().dangerBox : toneColors(tone).background;
}

QColor AiIconBox::ink(Tone tone) {
    return tone == Tone::danger ? aiInsightColors().onDangerBox : toneColors(tone).foreground;
}

void AiIconBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ground(_tone));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    // Whole-number halving: a box of 52 gets an icon of 26, one of 56 an icon of 28.
    ui::paintIcon(p, QRectF(rect()), _icon, _size / 2, ink(_tone));
}

// ---- the answer dialog ----

AiAnswerDialog::AiAnswerDialog(const QString& question, const QString& answer, QWidget* parent)
    : ui::Surface(ui::Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation, true, parent) {
    setObjectName(QStringLiteral("aiAnswerDialog"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(16);
    auto* title = new ui::Label(question, theme().text.titleLarge.withWeight(700));
    title->setObjectName(QStringLiteral("aiAnswerTitle"));
    title->setMaxLines(3);
    _title = title;
    col->addWidget(title);
    auto* view = new ui::SafeMarkdownView(answer);
    view->setObjectName(QStringLiteral("aiAnswerText"));
    _markdown = view;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("aiAnswerScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Keeps a strip of the answer visible however far the dialog is squeezed.
    scroll->setMinimumHeight(48);
    scroll->setWidget(view);
    col->addWidget(scroll, 1);
    auto* done = new ui::TextButton(kestrova::tr("done"));
    done->setObjectName(QStringLiteral("aiAnswerDone"));
    connect(done, &QAbstractButton::clicked, this, [this] {
        // Without a route around the dialog there is nothing to close, and the click does nothing.
        if (ui::Route* r = ui::Route::of(this)) r->close();
    });
    _done = done;
    col->addWidget(done, 0, Qt::AlignRight);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only if the size policy says so.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QSize AiAnswerDialog::sizeHint() const {
    // The 48 are the left and right margins of 24, which makes 688 with the content at its full
    // width.
    const int w = contentWidth + 48;
    return {w, heightForWidth(w)};
}

QSize AiAnswerDialog::minimumSizeHint() const {
    return {280, 0};
}

int AiAnswerDialog::heightForWidth(int w) const {
    // Repeats the constructor's margins and spacings and must change with them. It asks the
    // Markdown view and not the scroll area, so the wish is for the full text. At w = 688 the
    // inner width is 640; a title of 30, a text of 200 and a button of 36 give 24 + 30 + 16 + 200
    // + 16 + 36 + 16 = 338.
    const int inner = std::max(0, w - 48);
    return 24 + _title->heightForWidth(inner) + 16 + _markdown->heightForWidth(inner) + 16 +
           _done->sizeHint().height() + 16;
}

} // namespace kestrova
