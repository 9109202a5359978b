/*
 * Paints inquiries straight from the list model with QPainter, as a phone tile or as a desktop
 * table row. Both delegates fetch the record through the index's model, work out their boxes for
 * the layout direction and pass texts to shared helpers that cut them to fit. The row takes its
 * cell boxes from inquiriesTableCols, so that list and the painting have to agree on the order.
 * The helpers change the painter's font, pen and brush without putting them back, which is why
 * each paint works between save and restore.
 */
#include "orders/inquiries/InquiriesDelegates.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/inquiries/InquiriesListModel.h"
#include "orders/inquiries/InquiryRecord.h"
#include "shell/SplitView.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Tone.h"
#include "ui/controls/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kestrova {

namespace {

Qt::Alignment _inqStart(Qt::LayoutDirection dir) {
    return dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment _inqEnd(Qt::LayoutDirection dir) {
    return dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
}

// One line cut with an ellipsis; the text is drawn as it is, never as markup.
void _inqText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
              Qt::Alignment align) {
    if (text.isEmpty() || box.width() <= 0) return;
    p.setFont(style.font());
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    QString line = text;
    // A line break left in the text would make drawText start a second line inside a box meant for
    // one.
    line.replace(u'\n', u' ');
    p.drawText(box, align | Qt::AlignVCenter, fm.elidedText(line, Qt::ElideRight, box.width()));
}

// At most two wrapped lines of `lineHeight`, the second cut with an ellipsis.
void _inqTwoLines(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style,
                  qreal lineHeight, Qt::Alignment align) {
    if (text.isEmpty() || box.width() <= 0) return;
    QString flat = text;
    flat.replace(u'\n', u' ');
    const QFontMetricsF fm(style.font());
    // The layout serves only to find where the first line breaks; the drawing itself goes through
    // _inqText.
    QTextLayout layout(flat, style.font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return;
    }
    first.setLineWidth(box.width());
    // The number of characters on the first line. If a text of 50 breaks after 28, the first 28
    // are drawn on top, and the other 22 go to the second line, where _inqText cuts them if they
    // are too wide.
    const int cut = first.textLength();
    layout.endLayout();
    if (cut >= flat.size()) {
        _inqText(p, QRectF(box.left(), box.top(), box.width(), lineHeight), flat, style, align);
        return;
    }
    // Trimming drops the blank at the break, which would otherwise shift a right-aligned first
    // line.
    _inqText(p, QRectF(box.left(), box.top(), box.width(), lineHeight), flat.left(cut).trimmed(), style,
             align);
    _inqText(p, QRectF(box.left(), box.top() + lineHeight, box.width(), lineHeight), flat.mid(cut).trimmed(),
             style, align);
}

void _inqPill(QPainter& p, const QRectF& slot, const QString& status, bool atEnd) {
    const ToneColors c = toneColors(inquiryStatusTone(status));
    const TextStyle style{12, 16, 600, c.foreground, {}};
    const QString text = pillWordIn(inquiryStatusLabel(status), style.font(), slot.width() - 16);
    // The 16 is the padding of 8 on each side. A text 40 wide in a slot of 100 gives a pill of 56,
    // starting at slot.right() - 56 when atEnd is set; min keeps the pill inside a narrower slot.
    const qreal w = std::min(slot.width(), QFontMetricsF(style.font()).horizontalAdvance(text) + 16);
    const QRectF box(atEnd ? slot.right() - w : slot.left(), slot.center().y() - 11, w, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(c.background);
    p.drawRoundedRect(box, 6, 6);
    _inqText(p, box.adjusted(8, 0, -8, 0), text, style, Qt::AlignHCenter);
}

QDateTime _inqCreated(const QJsonObject& inquiry) {
    return QDateTime::fromString(inquiryText(inquiry, QStringLiteral("createdAt")), Qt::ISODateWithMs);
}

} // namespace

QList<Col> inquiriesTableCols() {
    // The position here is the index InquiryRowDelegate::paint uses for its slots: s[0] is the
    // customer, s[4] the status. A column moved, added or taken out needs the same change there.
    return {{kestrova::tr("customer"), 3},
            {kestrova::tr("v3_channel"), 3},
            {kestrova::tr("col_message"), 5},
            {kestrova::tr("col_time"), 2},
            {kestrova::tr("col_status"), 2, true}};
}

// ---------- the phone tile ----------

QSize InquiryTileDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return {o.rect.width(), tileHeight};
}

void InquiryTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    // The cast is unchecked, so the view has to use an InquiriesListModel directly; with a proxy
    // model in between, i.model() would be another type.
    const auto* model = static_cast<const InquiriesListModel*>(i.model());
    const QJsonObject& inquiry = model->inquiry(i.row());
    const Theme& t = theme();
    const Qt::LayoutDirection dir = o.direction;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r(o.rect);
    p->fillRect(r, (o.state & QStyle::State_MouseOver) ? t.colors.pageBackground : t.colors.surface);
    p->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), t.colors.border);
    const QRectF in = r.adjusted(16, 12, -16, -12);
    const QString status = inquiryText(inquiry, QStringLiteral("status"));
    const TextStyle statusStyle{14, 20, 600, inquiryStatusColour(status), {}};
    const TextStyle timeStyle{12, 18, 400, t.colors.textSecondary, {}};
    const QString statusText = inquiryStatusLabel(status);
    const QString when = formatDateTime(_inqCreated(inquiry));
    const qreal endWidth = std::max(QFontMetricsF(statusStyle.font()).horizontalAdvance(statusText),
                                    QFontMetricsF(timeStyle.font()).horizontalAdvance(when));
    // The status and time get what the wider of them needs, at most half the width. With 300
    // inside the padding and 80 needed, the end gets 80 and the start 300 - 80 - 12 = 208; with
    // 180 needed they get 150 and 138.
    const qreal endRoom = std::min(endWidth, in.width() / 2);
    const QRectF endBox = dir == Qt::RightToLeft
                              ? QRectF(in.left(), in.top(), endRoom, in.height())
                              : QRectF(in.right() - endRoom, in.top(), endRoom, in.height());
    const QRectF startBox =
        dir == Qt::RightToLeft
            ? QRectF(in.left() + endRoom + 12, in.top(), in.width() - endRoom - 12, in.height())
            : QRectF(in.left(), in.top(), in.width() - endRoom - 12, in.height());
    _inqText(*p, QRectF(startBox.left(), startBox.top(), startBox.width(), 22), inquiryTitle(inquiry),
             t.text.bodyLarge.withColor(t.colors.text), _inqStart(dir));
    _inqTwoLines(*p, QRectF(startBox.left(), startBox.top() + 22, startBox.width(), 40),
                 inquirySubtitle(inquiry), t.text.bodyMedium.withColor(t.colors.textSecondary), 20,
                 _inqStart(dir));
    _inqText(*p, QRectF(endBox.left(), endBox.top(), endBox.width(), 20), statusText, statusStyle,
             _inqEnd(dir));
    _inqText(*p, QRectF(endBox.left(), endBox.top() + 22, endBox.width(), 18), when, timeStyle, _inqEnd(dir));
    p->restore();
}

// ---------- the desktop row ----------

InquiryRowDelegate::InquiryRowDelegate(QWidget* context, QObject* parent)
    : QStyledItemDelegate(parent), _context(context) {}

QSize InquiryRowDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return {o.rect.width(), rowHeight};
}

void InquiryRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const auto* model = static_cast<const InquiriesListModel*>(i.model());
    const QJsonObject& inquiry = model->inquiry(i.row());
    const Theme& t = theme();
    const Qt::LayoutDirection dir = o.direction;
    const Qt::Alignment start = _inqStart(dir);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QString id = idText(inquiry.value(QStringLiteral("id")));
    // Selection is asked of SplitView by the inquiry's id, not read from the view's own selected
    // state. Without a context or an id the row is painted as not selected.
    const bool selected = _context && !id.isEmpty() && SplitView::isOpen(_context, id);
    const QRectF band = QRectF(o.rect).adjusted(TableRowTile::inset, 2, -TableRowTile::inset, -2);
    if (selected) {
        p->setPen(QPen(kitColors().selectedOutline, 1));
        p->setBrush(t.colors.selectedBackground);
        // The inset of half a pixel centres the outline, 1 wide, on whole pixels and keeps it
        // inside the band.
        p->drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), TableRowTile::radius, TableRowTile::radius);
    } else {
        if (o.state & QStyle::State_MouseOver) {
            p->setPen(Qt::NoPen);
            p->setBrush(t.colors.hoverLayer);
            p->drawRoundedRect(band, TableRowTile::radius, TableRowTile::radius);
        }
        // o.rect is a QRect, whose bottom() is top + height - 1, so the line covers the row's last
        // line of pixels.
        p->fillRect(QRectF(o.rect.left(), o.rect.bottom(), o.rect.width(), 1), kitColors().rowLine);
    }
    const int pad = TableRowTile::inset + TableRowTile::paddingX;
    const QList<QRect> s = tableSlots(inquiriesTableCols(), o.rect.adjusted(pad, 0, -pad, 0), dir);
    const TextStyle cell{14, 18, 400, t.colors.text, {}};
    const TextStyle grey = cell.withColor(t.colors.textSecondary);
    _inqText(*p, s[0], inquiryTitle(inquiry), cell.withWeight(600), start);
    const QRectF icon = dir == Qt::RightToLeft ? QRectF(s[1].right() - 18, s[1].center().y() - 9, 18, 18)
                                               : QRectF(s[1].left(), s[1].center().y() - 9, 18, 18);
    ui::paintIcon(*p, icon, ui::icons::storefront, 18, t.colors.textSecondary);
    // The 24 is the icon's 18 and a gap of 6: in a left-to-right slot starting at 200 the icon
    // ends at 218 and the text starts at 224.
    const QRect channel = dir == Qt::RightToLeft ? s[1].adjusted(0, 0, -24, 0) : s[1].adjusted(24, 0, 0, 0);
    _inqText(*p, channel, kestrova::tr("v3_storefront"), cell, start);
    _inqText(*p, s[2], inquirySubtitle(inquiry), grey, start);
    _inqText(*p, s[3], formatShortDateTime(_inqCreated(inquiry)), grey, start);
    _inqPill(*p, s[4], inquiryText(inquiry, QStringLiteral("status")), dir != Qt::RightToLeft);
    p->restore();
}

} // namespace kestrova
