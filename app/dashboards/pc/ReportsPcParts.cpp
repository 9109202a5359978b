/*
 * Supplies the report page's small parts: a painted box that can be tapped, a scroll area, a thin
 * upright line and a styled Markdown view. The functions return widgets without a parent, which
 * the caller has to place in a layout or under a parent. The line and the Markdown view take their
 * colours when made, so they must be built again to follow a changed theme, whereas the box reads
 * its hover and divider colours at each painting.
 */
#include "dashboards/pc/ReportsPcParts.h"

#include "core/Theme.h"
#include "ui/controls/SafeMarkdownView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kestrova {

ReportsPcTap::ReportsPcTap(std::function<void()> onTap, QColor fill, QColor line, int radius, bool bottomLine)
    : _onTap(std::move(onTap)), _fill(fill), _line(line), _radius(radius), _bottomLine(bottomLine) {
    // Makes Qt repaint on entering and leaving; without it the hover tint in paintEvent would
    // appear or vanish late.
    setAttribute(Qt::WA_Hover);
    if (_onTap) setCursor(Qt::PointingHandCursor);
}

void ReportsPcTap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Moved in by half a pixel, so that the 1 pixel pen, centred on the path, covers the outermost
    // pixel row instead of straddling two.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
    if (_fill.isValid()) p.fillPath(shape, _fill);
    if (_onTap && isEnabled() && underMouse()) p.fillPath(shape, theme().colors.hoverLayer);
    // With a bottom line the outline is left out, even when a line colour was given.
    if (_line.isValid() && !_bottomLine) {
        p.setPen(QPen(_line, 1));
        p.drawPath(shape);
    }
    if (_bottomLine) p.fillRect(QRectF(0, height() - 1, width(), 1), analyticsColors().divider);
}

// Acts on the release, so a press dragged off the box does nothing. The callback comes last
// because it may rebuild the list that holds this box.
void ReportsPcTap::mouseReleaseEvent(QMouseEvent* e) {
    if (_onTap && isEnabled() && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        e->accept();
        _onTap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

QScrollArea* reportsPcScroll(QWidget* content, const char* name, bool sideways) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // One direction only: sideways for wide content, otherwise up and down.
    scroll->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (sideways) scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

QWidget* reportsPcVLine(int height) {
    auto* line = new QWidget;
    line->setFixedSize(1, height);
    // A plain QWidget draws nothing itself; the line is its background, filled with the palette's
    // Window colour.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, analyticsColors().divider);
    line->setPalette(pal);
    return line;
}

ui::SafeMarkdownView* reportsPcMarkdown(const QString& markdown, const char* name) {
    auto* view = new ui::SafeMarkdownView(markdown);
    view->setObjectName(QLatin1String(name));
    QTextDocument* doc = view->document();
    doc->setDefaultFont(TextStyle{16, 24, 400, analyticsColors().ink, {}}.font());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextCursor cursor(b);
        // Starts from the block's own format, since setBlockFormat replaces all of it: a fresh one
        // would lose heading levels, indents and the quote level tested below.
        QTextBlockFormat format = b.blockFormat();
        format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0) format.setBackground(analyticsColors().iconBox);
        cursor.setBlockFormat(format);
    }
    QPalette pal = view->palette();
    pal.setColor(QPalette::Text, analyticsColors().ink);
    view->setPalette(pal);
    return view;
}

} // namespace kestrova
