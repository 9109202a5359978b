// The phone layout of the stocktake document: the app bar with the fill action, the summary line,
// the blind switch, the scan row, the search, the filter chips, the lines and the bottom bar.
#include "stock/stocktakes/StocktakeLayouts.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/stocktakes/StocktakeScreen.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Height shared by all rows. The 8 px insets in paint() leave 48 px, which a row with two texts
// splits into halves of 24, so a smaller value or larger fonts can clip the text.
constexpr int _phoneRowHeight = 64;

// The plus sign is added for values above zero only; zero and negative values are left as
// formatQty() writes them.
QString _signedQty(double d) {
    return d > 0 ? withPlus(formatQty(d)) : formatQty(d);
}

} // namespace

// A "difference" held by the line wins and is returned whatever `hide` says. Without one it is
// worked out here, but only while the books are shown and both numbers exist: counted 7 against
// expected 10 gives -3. Nothing is returned otherwise, which is not the same as a difference of 0.
std::optional<double> StocktakePhoneDelegate::shownDifference(const QJsonObject& line, bool hide) {
    const QJsonValue own = line.value(QStringLiteral("difference"));
    if (!own.isNull() && !own.isUndefined()) return asNum(own);
    const std::optional<double> counted = countedOf(line);
    const std::optional<double> expected = expectedOf(line);
    if (counted && !hide && expected) return *counted - *expected;
    return std::nullopt;
}

// The height must stay the same for every index, because the list is set to uniform item sizes and
// does not measure each row.
QSize StocktakePhoneDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return QSize(o.rect.width(), _phoneRowHeight);
}

// Draws one line from the object under Qt::UserRole, the one role that StocktakeLines answers. The
// right column is measured and drawn first, since its width decides how much room is left for the
// name. Pen and font change several times on the way, so the painter is saved at the start and
// restored at the end.
void StocktakePhoneDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QJsonObject line = i.data(Qt::UserRole).value<QJsonObject>();
    const bool hide = _screen->hide();
    const auto& c = theme().colors;
    const auto& text = theme().text;
    p->save();
    p->fillRect(o.rect, c.surface);
    p->setPen(c.border);
    // QRect::bottom() is the last pixel row inside the rectangle, so half a pixel more puts the
    // one-pixel pen on the middle of that row: a row from 0 with height 64 draws at 63.5. The line
    // starts 16 px in, level with the text, and runs to the right edge.
    p->drawLine(QPointF(o.rect.left() + 16, o.rect.bottom() + 0.5),
                QPointF(o.rect.right(), o.rect.bottom() + 0.5));
    const QRect inner = o.rect.adjusted(16, 8, -16, -8);
    // The end: the count and, below it, the difference.
    const TextStyle countStyle = text.bodyLarge.withSize(16, 1.3).withWeight(700).withColor(c.text);
    const std::optional<double> counted = countedOf(line);
    // A dash marks a line not counted yet; a count of 0 is a real count and is printed as a
    // number.
    const QString countText = counted ? formatQty(*counted) : QStringLiteral("-");
    const std::optional<double> d = shownDifference(line, hide);
    // A missing difference and a difference of 0 both give an empty text, and the count then
    // stands alone in the middle of the row.
    const QString diffText = d && *d != 0 ? _signedQty(*d) : QString();
    const TextStyle diffStyle = text.bodyMedium.withSize(14, 1.3).withColor(
        d && *d > 0 ? stocktakeColors().posted : stocktakeColors().cancelled);
    // The column is as wide as the wider of its two texts. The cast cuts off the fraction, which
    // the extra 2 px make up for: 31.7 becomes 31 and then 33.
    const int endWidth = int(std::max(QFontMetricsF(countStyle.font()).horizontalAdvance(countText),
                                      QFontMetricsF(diffStyle.font()).horizontalAdvance(diffText))) +
                         2;
    const QRect end(inner.right() - endWidth, inner.top(), endWidth, inner.height());
    p->setFont(countStyle.font());
    p->setPen(countStyle.color);
    if (diffText.isEmpty()) {
        p->drawText(end, Qt::AlignRight | Qt::AlignVCenter, countText);
    } else {
        // Count and difference meet at the middle of the row: the upper half is aligned to its
        // bottom, the lower half to its top.
        p->drawText(end.adjusted(0, 0, 0, -end.height() / 2), Qt::AlignRight | Qt::AlignBottom, countText);
        p->setFont(diffStyle.font());
        p->setPen(diffStyle.color);
        p->drawText(end.adjusted(0, end.height() / 2, 0, 0), Qt::AlignRight | Qt::AlignTop, diffText);
    }
    // The start: the name and, while the books are shown, what they hold and the reason.
    const QRect start = inner.adjusted(0, 0, -endWidth - 12, 0);
    QString subtitle;
    // The reason is added inside this branch, so it appears only next to an expected quantity: a
    // blind count, or a line without that quantity, shows the name alone.
    if (const std::optional<double> expected = expectedOf(line); expected && !hide) {
        subtitle = kestrova::tr("expected") + QStringLiteral(": ") + formatQty(*expected);
        const QString reason = line.value(QStringLiteral("reason")).toString();
        if (!reason.isEmpty()) subtitle += QStringLiteral(" · ") + stocktakeReasonLabel(reason);
    }
    const TextStyle titleStyle = text.bodyLarge.withColor(c.text);
    const QString name = line.value(QStringLiteral("name")).toVariant().toString();
    p->setFont(titleStyle.font());
    p->setPen(titleStyle.color);
    // The same font must measure and draw the name, or the elided text would not fit the width it
    // was cut for.
    const QFontMetricsF fm(titleStyle.font());
    if (subtitle.isEmpty()) {
        p->drawText(start, Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(name, Qt::ElideRight, start.width()));
    } else {
        p->drawText(start.adjusted(0, 0, 0, -start.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                    fm.elidedText(name, Qt::ElideRight, start.width()));
        const TextStyle sub = text.bodyMedium.withColor(c.textSecondary);
        p->setFont(sub.font());
        p->setPen(sub.color);
        p->drawText(start.adjusted(0, start.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    QFontMetricsF(sub.font()).elidedText(subtitle, Qt::ElideRight, start.width()));
    }
    p->restore();
}

// Builds the widget tree once and leaves it without document values; sync() fills it in and
// decides what is visible. The screen must already hold its StocktakeLines at this point, because
// the list takes that model here.
StocktakePhonePage::StocktakePhonePage(StocktakeScreen* screen, QWidget* parent)
    : QWidget(parent), _screen(screen) {
    setObjectName(QStringLiteral("stocktakePhone"));
    const auto& c = theme().colors;
    const auto& text = theme().text;
    auto* scaffold = new ui::Scaffold;
    _fillAction = new ui::IconButton(ui::icons::inventory, kestrova::tr("st_fill"));
    _fillAction->setObjectName(QStringLiteral("stFillAction"));
    // The buttons hold no logic of their own. Each starts a coroutine of the screen and hands
    // itself over as the trigger, so that _run() can hold it while the write is under way.
    connect(_fillAction, &QAbstractButton::clicked, this,
            [this] { spawn(_screen->_fill(_fillAction), QStringLiteral("stocktake fill")); });
    _bar = new ui::AppBar({}, {_fillAction});
    scaffold->setAppBar(_bar);

    auto* body = new QWidget;
    _stack = new QStackedLayout(body);

    // Spinner and error text share this page and sync() shows one of them at a time. It has to be
    // added to the stack first, since sync() selects it as index 0 and the content as index 1.
    auto* waiting = new QWidget;
    auto* waitBox = new QVBoxLayout(waiting);
    _spinner = new ui::Spinner(32, 3);
    _error = new ui::Label({}, text.bodyMedium.withColor(c.textSecondary));
    _error->setObjectName(QStringLiteral("stError"));
    _error->setAlignment(Qt::AlignHCenter);
    _error->setWordWrap(true);
    waitBox->addStretch(1);
    waitBox->addWidget(_spinner, 0, Qt::AlignHCenter);
    waitBox->addWidget(_error);
    waitBox->addStretch(1);
    _stack->addWidget(waiting);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* summaryRow = new QHBoxLayout;
    summaryRow->setContentsMargins(16, 16, 16, 4);
    _summary = new ui::Label({}, text.bodyMedium.withWeight(600));
    _summary->setObjectName(QStringLiteral("stSummary"));
    _money = new ui::Label({}, moneyStyle(14, {c.text, 600}));
    _money->setObjectName(QStringLiteral("stMoney"));
    summaryRow->addWidget(_summary, 1);
    summaryRow->addWidget(_money);
    column->addLayout(summaryRow);

    // The switch starts as off and gets its real value in sync(). A change goes straight to
    // _setBlind(); the refresh at the end of that run sets the switch from the document again, so
    // a refused change does not stay on display.
    _blind = new SwitchRow(
        kestrova::tr("st_blind"), false,
        [this](bool on) { spawn(_screen->_setBlind(on, _blind), QStringLiteral("stocktake blind")); },
        kestrova::tr("st_blind_hint"));
    _blind->setObjectName(QStringLiteral("stBlind"));
    // The box carries the side margins of the switch. sync() reaches it through
    // _blind->parentWidget() and hides the box as a whole, so the switch must remain its direct
    // child.
    auto* blindBox = new QWidget;
    auto* blindLayout = new QVBoxLayout(blindBox);
    blindLayout->setContentsMargins(16, 0, 16, 0);
    blindLayout->addWidget(_blind);
    column->addWidget(blindBox);
    _blind->setParent(blindBox);

    _scanRow = new QWidget;
    auto* scanLayout = new QHBoxLayout(_scanRow);
    scanLayout->setContentsMargins(16, 8, 16, 0);
    scanLayout->setSpacing(8);
    _scan = new ui::TextField;
    _scan->setObjectName(QStringLiteral("stScan"));
    _scan->setHint(kestrova::tr("scan_hint"));
    _scan->setPrefixIcon(ui::icons::qrCodeScanner);
    // The field is not cleared here: _scanCode() empties it once the service has accepted the
    // code, so a refused code stays for correction.
    connect(_scan, &ui::TextField::submitted, this,
            [this] { spawn(_screen->_scanCode(_scan->text()), QStringLiteral("stocktake scan")); });
    scanLayout->addWidget(_scan, 1);
    _add = new ui::OutlinedButton(QString());
    _add->setObjectName(QStringLiteral("stAdd"));
    _add->setGlyph(ui::icons::add);
    _add->setFixedSize(48, 48);
    connect(_add, &QPushButton::clicked, this,
            [this] { spawn(_screen->_addItem(_add), QStringLiteral("stocktake add")); });
    scanLayout->addWidget(_add);
    column->addWidget(_scanRow);

    auto* searchBox = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(16, 8, 16, 0);
    _search = new ui::TextField;
    _search->setObjectName(QStringLiteral("stSearch"));
    _search->setHint(kestrova::tr("search"));
    _search->setPrefixIcon(ui::icons::search);
    // Each keystroke goes to the screen, which keeps the query in the shared line model and not in
    // this page, so it outlives a change of layout.
    connect(_search, &ui::TextField::textChanged, this, [this](const QString& t) { _screen->setQuery(t); });
    searchLayout->addWidget(_search);
    column->addWidget(searchBox);

    auto* chips = new QWidget;
    chips->setFixedHeight(48);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(16, 0, 16, 0);
    chipRow->setSpacing(6);
    // The order has to match the LineFilter enum, because sync() turns the position of a chip back
    // into its filter with LineFilter(i).
    for (LineFilter f : {LineFilter::all, LineFilter::uncounted, LineFilter::diff}) {
        auto* chip = new ui::Chip(kestrova::tr(QStringLiteral("st_filter_") + lineFilterKey(f)));
        chip->setObjectName(QStringLiteral("stFilter_") + lineFilterKey(f));
        chip->setSelectable(true);
        connect(chip, &QAbstractButton::clicked, this, [this, f] {
            _screen->setFilter(f);
            sync(); // a chip cannot be unselected: the current one is selected again
        });
        chipRow->addWidget(chip);
        _chips.append(chip);
    }
    chipRow->addStretch(1);
    column->addWidget(chips);

    _list = new QListView;
    _list->setObjectName(QStringLiteral("stLines"));
    // The model belongs to the screen; the view only shows it, so the page must not delete or
    // replace it.
    _list->setModel(_screen->lines());
    _list->setItemDelegate(new StocktakePhoneDelegate(_screen, _list));
    _list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and reuse the result, which matters for documents with
    // thousands of lines.
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Taps are ignored unless the document is a draft and no write is running. The line is passed
    // on as a copy, so the count dialog keeps its data even if the model is reset while it is
    // open.
    connect(_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (!_screen->draft() || _screen->busy()) return;
        spawn(_screen->_count(i.data(Qt::UserRole).value<QJsonObject>()), QStringLiteral("stocktake count"));
    });
    column->addWidget(_list, 1);

    _bottom = new QWidget;
    _bottom->setObjectName(QStringLiteral("stBottom"));
    auto* bottomRow = new QHBoxLayout(_bottom);
    bottomRow->setContentsMargins(16, 16, 16, 16);
    bottomRow->setSpacing(12);
    _cancel = new ui::OutlinedButton(kestrova::tr("cancel_po"));
    _cancel->setObjectName(QStringLiteral("stCancel"));
    _cancel->setColor(stocktakeColors().cancelled);
    connect(_cancel, &QPushButton::clicked, this,
            [this] { spawn(_screen->_cancelDoc(_cancel), QStringLiteral("stocktake cancel")); });
    _post = new ui::FilledButton(kestrova::tr("post_stocktake"));
    _post->setObjectName(QStringLiteral("stPost"));
    connect(_post, &QPushButton::clicked, this,
            [this] { spawn(_screen->_post(_post), QStringLiteral("stocktake post")); });
    // Both buttons have stretch 1 and share the width. When sync() hides the post button from a
    // user who is not an admin, the cancel button takes the whole row.
    bottomRow->addWidget(_cancel, 1);
    bottomRow->addWidget(_post, 1);
    column->addWidget(_bottom);
    _stack->addWidget(content);

    scaffold->setBody(body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
}

// Brings every widget in line with the state of the screen, which calls it from refresh(). It
// reads everything afresh and keeps no copy, so it can run at any time, also before a document has
// arrived.
void StocktakePhonePage::sync() {
    StocktakeScreen& s = *_screen;
    const bool draft = s.draft();
    const bool busy = s.busy();
    _bar->setTitle(kestrova::tr("sec_stocktakes") + QStringLiteral(" №") +
                   (s.hasDoc() ? s.number() : QString()));
    // The app bar lies outside the stack, so its action is set before the early return below;
    // without a document draft() is false and the action is hidden.
    _fillAction->setVisible(draft);
    _fillAction->setEnabled(!busy);
    // The error text is shown only while there is no document. A reload that fails later leaves
    // the content page as it is.
    if (!s.hasDoc()) {
        _stack->setCurrentIndex(0);
        _spinner->setVisible(s.error().isEmpty());
        _error->setVisible(!s.error().isEmpty());
        _error->setText(s.error());
        return;
    }
    _stack->setCurrentIndex(1);
    const StocktakeLines& lines = *s.lines();
    const QString status = s.status();
    // These numbers cover all lines of the document, not the listed ones, so a search or a filter
    // does not change them.
    _summary->setText(
        stocktakeLabel(status) + QStringLiteral(" · ") + kestrova::tr("counted") + QStringLiteral(": ") +
        ltrValue(QString::number(lines.counted()) + QStringLiteral(" / ") + QString::number(lines.total())));
    _summary->setColor(stocktakeColor(status));
    const QString currency = Session::instance().currency();
    // The sums would give away the expected stock, so they are hidden in a blind count. The
    // shortage arrives as a positive value and gets its minus from the formatting.
    _money->setVisible(!s.hide());
    _money->setText(formatMinusMoney(lines.shortageValue(), currency) + QStringLiteral("  ") +
                    withPlus(formatMoney(lines.surplusValue(), currency)));
    _blind->parentWidget()->setVisible(draft && s.admin());
    _blind->setValue(s.doc().value(QStringLiteral("blind")).toBool());
    _blind->setEnabled(!busy);
    _scanRow->setVisible(draft);
    _add->setEnabled(!busy);
    for (int i = 0; i < _chips.size(); ++i) {
        const LineFilter f = LineFilter(i);
        // The differences chip would reveal which lines are off, so it is left out while the
        // expected quantities are hidden.
        _chips[i]->setVisible(f != LineFilter::diff || !s.hide());
        _chips[i]->setSelected(f == s.filter());
    }
    _bottom->setVisible(draft);
    _cancel->setEnabled(!busy);
    _post->setVisible(s.admin());
    _post->setEnabled(!busy);
    // The delegate asks hide() while painting, and a change of that flag is no change of the
    // model, so the visible rows are repainted explicitly.
    _list->viewport()->update();
}

} // namespace kestrova
